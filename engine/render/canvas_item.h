#pragma once
// Drawable nodes and their coordinates.
//
// Spaces:
//   local   - a node's own coordinates;
//   layer   - the coordinates of its canvas layer (the world, for nodes that
//             are not under a CanvasLayer); "global" positions are in it;
//   canvas  - pixels of the visible canvas (288 or more wide, 162 high);
//             the world reaches it through the current camera, a canvas
//             layer through its own offset and scale.
// A drawable node's transform is inherited from drawable ancestors up to
// the nearest canvas layer (or a plain node, which starts a new top level).

#include <memory>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/node.h"

namespace dl {

// Every change that can move, show, hide, tint, clip or reorder a drawable
// node counts here; a tree keeps its draw order while the count stands.
inline uint64_t& canvas_change_count() {
    static uint64_t n = 0;
    return n;
}
inline void canvas_changed() {
    ++canvas_change_count();
}

class Renderer;
class CanvasLayer;
class Control;
class Effect;

struct DrawState {
    Renderer* renderer = nullptr;
    Transform2D transform;     // local -> canvas pixels
    Color modulate;            // inherited modulation times self modulation
    std::optional<Rect2> clip; // in canvas pixels
};

enum class MouseFilter { Stop, Pass, Ignore };

class CanvasItem : public Node {
public:
    explicit CanvasItem(std::string name = "CanvasItem");
    ~CanvasItem() override;
    const char* class_name() const override { return "CanvasItem"; }

    bool visible() const { return visible_; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible and every drawable ancestor visible, and inside the tree.
    bool is_visible_in_tree() const;

    // Modulation applies to the node and its children; self modulation to
    // the node alone.
    Color modulate() const { return modulate_; }
    void set_modulate(Color c) {
        modulate_ = c;
        canvas_changed();
    }
    Color self_modulate() const { return self_modulate_; }
    void set_self_modulate(Color c) {
        self_modulate_ = c;
        canvas_changed();
    }
    Color global_modulate() const; // product of the chain

    int z_index() const { return z_index_; }
    void set_z_index(int z) {
        z_index_ = z;
        canvas_changed();
    }
    bool z_as_relative() const { return z_relative_; }
    void set_z_as_relative(bool r) {
        z_relative_ = r;
        canvas_changed();
    }
    int effective_z() const;

    // The transform from local to the parent's coordinates.
    virtual Transform2D local_transform() const { return {}; }
    // Local -> layer coordinates.
    Transform2D global_transform() const;
    // Layer -> canvas pixels (camera or canvas layer).
    Transform2D canvas_transform() const;
    // Local -> canvas pixels.
    Transform2D global_transform_with_canvas() const;
    CanvasLayer* canvas_layer() const;
    int layer_index() const; // 0 for the world

    // Conversions.
    Vec2 to_local(Vec2 layer_point) const;
    Vec2 to_global(Vec2 local_point) const;
    Vec2 canvas_to_layer(Vec2 canvas_point) const;
    Vec2 layer_to_canvas(Vec2 layer_point) const;

    // Drawing: called once per frame for visible nodes in draw order.
    virtual void _draw(const DrawState& /*state*/) {}

    // One effect drawn with the node (effects.h); its parameters are also
    // the properties "effect:<name>", and "effect" is its name.
    Effect* effect() const { return effect_.get(); }
    // A new effect by name ("" removes it); an unknown name is logged once
    // and leaves the node as it was.
    bool set_effect(std::string_view kind);
    void set_effect(std::unique_ptr<Effect> effect);
    // A parameter of the effect; without an effect, or with an unknown
    // name, logged once and false.
    bool set_effect_param(std::string_view name, const Value& value);
    Value effect_param(std::string_view name) const;
    // The rectangle the node draws in (local coordinates), which shaped
    // effects follow; empty for nodes without one.
    virtual Rect2 effect_bounds() const { return {}; }
    // Whether a drawable child of this node is clipped to it (canvas pixels).
    virtual std::optional<Rect2> clip_rect_for_children() const { return std::nullopt; }

    // Picking by pointer: an item that takes presses (controls, press areas
    // in the world) says whether a point in its local coordinates hits it.
    virtual bool is_pick_target() const { return false; }
    virtual bool pick_contains(Vec2 /*local*/) const { return false; }
    virtual MouseFilter pick_filter() const { return MouseFilter::Stop; }
    // Receives a pointer event with `local` set; true when it used it.
    virtual bool _pick_input(const InputEvent& /*event*/) { return false; }
    // Hover changes for the topmost pick target under the pointer.
    virtual void _pick_hover(bool /*inside*/) {}

    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;
    const void* engine_property_address(std::string_view name) const override;

    Signal<> visibility_changed{this, "visibility_changed"};

protected:
    // Gives the tree its drawing half (SceneCanvas) when it has none yet.
    void _entered_tree_internal() override;

private:
    bool visible_ = true;
    Color modulate_;
    Color self_modulate_;
    int z_index_ = 0;
    bool z_relative_ = true;
    std::unique_ptr<Effect> effect_;
};

class Node2D : public CanvasItem {
public:
    explicit Node2D(std::string name = "Node2D") : CanvasItem(std::move(name)) {}
    const char* class_name() const override { return "Node2D"; }

