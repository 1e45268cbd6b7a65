#pragma once
// A lock on the per-user data folder, held while the game runs, so that two
// games never write one archive: the second finds the folder taken, says so
// and stops before it touches anything there.
//
// The lock is an advisory `flock` on the file "dewlane.lock" in the folder.
// The system drops it when the process ends, however it ends, so a crash
// never leaves the folder locked; the file itself stays (an empty file, its
// presence means nothing). Taking the lock creates the folder and that file
// when they are missing, and changes nothing else. Two locks taken in one
// process conflict as well, so the rule can be tested without a second
// process.

#include <string>

namespace dl {

class DataFolderLock {
public:
    // Name of the lock file inside the folder.
    static constexpr const char* FILE_NAME = "dewlane.lock";

    DataFolderLock() = default;
    ~DataFolderLock() { release(); }
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock on `folder` without waiting. False when another holder
    // has it (`taken_by_other()` then tells so) or when the folder or the
    // lock file cannot be made; the reason goes to `why`.
    bool acquire(const std::string& folder, std::string* why = nullptr);
    // Lets the lock go (nothing when not held).
    void release();

    bool held() const { return fd_ >= 0; }
    // Whether the last acquire failed because another holder has the lock.
    bool taken_by_other() const { return taken_by_other_; }

private:
    int fd_ = -1;
    bool taken_by_other_ = false;
};

} // namespace dl
