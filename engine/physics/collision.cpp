#include "engine/physics/collision.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace dl {

// ---------------- the collision space of a tree ----------------

// Every collision object inside a tree is registered with the tree's space,
// in ascending id order (ids grow with creation, so this is the creation
// order). The space is a part of its tree (made with the first object that
// enters, destroyed with the tree) and runs once per physics step as a step
// hook.
class CollisionSpace final : public SceneTree::Part {
public:
    explicit CollisionSpace(SceneTree* tree);
    // The tree's space; made when `create` and there is none yet.
    static CollisionSpace* of(SceneTree* tree, bool create);

    void add(CollisionObject* obj);
    // Unregisters an object and tells the areas that had it, unless silent.
    void remove(CollisionObject* obj, bool silent = false);
    void step();
    // The solids a moving body meets.
    void solids_for(const MovingBody* body, std::vector<CollisionShape::Placed>& out) const;
    // Whether any object could be a solid for the body (no shape is placed).
    bool has_solids_for(const MovingBody* body) const;

private:
    struct Item {
        CollisionObject* obj;
        ObjectId id;
    };
    std::vector<Item> items_; // ascending id

    // Scratch of a step, kept to avoid allocations.
    struct Snap {
        ObjectId id;
        CollisionObject* obj;
        CollisionArea* area; // non-null for a monitoring area
        uint32_t layer, mask;
        bool seen_by_others; // monitorable area or any body
        bool has_shapes;
        Rect2 bounds;
        size_t first, count; // range in shapes_
    };
    std::vector<Snap> snaps_;
    std::vector<CollisionShape::Placed> shapes_;
    std::vector<std::vector<ObjectId>> now_; // per snap: what it overlaps now (areas only)
};

CollisionSpace* CollisionSpace::of(SceneTree* tree, bool create) {
    if (!tree) return nullptr;
    SceneTree::Part* p = tree->part(SceneTree::PartSlot::Collision);
    if (!p && create)
        p = tree->set_part(SceneTree::PartSlot::Collision, std::make_unique<CollisionSpace>(tree));
    return static_cast<CollisionSpace*>(p);
}

CollisionSpace::CollisionSpace(SceneTree* tree) {
    // The hook lives in the tree as long as the space: both go with it.
    tree->add_physics_step_hook([this](double) { step(); });
}

void CollisionSpace::add(CollisionObject* obj) {
    auto at = std::lower_bound(items_.begin(), items_.end(), obj->id(),
                               [](const Item& i, ObjectId id) { return i.id < id; });
    if (at != items_.end() && at->id == obj->id()) return;
    items_.insert(at, Item{obj, obj->id()});
    obj->registered_ = true;
}

void CollisionSpace::remove(CollisionObject* obj, bool silent) {
    const ObjectId gone = obj->id();
    auto at = std::lower_bound(items_.begin(), items_.end(), gone,
                               [](const Item& i, ObjectId id) { return i.id < id; });
    if (at == items_.end() || at->id != gone) return;
    items_.erase(at);
    obj->registered_ = false;
    // (A silent removal comes from a destructor: the area's own list is
    // gone already.)
    if (!silent && obj->type() == CollisionObject::Type::Area)
        static_cast<CollisionArea*>(obj)->reported_.clear();
    // Tell every area that had it. Handlers may add or remove objects, so
    // walk a copy of the ids and look each one up again.
    std::vector<ObjectId> others;
    others.reserve(items_.size());
    for (const Item& i : items_)
        if (i.obj->type() == CollisionObject::Type::Area) others.push_back(i.id);
    for (ObjectId oid : others) {
        auto* area = static_cast<CollisionArea*>(object_from_id(oid));
        if (!area || !area->registered_) continue;
        auto& rep = area->reported_;
        auto pos = std::lower_bound(rep.begin(), rep.end(), gone);
        if (pos == rep.end() || *pos != gone) continue;
        rep.erase(pos);
        if (silent) continue;
        if (obj->type() == CollisionObject::Type::Area)
            area->area_exited.emit(static_cast<CollisionArea*>(obj));
        else
            area->body_exited.emit(obj);
    }
}

