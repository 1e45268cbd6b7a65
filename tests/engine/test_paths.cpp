/*
 * Checks how paths given by the program are cleaned or refused, and how the user data folder and
 * the resource folder are chosen. A relative path goes through clean_user_path before it is joined
 * to the user folder, so a refused path yields no result and nothing outside that folder is named.
 * The user folder can be overridden for the whole process, and a test that does so clears the
 * override with an empty string before it ends. The default folder and the resource search take
 * their environment values as arguments, so their tables run without changing the real
 * environment.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/paths.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

// Empty and "." steps and a closing slash are dropped. A name is refused for being exactly "..",
// not for starting with dots, so "..." and "..data" pass.
TEST(UserPath, AcceptsRelativePathsAndCleansThem) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"game/game_data.dat", "game/game_data.dat"},
        {"./game//game_data.dat", "game/game_data.dat"},
        {"game/", "game"},
        {"log.txt", "log.txt"},
        {"a/./b/c", "a/b/c"},
        {"...", "..."},
        {"..data", "..data"},
    };
    for (const auto& c : cases) {
        auto got = dl::clean_user_path(c.in);
        ASSERT_TRUE(got) << c.in;
        EXPECT_EQ(*got, c.out) << c.in;
    }
}

TEST(UserPath, RefusesPathsThatLeaveTheUserFolder) {
    // The length of 7 keeps the NUL and what follows it. Without it the string would end at
    // "game", which is a valid path.
    const std::string with_nul("game\0/x", 7);
    // Any ".." step is refused, even where the result would stay inside, as in "a/../b". Paths
    // that clean down to nothing, such as "./", are refused too.
    const std::string refused[] = {
        "",     "/etc/passwd", "..",   "../x", "game/../../x", "game/..", "a/../b",
        "C:/x", "c:x",         "a\\b", ".",    "./",           "//",      with_nul,
    };
    for (const auto& p : refused) {
        std::string why;
        EXPECT_FALSE(dl::clean_user_path(p, &why)) << p;
        EXPECT_FALSE(why.empty()) << p;
    }
}

TEST(UserPath, JoinsWithTheUserFolderAndLogsRefusals) {
    TempFolder dir;
    dl::set_user_data_dir(dir.path());
    LogCapture log;
    EXPECT_EQ(dl::user_path("game/x.dat"), dir / "game/x.dat");
    EXPECT_FALSE(dl::user_path("../x.dat", "SecureFile"));
    // The second argument of user_path becomes the tag in brackets, so the log names who asked.
    EXPECT_EQ(log.count(dl::LogLevel::Error, "[SecureFile] refused path \"../x.dat\""), 1);
    dl::set_user_data_dir("");
}

TEST(UserDataDir, DefaultFollowsXdgDataHomeThenHome) {
    // An XDG_DATA_HOME that is empty or relative counts as unset, and the folder under HOME is
    // used.
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data/me", "/home/me", "/data/me/dewlane"},
        {nullptr, "/home/me", "/home/me/.local/share/dewlane"},
        {"", "/home/me", "/home/me/.local/share/dewlane"},
        {"relative/data", "/home/me", "/home/me/.local/share/dewlane"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dl::default_user_data_dir(c.xdg, c.home), c.expected)
            << (c.xdg ? c.xdg : "(unset)");
}

TEST(UserDataDir, SetFolderOverridesTheDefaultUntilCleared) {
    dl::set_user_data_dir("/somewhere/else");
    EXPECT_EQ(dl::user_data_dir(), "/somewhere/else");
    dl::set_user_data_dir("");
    // The expected value is read from the real environment, so the test does not depend on how the
    // machine is set up.
    EXPECT_EQ(dl::user_data_dir(),
              dl::default_user_data_dir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
}

TEST(ResourceDir, EnvironmentThenExecutableFolderOrParentWithDataThenCompiledIn) {
    TempFolder root;
    // The search looks for a folder named Data, starting beside the executable and going upwards:
    // from game/build/bin it climbs two levels to game. Nothing above other/bin inside root has
    // one, so that case falls back to the compiled-in folder. An empty environment value counts as
    // unset.
    fs::create_directories(root / "game/Data");
    fs::create_directories(root / "game/build/bin");
    fs::create_directories(root / "other/bin");
    fs::create_directories(root / "here/Data");
    struct Case {
        const char* env;
        std::string exe;
        std::string expected;
    } cases[] = {
        {"/from/env", root / "game/build/bin/dewlane", "/from/env"},
        {nullptr, root / "game/build/bin/dewlane", root / "game"},
        {"", root / "game/build/bin/dewlane", root / "game"},
        {nullptr, root / "here/dewlane", root / "here"},
        {nullptr, root / "other/bin/dewlane", "/compiled/in"},
        {nullptr, "", "/compiled/in"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dl::find_resource_dir(c.env, c.exe, "/compiled/in"), c.expected) << c.exe;
}
