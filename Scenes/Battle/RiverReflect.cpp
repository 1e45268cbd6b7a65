/*
 * Sends the reflection effect its zoom and scale once at construction, then compares them per
 * frame and sends a value again only after the zoom or the bounds have changed.
 */
#include "Scenes/Battle/RiverReflect.h"

#include "engine/render/effects.h"

RiverReflect::RiverReflect() : dl::Sprite("RiverReflect") {
    set_effect("reflection");
    set_effect_param("y_zoom", yZoom_);
    set_effect_param("scale", scale_);
    set_process(true);
}

void RiverReflect::_process(double) {
    const double zoom = canvas_transform().get_scale().y;
    if (zoom != yZoom_) {
        yZoom_ = zoom;
        set_effect_param("y_zoom", zoom);
    }
    const dl::Rect2 rect = effect_bounds();
    if (rect.position != rect_.position || rect.size != rect_.size) {
        rect_ = rect;
        scale_ = scale();
        set_effect_param("scale", scale_);
    }
}
