/*
 * Two damped springs that write their displacement into other objects, one as rotation and one as
 * scale. Outside calls only set or add speed; the steps then pull the displacement back towards
 * zero.
 */
#include "ComponentsEffect/JuiceEffects.h"

#include "engine/render/canvas_item.h"

JuiceMovement::JuiceMovement(std::string name) : dl::Node(std::move(name)) {
    set_physics_process(true);
}

void JuiceMovement::init_juice_movement_effect(dl::Object* node) {
    node_ = node;
    // Interface controls turn in degrees, world objects in radians.
    turnsInDegrees_ = dynamic_cast<dl::Control*>(node) != nullptr;
}

void JuiceMovement::update_move_velocity(dl::Vec2 velocity) {
    // Only direction counts: a movement of (3, 4) adds 0.6 x 0.4 = 0.24, however fast it was.
    oscillator_velocity += velocity.normalized().x * velocity_multiplier;
}

void JuiceMovement::step(double dt) {
    double force = -spring * displacement - damp * oscillator_velocity;
    // Velocity is updated before displacement; the reverse order would make the spring less
    // stable.
    oscillator_velocity += force * dt;
    displacement += oscillator_velocity * dt;
    dl::Object* obj = node_.get();
    if (!obj) return;
    if (turnsInDegrees_)
        obj->set("rotation_degrees", -displacement);
    else
        obj->set("rotation", -displacement);
}

JuiceScale::JuiceScale(std::string name) : dl::Node(std::move(name)) {
    set_process(true);
}

void JuiceScale::to_bind_effect_node_item(dl::Object* nodeItem) {
    if (nodeItem) effectNodeList_.emplace_back(nodeItem);
}

void JuiceScale::step(double dt) {
    double force = -spring * displacement - damp * velocity;
    velocity += force * dt;
    displacement += velocity * dt;
    // A displacement of 0.1 gives (1.06, 0.94): wider as it gets flatter.
    dl::Vec2 s{1 + scale_factor * displacement, 1 - scale_factor * displacement};
    for (const auto& ref : effectNodeList_)
        if (dl::Object* o = ref.get()) o->set("scale", s);
}