void CollisionSpace::step() {
    const size_t n = items_.size();
    if (n == 0) return;
    snaps_.clear();
    shapes_.clear();
    std::vector<CollisionShape::Placed> placed;
    for (const Item& it : items_) {
        Snap s{};
        s.id = it.id;
        s.obj = it.obj;
        s.layer = it.obj->collision_layer();
        s.mask = it.obj->collision_mask();
        s.area = nullptr;
        s.seen_by_others = true;
        if (it.obj->type() == CollisionObject::Type::Area) {
            auto* a = static_cast<CollisionArea*>(it.obj);
            if (a->monitoring()) s.area = a;
            s.seen_by_others = a->monitorable();
        }
        placed.clear();
        s.has_shapes = it.obj->placed_shapes(placed, s.bounds);
        s.first = shapes_.size();
        s.count = placed.size();
        shapes_.insert(shapes_.end(), placed.begin(), placed.end());
        snaps_.push_back(s);
    }
    if (now_.size() < n) now_.resize(n);
    for (size_t i = 0; i < n; ++i)
        now_[i].clear();

    // Every pair once, in id order: the lists of what each area overlaps
    // come out in ascending id order without sorting.
    for (size_t i = 0; i < n; ++i) {
        const Snap& a = snaps_[i];
        if (!a.has_shapes) continue;
        for (size_t j = i + 1; j < n; ++j) {
            const Snap& b = snaps_[j];
            if (!b.has_shapes) continue;
            const bool a_sees = a.area && b.seen_by_others && (a.mask & b.layer);
            const bool b_sees = b.area && a.seen_by_others && (b.mask & a.layer);
            if (!a_sees && !b_sees) continue;
            if (!a.bounds.intersects(b.bounds)) continue;
            bool hit = false;
            for (size_t p = 0; p < a.count && !hit; ++p)
                for (size_t q = 0; q < b.count && !hit; ++q)
                    hit = shapes_overlap(shapes_[a.first + p], shapes_[b.first + q]);
            if (!hit) continue;
            if (a_sees) now_[i].push_back(b.id);
            if (b_sees) now_[j].push_back(a.id);
        }
    }

    // Differences with what was reported: exits first, then entries.
    struct Event {
        ObjectId area, other;
        bool enter;
    };
    std::vector<Event> exits, enters;
    for (size_t i = 0; i < n; ++i) {
        CollisionArea* area = snaps_[i].obj->type() == CollisionObject::Type::Area
                                  ? static_cast<CollisionArea*>(snaps_[i].obj)
                                  : nullptr;
        if (!area) continue;
        const auto& old = area->reported_;
        const auto& cur = now_[i];
        size_t p = 0, q = 0;
        while (p < old.size() || q < cur.size()) {
            if (q == cur.size() || (p < old.size() && old[p] < cur[q])) {
                exits.push_back({snaps_[i].id, old[p++], false});
            } else if (p == old.size() || cur[q] < old[p]) {
                enters.push_back({snaps_[i].id, cur[q++], true});
            } else {
                ++p;
                ++q;
            }
        }
    }
    snaps_.clear(); // handlers below may free objects; no pointer is kept

    auto emit = [](const Event& e) {
        auto* area = static_cast<CollisionArea*>(object_from_id(e.area));
        auto* other = static_cast<CollisionObject*>(object_from_id(e.other));
        if (!area || !area->registered_) return;
        auto& rep = area->reported_;
        auto pos = std::lower_bound(rep.begin(), rep.end(), e.other);
        const bool had = pos != rep.end() && *pos == e.other;
        if (e.enter) {
            // Something may have left since the step began.
            if (had || !other || !other->registered_) return;
            rep.insert(pos, e.other);
            if (other->type() == CollisionObject::Type::Area)
                area->area_entered.emit(static_cast<CollisionArea*>(other));
            else
                area->body_entered.emit(other);
        } else {
            if (!had) return;
            rep.erase(pos);
            if (!other) return; // cannot happen: a freed object has left the tree first
            if (other->type() == CollisionObject::Type::Area)
                area->area_exited.emit(static_cast<CollisionArea*>(other));
            else
                area->body_exited.emit(other);
        }
    };
    for (const Event& e : exits)
        emit(e);
    for (const Event& e : enters)
        emit(e);
}

