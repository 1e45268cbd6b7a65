#pragma once
// Collision: shapes, overlap areas and bodies.
//
// A `CollisionShape` (a rectangle or a circle centred on its origin) is a
// child of a collision object and gives it its extent; an object with
// several shapes covers their union. Objects:
//   - `CollisionArea` reports what overlaps it: `area_entered` /
//     `area_exited` for other areas, `body_entered` / `body_exited` for
//     bodies;
//   - `StaticBody` is a solid that never moves by itself (the lane floor);
//   - `MovingBody` moves with a velocity and slides along the solids it
//     meets (`move_and_slide`), with an on-floor query.
//
// Overlaps are computed once per physics step, after the physics callbacks
// (so after anything moved there), by the tree's collision space. Within a
// step every exit is reported before any entry; exits and entries go by
// the creation order of the area, then of the object it overlaps. An area
// A sees an object B when A is monitoring, B is monitorable (bodies always
// are) and A's mask shares a bit with B's layer.
//
// An object that leaves the tree (freed, removed, or with the whole tree
// when it is torn down) is reported at once as exited to every area that
// had it as overlapping, while it is still whole; it receives no exit
// signals of its own for what it overlapped.
//
// Shapes are taken in layer coordinates, axis-aligned: a rectangle under a
// turned node is replaced by its bounding box. Touching edges do not count
// as an overlap, and a shape of no size overlaps nothing.

#include <cstdint>
#include <vector>

#include "engine/core/signal.h"
#include "engine/render/canvas_item.h"

namespace dl {

class CollisionObject;
class CollisionArea;

class CollisionShape : public Node2D {
public:
    enum class Kind { None, Rect, Circle };

    explicit CollisionShape(std::string name = "CollisionShape") : Node2D(std::move(name)) {
        kind_flags_ |= KIND_COLLISION_SHAPE;
    }
    const char* class_name() const override { return "CollisionShape"; }

    // A rectangle of the given half size (extents), or a circle. Negative
    // sizes are refused with a logged error.
    bool set_rect_extents(Vec2 extents);
    bool set_rect_size(Vec2 size) { return set_rect_extents(size * 0.5); }
    bool set_circle(double radius);

    Kind kind() const { return kind_; }
    Vec2 extents() const { return extents_; } // rectangle: half size
    Vec2 size() const;                        // rectangle: size; circle: diameter both ways
    double radius() const { return radius_; } // circle
    // The shape in local coordinates of its node (centred on the origin).
    Rect2 local_rect() const;

    bool disabled() const { return disabled_; }
    void set_disabled(bool d) { disabled_ = d; }

    // The shape in layer coordinates.
    struct Placed {
        Kind kind = Kind::None;
        Vec2 center;
        Vec2 half;         // rectangle half size (the box of a circle)
        double radius = 0; // circle
        Rect2 bounds() const { return {center - half, half * 2}; }
    };
    bool placed(Placed& out) const;

    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;

private:
    Kind kind_ = Kind::None;
    Vec2 extents_;
    double radius_ = 0;
    bool disabled_ = false;
};

// Whether two placed shapes overlap (touching is not overlapping).
bool shapes_overlap(const CollisionShape::Placed& a, const CollisionShape::Placed& b);

class CollisionObject : public Node2D {
public:
    enum class Type { Area, Static, Moving };

    ~CollisionObject() override;
    const char* class_name() const override { return "CollisionObject"; }
    Type type() const { return type_; }

    // Layers this object is on, and layers it looks at (32 bits each).
    uint32_t collision_layer() const { return layer_; }
    void set_collision_layer(uint32_t bits) { layer_ = bits; }
    uint32_t collision_mask() const { return mask_; }
    void set_collision_mask(uint32_t bits) { mask_ = bits; }
    // One layer or mask bit, 0 to 31; others are refused with a logged error.
    void set_collision_layer_bit(int bit, bool on);
    void set_collision_mask_bit(int bit, bool on);
    bool collision_layer_bit(int bit) const;
    bool collision_mask_bit(int bit) const;

