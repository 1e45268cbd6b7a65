#pragma once
// Timers. A SceneTreeTimer is the one-shot "wait N seconds" of the tree: it
// emits `timeout` once and is freed right after. A Timer node can be one-shot
// or repeating and follows the pause mode of its place in the tree.

#include <memory>

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"

namespace dl {

class SceneTreeTimer : public Object {
public:
    SceneTreeTimer(double seconds, bool process_while_paused)
        : time_left_(seconds), process_while_paused_(process_while_paused) {}
    const char* class_name() const override { return "SceneTreeTimer"; }

    double time_left() const { return time_left_; }
    void set_time_left(double t) { time_left_ = t; }
    bool process_while_paused() const { return process_while_paused_; }
    bool done() const { return done_; }
    // The node whose effective time scale the timer counts at (none: 1).
    void set_scaled_by(const Node* node) { scaled_by_ = node ? node->id() : 0; }
    double time_scale() const;

    // Advances; true when the timer fired now.
    bool advance(double delta, bool tree_paused);

    Signal<> timeout{this, "timeout"};

private:
    double time_left_;
    bool process_while_paused_;
    bool done_ = false;
    ObjectId scaled_by_ = 0;
};

class Timer : public Node, public Ticker {
public:
    explicit Timer(std::string name = "Timer") : Node(std::move(name)) {}
    const char* class_name() const override { return "Timer"; }

    double wait_time() const { return wait_time_; }
    void set_wait_time(double t) { wait_time_ = t > 0 ? t : 0.001; }
    bool one_shot() const { return one_shot_; }
    void set_one_shot(bool o) { one_shot_ = o; }
    bool autostart() const { return autostart_; }
    void set_autostart(bool a) { autostart_ = a; }
    // Suspends counting without stopping.
    bool paused() const { return paused_; }
    void set_paused(bool p) { paused_ = p; }

    // Starts (or restarts) with `seconds`, or the wait time when <= 0.
    void start(double seconds = -1);
    void stop();
    bool is_stopped() const { return !running_; }
    double time_left() const { return running_ ? time_left_ : 0.0; }

    void advance(double delta);
    void engine_tick(double delta) override { advance(delta); }

    void _ready() override;

    Signal<> timeout{this, "timeout"};

protected:
    void _entered_tree_internal() override;

private:
    double wait_time_ = 1.0;
    double time_left_ = 0;
    bool one_shot_ = false;
    bool autostart_ = false;
    bool paused_ = false;
    bool running_ = false;
};

} // namespace dl
