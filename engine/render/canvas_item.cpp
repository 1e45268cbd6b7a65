/*
 * Holds the tree-side logic of the 2D canvas nodes: it turns local position, colour, z-index and
 * visibility into global values by walking up the parents, and reads and writes state by property
 * name. A point goes from local to layer space through the chain of canvas item parents, then to
 * canvas space through the enclosing CanvasLayer or, without one, the current Camera2D. Controls
 * also keep four offsets that must agree with their anchors and rectangle, so moves and resizes go
 * through the setters, which refresh them. Writes to state such as position, modulate or zoom are
 * followed by canvas_changed(). Property names a class does not handle are passed up to its base
 * class.
 */
#include "engine/render/canvas_item.h"

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/effects.h"
#include "engine/render/scene_canvas.h"

namespace dl {

// ---------------- CanvasItem ----------------

CanvasItem::CanvasItem(std::string name) : Node(std::move(name)) {
    // The flag is what the parent walks test with has_kind() before they static_cast a Node to
    // CanvasItem, so a node may carry it only if it really derives from this class.
    kind_flags_ |= KIND_CANVAS_ITEM;
}

// Defaulted here rather than inline because effects.h is included in this file, so the Effect
// owned by effect_ can be destroyed as a complete type.
CanvasItem::~CanvasItem() = default;

// tree() is dereferenced without a test, so this may run only once the node belongs to a tree.
// Overrides call the base version first.
void CanvasItem::_entered_tree_internal() {
    SceneCanvas::of(*tree());
}

// An empty kind removes the effect and counts as success. When make_effect() gives nothing, the
// result is false and the effect already in place stays.
bool CanvasItem::set_effect(std::string_view kind) {
    if (kind.empty()) {
        effect_.reset();
        return true;
    }
    // Built into a local first, so that a failed creation cannot cost the node its present effect.
    std::unique_ptr<Effect> made = make_effect(kind);
    if (!made) return false;
    effect_ = std::move(made);
    return true;
}

void CanvasItem::set_effect(std::unique_ptr<Effect> effect) {
    effect_ = std::move(effect);
}

// The warning goes through log::once() keyed by the full text, so a call repeated each frame does
// not flood the log, while another node name or parameter still gets its own line.
bool CanvasItem::set_effect_param(std::string_view name, const Value& value) {
    if (!effect_) {
        std::string msg = str("[Effect] ", this->name(), " has no effect to set \"", name, "\" on");
        if (log::once(msg)) log::warn(msg);
        return false;
    }
    return effect_->set_param(name, value);
}

// Without an effect the result is an empty Value, after a warning that is limited in the same way
// as in set_effect_param().
Value CanvasItem::effect_param(std::string_view name) const {
    if (!effect_) {
        std::string msg =
            str("[Effect] ", this->name(), " has no effect to read \"", name, "\" from");
        if (log::once(msg)) log::warn(msg);
        return {};
    }
    return effect_->param(name);
}

// Changes this node's own flag only; descendants keep theirs and is_visible_in_tree() combines
// them. Setting the same value again emits nothing.
void CanvasItem::set_visible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    canvas_changed();
    visibility_changed.emit();
}

// Starts at the node itself and goes up to the root. One hidden canvas item or layer is enough for
// false, and a node outside the tree is never visible. Plain nodes are stepped over, so hiding
// still reaches through them, unlike colour and transform, which stop there.
bool CanvasItem::is_visible_in_tree() const {
    if (!is_inside_tree()) return false;
    for (const Node* n = this; n; n = n->parent()) {
        if (n->has_kind(KIND_CANVAS_ITEM)) {
            if (!static_cast<const CanvasItem*>(n)->visible_) return false;
        } else if (n->has_kind(KIND_CANVAS_LAYER)) {
            if (!static_cast<const CanvasLayer*>(n)->visible()) return false;
        }
    }
    return true;
}

