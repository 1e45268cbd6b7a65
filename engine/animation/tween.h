#pragma once
// Tweens: steps that interpolate a named property of an object from a value
// to a value over a duration after a delay, or call a function after a
// delay. Each step counts its own time from when it was added (or the tween
// started), so steps added to a running tween start at once.
//
//     tween->ui(panel, "scale", Vec2{1, 1});            // cubic, ease-out, 0.2 s
//     tween->interpolate_property(node, "modulate:a", 0.0, 1.0, 0.3,
//                                 Trans::Sine, Ease::In, 0.1);
//     tween->start();
//
// When a step ends, `tween_completed(object id, property)` is emitted; when
// every step has ended, `tween_all_completed`. Without repeat, ended steps
// are removed, so a tween can be filled and started again.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"
#include "engine/core/small_vector.h"
#include "engine/core/value.h"

namespace dl {

enum class Trans { Linear, Sine, Quint, Quart, Quad, Expo, Elastic, Cubic, Circ, Bounce, Back };
enum class Ease { In, Out, InOut, OutIn };

// Progress (0 at t=0, 1 at t=1) of a transition with an easing.
double ease_value(Trans trans, Ease ease, double t);

class Tween : public Node, public Ticker {
public:
    explicit Tween(std::string name = "Tween") : Node(std::move(name)) {}
    const char* class_name() const override { return "Tween"; }

    // Interpolates `property` of `target` from `from` to `to`. False (and a
    // logged error) for a missing target or an unknown property.
    bool interpolate_property(Object* target, const std::string& property, Value from, Value to,
                              double duration, Trans trans = Trans::Linear, Ease ease = Ease::InOut,
                              double delay = 0);
    // Interpolates from the value the property has when the step begins.
    bool interpolate_to(Object* target, const std::string& property, Value to, double duration,
                        Trans trans = Trans::Linear, Ease ease = Ease::InOut, double delay = 0);
    // The interface's usual animation: from the current value, cubic, ease-out.
    bool ui(Object* target, const std::string& property, Value to, double duration = 0.2,
            double delay = 0) {
        return interpolate_to(target, property, std::move(to), duration, Trans::Cubic, Ease::Out,
                              delay);
    }
    // Calls `fn` after `delay` (dropped if `target` is freed first; null
    // target means no owner). `key` names the step in tween_completed.
    bool interpolate_callback(Object* target, double delay, std::function<void()> fn,
                              const std::string& key = "callback");
    // Calls an operation of `target` by name after `delay`.
    bool interpolate_op(Object* target, double delay, const std::string& op,
                        Record args = Record::array());

    bool start();
    // Pauses the steps of one target (and property, when given).
    bool stop(Object* target, const std::string& property = "");
    bool stop_all();
    bool resume(Object* target, const std::string& property = "");
    bool resume_all();
    bool remove(Object* target, const std::string& property = "");
    bool remove_all();
    // Puts steps back to their start (their from values are applied).
    bool reset(Object* target, const std::string& property = "");
    bool reset_all();
    // Moves every step to `time` seconds.
    void seek(double time);

    void set_repeat(bool r) { repeat_ = r; }
    bool repeat() const { return repeat_; }
    bool is_active() const { return active_; }
    void set_active(bool a) { active_ = a; }
    double speed_scale() const { return speed_; }
    void set_speed_scale(double s) { speed_ = s < 0 ? 0 : s; }
    // The time until the last step ends, from a fresh start.
    double get_runtime() const;
    double tell() const;
    size_t step_count() const { return steps_.size(); }

    void engine_tick(double delta) override;
    void engine_prefetch(int stage) const override;

private:
    enum class Kind : uint8_t { Property, Callback, Op };
    // What a tick reads comes first, so that a step's tick touches few
    // cache lines.
    struct Step {
        Kind kind = Kind::Property;
        Trans trans = Trans::Linear;
        Ease ease = Ease::In;
        bool has_target = false;
        bool from_current = false;
        bool started = false;
        bool finished = false;
        bool paused = false;
        bool removed = false;
        // Where the property's value lies inside the target (bytes from
        // its start), for a cache hint; -1 when unknown.
        int32_t target_hint = -1;
        ObjectId target = 0;
        double elapsed = 0;
        double duration = 0, delay = 0;
        Value from, to;
        std::string key; // property, callback key or op name
        std::function<void()> fn;
        Record args;
    };
    bool matches(const Step& s, Object* target, const std::string& property) const;
    void apply(Step& s, double t);

    // Beside the tick hook's table pointer, ahead of the signals; the first
    // step lies in the tween itself (most tweens have one or two).
    bool active_ = false;
    bool repeat_ = false;
    int ticking_ = 0;
    double speed_ = 1.0;
    SmallVector<Step, 1> steps_;

public:
    Signal<ObjectId, std::string> tween_started{this, "tween_started"};
    Signal<ObjectId, std::string> tween_completed{this, "tween_completed"};
    Signal<> tween_all_completed{this, "tween_all_completed"};

protected:
    void _entered_tree_internal() override;
};

} // namespace dl
