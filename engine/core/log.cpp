#include "engine/core/log.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>
#include <unordered_set>

namespace dl::log {

namespace {
struct State {
    std::mutex mu;
    std::ofstream file;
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

void emit(LogLevel level, std::string_view text) {
    State& s = state();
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
            s.file << tag << text << '\n';
            s.file.flush();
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

bool open_file(const std::string& path) {
    State& s = state();
    std::lock_guard lock(s.mu);
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return true;
    s.file.open(path, std::ios::app);
    if (!s.file.is_open()) return false;
    std::time_t now = std::time(nullptr);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    s.file << "---- dewlane log opened " << buf << " ----\n";
    return true;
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

bool once(std::string_view key) {
    std::lock_guard lock(state().mu);
    return state().seen.emplace(key).second;
}

} // namespace dl::log
