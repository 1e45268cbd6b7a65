// Headless, the picture the frames are drawn into stands in for the window:
// the archive's window size gives a window screenshot its size, and a size
// chosen in the settings dialog changes it at once, while the canvas keeps
// its 288 x 162 pixels.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/record.h"
#include "engine/render/texture.h"
#include "tests/support/temp_folder.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int run(const std::string& cmd) {
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(HeadlessWindow, TheArchivesWindowSizeAndTheSettingsListSizeTheWindowScreenshot) {
    TempFolder dir;
    // An archive of empty slots whose window size is 1920 x 1080.
    dl::Record root = {{"version", "0.5.2"},     {"notice", "2024.05.26"},
                       {"battlegamespeed", 1.0}, {"sound", 8},
                       {"showMod", 3},           {"resolution", "1920x1080"},
                       {"trans", "en"},          {"latestCurrentGameIdx", 0}};
    root["game"] = dl::Record::array();
    root["handbook"] = dl::Record::array();
    for (int i = 0; i < 4; ++i) {
        root["game"].push_back({{"type", "empty"}});
        root["handbook"].push_back(dl::Record::object());
    }
    std::filesystem::create_directories(dir / "data/game");
    std::ofstream(dir / "root.json") << root.dump();
    ASSERT_EQ(run(std::string(DEWLANE_ARCHIVE_TOOL) + " encode " + dir / "root.json" + " " +
                  dir / "data/game/game_data.dat"),
              0);

    // The sixth entry of the list (no screen headless, so all seven are
    // offered) is 1280x720.
    std::ofstream(dir / "script.txt") << "wait_for MainMenu/HBoxContainer/PlayButton 300\n"
                                         "wait 30\n"
                                         "screenshot big.png window\n"
                                         "screenshot canvas.png canvas\n"
                                         "press MainMenu/HBoxContainer/SettingButton\n"
                                         "wait 30\n"
                                         "press SettingManager/SettingDialog/Bg/Content/"
                                         "PcRows/Resolution\n"
                                         "wait 5\n"
                                         "press SettingManager/SettingDialog/Bg/Content/"
                                         "PcRows/Resolution/Popup/PopupRoot/Panel/Items/Item5\n"
                                         "wait 10\n"
                                         "screenshot chosen.png window\n"
                                         "expect_no_errors\n";
    const std::string log = dir / "run.log";
    ASSERT_EQ(run("cd " + dir.path() + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                  DEWLANE_EXECUTABLE + " --headless --seed 1 --data-dir " + dir.path() +
                  "/data --script script.txt > " + log + " 2>&1"),
              0)
        << read_file(log);

    const struct {
        const char* file;
        int width, height;
    } shots[] = {{"big.png", 1920, 1080}, {"canvas.png", 288, 162}, {"chosen.png", 1280, 720}};
    for (const auto& shot : shots) {
        const dl::Image img = dl::load_image_file(dir / shot.file);
        EXPECT_EQ(img.width, shot.width) << shot.file;
        EXPECT_EQ(img.height, shot.height) << shot.file;
    }
    ASSERT_EQ(run(std::string(DEWLANE_ARCHIVE_TOOL) + " decode " + dir / "data/game/game_data.dat" +
                  " > " + dir / "after.json"),
              0);
    const auto after = dl::rec_parse(read_file(dir / "after.json"));
    ASSERT_TRUE(after);
    EXPECT_EQ((*after)["resolution"], "1280x720");
}
