#pragma once
// A lock on the per-user data folder, held while the game runs, so that two
// games never write one archive: the second finds the folder taken, says so
// and stops before it touches anything there.
//
// The lock is an advisory `flock` on the folder itself, opened as a folder:
// anything that can be a data folder can be locked that way, whatever files
// stand in it (an old "dewlane.lock" left as a folder, or owned by another
// user, is no longer in the way), and nothing is created in it. The system
// drops the lock when the process ends, however it ends, so a crash never
// leaves the folder locked. Taking the lock creates the folder when it is
// missing and changes nothing else. Two locks taken in one process conflict
// as well, so the rule can be tested without a second process.
//
// The executable takes the lock before anything else and stops when it
// cannot; with `set_writes_need_folder_lock(true)` (the executable sets it)
// the save archive refuses to write into a folder this process has not
// locked, and the clean-up of temporary files runs only under the lock.

#include <string>

namespace dl {

class DataFolderLock {
public:
    DataFolderLock() = default;
    ~DataFolderLock() { release(); }
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock on `folder` without waiting. False when another holder
    // has it (`taken_by_other()` then tells so) or when the folder cannot be
    // made or opened; the reason goes to `why`.
    bool acquire(const std::string& folder, std::string* why = nullptr);
    // Lets the lock go (nothing when not held).
    void release();

    bool held() const { return fd_ >= 0; }
    // Whether the last acquire failed because another holder has the lock.
    bool taken_by_other() const { return taken_by_other_; }

    // Whether a lock of this process holds `folder` now.
    static bool held_on(const std::string& folder);

private:
    int fd_ = -1;
    bool taken_by_other_ = false;
    std::string folder_; // as registered while held
};

// Whether writes into the data folder need the lock (off unless set; the
// executable sets it once it holds the lock).
void set_writes_need_folder_lock(bool on);
bool writes_need_folder_lock();
// Whether this process may write into `folder`: the lock is not needed, or
// it is held on that folder.
bool writes_allowed_in(const std::string& folder);

} // namespace dl
