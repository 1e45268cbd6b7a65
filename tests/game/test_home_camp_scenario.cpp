// The camp as a player reaches it: the main menu, the test record's slot
// (Data/init_test.json written into slot index 3 with dewlane-archive), the
// camp behind the circle cover and its three view positions.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "Scripts/Global/DataManager.h"
#include "engine/core/record.h"

namespace fs = std::filesystem;

TEST(HomeCampScenario, TheTestRecordsSlotOpensTheCampAtItsThreeViewPositions) {
    const fs::path dir =
        fs::temp_directory_path() / ("dewlane_home_camp_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data" / "game");
    dl::Record root = DataManager::base_root();
    auto read = [](const char* name) {
        std::ifstream in(fs::path(DEWLANE_RESOURCE_DIR) / "Data" / name);
        std::stringstream text;
        text << in.rdbuf();
        return dl::rec_parse(text.str());
    };
    auto record = read("init_test.json");
    auto notices = read("notice.json");
    ASSERT_TRUE(record.has_value() && notices.has_value());
    // The latest notice is taken as read, so that no notice covers the menu.
    for (const auto& [date, notice] : notices->items())
        if (date > dl::rec_str(root, "notice", "")) root["notice"] = date;
    root["game"][3] = *record;
    root["handbook"][3] = DataManager::base_handbook_data();
    root["latestCurrentGameIdx"] = 3;
    std::ofstream(dir / "root.json") << dl::rec_dump(root);
    const std::string encode = std::string(DEWLANE_ARCHIVE_TOOL) + " encode " +
                               (dir / "root.json").string() + " " +
                               (dir / "data" / "game" / "game_data.dat").string();
    ASSERT_EQ(std::system(encode.c_str()), 0);

    const std::string script =
        (fs::path(DEWLANE_TEST_SOURCE_DIR) / "scenarios" / "camp" / "home_camp.txt").string();
    const std::string cmd = "cd " + dir.string() +
                            " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                            std::string(DEWLANE_EXECUTABLE) + " --headless --data-dir data" +
                            " --script " + script + " >out.txt 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream outFile(dir / "out.txt");
    std::stringstream out;
    out << outFile.rdbuf();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out.str();
    for (const char* shot : {"home_camp_middle.png", "home_camp_left.png", "home_camp_right.png"})
        EXPECT_TRUE(fs::exists(dir / shot)) << shot;
    EXPECT_NE(out.str().find("text=\"9500\""), std::string::npos) << out.str();
    fs::remove_all(dir);
}
