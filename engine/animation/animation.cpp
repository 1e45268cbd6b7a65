/*
 * Keeps the keys of a clip in time order and moves a player through one clip at a time. play()
 * picks a clip and shows its first values; after that each engine_tick moves the position, writes
 * the value tracks and fires the method keys it passed, then ends, wraps or takes the next clip
 * from the queue. Method keys and signals run foreign code that may stop, restart or free the
 * player, so the tick checks the player's id and the starts_ counter after firing keys.
 */
#include "engine/animation/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace dl {

// ---------------- Animation ----------------

Animation::Track& Animation::Track::key(double time, Value v, Trans trans, Ease ease) {
    ValueKey k{time, std::move(v), trans, ease};
    // upper_bound puts a key after those with the same time. Two keys at 0.1 s in the middle of a
    // track therefore make a jump: values blend towards the first one, and from 0.1 s on the
    // second one counts.
    auto it = std::upper_bound(values.begin(), values.end(), time,
                               [](double t, const ValueKey& kk) { return t < kk.time; });
    values.insert(it, std::move(k));
    return *this;
}

Animation::Track& Animation::Track::call(double time, std::string op, Record args) {
    CallKey k{time, std::move(op), std::move(args), nullptr};
    auto it = std::upper_bound(calls.begin(), calls.end(), time,
                               [](double t, const CallKey& kk) { return t < kk.time; });
    calls.insert(it, std::move(k));
    return *this;
}

Animation::Track& Animation::Track::call(double time, std::function<void()> fn) {
    CallKey k{time, std::string(), Record(), std::move(fn)};
    auto it = std::upper_bound(calls.begin(), calls.end(), time,
                               [](double t, const CallKey& kk) { return t < kk.time; });
    calls.insert(it, std::move(k));
    return *this;
}

// A track without keys gives an empty Value, and times outside the keys hold the first or last
// value. The two early returns also ensure that the search below finds a key on both sides.
Value Animation::Track::sample(double time) const {
    if (values.empty()) return Value();
    if (interp == Interp::Discrete) time += 1e-7; // a key reached by summed frame times
    if (time <= values.front().time) return values.front().value;
    if (time >= values.back().time) return values.back().value;
    // The last key at or before `time`.
    auto it = std::upper_bound(values.begin(), values.end(), time,
                               [](double t, const ValueKey& k) { return t < k.time; });
    const ValueKey& b = *it;
    const ValueKey& a = *(it - 1);
    if (interp == Interp::Discrete) return a.value;
    double span = b.time - a.time;
    double t = span > 0 ? (time - a.time) / span : 1.0;
    // The easing is that of the earlier key, so a key's trans and ease shape the stretch after it.
    // With keys at 0 and 0.2 s, time 0.05 gives t = 0.25 before easing.
    return interpolate_value(a.value, b.value, ease_value(a.trans, a.ease, t));
}

// The reference points into tracks_ and is good only until the next track is added, since the
// vector may move its elements. Finish the chain of key() calls first.
Animation::Track& Animation::value_track(std::string path, std::string property, Interp interp) {
    Track t;
    t.path = std::move(path);
    t.property = std::move(property);
    t.interp = interp;
    tracks_.push_back(std::move(t));
    return tracks_.back();
}

// The property stays empty, and that alone makes is_method() true for the track.
Animation::Track& Animation::method_track(std::string path) {
    Track t;
    t.path = std::move(path);
    tracks_.push_back(std::move(t));
    return tracks_.back();
}

// ---------------- AnimationPlayer ----------------

void AnimationPlayer::_entered_tree_internal() {
    tree()->register_ticker(SceneTree::TICK_CLIP, this, this);
}

void AnimationPlayer::add_animation(std::shared_ptr<Animation> clip) {
    if (!clip) return;
    // Replacing the clip that is now playing takes effect at the next tick, at the position
    // already reached. The name must be compared before the pointer is moved away below.
    if (clip->name() == current_) current_clip_ = clip;
    clips_[clip->name()] = std::move(clip);
}

bool AnimationPlayer::has_animation(const std::string& name) const {
    return clips_.count(name) > 0;
}

std::shared_ptr<Animation> AnimationPlayer::get_animation(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

std::vector<std::string> AnimationPlayer::animation_names() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : clips_)
        out.push_back(k);
    return out;
}

double AnimationPlayer::animation_length(const std::string& name) const {
    auto clip = get_animation(name);
    if (!clip) {
        log::error(str("[AnimationPlayer] ", path(), " has no clip \"", name, "\""));
        return 0;
    }
    return clip->length();
}

