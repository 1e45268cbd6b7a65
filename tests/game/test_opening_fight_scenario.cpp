// A new game's opening fight played from the main menu on a fresh data
// folder (tests/scenarios/opening/opening_fight.txt): the fight holds when
// the story boss talks, its dialogue leads to the won run, the end dialog to
// the camp, and the camp's end of the prologue task closes it. The archive
// is decoded and read as the game left it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/record.h"

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

dl::Record decoded_root(const fs::path& dir) {
    const std::string cmd = std::string(DEWLANE_ARCHIVE_TOOL) + " decode " +
                            (dir / "data" / "game" / "game_data.dat").string() + " > " +
                            (dir / "decoded.json").string();
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    auto root = dl::rec_parse(read_text(dir / "decoded.json"));
    EXPECT_TRUE(root.has_value());
    return root ? *root : dl::Record();
}

// Where `text` first stands in `out` from `from` on (npos when absent).
size_t find_from(const std::string& out, const std::string& text, size_t from) {
    return from == std::string::npos ? std::string::npos : out.find(text, from);
}

} // namespace

TEST(OpeningFightScenario, ANewGamesOpeningFightEndsInItsStoryAndClosesThePrologueTask) {
    const fs::path dir =
        fs::temp_directory_path() / ("dewlane_opening_fight_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script =
        fs::path(DEWLANE_TEST_SOURCE_DIR) / "scenarios" / "opening" / "opening_fight.txt";
    const std::string cmd =
        "cd " + dir.string() + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
        std::string(DEWLANE_EXECUTABLE) + " --headless --seed 1 --data-dir data --script " +
        script.string() + " >out.txt 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string out = read_text(dir / "out.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    for (const char* shot :
         {"opening_fight_start.png", "opening_fight_tutorial.png", "opening_fight_announced.png",
          "opening_fight_talk.png", "opening_fight_end.png", "opening_fight_camp.png"})
        EXPECT_TRUE(fs::exists(dir / shot)) << shot;
    size_t at = 0;
    std::istringstream lines(read_text(script));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("#> ", 0) != 0) continue;
        size_t found = out.find("\n" + line.substr(3), at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << out;
        if (found != std::string::npos) at = found;
    }
    // The room's script: the first dialogue, the fight, then the boss's stop
    // (held fight, second dialogue) before the run's success.
    size_t pos = find_from(out, "cmd: PlayDialogue", 0);
    pos = find_from(out, "cmd: Fight", pos);
    pos = find_from(out, "cmd: PausedFight", pos);
    pos = find_from(out, "cmd: PlayDialogue", pos);
    pos = find_from(out, "cmd: Complate", pos);
    EXPECT_NE(pos, std::string::npos) << out;
    // Nobody fell: the talk came before the hero's death.
    EXPECT_EQ(out.find("战斗失败"), std::string::npos);

    const dl::Record root = decoded_root(dir);
    const dl::Record& game = root["game"][0];
    EXPECT_EQ(game["scene"], "home");
    // The prologue task is closed: its end is recorded no more, its story
    // has played and the next task waits on the board.
    EXPECT_EQ(game["battleEndTaskInfo"]["taskId"], "-1");
    EXPECT_EQ(game["currectStoryKey"], "");
    EXPECT_EQ(game["task"], dl::Record::array({"1002"}));
    const dl::Record& seen = root["handbook"][0]["tutorial"];
    for (const char* key : {"battleOprDialog-1", "battleOprDialog-2", "1001EndInfo"})
        EXPECT_EQ(seen[key]["now"], 1) << key;
    fs::remove_all(dir);
}
