#pragma once
// Shared helpers for headless tests: a scene tree stepped with fixed frames
// and a capture of what the game logs.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "tests/support/log_capture.h"

namespace testing_support {

using LogCapture = ::LogCapture;

// A tree with a fixed 1/60 s frame. `before_frame`, when set, runs before
// each frame, as the headless driver's wait for the save writer does
// (fixtures with a data service set it to wait_for_saves).
struct Headless {
    std::unique_ptr<dl::SceneTree> tree = std::make_unique<dl::SceneTree>();
    static constexpr double FRAME = 1.0 / 60.0;
    std::function<void()> before_frame;

    dl::Node* root() const { return tree->root(); }
    void frames(int n, double delta = FRAME) {
        for (int i = 0; i < n; ++i) {
            if (before_frame) before_frame();
            tree->step(delta);
        }
    }
    // Steps until `seconds` of frames have passed.
    void seconds(double s) { frames(static_cast<int>(std::lround(s / FRAME))); }
};

} // namespace testing_support
