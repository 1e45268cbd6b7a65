// The run preparation's skill configuration and shop as a player goes
// through them, from the test record's slot with the camp shop open
// (tests/scenarios/camp/prepare_shop.txt). The archive is decoded before and
// after and read as the game left it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

dl::Record decoded_root(const fs::path& dir) {
    const std::string cmd = std::string(DEWLANE_ARCHIVE_TOOL) + " decode " +
                            (dir / "data" / "game" / "game_data.dat").string() + " > " +
                            (dir / "decoded.json").string();
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    auto root = dl::rec_parse(read_text(dir / "decoded.json"));
    EXPECT_TRUE(root.has_value());
    return root ? *root : dl::Record();
}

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
                          const std::function<void(dl::Record&, dl::Record&)>& shape) {
    ScriptRun run;
    const fs::path dir =
        fs::temp_directory_path() / ("dewlane_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data" / "game");
    dl::Record root = DataManager::base_root();
    auto read = [](const char* file) {
        return dl::rec_parse(read_text(fs::path(DEWLANE_RESOURCE_DIR) / "Data" / file));
    };
    auto record = read("init_test.json");
    auto notices = read("notice.json");
    EXPECT_TRUE(record.has_value() && notices.has_value());
    if (!record || !notices) return run;
    for (const auto& [date, notice] : notices->items())
        if (date > dl::rec_str(root, "notice", "")) root["notice"] = date;
    dl::Record handbook = DataManager::base_handbook_data();
    shape(*record, handbook);
    root["game"][3] = *record;
    root["handbook"][3] = handbook;
    root["latestCurrentGameIdx"] = 3;
    std::ofstream(dir / "root.json") << dl::rec_dump(root);
    const std::string encode = std::string(DEWLANE_ARCHIVE_TOOL) + " encode " +
                               (dir / "root.json").string() + " " +
                               (dir / "data" / "game" / "game_data.dat").string();
    EXPECT_EQ(std::system(encode.c_str()), 0);
    const dl::Record rootBefore = decoded_root(dir);
    run.before = rootBefore["game"][3];
    run.handbookBefore = rootBefore["handbook"][3];

    const fs::path script =
        fs::path(DEWLANE_TEST_SOURCE_DIR) / "scenarios" / "camp" / (name + ".txt");
    const std::string cmd =
        "cd " + dir.string() + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
        std::string(DEWLANE_EXECUTABLE) + " --headless --seed 1 --data-dir data" + " --script " +
        script.string() + " >out.txt 2>&1";
    const int status = std::system(cmd.c_str());
    run.out = read_text(dir / "out.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.out;
    for (const std::string& shot : shots)
        EXPECT_TRUE(fs::exists(dir / shot)) << shot;
    size_t at = 0;
    std::istringstream lines(read_text(script));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("#> ", 0) != 0) continue;
        size_t found = run.out.find("\n" + line.substr(3), at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << run.out;
        if (found != std::string::npos) at = found;
    }
    const dl::Record rootAfter = decoded_root(dir);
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
    // Reading the handbook and a tutorial again counts nothing.
    EXPECT_EQ(run.handbookAfter["tutorial"], run.handbookBefore["tutorial"]);
    EXPECT_EQ(run.handbookAfter["tutorial"]["home4003Dialog"]["now"], 1);
    EXPECT_EQ(run.handbookAfter["sacred"], run.handbookBefore["sacred"]);
}
