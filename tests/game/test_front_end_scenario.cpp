// The front end's scenario played by the executable on a fresh data folder,
// then the archive looked into with the archive tool, then a second start.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/record.h"
#include "tests/support/temp_folder.h"

namespace {

// Runs the game headless in `dir` (its data folder and its working folder,
// where screenshots land) and gives the exit status; the output goes to `log`.
int run_game(const TempFolder& dir, const std::string& script, const std::string& log) {
    const std::string cmd = "cd " + dir.path() +
                            " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                            DEWLANE_EXECUTABLE + " --headless --seed 7 --data-dir " + dir.path() +
                            "/data --script " + script + " > " + log + " 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

TEST(FrontEndScenario, AFirstStartReachesTheOpeningFightAndTheMenuShowsTheSlotAfterwards) {
    TempFolder dir;
    const std::string script = std::string(DEWLANE_TEST_SOURCE_DIR) + "/scenarios/front_end.txt";
    ASSERT_EQ(run_game(dir, script, dir / "run1.log"), 0) << read_file(dir / "run1.log");
    for (const char* shot : {"front_end_first_screen.png", "front_end_main_menu.png",
                             "front_end_save_slots.png", "front_end_opening_fight.png"})
        EXPECT_TRUE(std::filesystem::exists(dir / shot)) << shot;

    const std::string archive = dir / "data/game/game_data.dat";
    const std::string json = dir / "root.json";
    ASSERT_EQ(
        std::system(
            (std::string(DEWLANE_ARCHIVE_TOOL) + " decode " + archive + " > " + json).c_str()),
        0);
    auto root = dl::rec_parse(read_file(json));
    ASSERT_TRUE(root);
    auto init = dl::rec_parse(read_file(std::string(DEWLANE_RESOURCE_DIR) + "/Data/init.json"));
    ASSERT_TRUE(init);
    const dl::Record& slot = (*root)["game"][0];
    EXPECT_EQ(slot["type"], "game");
    EXPECT_EQ(slot["scene"], "battle");
    EXPECT_EQ(slot["battleData"], (*init)["battleData"]);
    EXPECT_EQ(slot["roleList"], (*init)["roleList"]);
    EXPECT_EQ((*root)["latestCurrentGameIdx"], 0);
    EXPECT_EQ((*root)["notice"], "2024.05.26") << "the notice was shown";
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ((*root)["game"][i], dl::Record({{"type", "empty"}}));

    // Started again: the menu shows the first slot (its camp roles hold no
    // party place yet, so the ball carries none) and no notice of its own.
    const std::string again = dir / "again.txt";
    std::ofstream(again) << "wait_for MainMenu/HBoxContainer/PlayButton 300\n"
                            "wait 90\n"
                            "screenshot front_end_again.png\n"
                            "tree MainMenu/Ball/RoleContainer\n"
                            "tree MainMenu/Dialog/NoticeDialog\n"
                            "press MainMenu/HBoxContainer/PlayButton\n"
                            "wait 20\n"
                            "tree MainMenu/Dialog/PlayGameDialog/Bg/Content/"
                            "ArchivedFileContainer/ArchivedItem1/UI/Title\n"
                            "expect_no_errors\n";
    ASSERT_EQ(run_game(dir, again, dir / "run2.log"), 0) << read_file(dir / "run2.log");
    const std::string out = read_file(dir / "run2.log");
    EXPECT_NE(out.find("RoleContainer (Node2D)"), std::string::npos) << out;
    EXPECT_EQ(out.find("RoleItem"), std::string::npos);
    EXPECT_NE(out.find("NoticeDialog (NoticeDialog) hidden"), std::string::npos);
    EXPECT_NE(out.find("text=\"幽影深林\""), std::string::npos) << "the opening fight's scene";
}