    // Direct children that are shapes and not disabled, in child order.
    std::vector<CollisionShape*> shapes() const;
    // The first shape (units read its size), or null.
    CollisionShape* first_shape() const;
    // Placed shapes; false when there are none.
    bool placed_shapes(std::vector<CollisionShape::Placed>& out, Rect2& bounds) const;

    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;

protected:
    CollisionObject(std::string name, Type type) : Node2D(std::move(name)), type_(type) {}
    void _entered_tree_internal() override;
    void _exiting_tree_internal() override;

private:
    friend class CollisionSpace;
    Type type_;
    uint32_t layer_ = 1;
    uint32_t mask_ = 1;
    bool registered_ = false;
};

class CollisionArea : public CollisionObject {
public:
    explicit CollisionArea(std::string name = "CollisionArea")
        : CollisionObject(std::move(name), Type::Area) {}
    ~CollisionArea() override;
    const char* class_name() const override { return "CollisionArea"; }

    // Whether it reports what overlaps it; whether others see it. Turning
    // either off reports the exits at the next physics step.
    bool monitoring() const { return monitoring_; }
    void set_monitoring(bool m) { monitoring_ = m; }
    bool monitorable() const { return monitorable_; }
    void set_monitorable(bool m) { monitorable_ = m; }

    // What it overlaps as last reported, in creation order.
    std::vector<CollisionArea*> overlapping_areas() const;
    std::vector<CollisionObject*> overlapping_bodies() const;
    bool overlaps(const CollisionObject* other) const;

    Signal<CollisionArea*> area_entered{this, "area_entered"};
    Signal<CollisionArea*> area_exited{this, "area_exited"};
    Signal<CollisionObject*> body_entered{this, "body_entered"};
    Signal<CollisionObject*> body_exited{this, "body_exited"};

    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;

private:
    friend class CollisionSpace;
    bool monitoring_ = true;
    bool monitorable_ = true;
    // Ids of the objects reported as entered and not yet as exited, in
    // ascending order (the creation order).
    std::vector<ObjectId> reported_;
};

class StaticBody : public CollisionObject {
public:
    explicit StaticBody(std::string name = "StaticBody")
        : CollisionObject(std::move(name), Type::Static) {}
    const char* class_name() const override { return "StaticBody"; }
};

// A body moved by its owner: the owner sets the velocity (and may let the
// body add its gravity) and calls move_and_slide once per update. Up is
// negative y; a contact whose surface faces up within 45 degrees is floor.
class MovingBody : public CollisionObject {
public:
    explicit MovingBody(std::string name = "MovingBody")
        : CollisionObject(std::move(name), Type::Moving) {}
    const char* class_name() const override { return "MovingBody"; }

    Vec2 velocity() const { return velocity_; }
    void set_velocity(Vec2 v) { velocity_ = v; }
    // Downward acceleration in px/s^2 added by apply_gravity (0: none).
    double gravity() const { return gravity_; }
    void set_gravity(double g) { gravity_ = g; }

    // When not on the floor, the vertical velocity grows by gravity x delta.
    void apply_gravity(double delta);
    // Moves by velocity x delta, stopping at solids (static and other moving
    // bodies on a layer of this body's mask) and sliding along them: the
    // part of the velocity into a surface is removed. Then sets the floor,
    // wall and ceiling flags. Returns the velocity after the slide. Outside
    // a tree the body moves without meeting anything.
    Vec2 move_and_slide(double delta);

    bool is_on_floor() const { return on_floor_; }
    bool is_on_wall() const { return on_wall_; }
    bool is_on_ceiling() const { return on_ceiling_; }

    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;

private:
    Vec2 velocity_;
    double gravity_ = 0;
    bool on_floor_ = false;
    bool on_wall_ = false;
    bool on_ceiling_ = false;
};

} // namespace dl
