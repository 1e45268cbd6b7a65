/*
 * Takes and drops the lock on a data folder and keeps a process-wide list of the folders locked.
 * The open descriptor carries the lock itself; the list only lets held_on and writes_allowed_in
 * answer for a path without knowing the lock object.
 */
#include "engine/io/folder_lock.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace dl {

namespace {

// The folders this process holds locks on, by their canonical paths.
struct Held {
    std::mutex mu;
    std::vector<std::string> folders;
};

Held& held_folders() {
    static Held h;
    return h;
}

// Brings different spellings of a folder to one string, since the list is compared as text. On an
// error the path is used as given.
std::string canonical(const std::string& folder) {
    std::error_code ec;
    auto p = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
    return ec ? folder : p.string();
}

std::atomic<bool> g_need_lock{false};

} // namespace

bool DataFolderLock::acquire(const std::string& folder, std::string* why) {
    // An object holds one lock at most. Without this, taking the same folder again would conflict
    // with its own older descriptor.
    release();
    taken_by_other_ = false;
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail("cannot create the folder: " + ec.message());
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return fail("cannot open the folder " + folder + ": " + std::strerror(errno));
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A signal interrupted the call; that says nothing about the lock, so try again.
        if (errno == EINTR) continue;
        // Saved first, because close may overwrite errno.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            taken_by_other_ = true;
            return fail("another game is using this data folder");
        }
        return fail("cannot lock the folder " + folder + ": " + std::strerror(err));
    }
    fd_ = fd;
    folder_ = canonical(folder);
    Held& h = held_folders();
    std::lock_guard lock(h.mu);
    h.folders.push_back(folder_);
    return true;
}

void DataFolderLock::release() {
    if (fd_ < 0) return;
    {
        // The entry goes before the lock does, so held_on does not report a folder that is already
        // unlocked.
        Held& h = held_folders();
        std::lock_guard lock(h.mu);
        for (auto it = h.folders.begin(); it != h.folders.end(); ++it)
            if (*it == folder_) {
                h.folders.erase(it);
                break;
            }
    }
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
    folder_.clear();
}

// Matches the whole path only: a folder inside a locked one does not count as held.
bool DataFolderLock::held_on(const std::string& folder) {
    const std::string want = canonical(folder);
    Held& h = held_folders();
    std::lock_guard lock(h.mu);
    for (const std::string& f : h.folders)
        if (f == want) return true;
    return false;
}

void set_writes_need_folder_lock(bool on) {
    g_need_lock = on;
}

bool writes_need_folder_lock() {
    return g_need_lock;
}

bool writes_allowed_in(const std::string& folder) {
    return !g_need_lock || DataFolderLock::held_on(folder);
}

} // namespace dl
