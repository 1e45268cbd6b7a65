#pragma once
// The scene tree and its frame loop.
//
// One frame (`step`) runs, in this order:
//   1. input: queued events, each in three passes (see deliver_input);
//   2. next-frame calls queued during the previous frame;
//   3. physics: fixed steps of 1/60 s from an accumulator (at most 8 per
//      frame), each running the physics callbacks and then the physics
//      step hooks (collision);
//   4. timers;  5. tweens;  6. animation clips;
//   7. process callbacks (a parent before its children);
//   8. deferred calls;  9. deletion of nodes queued for freeing.
// Drawing happens after the step, in draw order (canvas layers by layer
// number, the world at 0; inside a layer by z-index, then tree order).
//
// The tree knows nodes, not drawables: its canvas (see Canvas below) is the
// drawing half that orders, picks and holds presses.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace dl {

class SceneTreeTimer;

// Nodes that the tree advances in one of its own phases (timers, tweens,
// clips) rather than through process callbacks.
class Ticker {
public:
    virtual ~Ticker() = default;
    virtual void engine_tick(double delta) = 0;
    // A hint that this ticker's tick comes soon, given in stages a few
    // ticks apart: each stage may bring into the cache what the next one
    // (or the tick) reads, following the ticker's data one pointer further
    // each time. It changes nothing; the default does nothing.
    static constexpr int PREFETCH_STAGES = 3;
    virtual void engine_prefetch(int /*stage*/) const {}
};

class SceneTree : public Object {
public:
    static constexpr double PHYSICS_STEP = 1.0 / 60.0;
    static constexpr int MAX_PHYSICS_STEPS = 8;

    SceneTree();
    ~SceneTree() override;
    const char* class_name() const override { return "SceneTree"; }

    // The tree of the running program (the last one created that is alive).
    static SceneTree* current();

    Node* root() const { return root_.get(); }
    // The screen shown: a child of the root beside the global services.
    Node* current_scene() const { return current_scene_.get(); }
    void set_current_scene(Node* scene) { current_scene_ = scene; }

    // ---- frame ----
    void step(double delta);
    uint64_t frame() const { return frame_; }
    double time() const { return time_; } // seconds of frames stepped
    double last_delta() const { return last_delta_; }
    double frames_per_second() const { return fps_; }
    // Hooks run after the physics callbacks of every physics step.
    using StepHook = std::function<void(double)>;
    int add_physics_step_hook(StepHook hook);
    void remove_physics_step_hook(int id);
    uint64_t physics_steps() const { return physics_steps_; }

    // ---- parts kept by the tree ----
    // An engine subsystem that lives as long as the tree, made by its own
    // module on first use (the collision space of the tree's bodies). The
    // tree owns it and destroys it after its nodes, so a part never outlives
    // its tree nor is found by another tree.
    class Part {
    public:
        virtual ~Part() = default;
    };
    enum class PartSlot { Collision, Count };
    Part* part(PartSlot slot) const { return parts_[static_cast<size_t>(slot)].get(); }
    // Keeps `part` in the slot (an empty slot only) and gives it back.
    Part* set_part(PartSlot slot, std::unique_ptr<Part> part);

    // ---- pause ----
    bool paused() const { return paused_; }
    void set_paused(bool p) { paused_ = p; }

    // ---- timers ----
    // A one-shot timer that frees itself after its timeout signal. With
    // `scaled_by`, it counts at that node's effective time scale while the
    // node lives (at real time once it is gone).
    SceneTreeTimer* create_timer(double seconds, bool process_while_paused = true,
                                 const Node* scaled_by = nullptr);

    // ---- canvas ----
    Vec2 canvas_size() const { return canvas_size_; }
    void set_canvas_size(Vec2 size);
    // The drawing half of the tree: the draw order of its drawable nodes,
    // the pick targets under the pointer, the presses they hold and the
    // current camera (engine/render/scene_canvas.h, which makes it with the
    // first drawable node that enters). The tree keeps it like a part and
    // calls it in its frame; without one it has nothing to pick.
    class Canvas {
    public:
        virtual ~Canvas() = default;
        // Pass 2 of deliver_input, for a pointer event no listener used.
        virtual void deliver_pointer(InputEvent& event) = 0;
        // The window lost the focus: presses under way are taken away.
        virtual void focus_lost() = 0;
        // After the canvas size changed, before canvas_resized.
        virtual void canvas_size_changed() = 0;
        // A node leaves the tree (after its exit callbacks).
        virtual void node_exiting(Node* node) = 0;
    };
    Canvas* canvas() const { return canvas_.get(); }
    // Keeps `canvas` when the tree has none yet and gives back the one kept.
    Canvas* set_canvas(std::unique_ptr<Canvas> canvas);

