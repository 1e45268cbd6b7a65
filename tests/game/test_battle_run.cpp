// A battle run from its build to its end: the run built from the party and
// saved, entering it, the saves after a fight and at a change of scene, the
// rooms' offer caches, handbook counts, carriage steps, and the end of the
// run folded into the camp's record.

#include <gtest/gtest.h>

#include <functional>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Scripts/Global/BattleManager.h"
#include "Scripts/Method/BattleMapMth.h"
#include "Scripts/Method/RoleSkillMth.h"
#include "engine/core/paths.h"
#include "tests/support/log_capture.h"
#include "tests/support/run_fixture.h"

using dl::Record;
using run_test::RunFixture;

namespace {

class BattleRun : public RunFixture {
protected:
    // A camp slot, then a carriage run of route 1951 built from its party.
    void start_run() {
        camp_slot();
        dm.game_data["4004"] = Record::array({Record{{"id", "1951"}, {"state", 1}}});
        auto run = BattleMapMth().gen_random_battle_map_by_taskid(dm.tables(), "1951");
        ASSERT_TRUE(run);
        ASSERT_TRUE(battle.set_battle_game_data_frist_in_scene(
            "4004", 0, party(), (*run)["mapData"], (*run)["bossData"]));
    }
    Record& saved_run() { return dm.game_data["battleData"]; }
    Record& working() { return battle.battle_data; }
    Record* working_role(int64_t pid) {
        for (Record& r : working()["roleList"])
            if (r["pid"] == pid) return &r;
        return nullptr;
    }
    Record* camp_role(int64_t pid) {
        for (Record& r : dm.game_data["roleList"])
            if (r["pid"] == pid) return &r;
        return nullptr;
    }
};

Record simple_map(std::vector<int> sizes) {
    Record map = Record::array();
    for (int n : sizes) {
        Record scene = Record::array();
        for (int i = 0; i < n; ++i)
            scene.push_back(Record{{"specId", "-1"}, {"type", i == 0 ? "Ts" : "Hf"}});
        map.push_back(scene);
    }
    return map;
}

} // namespace

TEST_F(BattleRun, BuildingARunFromTheParty) {
    camp_slot();
    Record before = dm.game_data;
    Record roles = party();
    auto run = BattleMapMth().gen_random_battle_map_by_taskid(dm.tables(), "1951");
    ASSERT_TRUE(run);
    LogCapture log;
    ASSERT_TRUE(battle.set_battle_game_data_frist_in_scene("4004", 0, roles, (*run)["mapData"],
                                                           (*run)["bossData"]));
    EXPECT_TRUE(log.quiet_so_far());

    const Record& g = dm.game_data;
    const Record& r = g["battleData"];
    EXPECT_EQ(g["scene"], "battle");
    EXPECT_EQ(r["taskSource"], "4004");
    EXPECT_EQ(r["taskIdx"], 0);
    EXPECT_EQ(r["currentBattleSceneIdx"], 0);
    EXPECT_EQ(r["dew"], 0);
    EXPECT_EQ(r["statisticData"], (Record{{"battleNum", 0}}));
    EXPECT_EQ(r["rewardsData"], (Record{{"coin", 0}, {"5001", 0}, {"5002", 0}, {"5003", 0}}));
    EXPECT_EQ(r["mapInitSacredData"], Record::object());
    EXPECT_EQ(r["battleSacredPerpetualData"], Record::object());
    EXPECT_EQ(r["bossData"], (*run)["bossData"]);

    // The party in its lane slots, whole and unhurt.
    ASSERT_EQ(r["roleList"].size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const Record& role = r["roleList"][i];
        EXPECT_EQ(role["fightIdx"], static_cast<int64_t>(i) + 2);
        EXPECT_EQ(role["isDied"], false);
        EXPECT_EQ(role["wasDied"], false);
        EXPECT_EQ(role["currentRoleData"], (Record{{"currentHp", -1}}));
        for (const auto& [key, slot] : role["roleSacredEquipment"].items())
            EXPECT_EQ(slot["isBroken"], false) << key;
    }
    EXPECT_FALSE(roles[0].contains("isDied")); // the caller's copies stay as they were

    // Rooms numbered through the whole run, all open.
    int64_t next = 1;
    for (const Record& scene : r["mapData"])
        for (const Record& room : scene) {
            EXPECT_EQ(room["mapId"], next++);
            EXPECT_EQ(room["closed"], false);
        }
    EXPECT_EQ(next, 33);
    EXPECT_EQ(r["mapData"][1][0]["mapId"], 12);
    EXPECT_EQ(r["mapData"][2][0]["mapId"], 24);

    // The camp's bag went into the run; the shop's normal slots are refilled.
    EXPECT_EQ(r["bagData"], before["battleBagData"]);
    for (size_t i = 0; i < g["battleBagData"].size(); ++i) {
        EXPECT_EQ(g["battleBagData"][i]["battlePropId"], "-1") << i;
        EXPECT_EQ(g["battleBagData"][i]["type"], before["battleBagData"][i]["type"]) << i;
    }
    EXPECT_EQ(g["4007shop"][0]["battlePropId"], "smallHealBottle");
    EXPECT_EQ(g["4007shop"][1]["battlePropId"], "smallHealBottle");
    EXPECT_EQ(g["4007shop"][2]["battlePropId"], "worm");
    EXPECT_EQ(g["4007shop"][3]["battlePropId"], "-1");

    // Two new roles: 30 normal cards and the role cards of "102" and "103".
    EXPECT_GT(r["sacredPool"].size(), 40u);
    for (const Record& id : r["sacredPool"])
        EXPECT_TRUE(table("SACRED_CARD_DATA")["sacred"].contains(id.get<std::string>()));

    // The working copy is the saved run, and the file holds it.
    EXPECT_EQ(battle.battle_data, r);
    EXPECT_EQ(stored_game(), g);
}

