/*
 * Runs a list of timed steps side by side: property changes, callbacks and operations called by
 * name. The interpolate functions add steps, and engine_tick advances them while active_ is set,
 * writing values through apply(). A finished step stays in the list until all are finished; then
 * the list is cleared or, with repeat_, rewound. Targets are kept as ids and looked up at each
 * use, so an object may go away while steps still name it. During a tick, removal only marks
 * steps, because the loop works by index.
 */
#include "engine/animation/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace dl {

namespace {
// Gives the curve for t from 0 to 1, starting at 0 and ending at 1; the other ease kinds are built
// from it. Back and Elastic leave that range on the way: Back at 0.4 is about -0.1.
double ease_in(Trans trans, double t) {
    switch (trans) {
    case Trans::Linear:
        return t;
    case Trans::Sine:
        return 1 - std::cos(t * PI / 2);
    case Trans::Quint:
        return t * t * t * t * t;
    case Trans::Quart:
        return t * t * t * t;
    case Trans::Quad:
        return t * t;
    case Trans::Cubic:
        return t * t * t;
    case Trans::Expo:
        // At t = 0 the formula would give 2^-10, about 0.001, so the start is set to 0 by hand.
        return t <= 0 ? 0 : std::pow(2.0, 10 * t - 10);
    case Trans::Circ:
        return 1 - std::sqrt(std::max(0.0, 1 - t * t));
    case Trans::Back: {
        const double c1 = 1.70158, c3 = c1 + 1;
        return c3 * t * t * t - c1 * t * t;
    }
    case Trans::Elastic: {
        // The formula gives about -0.0005 at 0, so the ends are fixed to land exactly on the start
        // and end values.
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        const double c4 = 2 * PI / 3;
        return -std::pow(2.0, 10 * t - 10) * std::sin((t * 10 - 10.75) * c4);
    }
    case Trans::Bounce: {
        // In is the mirror of out.
        double u = 1 - t;
        const double n1 = 7.5625, d1 = 2.75;
        double out;
        if (u < 1 / d1) {
            out = n1 * u * u;
        } else if (u < 2 / d1) {
            u -= 1.5 / d1;
            out = n1 * u * u + 0.75;
        } else if (u < 2.5 / d1) {
            u -= 2.25 / d1;
            out = n1 * u * u + 0.9375;
        } else {
            u -= 2.625 / d1;
            out = n1 * u * u + 0.984375;
        }
        return 1 - out;
    }
    }
    return t;
}

// Turns the curve around both axes: Quad at 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
double ease_out(Trans trans, double t) {
    return 1 - ease_in(trans, 1 - t);
}
} // namespace

double ease_value(Trans trans, Ease ease, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (ease) {
    case Ease::In:
        return ease_in(trans, t);
    case Ease::Out:
        return ease_out(trans, t);
    case Ease::InOut:
        // Each half runs a full curve at double speed and half height, and the two meet at 0.5.
        // Quad at 0.25 gives 0.25 / 2 = 0.125, at 0.75 it gives 0.5 + 0.75 / 2 = 0.875.
        return t < 0.5 ? ease_in(trans, t * 2) / 2 : 0.5 + ease_out(trans, t * 2 - 1) / 2;
    case Ease::OutIn:
        return t < 0.5 ? ease_out(trans, t * 2) / 2 : 0.5 + ease_in(trans, t * 2 - 1) / 2;
    }
    return t;
}

void Tween::_entered_tree_internal() {
    tree()->register_ticker(SceneTree::TICK_TWEEN, this, this);
}