// Multiplies modulate_ from this node up to the first parent that is not a canvas item.
// self_modulate_ is left out, since it is not meant to pass to children.
Color CanvasItem::global_modulate() const {
    Color c = modulate_;
    for (Node* p = parent(); p && p->has_kind(KIND_CANVAS_ITEM); p = p->parent())
        c = static_cast<CanvasItem*>(p)->modulate_ * c;
    return c;
}

// Recurses upward while nodes are relative. A relative 2 under a relative 3 under an absolute 10
// gives 15; if the middle node were absolute, the result would be 5. A parent that is not a canvas
// item also ends the sum.
int CanvasItem::effective_z() const {
    if (!z_relative_) return z_index_;
    int z = z_index_;
    if (Node* p = parent(); p && p->has_kind(KIND_CANVAS_ITEM))
        z += static_cast<CanvasItem*>(p)->effective_z();
    return z;
}

// Each parent is multiplied on the left, so a point passes through the node's own transform first
// and the outermost one last. The chain ends at the first parent that is not a canvas item, which
// makes the result relative to the layer, without camera or layer transform.
Transform2D CanvasItem::global_transform() const {
    Transform2D t = local_transform();
    for (Node* p = parent(); p && p->has_kind(KIND_CANVAS_ITEM); p = p->parent())
        t = static_cast<CanvasItem*>(p)->local_transform() * t;
    return t;
}

// Finds the nearest enclosing layer. Plain nodes do not end this search, so a layer still applies
// to items whose transform chain was cut by such a node.
CanvasLayer* CanvasItem::canvas_layer() const {
    for (Node* p = parent(); p; p = p->parent())
        if (p->has_kind(KIND_CANVAS_LAYER)) return static_cast<CanvasLayer*>(p);
    return nullptr;
}

int CanvasItem::layer_index() const {
    CanvasLayer* l = canvas_layer();
    return l ? l->layer() : 0;
}

// A layer takes precedence over the camera: items inside one move with the camera only if the
// layer itself follows it. The current camera is asked only for items without a layer, and with
// neither a default transform is returned.
Transform2D CanvasItem::canvas_transform() const {
    if (CanvasLayer* l = canvas_layer()) return l->canvas_transform();
    if (SceneTree* t = tree())
        if (Camera2D* cam = SceneCanvas::of(*t).current_camera())
            return cam->view_transform(t->canvas_size());
    return {};
}

Transform2D CanvasItem::global_transform_with_canvas() const {
    return canvas_transform() * global_transform();
}

// Layer space here is the space global_transform() maps into. Pointer positions in canvas space
// must go through canvas_to_layer() first.
Vec2 CanvasItem::to_local(Vec2 layer_point) const {
    return global_transform().inverse().xform(layer_point);
}
Vec2 CanvasItem::to_global(Vec2 local_point) const {
    return global_transform().xform(local_point);
}
Vec2 CanvasItem::canvas_to_layer(Vec2 canvas_point) const {
    return canvas_transform().inverse().xform(canvas_point);
}
Vec2 CanvasItem::layer_to_canvas(Vec2 layer_point) const {
    return canvas_transform().xform(layer_point);
}

bool CanvasItem::get_property(std::string_view name, Value& out) const {
    if (name == "visible") {
        out = visible_;
    } else if (name == "modulate") {
        out = modulate_;
    } else if (name == "modulate:a") {
        out = modulate_.a;
    } else if (name == "self_modulate") {
        out = self_modulate_;
    } else if (name == "self_modulate:a") {
        out = self_modulate_.a;
    } else if (name == "z_index") {
        out = static_cast<int64_t>(z_index_);
    } else if (name == "effect") {
        // No effect reads as an empty string, which set_property() accepts as the request to
        // remove it, so a value read here can be written back.
        out = effect_ ? effect_->kind() : std::string();
    } else if (name.starts_with("effect:")) {
        // substr(7) drops the "effect:" prefix, so "effect:amount" asks for "amount". Without an
        // effect the answer is false and nothing is logged here.
        return effect_ && effect_->try_get_param(name.substr(7), out);
    } else {
        return Node::get_property(name, out);
    }
    return true;
}

