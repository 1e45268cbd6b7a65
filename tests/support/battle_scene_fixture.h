#pragma once
// Set-up of the battle scene's tests: the game's tables, the run service and
// a headless tree; a battle-run record made from small parts; the scene
// built through its own loading stages and entered into the tree, as the
// screen switch does it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/BattleUnitKinds.h"
#include "Scenes/Battle/GroundProps/GroundProp.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/RecordShapes.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StoryAnimControl.h"
#include "Scripts/Global/TutorialControl.h"
#include "Scripts/Global/Utils.h"
#include "engine/core/random.h"
#include "engine/io/scene_registry.h"
#include "tests/support/headless.h"
#include "tests/support/map_card_picker.h"
#include "tests/support/per_test.h"
#include "tests/support/recording_tutorials.h"

namespace battle_test {

using dl::Record;

// A battle role record: profession, pid and lane slot.
inline Record role(const std::string& professionId, int64_t pid, int64_t slot) {
    Record eq = Record::object();
    for (int i = 1; i <= 4; ++i)
        eq["eq" + std::to_string(i)] = {
            {"sacredId", "-1"}, {"sacredType", ""}, {"isBroken", false}};
    return {{"pid", pid},
            {"level", "1"},
            {"professionId", professionId},
            {"fightIdx", slot},
            {"isDied", false},
            {"wasDied", false},
            {"skill", Record::object()},
            {"roleSacredEquipment", eq},
            {"currentRoleData", {{"currentHp", -1}}}};
}

inline Record enemy(const std::string& id, int64_t slot) {
    return {{"id", id}, {"idx", slot}};
}

// A run of one scene whose first room ("Ts") holds `enemies` and runs
// `ctx`, followed by two fight rooms.
inline Record run_record(Record roles, Record enemies, std::vector<std::string> ctx = {"Wait"}) {
    Record cmds = Record::array();
    for (const auto& c : ctx)
        cmds.push_back({{"cmd", c}});
    Record first = {{"mapId", 1},
                    {"closed", false},
                    {"specId", "-1"},
                    {"type", "Ts"},
                    {"dialogue", Record::array()},
                    {"enemyList", enemies},
                    {"propPos", Record::array()},
                    {"ctx", cmds}};
    Record scene =
        Record::array({first,
                       {{"mapId", 2}, {"closed", false}, {"specId", "14001"}, {"type", "TsMas"}},
                       {{"mapId", 3}, {"closed", false}, {"specId", "-1"}, {"type", "Hf"}}});
    Record run = base_battle_data();
    run["taskSource"] = "test";
    run["taskIdx"] = 0;
    run["currentBattleSceneIdx"] = 0;
    run["roleList"] = roles;
    run["mapData"] = Record::array({scene});
    run["dew"] = 7;
    run["rewardsData"] = {{"coin", 3}, {"5001", 1}, {"5002", 0}, {"5003", 2}};
    return run;
}

using FakeTutorials = testing_support::RecordingTutorials;

struct FakeStory : StoryAnimControl {
    std::vector<std::string> played;
    int stops = 0;
    void play_game_story(const std::string& key) override { played.push_back(key); }
    void stop_story_anim() override { ++stops; }
    bool is_opened() const override { return false; }
};

// A data service with the game's tables, loaded once per process; each test
// gets a new service with a copy of its own, and the units and ground props
// registered by path from it, as in the game.
inline DataManager& shared_tables() {
    static const StaticTables loaded = [] {
        DataManager d;
        std::string why;
        if (!d.load_tables(DEWLANE_RESOURCE_DIR, &why)) ADD_FAILURE() << why;
        return d.tables();
    }();
    static std::unique_ptr<DataManager> dm;
    static uint64_t madeIn = ~uint64_t{0};
    if (madeIn != testing_support::tests_begun()) {
        dm.reset();
        dm = std::make_unique<DataManager>();
        dm->tables() = loaded;
        register_battle_units(dl::scene_registry(), dm->tables());
        register_ground_props(dl::scene_registry(), dm->tables());
        madeIn = testing_support::tests_begun();
    }
    return *dm;
}

struct BattleSceneFixture : ::testing::Test {
    testing_support::Headless s;
    BattleManager battle;
    Utils utils;
    FakeStory story;
    DataManager& dm = shared_tables();

    void SetUp() override {
        Services& sv = services();
        sv.tables = &dm.tables();
        sv.data = &dm;
        sv.battle = &battle;
        sv.utils = &utils;
        sv.tree = s.tree.get();
        sv.story_anim = &story;
        dm.game_data = dm.tables().get("INIT_INFO_DATA");
        dm.game_data["scene"] = "battle";
        // The scene reseeds the random source; a fixed seed keeps it repeatable.
        dl::rng().set_fixed_seed(7);
    }
    void TearDown() override {
        // The scene goes before the services it registered with.
        s.tree.reset();
        services() = Services{};
        dl::rng().set_fixed_seed(std::nullopt);
    }

    // The scene built from `run` stage by stage (the way the screen switch
    // loads it) and entered into the tree; null when a stage failed.
    Battle* enter(const Record& run) {
        dm.game_data["battleData"] = run;
        battle.init_battle_data();
        dl::SceneBuild b = Battle::build();
        for (auto& stage : b.stages) {
            std::string why;
            if (!stage(*b.root, &why)) {
                ADD_FAILURE() << why;
                return nullptr;
            }
        }
        auto* scene = static_cast<Battle*>(s.root()->add_child(std::move(b.root)));
        s.tree->set_current_scene(scene);
        return scene;
    }

    // The map shown by its button (as it shows once a room is done) and the
    // room of card `n` entered through the map's buttons; then `settle`
    // seconds for the room to open.
    void enter_card_by_map(Battle& scene, int n, double settle) {
        scene.gui().mapBtn->show_battle_map_icon(true);
        s.seconds(1.0);
        enter_card(scene, n);
        s.seconds(settle);
    }
    // The same after the party's walk-in.
    void walk_in_and_enter_card(Battle& scene, int n, double settle) {
        s.seconds(2.5);
        enter_card_by_map(scene, n, settle);
    }
};

} // namespace battle_test