    Vec2 position() const { return position_; }
    void set_position(Vec2 p) {
        position_ = p;
        canvas_changed();
    }
    double rotation() const { return rotation_; } // radians
    void set_rotation(double r) {
        rotation_ = r;
        canvas_changed();
    }
    double rotation_degrees() const { return rad_to_deg(rotation_); }
    void set_rotation_degrees(double d) {
        rotation_ = deg_to_rad(d);
        canvas_changed();
    }
    Vec2 scale() const { return scale_; }
    void set_scale(Vec2 s) {
        scale_ = s;
        canvas_changed();
    }
    // The point (local) around which the node turns and scales.
    Vec2 pivot() const { return pivot_; }
    void set_pivot(Vec2 p) {
        pivot_ = p;
        canvas_changed();
    }

    Vec2 global_position() const;
    void set_global_position(Vec2 p);

    Transform2D local_transform() const override {
        return Transform2D::compose(position_, rotation_, scale_, pivot_);
    }

    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;
    const void* engine_property_address(std::string_view name) const override;

private:
    Vec2 position_;
    double rotation_ = 0;
    Vec2 scale_{1, 1};
    Vec2 pivot_;
};

// The base of interface controls: a rectangle with a pivot, scale and
// rotation of its own, anchors to its parent's rectangle (or the visible
// canvas), a mouse filter and a minimum size.
class Control : public CanvasItem {
public:
    explicit Control(std::string name = "Control");
    const char* class_name() const override { return "Control"; }

    Vec2 position() const { return position_; }
    void set_position(Vec2 p);
    Vec2 size() const { return size_; }
    void set_size(Vec2 s);
    Rect2 rect() const { return {position_, size_}; }
    Vec2 min_size() const { return min_size_; }
    void set_min_size(Vec2 s);
    // The content's own minimum (text, texture, children of containers).
    virtual Vec2 content_min_size() const { return {}; }
    Vec2 combined_min_size() const;

    Vec2 pivot_offset() const { return pivot_; }
    void set_pivot_offset(Vec2 p) {
        pivot_ = p;
        canvas_changed();
    }
    Vec2 scale() const { return scale_; }
    void set_scale(Vec2 s) {
        scale_ = s;
        canvas_changed();
    }
    double rotation() const { return rotation_; } // radians
    void set_rotation(double r) {
        rotation_ = r;
        canvas_changed();
    }

    Vec2 global_position() const;
    void set_global_position(Vec2 p);
    // The rectangle in layer coordinates (axis-aligned bounds).
    Rect2 global_rect() const;
    // The rectangle in canvas pixels (axis-aligned bounds).
    Rect2 canvas_rect() const;

    // Anchors: 0..1 of the parent's size (left, top, right, bottom). The
    // offsets are kept so that the rectangle follows the parent's size.
    void set_anchors(double left, double top, double right, double bottom);
    // Fills the parent's rectangle (anchors 0,0,1,1 and no offsets).
    void set_anchors_full_rect();
    double anchor(int side) const { return anchors_[side]; }
    // Recomputes the rectangle from anchors after the parent's size changed.
    void update_layout();

    MouseFilter mouse_filter() const { return mouse_filter_; }
    void set_mouse_filter(MouseFilter f) {
        mouse_filter_ = f;
        canvas_changed();
    }
    bool clip_contents() const { return clip_contents_; }
    void set_clip_contents(bool c) {
        clip_contents_ = c;
        canvas_changed();
    }

    // Pointer input for this control (local coordinates in event.local);
    // return true to stop it going further.
    virtual bool _gui_input(const InputEvent& /*event*/) { return false; }

    Transform2D local_transform() const override {
        return Transform2D::compose(position_, rotation_, scale_, pivot_);
    }
    std::optional<Rect2> clip_rect_for_children() const override;

