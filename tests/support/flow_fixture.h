#pragma once
// Set-up of the tests of the save operations: a data service with the game's
// tables in a fresh user folder, a new game entered in slot 0 at the camp, a
// stand-in for the camp's top bar, and a runner for tables of cases
// (starting record, operation -> result, record after, saved or not,
// message).
//
// Cases address the records through one view:
//   /game/...      the game record of the entered slot
//   /handbook/...  its handbook record
//   /root/...      the archive root's settings

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/GameWindow.h"
#include "Scripts/Global/HomeLiveCounts.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/ToastQueue.h"
#include "engine/io/secure_file.h"
#include "tests/support/game_tables.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace flow_test {

using dl::Record;

// The camp's top bar: live counts a test sets.
struct FakeTopBar : HomeLiveCounts {
    std::map<std::string, int64_t> counts;
    int64_t get_prop_num(const std::string& key) const override {
        auto it = counts.find(key);
        return it == counts.end() ? 0 : it->second;
    }
    bool reduce_props(const std::string& key, int64_t amount) override {
        if (get_prop_num(key) < amount) return false;
        counts[key] -= amount;
        return true;
    }
    void add_props(const std::string& key, int64_t amount) override { counts[key] += amount; }
};

// The toast service: the keys queued.
struct FakeToasts : ToastQueue {
    std::vector<std::string> shown;
    void add_toast_info(const std::string& key) override { shown.push_back(key); }
    bool is_opened() const override { return false; }
};

// A window that remembers what was asked of it.
struct FakeWindow : GameWindow {
    bool fullscreen = false, borderless = false;
    dl::Vec2 sz{640, 360}, pos{-1, -1};
    bool is_fullscreen() const override { return fullscreen; }
    void set_fullscreen(bool on) override { fullscreen = on; }
    bool is_borderless() const override { return borderless; }
    void set_borderless(bool on) override { borderless = on; }
    dl::Vec2 size() const override { return sz; }
    void set_size(dl::Vec2 s) override { sz = s; }
    void set_position(dl::Vec2 p) override { pos = p; }
    dl::Vec2 screen_size() const override { return {1920, 1080}; }
};

// One value of the view: a pointer and the value it holds; a null value
// means that the key is absent.
using Value = std::pair<std::string, Record>;

struct SaveCase {
    const char* what;
    std::vector<Value> start;             // set before the operation
    std::function<bool(FlowManager&)> op; // the operation and its arguments
    bool result;                          // what it returns
    std::vector<Value> after;             // values after it
    bool saved;                           // whether the archive was written
    const char* message = "";             // part of a warning or error; "" none
    bool campShown = true;                // whether the camp's top bar is there
};

// The live counts of the top bar in every case.
inline const std::map<std::string, int64_t> kLiveCounts = {
    {"coin", 37}, {"5001", 4}, {"5002", 5}, {"5003", 6}};
inline const Record kCopiedStore = {{"coin", 37}, {"5001", 4}, {"5002", 5}, {"5003", 6}};

struct FlowFixture : ::testing::Test {
    UserDataFolder dir;
    DataManager dm;
    FlowManager flow;
    FakeTopBar topbar;
    FakeToasts toasts;
    Record initial; // the game record entered, at the camp

    void SetUp() override {
        test_tables::give_tables(dm);
        services().tables = &dm.tables();
        services().data = &dm;
        services().flow = &flow;
        services().toasts = &toasts;
        LogCapture quiet;
        ASSERT_TRUE(dm.to_init_data(0));
        ASSERT_TRUE(dm.wait_for_saves());
        dm.game_data["scene"] = "home";
        initial = dm.game_data;
    }
    void TearDown() override {
        dl::set_file_system_hooks({});
        services().tables = nullptr;
        services().data = nullptr;
        services().flow = nullptr;
        services().toasts = nullptr;
        services().home_counts = nullptr;
        services().utils = nullptr;
        services().reset_audio_sound_level = nullptr;
    }

