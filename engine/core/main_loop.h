#pragma once
// The two drivers of the frame loop.
//  - real time: the frame time is measured (and capped, so a stall does not
//    make the game jump) and frames are paced to the target rate;
//  - headless: every frame is exactly 1/60 s and runs as fast as it can.
// A platform (window, input, drawing) may be attached; without one the loop
// runs the tree alone.

#include <cstdint>
#include <functional>
#include <vector>

namespace dl {

class SceneTree;

class Platform {
public:
    virtual ~Platform() = default;
    // Turns window and device events into input and notifications.
    virtual void pump_events(SceneTree& tree) = 0;
    // Draws the frame.
    virtual void render(SceneTree& tree) = 0;
};

struct LoopOptions {
    bool headless = false;
    int64_t max_frames = -1; // quit after this many frames (-1: no limit)
    double target_fps = 60.0;
    double max_delta = 0.1; // cap of a measured frame time
};

class MainLoop {
public:
    MainLoop(SceneTree& tree, Platform* platform, LoopOptions options);

    // Runs before each frame's step (the automation of the executable).
    using Hook = std::function<void(SceneTree&)>;
    void add_pre_frame_hook(Hook hook) { pre_hooks_.push_back(std::move(hook)); }
    void add_post_frame_hook(Hook hook) { post_hooks_.push_back(std::move(hook)); }
    // Runs before each frame, outside the frame's measured time: a driver
    // waits there for work it handed to another thread (the headless game
    // waits for the save writer, so that its frames replay the same).
    void set_frame_gate(Hook gate) { gate_ = std::move(gate); }
    bool headless() const { return options_.headless; }

    void set_target_fps(double fps) { options_.target_fps = fps > 0 ? fps : 60.0; }
    double target_fps() const { return options_.target_fps; }

    // Runs until the tree asks to quit or the frame limit; returns the
    // tree's exit code.
    int run();
    // One frame with a given time (tests, headless).
    void frame(double delta);
    int64_t frames_run() const { return frames_; }
    // Longest frame of work in milliseconds (measured, both drivers).
    double longest_frame_ms() const { return longest_ms_; }

private:
    SceneTree& tree_;
    Platform* platform_;
    LoopOptions options_;
    std::vector<Hook> pre_hooks_;
    std::vector<Hook> post_hooks_;
    Hook gate_;
    int64_t frames_ = 0;
    double longest_ms_ = 0;
};

} // namespace dl