Node* AnimationPlayer::root_node() const {
    if (Node* r = root_.get()) return r;
    return parent() ? parent() : const_cast<AnimationPlayer*>(this);
}

// The clip must exist, as its length is read without a check; play() and queue() look names up
// first. Raising starts_ tells a tick in progress that one of its calls started a clip, and fresh_
// makes the next tick include the keys at the start position. The signal goes out last, when the
// state is complete.
void AnimationPlayer::start_clip(const std::string& name, double speed, bool from_end) {
    auto clip = get_animation(name);
    current_ = name;
    current_clip_ = clip;
    assigned_ = name;
    play_speed_ = speed;
    position_ = from_end ? clip->length() : 0.0;
    playing_ = true;
    fresh_ = true;
    ++starts_;
    animation_started.emit(name);
}

void AnimationPlayer::play(const std::string& name, double custom_speed, bool from_end) {
    // An empty name means the clip assigned last, which stop() does not forget.
    std::string wanted = name.empty() ? assigned_ : name;
    if (!has_animation(wanted)) {
        log::error(str("[AnimationPlayer] ", path(), " has no clip \"", wanted, "\""));
        return;
    }
    // A new speed with the same sign is ignored here: play("open", 2.0) on a clip running at 1.0
    // leaves it at 1.0.
    if (playing_ && current_ == wanted) {
        // Already running: keep going, only the direction may change.
        if ((custom_speed < 0) != (play_speed_ < 0)) play_speed_ = custom_speed;
        return;
    }
    start_clip(wanted, custom_speed, from_end);
    // Values at the start position show at once.
    apply_values(*get_animation(wanted), position_);
}

// Drops the queue as well and emits no animation_finished. assigned_ is kept, so seek() still
// works on the stopped clip.
void AnimationPlayer::stop(bool reset) {
    playing_ = false;
    queue_.clear();
    if (reset) position_ = 0;
    current_.clear();
    current_clip_.reset();
}

void AnimationPlayer::seek(double time, bool update) {
    auto clip = get_animation(assigned_);
    if (!clip) return;
    position_ = std::clamp(time, 0.0, clip->length());
    // Keys exactly at the new position count as passed: after seek(0.5) a call at 0.5 s does not
    // fire on the next forward tick, but one at 0.6 s does when it is reached. seek() itself fires
    // no calls.
    fresh_ = false;
    if (update) apply_values(*clip, position_);
}

void AnimationPlayer::queue(const std::string& name) {
    if (!has_animation(name)) {
        log::error(str("[AnimationPlayer] ", path(), " has no clip \"", name, "\" to queue"));
        return;
    }
    // With nothing to wait for, the clip starts at once. A clip taken from the queue later starts
    // from its beginning at speed 1.0, whatever the speed of the one before.
    if (!playing_) {
        play(name);
        return;
    }
    queue_.push_back(name);
}

void AnimationPlayer::apply_values(const Animation& clip, double time) {
    Node* base = root_node();
    for (const auto& track : clip.tracks()) {
        if (track.is_method() || track.values.empty()) continue;
        Node* target = base->get_node_or_null(track.path);
        if (!target) {
            std::string msg = str("[AnimationPlayer] clip \"", clip.name(), "\": no node \"",
                                  track.path, "\" under ", base->path());
            // The values are applied on every tick, so a missing node would fill the log; the
            // other tracks still run.
            if (log::once(msg)) log::error(msg);
            continue;
        }
        target->set(track.property, track.sample(time));
    }
}