bool CollisionSpace::has_solids_for(const MovingBody* body) const {
    for (const Item& it : items_)
        if (it.obj != body && it.obj->type() != CollisionObject::Type::Area &&
            (body->collision_mask() & it.obj->collision_layer()))
            return true;
    return false;
}

void CollisionSpace::solids_for(const MovingBody* body,
                                std::vector<CollisionShape::Placed>& out) const {
    std::vector<CollisionShape::Placed> placed;
    Rect2 bounds;
    for (const Item& it : items_) {
        if (it.obj == body || it.obj->type() == CollisionObject::Type::Area) continue;
        if (!(body->collision_mask() & it.obj->collision_layer())) continue;
        placed.clear();
        if (it.obj->placed_shapes(placed, bounds))
            out.insert(out.end(), placed.begin(), placed.end());
    }
}

// ---------------- shapes ----------------

bool CollisionShape::set_rect_extents(Vec2 extents) {
    if (!(extents.x >= 0) || !(extents.y >= 0)) {
        log::error(str("[Collision] ", name(), ": a rectangle cannot have the extents (", extents.x,
                       ", ", extents.y, ")"));
        return false;
    }
    kind_ = Kind::Rect;
    extents_ = extents;
    radius_ = 0;
    return true;
}

bool CollisionShape::set_circle(double radius) {
    if (!(radius >= 0)) {
        log::error(str("[Collision] ", name(), ": a circle cannot have the radius ", radius));
        return false;
    }
    kind_ = Kind::Circle;
    radius_ = radius;
    extents_ = {radius, radius};
    return true;
}

Vec2 CollisionShape::size() const {
    return extents_ * 2;
}

Rect2 CollisionShape::local_rect() const {
    return {-extents_, extents_ * 2};
}

bool CollisionShape::placed(Placed& out) const {
    if (kind_ == Kind::None || disabled_) return false;
    // A shape of no size overlaps nothing.
    if (kind_ == Kind::Rect ? extents_.x <= 0 || extents_.y <= 0 : radius_ <= 0) return false;
    Transform2D g = global_transform();
    out.kind = kind_;
    out.center = g.origin();
    Vec2 ex = g.basis_xform({1, 0}), ey = g.basis_xform({0, 1});
    if (kind_ == Kind::Circle) {
        out.radius = radius_ * std::max(ex.length(), ey.length());
        out.half = {out.radius, out.radius};
    } else {
        // The bounding box of the (possibly turned) rectangle.
        out.half = {std::abs(ex.x) * extents_.x + std::abs(ey.x) * extents_.y,
                    std::abs(ex.y) * extents_.x + std::abs(ey.y) * extents_.y};
        out.radius = 0;
    }
    return true;
}

bool CollisionShape::get_property(std::string_view name, Value& out) const {
    if (name == "extents") {
        out = extents_;
    } else if (name == "radius") {
        out = radius_;
    } else if (name == "disabled") {
        out = disabled_;
    } else {
        return Node2D::get_property(name, out);
    }
    return true;
}

bool CollisionShape::set_property(std::string_view name, const Value& value) {
    double d;
    if (auto* v = std::get_if<Vec2>(&value); v && name == "extents") return set_rect_extents(*v);
    if (name == "radius" && value_as_real(value, d)) return set_circle(d);
    if (auto* b = std::get_if<bool>(&value); b && name == "disabled") {
        disabled_ = *b;
        return true;
    }
    return Node2D::set_property(name, value);
}

