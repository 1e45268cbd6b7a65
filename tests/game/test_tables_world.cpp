// Loading and checking of the buff, room, task, event, road, weather,
// dialogue and tutorial tables: every table loads and passes its checks, alone
// and beside the tables it refers to, and each check stops a broken table.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/support/world_tables_fixture.h"

using world_test::check_errors;
using world_test::get;
using world_test::with_fixtures;

namespace {

const char* const kWorldTables[] = {"BATTLE_INFO_BUFF_DATA",
                                    "ROOM_ENEMY_NORMAL_DATA",
                                    "ROOM_ENEMY_BOSS_DATA",
                                    "ROOM_ENEMY_SPEC_DATA",
                                    "TASK_DATA",
                                    "ROOM_EVENT_DATA",
                                    "ROOM_EVENT_SPEC_DATA",
                                    "BATTLE_INFO_ROAD_DATA",
                                    "BATTLE_INFO_WEATHER_DATA",
                                    "ROOM_ROAD_NORMAL_DATA",
                                    "ROOM_WEATHER_NORMAL_DATA",
                                    "DIALOGUE_DATA",
                                    "TUTORIAL_INFO_DATA"};

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& e : v)
        s += e + "\n";
    return s;
}

} // namespace

TEST(WorldTables, RegistersEveryTableUnderItsNameAndAsset) {
    struct Case {
        const char* name;
        const char* asset;
    } cases[] = {
        {"BATTLE_INFO_BUFF_DATA", "Data/battle_info_buff"},
        {"ROOM_ENEMY_NORMAL_DATA", "Data/room_enemy_normal"},
        {"ROOM_ENEMY_BOSS_DATA", "Data/room_enemy_boss"},
        {"ROOM_ENEMY_SPEC_DATA", "Data/room_enemy_spec"},
        {"TASK_DATA", "Data/task"},
        {"ROOM_EVENT_DATA", "Data/room_event"},
        {"ROOM_EVENT_SPEC_DATA", "Data/room_event_spec"},
        {"BATTLE_INFO_ROAD_DATA", "Data/battle_info_road"},
        {"BATTLE_INFO_WEATHER_DATA", "Data/battle_info_weather"},
        {"ROOM_ROAD_NORMAL_DATA", "Data/room_road_normal"},
        {"ROOM_WEATHER_NORMAL_DATA", "Data/room_weather_normal"},
        {"DIALOGUE_DATA", "Data/dialogue"},
        {"TUTORIAL_INFO_DATA", "Data/tutorial_info"},
    };
    auto specs = table_specs_rooms_events_world();
    ASSERT_EQ(specs.size(), std::size(cases));
    for (size_t i = 0; i < specs.size(); ++i) {
        EXPECT_EQ(specs[i].registryName, cases[i].name);
        EXPECT_EQ(specs[i].asset, cases[i].asset);
        EXPECT_TRUE(specs[i].check) << cases[i].name;
    }
    // The whole start-up list holds them too.
    auto all = all_table_specs();
    for (const auto& c : cases)
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const TableSpec& s) {
            return s.registryName == c.name;
        })) << c.name;
}

TEST(WorldTables, RowCounts) {
    struct Case {
        const char* name;
        size_t rows;
    } cases[] = {
        {"BATTLE_INFO_BUFF_DATA", 13},
        {"ROOM_ENEMY_NORMAL_DATA", 77},
        {"ROOM_ENEMY_BOSS_DATA", 3},
        {"ROOM_ENEMY_SPEC_DATA", 6},
        {"TASK_DATA", 11},
        {"ROOM_EVENT_DATA", 11},
        {"ROOM_EVENT_SPEC_DATA", 0},
        {"BATTLE_INFO_ROAD_DATA", 6},
        {"BATTLE_INFO_WEATHER_DATA", 7},
        {"ROOM_ROAD_NORMAL_DATA", 4},
        {"ROOM_WEATHER_NORMAL_DATA", 2},
        {"DIALOGUE_DATA", 11},
        {"TUTORIAL_INFO_DATA", 21},
    };
    for (const auto& c : cases) {
        const Record& t = get(c.name);
        EXPECT_TRUE(t.is_object()) << c.name;
        EXPECT_EQ(t.size(), c.rows) << c.name;
    }
}

// With the units, cards, skills and scene types present every reference into
// them is followed, and the data still passes.
TEST(WorldTables, PassEveryCheckBesideTheTablesTheyReferTo) {
    StaticTables tables = with_fixtures();
    for (const char* name : kWorldTables) {
        std::vector<std::string> warnings;
        auto errors = check_errors(tables, name, &warnings);
        EXPECT_TRUE(errors.empty()) << name << ":\n" << joined(errors);
        EXPECT_TRUE(warnings.empty()) << name << ":\n" << joined(warnings);
    }
}

