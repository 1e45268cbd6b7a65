#pragma once
// Shared helpers for headless tests: a scene tree stepped with fixed frames
// and a capture of what the game logs.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "tests/support/log_capture.h"

namespace testing_support {

using LogCapture = ::LogCapture;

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
    void seconds(double s) { frames(static_cast<int>(std::lround(s / FRAME))); }
};

} // namespace testing_support
