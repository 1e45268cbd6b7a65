/*
 * Drives the scene tree frame by frame, either on a fixed step or on measured time. run picks the
 * time step and frame does the work in a set order: gate, events, pre hooks, step, post hooks,
 * drawing.
 */
#include "engine/core/main_loop.h"

#include <chrono>
#include <thread>

#include "engine/core/scene_tree.h"

namespace dl {

using Clock = std::chrono::steady_clock;

MainLoop::MainLoop(SceneTree& tree, Platform* platform, LoopOptions options)
    : tree_(tree), platform_(platform), options_(options) {}

void MainLoop::frame(double delta) {
    if (gate_) gate_(tree_);
    // The clock starts after the gate, so waiting there does not count towards longest_ms_.
    auto start = Clock::now();
    if (platform_) platform_->pump_events(tree_);
    for (auto& h : pre_hooks_)
        h(tree_);
    tree_.step(delta);
    for (auto& h : post_hooks_)
        h(tree_);
    if (platform_) platform_->render(tree_);
    ++frames_;
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (ms > longest_ms_) longest_ms_ = ms;
}

int MainLoop::run() {
    const double fixed = 1.0 / 60.0;
    auto last = Clock::now();
    while (!tree_.quit_requested()) {
        // frames_ also counts frames run by calling frame directly. A limit of 0 runs none.
        if (options_.max_frames >= 0 && frames_ >= options_.max_frames) break;
        if (options_.headless) {
            frame(fixed);
            continue;
        }
        auto now = Clock::now();
        double delta = std::chrono::duration<double>(now - last).count();
        last = now;
        // After a stall of 0.5 s the tree is stepped by 0.1 s and the other 0.4 s are dropped, not
        // caught up.
        if (delta > options_.max_delta) delta = options_.max_delta;
        frame(delta);
        // Pace to the target rate: nothing else throttles a virtual display.
        double budget = 1.0 / options_.target_fps;
        // Measured from the start of the iteration, gate included: at 60 fps a frame that took 5
        // ms sleeps about 11.7 ms.
        double spent = std::chrono::duration<double>(Clock::now() - now).count();
        if (spent < budget)
            std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
    }
    return tree_.exit_code();
}

} // namespace dl