// A fault in one cell stops the table with a message naming the cell.
TEST(WorldTables, ChecksStopABrokenTable) {
    struct Case {
        const char* what;
        const char* table;
        std::function<void(Record&)> breakIt;
        const char* message; // a part of the expected fault message
    } cases[] = {
        {"event weights off 100", "ROOM_EVENT_DATA",
         [](Record& t) { t["15002"]["evt"]["1"]["opr"][0]["param"]["rdmNext"]["4"] = 40; },
         "weights sum to 90"},
        {"event page missing", "ROOM_EVENT_DATA", [](Record& t) { t["15001"]["evt"].erase("2"); },
         "page \"2\" does not exist"},
        {"card page shown without a card offer", "ROOM_EVENT_DATA",
         [](Record& t) { t["15001"]["evt"]["1"]["emptyEvtId"] = "2"; },
         "only a page whose first button offers a card"},
        {"command after the chain ended", "ROOM_EVENT_DATA",
         [](Record& t) { t["15001"]["evt"]["1"]["opr"][1]["cmd"].push_back("custom"); },
         "follows a command that ends the chain"},
        {"parameter of a command missing", "ROOM_EVENT_DATA",
         [](Record& t) { t["15001"]["evt"]["2"]["opr"][0]["param"].erase("addHp"); },
         "param.addHp\": is missing"},
        {"fight of an event names no room", "ROOM_EVENT_DATA",
         [](Record& t) {
             t["15004"]["evt"]["3"]["opr"][0]["param"]["toFight"]["specId"] = "10001";
         },
         "room \"10001\" has no row"},
        {"offered card without a row", "ROOM_EVENT_DATA",
         [](Record& t) {
             t["15002"]["evt"]["4"]["opr"][0]["param"]["toRoleCard"]["card"] = "2106";
         },
         "card \"2106\" has no row"},
        {"too few events of a scene type", "ROOM_EVENT_DATA",
         [](Record& t) { t.erase("15011"), t.erase("15010"); }, "scene type \"3\" holds 1"},
        {"two enemies on one slot", "ROOM_ENEMY_NORMAL_DATA",
         [](Record& t) { t["10002"]["enemyList"][1]["idx"] = 1; }, "rising slot order"},
        {"big unit past the last slot", "ROOM_ENEMY_NORMAL_DATA",
         [](Record& t) {
             t["12002"]["enemyList"][1] = {{"id", "8404"}, {"idx", 5}};
         },
         "volume 2 on slot 5 does not fit"},
        {"big unit over its neighbour", "ROOM_ENEMY_NORMAL_DATA",
         [](Record& t) { t["12011"]["enemyList"][1]["idx"] = 2; }, "slot 2 is already taken"},
        {"enemy without a unit row", "ROOM_ENEMY_NORMAL_DATA",
         [](Record& t) { t["10002"]["enemyList"][0]["id"] = "8005"; }, "unit \"8005\" has no row"},
        {"road layout missing", "ROOM_ENEMY_NORMAL_DATA",
         [](Record& t) { t["11001"]["initRoad"]["level"] = "3"; },
         "layout \"thistlesRoad_3\" has no entry"},
        {"ground prop unknown", "ROOM_ENEMY_NORMAL_DATA",
         [](Record& t) { t["10002"]["propPos"][0]["id"] = "19011"; },
         "\"19011\" is not a ground prop"},
        {"dialogue of a room missing", "ROOM_ENEMY_SPEC_DATA",
         [](Record& t) { t["14001"]["dialogue"][1] = "20809"; }, "dialogue \"20809\" has no row"},
        {"fight room without its last command", "ROOM_ENEMY_SPEC_DATA",
         [](Record& t) { t["14003"]["ctx"].erase(1); }, "needs \"OpenMap\""},
        {"unknown room command", "ROOM_ENEMY_BOSS_DATA",
         [](Record& t) { t["13501"]["ctx"][0]["cmd"] = "fight"; }, "unknown value \"fight\""},
        {"level pool too small", "ROOM_ENEMY_NORMAL_DATA",
         [](Record& t) {
             for (const char* id : {"12008", "12009", "12010", "12011", "12012", "12013", "12014"})
                 t.erase(id);
         },
         "level 8 holds 0 rooms"},
        {"boss of a task missing", "TASK_DATA", [](Record& t) { t["1992"]["boss"][0] = "13702"; },
         "boss room \"13702\" has no row"},
        {"listed card without a row", "TASK_DATA",
         [](Record& t) {
             t["1991"]["maps"][0][6]["cardList"].push_back({{"id", "2511"}, {"type", "sacred"}});
         },
         "card \"2511\" has no row"},
        {"card of the wrong type", "TASK_DATA",
         [](Record& t) { t["1002"]["maps"][0][1]["cardList"][0]["type"] = "spec"; },
         "is of type \"sacred\""},
        {"fewer scene types than scenes", "TASK_DATA",
         [](Record& t) { t["1994"]["sceneType"].erase(1); }, "1 scene types for a map of 2"},
        {"room without a row but with a table id", "TASK_DATA",
         [](Record& t) { t["1002"]["maps"][0][2]["specId"] = "10002"; }, "has \"-1\""},
        {"fight of a map names no room", "TASK_DATA",
         [](Record& t) { t["1995"]["maps"][0][2]["specId"] = "14005"; },
         "\"14005\" has no row in ROOM_ENEMY_SPEC_DATA"},
        {"scene without an opening room", "TASK_DATA",
         [](Record& t) { t["1992"]["maps"][0].erase(0); }, "opens with a \"Ts\" room"},
        {"speaker without a unit row", "DIALOGUE_DATA",
         [](Record& t) { t["20803"][0]["professionId"] = "8942"; }, "speaker \"8942\" has no row"},
        {"custom call outside the allowed list", "DIALOGUE_DATA",
         [](Record& t) {
             t["20105"][1]["param"]["choose"][0]["successDialogue"][0]["param"]["funcName"] =
                 "queue_free";
         },
         "is not an operation a dialogue may call"},
        {"paid choice without its fail lines", "DIALOGUE_DATA",
         [](Record& t) { t["20001"][3]["param"]["choose"][0].erase("failDialogue"); },
         "failDialogue\": is missing"},
        {"unknown dialogue command", "DIALOGUE_DATA",
         [](Record& t) { t["20102"][1]["cmd"] = "stop"; }, "unknown command \"stop\""},
        {"tutorial missing", "TUTORIAL_INFO_DATA", [](Record& t) { t.erase("battleWeatherIntro"); },
         "missing tutorial row"},
        {"dialog tutorial without its tab", "TUTORIAL_INFO_DATA",
         [](Record& t) { t["home4003Dialog"].erase("tutirialPageType"); },
         "tutirialPageType\": is missing"},
        {"buff of an unknown decay rule", "BATTLE_INFO_BUFF_DATA",
         [](Record& t) { t["slow"]["type"] = "phys"; }, "unknown value \"phys\""},
        {"buff row missing", "BATTLE_INFO_BUFF_DATA", [](Record& t) { t.erase("armor"); },
         "missing buff row"},
        {"buff of another kind than the battle's", "BATTLE_INFO_BUFF_DATA",
         [](Record& t) { t["sleep"]["type"] = "attack"; }, "must be \"phy\""},
        {"road with two levels", "BATTLE_INFO_ROAD_DATA",
         [](Record& t) { t["fireRoad"]["level"].erase(2); }, "levels 1, 2 and 3"},
        {"weather of a skill without a skill row", "BATTLE_INFO_WEATHER_DATA",
         [](Record& t) { t["8205-01"] = t["8204-01"]; }, "skill \"8205-01\" has no row"},
        {"road tile of another road", "ROOM_ROAD_NORMAL_DATA",
         [](Record& t) { t["fireRoad_1"][0][0]["type"] = "waterRoad"; },
         "a tile of this key lays fireRoad"},
        {"two tiles on one slot", "ROOM_ROAD_NORMAL_DATA",
         [](Record& t) { t["thistlesRoad_1"][2][1]["isEnemy"] = true; },
         "two tiles of one layout on the same slot"},
        {"strike off the lane", "ROOM_WEATHER_NORMAL_DATA",
         [](Record& t) { t["firestore_1"][0][0]["posi"] = 6; }, "must lie within 1..5"},
        {"strike of an unknown weather", "ROOM_WEATHER_NORMAL_DATA",
         [](Record& t) { t["firestore_2"][3][2]["type"] = "firestorm"; },
         "\"firestorm\" has no row"},
    };
    for (const auto& c : cases) {
        StaticTables tables = with_fixtures();
        Record broken = tables.get(c.table);
        c.breakIt(broken);
        tables.set(c.table, broken);
        auto errors = check_errors(tables, c.table);
        std::string all = joined(errors);
        EXPECT_NE(all.find(c.message), std::string::npos)
            << c.what << ": expected \"" << c.message << "\" among:\n"
            << all;
    }
}

