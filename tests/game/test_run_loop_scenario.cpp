// The run loop as a player goes through it, from the test record's slot
// (Data/init_test.json written into slot index 3 with dewlane-archive): the
// camp, the task board, a task, the preparation with two roles, Go, the
// battle with its map, fights and end dialog, and the camp again
// (tests/scenarios/camp/run_loop.txt). The archive is decoded before and
// after and read as the game left it.

#include <gtest/gtest.h>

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

TEST(RunLoopScenario, ATaskOfTheBoardIsPlayedToItsEndAndTheCampGetsItBack) {
    const fs::path dir =
        fs::temp_directory_path() / ("dewlane_run_loop_" + std::to_string(::getpid()));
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
    root["game"][3] = *record;
    root["handbook"][3] = DataManager::base_handbook_data();
    root["latestCurrentGameIdx"] = 3;
    std::ofstream(dir / "root.json") << dl::rec_dump(root);
    const std::string encode = std::string(DEWLANE_ARCHIVE_TOOL) + " encode " +
                               (dir / "root.json").string() + " " +
                               (dir / "data" / "game" / "game_data.dat").string();
    ASSERT_EQ(std::system(encode.c_str()), 0);
    const dl::Record before = decoded_slot(dir);
    ASSERT_EQ(before["scene"], "home");

    const fs::path script =
        fs::path(DEWLANE_TEST_SOURCE_DIR) / "scenarios" / "camp" / "run_loop.txt";
    const std::string cmd =
        "cd " + dir.string() + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
        std::string(DEWLANE_EXECUTABLE) + " --headless --seed 1 --data-dir data" + " --script " +
        script.string() + " >out.txt 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string out = read_text(dir / "out.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    for (const char* shot :
         {"run_loop_board.png", "run_loop_prepare_empty.png", "run_loop_prepare_party.png",
          "run_loop_map.png", "run_loop_map_boss.png", "run_loop_end.png", "run_loop_home.png"})
        EXPECT_TRUE(fs::exists(dir / shot)) << shot;
    // The expected tree lines of the script, in order.
    size_t at = 0;
    std::istringstream lines(read_text(script));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("#> ", 0) != 0) continue;
        size_t found = out.find("\n" + line.substr(3), at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << out;
        if (found != std::string::npos) at = found;
    }

    const dl::Record after = decoded_slot(dir);
    // Back at the camp with the run folded in: the saved run is empty, the
    // lost task stays on the board and its record was closed by the camp.
    EXPECT_EQ(after["scene"], "home");
    EXPECT_EQ(after["battleData"]["roleList"], dl::Record::array());
    EXPECT_EQ(after["battleData"]["taskSource"], "");
    EXPECT_EQ(after["task"], before["task"]);
    EXPECT_EQ(after["battleEndTaskInfo"]["taskId"], "-1");
    // The two roles of the party (pids 1 and 2) fell: they rest, out of the
    // party; the third role never left the camp.
    for (size_t i : {0U, 1U}) {
        EXPECT_GT(dl::rec_int(after["roleList"][i], "diedRestTime", 0), 0) << i;
        EXPECT_EQ(after["roleList"][i]["fightIdx"], -1) << i;
    }
    EXPECT_EQ(after["roleList"][2], before["roleList"][2]);
    // Nothing was gathered: the store is as it was.
    EXPECT_EQ(after["baseStoreProps"], before["baseStoreProps"]);
    fs::remove_all(dir);
}
