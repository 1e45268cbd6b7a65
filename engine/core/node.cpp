/*
 * Keeps a tree of owned, named nodes in step with the running SceneTree. Adding a child links it
 * first and then walks its subtree through enter and ready; removing one walks its subtree through
 * exit first and then unlinks it. Callbacks may change the tree during these walks, so the walks
 * go by index and removal looks its child up afresh. Changes of structure, processing flags and
 * pause mode are reported to the tree through structure_changed().
 */
#include "engine/core/node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace dl {

// A name is never empty, since resolve() skips empty path segments and could not reach such a
// node.
Node::Node(std::string name) : name_(name.empty() ? std::string("Node") : std::move(name)) {}

Node::~Node() {
    // Children are destroyed with the vector; they never reach back into it.
    for (auto& c : children_)
        c->parent_ = nullptr;
}

void Node::set_name(std::string name) {
    if (name.empty() || name == name_) return;
    // Under a parent the name may gain a number, so siblings stay distinct and a path leads to one
    // node. A node without a parent takes the name as given.
    name_ = parent_ ? parent_->unique_child_name(name) : std::move(name);
}

std::string Node::path() const {
    if (!parent_) return "/" + name_;
    return parent_->path() + "/" + name_;
}

Node* Node::child(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

int Node::index_in_parent() const {
    if (!parent_) return -1;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return -1;
}

// Children Bag and Cat plus another Bag: the search starts at max(2, 3) and gives Bag3. With Bag
// alone it starts at 2 and gives Bag2. The loop ends because only finitely many names are taken.
std::string Node::unique_child_name(const std::string& wanted) const {
    auto taken = [&](const std::string& n) {
        for (const auto& c : children_)
            if (c->name_ == n) return true;
        return false;
    };
    if (!taken(wanted)) return wanted;
    // Start from the child count so that filling a list of same-named
    // children stays linear per child.
    for (size_t i = std::max<size_t>(2, children_.size() + 1);; ++i) {
        std::string candidate = wanted + std::to_string(i);
        if (!taken(candidate)) return candidate;
    }
}

Node* Node::add_child(std::unique_ptr<Node> child) {
    if (!child) return nullptr;
    if (child->parent_) {
        log::error(str("[Node] ", child->name_, " already has a parent; not added to ", path()));
        return nullptr;
    }
    Node* raw = child.get();
    // Must run before the push below, or the child would find its own name taken.
    raw->name_ = unique_child_name(raw->name_);
    raw->parent_ = this;
    children_.push_back(std::move(child));
    // Needs parent_ set, because the parent's factor goes into the product.
    raw->refresh_time_scale();
    raw->_parent_changed();
    if (tree_) {
        tree_->structure_changed();
        // The whole subtree enters before any of it becomes ready, so a _ready() callback can
        // already rely on the nodes around it being inside the tree.
        raw->propagate_enter(tree_);
        raw->propagate_ready();
    }
    _children_changed();
    return raw;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    if (!child || child->parent_ != this) {
        log::error(str("[Node] ", child ? child->name_ : std::string("null"), " is not a child of ",
                       path()));
        return nullptr;
    }
    // Exit runs while the child is still linked, so path() and parent() still work in its
    // callbacks.
    if (tree_) child->propagate_exit();
    // Look the child up again: exit callbacks may have moved it.
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    // Ownership is taken out first; the erase then destroys only an empty pointer.
    std::unique_ptr<Node> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    out->refresh_time_scale();
    out->_parent_changed();
    if (tree_) tree_->structure_changed();
    _children_changed();
    return out;
}

void Node::reparent(Node* new_parent) {
    // Moving a node below its own descendant would make the subtree own itself, cut off from the
    // rest.
    if (!new_parent || new_parent == parent_ || new_parent == this || is_ancestor_of(new_parent))
        return;
    if (!parent_) {
        log::error(str("[Node] ", name_, " has no parent to move from"));
        return;
    }
    // Inside a tree this runs exit and then enter again, but not _ready(), because ready_done_
    // stays set. A null result means an exit callback already moved the node, and that move
    // stands.
    auto self = parent_->remove_child(this);
    if (self) new_parent->add_child(std::move(self));
}

void Node::move_child(Node* child, int to_index) {
    if (!child || child->parent_ != this) return;
    int from = child->index_in_parent();
    int n = static_cast<int>(children_.size());
    // Negative positions count from the end: with 4 children, -1 becomes 3, while -9 becomes -5
    // and is clamped to 0.
    if (to_index < 0) to_index += n;
    to_index = std::clamp(to_index, 0, n - 1);
    if (from == to_index) return;
    auto moved = std::move(children_[from]);
    children_.erase(children_.begin() + from);
    // The target is the position after the move: A, B, C, D with A sent to 2 becomes B, C, D and
    // then B, C, A, D.
    children_.insert(children_.begin() + to_index, std::move(moved));
    if (tree_) tree_->structure_changed();
    _children_changed();
}

void Node::raise() {
    if (parent_) parent_->move_child(this, static_cast<int>(parent_->children_.size()) - 1);
}

// Consumes the path one segment at a time. From a node Main, "../Bg" steps to the parent and then
// to its child Bg.
Node* Node::resolve(std::string_view path) const {
    const Node* at = this;
    if (path.empty()) return nullptr;
    if (path.front() == '/') {
        // Absolute: "/root/..." starts from the root of the tree.
        while (at->parent_)
            at = at->parent_;
        path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        // The first segment must name the topmost node. A bare "/" leaves an empty segment, which
        // matches no name and gives null.
        if (first != at->name_) return nullptr;
        if (slash == std::string_view::npos) return const_cast<Node*>(at);
        path.remove_prefix(slash + 1);
    }
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Doubled or trailing slashes and "." stay at the current node, so "A//B/" equals "A/B".
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at = at->parent_;
            if (!at) return nullptr;
            continue;
        }
        const Node* next = nullptr;
        for (const auto& c : at->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<Node*>(at);
}

Node* Node::get_node(std::string_view path) const {
    Node* n = resolve(path);
    if (!n)
        log::error(str("[Node] node not found: \"", path, "\" (asked from ", this->path(), ")"));
    return n;
}

Node* Node::get_node_or_null(std::string_view path) const {
    return resolve(path);
}

Node* Node::find_parent(std::string_view name) const {
    for (Node* p = parent_; p; p = p->parent_)
        if (p->name_ == name) return p;
    return nullptr;
}

// Tests a child, then its whole subtree, before the next sibling, so a deep match under an earlier
// child wins over a later direct child.
Node* Node::find_node(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Node* n = c->find_node(name)) return n;
    }
    return nullptr;
}