bool Tween::interpolate_property(Object* target, const std::string& property, Value from, Value to,
                                 double duration, Trans trans, Ease ease, double delay) {
    if (!target) {
        log::error(str("[Tween] ", name(), ": no object to animate \"", property, "\""));
        return false;
    }
    // The property is read once only to find a wrong name now, at the caller, and not at some
    // later tick.
    Value probe;
    if (!target->get_property(property, probe)) {
        log::error(str("[Tween] ", name(), ": ", target->class_name(), " has no property \"",
                       property, "\""));
        return false;
    }
    Step s;
    s.kind = Kind::Property;
    s.trans = trans;
    s.ease = ease;
    s.has_target = true;
    s.target = target->id();
    s.duration = std::max(0.0, duration);
    s.delay = std::max(0.0, delay);
    s.from = std::move(from);
    s.to = std::move(to);
    s.key = property;
    // The distance of the value from the start of the object serves engine_prefetch alone. A value
    // stored before the object or too far behind it gets no hint, and the step runs the same
    // without one.
    if (const void* at = target->engine_property_address(property)) {
        const auto offset = static_cast<const char*>(at) - reinterpret_cast<const char*>(target);
        if (offset >= 0 && offset < INT32_MAX) s.target_hint = static_cast<int32_t>(offset);
    }
    steps_.push_back(std::move(s));
    return true;
}

bool Tween::interpolate_to(Object* target, const std::string& property, Value to, double duration,
                           Trans trans, Ease ease, double delay) {
    if (!interpolate_property(target, property, Value(), std::move(to), duration, trans, ease,
                              delay))
        return false;
    // The empty start value is filled in by engine_tick when the delay is over, so the step begins
    // from whatever the property holds then. back() is the step just added.
    steps_.back().from_current = true;
    return true;
}

bool Tween::interpolate_callback(Object* target, double delay, std::function<void()> fn,
                                 const std::string& key) {
    if (!fn) return false;
    Step s;
    s.kind = Kind::Callback;
    // Without a target the callback always runs when its time comes; with one, it is dropped if
    // the object is gone by then. A step without a target can't be reached by stop(), resume() or
    // remove(), only by the calls for all steps.
    s.has_target = target != nullptr;
    s.target = target ? target->id() : 0;
    s.delay = std::max(0.0, delay);
    s.key = key;
    s.fn = std::move(fn);
    steps_.push_back(std::move(s));
    return true;
}

bool Tween::interpolate_op(Object* target, double delay, const std::string& op, Record args) {
    if (!target) return false;
    Step s;
    s.kind = Kind::Op;
    s.has_target = true;
    s.target = target->id();
    s.delay = std::max(0.0, delay);
    s.key = op;
    s.args = std::move(args);
    steps_.push_back(std::move(s));
    return true;
}

bool Tween::start() {
    // Elapsed times are untouched, so after stop_all() the steps go on where they were. Steps
    // paused one by one stay paused; resume_all() frees those too.
    active_ = true;
    return true;
}

// An empty property matches every step of the target. For callbacks and operations the name
// compared is the step's key.
bool Tween::matches(const Step& s, Object* target, const std::string& property) const {
    if (!target || s.target != target->id()) return false;
    return property.empty() || s.key == property;
}

bool Tween::stop(Object* target, const std::string& property) {
    bool any = false;
    for (auto& s : steps_)
        if (matches(s, target, property)) any = s.paused = true;
    return any;
}

bool Tween::stop_all() {
    active_ = false;
    return true;
}

bool Tween::resume(Object* target, const std::string& property) {
    bool any = false;
    for (auto& s : steps_)
        if (matches(s, target, property)) {
            s.paused = false;
            any = true;
        }
    if (any) active_ = true;
    return any;
}

bool Tween::resume_all() {
    for (auto& s : steps_)
        s.paused = false;
    active_ = true;
    return true;
}

bool Tween::remove(Object* target, const std::string& property) {
    bool any = false;
    for (auto& st : steps_)
        if (!st.removed && matches(st, target, property)) {
            st.removed = true;
            // Lets go of what the function holds at once, even if the step itself must wait for
            // the end of a tick. A callback may remove its own step, since engine_tick runs a
            // copy.
            st.fn = nullptr;
            any = true;
        }
    // Erasing during a tick would shift the steps under the running loop; engine_tick erases the
    // marked ones at its end.
    if (!ticking_) steps_.erase_if([](const Step& st) { return st.removed; });
    return any;
}

