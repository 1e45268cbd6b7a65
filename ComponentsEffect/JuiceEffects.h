#pragma once
// Springs that give objects a little life:
//  - JuiceMovement sways an object about its pivot when it is dragged or
//    moved (a spring on its rotation, once per physics step);
//  - JuiceScale squashes and stretches objects once (a spring on their
//    scale, once per frame).

#include <vector>

#include "engine/core/node.h"

class JuiceMovement : public dl::Node {
public:
    explicit JuiceMovement(std::string name = "JuiceMovement");
    const char* class_name() const override { return "JuiceMovement"; }

    double spring = 150.0;
    double damp = 9.0;
    double velocity_multiplier = 0.4;
    double displacement = 0.0;
    double oscillator_velocity = 0.0;

    void init_juice_movement_effect(dl::Object* node);
    // Adds the x part of the movement's unit direction times the multiplier.
    void update_move_velocity(dl::Vec2 velocity);

    // One step of the spring (run every physics step).
    void step(double dt);
    void _physics_process(double dt) override { step(dt); }

private:
    dl::Ref<dl::Object> node_;
    bool turnsInDegrees_ = false; // the object is a control
};

class JuiceScale : public dl::Node {
public:
    explicit JuiceScale(std::string name = "JuiceScale");
    const char* class_name() const override { return "JuiceScale"; }

    double spring = 150.0;
    double damp = 10.0;
    double scale_factor = 0.6;
    double displacement = 0.0;
    double velocity = 0.0;

    void to_bind_effect_node_item(dl::Object* nodeItem);
    // Starts one squash at this speed (replaces, not adds).
    void set_base_velocity(double speed = 5.0) { velocity = speed; }

    void step(double dt);
    void _process(double dt) override { step(dt); }
    size_t bound_count() const { return effectNodeList_.size(); }

private:
    std::vector<dl::Ref<dl::Object>> effectNodeList_;
};
