// The lock on the data folder: one holder at a time, released with its
// holder, whatever stands in the folder; a second game on a held folder, or
// a game that cannot lock its folder, stops without touching it; and writes
// that need the lock are refused without it.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/record.h"
#include "engine/io/folder_lock.h"
#include "engine/io/secure_file.h"
#include "tests/support/log_capture.h"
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
    // Nothing at all: no log, no archive folder (the lock is the folder's own).
    EXPECT_TRUE(fs::is_empty(folder));

    // Once the folder is free the game runs on it.
    held.release();
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(fs::exists(fs::path(folder) / "dewlane.log"));
}

TEST(DataFolderLock, WhateverStandsInTheFolderItLocksAndRefusesASecondHolder) {
    // Entries that kept a lock file from being opened: a folder, a link to
    // nowhere and a file in the lock file's place.
    TempFolder dir;
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        const std::string folder = dir / ("data" + std::to_string(kind));
        fs::create_directories(folder);
        const fs::path old = fs::path(folder) / "dewlane.lock";
        if (kind == 0) fs::create_directories(old);
        if (kind == 1) fs::create_symlink("/nonexistent/dewlane.lock", old);
        if (kind == 2) std::ofstream(old) << "left by another user";
        dl::DataFolderLock first, second;
        std::string why;
        ASSERT_TRUE(first.acquire(folder, &why)) << why;
        EXPECT_TRUE(dl::DataFolderLock::held_on(folder));
        EXPECT_FALSE(second.acquire(folder, &why));
        EXPECT_TRUE(second.taken_by_other());
        first.release();
        EXPECT_FALSE(dl::DataFolderLock::held_on(folder));
    }
}

TEST(DataFolderLock, AGameThatCannotLockItsFolderStops) {
    TempFolder dir;
    // A file where the data folder should be: it can be neither made nor locked.
    std::ofstream(dir / "taken") << "x";
    const std::string out = dir / "out.txt";
    const std::string cmd = std::string(DEWLANE_EXECUTABLE) + " --headless --frames 5 --data-dir " +
                            (dir / "taken") + " >" + out + " 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("cannot be locked"), std::string::npos) << text;
}

TEST(DataFolderLock, WritesThatNeedTheLockAreRefusedWithoutIt) {
    UserDataFolder dir;
    fs::create_directories(dir / "game");
    std::ofstream(dir / "game/a.dat.tmp-abc123") << "half";
    dl::set_writes_need_folder_lock(true);
    {
        LogCapture log;
        std::string why;
        EXPECT_FALSE(dl::write_record("game/a.dat", dl::Record{{"n", 1}}, "pw", &why));
        EXPECT_NE(why.find("not locked"), std::string::npos) << why;
        EXPECT_FALSE(dl::copy_file("game/a.dat.tmp-abc123", "game/b.dat"));
        // The clean-up runs only under the lock: another game's write may be
        // under way.
        EXPECT_EQ(dl::remove_stale_temps("game"), 0);
        EXPECT_TRUE(fs::exists(dir / "game/a.dat.tmp-abc123"));
    }
    dl::DataFolderLock lock;
    ASSERT_TRUE(lock.acquire(dir.path()));
    EXPECT_TRUE(dl::write_record("game/a.dat", dl::Record{{"n", 1}}, "pw"));
    EXPECT_EQ(dl::remove_stale_temps("game"), 1);
    dl::set_writes_need_folder_lock(false);
}
