// The developer's way into a battle, --start-battle FILE, run as a player
// would: the battle scenario of tests/scenarios (three roles walk in against
// two enemies, every named part listed), the archive it starts in, and the
// refusals (no --data-dir, a file that is no run record).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "Scenes/Battle/BattleDevStart.h"
#include "Scripts/Global/DataManager.h"
#include "engine/core/paths.h"
#include "engine/core/record.h"
#include "engine/io/secure_file.h"
#include "engine/platform/automation.h"

namespace fs = std::filesystem;

namespace {

// A status of -1 means that the program did not end by itself with an exit code, for instance
// because a signal stopped it.
struct GameRun {
    int status = -1;
    std::string out;
};

// Each test gets an empty folder that serves as the game's working folder. The process id in its
// name keeps test programs that run side by side apart, and the first remove_all clears what an
// earlier process with the same id may have left.
struct StartBattle : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("dewlane_start_battle_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The executable in `dir`, with its output kept.
    GameRun run(const std::string& args) const {
        // The command changes into `dir` first, so relative file names in args and files the game
        // writes without a path belong to that folder. SDL's dummy drivers do without a display or
        // a sound device, and 2>&1 puts error messages into the same text as the normal output.
        const std::string cmd = "cd " + dir.string() + " && SDL_VIDEODRIVER=dummy " +
                                "SDL_AUDIODRIVER=dummy " + std::string(DEWLANE_EXECUTABLE) +
                                " --headless " + args + " >out.txt 2>&1";
        GameRun r;
        const int status = std::system(cmd.c_str());
        // system() returns a wait status, not the exit code: on Linux an exit code of 1 arrives as
        // 256. WEXITSTATUS is meaningful only after WIFEXITED has said yes.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(dir / "out.txt");
        std::stringstream text;
        text << in.rdbuf();
        r.out = text.str();
        return r;
    }
    // Gives the path from the source folder, because a bare file name would be looked up in the
    // temporary working folder.
    static std::string scenario(const char* name) {
        return (fs::path(DEWLANE_TEST_SOURCE_DIR) / "scenarios" / name).string();
    }
};

} // namespace

TEST_F(StartBattle, TheScenarioWalksThePartyInAndListsEveryNamedPart) {
    // This folder is not created here; the game has to make it for the archive that is read back
    // below.
    const std::string data = (dir / "data").string();
    GameRun r = run("--data-dir " + data + " --start-battle " + scenario("battle_start_run.json") +
                    " --script " + scenario("battle_start.txt"));
    ASSERT_EQ(r.status, 0) << r.out;
    // The picture is left in the working folder of the run, so it also shows that the script got
    // as far as taking it.
    EXPECT_TRUE(fs::exists(dir / "battle_start.png"));
    // Each entry is a node's name with its class in brackets, as the run prints them. A part that
    // was built as a plain node of the right name would not match.
    for (const char* part : {"Topbar (Topbar)",
                             "TimeLine (TimeLine)",
                             "BattleRewards (BattleRewards)",
                             "Dew (BattleRewardsDew)",
                             "BattleBagBtn (BattleBagBtn)",
                             "BattleMapBtn (BattleMapBtn)",
                             "BottomBar (BottomBar)",
                             "MapDialog (DialogConatiner)",
                             "BagDialog (DialogConatiner)",
                             "EventDialog (DialogConatiner)",
                             "BattleEndDialog (DialogConatiner)",
                             "DialogueContainer (DialogConatiner)",
                             "SceneTiltle (SceneTiltle)",
                             "TipsContainer (TipsContainer)",
                             "RoadPanel (CanvasLayer)",
                             "WeatherPanel (CanvasLayer)",
                             "SpeedMultiplier (SpeedMultiplier)",
                             "SelectSkillPanel (SelectSkillPanel)",
                             "SkillTipArrowPanel (SkillTipArrowPanel)",
                             "BattlePropDescTip (Control)",
                             "FireFlyBgContainer (FireFlyBgContainer)"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;

    // A new archive: slot index 3 holds the new game with the file's run.
    dl::set_user_data_dir(data);
    // The archive is read back with the game's own reader and password, after this process has
    // been pointed at the run's data folder. That checks what really reached the disk, not just
    // what the game printed.
    auto stored = dl::read_record(DataManager::ARCHIVE_PATH, archive_password());
    // Done before the ASSERT, which leaves the test at once when it fails: later tests in this
    // process must not keep working on this folder.
    dl::set_user_data_dir("");
    ASSERT_EQ(stored.status, dl::ReadStatus::Ok) << stored.reason;
    const dl::Record& slot = stored.record["game"][DEV_BATTLE_SLOT];
    EXPECT_EQ(slot["scene"], "battle");
    EXPECT_EQ(slot["battleData"]["roleList"].size(), 3u);
    EXPECT_EQ(stored.record["latestCurrentGameIdx"], DEV_BATTLE_SLOT);
    // The slots before the developer's one, 0 to 2, must still be empty: the start takes its own
    // fixed slot and not the first free one.
    for (int i = 0; i < DEV_BATTLE_SLOT; ++i)
        EXPECT_EQ(stored.record["game"][i]["type"], "empty");
}

// The refusals come in two groups: a wrong combination of options ends with EXIT_BAD_OPTIONS
// before any file matters, while a bad run file ends with 1 and a message that names the reason.
TEST_F(StartBattle, RefusesWithoutADataFolderOrARunRecord) {
    // The unnamed streams are closed at the end of their statements, so both files are complete
    // before the game starts. The first breaks off inside an array; the second is valid JSON but a
    // list, which tells "not JSON" apart from "not a record".
    std::ofstream(dir / "broken.json") << "{\"roleList\": [";
    std::ofstream(dir / "list.json") << "[1, 2]";
    struct Case {
        const char* what;
        std::string args;
        int status;
        const char* message;
    };
    const std::string data = " --data-dir " + (dir / "data").string();
    // The bare names are looked up in the test's folder. missing.json is never written, which
    // makes the second case the one of an unreadable file.
    const Case cases[] = {
        {"no data folder", "--start-battle " + scenario("battle_start_run.json") + " --frames 1",
         dl::EXIT_BAD_OPTIONS, "--start-battle needs --data-dir"},
        {"no file", data + " --start-battle missing.json --frames 1", 1, "cannot be read"},
        {"not JSON", data + " --start-battle broken.json --frames 1", 1, "is not JSON"},
        {"not a record", data + " --start-battle list.json --frames 1", 1,
         "is not a battle-run record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
    // The runs share one data folder, so a single check at the end covers all of them.
    EXPECT_FALSE(fs::exists(dir / "data" / DataManager::ARCHIVE_PATH))
        << "a refused start writes no archive";
}
