/*
 * Counts timers down by the deltas they are given. A SceneTreeTimer only reports that it fired and
 * leaves the emit to its caller, while a Timer emits by itself and may rearm.
 */
#include "engine/core/timer.h"

#include "engine/core/scene_tree.h"

namespace dl {

double SceneTreeTimer::time_scale() const {
    if (scaled_by_ == 0) return 1.0;
    // Looked up by id on each call; a null result counts as scale 1.
    auto* n = static_cast<const Node*>(object_from_id(scaled_by_));
    return n ? n->effective_time_scale() : 1.0;
}

bool SceneTreeTimer::advance(double delta, bool tree_paused) {
    if (done_) return false;
    if (tree_paused && !process_while_paused_) return false;
    time_left_ -= delta;
    // The tolerance absorbs rounding: ten steps of 0.1 taken from 1.0 leave about 1.4e-16, not
    // zero.
    if (time_left_ > 1e-9) return false;
    time_left_ = 0;
    done_ = true;
    return true;
}

void Timer::start(double seconds) {
    if (seconds > 0) wait_time_ = seconds;
    time_left_ = wait_time_;
    running_ = true;
}

void Timer::stop() {
    running_ = false;
    time_left_ = 0;
}

void Timer::advance(double delta) {
    if (!running_ || paused_) return;
    time_left_ -= delta;
    if (time_left_ > 1e-9) return;
    if (one_shot_) {
        running_ = false;
        time_left_ = 0;
    } else {
        // Keep the phase: a late frame does not push the next timeout back.
        time_left_ += wait_time_;
        // With a wait of 1.0 and 0.2 left, a delta of 3 gives -1.8 here, so the missed timeouts
        // are dropped and a full wait begins.
        if (time_left_ <= 0) time_left_ = wait_time_;
    }
    // Emitted last, so a handler that calls start or stop has the final word.
    timeout.emit();
}

void Timer::_entered_tree_internal() {
    tree()->register_ticker(SceneTree::TICK_TIMER, this, this);
}

void Timer::_ready() {
    if (autostart_) start();
}

} // namespace dl