// Through the registry itself: a broken file stops the load and names the file
// and the row.
TEST(WorldTables, BrokenTableStopsTheLoad) {
    auto dir = std::filesystem::path(DEWLANE_BINARY_DIR) / "world-tables-broken";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Data");
    for (const auto& entry : table_specs_rooms_events_world())
        std::filesystem::copy_file(std::filesystem::path(DEWLANE_RESOURCE_DIR) /
                                       (entry.asset + ".json"),
                                   dir / (entry.asset + ".json"));
    Record tasks = get("TASK_DATA");
    tasks["1001"]["maps"][0][0]["dialogue"][1] = "20199";
    {
        std::ofstream out(dir / "Data/task.json");
        out << tasks.dump(2);
    }
    StaticTables tables;
    std::string error;
    EXPECT_FALSE(tables.load(table_specs_rooms_events_world(), dir, &error));
    EXPECT_NE(error.find("Data/task: row \"1001\" field \"maps[0][0].dialogue[1]\""),
              std::string::npos)
        << error;
    std::filesystem::remove_all(dir);
}

// Absences that the game admits are logged as warnings and the table loads.
TEST(WorldTables, BossRowWithoutABossIsOnlyWarned) {
    StaticTables tables = with_fixtures();
    Record boss = tables.get("ROOM_ENEMY_BOSS_DATA");
    boss["13501"]["enemyList"][1]["id"] = "8002";
    tables.set("ROOM_ENEMY_BOSS_DATA", boss);
    std::vector<std::string> warnings;
    auto errors = check_errors(tables, "ROOM_ENEMY_BOSS_DATA", &warnings);
    EXPECT_TRUE(errors.empty()) << joined(errors);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("row \"13501\" field \"enemyList\""), std::string::npos)
        << warnings[0];
}

