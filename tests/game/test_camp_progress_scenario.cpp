// Camp progression as a player goes through it, from the prepared test game
// (Data/init_test.json in slot index 3): a repair from the bottom menu with
// its notice, the carriage map with its boss heads, and a carriage run
// prepared and started from the map (tests/scenarios/camp/camp_progress.txt). The archive is
// decoded before and after and read as the game left it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/record.h"
#include "tests/support/scenario_run.h"

namespace fs = std::filesystem;

TEST(CampProgressScenario, ARepairIsPaidAndSavedAndTheCarriageMapStartsARun) {
    const fs::path dir = scenario::fresh_dir("camp_progress");
    // The route has come all the way, so the map shows every stage.
    ASSERT_TRUE(scenario::write_camp_archive(
        dir, [](dl::Record& game, dl::Record&) { game["4004"][0]["id"] = "1954"; }));
    const dl::Record before = scenario::decoded_root(dir)["game"][3];
    ASSERT_EQ(before["bottomMenu"]["4005"], 0);
    ASSERT_TRUE(before["4004"][0]["bossData"].empty());

    const fs::path script = scenario::script_path("camp/camp_progress.txt");
    const scenario::Played played = scenario::play(dir, script);
    ASSERT_TRUE(played.ok()) << played.log;
    scenario::expect_screenshots(dir, {"camp_progress_camp.png", "camp_progress_repair.png",
                                       "camp_progress_repairing.png", "camp_progress_notice.png",
                                       "camp_progress_carriage.png", "camp_progress_prepare.png"});
    scenario::expect_tree_lines(script, played.log);

    const dl::Record after = scenario::decoded_root(dir)["game"][3];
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