// The interval is open at `from` and closed at `to`, so a key on the border of two ticks fires
// once: a tick from 0.1 to 0.2 fires the key at 0.2, and the tick from 0.2 to 0.3 skips it.
// include_from closes the near end too, for the first tick of a clip and for a wrap. Going
// backwards the same rule is mirrored.
void AnimationPlayer::fire_calls(const Animation& clip, double from, double to, bool include_from) {
    Node* base = root_node();
    ObjectId self = id();
    bool forward = to >= from;
    // Frame times add up with rounding errors: a key at 0.5 s is reached
    // after 30 frames of 1/60 s.
    const double eps = 1e-7;
    double lo = forward ? from : to, hi = forward ? to : from;
    // Gather first: calls may change the clip or free the player.
    struct Due {
        double time;
        ObjectId node;
        std::string op;
        Record args;
        std::function<void()> fn;
        std::string path;
    };
    std::vector<Due> due;
    for (const auto& track : clip.tracks()) {
        if (!track.is_method()) continue;
        for (const auto& k : track.calls) {
            bool inside = forward ? ((k.time > lo + eps || (include_from && k.time >= lo - eps)) &&
                                     k.time <= hi + eps)
                                  : ((k.time < hi - eps || (include_from && k.time <= hi + eps)) &&
                                     k.time >= lo - eps);
            if (!inside) continue;
            Node* target = base->get_node_or_null(track.path);
            // The node is kept by id, because an earlier call in the list may free it. A key with
            // a function needs no node and runs even when the path finds none.
            due.push_back(Due{k.time, target ? target->id() : 0, k.op, k.args, k.fn, track.path});
        }
    }
    // Calls run in the direction of play. Keys at the same time keep the order of their tracks,
    // and within a track the order in which they were added.
    std::stable_sort(due.begin(), due.end(), [forward](const Due& a, const Due& b) {
        return forward ? a.time < b.time : a.time > b.time;
    });
    for (auto& d : due) {
        if (d.fn) {
            d.fn();
        } else if (Node* n = static_cast<Node*>(object_from_id(d.node))) {
            n->call_op(d.op, d.args);
        } else {
            log::error(str("[AnimationPlayer] clip \"", clip.name(), "\": no node \"", d.path,
                           "\" for call \"", d.op, "\""));
        }
        if (!is_instance_valid(self)) return;
    }
}

void AnimationPlayer::engine_tick(double delta) {
    if (!playing_) return;
    // This copy of the pointer keeps the clip alive while its own calls stop the player or replace
    // the clip.
    auto clip = current_clip_;
    if (!clip) {
        playing_ = false;
        return;
    }
    ObjectId self = id();
    double speed = speed_ * play_speed_;
    double from = position_;
    double to = from + delta * speed;
    double len = clip->length();
    bool ended = false;
    if (clip->loop() && len > 0) {
        // Landing exactly on the end does not wrap yet: the end keys fire now, and the next tick
        // goes on from there. With length 1, a step from 0.95 to 1.05 wraps to 0.05 and fires the
        // keys in two sweeps, up to 1 and then from 0. Backwards, fmod(-0.05, 1) stays -0.05, and
        // adding the length gives 0.95.
        if (to > len || to < 0) {
            double wrapped = std::fmod(to, len);
            if (wrapped < 0) wrapped += len;
            // Calls up to the end, then from the start.
            const uint64_t starts = starts_;
            if (speed >= 0) {
                fire_calls(*clip, from, len, fresh_);
                if (!is_instance_valid(self) || starts_ != starts) return;
                fresh_ = true;
                fire_calls(*clip, 0, wrapped, true);
            } else {
                fire_calls(*clip, from, 0, fresh_);
                if (!is_instance_valid(self) || starts_ != starts) return;
                fire_calls(*clip, len, wrapped, true);
            }
            // A call that started a clip leaves it to run from its start.
            if (!is_instance_valid(self) || starts_ != starts) return;
            fresh_ = false;
            position_ = wrapped;
            apply_values(*clip, position_);
            return;
        }
    } else {
        // The tolerance ends a clip whose summed frame times fall just short of its length. A
        // looping clip of length 0 also comes here and ends on its first tick.
        if (to >= len - 1e-7 && speed >= 0) {
            to = len;
            ended = true;
        } else if (to <= 1e-7 && speed < 0) {
            to = 0;
            ended = true;
        }
    }
    position_ = to;
    // Values go first, so the calls find the nodes already at the new position.
    apply_values(*clip, position_);
    const uint64_t starts = starts_;
    fire_calls(*clip, from, to, fresh_);
    if (!is_instance_valid(self)) return;
    // A call that started a clip (another one, or this one again) leaves it
    // to run from its start, with the keys at its start still to fire.
    if (starts_ != starts) return;
    fresh_ = false;
    // A call that stopped the player has cleared playing_, and then no finish is reported.
    if (!ended || current_ != clip->name() || !playing_) return;
    // The name is copied because the code below overwrites or clears current_.
    std::string finished = current_;
    playing_ = false;
    if (!queue_.empty()) {
        std::string next = queue_.front();
        queue_.erase(queue_.begin());
        // The next clip's animation_started is emitted before this clip's animation_finished.
        start_clip(next, 1.0, false);
        apply_values(*get_animation(next), position_);
    } else {
        current_.clear();
        current_clip_.reset();
    }
    // Emitted last, since a handler may start a clip or free the player.
    animation_finished.emit(finished);
}

} // namespace dl
