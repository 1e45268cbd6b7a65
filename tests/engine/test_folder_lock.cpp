// The lock on the data folder: one holder at a time, released with its
// holder, and a second game on a held folder stops without touching it.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/io/folder_lock.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

TEST(DataFolderLock, OneHolderAtATime) {
    TempFolder dir;
    const std::string folder = dir / "data";
    dl::DataFolderLock first, second;
    std::string why;
    ASSERT_TRUE(first.acquire(folder, &why)) << why; // the folder is created
    EXPECT_TRUE(first.held());
    EXPECT_FALSE(second.acquire(folder, &why));
    EXPECT_TRUE(second.taken_by_other());
    EXPECT_NE(why.find("another game"), std::string::npos) << why;
    first.release();
    EXPECT_TRUE(second.acquire(folder, &why)) << why;
    EXPECT_FALSE(second.taken_by_other());
    // A holder that goes away lets the lock go.
    second.release();
    {
        dl::DataFolderLock scoped;
        ASSERT_TRUE(scoped.acquire(folder, &why)) << why;
        EXPECT_FALSE(first.acquire(folder));
    }
    EXPECT_TRUE(first.acquire(folder, &why)) << why;

    // A folder that cannot be made is a failure of another kind.
    std::ofstream(dir / "file") << "x";
    dl::DataFolderLock third;
    EXPECT_FALSE(third.acquire(dir / "file/data", &why));
    EXPECT_FALSE(third.taken_by_other());
}

TEST(DataFolderLock, ASecondGameOnAHeldFolderStopsWithoutTouchingIt) {
    TempFolder dir;
    const std::string folder = dir / "data";
    dl::DataFolderLock held;
    ASSERT_TRUE(held.acquire(folder));
    const std::string out = dir / "out.txt";
    const std::string cmd = std::string(DEWLANE_EXECUTABLE) + " --headless --frames 5 --data-dir " +
                            folder + " >" + out + " 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("another dewlane is running on the data folder"), std::string::npos)
        << text;
    // Nothing but the lock file: no log, no archive folder.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{dl::DataFolderLock::FILE_NAME});

    // Once the folder is free the game runs on it.
    held.release();
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(fs::exists(fs::path(folder) / "dewlane.log"));
}
