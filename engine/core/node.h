#pragma once
// Nodes: the tree of screen objects. A node has a name, ordered children that
// it owns, and a parent. Nodes are reached by name paths relative to a node
// ("GUI/Topbar/TimeLine", "../Bg", "/root/DataManager").
//
// Life of a node inside the tree:
//   added    -> enter-tree (parent before children)
//            -> ready (children before their parent; once per node)
//   each frame: input, physics, process callbacks (a parent before its children)
//   removed  -> exit-tree (children before their parent)
//   queue_free() deletes the node at the end of the frame;
//   remove_and_queue_free() takes it out of the tree at once (exit-tree runs
//   now, lookups no longer find it, its name is free) and deletes it at the
//   end of the frame, so handles and pointers held this frame stay valid.
//
// Time scale: every node has a factor (1 by default) that multiplies the
// time of its subtree. The factors of a node and its ancestors make its
// effective time scale, which scales what the tree advances for it: the
// process delta, timer nodes, tweens, clips and animated sprites (and with
// the process delta, particles). One-shot tree timers follow a node when
// one is given to create_timer. Physics steps stay at 1/60 s of real time,
// so collisions behave the same at every speed. A scale of 0 stops time
// below the node without pausing its input.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace dl {

class SceneTree;
struct InputEvent;

enum class PauseMode {
    Inherit, // like the parent (the root stops)
    Stop,    // stops while the tree is paused
    Process, // keeps running while the tree is paused
};

class Node : public Object {
public:
    explicit Node(std::string name = "Node");
    ~Node() override;
    const char* class_name() const override { return "Node"; }

    // ---- identity and tree ----
    const std::string& name() const { return name_; }
    void set_name(std::string name);
    Node* parent() const { return parent_; }
    SceneTree* tree() const { return tree_; }
    bool is_inside_tree() const { return tree_ != nullptr; }
    bool is_ready() const { return ready_done_; }
    std::string path() const; // "/root/Main/GUI"

    size_t child_count() const { return children_.size(); }
    Node* child(size_t index) const;
    int index_in_parent() const;
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }

    // Takes ownership and returns the child. A name already used by a sibling
    // gets a number appended ("Bag2"). The child must have no parent.
    Node* add_child(std::unique_ptr<Node> child);
    template <class T> T* add(std::unique_ptr<T> child) {
        return static_cast<T*>(add_child(std::unique_ptr<Node>(std::move(child))));
    }
    // Creates a child of type T in place.
    template <class T, class... Args> T* make_child(Args&&... args) {
        return add(std::make_unique<T>(std::forward<Args>(args)...));
    }
    // Detaches a child and gives it back to the caller.
    std::unique_ptr<Node> remove_child(Node* child);
    // Moves this node under another parent, keeping it alive.
    void reparent(Node* new_parent);
    void move_child(Node* child, int to_index);
    void raise(); // becomes the last child (drawn on top)

    // Finds a node by path; logs an error naming the path and this node when
    // it is missing and returns null.
    Node* get_node(std::string_view path) const;
    // Same without the error.
    Node* get_node_or_null(std::string_view path) const;
    template <class T> T* get_node_as(std::string_view path) const {
        return dynamic_cast<T*>(get_node(path));
    }
    bool has_node(std::string_view path) const { return get_node_or_null(path) != nullptr; }
    // The nearest ancestor with this name, or null.
    Node* find_parent(std::string_view name) const;
    // The first descendant with this name (depth first), or null.
    Node* find_node(std::string_view name) const;
    bool is_ancestor_of(const Node* other) const;

    // Deletes the node (and its subtree) at the end of the frame.
    void queue_free();
    bool is_queued_for_deletion() const { return queued_free_; }
    // Leaves the parent now (exit-tree runs, the name is free) and is
    // deleted at the end of the frame. A node without a parent is only
    // queued for deletion.
    void remove_and_queue_free();
    // remove_and_queue_free for every child, in order: the node is empty at
    // once, and its old children are deleted at the end of the frame.
    void remove_and_queue_free_children();

    // ---- time ----
    // The factor of this node's own time and its subtree's; negative or
    // not-a-number values are refused with a warning.
    void set_time_scale(double scale);
    double time_scale() const { return time_scale_; }
    // The product of the factors of this node and its ancestors.
    double effective_time_scale() const { return effective_time_scale_; }

    // ---- processing ----
    void set_process(bool on);
    void set_physics_process(bool on);
    void set_process_input(bool on);
    void set_process_unhandled_input(bool on);
    bool is_processing() const { return process_; }
    bool is_physics_processing() const { return physics_process_; }
    bool is_processing_input() const { return process_input_; }
    bool is_processing_unhandled_input() const { return process_unhandled_; }

    PauseMode pause_mode() const { return pause_mode_; }
    void set_pause_mode(PauseMode mode);
    // Whether the node runs now, given the tree's pause and the modes.
    bool can_process() const;

    // ---- callbacks for subclasses ----
    virtual void _enter_tree() {}
    virtual void _ready() {}
    virtual void _exit_tree() {}
    virtual void _process(double /*delta*/) {}
    virtual void _physics_process(double /*delta*/) {}
    virtual void _input(const InputEvent& /*event*/) {}
    virtual void _unhandled_input(const InputEvent& /*event*/) {}
    // Notifications from the window or device (close request, back request,
    // focus in/out), sent to every node of the tree.
    virtual void _notification(int /*what*/) {}

    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;

    // Kinds of node the engine walks often, known without a cast (a
    // dynamic_cast compares type names up the class hierarchy, which made
    // walks to the root the dearest part of a fight's frame).
    enum KindFlag : unsigned {
        KIND_CANVAS_ITEM = 1,
        KIND_CONTROL = 2,
        KIND_CANVAS_LAYER = 4,
        KIND_COLLISION_SHAPE = 8,
        // This bit and the ones above it are the game's own kinds, set by
        // its classes.
        KIND_FIRST_GAME = 1u << 16,
    };
    bool has_kind(unsigned flag) const { return (kind_flags_ & flag) != 0; }

