#pragma once
// A camp entered from a saved slot, headless with fixed frames and the
// seeded random source: the services the camp reaches (data, flow, run,
// utils, toasts, tutorials, story), a slot of five roles of profession 101
// (the fifth resting) with the new role's skills, 100 coin, and the archive
// on disk in a temporary data folder. Toasts are recorded.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Scenes/Home/Home.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/RecordShapes.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StoryAnimControl.h"
#include "Scripts/Global/ToastQueue.h"
#include "Scripts/Global/TutorialControl.h"
#include "Scripts/Global/Utils.h"
#include "engine/core/random.h"
#include "engine/io/scene_registry.h"
#include "engine/io/secure_file.h"
#include "tests/support/game_tables.h"
#include "tests/support/headless.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_tutorials.h"
#include "tests/support/temp_folder.h"

namespace camp_test {

struct Toasts : ToastQueue {
    std::vector<std::string> shown;
    void add_toast_info(const std::string& key) override { shown.push_back(key); }
    bool is_opened() const override { return false; }
};

using Tutorials = testing_support::RecordingTutorials;

struct Story : StoryAnimControl {
    std::vector<std::string> played;
    void play_game_story(const std::string& key) override { played.push_back(key); }
    void stop_story_anim() override {}
    bool is_opened() const override { return false; }
};

inline dl::Record eq_slots() {
    dl::Record eq = dl::Record::object();
    for (int i = 1; i <= 4; ++i)
        eq["eq" + std::to_string(i)] = {{"sacredId", "-1"}, {"sacredType", ""}};
    return eq;
}

// A camp role of profession 101 with the new role's skills: -11 and -12
// taken, -13 unlocked, -14 locked.
inline dl::Record camp_role(int64_t pid, int64_t fightIdx, int64_t rest = 0) {
    dl::Record skill = {{"101-01", {{"level", "1"}, {"take", true}}},
                        {"101-11", {{"level", "1"}, {"take", true}}},
                        {"101-12", {{"level", "1"}, {"take", true}}},
                        {"101-13", {{"level", "1"}, {"take", false}}},
                        {"101-14", {{"level", "0"}, {"take", false}}},
                        {"101-41", {{"level", "1"}, {"take", true}}}};
    return {{"pid", pid},           {"level", "1"},         {"professionId", "101"},
            {"fightIdx", fightIdx}, {"diedRestTime", rest}, {"advMedal", false},
            {"blessMedal", false},  {"skill", skill},       {"roleSacredEquipment", eq_slots()}};
}

// The camp built stage by stage and made the tree's current scene; null
// (with the failure reported) when a stage fails.
inline Home* build_home(testing_support::Headless& s) {
    dl::SceneBuild b = Home::build();
    for (auto& stage : b.stages) {
        std::string why;
        if (!stage(*b.root, &why)) {
            ADD_FAILURE() << why;
            return nullptr;
        }
    }
    auto* home = static_cast<Home*>(s.root()->add_child(std::move(b.root)));
    s.tree->set_current_scene(home);
    return home;
}

// The game record of slot index 0 as the archive on disk holds it.
inline dl::Record stored_slot_game() {
    auto r = dl::read_record(DataManager::ARCHIVE_PATH, archive_password());
    EXPECT_EQ(r.status, dl::ReadStatus::Ok) << r.reason;
    return r.record["game"][0];
}

// The services a camp reaches, wired to this fixture's own fakes and
// managers, and a new game in slot index 0 (in memory) whose scene is the
// camp; the derived fixture shapes the slot, saves it if it wants, and
// enters.
struct CampServices : ::testing::Test {
    UserDataFolder dir;
    testing_support::Headless s;
    DataManager dm;
    FlowManager flow;
    BattleManager battle;
    Utils utils;
    Toasts toasts;
    Tutorials tutorials;
    Story story;
    Home* home = nullptr;

    // `with_run` also wires the battle manager, the utilities and the story
    // fake (a camp that sends a party out needs them; a test that brings its
    // own story player does not want the fake).
    void wire_services(bool with_run = true) {
        test_tables::give_tables(dm);
        Services& sv = services();
        sv.tables = &dm.tables();
        sv.data = &dm;
        sv.flow = &flow;
        sv.tree = s.tree.get();
        sv.toasts = &toasts;
        sv.tutorials = &tutorials;
        if (with_run) {
            sv.battle = &battle;
            sv.utils = &utils;
            sv.story_anim = &story;
        }
        // Each frame starts with the writer's answers, as in the headless game.
        s.before_frame = [this] { dm.wait_for_saves(); };
        LogCapture quiet;
        ASSERT_TRUE(dm.to_init_data(0));
        dm.game_data["scene"] = "home";
    }
    void TearDown() override {
        s.tree.reset();
        services() = Services{};
        dl::rng().set_fixed_seed(std::nullopt);
        dl::set_file_system_hooks({});
    }

    // Torn down and set up again on a fresh tree: each of a loop's cases
    // or seeds starts from the same camp.
    void set_up_again() {
        TearDown();
        s.tree = std::make_unique<dl::SceneTree>();
        SetUp();
    }

    // The camp built and shown, after `settle` frames.
    Home* enter(int settle = 1) {
        home = build_home(s);
        if (home) s.frames(settle);
        return home;
    }
    // Once every save asked is written.
    dl::Record stored_game() {
        dm.wait_for_saves();
        return stored_slot_game();
    }
};

struct CampFixture : CampServices {
    // Called before the slot is saved and the camp entered.
    virtual void shape_slot(dl::Record& /*game*/) {}

    void SetUp() override {
        wire_services();
        if (HasFatalFailure()) return;
        dl::Record& game = dm.game_data;
        game["roleList"] = dl::Record::array({camp_role(1, -1), camp_role(2, -1), camp_role(3, -1),
                                              camp_role(4, -1), camp_role(5, -1, 2)});
        game["baseStoreProps"] = {{"coin", 100}, {"5001", 1}, {"5002", 2}, {"5003", 3}};
        shape_slot(game);
        ASSERT_TRUE(dm.to_save_game_data());
        dl::rng().set_fixed_seed(5);
        ASSERT_NE(enter(3), nullptr);
    }

    // Input as a player gives it, at canvas points.
    void touch(dl::InputType type, dl::Vec2 at) {
        s.tree->push_input(dl::InputEvent::touch(type, at, 0));
        s.frames(1);
    }
    void tap(dl::Vec2 at) {
        touch(dl::InputType::TouchPress, at);
        touch(dl::InputType::TouchRelease, at);
    }
    void tap(const dl::Control& c) { tap(c.canvas_rect().center()); }
    // A press, a drag in `steps` moves and a release at `to`.
    void drag(dl::Vec2 from, dl::Vec2 to, int steps = 4) {
        touch(dl::InputType::TouchPress, from);
        for (int i = 1; i <= steps; ++i)
            touch(dl::InputType::TouchDrag, from + (to - from) * (static_cast<double>(i) / steps));
        touch(dl::InputType::TouchRelease, to);
        s.frames(2);
    }
};

} // namespace camp_test
