// Whole fights with the default behaviours: on a headless lane with the real
// timeline node, and through the executable (--start-battle with
// --start-fight), three roles against two plain enemies play to an end
// within 60 s of battle time, and the same seed replays the same log.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "Scenes/Battle/BattleDevStart.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "tests/support/lane_fixture.h"
#include "tests/support/log_capture.h"

namespace fs = std::filesystem;
using testing_support::LogCapture;

namespace {

struct Fight {
    bool ended = false;
    double battleTime = 0;
    std::vector<std::string> log;
    size_t rolesLeft = 0, enemiesLeft = 0;
};

// Three roles against `enemies` plain enemies, seeded, to the end or 60 s of
// battle time.
Fight play(uint64_t seed, int enemies) {
    LogCapture log;
    lane_test::Lane lane;
    dl::rng().seed_with(seed);
    auto* timeline = lane.battle->make_child<TimeLine>();
    timeline->set_units(lane.container);
    lane.container->set_timeline_node(timeline);
    for (int i = 1; i <= 3; ++i)
        lane.role(i, i, std::to_string(100 + i));
    for (int i = 1; i <= enemies; ++i)
        lane.enemy("8001", i);
    lane.frames(1);
    dev_start_fight(*lane.container, *timeline);
    Fight f;
    for (int i = 0;
         i < 60 * 600 && !lane.container->fight_ended() && timeline->timeLineBattleTime() <= 60;
         ++i)
        lane.frames(1);
    // The last death clip runs out.
    lane.frames(60);
    f.ended = lane.container->fight_ended();
    f.battleTime = timeline->timeLineBattleTime();
    for (UnitBattle* u : lane.container->units())
        ++(u->is_enemy() ? f.enemiesLeft : f.rolesLeft);
    // The lines of the fight, from its start (what comes before is reported
    // once per process: placeholders, template fallbacks), without the
    // placeholder notes of pictures first shown during it (a skill bubble's
    // icon), which a second fight in the same process no longer writes.
    bool started = false;
    for (const auto& line : log.lines) {
        started = started || line.text.find("[Battle]") == 0;
        if (started && line.text.find("[Assets]") != 0) f.log.push_back(line.text);
    }
    return f;
}

} // namespace

TEST(WholeFight, ThreeRolesAgainstTwoEnemiesEndWithinAMinuteAndReplayBySeed) {
    Fight a = play(11, 2);
    ASSERT_TRUE(a.ended);
    EXPECT_LE(a.battleTime, 60);
    // One side is gone.
    EXPECT_TRUE(a.rolesLeft == 0 || a.enemiesLeft == 0);
    int ends = 0;
    for (const auto& line : a.log)
        ends += line.find("[RoleContainer] 战斗") != std::string::npos;
    EXPECT_EQ(ends, 1);
    Fight b = play(11, 2);
    EXPECT_EQ(a.log, b.log);
    EXPECT_EQ(a.battleTime, b.battleTime);
}

namespace {

std::string run_game(const fs::path& dir, const std::string& args) {
    const std::string cmd =
        "cd " + dir.string() + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
        std::string(DEWLANE_EXECUTABLE) + " --headless " + args + " >out.txt 2>&1";
    int status = std::system(cmd.c_str());
    std::ifstream in(dir / "out.txt");
    std::stringstream text;
    text << in.rdbuf();
    return dl::str("status ", WIFEXITED(status) ? WEXITSTATUS(status) : -1, "\n", text.str());
}

} // namespace

TEST(WholeFight, TheScenarioPlaysTheFightToItsEndAndTheSameSeedLogsTheSameLines) {
    fs::path dir =
        fs::temp_directory_path() / ("dewlane_whole_fight_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path src = fs::path(DEWLANE_TEST_SOURCE_DIR) / "scenarios";
    std::string args = "--seed 5 --data-dir " + (dir / "data").string() + " --start-battle " +
                       (src / "battle_start_run.json").string() + " --start-fight --script " +
                       (src / "battle_fight.txt").string();
    std::string first = run_game(dir, args);
    fs::remove_all(dir / "data");
    std::string second = run_game(dir, args);
    fs::remove_all(dir);
    EXPECT_EQ(first.rfind("status 0\n", 0), 0u) << first;
    EXPECT_TRUE(first.find("[RoleContainer] 战斗胜利") != std::string::npos ||
                first.find("[RoleContainer] 战斗失败") != std::string::npos)
        << first;
    EXPECT_EQ(first, second);
}