// A branch is taken only when both the name and the value's type fit. A known name with a value of
// the wrong type therefore falls through to Node, whose answer is returned. The locals are read
// only after value_get() has filled them.
bool CanvasItem::set_property(std::string_view name, const Value& value) {
    double d;
    Color c;
    bool b;
    if (name == "visible" && value_get(value, b)) {
        set_visible(b);
    } else if (name == "modulate" && value_get(value, c)) {
        modulate_ = c;
        canvas_changed();
    } else if (name == "modulate:a" && value_get(value, d)) {
        modulate_.a = d;
        canvas_changed();
    } else if (name == "self_modulate" && value_get(value, c)) {
        self_modulate_ = c;
        canvas_changed();
    } else if (name == "self_modulate:a" && value_get(value, d)) {
        self_modulate_.a = d;
        canvas_changed();
    } else if (name == "z_index" && value_get(value, d)) {
        // The cast cuts toward zero, so a value animated from 0 to 3 changes the order in whole
        // steps: 2.9 still counts as 2.
        z_index_ = static_cast<int>(d);
        canvas_changed();
    } else if (auto* s = std::get_if<std::string>(&value); name == "effect" && s) {
        return set_effect(*s);
    } else if (name.starts_with("effect:")) {
        // A bad name or value is logged by the caller (Object::set, tweens).
        return effect_ && effect_->try_set_param(name.substr(7), value);
    } else {
        return Node::set_property(name, value);
    }
    return true;
}

// Names that touch the same storage give the same address: "modulate" and "modulate:a" both yield
// &modulate_, so a caller can tell that they overlap.
const void* CanvasItem::engine_property_address(std::string_view name) const {
    if (name.starts_with("modulate")) return &modulate_;
    if (name.starts_with("self_modulate")) return &self_modulate_;
    return Node::engine_property_address(name);
}

// ---------------- Node2D ----------------

const void* Node2D::engine_property_address(std::string_view name) const {
    // The transform's fields lie together.
    if (name.starts_with("position") || name.starts_with("rotation") || name == "scale" ||
        name == "pivot")
        return &position_;
    return CanvasItem::engine_property_address(name);
}

// The point where local (0, 0) lands in layer space, which need not equal position_ even without a
// parent, as a pivot can shift it.
Vec2 Node2D::global_position() const {
    return global_transform().origin();
}

void Node2D::set_global_position(Vec2 p) {
    auto* parent_ci = parent() && parent()->has_kind(KIND_CANVAS_ITEM)
                          ? static_cast<CanvasItem*>(parent())
                          : nullptr;
    if (!parent_ci) {
        position_ = p;
        canvas_changed();
        return;
    }
    // Brings the target into the parent's space, the one in which position_ is measured.
    Vec2 local = parent_ci->global_transform().inverse().xform(p);
    // The node's origin lands on `local`; with a pivot the origin is offset.
    Transform2D mine = local_transform();
    // Moves by the difference instead of assigning. With position x 10, origin x 14 and a target
    // of 20, 6 is added: position becomes 16 and the origin lands on 20.
    position_ += local - mine.origin();
    canvas_changed();
}

bool Node2D::get_property(std::string_view name, Value& out) const {
    if (name == "position") {
        out = position_;
    } else if (name == "position:x") {
        out = position_.x;
    } else if (name == "position:y") {
        out = position_.y;
    } else if (name == "global_position") {
        out = global_position();
    } else if (name == "rotation") {
        out = rotation_;
    } else if (name == "rotation_degrees") {
        out = rotation_degrees();
    } else if (name == "scale") {
        out = scale_;
    } else if (name == "pivot") {
        out = pivot_;
    } else {
        return CanvasItem::get_property(name, out);
    }
    return true;
}

