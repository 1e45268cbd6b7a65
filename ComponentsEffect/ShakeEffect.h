#pragma once
// Shakes an object by noise that dies away: a camera or a sprite by its
// offset, anything else by its position (and back to where it stood).

#include <string>

#include "engine/core/node.h"
#include "engine/core/noise.h"

class ShakeEffect : public dl::Node {
public:
    explicit ShakeEffect(std::string name = "ShakeEffect");
    const char* class_name() const override { return "ShakeEffect"; }

    double shakeStrengthCache = 6.0;
    double shakeTime = 1.0;
    double shakeStrength = 0.0;
    double noiseI = 0.0;
    std::string shakeType = "offset";
    dl::Vec2 initPosi;

    // Refused with a message while a shake runs.
    void shake_effect(dl::Object* node, double time = 1.0, double strength = 6.0);
    bool shaking() const { return running_; }
    dl::Object* shakeNode() const { return shakeNode_.get(); }

    void step(double dt);
    void _process(double dt) override { step(dt); }
    void _enter_tree() override;

    dl::GradientNoise2D& noise() { return noise_; }

private:
    dl::Ref<dl::Object> shakeNode_;
    bool running_ = false;
    dl::GradientNoise2D noise_;
};
