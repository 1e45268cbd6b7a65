#pragma once
// Collects the log lines written while it lives, and keeps them off the
// terminal.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

class LogCapture {
public:
    LogCapture() {
        dl::log::set_quiet(true);
        dl::log::set_sink([this](dl::LogLevel level, std::string_view text) {
            lines.push_back({level, std::string(text)});
        });
    }
    ~LogCapture() {
        dl::log::set_sink(nullptr);
        dl::log::set_quiet(false);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        dl::LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;

    bool has(dl::LogLevel level, std::string_view part) const { return count(level, part) > 0; }
    // Whether a warning or an error contains `part`.
    bool has(std::string_view part) const {
        return has(dl::LogLevel::Warning, part) || has(dl::LogLevel::Error, part);
    }
    // Whether anything but plain prints was logged.
    bool quiet_so_far() const {
        return count(dl::LogLevel::Warning) == 0 && count(dl::LogLevel::Error) == 0;
    }

    // Number of lines of `level` that contain `part`.
    int count(dl::LogLevel level, std::string_view part = "") const {
        int n = 0;
        for (const auto& l : lines)
            if (l.level == level && l.text.find(part) != std::string::npos) ++n;
        return n;
    }
};
