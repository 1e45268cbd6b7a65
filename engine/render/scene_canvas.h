#pragma once
// The drawing half of a scene tree: the draw order of its drawable nodes,
// the picking of pointer targets, the presses they hold and the current
// camera.
//
// The tree itself (engine/core/scene_tree.h) knows nodes, not drawables: it
// keeps this half as its canvas and hands it, in its frame, the pointer pass
// of input, a loss of focus, a new canvas size and every node that leaves.
// The half is made with the first drawable node that enters the tree (or on
// the first call of `of`), so a tree without drawables has none and its
// pointer pass finds nothing, as it would find nothing to pick.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_tree.h"
#include "engine/render/canvas_item.h"

namespace dl {

// One entry of the draw order.
struct DrawItem {
    CanvasItem* item;
    Transform2D transform; // local -> canvas pixels
    Color modulate;
    std::optional<Rect2> clip;
    int layer;
    int z;
};

class SceneCanvas final : public SceneTree::Canvas {
public:
    explicit SceneCanvas(SceneTree& tree) : tree_(tree) {}

    // The canvas of a tree, made on first use. Making it changes nothing a
    // reader of the tree sees (a tree without one has nothing to draw or
    // pick), so a reader of a const tree may ask for it too.
    static SceneCanvas& of(SceneTree& tree);
    static const SceneCanvas& of(const SceneTree& tree) { return of(const_cast<SceneTree&>(tree)); }

    Camera2D* current_camera() const;
    void set_current_camera(Camera2D* camera);

    // The draw order of every visible drawable node. It is kept from one
    // call to the next and rebuilt only when the structure, a drawable
    // node's transform, visibility, tint, clip or z, the camera or the
    // canvas size changed; the list stays valid until the next call.
    const std::vector<DrawItem>& collect_draw_order() const;

    // The pick target holding a press of this touch index.
    CanvasItem* touch_capture(int index) const;
    // Takes a press away from the target holding it: the target receives a
    // TouchCancel and no more events of the touch (a scroll container that
    // turns the press into a scroll does this).
    void cancel_touch(int index);
    // The topmost visible pick target under a canvas point, or null.
    CanvasItem* pick_at(Vec2 canvas_point) const { return pick(canvas_point, nullptr); }

    // The tree's calls (see SceneTree::Canvas).
    void deliver_pointer(InputEvent& event) override;
    void focus_lost() override;
    void canvas_size_changed() override;
    void node_exiting(Node* node) override;

private:
    void collect(Node* node, const Transform2D& inherit, const Transform2D& layer_base,
                 const Color& parent_mod, const std::optional<Rect2>& clip, int layer, int parent_z,
                 std::vector<DrawItem>& out) const;
    CanvasItem* pick(Vec2 canvas_point, std::vector<CanvasItem*>* chain) const;

    SceneTree& tree_;
    std::unordered_map<int, ObjectId> capture_;
    ObjectId hovered_ = 0;
    ObjectId camera_ = 0;

    mutable std::vector<DrawItem> draw_cache_;
    mutable std::vector<DrawItem> draw_sorted_;
    mutable std::vector<std::pair<uint64_t, uint32_t>> draw_keys_;
    mutable std::vector<uint32_t> pick_targets_; // indices into draw_cache_
    mutable bool draw_valid_ = false;
    mutable uint64_t draw_structure_ = 0;
    mutable uint64_t draw_changes_ = 0;
    mutable Vec2 draw_canvas_;
    mutable Transform2D draw_world_;
};

} // namespace dl