bool Tween::remove_all() {
    for (auto& st : steps_) {
        st.removed = true;
        st.fn = nullptr;
    }
    if (!ticking_) steps_.clear();
    // Steps added after this wait until start() or a resume sets active_ again.
    active_ = false;
    return true;
}

bool Tween::reset(Object* target, const std::string& property) {
    bool any = false;
    for (auto& s : steps_)
        if (matches(s, target, property)) {
            s.elapsed = 0;
            s.finished = false;
            // The step will announce its start again, and one from interpolate_to reads a new
            // start value. A paused step stays paused.
            s.started = false;
            any = true;
        }
    return any;
}

bool Tween::reset_all() {
    for (auto& s : steps_) {
        s.elapsed = 0;
        s.finished = false;
        s.started = false;
    }
    return true;
}

// The time counts from the start of each step, delay included: with delay 0.2 and duration 0.6,
// seek(0.5) shows the middle. Steps still in their delay write nothing. Callbacks and operations
// are not run here, but as finished is cleared, those whose delay has passed run on the next
// active tick.
void Tween::seek(double time) {
    for (auto& s : steps_) {
        s.elapsed = std::max(0.0, time);
        s.finished = false;
        if (s.kind == Kind::Property && s.elapsed >= s.delay) {
            s.started = true;
            double t = s.duration > 0 ? (s.elapsed - s.delay) / s.duration : 1.0;
            apply(s, std::min(1.0, t));
        }
    }
}

double Tween::get_runtime() const {
    double end = 0;
    for (const auto& s : steps_)
        end = std::max(end, s.delay + s.duration);
    return end;
}

double Tween::tell() const {
    double t = 0;
    for (const auto& s : steps_)
        t = std::max(t, s.elapsed);
    return t;
}

void Tween::apply(Step& s, double t) {
    Object* obj = object_from_id(s.target);
    if (!obj) return;
    double k = ease_value(s.trans, s.ease, t);
    Value v = interpolate_value(s.from, s.to, k);
    if (!obj->set_property(s.key, v)) {
        std::string msg = str("[Tween] ", obj->class_name(), " cannot set \"", s.key, "\" to a ",
                              value_kind_name(v));
        if (log::once(msg)) log::error(msg);
        // Gives the step up after a value the property does not take, so it is not tried again
        // every frame. engine_tick sees the flag and reports the step as completed.
        s.finished = true;
    }
}

// Asks for memory ahead of engine_tick and changes no result. The stages must run in order, with
// time between them, because each reads what the one before asked for. Only the first step is
// covered.
void Tween::engine_prefetch(int stage) const {
    if (!active_ || steps_.empty()) return;
    const Step& first = steps_.front();
    if (stage == 0) {
        // The first step's fields up to its key.
        const char* p = reinterpret_cast<const char*>(&first);
        const char* end = reinterpret_cast<const char*>(&first.key) + sizeof(std::string);
        for (; p < end; p += 64)
            __builtin_prefetch(p);
        // The loop goes in strides of 64 bytes from an address that may lie inside a cache line,
        // so it can miss the line with the last byte.
        __builtin_prefetch(end - 1);
    } else if (!first.has_target) {
        return;
    } else if (stage == 1) {
        // The id table's entry of the object it drives.
        prefetch_object_id(first.target);
    } else if (Object* obj = object_from_id(first.target)) {
        // The object itself: its table of virtual functions, and the
        // property's value.
        const char* p = reinterpret_cast<const char*>(obj);
        __builtin_prefetch(p);
        if (first.target_hint >= 0) __builtin_prefetch(p + first.target_hint, 1);
    }
}