namespace {

bool rect_circle(const CollisionShape::Placed& r, const CollisionShape::Placed& c) {
    Vec2 d = c.center - r.center;
    Vec2 q{std::clamp(d.x, -r.half.x, r.half.x), std::clamp(d.y, -r.half.y, r.half.y)};
    return (d - q).length_squared() < c.radius * c.radius;
}

// Penetration of `a` into `b`: the direction to push `a` out (pointing
// from b to a) and the depth; false when they do not overlap.
bool penetration(const CollisionShape::Placed& a, const CollisionShape::Placed& b, Vec2& normal,
                 double& depth) {
    using K = CollisionShape::Kind;
    Vec2 d = a.center - b.center;
    if (a.kind == K::Rect && b.kind == K::Rect) {
        double ox = a.half.x + b.half.x - std::abs(d.x);
        double oy = a.half.y + b.half.y - std::abs(d.y);
        if (ox <= 0 || oy <= 0) return false;
        if (oy <= ox) {
            normal = {0, d.y < 0 ? -1.0 : 1.0};
            depth = oy;
        } else {
            normal = {d.x < 0 ? -1.0 : 1.0, 0};
            depth = ox;
        }
        return true;
    }
    if (a.kind == K::Circle && b.kind == K::Circle) {
        double dist = d.length(), sum = a.radius + b.radius;
        if (dist >= sum) return false;
        normal = dist > 1e-9 ? d / dist : Vec2{0, -1};
        depth = sum - dist;
        return true;
    }
    // A circle and a rectangle.
    const bool a_circle = a.kind == K::Circle;
    const CollisionShape::Placed& c = a_circle ? a : b;
    const CollisionShape::Placed& r = a_circle ? b : a;
    Vec2 rel = c.center - r.center;
    Vec2 q{std::clamp(rel.x, -r.half.x, r.half.x), std::clamp(rel.y, -r.half.y, r.half.y)};
    Vec2 n;
    if (q == rel) {
        // The centre is inside the rectangle: out through the nearest side.
        double dx = r.half.x - std::abs(rel.x), dy = r.half.y - std::abs(rel.y);
        if (dy <= dx) {
            n = {0, rel.y < 0 ? -1.0 : 1.0};
            depth = dy + c.radius;
        } else {
            n = {rel.x < 0 ? -1.0 : 1.0, 0};
            depth = dx + c.radius;
        }
    } else {
        Vec2 off = rel - q;
        double dist = off.length();
        if (dist >= c.radius) return false;
        n = off / dist;
        depth = c.radius - dist;
    }
    // n points from the rectangle to the circle.
    normal = a_circle ? n : -n;
    return true;
}

} // namespace

bool shapes_overlap(const CollisionShape::Placed& a, const CollisionShape::Placed& b) {
    using K = CollisionShape::Kind;
    if (a.kind == K::None || b.kind == K::None) return false;
    if (a.kind == K::Rect && b.kind == K::Rect) {
        return std::abs(a.center.x - b.center.x) < a.half.x + b.half.x &&
               std::abs(a.center.y - b.center.y) < a.half.y + b.half.y;
    }
    if (a.kind == K::Circle && b.kind == K::Circle) {
        double sum = a.radius + b.radius;
        return (a.center - b.center).length_squared() < sum * sum;
    }
    return a.kind == K::Rect ? rect_circle(a, b) : rect_circle(b, a);
}

// ---------------- objects ----------------

CollisionObject::~CollisionObject() {
    // Objects leave the tree before they are destroyed, which unregisters
    // them. Should one be destroyed while still registered, drop it without
    // signals: its derived parts are gone already.
    if (registered_) {
        if (CollisionSpace* s = CollisionSpace::of(tree(), false)) s->remove(this, true);
    }
}

void CollisionObject::_entered_tree_internal() {
    Node2D::_entered_tree_internal();
    if (CollisionSpace* s = CollisionSpace::of(tree(), true)) s->add(this);
}

void CollisionObject::_exiting_tree_internal() {
    if (CollisionSpace* s = CollisionSpace::of(tree(), false)) s->remove(this);
    Node2D::_exiting_tree_internal();
}

namespace {
bool bit_ok(int bit) {
    if (bit >= 0 && bit < 32) return true;
    log::error(str("[Collision] a layer bit must be 0 to 31, not ", bit));
    return false;
}
} // namespace

