/*
 * Writes each message to the console, the log file and the sink, and counts warnings and errors.
 * print, warn and error all end in emit, which works on one shared State under its mutex. The
 * mutex is not recursive, so begin_file and rotate, called with it held, must not lock it or log
 * anything themselves.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <unordered_set>

namespace dl::log {

namespace {
struct State {
    std::mutex mu;
    std::ofstream file;
    std::string path;
    int64_t limit = default_file_limit;
    // Counted up with each write, so that emit need not ask the file system for the size before
    // every message.
    int64_t size = 0; // bytes in the file
    Sink sink;
    bool quiet = false;
    int64_t errors = 0;
    int64_t warnings = 0;
    std::unordered_set<std::string> seen;
};

State& state() {
    static State s;
    return s;
}

// Opens the file at s.path for appending, with the opening line.
bool begin_file(State& s) {
    // Append mode need not report the end as the position right after opening, hence the seek
    // before tellp reads the existing size.
    s.file.open(s.path, std::ios::app | std::ios::binary);
    if (!s.file.is_open()) return false;
    s.file.seekp(0, std::ios::end);
    s.size = static_cast<int64_t>(s.file.tellp());
    if (s.size < 0) s.size = 0;
    std::time_t now = std::time(nullptr);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    const std::string line = std::string("---- dewlane log opened ") + buf + " ----\n";
    s.file << line;
    s.size += static_cast<int64_t>(line.size());
    return true;
}

// Moves the full file to "<path>.1" (replacing the older one) and begins a
// new one. If the rename fails the file is emptied instead, so it never
// grows without end.
void rotate(State& s) {
    // Closed before the rename because some systems, Windows among them, refuse to rename an open
    // file.
    s.file.close();
    std::error_code ec;
    std::filesystem::rename(s.path, s.path + ".1", ec);
    if (ec) std::filesystem::resize_file(s.path, 0, ec);
    begin_file(s);
}

void emit(LogLevel level, std::string_view text) {
    State& s = state();
    // The sink is copied under the lock and called after it is released. A sink that logs would
    // otherwise block on the mutex its own thread holds, and set_sink could replace the function
    // while it runs.
    Sink sink;
    {
        std::lock_guard lock(s.mu);
        if (level == LogLevel::Error) ++s.errors;
        if (level == LogLevel::Warning) ++s.warnings;
        const char* tag = level == LogLevel::Error     ? "ERROR: "
                          : level == LogLevel::Warning ? "WARNING: "
                                                       : "";
        if (!s.quiet) {
            if (level == LogLevel::Print)
                std::cout << text << '\n' << std::flush;
            else
                std::cerr << tag << text << '\n' << std::flush;
        }
        if (s.file.is_open()) {
            // Checked before the write, so a message is never split between two files and the last
            // one may carry the file past the limit.
            if (s.size >= s.limit) rotate(s);
            s.file << tag << text << '\n';
            s.file.flush();
            // The 1 is the newline: an error with the text "abc" adds 7 + 3 + 1 = 11 bytes.
            s.size += static_cast<int64_t>(std::strlen(tag) + text.size() + 1);
        }
        sink = s.sink;
    }
    if (sink) sink(level, text);
}
} // namespace

void print(std::string_view text) {
    emit(LogLevel::Print, text);
}
void warn(std::string_view text) {
    emit(LogLevel::Warning, text);
}
void error(std::string_view text) {
    emit(LogLevel::Error, text);
}

// Returns false only if the file cannot be opened; logging then goes on without it. A limit of
// zero or less means the default one.
bool open_file(const std::string& path, int64_t max_bytes) {
    State& s = state();
    std::lock_guard lock(s.mu);
    if (s.file.is_open()) s.file.close();
    s.path = path;
    s.limit = max_bytes > 0 ? max_bytes : default_file_limit;
    if (path.empty()) return true;
    std::error_code ec;
    const auto old_size = std::filesystem::file_size(path, ec);
    // For a file that does not exist yet, file_size sets ec and there is nothing to rotate.
    if (!ec && static_cast<int64_t>(old_size) >= s.limit) {
        std::filesystem::rename(path, path + ".1", ec);
        if (ec) std::filesystem::resize_file(path, 0, ec);
    }
    return begin_file(s);
}

int64_t error_count() {
    std::lock_guard lock(state().mu);
    return state().errors;
}

int64_t warning_count() {
    std::lock_guard lock(state().mu);
    return state().warnings;
}

void reset_counts() {
    std::lock_guard lock(state().mu);
    state().errors = 0;
    state().warnings = 0;
}

void set_sink(Sink sink) {
    std::lock_guard lock(state().mu);
    state().sink = std::move(sink);
}

void set_quiet(bool quiet) {
    std::lock_guard lock(state().mu);
    state().quiet = quiet;
}

// Only records the key and says whether it was new; the caller does the logging when this returns
// true.
bool once(std::string_view key) {
    std::lock_guard lock(state().mu);
    return state().seen.emplace(key).second;
}

void forget_once() {
    std::lock_guard lock(state().mu);
    state().seen.clear();
}

} // namespace dl::log