bool Node2D::set_property(std::string_view name, const Value& value) {
    double d;
    Vec2 v;
    if (name == "position" && value_get(value, v)) {
        position_ = v;
        canvas_changed();
    } else if (name == "position:x" && value_get(value, d)) {
        position_.x = d;
        canvas_changed();
    } else if (name == "position:y" && value_get(value, d)) {
        position_.y = d;
        canvas_changed();
    } else if (name == "global_position" && value_get(value, v)) {
        // Needs the setter, since the point must first be converted into the parent's space; the
        // other fields can be stored as given.
        set_global_position(v);
    } else if (name == "rotation" && value_get(value, d)) {
        rotation_ = d;
        canvas_changed();
    } else if (name == "rotation_degrees" && value_get(value, d)) {
        set_rotation_degrees(d);
    } else if (name == "scale" && value_get(value, v)) {
        scale_ = v;
        canvas_changed();
    } else if (name == "pivot" && value_get(value, v)) {
        pivot_ = v;
        canvas_changed();
    } else {
        return CanvasItem::set_property(name, value);
    }
    return true;
}

// ---------------- Control ----------------

const void* Control::engine_property_address(std::string_view name) const {
    // The rectangle's fields lie together.
    if (name.starts_with("position") || name.starts_with("rect_") || name == "size" ||
        name == "scale" || name.starts_with("rotation") || name == "pivot_offset")
        return &position_;
    return CanvasItem::engine_property_address(name);
}

Control::Control(std::string name) : CanvasItem(std::move(name)) {
    // Added to the flag set by the base constructor, so a control passes both the canvas item and
    // the control test.
    kind_flags_ |= KIND_CONTROL;
}

// Only a direct Control parent supplies its own size; under any other parent the whole canvas is
// the reference. SceneTree::current() serves controls laid out before they enter a tree.
Vec2 Control::parent_size() const {
    if (Node* p = parent(); p && p->has_kind(KIND_CONTROL)) return static_cast<Control*>(p)->size();
    if (SceneTree* t = tree()) return t->canvas_size();
    if (SceneTree* t = SceneTree::current()) return t->canvas_size();
    return {};
}

// Derives the offsets from the present rectangle: each is the distance of an edge from its anchor
// point. With parent width 200, right anchor 1, position 10 and width 50, the right offset is 60 -
// 200 = -140. Must run after position_, size_ or an anchor changes, or the next update_layout()
// would bring back the old rectangle.
void Control::store_offsets() {
    Vec2 ps = parent_size();
    offsets_[0] = position_.x - anchors_[0] * ps.x;
    offsets_[1] = position_.y - anchors_[1] * ps.y;
    offsets_[2] = position_.x + size_.x - anchors_[2] * ps.x;
    offsets_[3] = position_.y + size_.y - anchors_[3] * ps.y;
}

void Control::set_position(Vec2 p) {
    position_ = p;
    canvas_changed();
    store_offsets();
}

Vec2 Control::combined_min_size() const {
    Vec2 c = content_min_size();
    return {std::max(c.x, min_size_.x), std::max(c.y, min_size_.y)};
}

// Raises the size to the combined minimum, then stores the offsets even if the size stayed the
// same, because the position may have changed before the call. Only a real change notifies and
// lays out the children, which also keeps the recursion from running on without need.
void Control::set_size(Vec2 s) {
    Vec2 m = combined_min_size();
    s.x = std::max(s.x, m.x);
    s.y = std::max(s.y, m.y);
    bool changed = !(s == size_);
    size_ = s;
    canvas_changed();
    store_offsets();
    if (!changed) return;
    // The hook and the signal run before the child controls are laid out, so handlers see this
    // control's new size but anchored children still at their old rectangles.
    _resized();
    resized.emit();
    for (size_t i = 0; i < child_count(); ++i)
        if (Node* c = child(i); c->has_kind(KIND_CONTROL))
            static_cast<Control*>(c)->update_layout();
}