    Rect2 effect_bounds() const override { return {{0, 0}, size_}; }
    bool is_pick_target() const override { return mouse_filter_ != MouseFilter::Ignore; }
    bool pick_contains(Vec2 local) const override { return Rect2({0, 0}, size_).has_point(local); }
    MouseFilter pick_filter() const override { return mouse_filter_; }
    bool _pick_input(const InputEvent& event) override { return _gui_input(event); }
    void _pick_hover(bool inside) override;
    bool is_hovered() const { return hovered_; }

    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;
    const void* engine_property_address(std::string_view name) const override;

    Signal<> resized{this, "resized"};
    Signal<> mouse_entered{this, "mouse_entered"};
    Signal<> mouse_exited{this, "mouse_exited"};
    Signal<> minimum_size_changed{this, "minimum_size_changed"};

protected:
    // Called after the size changed (containers lay out their children).
    virtual void _resized() {}
    Vec2 parent_size() const;
    void notify_min_size_changed();
    void _parent_changed() override;
    void _entered_tree_internal() override;

private:
    void store_offsets();
    Vec2 position_;
    Vec2 size_;
    Vec2 min_size_;
    Vec2 pivot_;
    Vec2 scale_{1, 1};
    double rotation_ = 0;
    double anchors_[4] = {0, 0, 0, 0};
    double offsets_[4] = {0, 0, 0, 0};
    MouseFilter mouse_filter_ = MouseFilter::Stop;
    bool clip_contents_ = false;
    bool hovered_ = false;
};

// Draws its drawable children above (or below) the world at a fixed place,
// independent of the camera. Layers are drawn in the order of `layer`.
//
// A layer that follows the camera (`set_follow_camera(true)`) is seen
// through the current camera like the world: its coordinates are world
// coordinates (moved by its offset and scale first), so a panel placed at a
// world point stays over that point while the camera moves, and is still
// drawn and picked in the order of the layer's number.
class CanvasLayer : public Node {
public:
    explicit CanvasLayer(std::string name = "CanvasLayer", int layer = 1)
        : Node(std::move(name)), layer_(layer) {
        kind_flags_ |= KIND_CANVAS_LAYER;
    }
    const char* class_name() const override { return "CanvasLayer"; }

    int layer() const { return layer_; }
    void set_layer(int l) {
        layer_ = l;
        canvas_changed();
    }
    Vec2 offset() const { return offset_; }
    void set_offset(Vec2 o) {
        offset_ = o;
        canvas_changed();
    }
    Vec2 scale() const { return scale_; }
    void set_scale(Vec2 s) {
        scale_ = s;
        canvas_changed();
    }
    bool visible() const { return visible_; }
    void set_visible(bool v) {
        visible_ = v;
        canvas_changed();
    }
    bool follow_camera() const { return follow_camera_; }
    void set_follow_camera(bool f) {
        follow_camera_ = f;
        canvas_changed();
    }
    // Layer -> layer-parent coordinates (its offset and scale).
    Transform2D transform() const { return Transform2D::compose(offset_, 0, scale_); }
    // Layer -> canvas pixels: the transform, behind the current camera's
    // view when the layer follows the camera.
    Transform2D canvas_transform() const;

    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;

private:
    int layer_;
    Vec2 offset_;
    Vec2 scale_{1, 1};
    bool visible_ = true;
    bool follow_camera_ = false;
};

// The world's view: the current camera places the world on the canvas. With
// the anchor at the top left, the camera's position plus offset is the
// world point shown at the canvas's top left corner; centred, it is the
// point shown in the middle.
class Camera2D : public Node2D {
public:
    explicit Camera2D(std::string name = "Camera2D") : Node2D(std::move(name)) {}
    const char* class_name() const override { return "Camera2D"; }

    Vec2 offset() const { return offset_; }
    void set_offset(Vec2 o) {
        offset_ = o;
        canvas_changed();
    }
    bool centered() const { return centered_; }
    void set_centered(bool c) {
        centered_ = c;
        canvas_changed();
    }
    Vec2 zoom() const { return zoom_; }
    void set_zoom(Vec2 z) {
        zoom_ = z;
        canvas_changed();
    }
    bool is_current() const;
    void make_current();

    // World -> canvas pixels.
    Transform2D view_transform(Vec2 canvas_size) const;

    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;

protected:
    void _entered_tree_internal() override;

private:
    Vec2 offset_;
    Vec2 zoom_{1, 1};
    bool centered_ = false;
    bool want_current_ = false;
};

} // namespace dl