TEST_F(BattleRun, RoomsAreNumberedAcrossScenes) {
    camp_slot();
    ASSERT_TRUE(
        battle.set_battle_game_data_frist_in_scene("4003", 0, party(), simple_map({4, 5, 3}), {}));
    std::vector<std::vector<int64_t>> ids;
    for (const Record& scene : saved_run()["mapData"]) {
        ids.emplace_back();
        for (const Record& room : scene)
            ids.back().push_back(room["mapId"]);
    }
    EXPECT_EQ(ids,
              (std::vector<std::vector<int64_t>>{{1, 2, 3, 4}, {5, 6, 7, 8, 9}, {10, 11, 12}}));
    EXPECT_EQ(saved_run()["bossData"], Record::array());
}

TEST_F(BattleRun, AMapWithoutScenesIsRefused) {
    camp_slot();
    battle.battle_data["dew"] = 7; // an earlier run's working copy
    Record game = dm.game_data;
    Record file = stored();
    Record working = battle.battle_data;
    for (const Record& map : {Record::array(), Record(nullptr), Record::object()}) {
        LogCapture log;
        EXPECT_FALSE(
            battle.set_battle_game_data_frist_in_scene("4003", 0, party(), map, Record::array()));
        EXPECT_TRUE(log.has(dl::LogLevel::Error, "[MapDialog] 地图信息有误"));
        EXPECT_EQ(dm.game_data, game);
        EXPECT_EQ(stored(), file);
        EXPECT_EQ(battle.battle_data, working);
    }
}

TEST_F(BattleRun, EnteringARunStartsFromTheSavedRecord) {
    start_run();
    saved_run()["currentBattleSceneIdx"] = 1;
    saved_run()["mapData"][1][0]["closed"] = true;
    saved_run()["mapData"][1][1]["closed"] = true;
    working()["dew"] = 99;
    battle.remove_sacred_cache_list.push_back(Record{{"cardId", "2201"}, {"cardType", "sacred"}});
    battle.battleUsedSkillSpeed = 0.1;
    battle.reset_role_skill_cache();

    battle.init_battle_data();
    EXPECT_EQ(working()["dew"], 0);
    EXPECT_EQ(working()["mapData"][1][0]["closed"], false); // entered again
    EXPECT_EQ(working()["mapData"][1][1]["closed"], true);
    EXPECT_EQ(saved_run()["mapData"][1][0]["closed"], true); // until the next save
    EXPECT_TRUE(battle.remove_sacred_cache_list.empty());
    EXPECT_EQ(battle.battleUsedSkillSpeed, 1.0);
    EXPECT_FALSE(battle.battle_role_skill_cache);

    // A scene index outside the map: an error, and the copy as saved.
    saved_run()["currentBattleSceneIdx"] = 3;
    LogCapture log;
    battle.init_battle_data();
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "[BattleManager] init_battle_data"));
    EXPECT_EQ(working(), saved_run());
}

