// A scene crossed from the command line (tests/scenarios/battle_rooms.txt):
// the first fight room is chosen on the map and won, the map opens again and
// the archive, decoded with dewlane-archive, holds the fight-end save of that
// fight; played to its end, the last fight's victory opens the end dialog.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/core/record.h"

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Played {
    int status = -1;
    std::string log;
};

// Runs `script` against the scene's run record in a fresh data folder `dir`.
Played play(const fs::path& dir, const fs::path& script) {
    const fs::path src = fs::path(DEWLANE_TEST_SOURCE_DIR) / "scenarios";
    const std::string cmd =
        "cd " + dir.string() + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
        std::string(DEWLANE_EXECUTABLE) + " --headless --seed 1 --data-dir data --start-battle " +
        (src / "battle_rooms_run.json").string() + " --script " + script.string() +
        " >out.txt 2>&1";
    Played p;
    p.status = std::system(cmd.c_str());
    p.log = read_text(dir / "out.txt");
    return p;
}

fs::path fresh_dir(const std::string& name) {
    fs::path dir =
        fs::temp_directory_path() / ("dewlane_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

} // namespace

TEST(BattleRoomsScenario, TheFirstFightChosenOnTheMapIsSavedWithItsCount) {
    const fs::path dir = fresh_dir("battle_rooms_first");
    // The scenario's steps up to the second opening of the map.
    const fs::path src = fs::path(DEWLANE_TEST_SOURCE_DIR) / "scenarios";
    std::string script = read_text(src / "battle_rooms.txt");
    size_t cut = script.find("screenshot battle_rooms_map2.png");
    ASSERT_NE(cut, std::string::npos);
    std::ofstream(dir / "first_fight.txt") << script.substr(0, cut) << "expect_no_errors\nquit\n";

    Played p = play(dir, dir / "first_fight.txt");
    ASSERT_TRUE(WIFEXITED(p.status) && WEXITSTATUS(p.status) == 0) << p.log;

    const std::string decode = std::string(DEWLANE_ARCHIVE_TOOL) + " decode " +
                               (dir / "data" / "game" / "game_data.dat").string() + " > " +
                               (dir / "decoded.json").string();
    ASSERT_EQ(std::system(decode.c_str()), 0);
    auto root = dl::rec_parse(read_text(dir / "decoded.json"));
    ASSERT_TRUE(root.has_value());
    const dl::Record& game = (*root)["game"][3];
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
    const fs::path dir = fresh_dir("battle_rooms_whole");
    Played p = play(dir, fs::path(DEWLANE_TEST_SOURCE_DIR) / "scenarios" / "battle_rooms.txt");
    ASSERT_TRUE(WIFEXITED(p.status) && WEXITSTATUS(p.status) == 0) << p.log;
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
