// The run preparation's skill configuration and shop as a player goes
// through them, from the test record's slot with the camp shop open
// (tests/scenarios/camp/prepare_shop.txt). The archive is decoded before and
// after and read as the game left it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/record.h"
#include "tests/support/scenario_run.h"

namespace fs = std::filesystem;

namespace {

// Writes the test record into slot index 3 (after `shape` has changed it
// and its handbook), runs a camp script on it and checks its expected tree
// lines and screenshots. Gives the slot as the game left it and the output.
struct ScriptRun {
    dl::Record before, after;                 // the slot's game record
    dl::Record handbookBefore, handbookAfter; // and its handbook
    std::string out;
    bool ok = false;
};

ScriptRun run_camp_script(const std::string& name, const std::vector<std::string>& shots,
                          const scenario::Shape& shape) {
    ScriptRun run;
    const fs::path dir = scenario::fresh_dir(name);
    if (!scenario::write_camp_archive(dir, shape)) return run;
    const dl::Record rootBefore = scenario::decoded_root(dir);
    run.before = rootBefore["game"][3];
    run.handbookBefore = rootBefore["handbook"][3];

    const fs::path script = scenario::script_path("camp/" + name + ".txt");
    const scenario::Played played = scenario::play(dir, script);
    run.out = played.log;
    EXPECT_TRUE(played.ok()) << run.out;
    scenario::expect_screenshots(dir, shots);
    scenario::expect_tree_lines(script, run.out);
    const dl::Record rootAfter = scenario::decoded_root(dir);
    run.after = rootAfter["game"][3];
    run.handbookAfter = rootAfter["handbook"][3];
    run.ok = !::testing::Test::HasFailure();
    if (run.ok && !std::getenv("DEWLANE_KEEP_SCENARIO")) fs::remove_all(dir);
    return run;
}

} // namespace

TEST(CampPreparationScenario, SkillsAreConfiguredAndAPropIsBought) {
    const ScriptRun run =
        run_camp_script("prepare_shop",
                        {"prepare_skill_config.png", "prepare_skill_config_one.png",
                         "prepare_shop.png", "prepare_shop_drag.png", "prepare_shop_bought.png"},
                        [](dl::Record& game, dl::Record&) { game["bottomMenu"]["4007"] = 1; });
    const dl::Record& before = run.before;
    const dl::Record& after = run.after;
    const int64_t coin = before["baseStoreProps"]["coin"].get<int64_t>();
    ASSERT_EQ(before["4007shop"][0]["battlePropId"], "smallHealBottle");
    ASSERT_EQ(before["battleBagData"][0]["battlePropId"], "-1");
    const dl::Record& skills = after["roleList"][0]["skill"];
    EXPECT_EQ(skills["101-11"]["take"], false);
    EXPECT_EQ(skills["101-12"]["take"], true);
    EXPECT_EQ(skills["101-13"]["take"], true);
    EXPECT_EQ(after["4007shop"][0]["battlePropId"], "-1");
    EXPECT_EQ(after["battleBagData"][0]["battlePropId"], "smallHealBottle");
    EXPECT_EQ(after["baseStoreProps"]["coin"].get<int64_t>(), coin - 30);
}

TEST(CampPreparationScenario, TheRolePanelShowsRolesAndTheirTabs) {
    const ScriptRun run = run_camp_script("role_panel", {"role_panel.png", "role_panel_moves.png"},
                                          [](dl::Record&, dl::Record&) {});
    // Looking changes nothing.
    EXPECT_EQ(run.after["roleList"], run.before["roleList"]);
}

TEST(CampPreparationScenario, TheHandbookShowsAMetEnemyAFoundCardThePreviewsAndTheSeenTutorials) {
    const ScriptRun run = run_camp_script(
        "handbook",
        {"handbook_enemies.png", "handbook_enemy_detail.png", "handbook_cards.png",
         "handbook_card_detail.png", "handbook_roads.png", "handbook_weather.png",
         "handbook_tutorials.png"},
        [](dl::Record&, dl::Record& handbook) {
            // Slime 8001 met in full, 8002 not yet; one card found; one
            // tutorial of each tab seen, one not yet; the buff, road and
            // weather tabs open.
            handbook["enemy"] = {{"8001", {{"now", 1}, {"max", 1}}},
                                 {"8002", {{"now", 0}, {"max", 1}}}};
            handbook["sacred"] = {{"2201", {{"now", 1}, {"max", 1}}},
                                  {"2202", {{"now", 0}, {"max", 1}}}};
            handbook["tutorial"] = {{"battleOprDialog-1", {{"now", 1}, {"max", 1}}},
                                    {"home4003Dialog", {{"now", 1}, {"max", 1}}},
                                    {"homeReviveDialog", {{"now", 0}, {"max", 1}}},
                                    {"battleBuffIntro", {{"now", 1}, {"max", 1}}},
                                    {"battleGroundIntro", {{"now", 1}, {"max", 1}}},
                                    {"battleWeatherIntro", {{"now", 1}, {"max", 1}}}};
        });
    // The camp's arrival shows the revive tutorial, read once and closed
    // before the menu opens; reading the handbook and a tutorial again
    // counts nothing.
    dl::Record tutorials = run.handbookBefore["tutorial"];
    tutorials["homeReviveDialog"]["now"] = 1;
    EXPECT_EQ(run.handbookAfter["tutorial"], tutorials);
    EXPECT_EQ(run.handbookAfter["tutorial"]["home4003Dialog"]["now"], 1);
    EXPECT_EQ(run.handbookAfter["sacred"], run.handbookBefore["sacred"]);
    // The roads' and the weathers' level buttons are numbers, never looked
    // up as texts.
    for (const char* level : {"\"1\"", "\"2\"", "\"3\""})
        EXPECT_EQ(run.out.find(std::string("[Translation] no zh text for key ") + level),
                  std::string::npos)
            << level;
}