// Without the other group's tables their references are skipped, not failed;
// once they are registered the same references are followed.
TEST(WorldTables, ReferencesIntoOtherTablesWaitForThoseTables) {
    Record scenesWithoutFour = world_test::scene_type_fixture();
    scenesWithoutFour.erase("4");
    struct Case {
        const char* table;
        const char* other;
        std::function<void(Record&)> breakIt;
        Record otherTable;
    } cases[] = {
        {"ROOM_ENEMY_NORMAL_DATA", "ROLE_FIGHT_DIST_DATA",
         [](Record& t) { t["10002"]["enemyList"][0]["id"] = "8009"; }, world_test::unit_fixture()},
        {"DIALOGUE_DATA", "ROLE_FIGHT_DIST_DATA",
         [](Record& t) { t["20102"][0]["professionId"] = "8992"; }, world_test::unit_fixture()},
        {"ROOM_EVENT_DATA", "ROLE_FIGHT_DIST_DATA",
         [](Record& t) {
             t["15005"]["evt"]["1"]["opr"][2]["disabled"]["roleProfession"][0] = "109";
         },
         world_test::unit_fixture()},
        {"TASK_DATA", "SACRED_CARD_DATA",
         [](Record& t) { t["1002"]["maps"][0][1]["cardList"][0]["id"] = "2299"; },
         world_test::card_fixture()},
        {"ROOM_EVENT_DATA", "SACRED_CARD_DATA",
         [](Record& t) {
             t["15008"]["evt"]["3"]["opr"][1]["param"]["toRoleCard"]["card"] = "2199";
         },
         world_test::card_fixture()},
        {"BATTLE_INFO_WEATHER_DATA", "ROLE_SKILL_DATA",
         [](Record& t) { t["8204-02"] = t["8204-01"]; }, world_test::skill_fixture()},
        // Task 1001 plays in scene type "4".
        {"TASK_DATA", "GAME_SCENE_INFO_DATA", [](Record&) {}, scenesWithoutFour},
    };
    for (const auto& c : cases) {
        StaticTables tables = world_test::loaded();
        Record broken = tables.get(c.table);
        c.breakIt(broken);
        tables.set(c.table, broken);
        EXPECT_TRUE(check_errors(tables, c.table).empty()) << c.table << " / " << c.other;
        tables.set(c.other, c.otherTable);
        EXPECT_FALSE(check_errors(tables, c.table).empty()) << c.table << " / " << c.other;
    }
}

// The whole start-up list: with the other tables present, every reference
// between the two groups is followed on the real data.
TEST(WorldTables, WholeStartUpListLoads) {
    StaticTables tables;
    std::string error;
    EXPECT_TRUE(tables.load(all_table_specs(), DEWLANE_RESOURCE_DIR, &error)) << error;
    for (const char* name : kWorldTables)
        EXPECT_TRUE(tables.has(name)) << name;
}