void CollisionObject::set_collision_layer_bit(int bit, bool on) {
    if (!bit_ok(bit)) return;
    layer_ = on ? layer_ | (1u << bit) : layer_ & ~(1u << bit);
}

void CollisionObject::set_collision_mask_bit(int bit, bool on) {
    if (!bit_ok(bit)) return;
    mask_ = on ? mask_ | (1u << bit) : mask_ & ~(1u << bit);
}

bool CollisionObject::collision_layer_bit(int bit) const {
    return bit >= 0 && bit < 32 && (layer_ >> bit) & 1u;
}

bool CollisionObject::collision_mask_bit(int bit) const {
    return bit >= 0 && bit < 32 && (mask_ >> bit) & 1u;
}

std::vector<CollisionShape*> CollisionObject::shapes() const {
    std::vector<CollisionShape*> out;
    for (const auto& c : children())
        if (c->has_kind(KIND_COLLISION_SHAPE)) {
            auto* s = static_cast<CollisionShape*>(c.get());
            if (!s->disabled()) out.push_back(s);
        }
    return out;
}

CollisionShape* CollisionObject::first_shape() const {
    for (const auto& c : children())
        if (c->has_kind(KIND_COLLISION_SHAPE)) return static_cast<CollisionShape*>(c.get());
    return nullptr;
}

bool CollisionObject::placed_shapes(std::vector<CollisionShape::Placed>& out, Rect2& bounds) const {
    bool any = false;
    for (const auto& c : children()) {
        if (!c->has_kind(KIND_COLLISION_SHAPE)) continue;
        CollisionShape::Placed p;
        if (!static_cast<CollisionShape*>(c.get())->placed(p)) continue;
        Rect2 b = p.bounds();
        bounds = any ? bounds.merge(b) : b;
        out.push_back(p);
        any = true;
    }
    return any;
}

bool CollisionObject::get_property(std::string_view name, Value& out) const {
    if (name == "collision_layer") {
        out = static_cast<int64_t>(layer_);
    } else if (name == "collision_mask") {
        out = static_cast<int64_t>(mask_);
    } else {
        return Node2D::get_property(name, out);
    }
    return true;
}

bool CollisionObject::set_property(std::string_view name, const Value& value) {
    double d;
    if (name == "collision_layer" && value_as_real(value, d)) {
        layer_ = static_cast<uint32_t>(static_cast<int64_t>(d));
    } else if (name == "collision_mask" && value_as_real(value, d)) {
        mask_ = static_cast<uint32_t>(static_cast<int64_t>(d));
    } else {
        return Node2D::set_property(name, value);
    }
    return true;
}

// ---------------- areas ----------------

CollisionArea::~CollisionArea() {
    reported_.clear();
}

std::vector<CollisionArea*> CollisionArea::overlapping_areas() const {
    std::vector<CollisionArea*> out;
    for (ObjectId id : reported_) {
        auto* o = static_cast<CollisionObject*>(object_from_id(id));
        if (o && o->type() == Type::Area) out.push_back(static_cast<CollisionArea*>(o));
    }
    return out;
}

std::vector<CollisionObject*> CollisionArea::overlapping_bodies() const {
    std::vector<CollisionObject*> out;
    for (ObjectId id : reported_) {
        auto* o = static_cast<CollisionObject*>(object_from_id(id));
        if (o && o->type() != Type::Area) out.push_back(o);
    }
    return out;
}

bool CollisionArea::overlaps(const CollisionObject* other) const {
    return other && std::binary_search(reported_.begin(), reported_.end(), other->id());
}

bool CollisionArea::get_property(std::string_view name, Value& out) const {
    if (name == "monitoring") {
        out = monitoring_;
    } else if (name == "monitorable") {
        out = monitorable_;
    } else {
        return CollisionObject::get_property(name, out);
    }
    return true;
}

bool CollisionArea::set_property(std::string_view name, const Value& value) {
    if (auto* b = std::get_if<bool>(&value)) {
        if (name == "monitoring") {
            monitoring_ = *b;
            return true;
        }
        if (name == "monitorable") {
            monitorable_ = *b;
            return true;
        }
    }
    return CollisionObject::set_property(name, value);
}

