// Camp progression as a player goes through it, from the test record's slot
// (Data/init_test.json written into slot index 3 with dewlane-archive): a
// repair from the bottom menu with its notice, the carriage map with its
// boss heads, and a carriage run prepared and started from the map
// (tests/scenarios/camp/camp_progress.txt). The archive is decoded before and
// after and read as the game left it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

// The archive's slot index 3 as the game left it, through the developer's
// decoder.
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

TEST(CampProgressScenario, ARepairIsPaidAndSavedAndTheCarriageMapStartsARun) {
    const fs::path dir =
        fs::temp_directory_path() / ("dewlane_camp_progress_" + std::to_string(::getpid()));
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
    // The route has come all the way, so the map shows every stage.
    (*record)["4004"][0]["id"] = "1954";
    root["game"][3] = *record;
    root["handbook"][3] = DataManager::base_handbook_data();
    root["latestCurrentGameIdx"] = 3;
    std::ofstream(dir / "root.json") << dl::rec_dump(root);
    const std::string encode = std::string(DEWLANE_ARCHIVE_TOOL) + " encode " +
                               (dir / "root.json").string() + " " +
                               (dir / "data" / "game" / "game_data.dat").string();
    ASSERT_EQ(std::system(encode.c_str()), 0);
    const dl::Record before = decoded_slot(dir);
    ASSERT_EQ(before["bottomMenu"]["4005"], 0);
    ASSERT_TRUE(before["4004"][0]["bossData"].empty());

    const fs::path script =
        fs::path(DEWLANE_TEST_SOURCE_DIR) / "scenarios" / "camp" / "camp_progress.txt";
    const std::string cmd =
        "cd " + dir.string() + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
        std::string(DEWLANE_EXECUTABLE) + " --headless --seed 1 --data-dir data" + " --script " +
        script.string() + " >out.txt 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string out = read_text(dir / "out.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    for (const char* shot :
         {"camp_progress_camp.png", "camp_progress_repair.png", "camp_progress_repairing.png",
          "camp_progress_notice.png", "camp_progress_carriage.png", "camp_progress_prepare.png"})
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
    // The tavern is open, its three costs paid and its ground prop placed.
    EXPECT_EQ(after["bottomMenu"]["4005"], 1);
    const dl::Record& was = before["baseStoreProps"];
    const dl::Record& is = after["baseStoreProps"];
    EXPECT_EQ(is["coin"].get<int64_t>(), was["coin"].get<int64_t>() - 150);
    EXPECT_EQ(is["5001"].get<int64_t>(), was["5001"].get<int64_t>() - 15);
    EXPECT_EQ(is["5002"].get<int64_t>(), was["5002"].get<int64_t>() - 15);
    EXPECT_EQ(is["5003"], was["5003"]);
    const dl::Record& ground = after["ground"];
    EXPECT_NE(std::find(ground.begin(), ground.end(), "3101"), ground.end());
    // The carriage's bosses were drawn and saved, and the run uses them.
    const dl::Record& bosses = after["4004"][0]["bossData"];
    ASSERT_EQ(bosses.size(), 3U);
    EXPECT_EQ(after["scene"], "battle");
    const dl::Record& run = after["battleData"];
    EXPECT_EQ(run["taskSource"], "4004");
    EXPECT_EQ(run["taskIdx"], 0);
    EXPECT_EQ(run["mapData"].size(), 3U);
    EXPECT_EQ(run["bossData"], bosses);
    EXPECT_EQ(run["roleList"].size(), 1U);
    fs::remove_all(dir);
}
