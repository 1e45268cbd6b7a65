// The camp as a player reaches it: the main menu, the prepared test game's
// slot (Data/init_test.json in slot index 3), the camp behind the circle
// cover and its three view positions.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scenario_run.h"

namespace fs = std::filesystem;

TEST(HomeCampScenario, TheTestRecordsSlotOpensTheCampAtItsThreeViewPositions) {
    const fs::path dir = scenario::fresh_dir("home_camp");
    ASSERT_TRUE(scenario::write_camp_archive(dir));
    const fs::path script = scenario::script_path("camp/home_camp.txt");
    const scenario::Played played = scenario::play(dir, script, "");
    ASSERT_TRUE(played.ok()) << played.log;
    scenario::expect_screenshots(dir, {"home_camp_middle.png", "home_camp_revive.png",
                                       "home_camp_left.png", "home_camp_right.png"});
    scenario::expect_tree_lines(script, played.log);
    EXPECT_NE(played.log.find("text=\"9500\""), std::string::npos) << played.log;
    fs::remove_all(dir);
}
