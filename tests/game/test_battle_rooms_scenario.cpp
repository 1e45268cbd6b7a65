// A scene crossed from the command line (tests/scenarios/battle_rooms.txt):
// the first fight room is chosen on the map and won, the map opens again and
// the archive, decoded with dewlane-archive, holds the fight-end save of that
// fight; played to its end, the last fight's victory opens the end dialog.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/record.h"
#include "tests/support/scenario_run.h"

namespace fs = std::filesystem;

namespace {

// Runs `script` against the scene's run record in the fresh data folder `dir`.
scenario::Played play(const fs::path& dir, const fs::path& script) {
    return scenario::play(dir, script,
                          "--seed 1 --start-battle " +
                              scenario::script_path("battle_rooms_run.json").string());
}

} // namespace

TEST(BattleRoomsScenario, TheFirstFightChosenOnTheMapIsSavedWithItsCount) {
    const fs::path dir = scenario::fresh_dir("battle_rooms_first");
    // The scenario's steps up to the second opening of the map.
    std::string script = scenario::read_text(scenario::script_path("battle_rooms.txt"));
    size_t cut = script.find("screenshot battle_rooms_map2.png");
    ASSERT_NE(cut, std::string::npos);
    std::ofstream(dir / "first_fight.txt") << script.substr(0, cut) << "expect_no_errors\nquit\n";

    const scenario::Played p = play(dir, dir / "first_fight.txt");
    ASSERT_TRUE(p.ok()) << p.log;

    dl::Record root = scenario::decoded_root(dir);
    const dl::Record& game = root["game"][3];
    EXPECT_EQ(game["scene"], "battle");
    const dl::Record& run = game["battleData"];
    EXPECT_EQ(dl::rec_int(run["statisticData"], "battleNum", -1), 1) << p.log;
    // The won room is closed, the last one still open; the dew of its two
    // slimes is in.
    EXPECT_EQ(run["mapData"][0][1]["closed"], true);
    EXPECT_EQ(run["mapData"][0][2]["closed"], false);
    EXPECT_EQ(dl::rec_int(run, "dew", 0), 7 + 16);
    fs::remove_all(dir);
}

TEST(BattleRoomsScenario, TheWholeSceneEndsInTheEndDialogWithOnlyTheMissingTaskReported) {
    const fs::path dir = scenario::fresh_dir("battle_rooms_whole");
    const scenario::Played p = play(dir, scenario::script_path("battle_rooms.txt"));
    ASSERT_TRUE(p.ok()) << p.log;
    // A run started from the command line belongs to no task: the end dialog
    // says so once, and nothing else went wrong in the last room.
    std::istringstream lines(p.log);
    std::vector<std::string> errors;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("ERROR", 0) == 0) errors.push_back(line);
    ASSERT_EQ(errors.size(), 1u) << p.log;
    EXPECT_NE(errors[0].find("[BattleEndDialog] taskSource"), std::string::npos) << errors[0];
    fs::remove_all(dir);
}
