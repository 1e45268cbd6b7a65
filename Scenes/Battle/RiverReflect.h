#pragma once
// The river strip of the battle's lane (`RiverReflect`): a picture drawn
// with the "reflection" effect, which mirrors what is drawn above it with
// ripples. Each frame, when the view's vertical zoom (the y scale of the
// transform from the lane to the canvas) differs from the last value
// passed, the new value goes to the effect as "y_zoom"; whenever the
// picture's rectangle changes, its scale goes as "scale". Both keep the
// ripples the same size in the picture's pixels. It only shows.

#include "engine/render/sprite.h"

class RiverReflect : public dl::Sprite {
public:
    RiverReflect();
    const char* class_name() const override { return "RiverReflect"; }

    // What was last passed to the effect.
    double passed_y_zoom() const { return yZoom_; }
    dl::Vec2 passed_scale() const { return scale_; }

    void _process(double delta) override;

private:
    double yZoom_ = 1;
    dl::Vec2 scale_{1, 1};
    dl::Rect2 rect_;
};
