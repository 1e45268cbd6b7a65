// A new game's opening fight played from the main menu on a fresh data
// folder (tests/scenarios/opening/opening_fight.txt): the fight holds when
// the story boss talks, its dialogue leads to the won run, the end dialog to
// the camp, and the camp's end of the prologue task closes it. The archive
// is decoded and read as the game left it.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/record.h"
#include "tests/support/scenario_run.h"

namespace fs = std::filesystem;

namespace {

// Where `text` first stands in `out` from `from` on (npos when absent).
size_t find_from(const std::string& out, const std::string& text, size_t from) {
    return from == std::string::npos ? std::string::npos : out.find(text, from);
}

} // namespace

TEST(OpeningFightScenario, ANewGamesOpeningFightEndsInItsStoryAndClosesThePrologueTask) {
    const fs::path dir = scenario::fresh_dir("opening_fight");
    const fs::path script = scenario::script_path("opening/opening_fight.txt");
    const scenario::Played played = scenario::play(dir, script);
    ASSERT_TRUE(played.ok()) << played.log;
    const std::string& out = played.log;
    scenario::expect_screenshots(dir, {"opening_fight_start.png", "opening_fight_tutorial.png",
                                       "opening_fight_announced.png", "opening_fight_talk.png",
                                       "opening_fight_end.png", "opening_fight_camp.png"});
    scenario::expect_tree_lines(script, out);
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

    dl::Record root = scenario::decoded_root(dir);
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