TEST_F(BattleRun, AfterAFightHpAndCardsComeFromTheUnits) {
    start_run();
    Record cards = run_test::slots({"2205", "-1", "2301"}, true);
    cards["eq3"]["sacredType"] = "sacred";
    auto& hero = units.add();
    hero.pid = 1;
    hero.hpNow = 40;
    hero.slots = cards;
    auto& enemy = units.add(); // an enemy never writes a role record
    enemy.enemy = true;
    enemy.pid = 1;
    enemy.hpNow = 999;
    auto& body = units.add(); // nor does the extra body of a big unit
    body.bigChild = true;
    body.pid = 2;
    body.hpNow = 9999;
    auto& stranger = units.add();
    stranger.pid = 77;
    stranger.hpNow = 5;

    // Role 2 fell: its unit has left the holder after writing its record.
    Record& fallen = *working_role(2);
    fallen["isDied"] = true;
    fallen["wasDied"] = true;
    Record fallenBefore = fallen;
    // What the battle changed since the start.
    working()["dew"] = 33;
    working()["statisticData"]["battleNum"] = 1;
    working()["rewardsData"]["coin"] = 5;
    working()["mapData"][0][0]["closed"] = true;
    working()["mapInitSacredData"]["2"] = Record{{"isinit", true}};
    working()["bagData"][0]["battlePropId"] = "-1";
    working()["battleSacredPerpetualData"]["1"] = Record{{"2220", {{"killNum", 3}}}};
    // Written only at the start, at a change of scene and at the end.
    working()["taskSource"] = "4003";
    working()["sacredPool"] = Record::array();
    dm.handbook_data["enemy"]["8001"]["now"] = 2;

    LogCapture log;
    ASSERT_TRUE(flow.save_battle_one_fight_end_game_data(working()));
    EXPECT_TRUE(
        log.has(dl::LogLevel::Warning, "save_battle_one_fight_end_game_data 未找到角色: 77"));

    const Record& r = saved_run();
    const Record& hr = r["roleList"][0];
    EXPECT_EQ(hr["currentRoleData"]["currentHp"], 40);
    EXPECT_EQ(hr["roleSacredEquipment"], cards);
    EXPECT_EQ(r["roleList"][1], fallenBefore);
    for (const char* key : {"dew", "roleList", "mapData", "mapInitSacredData", "bossData",
                            "bagData", "rewardsData", "statisticData", "battleSacredPerpetualData"})
        EXPECT_EQ(r[key], working()[key]) << key;
    EXPECT_EQ(r["taskSource"], "4004");
    EXPECT_FALSE(r["sacredPool"].empty());
    // Both records reached the file.
    EXPECT_EQ(stored_game(), dm.game_data);
    EXPECT_EQ(stored()["handbook"][0]["enemy"]["8001"]["now"], 2);
}

// The after-fight save pictures the run in the walk that copies the working
// run into the slot's record: what it writes is still the record as it
// stands, also where a screen changed the record directly since the last
// save (in a member the fight copies, outside them, or in both records
// alike), and a save asked later in the same frame writes what changed
// after it.
TEST_F(BattleRun, TheAfterFightSaveWritesTheRecordAsItStands) {
    start_run();
    working()["dew"] = 20;
    ASSERT_TRUE(flow.save_battle_one_fight_end_game_data(working()));
    ASSERT_TRUE(dm.wait_for_saves());
    const Record run = saved_run();

    // Changed directly, with no save: a copied member the fight did not
    // change, the same change in both records, and members outside the copy.
    saved_run()["bossData"] = Record{{"changed", "directly"}};
    saved_run()["mapInitSacredData"]["7"] = Record{{"isinit", true}};
    working()["mapInitSacredData"]["7"] = Record{{"isinit", true}};
    saved_run()["currentBattleSceneIdx"] = 1;
    dm.game_data["task"] = Record::array({"9999"});
    dm.handbook_data["enemy"]["8001"]["now"] = 3;
    working()["mapData"][0][1]["closed"] = true;
    working()["statisticData"]["battleNum"] = 4;

    ASSERT_TRUE(flow.save_battle_one_fight_end_game_data(working()));
    ASSERT_TRUE(dm.wait_for_saves());
    for (const char* key : {"dew", "roleList", "mapData", "mapInitSacredData", "bossData",
                            "bagData", "rewardsData", "statisticData", "battleSacredPerpetualData"})
        EXPECT_EQ(saved_run()[key], working()[key]) << key;
    EXPECT_EQ(saved_run()["bossData"], run["bossData"]) << "the fight's copy stands";
    EXPECT_EQ(saved_run()["currentBattleSceneIdx"], 1);
    EXPECT_EQ(stored_game(), dm.game_data);
    EXPECT_EQ(dl::rec_dump(stored_game()), dl::rec_dump(dm.game_data));
    EXPECT_EQ(stored()["handbook"][0], dm.handbook_data);

    // A change after the save, and a save of the game asked after it in the
    // same frame: the write has the change.
    working()["dew"] = 21;
    ASSERT_TRUE(flow.save_battle_one_fight_end_game_data(working()));
    saved_run()["currentBattleSceneIdx"] = 2;
    ASSERT_TRUE(dm.to_save_game_data());
    ASSERT_TRUE(dm.wait_for_saves());
    EXPECT_EQ(stored_game(), dm.game_data);
    EXPECT_EQ(stored_game()["battleData"]["currentBattleSceneIdx"], 2);
    EXPECT_EQ(stored_game()["battleData"]["dew"], 21);
}

