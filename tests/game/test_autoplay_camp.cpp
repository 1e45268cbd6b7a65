// The autoplay bot in a camp that offers no run: it says so and ends its
// play cleanly instead of standing at an empty task board; a camp with a
// task or an open carriage route keeps it playing.

#include <gtest/gtest.h>

#include <string>

#include "Scripts/Autoplay/Autoplay.h"
#include "tests/support/camp_fixture.h"

using dl::Record;

namespace {

struct Case {
    const char* what;
    Record tasks;
    int64_t carriageState;
    Record routes;
    bool nothingToPlay;
};

struct BotCamp : camp_test::CampFixture {
    Case current{"", Record::array(), -1, Record::array(), false};
    void shape_slot(Record& game) override {
        game["task"] = current.tasks;
        game["bottomMenu"]["4004"] = current.carriageState;
        game["4004"] = current.routes;
        game["currectStoryKey"] = "";
    }
};

} // namespace

TEST_F(BotCamp, AnEmptyCampEndsThePlayCleanlyAndSaysWhy) {
    const Record route =
        Record::array({{{"id", "1951"}, {"state", "normal"}, {"bossData", Record::array()}}});
    const Case cases[] = {
        {"no task, carriage locked", Record::array(), -1, Record::array(), true},
        {"no task, carriage open without a route", Record::array(), 1, Record::array(), true},
        {"no task, a carriage route", Record::array(), 1, route, false},
        {"a task on the board", Record::array({"1991"}), -1, Record::array(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        s.tree = std::make_unique<dl::SceneTree>();
        current = c;
        SetUp();
        LogCapture log;
        Autoplay bot({.runs = 3, .useTestRecord = false, .seed = 4}, nullptr);
        for (int frame = 0; frame < 60 * 15 && !bot.finished(); ++frame) {
            bot.before_frame(*s.tree);
            s.frames(1);
        }
        EXPECT_EQ(bot.finished(), c.nothingToPlay);
        EXPECT_EQ(log.has(dl::LogLevel::Print, "[Autoplay] the camp offers no further run"),
                  c.nothingToPlay);
        EXPECT_EQ(bot.tally().stuck, 0);
        EXPECT_EQ(log.count(dl::LogLevel::Error), 0);
    }
}
