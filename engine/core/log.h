#pragma once
// Logging: warnings and errors go to stderr and to the log file in the
// per-user data folder; plain prints go to stdout and the file. Messages are
// written as "[Origin] text" by their callers.

#include <cstdint>
#include <exception>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

enum class LogLevel { Print, Warning, Error };

namespace log {

void print(std::string_view text);
void warn(std::string_view text);
void error(std::string_view text);

// The size at which the log file is rotated: 1 MB.
inline constexpr int64_t default_file_limit = 1'000'000;

// Opens (appends to) the log file; an empty path closes it. The file is kept
// to about `max_bytes`: when it reaches that size (at opening or while
// writing) it is renamed to "<path>.1", replacing the older one, and a new
// file is begun. So at most two files of about `max_bytes` each are kept.
bool open_file(const std::string& path, int64_t max_bytes = default_file_limit);

// Number of errors logged since start (or since reset_counts).
int64_t error_count();
int64_t warning_count();
void reset_counts();

// Every message also goes to the sink while it is set (tests capture logs).
using Sink = std::function<void(LogLevel, std::string_view)>;
void set_sink(Sink sink);

// Silences stderr/stdout output (the sink and the file still receive it).
void set_quiet(bool quiet);

// Logs `text` only the first time `key` is seen (missing assets, keys...).
bool once(std::string_view key);
// Forgets the keys `once` has seen, so each is new again (a test starts as a
// fresh program would).
void forget_once();

// A message kept instead of logged (see ThreadCapture).
struct Kept {
    LogLevel level;
    std::string text;
};

// While it lives, what the thread that made it logs is kept in it instead of
// being written, counted or sent to the sink. A worker thread hands the
// messages to the frame, which logs them (`replay`) at a point of its own,
// so the log of a frame does not depend on when the worker ran.
class ThreadCapture {
public:
    ThreadCapture();
    ~ThreadCapture();
    ThreadCapture(const ThreadCapture&) = delete;
    ThreadCapture& operator=(const ThreadCapture&) = delete;
    // The messages kept so far (they are then no longer kept here).
    std::vector<Kept> take();

private:
    std::vector<Kept> kept_;
    std::vector<Kept>* outer_; // the capture in force before, back after
};

// Logs kept messages as they were logged.
void replay(const std::vector<Kept>& messages);

} // namespace log

// Joins its arguments with operator<< ("str("a", 1, 2.5)").
template <class... A> std::string str(const A&... a) {
    std::ostringstream os;
    (os << ... << a);
    return os.str();
}

namespace log {

// Runs `f` and logs an exception it throws as an error, "[Engine] <what>
// failed: <reason>", instead of letting it out: one failing callback does
// not stop the rest of the frame.
template <class F> void guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        error(str("[Engine] ", what, " failed: ", e.what()));
    } catch (...) {
        error(str("[Engine] ", what, " failed"));
    }
}

} // namespace log

} // namespace dl
