#pragma once
// Shared helpers for headless tests: a scene tree stepped with fixed frames
// and a capture of what the game logs.

#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene_tree.h"

namespace testing_support {

// Captures log messages while alive; the console stays quiet.
class LogCapture {
public:
    LogCapture() {
        dl::log::set_quiet(true);
        dl::log::set_sink([this](dl::LogLevel level, std::string_view text) {
            entries.push_back({level, std::string(text)});
        });
    }
    ~LogCapture() {
        dl::log::set_sink(nullptr);
        dl::log::set_quiet(false);
    }
    bool has(dl::LogLevel level, std::string_view part) const {
        for (const auto& e : entries)
            if (e.level == level && e.text.find(part) != std::string::npos) return true;
        return false;
    }
    int count(dl::LogLevel level) const {
        int n = 0;
        for (const auto& e : entries)
            n += e.level == level;
        return n;
    }
    struct Entry {
        dl::LogLevel level;
        std::string text;
    };
    std::vector<Entry> entries;
};

// A tree with a fixed 1/60 s frame.
struct Headless {
    std::unique_ptr<dl::SceneTree> tree = std::make_unique<dl::SceneTree>();
    static constexpr double FRAME = 1.0 / 60.0;

    dl::Node* root() const { return tree->root(); }
    void frames(int n, double delta = FRAME) {
        for (int i = 0; i < n; ++i)
            tree->step(delta);
    }
    // Steps until `seconds` of frames have passed.
    void seconds(double s) { frames(static_cast<int>(s / FRAME + 0.5)); }
};

} // namespace testing_support
