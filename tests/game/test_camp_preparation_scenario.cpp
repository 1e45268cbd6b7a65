// The run preparation's skill configuration and shop as a player goes
// through them, from the test record's slot with the camp shop open
// (tests/scenarios/camp/prepare_shop.txt). The archive is decoded before and
// after and read as the game left it.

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

namespace {

std::string read_text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

dl::Record decoded_slot(const fs::path& dir) {
    const std::string cmd = std::string(DEWLANE_ARCHIVE_TOOL) + " decode " +
                            (dir / "data" / "game" / "game_data.dat").string() + " > " +
                            (dir / "decoded.json").string();
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    auto root = dl::rec_parse(read_text(dir / "decoded.json"));
    EXPECT_TRUE(root.has_value());
    return root ? (*root)["game"][3] : dl::Record();
}

} // namespace

TEST(CampPreparationScenario, SkillsAreConfiguredAndAPropIsBought) {
    const fs::path dir =
        fs::temp_directory_path() / ("dewlane_prepare_shop_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data" / "game");
    dl::Record root = DataManager::base_root();
    auto read = [](const char* name) {
        return dl::rec_parse(read_text(fs::path(DEWLANE_RESOURCE_DIR) / "Data" / name));
    };
    auto record = read("init_test.json");
    auto notices = read("notice.json");
    ASSERT_TRUE(record.has_value() && notices.has_value());
    for (const auto& [date, notice] : notices->items())
        if (date > dl::rec_str(root, "notice", "")) root["notice"] = date;
    (*record)["bottomMenu"]["4007"] = 1;
    root["game"][3] = *record;
    root["handbook"][3] = DataManager::base_handbook_data();
    root["latestCurrentGameIdx"] = 3;
    std::ofstream(dir / "root.json") << dl::rec_dump(root);
    const std::string encode = std::string(DEWLANE_ARCHIVE_TOOL) + " encode " +
                               (dir / "root.json").string() + " " +
                               (dir / "data" / "game" / "game_data.dat").string();
    ASSERT_EQ(std::system(encode.c_str()), 0);
    const dl::Record before = decoded_slot(dir);
    const int64_t coin = before["baseStoreProps"]["coin"].get<int64_t>();
    ASSERT_EQ(before["4007shop"][0]["battlePropId"], "smallHealBottle");
    ASSERT_EQ(before["battleBagData"][0]["battlePropId"], "-1");

    const fs::path script =
        fs::path(DEWLANE_TEST_SOURCE_DIR) / "scenarios" / "camp" / "prepare_shop.txt";
    const std::string cmd =
        "cd " + dir.string() + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
        std::string(DEWLANE_EXECUTABLE) + " --headless --seed 1 --data-dir data" + " --script " +
        script.string() + " >out.txt 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string out = read_text(dir / "out.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    for (const char* shot :
         {"prepare_skill_config.png", "prepare_skill_config_one.png", "prepare_shop.png",
          "prepare_shop_drag.png", "prepare_shop_bought.png"})
        EXPECT_TRUE(fs::exists(dir / shot)) << shot;
    size_t at = 0;
    std::istringstream lines(read_text(script));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("#> ", 0) != 0) continue;
        size_t found = out.find("\n" + line.substr(3), at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << out;
        if (found != std::string::npos) at = found;
    }

    const dl::Record after = decoded_slot(dir);
    const dl::Record& skills = after["roleList"][0]["skill"];
    EXPECT_EQ(skills["101-11"]["take"], false);
    EXPECT_EQ(skills["101-12"]["take"], true);
    EXPECT_EQ(skills["101-13"]["take"], true);
    EXPECT_EQ(after["4007shop"][0]["battlePropId"], "-1");
    EXPECT_EQ(after["battleBagData"][0]["battlePropId"], "smallHealBottle");
    EXPECT_EQ(after["baseStoreProps"]["coin"].get<int64_t>(), coin - 30);
    if (!HasFailure() && !std::getenv("DEWLANE_KEEP_SCENARIO")) fs::remove_all(dir);
}