protected:
    unsigned kind_flags_ = 0;
    // Engine-internal hooks for node kinds that depend on their place in the
    // tree (controls follow their parent's size): after the parent changed
    // and right after the node entered the tree, before _enter_tree.
    virtual void _parent_changed() {}
    virtual void _entered_tree_internal() {}
    // After a child was added, removed or moved (containers lay out again).
    virtual void _children_changed() {}
    // Right before the node leaves the tree (before tree_exiting and
    // _exit_tree), while it is still whole and inside the tree.
    virtual void _exiting_tree_internal() {}

private:
    friend class SceneTree;
    void propagate_enter(SceneTree* tree);
    void propagate_ready();
    void propagate_exit();
    std::string unique_child_name(const std::string& wanted) const;
    Node* resolve(std::string_view path) const;
    // Recomputes the effective time scale here and, where it changed, below.
    void refresh_time_scale();

    std::string name_;
    Node* parent_ = nullptr;
    SceneTree* tree_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    PauseMode pause_mode_ = PauseMode::Inherit;
    double time_scale_ = 1.0;
    double effective_time_scale_ = 1.0;
    bool ready_done_ = false;
    bool queued_free_ = false;
    bool process_ = false;
    bool physics_process_ = false;
    bool process_input_ = false;
    bool process_unhandled_ = false;
    // Where the tree keeps this node in each of its ticker lists (timers,
    // tweens, clips), -1 when not there: removal takes constant time.
    int ticker_slot_[3] = {-1, -1, -1};

public:
    // After the fields the frame reads, so they share the object's first
    // cache lines.
    Signal<> tree_entered{this, "tree_entered"};
    Signal<> ready{this, "ready"};
    Signal<> tree_exiting{this, "tree_exiting"};
};

// Notification codes for Node::_notification.
enum Notification : int {
    NOTIFICATION_WM_CLOSE_REQUEST = 1006,
    NOTIFICATION_WM_GO_BACK_REQUEST = 1007,
    NOTIFICATION_WM_FOCUS_IN = 1004,
    NOTIFICATION_WM_FOCUS_OUT = 1005,
    NOTIFICATION_TRANSLATION_CHANGED = 2010,
};

} // namespace dl
