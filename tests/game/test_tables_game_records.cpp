// The game records the game ships (the initial record of a new game, the
// test tool's camp) are checked like the tables: a record that names a row
// no table holds, or breaks a rule of the record's form, stops start-up (the
// initial record) or is not written (the test record), with every fault
// named by its key and path.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Tables/GameRecordTable.h"
#include "Scripts/Global/TestGame.h"
#include "tests/support/game_tables.h"
#include "tests/support/temp_folder.h"

using dl::Record;
namespace fs = std::filesystem;
using game_record_table::game_record_ok;

namespace {

// Takes the asset name without its ending, as the constants of game_record_table give it, and adds
// ".json". A file that can't be read is reported with EXPECT_TRUE, since a gtest ASSERT can't
// stand in a function that returns a value. The test goes on after that failure with whatever the
// record then holds.
Record read_asset(const std::string& asset) {
    Record r;
    std::string why;
    EXPECT_TRUE(read_table_file(fs::path(DEWLANE_RESOURCE_DIR) / (asset + ".json"), r, &why))
        << why;
    return r;
}

// Turns the check's yes or no and its message into one string, where "" means that the record was
// accepted. Callers can then compare with "" and get the full fault text printed by gtest when a
// record is refused against expectation.
std::string faults_of(const Record& record) {
    std::string error;
    return game_record_ok(record, test_tables::loaded(), "record", &error) ? "" : error;
}

} // namespace

// Both shipped records go through the same check as the altered ones in the next test, so a fault
// reported there comes from the alteration and not from the record it started with.
TEST(GameRecordTables, TheShippedRecordsAreGamesTheTablesCanPlay) {
    // The initial record is checked with the tables at every start-up.
    EXPECT_FALSE(test_tables::loaded().get("INIT_INFO_DATA").empty());
    EXPECT_EQ(faults_of(read_asset(game_record_table::INIT_ASSET)), "");
    EXPECT_EQ(faults_of(read_asset(game_record_table::TEST_ASSET)), "");
}

