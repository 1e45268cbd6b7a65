#include "engine/render/scene_canvas.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/core/log.h"

namespace dl {

namespace {

Rect2 bounds_of(const Transform2D& t, Vec2 size) {
    Vec2 a = t.xform({0, 0}), b = t.xform({size.x, 0}), c = t.xform({0, size.y}), d = t.xform(size);
    Vec2 lo{std::min({a.x, b.x, c.x, d.x}), std::min({a.y, b.y, c.y, d.y})};
    Vec2 hi{std::max({a.x, b.x, c.x, d.x}), std::max({a.y, b.y, c.y, d.y})};
    return {lo, hi - lo};
}
// The draw order's sort key: layer, then z.
uint64_t draw_key(int layer, int z) {
    return (uint64_t(uint32_t(layer) ^ 0x80000000u) << 32) | (uint32_t(z) ^ 0x80000000u);
}
// Marks a pick target in the place beside a sort key.
constexpr uint32_t DRAW_PICK = 0x80000000u;

} // namespace

SceneCanvas& SceneCanvas::of(SceneTree& tree) {
    SceneTree::Canvas* canvas = tree.canvas();
    if (!canvas) canvas = tree.set_canvas(std::make_unique<SceneCanvas>(tree));
    return static_cast<SceneCanvas&>(*canvas);
}

// ---------------- camera and size ----------------

Camera2D* SceneCanvas::current_camera() const {
    return static_cast<Camera2D*>(object_from_id(camera_));
}

void SceneCanvas::set_current_camera(Camera2D* camera) {
    camera_ = camera ? camera->id() : 0;
}

void SceneCanvas::node_exiting(Node* node) {
    if (camera_ == node->id()) camera_ = 0;
}

void SceneCanvas::canvas_size_changed() {
    // Top-level controls follow the visible canvas.
    std::vector<Node*> stack{tree_.root()};
    std::vector<ObjectId> tops;
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (auto* c = dynamic_cast<Control*>(n)) {
            if (!dynamic_cast<Control*>(c->parent())) tops.push_back(c->id());
            continue; // its children follow it
        }
        for (const auto& ch : n->children())
            stack.push_back(ch.get());
    }
    for (ObjectId id : tops)
        if (auto* c = static_cast<Control*>(object_from_id(id))) c->update_layout();
}

// ---------------- draw order ----------------

void SceneCanvas::collect(Node* node, const Transform2D& inherit, const Transform2D& layer_base,
                          const Color& parent_mod, const std::optional<Rect2>& clip, int layer,
                          int parent_z, std::vector<DrawItem>& out) const {
    // Drawable children of `node` inherit `inherit` (local -> canvas) when
    // `node` is drawable; below a plain node they start again from the
    // layer's base transform, with no modulation and z 0.
    const bool drawable_parent = node->has_kind(Node::KIND_CANVAS_ITEM);
    const Transform2D& base = drawable_parent ? inherit : layer_base;
    const Color mod_in = drawable_parent ? parent_mod : Color();
    const int z_in = drawable_parent ? parent_z : 0;
    const auto& children = node->children();
    for (size_t i = 0; i < children.size(); ++i) {
        Node* c = children[i].get();
        if (c->has_kind(Node::KIND_CANVAS_LAYER)) {
            auto* cl = static_cast<CanvasLayer*>(c);
            if (!cl->visible()) continue;
            Transform2D t = cl->canvas_transform();
            collect(cl, t, t, Color(), std::nullopt, cl->layer(), 0, out);
            continue;
        }
        if (!c->has_kind(Node::KIND_CANVAS_ITEM)) {
            collect(c, base, layer_base, mod_in, clip, layer, z_in, out);
            continue;
        }
        auto* ci = static_cast<CanvasItem*>(c);
        if (!ci->visible()) continue;
        Transform2D xf = base * ci->local_transform();
        Color mod = mod_in * ci->modulate();
        int z = ci->z_as_relative() ? z_in + ci->z_index() : ci->z_index();
        // Each item's sort key, its place in tree order and whether it is a
        // pick target, noted while the node is at hand.
        const uint32_t place = uint32_t(out.size()) | (ci->is_pick_target() ? DRAW_PICK : 0);
        draw_keys_.push_back({draw_key(layer, z), place});
        out.push_back(DrawItem{ci, xf, mod * ci->self_modulate(), clip, layer, z});
        std::optional<Rect2> child_clip = clip;
        if (ci->has_kind(Node::KIND_CONTROL) && static_cast<Control*>(ci)->clip_contents()) {
            Rect2 r = bounds_of(xf, static_cast<Control*>(ci)->size());
            child_clip = clip ? clip->intersection(r) : r;
        }
        collect(ci, xf, layer_base, mod, child_clip, layer, z, out);
    }
}

