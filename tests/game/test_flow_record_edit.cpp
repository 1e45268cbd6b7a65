// The skeleton shared by the saves of the camp and the settings: guard,
// copy, edit, commit; a refused or failed save leaves no half change.

#include <gtest/gtest.h>

#include "Scripts/Global/FlowRecordEdit.h"
#include "tests/support/flow_fixture.h"

using dl::Record;
using flow_test::FlowFixture;

namespace {

struct EditCase {
    const char* what;
    bool gameEntered;
    bool keep; // what the edit answers
    bool writeFails;
    bool result;
    bool changed; // the record in memory holds the edit afterwards
    bool saved;
    const char* message;
};

} // namespace

TEST_F(FlowFixture, EditGameRefusesRestoresOrCommits) {
    const EditCase cases[] = {
        {"no game entered", false, true, false, false, false, false,
         "[FlowManager] test_op: no game is entered"},
        {"the edit refuses after changing", true, false, false, false, false, false, ""},
        // Handed on at once; the refusal puts the record back when the
        // writer is done, and the player is told.
        {"the write fails", true, true, true, true, false, false, ""},
        {"kept and written", true, true, false, true, true, true, ""},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        dm.game_data = initial;
        if (!c.gameEntered) dm.game_data["type"] = "none";
        const Record before = dm.game_data;
        dl::FileSystemHooks hooks;
        if (c.writeFails)
            hooks.fail = [](dl::FileStep s, const std::string&) {
                return s == dl::FileStep::Write;
            };
        dl::set_file_system_hooks(hooks);
        LogCapture logs;
        const char* seen = nullptr;
        bool result = flow_edit::edit_game(dm, "test_op", {"task", "reduceRestTime"},
                                           [&](Record& game, const char* op) {
                                               seen = op;
                                               game["task"].push_back("9999");
                                               game["reduceRestTime"] = 7;
                                               return c.keep;
                                           });
        dm.wait_for_saves();
        dl::set_file_system_hooks({});
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(toasts.shown.size(), c.writeFails ? 1u : 0u);
        toasts.shown.clear();
        if (c.gameEntered) {
            EXPECT_STREQ(seen, "test_op");
        }
        EXPECT_EQ(dm.game_data != before, c.changed);
        EXPECT_EQ(logs.count(dl::LogLevel::Print, "saved!"), c.saved ? 1 : 0);
        if (c.saved) {
            EXPECT_EQ(stored()["game"][0], dm.game_data);
        }
        if (*c.message) {
            EXPECT_TRUE(logs.has(c.message)) << c.message;
        }
        if (c.writeFails) {
            EXPECT_FALSE(logs.quiet_so_far()) << "the failed write is reported";
        }
    }
}