// ---------------- moving bodies ----------------

void MovingBody::apply_gravity(double delta) {
    if (!on_floor_) velocity_.y += gravity_ * delta;
}

Vec2 MovingBody::move_and_slide(double delta) {
    if (!(delta > 0)) return velocity_;
    on_floor_ = on_wall_ = on_ceiling_ = false;
    std::vector<CollisionShape::Placed> mine, solids;
    Rect2 my_bounds;
    // What it could meet first: a body with nothing on its mask (the lane's
    // units) places no shapes at all.
    CollisionSpace* space = CollisionSpace::of(tree(), false);
    if (space && space->has_solids_for(this) && placed_shapes(mine, my_bounds))
        space->solids_for(this, solids);

    Vec2 motion = velocity_ * delta;
    if (solids.empty()) {
        // A body that stands still stays exactly where it is (the way through
        // layer coordinates and back could move it by a rounding error).
        if (motion.x != 0 || motion.y != 0) set_global_position(global_position() + motion);
        return velocity_;
    }
    // Small steps, so that a fast body does not pass through a thin solid.
    double smallest = 1e9;
    for (const auto& s : mine)
        smallest = std::min({smallest, s.half.x, s.half.y});
    const double step_len = std::max(0.5, smallest * 0.5);
    const int steps = std::clamp(static_cast<int>(std::ceil(motion.length() / step_len)), 1, 32);
    const double floor_cos = std::cos(PI / 4);

    Vec2 offset; // moved so far, in layer coordinates
    auto shifted = [&](Vec2 by) {
        std::vector<CollisionShape::Placed> s = mine;
        for (auto& p : s)
            p.center += by;
        return s;
    };
    Vec2 step_motion = motion / steps;
    for (int k = 0; k < steps; ++k) {
        offset += step_motion;
        for (int iter = 0; iter < 4; ++iter) {
            // The deepest contact, pushed out first.
            double best = 0;
            Vec2 best_n;
            for (const auto& m : mine) {
                CollisionShape::Placed a = m;
                a.center += offset;
                for (const auto& s : solids) {
                    Vec2 n;
                    double depth;
                    if (penetration(a, s, n, depth) && depth > best) {
                        best = depth;
                        best_n = n;
                    }
                }
            }
            if (best <= 0) break;
            offset += best_n * best;
            if (best_n.y <= -floor_cos)
                on_floor_ = true;
            else if (best_n.y >= floor_cos)
                on_ceiling_ = true;
            else
                on_wall_ = true;
            // Slide: drop the part of the velocity and of the motion left
            // that goes into the surface.
            double into = velocity_.dot(best_n);
            if (into < 0) velocity_ -= best_n * into;
            double step_into = step_motion.dot(best_n);
            if (step_into < 0) step_motion -= best_n * step_into;
        }
    }
    // Standing on a floor touches it without overlapping: look a hair's
    // breadth down.
    if (!on_floor_ && velocity_.y >= 0) {
        std::vector<CollisionShape::Placed> probe = shifted(offset + Vec2{0, 0.01});
        for (const auto& a : probe)
            for (const auto& s : solids) {
                Vec2 n;
                double depth;
                if (penetration(a, s, n, depth) && n.y <= -floor_cos) on_floor_ = true;
            }
    }
    set_global_position(global_position() + offset);
    return velocity_;
}

bool MovingBody::get_property(std::string_view name, Value& out) const {
    if (name == "velocity") {
        out = velocity_;
    } else if (name == "gravity") {
        out = gravity_;
    } else {
        return CollisionObject::get_property(name, out);
    }
    return true;
}

bool MovingBody::set_property(std::string_view name, const Value& value) {
    double d;
    if (auto* v = std::get_if<Vec2>(&value); v && name == "velocity") {
        velocity_ = *v;
    } else if (name == "gravity" && value_as_real(value, d)) {
        gravity_ = d;
    } else {
        return CollisionObject::set_property(name, value);
    }
    return true;
}

} // namespace dl
