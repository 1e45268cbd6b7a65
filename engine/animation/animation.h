#pragma once
// Animation clips and the clip player.
//
// A clip has a length and tracks. A value track sets a named property of a
// node (found by a path relative to the player's root, its parent by
// default) from keys, interpolated or discrete. A method track calls, at its
// keys, either a function given in code or an operation by name of the
// node. Clips are built in code:
//
//     auto clip = std::make_shared<Animation>("open", 0.2);
//     clip->value_track("Bg", "scale").key(0, Vec2{0.6, 0.6}).key(0.2, Vec2{1, 1});
//     clip->method_track(".").call(0.2, "_on_opened");
//     player->add_animation(clip);
//     player->play("open");

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"
#include "engine/core/value.h"

namespace dl {

class Animation {
public:
    enum class Interp { Linear, Discrete };

    struct ValueKey {
        double time;
        Value value;
        Trans trans = Trans::Linear;
        Ease ease = Ease::InOut;
    };
    struct CallKey {
        double time;
        std::string op;           // an operation by name of the node
        Record args;              // its arguments
        std::function<void()> fn; // or a function given in code
    };
    struct Track {
        std::string path;     // node path relative to the player's root
        std::string property; // empty for a method track
        Interp interp = Interp::Linear;
        std::vector<ValueKey> values;
        std::vector<CallKey> calls;

        Track& key(double time, Value v, Trans trans = Trans::Linear, Ease ease = Ease::InOut);
        Track& call(double time, std::string op, Record args = Record::array());
        Track& call(double time, std::function<void()> fn);
        bool is_method() const { return property.empty(); }
        // The value at `time` (keys are kept sorted).
        Value sample(double time) const;
    };

    Animation(std::string name, double length, bool loop = false)
        : name_(std::move(name)), length_(length), loop_(loop) {}

    const std::string& name() const { return name_; }
    double length() const { return length_; }
    void set_length(double l) { length_ = l; }
    bool loop() const { return loop_; }
    void set_loop(bool l) { loop_ = l; }

    Track& value_track(std::string path, std::string property, Interp interp = Interp::Linear);
    Track& method_track(std::string path);
    std::vector<Track>& tracks() { return tracks_; }
    const std::vector<Track>& tracks() const { return tracks_; }

private:
    std::string name_;
    double length_;
    bool loop_;
    std::vector<Track> tracks_;
};

class AnimationPlayer : public Node, public Ticker {
public:
    explicit AnimationPlayer(std::string name = "AnimationPlayer") : Node(std::move(name)) {}
    const char* class_name() const override { return "AnimationPlayer"; }

    void add_animation(std::shared_ptr<Animation> clip);
    bool has_animation(const std::string& name) const;
    std::shared_ptr<Animation> get_animation(const std::string& name) const;
    std::vector<std::string> animation_names() const;
    // Length of a clip, 0 (and a logged error) when it does not exist.
    double animation_length(const std::string& name) const;

    // Plays a clip; the clip that is already playing keeps running. An
    // unknown name is logged and nothing changes.
    void play(const std::string& name, double custom_speed = 1.0, bool from_end = false);
    void play_backwards(const std::string& name) { play(name, -1.0, true); }
    // Stops; with `reset` the position goes back to 0.
    void stop(bool reset = true);
    // Moves to a time; with `update` the values at that time are applied.
    void seek(double time, bool update = false);
    // Plays `name` after the current clip (and the clips queued before it).
    void queue(const std::string& name);
    void clear_queue() { queue_.clear(); }

    bool is_playing() const { return playing_; }
    const std::string& current_animation() const { return current_; }
    std::string assigned_animation() const { return assigned_; }
    double current_position() const { return position_; }
    double speed_scale() const { return speed_; }
    void set_speed_scale(double s) { speed_ = s; }

    // The node the track paths start from (the parent by default).
    void set_root(Node* root) { root_ = root; }
    Node* root_node() const;

    void engine_tick(double delta) override;

    Signal<std::string> animation_started{this, "animation_started"};
    Signal<std::string> animation_finished{this, "animation_finished"};

protected:
    void _entered_tree_internal() override;

private:
    void apply_values(const Animation& clip, double time);
    // Calls the method keys in the interval swept from `from` to `to`.
    void fire_calls(const Animation& clip, double from, double to, bool include_from);
    void start_clip(const std::string& name, double speed, bool from_end);

    std::map<std::string, std::shared_ptr<Animation>> clips_;
    std::vector<std::string> queue_;
    std::string current_;
    // The clip named by current_ (null when none plays), so a tick does not
    // look it up by name.
    std::shared_ptr<Animation> current_clip_;
    std::string assigned_;
    double position_ = 0;
    double speed_ = 1.0;
    double play_speed_ = 1.0;
    bool playing_ = false;
    bool fresh_ = false;  // keys at the start position still to fire
    uint64_t starts_ = 0; // clips started so far
    Ref<Node> root_;
};

} // namespace dl
