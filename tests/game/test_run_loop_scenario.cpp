// The run loop as a player goes through it, from the prepared test game
// (Data/init_test.json in slot index 3): the camp, the task board, a task,
// the preparation with two roles, Go, the battle with its map, fights and end
// dialog, and the camp again (tests/scenarios/camp/run_loop.txt). The archive is decoded before and
// after and read as the game left it.

#include <gtest/gtest.h>

#include "engine/core/record.h"
#include "tests/support/scenario_run.h"

namespace fs = std::filesystem;

TEST(RunLoopScenario, ATaskOfTheBoardIsPlayedToItsEndAndTheCampGetsItBack) {
    const fs::path dir = scenario::fresh_dir("run_loop");
    ASSERT_TRUE(scenario::write_camp_archive(dir));
    const dl::Record before = scenario::decoded_root(dir)["game"][3];
    ASSERT_EQ(before["scene"], "home");

    const fs::path script = scenario::script_path("camp/run_loop.txt");
    const scenario::Played played = scenario::play(dir, script);
    ASSERT_TRUE(played.ok()) << played.log;
    scenario::expect_screenshots(dir, {"run_loop_board.png", "run_loop_prepare_empty.png",
                                       "run_loop_prepare_party.png", "run_loop_map.png",
                                       "run_loop_map_boss.png", "run_loop_end.png",
                                       "run_loop_home.png"});
    scenario::expect_tree_lines(script, played.log);

    const dl::Record after = scenario::decoded_root(dir)["game"][3];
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