void Control::set_min_size(Vec2 s) {
    min_size_ = s;
    notify_min_size_changed();
    // Passes the old size on purpose: set_size() raises it to the new minimum. A lowered minimum
    // does not shrink the control here.
    if (size_.x < s.x || size_.y < s.y) set_size(size_);
}

void Control::notify_min_size_changed() {
    minimum_size_changed.emit();
}

// Leaves the rectangle where it is and recomputes the offsets for the new anchors, so the effect
// shows when the parent's size next changes.
void Control::set_anchors(double left, double top, double right, double bottom) {
    anchors_[0] = left;
    anchors_[1] = top;
    anchors_[2] = right;
    anchors_[3] = bottom;
    store_offsets();
}

// Unlike set_anchors(), this moves the control at once: zero offsets with anchors 0, 0, 1, 1 make
// the rectangle equal to the parent's area, unless the minimum size is larger.
void Control::set_anchors_full_rect() {
    anchors_[0] = anchors_[1] = 0;
    anchors_[2] = anchors_[3] = 1;
    for (double& o : offsets_)
        o = 0;
    update_layout();
}

void Control::update_layout() {
    bool anchored = anchors_[0] != 0 || anchors_[1] != 0 || anchors_[2] != 0 || anchors_[3] != 0;
    // With all anchors at zero the rectangle does not depend on the parent's size, so there is
    // nothing to recompute.
    if (!anchored) return;
    Vec2 ps = parent_size();
    Vec2 pos{anchors_[0] * ps.x + offsets_[0], anchors_[1] * ps.y + offsets_[1]};
    Vec2 end{anchors_[2] * ps.x + offsets_[2], anchors_[3] * ps.y + offsets_[3]};
    // Saved because set_size() overwrites the offsets. With offsets 10 and -10, anchors 0 and 1,
    // parent width 100 and minimum 90, the width becomes 90 instead of 80 and the stored right
    // offset would be 0. At parent width 200 the control would then be 190 wide rather than the
    // intended 180.
    double saved[4] = {offsets_[0], offsets_[1], offsets_[2], offsets_[3]};
    position_ = pos;
    canvas_changed();
    set_size(end - pos);
    // Keep the offsets the layout was made from, even when the minimum
    // size made the rectangle larger.
    for (int i = 0; i < 4; ++i)
        offsets_[i] = saved[i];
}

void Control::_parent_changed() {
    update_layout();
}
// Laid out again on entry, since parent_size() can now take the canvas size from the node's own
// tree.
void Control::_entered_tree_internal() {
    CanvasItem::_entered_tree_internal();
    update_layout();
}

Vec2 Control::global_position() const {
    return global_transform().origin();
}

void Control::set_global_position(Vec2 p) {
    auto* parent_ci = parent() && parent()->has_kind(KIND_CANVAS_ITEM)
                          ? static_cast<CanvasItem*>(parent())
                          : nullptr;
    if (!parent_ci) {
        // position_ minus the local origin is the shift caused by the pivot; adding it makes the
        // origin, not position_, land on p. Going through set_position() keeps the anchor offsets
        // in step.
        set_position(p + (position_ - local_transform().origin()));
        return;
    }
    Vec2 local = parent_ci->global_transform().inverse().xform(p);
    set_position(position_ + (local - local_transform().origin()));
}

// All four corners are transformed because rotation can make any of them the outermost. A 40x10
// control turned by 90 degrees gives a box 10 wide and 40 high. The result is in layer space.
Rect2 Control::global_rect() const {
    Transform2D t = global_transform();
    Vec2 a = t.xform({0, 0}), b = t.xform({size_.x, 0}), c = t.xform({0, size_.y}),
         d = t.xform(size_);
    Vec2 lo{std::min({a.x, b.x, c.x, d.x}), std::min({a.y, b.y, c.y, d.y})};
    Vec2 hi{std::max({a.x, b.x, c.x, d.x}), std::max({a.y, b.y, c.y, d.y})};
    return {lo, hi - lo};
}