TEST_F(BattleRun, TheAfterFightSaveAtTheCampOnlyWarns) {
    camp_slot();
    Record file = stored();
    Record game = dm.game_data;
    LogCapture log;
    EXPECT_FALSE(flow.save_battle_one_fight_end_game_data(working()));
    EXPECT_TRUE(log.has(dl::LogLevel::Warning,
                        "[FlowManager] save_battle_one_fight_end_game_data 调用场景有误"));
    EXPECT_EQ(dm.game_data, game);
    EXPECT_EQ(stored(), file);
}

TEST_F(BattleRun, TheNextSceneEmptiesTheCachesAndMovesOn) {
    start_run();
    for (int64_t scene : {1, 2}) {
        working()["mapInitSacredData"]["5"] = Record{{"isinit", true}};
        saved_run()["mapInitSacredData"]["5"] = Record{{"isinit", true}};
        ASSERT_TRUE(flow.save_battle_go_next_scene(working()));
        EXPECT_EQ(saved_run()["currentBattleSceneIdx"], scene);
        EXPECT_EQ(saved_run()["mapInitSacredData"], Record::object());
        EXPECT_EQ(working()["mapInitSacredData"], Record::object());
        EXPECT_EQ(stored_game(), dm.game_data);
        battle.init_battle_data();
        EXPECT_EQ(working()["currentBattleSceneIdx"], scene);
    }
    // From the last scene: nothing changes.
    working()["mapInitSacredData"]["5"] = Record{{"isinit", true}};
    Record game = dm.game_data;
    Record file = stored();
    LogCapture log;
    EXPECT_FALSE(flow.save_battle_go_next_scene(working()));
    EXPECT_TRUE(
        log.has(dl::LogLevel::Error, "[FlowManager] save_battle_go_next_scene mapData 有误"));
    EXPECT_EQ(dm.game_data, game);
    EXPECT_EQ(stored(), file);
    EXPECT_FALSE(working()["mapInitSacredData"].empty());
}

TEST_F(BattleRun, ARoomsOffersAreKeptAndSavedOnRequest) {
    start_run();
    Record cache = {{"isinit", true},
                    {"isRefreshed", false},
                    {"sacred", Record::array({Record{{"id", "2201"}, {"type", "sacred"}}})}};
    Record file = stored();
    battle.set_battle_map_init_sacred_data(3, cache, false);
    EXPECT_EQ(working()["mapInitSacredData"]["3"], cache);
    EXPECT_FALSE(saved_run()["mapInitSacredData"].contains("3"));
    EXPECT_EQ(stored(), file);

    battle.set_battle_map_init_sacred_data(4, cache, true);
    EXPECT_EQ(working()["mapInitSacredData"]["4"], cache);
    EXPECT_EQ(saved_run()["mapInitSacredData"]["4"], cache);
    EXPECT_EQ(stored_game()["battleData"]["mapInitSacredData"]["4"], cache);
}

TEST_F(BattleRun, CarriageStepsAreCountedForTheEndOfTheRun) {
    start_run();
    struct Case {
        const char* source;
        Record routes;
        int64_t taskIdx;
        const char* error; // null: counted
    } cases[] = {
        {"4003", Record::array({Record{{"id", "1951"}}}), 0,
         "[FlowManager] save_battle_update_4004_add_map_data taskSource 有误"},
        {"4004", Record::array(), 0,
         "[FlowManager] save_battle_update_4004_add_map_data 马车地图长度有误"},
        {"4004", Record::array({Record{{"id", "1951"}}}), -1,
         "[FlowManager] save_battle_update_4004_add_map_data 马车地图长度有误"},
        {"4004", Record::array({Record{{"id", "1954"}}}), 0,
         "[FlowManager] save_battle_update_4004_add_map_data 马车地图1信息有误"},
        {"4004", Record::array({Record{{"id", "1953"}}}), 0, nullptr},
        // Only the first route is checked for its end.
        {"4004", Record::array({Record{{"id", "1954"}}, Record{{"id", "1954"}}}), 1, nullptr},
    };
    Record file = stored();
    for (const auto& c : cases) {
        saved_run()["taskSource"] = c.source;
        dm.game_data["4004"] = c.routes;
        dm.game_data["battleEndRewarsList"]["map"] = 2;
        LogCapture log;
        EXPECT_EQ(flow.save_battle_update_4004_add_map_data(c.taskIdx), c.error == nullptr);
        EXPECT_EQ(dm.game_data["battleEndRewarsList"]["map"], c.error ? 2 : 3) << c.routes;
        if (c.error) {
            EXPECT_TRUE(log.has(dl::LogLevel::Error, c.error)) << c.error;
        }
    }
    EXPECT_EQ(stored(), file); // kept for the end of the run
}