    // ---- input ----
    Input& input() { return input_; }
    void push_input(const InputEvent& event);
    // Delivers one event at once:
    //   pass 1: every node that listens (_input), in tree order;
    //   pass 2 (pointer events): the topmost visible pick target under the
    //           point (or the target that took this touch's press) and,
    //           for targets that pass, the ones below it;
    //   pass 3: unhandled-input callbacks in reverse tree order, when no
    //           pick target used the event.
    void deliver_input(InputEvent event);
    // Marks the current event as used so no later pass receives it.
    void set_input_as_handled() { input_handled_ = true; }
    bool input_handled() const { return input_handled_; }

    // Window and device notifications, to every node and to the signals.
    void notify_close_request();
    void notify_back_request();
    void notify_focus(bool focused);
    void notify_all(int what);

    Signal<> close_requested{this, "close_requested"};
    Signal<> back_requested{this, "back_requested"};
    Signal<bool> focus_changed{this, "focus_changed"};
    Signal<> canvas_resized{this, "canvas_resized"};
    // Emitted right before the frees of the frame (end of frame).
    Signal<> frame_ended{this, "frame_ended"};

    // ---- bookkeeping used by nodes ----
    void queue_delete(Node* node);
    // Keeps a node taken out of the tree until the end of the frame.
    void hold_until_frame_end(std::unique_ptr<Node> node);
    void structure_changed() { ++structure_version_; }
    // Grows with every change of the tree's structure (a node entered,
    // left or moved).
    uint64_t structure_version() const { return structure_version_; }
    void register_ticker(int kind, Node* node, Ticker* ticker);
    void unregister_ticker(int kind, Node* node);
    // The node's effective time scale changed (its tickers keep a copy).
    void ticker_time_scale_changed(Node* node);
    enum TickerKind { TICK_TIMER = 0, TICK_TWEEN = 1, TICK_CLIP = 2, TICK_KINDS = 3 };
    // From this many tickers of a kind on, the pass asks the tickers ahead
    // to fetch their data (Ticker::engine_prefetch).
    static constexpr size_t TICKER_FETCH_FROM = 8192;
    void node_entered(Node* node);
    void node_exiting(Node* node);
    size_t node_count() const { return node_count_; }

    // Quitting: the program's loop ends after the frame.
    void quit(int code = 0) {
        quit_requested_ = true;
        exit_code_ = code;
    }
    bool quit_requested() const { return quit_requested_; }
    int exit_code() const { return exit_code_; }

private:
    void run_physics(double delta);
    void run_tickers(int kind, double delta);
    void run_process(double delta);
    void run_frees();
    void refresh_lists();

    std::unique_ptr<Node> root_;
    Ref<Node> current_scene_;
    Input input_;
    std::vector<InputEvent> pending_input_;
    bool input_handled_ = false;

    bool paused_ = false;
    uint64_t frame_ = 0;
    double time_ = 0;
    double last_delta_ = 0;
    double physics_accum_ = 0;
    uint64_t physics_steps_ = 0;
    double fps_ = 0;
    double fps_time_ = 0;
    int fps_frames_ = 0;
    Vec2 canvas_size_{288, 162};

    std::vector<std::pair<int, StepHook>> physics_hooks_;
    int next_hook_id_ = 1;
    std::unique_ptr<Part> parts_[static_cast<size_t>(PartSlot::Count)];
    std::unique_ptr<Canvas> canvas_;

    // Tickers in registration order; a removed one leaves a hole (null
    // ticker) that the next pass of its kind closes.
    struct TickerEntry {
        Node* node;
        Ticker* ticker;
        double time_scale; // the node's effective time scale
    };
    std::vector<TickerEntry> tickers_[TICK_KINDS];
    size_t ticker_holes_[TICK_KINDS] = {0, 0, 0};
    std::vector<std::unique_ptr<SceneTreeTimer>> tree_timers_;
    std::vector<ObjectId> free_queue_;
    std::vector<std::unique_ptr<Node>> removed_;

    uint64_t structure_version_ = 1;
    uint64_t lists_version_ = 0;
    std::vector<ObjectId> process_list_;
    std::vector<ObjectId> physics_list_;
    std::vector<ObjectId> input_list_;
    std::vector<ObjectId> unhandled_list_;
    size_t node_count_ = 0;

    bool quit_requested_ = false;
    int exit_code_ = 0;
    int locale_listener_ = 0;
};

} // namespace dl