// The same bounding box as global_rect(), but with the layer or camera transform included.
Rect2 Control::canvas_rect() const {
    Transform2D t = global_transform_with_canvas();
    Vec2 a = t.xform({0, 0}), b = t.xform({size_.x, 0}), c = t.xform({0, size_.y}),
         d = t.xform(size_);
    Vec2 lo{std::min({a.x, b.x, c.x, d.x}), std::min({a.y, b.y, c.y, d.y})};
    Vec2 hi{std::max({a.x, b.x, c.x, d.x}), std::max({a.y, b.y, c.y, d.y})};
    return {lo, hi - lo};
}

// No value means the children are not clipped by this control. For a rotated control the clip area
// is the upright bounding box, not the turned rectangle.
std::optional<Rect2> Control::clip_rect_for_children() const {
    if (!clip_contents_) return std::nullopt;
    return canvas_rect();
}

// Safe to call repeatedly with the same state: signals are emitted only when the pointer enters or
// leaves.
void Control::_pick_hover(bool inside) {
    if (hovered_ == inside) return;
    hovered_ = inside;
    if (inside)
        mouse_entered.emit();
    else
        mouse_exited.emit();
}

bool Control::get_property(std::string_view name, Value& out) const {
    if (name == "position" || name == "rect_position") {
        out = position_;
    } else if (name == "position:x") {
        out = position_.x;
    } else if (name == "position:y") {
        out = position_.y;
    } else if (name == "size" || name == "rect_size") {
        out = size_;
    } else if (name == "scale" || name == "rect_scale") {
        out = scale_;
    } else if (name == "rotation") {
        out = rotation_;
    } else if (name == "rotation_degrees" || name == "rect_rotation") {
        out = rad_to_deg(rotation_);
    } else if (name == "pivot_offset" || name == "rect_pivot_offset") {
        out = pivot_;
    } else if (name == "global_position" || name == "rect_global_position") {
        out = global_position();
    } else if (name == "min_size" || name == "rect_min_size") {
        out = min_size_;
    } else {
        return CanvasItem::get_property(name, out);
    }
    return true;
}

// Position and size go through their setters so that the anchor offsets and the minimum size are
// respected. Scale, rotation and pivot play no part in the layout and are written directly.
bool Control::set_property(std::string_view name, const Value& value) {
    double d;
    Vec2 v;
    if ((name == "position" || name == "rect_position") && value_get(value, v)) {
        set_position(v);
    } else if (name == "position:x" && value_get(value, d)) {
        set_position({d, position_.y});
    } else if (name == "position:y" && value_get(value, d)) {
        set_position({position_.x, d});
    } else if ((name == "size" || name == "rect_size") && value_get(value, v)) {
        set_size(v);
    } else if ((name == "scale" || name == "rect_scale") && value_get(value, v)) {
        scale_ = v;
        canvas_changed();
    } else if (name == "rotation" && value_get(value, d)) {
        rotation_ = d;
        canvas_changed();
    } else if ((name == "rotation_degrees" || name == "rect_rotation") && value_get(value, d)) {
        // rotation_ is held in radians; the degree names convert on the way in and out.
        rotation_ = deg_to_rad(d);
        canvas_changed();
    } else if ((name == "pivot_offset" || name == "rect_pivot_offset") && value_get(value, v)) {
        pivot_ = v;
        canvas_changed();
    } else if ((name == "global_position" || name == "rect_global_position") &&
               value_get(value, v)) {
        set_global_position(v);
    } else if ((name == "min_size" || name == "rect_min_size") && value_get(value, v)) {
        set_min_size(v);
    } else {
        return CanvasItem::set_property(name, value);
    }
    return true;
}

// ---------------- CanvasLayer ----------------