TEST_F(BattleRun, HandbookCountsAreKeptForTheNextSave) {
    start_run();
    Record file = stored();
    ASSERT_TRUE(dm.handbook_data["enemy"].contains("8001"));
    flow.save_battle_add_enemy_handbook("8001");
    flow.save_battle_add_enemy_handbook("8001", 3); // past its max of 1
    flow.save_battle_add_enemy_handbook("7777");    // no catalog entry
    flow.save_battle_add_sacred_handbook("2201");
    EXPECT_EQ(dm.handbook_data["enemy"]["8001"]["now"], 4);
    EXPECT_FALSE(dm.handbook_data["enemy"].contains("7777"));
    EXPECT_EQ(dm.handbook_data["sacred"]["2201"]["now"], 1);
    EXPECT_EQ(stored(), file);
}

// The end of a fight and the end of a run write the game record and the
// handbook in one write each: a write stopped at any step (here its rename,
// where a kill would leave it) keeps neither, a finished one keeps both.
TEST_F(BattleRun, TheEndOfAFightAndTheEndOfARunAreOneWriteEach) {
    start_run();
    int writes = 0;
    bool cut = false;
    dl::FileSystemHooks hooks;
    hooks.sync = false;
    hooks.fail = [&](dl::FileStep st, const std::string&) {
        writes += st == dl::FileStep::OpenTemp;
        return cut && st == dl::FileStep::Rename;
    };
    struct Case {
        const char* what;
        std::function<bool()> save;
    } cases[] = {
        {"after a fight", [&] { return flow.save_battle_one_fight_end_game_data(working()); }},
        {"at the end of the run", [&] { return flow.save_battle_end_data(working(), true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Record before = stored();
        flow.save_battle_add_enemy_handbook("8001");
        working()["dew"] = dl::rec_int(working(), "dew", 0) + 5;
        dl::set_file_system_hooks(hooks);
        {
            LogCapture log;
            cut = true;
            writes = 0;
            ASSERT_TRUE(c.save());
            EXPECT_FALSE(dm.wait_for_saves());
            EXPECT_EQ(writes, 1);
        }
        EXPECT_EQ(stored(), before) << "neither record changed on disk";
        cut = false;
        writes = 0;
        ASSERT_TRUE(c.save());
        ASSERT_TRUE(dm.wait_for_saves());
        EXPECT_EQ(writes, 1);
        dl::set_file_system_hooks({});
        const Record after = stored();
        EXPECT_EQ(after["game"][0], dm.game_data);
        EXPECT_EQ(after["handbook"][0], dm.handbook_data);
        EXPECT_NE(after["handbook"][0]["enemy"]["8001"], before["handbook"][0]["enemy"]["8001"]);
    }
}

TEST_F(BattleRun, HandbookCountsNeverAddASectionTheHandbookLacks) {
    start_run();
    const Record shapes[] = {
        Record::object(),
        Record{{"tutorial", Record::object()}},
        Record{{"enemy", "broken"}, {"sacred", Record::array()}},
        Record::array(),
        Record(),
    };
    for (const Record& hb : shapes) {
        dm.handbook_data = hb;
        flow.save_battle_add_enemy_handbook("8001");
        flow.save_battle_add_sacred_handbook("2201");
        EXPECT_EQ(dm.handbook_data, hb) << "a counter changed " << hb.dump();
    }
}

// ---------------- the end of a run ----------------

TEST_F(BattleRun, RestTimesAtTheEndOfARun) {
    struct Case {
        const char* name;
        bool success;
        int64_t battleNum;
        const char* level;
        bool wasDied;
        bool isDied;
        int64_t reduceRestTime;
        int64_t diedRestTime;
    } cases[] = {
        {"failed after 2 fights", false, 2, "1", true, true, 0, 1},
        {"failed after 3 fights", false, 3, "1", true, true, 1, 2},
        {"won without a fight count", true, 0, "1", true, true, 1, 2},
        {"fell and was revived", true, 5, "1", true, false, 1, 2},
        {"fell at level 3", false, 1, "3", true, true, 0, 2},
        {"fell at level 5", false, 4, "5", true, true, 1, 4},
        {"never fell", true, 5, "1", false, false, 1, 0},
    };
    for (const auto& c : cases) {
        start_run();
        (*camp_role(1))["level"] = c.level;
        working()["statisticData"]["battleNum"] = c.battleNum;
        (*working_role(1))["wasDied"] = c.wasDied;
        (*working_role(1))["isDied"] = c.isDied;
        // A guest of the run that the camp does not hold is passed over.
        Record guest = *working_role(2);
        guest["pid"] = 90;
        guest["wasDied"] = true;
        working()["roleList"].push_back(guest);
        LogCapture log;
        ASSERT_TRUE(flow.save_battle_end_data(working(), c.success)) << c.name;
        EXPECT_EQ(dm.game_data["reduceRestTime"], c.reduceRestTime) << c.name;
        EXPECT_EQ((*camp_role(1))["diedRestTime"], c.diedRestTime) << c.name;
        EXPECT_EQ((*camp_role(2))["diedRestTime"], 0) << c.name;
        EXPECT_TRUE(log.quiet_so_far()) << c.name;
    }
}

TEST_F(BattleRun, CardsLostAndFoundAtTheEndOfARun) {
    // The camp slots of role 1 and the run's slots; workshop states by card.
    struct Case {
        const char* name;
        int64_t battleNum;
        int64_t workshopOpen; // bottomMenu "4006"
        bool fell;
        Record states;      // workshop state of each card before
        Record statesAfter; // and after
        std::vector<std::string> campSlotsAfter;
        std::vector<std::string> found;
        int warnings;
    } cases[] = {
        // A fallen role loses what it wore: made or equipped cards become
        // known again; a known one is an error but its slot is emptied too;
        // a card without a workshop entry stays.
        {"fell",
         2,
         1,
         true,
         {{"2201", {{"type", "sacred"}, {"workshopState", 3}}},
          {"2202", {{"type", "sacred"}, {"workshopState", 2}}},
          {"2203", {{"type", "sacred"}, {"workshopState", 1}}}},
         {{"2201", 1}, {"2202", 1}, {"2203", 1}},
         {"-1", "-1", "-1", "2204"},
         {},
         1},
        // More than three fights with the workshop open: whole cards never
        // found before are found.
        {"found after 4 fights",
         4,
         1,
         false,
         {{"2201", {{"type", "sacred"}, {"workshopState", -1}}},
          {"2202", {{"type", "sacred"}, {"workshopState", 0}}},
          {"2203", {{"type", "spec"}, {"workshopState", -1}}}},
         {{"2201", 0}, {"2202", 0}, {"2203", 0}},
         {"2201", "2202", "2203", "2204"},
         {"2201", "2203"},
         0},
        {"exactly 3 fights find nothing",
         3,
         1,
         false,
         {{"2201", {{"type", "sacred"}, {"workshopState", -1}}}},
         {{"2201", -1}},
         {"2201", "2202", "2203", "2204"},
         {},
         0},
        {"the workshop is closed",
         8,
         -1,
         false,
         {{"2201", {{"type", "sacred"}, {"workshopState", -1}}}},
         {{"2201", -1}},
         {"2201", "2202", "2203", "2204"},
         {},
         0},
        // Broken cards of a fallen role are not found.
        {"fell after 5 fights",
         5,
         1,
         true,
         {{"2201", {{"type", "sacred"}, {"workshopState", -1}}}},
         {{"2201", -1}},
         {"-1", "2202", "2203", "2204"},
         {},
         1},
    };
    for (const auto& c : cases) {
        start_run();
        std::vector<std::string> worn = {"2201", "2202", "2203", "2204"};
        (*camp_role(1))["roleSacredEquipment"] = run_test::slots(worn);
        Record runSlots = run_test::slots(worn, true);
        if (c.fell)
            for (auto& [k, slot] : runSlots.items())
                slot["isBroken"] = true;
        (*working_role(1))["roleSacredEquipment"] = runSlots;
        (*working_role(1))["wasDied"] = c.fell;
        working()["statisticData"]["battleNum"] = c.battleNum;
        dm.game_data["bottomMenu"]["4006"] = c.workshopOpen;
        dm.game_data["4006"] = c.states;

        LogCapture log;
        ASSERT_TRUE(flow.save_battle_end_data(working(), true)) << c.name;
        for (const auto& [id, state] : c.statesAfter.items())
            EXPECT_EQ(dm.game_data["4006"][id]["workshopState"], state) << c.name << " " << id;
        std::vector<std::string> campSlots;
        for (const auto& [k, slot] : (*camp_role(1))["roleSacredEquipment"].items()) {
            campSlots.push_back(slot["sacredId"]);
            if (slot["sacredId"] == "-1") {
                EXPECT_EQ(slot["sacredType"], "") << c.name;
            }
        }
        EXPECT_EQ(campSlots, c.campSlotsAfter) << c.name;
        std::vector<std::string> found;
        for (const Record& f : dm.game_data["battleEndRewarsList"]["sacred"]) {
            found.push_back(f["cardId"]);
            EXPECT_EQ(f["cardType"], c.states[f["cardId"].get<std::string>()]["type"]);
        }
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(
            log.count(dl::LogLevel::Warning, "[FlowManager] save_battle_end_data 卡片状态有误: "),
            c.warnings)
            << c.name;
    }
}

TEST_F(BattleRun, CarriageProgressAtTheEndOfARun) {
    struct Case {
        const char* name;
        const char* source;
        const char* routeId;
        int64_t steps;
        int64_t taskIdx;
        const char* idAfter;
        const char* message;
    } cases[] = {
        {"two steps", "4004", "1951", 2, 0, "1953", nullptr},
        {"past the last route", "4004", "1953", 3, 0, "1954",
         "[FlowManager] save_battle_end_data 地图范围有误: 1954"},
        {"an id outside the routes", "4004", "1960", 2, 0, "1962", nullptr},
        {"no step", "4004", "1952", 0, 0, "1952", nullptr},
        {"a task board run", "4003", "1952", 2, 0, "1952", nullptr},
        {"a route index outside the list", "4004", "1952", 1, 3, "1952",
         "[FlowManager] save_battle_end_data 马车地图索引有误: 3"},
    };
    for (const auto& c : cases) {
        start_run();
        dm.game_data["4004"][0]["id"] = c.routeId;
        saved_run()["taskIdx"] = c.taskIdx;
        dm.game_data["battleEndTaskInfo"] = {
            {"taskSource", c.source}, {"taskId", c.routeId}, {"isSuccess", true}, {"battleNum", 4}};
        dm.game_data["battleEndRewarsList"]["map"] = c.steps;
        LogCapture log;
        ASSERT_TRUE(flow.save_battle_end_data(working(), true)) << c.name;
        EXPECT_EQ(dm.game_data["4004"][0]["id"], c.idAfter) << c.name;
        EXPECT_EQ(dm.game_data["battleEndRewarsList"]["map"], c.steps) << c.name;
        if (c.message) {
            EXPECT_TRUE(log.has(c.message)) << c.name;
        } else {
            EXPECT_TRUE(log.quiet_so_far()) << c.name;
        }
    }
}

TEST_F(BattleRun, TheEndOfARunReturnsToTheCampWithItsRewards) {
    start_run();
    Record& g = dm.game_data;
    g["baseStoreProps"] = {{"coin", 100}, {"5001", 1}, {"5002", 0}, {"5003", 0}};
    g["battleEndRewarsList"] = {
        {"coin", 9}, {"5001", 9},        {"5002", 9},          {"5003", 9},
        {"map", 0},  {"advMedalNum", 1}, {"blessMedalNum", 2}, {"sacred", Record::array({"old"})}};
    working()["rewardsData"] = {{"coin", 30}, {"5001", 2}, {"5002", 0}, {"5003", 1}};
    working()["dew"] = 50;
    dm.handbook_data["enemy"]["8001"]["now"] = 5;

    battle.set_battle_end_data(true);

    EXPECT_EQ(g["scene"], "home");
    EXPECT_EQ(g["baseStoreProps"], (Record{{"coin", 130}, {"5001", 3}, {"5002", 0}, {"5003", 1}}));
    EXPECT_EQ(g["battleEndRewarsList"], (Record{{"coin", 30},
                                                {"5001", 2},
                                                {"5002", 0},
                                                {"5003", 1},
                                                {"map", 0},
                                                {"advMedalNum", 1},
                                                {"blessMedalNum", 2},
                                                {"sacred", Record::array()}}));
    // The saved run is neutral again; the run's dew and bag are gone.
    Record neutral = base_battle_data();
    neutral["taskSource"] = "";
    EXPECT_EQ(saved_run(), neutral);
    // The working copy is the base record.
    EXPECT_EQ(battle.battle_data, battle.battle_data_base);
    EXPECT_EQ(battle.battle_data["taskSource"], "4003");
    EXPECT_EQ(battle.battle_data["taskIdx"], -1);
    EXPECT_EQ(stored_game(), g);
    EXPECT_EQ(stored()["handbook"][0]["enemy"]["8001"]["now"], 5);
}

// ---------------- the skill table in force ----------------

TEST_F(BattleRun, TheFightsSkillTableIsInForceOnlyInABattle) {
    camp_slot();
    const Record& staticTable = table("ROLE_SKILL_DATA");
    struct Case {
        const char* scene;
        bool cache;
        bool usesCache;
    } cases[] = {{"battle", true, true}, {"battle", false, false}, {"home", true, false}};
    for (const auto& c : cases) {
        dm.game_data["scene"] = c.scene;
        if (c.cache)
            battle.reset_role_skill_cache();
        else
            battle.destroy_role_skill_cache();
        const Record& inForce = skill_table_in_force();
        const Record* expected = c.usesCache ? &*battle.battle_role_skill_cache : &staticTable;
        EXPECT_EQ(&inForce, expected) << c.scene;
    }
    // The cards rewrite the copy, never the table.
    dm.game_data["scene"] = "battle";
    battle.reset_role_skill_cache();
    (*battle.battle_role_skill_cache)["103-01"]["1"]["hp"] = "1-1";
    EXPECT_EQ(skill_table_in_force()["103-01"]["1"]["hp"], "1-1");
    EXPECT_EQ(staticTable["103-01"]["1"]["hp"], "6-7");
    battle.reset_role_skill_cache();
    EXPECT_EQ(*battle.battle_role_skill_cache, staticTable);
}

// ---------------- looking into a saved run ----------------

TEST_F(BattleRun, TheArchiveToolShowsTheSavedRun) {
    start_run();
    ASSERT_TRUE(dm.wait_for_saves());
    std::string archive = dir / DataManager::ARCHIVE_PATH;
    std::string out = dir / "root.json";
    std::string tool = DEWLANE_ARCHIVE_TOOL;
    ASSERT_EQ(std::system((tool + " decode " + archive + " > " + out).c_str()), 0);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto root = dl::rec_parse(text);
    ASSERT_TRUE(root);
    const Record& run = (*root)["game"][0]["battleData"];
    EXPECT_EQ((*root)["game"][0]["scene"], "battle");
    EXPECT_EQ(run["taskSource"], "4004");
    EXPECT_EQ(run["mapData"].size(), 3u);
    EXPECT_EQ(run["mapData"][2][0]["mapId"], 24);
    EXPECT_EQ(run["bossData"], Record::array({"13501", "13601", "13701"}));
    EXPECT_EQ(run, saved_run());
}

// The run's saves do not roll a refused write back: the run goes on from
// memory, the file keeps the last good save, and the next save that succeeds
// writes what the refused one missed.
TEST_F(BattleRun, AFailedRunSaveKeepsTheRunInMemoryAndTheNextSaveCatchesUp) {
    start_run();
    const Record fileBefore = stored_game();
    working()["dew"] = 41;
    working()["statisticData"]["battleNum"] = 2;

    dl::FileSystemHooks hooks;
    hooks.fail = [](dl::FileStep s, const std::string&) { return s == dl::FileStep::Write; };
    dl::set_file_system_hooks(hooks);
    {
        LogCapture log;
        EXPECT_TRUE(flow.save_battle_one_fight_end_game_data(working()));
        EXPECT_FALSE(dm.wait_for_saves());
        EXPECT_EQ(log.count(dl::LogLevel::Print, "saved!"), 0);
    }
    EXPECT_EQ(saved_run()["dew"], 41) << "memory keeps the fight";
    EXPECT_EQ(stored_game(), fileBefore) << "the file keeps the last good save";

    // The end of the run fails too: the slot is back at the camp in memory.
    {
        LogCapture log;
        EXPECT_TRUE(flow.save_battle_end_data(working(), true));
        EXPECT_FALSE(dm.wait_for_saves());
    }
    dl::set_file_system_hooks({});
    EXPECT_EQ(dm.game_data["scene"], "home");
    EXPECT_EQ(stored_game()["scene"], "battle");

    // The next save of the slot, whatever it is, writes all of it.
    LogCapture log;
    ASSERT_TRUE(flow.save_home_reset_reduce_rest_time());
    EXPECT_EQ(stored_game(), dm.game_data);
    EXPECT_EQ(stored_game()["scene"], "home");
    EXPECT_EQ(stored_game()["battleData"]["taskSource"], "");
}