    Record view() const {
        Record root = dm.archivedGameDataList;
        root.erase("game");
        root.erase("handbook");
        return Record{{"game", dm.game_data}, {"handbook", dm.handbook_data}, {"root", root}};
    }
    void set(const Value& v) {
        auto slash = v.first.find('/', 1);
        std::string part = v.first.substr(1, slash == std::string::npos ? slash : slash - 1);
        Record& target = part == "game"       ? dm.game_data
                         : part == "handbook" ? dm.handbook_data
                                              : dm.archivedGameDataList;
        if (slash == std::string::npos)
            target = v.second;
        else
            target[Record::json_pointer(v.first.substr(slash))] = v.second;
    }
    // The archive as stored, once every save asked is written.
    Record stored() {
        dm.wait_for_saves();
        auto r = dl::read_record(DataManager::ARCHIVE_PATH, archive_password());
        EXPECT_EQ(r.status, dl::ReadStatus::Ok) << r.reason;
        return r.record;
    }

    // The starting state of a case, written so that the file holds it too.
    void start(const SaveCase& c) {
        LogCapture quiet;
        dm.game_data = initial;
        dm.handbook_data = dm.build_new_handbook(0);
        for (const Value& v : c.start)
            set(v);
        Record root = dm.archive_root();
        root["game"][0] = dm.game_data;
        root["handbook"][0] = dm.handbook_data;
        ASSERT_TRUE(dm.to_save_root_data(root));
        ASSERT_TRUE(dm.wait_for_saves());
        topbar.counts = kLiveCounts;
        services().home_counts = c.campShown ? &topbar : nullptr;
    }

    // Each case that saves is played first with the write refused: the
    // records in memory go back to what they were before the operation,
    // every member it changed (the archive still holds them), and the
    // player is told. The case then runs from that same state.
    void refuse(const SaveCase& c) {
        SCOPED_TRACE("the write refused");
        const Record before = view();
        const Record file = stored();
        toasts.shown.clear();
        dl::FileSystemHooks hooks;
        hooks.fail = [](dl::FileStep s, const std::string&) { return s == dl::FileStep::Write; };
        dl::set_file_system_hooks(hooks);
        LogCapture logs;
        EXPECT_TRUE(c.op(flow)) << "handed on before the writer refuses";
        dm.wait_for_saves();
        dl::set_file_system_hooks({});
        EXPECT_EQ(view(), before) << "the refused write left a change in memory";
        EXPECT_EQ(stored(), file);
        EXPECT_EQ(toasts.shown, std::vector<std::string>{"ToastInfo_saveRefused"});
        toasts.shown.clear();
    }

    void run(const std::vector<SaveCase>& cases) {
        for (const SaveCase& c : cases) {
            SCOPED_TRACE(c.what);
            start(c);
            if (::testing::Test::HasFatalFailure()) return;
            if (c.saved) refuse(c);
            const Record before = view();

            LogCapture logs;
            EXPECT_EQ(c.op(flow), c.result);
            // The answer of the writer, as the next frame takes it.
            dm.wait_for_saves();
            const Record now = view();
            for (const Value& v : c.after) {
                Record::json_pointer ptr(v.first);
                if (v.second.is_null()) {
                    EXPECT_FALSE(now.contains(ptr)) << v.first;
                } else if (!now.contains(ptr)) {
                    ADD_FAILURE() << v.first << " is missing";
                } else {
                    EXPECT_EQ(now[ptr], v.second) << v.first;
                }
            }
            if (!c.result) {
                EXPECT_EQ(now, before) << "a refused operation changed the record";
            }
            int saves = logs.count(dl::LogLevel::Print, "saved!");
            EXPECT_EQ(saves, c.saved ? 1 : 0);
            if (c.saved) {
                Record file = stored();
                EXPECT_EQ(file["game"][0], dm.game_data);
                EXPECT_EQ(file["handbook"][0], dm.handbook_data);
                EXPECT_EQ(file, dm.archive_root());
            }
            if (*c.message)
                EXPECT_TRUE(logs.has(c.message)) << "no message: " << c.message;
            else
                EXPECT_TRUE(logs.quiet_so_far())
                    << (logs.lines.empty() ? "" : logs.lines.back().text);
        }
    }
};

} // namespace flow_test