// A node is not its own ancestor, and null has none.
bool Node::is_ancestor_of(const Node* other) const {
    for (const Node* p = other ? other->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

void Node::queue_free() {
    // The flag keeps a repeated call from queuing the node twice.
    if (queued_free_) return;
    SceneTree* t = tree_ ? tree_ : SceneTree::current();
    if (!t) {
        log::error(str("[Node] ", name_, ": queue_free with no tree running"));
        return;
    }
    queued_free_ = true;
    t->queue_delete(this);
}

void Node::remove_and_queue_free_children() {
    // A copy of the list: each removal changes it.
    std::vector<Node*> old;
    old.reserve(children_.size());
    for (const auto& c : children_)
        old.push_back(c.get());
    for (Node* c : old)
        c->remove_and_queue_free();
}

void Node::remove_and_queue_free() {
    SceneTree* t = tree_ ? tree_ : SceneTree::current();
    if (!t) {
        log::error(str("[Node] ", name_, ": remove_and_queue_free with no tree running"));
        return;
    }
    if (!parent_) {
        queue_free();
        return;
    }
    std::unique_ptr<Node> self = parent_->remove_child(this);
    if (!self) return; // an exit callback moved it; its new parent keeps it
    queued_free_ = true;
    // The tree takes ownership here, since the parent has already let go of the node.
    t->hold_until_frame_end(std::move(self));
}

void Node::set_time_scale(double scale) {
    // The negated comparison also catches not-a-number, for which every ordering test is false.
    if (!(scale >= 0) || !std::isfinite(scale)) {
        log::warn(
            str("[Node] ", name_, ": time scale ", scale, " refused (it stays ", time_scale_, ")"));
        return;
    }
    if (scale == time_scale_) return;
    time_scale_ = scale;
    refresh_time_scale();
}

void Node::refresh_time_scale() {
    // A parent at 0.5 and an own factor of 0.5 give 0.25.
    double scale = (parent_ ? parent_->effective_time_scale_ : 1.0) * time_scale_;
    // The children were computed from this same value, so an unchanged product ends the walk here.
    if (scale == effective_time_scale_) return; // the subtree is up to date
    effective_time_scale_ = scale;
    if (tree_ && (ticker_slot_[0] >= 0 || ticker_slot_[1] >= 0 || ticker_slot_[2] >= 0))
        tree_->ticker_time_scale_changed(this);
    for (auto& c : children_)
        c->refresh_time_scale();
}

// Outside a tree only the flag is stored; inside one, the tree is told only when the value really
// changes. The three setters below work alike.
void Node::set_process(bool on) {
    if (process_ == on) return;
    process_ = on;
    if (tree_) tree_->structure_changed();
}

void Node::set_physics_process(bool on) {
    if (physics_process_ == on) return;
    physics_process_ = on;
    if (tree_) tree_->structure_changed();
}

void Node::set_process_input(bool on) {
    if (process_input_ == on) return;
    process_input_ = on;
    if (tree_) tree_->structure_changed();
}

void Node::set_process_unhandled_input(bool on) {
    if (process_unhandled_ == on) return;
    process_unhandled_ = on;
    if (tree_) tree_->structure_changed();
}

void Node::set_pause_mode(PauseMode mode) {
    pause_mode_ = mode;
    if (tree_) tree_->structure_changed();
}

// While paused, the nearest node upwards that is not Inherit decides. A chain of Inherit up to the
// root means stopped.
bool Node::can_process() const {
    if (!tree_) return false;
    if (!tree_->paused()) return true;
    for (const Node* n = this; n; n = n->parent_) {
        if (n->pause_mode_ == PauseMode::Process) return true;
        if (n->pause_mode_ == PauseMode::Stop) return false;
    }
    return false;
}

// tree_ is set before the callbacks, so they see the node as inside. A child added by a callback
// has already entered through add_child(), and the check in the loop keeps it from entering twice.
void Node::propagate_enter(SceneTree* tree) {
    tree_ = tree;
    tree->node_entered(this);
    _entered_tree_internal();
    _enter_tree();
    tree_entered.emit();
    // Index loop: enter callbacks may add children.
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->tree_ != tree) children_[i]->propagate_enter(tree);
}

void Node::propagate_ready() {
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->propagate_ready();
    if (!ready_done_ && tree_) {
        // Set before the callback, so a nested walk started from _ready() cannot run it again.
        ready_done_ = true;
        _ready();
        ready.emit();
    }
}

void Node::propagate_exit() {
    // Goes backwards and checks the index again, because an exit callback may have shortened the
    // list.
    for (size_t i = children_.size(); i-- > 0;)
        if (i < children_.size()) children_[i]->propagate_exit();
    if (!tree_) return;
    _exiting_tree_internal();
    tree_exiting.emit();
    _exit_tree();
    tree_->node_exiting(this);
    // Cleared last: the callbacks and node_exiting() still need the tree.
    tree_ = nullptr;
}

bool Node::get_property(std::string_view name, Value& out) const {
    if (name == "time_scale") {
        out = time_scale_;
        return true;
    }
    return Object::get_property(name, out);
}

bool Node::set_property(std::string_view name, const Value& value) {
    double d;
    // A value that yields no number falls through to the properties registered on Object.
    if (name == "time_scale" && value_get(value, d)) {
        set_time_scale(d);
        return true;
    }
    return Object::set_property(name, value);
}

} // namespace dl