// The paths in the expected messages count from zero and rest on what the shipped records hold.
// Pushing "1003" on "task" is expected at "[1]", so that list ships with one entry; "ground" gets
// its extra prop at "[3]", so it ships with three. Adding an entry to such a list in the shipped
// record moves the index, and the case must follow.
TEST(GameRecordTables, EachFaultIsNamedByItsKeyAndPath) {
    struct Case {
        const char* what;
        const char* asset;
        // Gets a freshly read record and breaks one rule in it, leaving the rest valid so that the
        // expected fault isn't hidden behind another.
        std::function<void(Record&)> change;
        std::vector<std::string> named; // all must appear in the message
    } cases[] = {
        {"a key left out",
         game_record_table::INIT_ASSET,
         [](Record& g) { g.erase("battleEndRewarsList"); },
         {"row \"battleEndRewarsList\"", "is missing"}},
        {"a building that does not exist",
         game_record_table::INIT_ASSET,
         [](Record& g) { g["bottomMenu"]["4002"] = 1; },
         {"row \"bottomMenu\" field \"4002\"", "no building"}},
        {"a building state out of range",
         game_record_table::TEST_ASSET,
         [](Record& g) { g["bottomMenu"]["4006"] = 2; },
         {"field \"4006\"", "-1..1"}},
        {"a task without a row",
         game_record_table::INIT_ASSET,
         [](Record& g) { g["task"].push_back("1003"); },
         {"row \"task\" field \"[1]\"", "\"1003\" has no row in TASK_DATA"}},
        {"a carriage route that is no route",
         game_record_table::TEST_ASSET,
         [](Record& g) { g["4004"][0]["id"] = "1002"; },
         {"row \"4004\" field \"[0].id\"", "no carriage route"}},
        {"a boss group without a row",
         game_record_table::TEST_ASSET,
         [](Record& g) { g["4004"][0]["bossData"] = Record::array({"13502"}); },
         {"field \"[0].bossData[0]\"", "ROOM_ENEMY_BOSS_DATA"}},
        {"an enemy waiting at the hostel",
         game_record_table::TEST_ASSET,
         [](Record& g) { g["4005"].push_back("8001"); },
         {"row \"4005\" field \"[2]\"", "is no profession"}},
        {"a workshop card of the wrong type",
         game_record_table::TEST_ASSET,
         [](Record& g) { g["4006"]["2101"]["type"] = "sacred"; },
         {"row \"4006\" field \"2101\"", "is of type \"spec\""}},
        {"four trade offers",
         game_record_table::INIT_ASSET,
         [](Record& g) { g["4007"].erase(4); },
         {"row \"4007\"", "4 offers, not 5"}},
        {"a shop ware without a row",
         game_record_table::INIT_ASSET,
         [](Record& g) { g["4007shop"][1]["battlePropId"] = "bigHealBottle"; },
         {"row \"4007shop\" field \"[1].battlePropId\"", "BATTLE_PROP_DATA"}},
        {"a bag of five slots",
         game_record_table::INIT_ASSET,
         [](Record& g) { g["battleBagData"].erase(5); },
         {"row \"battleBagData\"", "5 slots, not 6"}},
        {"a material the store does not keep",
         game_record_table::INIT_ASSET,
         [](Record& g) { g["baseStoreProps"]["dew"] = 3; },
         {"row \"baseStoreProps\" field \"dew\"", "no material"}},
        {"a ground prop standing twice",
         game_record_table::INIT_ASSET,
         [](Record& g) { g["ground"].push_back("3002"); },
         {"row \"ground\" field \"[3]\"", "stands twice"}},
        {"two roles with one pid",
         game_record_table::TEST_ASSET,
         [](Record& g) { g["roleList"][1]["pid"] = 1; },
         {"row \"roleList\" field \"[1].pid\"", "pid 1 twice"}},
        {"a skill of another profession",
         game_record_table::INIT_ASSET,
         [](Record& g) {
             // The value is copied from the role's own skill 103-13, so its form is right and only
             // the key is wrong: a skill of 102 held by a role of profession 103.
             g["roleList"][0]["skill"]["102-13"] = g["roleList"][0]["skill"]["103-13"];
         },
         {"field \"[0].skill.102-13\"", "no skill of profession 103"}},
        {"a locked skill taken in place of another",
         game_record_table::INIT_ASSET,
         [](Record& g) {
             // 103-12 is given up first so that the number of skills taken doesn't rise. Otherwise
             // the record could also break the limit that the case "three skills taken" tests, and
             // the lock would not be the only fault.
             g["roleList"][0]["skill"]["103-12"]["take"] = false;
             g["roleList"][0]["skill"]["103-14"]["take"] = true;
         },
         {"field \"[0].skill.103-14.take\"", "locked skill"}},
        {"three skills taken",
         game_record_table::TEST_ASSET,
         [](Record& g) { g["roleList"][2]["skill"]["103-13"]["take"] = true; },
         {"field \"[2].skill\"", "3 skills of the skill kind taken"}},
        {"no move taken",
         game_record_table::INIT_ASSET,
         [](Record& g) { g["roleList"][1]["skill"]["102-41"]["take"] = false; },
         {"field \"[1].skill\"", "0 moves taken"}},
        {"two roles in one party place",
         game_record_table::TEST_ASSET,
         [](Record& g) {
             // Both places are set, so the clash doesn't depend on where the shipped record puts
             // the two roles. Place 2 is a valid one, and the fault is expected at "[1]", the
             // second role found there, not at the first.
             g["roleList"][0]["fightIdx"] = 2;
             g["roleList"][1]["fightIdx"] = 2;
         },
         {"row \"roleList\" field \"[1]\"", "party place 2 twice"}},
        {"a card slot holding no card of the table",
         game_record_table::TEST_ASSET,
         [](Record& g) {
             // The slot is replaced as a whole, with an id and a type, so that the fault lies in
             // the id's missing row and not in a field left out of the slot.
             g["roleList"][0]["roleSacredEquipment"]["eq2"] =
                 Record{{"sacredId", "2501"}, {"sacredType", "sacred"}};
         },
         {"field \"[0].roleSacredEquipment.eq2.sacredId\"", "card \"2501\" has no row"}},
        {"a run under way without its scene",
         game_record_table::INIT_ASSET,
         [](Record& g) { g["battleData"]["currentBattleSceneIdx"] = 1; },
         {"row \"battleData\" field \"currentBattleSceneIdx\"", "scene 1 of a run of 1 scenes"}},
        {"a run under way naming no task",
         game_record_table::INIT_ASSET,
         [](Record& g) { g["battleData"]["taskIdx"] = 1; },
         {"row \"battleData\" field \"taskIdx\"", "names no entry of \"task\""}},
        {"a role of the run outside the lane",
         game_record_table::INIT_ASSET,
         [](Record& g) { g["battleData"]["roleList"][0]["fightIdx"] = 6; },
         {"field \"roleList[0].fightIdx\"", "1..5"}},
        {"a room of the run whose enemy has no row",
         game_record_table::INIT_ASSET,
         [](Record& g) { g["battleData"]["mapData"][0][0]["enemyList"][0]["id"] = "8992"; },
         {"field \"mapData[0][0].enemyList[0].id\"", "unit \"8992\" has no row"}},
        {"a room of the run without its number",
         game_record_table::INIT_ASSET,
         [](Record& g) { g["battleData"]["mapData"][0][0].erase("mapId"); },
         {"field \"mapData[0][0].mapId\"", "is missing"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Read again for every case: the change works on the record in place, and a shared one
        // would carry the faults of earlier cases into later ones.
        Record record = read_asset(c.asset);
        c.change(record);
        const std::string error = faults_of(record);
        // An altered record that passes ends the whole test here, as there is no message to
        // search. The SCOPED_TRACE above tells which case it was.
        ASSERT_FALSE(error.empty());
        // The parts are looked for one by one, so the message may hold other words between them
        // and may name further faults. A missing part doesn't stop the search for the others.
        for (const auto& part : c.named)
            EXPECT_NE(error.find(part), std::string::npos) << "\"" << part << "\" in:\n" << error;
    }
}

// Runs the real start-up load on a full copy of the shipped Data folder in which one record is
// broken. The check is thus reached through DataManager::load_tables, not called directly as in
// the tests above.
TEST(GameRecordTables, ABrokenInitialRecordStopsStartUpNamingItsFault) {
    TempFolder root;
    fs::create_directories(root / "Data");
    // Only the entries directly in Data are visited, and copy_file takes plain files, so a
    // subfolder added to the shipped Data would make this loop throw.
    for (const auto& e : fs::directory_iterator(fs::path(DEWLANE_RESOURCE_DIR) / "Data"))
        fs::copy_file(e.path(), fs::path(root / "Data") / e.path().filename());
    Record init = read_asset(game_record_table::INIT_ASSET);
    // "3199" is a ground prop without a row in HOME_GROUND_DIST_DATA. It lands behind the three
    // shipped props, hence "[3]" in the expected message.
    init["ground"].push_back("3199");
    // Replaces the init.json copied above, so it has to come after the copying. The stream is a
    // temporary that is closed at the end of this statement, which puts the whole text on disk
    // before load_tables reads it.
    std::ofstream(root / "Data/init.json", std::ios::binary) << dl::rec_dump(init, 1);

    DataManager dm;
    std::string error;
    EXPECT_FALSE(dm.load_tables(root.path(), &error));
    for (const char* part : {"Data/init", "row \"ground\" field \"[3]\"", "HOME_GROUND_DIST_DATA"})
        EXPECT_NE(error.find(part), std::string::npos) << part << " in:\n" << error;
}

// Tries a broken record first and the shipped one afterwards on the same DataManager. The order
// matters: once the good record is written, the slot no longer equals the base data and the checks
// for "nothing written" could not hold.
TEST(GameRecordTables, TheTestToolWritesNoBrokenTestRecord) {
    UserDataFolder dir;
    DataManager dm;
    test_tables::give_tables(dm);
    Record record = read_asset(game_record_table::TEST_ASSET);
    // The unit table has no row "106"; its professions go from 104 to 107.
    record["roleList"][0]["professionId"] = "106";

    std::string error;
    EXPECT_FALSE(write_test_game(dm, record, &error));
    EXPECT_NE(error.find("row \"roleList\" field \"[0].professionId\""), std::string::npos)
        << error;
    // A refused record must leave no trace in either place: the slot in memory still equals the
    // base data, and the archive file doesn't exist.
    EXPECT_EQ(dm.slot_game_record(TEST_GAME_SLOT), DataManager::base_game_data());
    EXPECT_FALSE(fs::exists(dir / DataManager::ARCHIVE_PATH));

    // The record as shipped is written, with a handbook in which every tutorial counts as seen.
    EXPECT_TRUE(write_test_game(dm, &error)) << error;
    EXPECT_EQ(dm.slot_game_record(TEST_GAME_SLOT)["scene"], "home");
    // The saves have to be finished before the file system hooks are changed and before the test's
    // folder goes away at the end of the scope.
    EXPECT_TRUE(dm.wait_for_saves());
    dl::set_file_system_hooks({});
}
