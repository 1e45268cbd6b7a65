// What one run of the game in a process leaves for the next: the tests start
// many games in one process, so a wish given to one (the first fight started
// at once) must end with it, or every later battle's rooms would start their
// fights by themselves.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Scenes/Battle/BattleDevStart.h"
#include "tests/support/game_run.h"

using testing_support::GameRun;
using testing_support::GameRunOptions;

TEST(AppLifetime, AGameStartedWithItsFirstFightLeavesNoWishToTheNext) {
    std::ifstream in(std::filesystem::path(DEWLANE_TEST_SOURCE_DIR) / "scenarios" /
                     "battle_start_run.json");
    std::stringstream run;
    run << in.rdbuf();
    ASSERT_FALSE(run.str().empty());
    {
        GameRunOptions o;
        o.width = 288;
        o.height = 162;
        o.start_battle = run.str();
        o.start_fight = true;
        GameRun game(o);
        ASSERT_TRUE(game.ok());
        EXPECT_TRUE(dev_start_fight_wanted()) << "the game asked for it";
        ASSERT_TRUE(game.play("wait_for Battle/GUI/Topbar/TimeLine 900\n")) << game.failure();
    }
    EXPECT_FALSE(dev_start_fight_wanted()) << "the wish outlived its game";
}