const std::vector<DrawItem>& SceneCanvas::collect_draw_order() const {
    // The order holds until the tree's structure changes, a drawable node
    // moves, shows, hides, is tinted, clipped or reordered (the canvas
    // change count), the camera moves or the canvas is resized.
    Transform2D world;
    if (Camera2D* cam = current_camera()) world = cam->view_transform(tree_.canvas_size());
    auto same = [](const Transform2D& x, const Transform2D& y) {
        return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.e == y.e && x.f == y.f;
    };
    if (draw_valid_ && draw_structure_ == tree_.structure_version() &&
        draw_changes_ == canvas_change_count() && draw_canvas_ == tree_.canvas_size() &&
        same(draw_world_, world))
        return draw_cache_;
    draw_valid_ = true;
    draw_structure_ = tree_.structure_version();
    draw_changes_ = canvas_change_count();
    draw_canvas_ = tree_.canvas_size();
    draw_world_ = world;

    // The buffers are reused from frame to frame. The walk writes beside
    // each item a small key, so that checking the order, sorting and
    // finding the pick targets never go over the large items again.
    std::vector<DrawItem>& out = draw_cache_;
    auto& keys = draw_keys_;
    out.clear();
    keys.clear();
    collect(tree_.root(), world, world, Color(), std::nullopt, 0, 0, out);
    auto place = [](const std::pair<uint64_t, uint32_t>& k) { return k.second & ~DRAW_PICK; };
    if (!std::is_sorted(keys.begin(), keys.end(),
                        [](const auto& a, const auto& b) { return a.first < b.first; })) {
        // Sort by (layer, z, place in tree order), then move each item once.
        std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : place(a) < place(b);
        });
        draw_sorted_.clear();
        draw_sorted_.reserve(out.size());
        for (const auto& k : keys)
            draw_sorted_.push_back(out[place(k)]);
        out.swap(draw_sorted_);
    }
    pick_targets_.clear();
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].second & DRAW_PICK) pick_targets_.push_back(uint32_t(i));
    return out;
}

// ---------------- pointer input ----------------

CanvasItem* SceneCanvas::touch_capture(int index) const {
    auto it = capture_.find(index);
    if (it == capture_.end()) return nullptr;
    return static_cast<CanvasItem*>(object_from_id(it->second));
}

void SceneCanvas::cancel_touch(int index) {
    auto it = capture_.find(index);
    if (it == capture_.end()) return;
    ObjectId id = it->second;
    capture_.erase(it);
    auto* item = static_cast<CanvasItem*>(object_from_id(id));
    if (!item || !item->is_inside_tree()) return;
    InputEvent cancel =
        InputEvent::touch(InputType::TouchCancel, tree_.input().touch_position(index), index);
    cancel.local = item->global_transform_with_canvas().inverse().xform(cancel.position);
    log::guarded("pointer input", [&] { item->_pick_input(cancel); });
}

CanvasItem* SceneCanvas::pick(Vec2 point, std::vector<CanvasItem*>* chain) const {
    // The frame's draw order (rebuilt only when something changed) and the
    // pick targets in it, topmost first.
    const auto& order = collect_draw_order();
    CanvasItem* top = nullptr;
    for (size_t k = pick_targets_.size(); k-- > 0;) {
        const DrawItem& d = order[pick_targets_[k]];
        CanvasItem* item = d.item;
        if (!item->is_pick_target() || item->is_queued_for_deletion()) continue;
        if (d.clip && !d.clip->has_point(point)) continue;
        Vec2 local = d.transform.inverse().xform(point);
        if (!item->pick_contains(local)) continue;
        if (!top) top = item;
        if (!chain) break;
        chain->push_back(item);
    }
    return top;
}

void SceneCanvas::deliver_pointer(InputEvent& event) {
    auto local_of = [](CanvasItem* item, Vec2 p) {
        return item->global_transform_with_canvas().inverse().xform(p);
    };

    if (event.type == InputType::Hover) {
        CanvasItem* top = pick(event.position, nullptr);
        ObjectId top_id = top ? top->id() : 0;
        if (top_id != hovered_) {
            if (auto* old = static_cast<CanvasItem*>(object_from_id(hovered_)))
                log::guarded("hover", [&] { old->_pick_hover(false); });
            hovered_ = top_id;
            if (top) log::guarded("hover", [&] { top->_pick_hover(true); });
        }
        if (top) {
            event.local = local_of(top, event.position);
            log::guarded("pointer input", [&] { top->_pick_input(event); });
            tree_.set_input_as_handled();
        }
        return;
    }

    bool follows_press = event.type == InputType::TouchDrag ||
                         event.type == InputType::TouchRelease ||
                         event.type == InputType::TouchCancel;
    if (follows_press) {
        if (CanvasItem* cap = touch_capture(event.index)) {
            if (cap->is_inside_tree()) {
                event.local = local_of(cap, event.position);
                log::guarded("pointer input", [&] { cap->_pick_input(event); });
                tree_.set_input_as_handled();
            }
            if (event.type != InputType::TouchDrag) capture_.erase(event.index);
            if (tree_.input_handled()) return;
        } else if (event.type != InputType::TouchDrag) {
            capture_.erase(event.index);
        }
    }
    if (event.type == InputType::TouchCancel) return;

    std::vector<CanvasItem*> chain;
    pick(event.position, &chain);
    std::vector<ObjectId> ids;
    for (auto* c : chain)
        ids.push_back(c->id());
    for (ObjectId id : ids) {
        auto* item = static_cast<CanvasItem*>(object_from_id(id));
        if (!item || !item->is_inside_tree()) continue;
        event.local = local_of(item, event.position);
        bool used = false;
        log::guarded("pointer input", [&] { used = item->_pick_input(event); });
        bool stops =
            used || (item->pick_filter() == MouseFilter::Stop && event.type != InputType::Wheel);
        if (stops) {
            tree_.set_input_as_handled();
            if (event.type == InputType::TouchPress) capture_[event.index] = id;
            return;
        }
    }
}

void SceneCanvas::focus_lost() {
    // Presses that were under way are taken away.
    for (auto& [index, id] : std::map<int, ObjectId>(capture_.begin(), capture_.end())) {
        InputEvent cancel =
            InputEvent::touch(InputType::TouchCancel, tree_.input().touch_position(index), index);
        tree_.deliver_input(cancel);
    }
    capture_.clear();
}

} // namespace dl