void Tween::engine_tick(double delta) {
    if (!active_ || steps_.empty()) return;
    delta *= speed_;
    ++ticking_;
    // The tween's own id is read only before a call that could free it: in
    // a big tree the object's first line is one more wait on memory.
    ObjectId self = 0;
    // Steps added by callbacks during this tick start next tick.
    const size_t count = steps_.size();
    std::vector<std::pair<ObjectId, std::string>> completed;
    for (size_t i = 0; i < count && i < steps_.size(); ++i) {
        Step& s = steps_[i];
        if (s.finished || s.paused || s.removed) continue;
        // The target is gone: the step ends without a completion signal, and its function is
        // released.
        if (s.has_target && !is_instance_valid(s.target)) {
            s.finished = true;
            s.fn = nullptr;
            continue;
        }
        s.elapsed += delta;
        // elapsed includes the delay. The tolerance serves summed frame times that fall just short
        // of it.
        if (s.elapsed < s.delay - 1e-7) continue;
        if (!s.started) {
            s.started = true;
            if (s.kind == Kind::Property && s.from_current) {
                if (Object* obj = object_from_id(s.target)) obj->get_property(s.key, s.from);
            }
            self = id();
            tween_started.emit(s.target, s.key);
            if (!is_instance_valid(self)) return;
        }
        // Looked up again, because a handler of tween_started may have added steps and so moved
        // the list in memory; `s` must not be used from here on.
        Step& cur = steps_[i];
        if (cur.kind == Kind::Property) {
            // A duration of 0 jumps straight to the end value.
            double t = cur.duration > 0 ? (cur.elapsed - cur.delay) / cur.duration : 1.0;
            // Frame times add up with rounding errors: 12 frames of 1/60 s
            // end a step of 0.2 s.
            if (t > 1.0 - 1e-7) t = 1.0;
            apply(cur, t);
            if (t < 1.0 || cur.finished) {
                if (cur.finished) completed.emplace_back(cur.target, cur.key);
                continue;
            }
            cur.finished = true;
            completed.emplace_back(cur.target, cur.key);
        } else {
            cur.finished = true;
            if (cur.kind == Kind::Callback) {
                // The function, id and key are copied first, since the call may add steps or
                // remove this one and leave `cur` pointing at nothing.
                auto fn = cur.fn;
                ObjectId tgt = cur.target;
                std::string key = cur.key;
                self = id();
                if (fn) fn();
                if (!is_instance_valid(self)) return;
                completed.emplace_back(tgt, key);
            } else {
                ObjectId tgt = cur.target;
                std::string key = cur.key;
                Record args = cur.args;
                self = id();
                if (Object* obj = object_from_id(tgt)) obj->call_op(key, args);
                if (!is_instance_valid(self)) return;
                completed.emplace_back(tgt, key);
            }
        }
    }
    // From here on removal erases at once, which is fine as the loop below walks only the local
    // list.
    --ticking_;
    if (!completed.empty()) self = id();
    // Completions are reported after all steps have moved, so a handler sees every property at its
    // value for this frame.
    for (auto& [tgt, key] : completed) {
        tween_completed.emit(tgt, key);
        if (!is_instance_valid(self)) return;
    }
    steps_.erase_if([](const Step& st) { return st.removed; });
    // An empty list counts as done too, so removing the last step also ends the tween. A paused
    // step is not finished and keeps it active, and so does a step added by a handler.
    bool all_done =
        std::all_of(steps_.begin(), steps_.end(), [](const Step& st) { return st.finished; });
    if (!all_done) return;
    if (repeat_ && !steps_.empty()) {
        // The new round starts at 0; time left over from this tick is not carried on.
        for (auto& st : steps_) {
            st.elapsed = 0;
            st.finished = false;
            st.started = false;
        }
    } else {
        steps_.clear();
        active_ = false;
    }
    // Comes last, as a handler may free the tween. With repeat_ it is sent after each round; it is
    // left out when nothing completed in this tick, for example when the last target vanished.
    if (!completed.empty()) tween_all_completed.emit();
}

} // namespace dl