Transform2D CanvasLayer::canvas_transform() const {
    // The layer's own transform is applied first and the camera's view after it. Outside a tree or
    // without a current camera, a following layer behaves like a fixed one.
    if (follow_camera_)
        if (SceneTree* t = tree())
            if (Camera2D* cam = SceneCanvas::of(*t).current_camera())
                return cam->view_transform(t->canvas_size()) * transform();
    return transform();
}

bool CanvasLayer::get_property(std::string_view name, Value& out) const {
    if (name == "offset") {
        out = offset_;
    } else if (name == "scale") {
        out = scale_;
    } else if (name == "visible") {
        out = visible_;
    } else if (name == "follow_camera") {
        out = follow_camera_;
    } else {
        return Node::get_property(name, out);
    }
    return true;
}

bool CanvasLayer::set_property(std::string_view name, const Value& value) {
    Vec2 v;
    bool b;
    if (name == "offset" && value_get(value, v)) {
        offset_ = v;
        canvas_changed();
    } else if (name == "scale" && value_get(value, v)) {
        scale_ = v;
        canvas_changed();
    } else if (name == "visible" && value_get(value, b)) {
        visible_ = b;
        canvas_changed();
    } else if (name == "follow_camera" && value_get(value, b)) {
        follow_camera_ = b;
        canvas_changed();
    } else {
        return Node::set_property(name, value);
    }
    return true;
}

// ---------------- Camera2D ----------------

bool Camera2D::is_current() const {
    return tree() && SceneCanvas::of(*tree()).current_camera() == this;
}

// The wish is remembered, so the call also works before the camera is in a tree;
// _entered_tree_internal() then carries it out.
void Camera2D::make_current() {
    want_current_ = true;
    if (tree()) SceneCanvas::of(*tree()).set_current_camera(this);
}

void Camera2D::_entered_tree_internal() {
    Node2D::_entered_tree_internal();
    SceneCanvas& canvas = SceneCanvas::of(*tree());
    // The first camera to enter becomes current by itself; a later one takes over only if
    // make_current() was called on it.
    if (want_current_ || !canvas.current_camera()) canvas.set_current_camera(this);
}

// A zoom of 0 on an axis counts as 1, which avoids a division by zero. With a 320x180 canvas, zoom
// 2 and a centred target at (100, 100), top_left is (20, 55), and the target lands on (160, 90),
// the middle of the canvas.
Transform2D Camera2D::view_transform(Vec2 canvas_size) const {
    Vec2 target = global_position() + offset_;
    Vec2 z{zoom_.x != 0 ? zoom_.x : 1, zoom_.y != 0 ? zoom_.y : 1};
    Vec2 top_left =
        centered_ ? target - Vec2{canvas_size.x / (2 * z.x), canvas_size.y / (2 * z.y)} : target;
    // canvas = (world - top_left) * zoom
    return Transform2D::scaling(z) * Transform2D::translation(-top_left);
}

bool Camera2D::get_property(std::string_view name, Value& out) const {
    if (name == "offset") {
        out = offset_;
    } else if (name == "offset:x") {
        out = offset_.x;
    } else if (name == "offset:y") {
        out = offset_.y;
    } else if (name == "zoom") {
        out = zoom_;
    } else {
        return Node2D::get_property(name, out);
    }
    return true;
}

bool Camera2D::set_property(std::string_view name, const Value& value) {
    double d;
    Vec2 v;
    if (name == "offset" && value_get(value, v)) {
        offset_ = v;
        canvas_changed();
    } else if (name == "offset:x" && value_get(value, d)) {
        offset_.x = d;
        canvas_changed();
    } else if (name == "offset:y" && value_get(value, d)) {
        offset_.y = d;
        canvas_changed();
    } else if (name == "zoom" && value_get(value, v)) {
        zoom_ = v;
        canvas_changed();
    } else {
        return Node2D::set_property(name, value);
    }
    return true;
}

} // namespace dl
