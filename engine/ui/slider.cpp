/*
 * Turns touches into stepped values and paints the result. A press in _gui_input claims the slider
 * by keeping the touch's index in touch_; drags and the release with that index go through
 * value_at, which turns a position into a value, and set_value clamps and rounds it before Range
 * stores it. end_drag then reports whether moved_ was set since the press. Drawing works the other
 * way, from ratio() to grabber_rect.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace dl {

HSlider::HSlider(std::string name) : Range(std::move(name)) {}

void HSlider::set_step(double s) {
    if (std::isnan(s) || s < 0) {
        log::warn(str("[HSlider] ", name(), ": a step of ", s, " is not allowed; kept ", step_));
        return;
    }
    step_ = s;
    // The present value is set again so that it lands on the new step: with a minimum of 0, 7
    // becomes 5 when the step becomes 5.
    set_value(value());
}

void HSlider::set_value(double v) {
    if (std::isnan(v)) {
        log::warn(str("[HSlider] ", name(), ": a value that is not a number is ignored"));
        return;
    }
    const double lo = min_value(), hi = max_value();
    if (v < lo || v > hi) {
        if (log::once(str("slider-range:", id())))
            log::warn(str("[HSlider] ", name(), ": value ", v, " is outside ", lo, "..", hi,
                          "; clamped"));
        v = std::clamp(v, lo, hi);
    }
    if (step_ > 0) {
        // Steps count from the minimum, not from zero. In 0..10 with step 4, a value of 10 gives
        // round(2.5) = 3 and so 12, which the next line takes back to 8.
        v = lo + std::round((v - lo) / step_) * step_;
        if (v > hi) v -= step_; // the last step may not reach the maximum
        v = std::clamp(v, lo, hi);
    }
    Range::set_value(v);
}

void HSlider::set_disabled(bool d) {
    disabled_ = d;
    if (d && is_dragging()) end_drag();
}

void HSlider::set_grabber_texture(TextureRef t) {
    grabber_tex_ = std::move(t);
    notify_min_size_changed();
    set_size(size());
}

double HSlider::grabber_width() const {
    if (grabber_tex_) return grabber_tex_->size().x;
    return std::max(2.0, std::min(6.0, size().x / 4));
}

Rect2 HSlider::grabber_rect() const {
    double gw = grabber_width();
    double gh = grabber_tex_ ? grabber_tex_->size().y : size().y;
    double x = std::round((size().x - gw) * ratio());
    return {x, std::floor((size().y - gh) / 2), gw, gh};
}

void HSlider::value_at(double local_x) {
    // The inverse of grabber_rect: the finger stands for the grabber's middle. In a slider 100
    // wide with a grabber of 6, x = 50 gives (50 - 3) / 94 = 0.5.
    double gw = grabber_width();
    double span = size().x - gw;
    // No room to move gives the minimum instead of a division by zero.
    double r = span > 0 ? (local_x - gw / 2) / span : 0;
    r = std::clamp(r, 0.0, 1.0);
    double before = value();
    set_value(min_value() + r * (max_value() - min_value()));
    if (value() != before) moved_ = true;
}

void HSlider::end_drag() {
    // Cleared before the signal, so a handler finds is_dragging() false.
    touch_ = -1;
    drag_ended.emit(moved_);
}

bool HSlider::_gui_input(const InputEvent& event) {
    switch (event.type) {
    case InputType::TouchPress:
        if (disabled_ || is_dragging()) return true;
        touch_ = event.index;
        // Reset before value_at, so a jump caused by the press itself counts as movement.
        moved_ = false;
        drag_started.emit();
        value_at(event.local.x);
        return true;
    case InputType::TouchDrag:
        if (event.index != touch_) return false;
        value_at(event.local.x);
        return true;
    case InputType::TouchRelease:
    case InputType::TouchCancel:
        if (event.index != touch_) return false;
        if (event.type == InputType::TouchRelease) value_at(event.local.x);
        end_drag();
        return true;
    default:
        return false;
    }
}

void HSlider::_exit_tree() {
    touch_ = -1;
}

Vec2 HSlider::content_min_size() const {
    if (grabber_tex_) return grabber_tex_->size();
    return {4, 2};
}

void HSlider::_draw(const DrawState& state) {
    if (!state.renderer) return;
    Renderer& r = *state.renderer;
    Vec2 sz = size();
    Color dim = disabled_ ? Color(1, 1, 1, 0.5) : Color();
    double th = std::max(1.0, std::floor(sz.y / 3));
    Rect2 track(0, std::floor((sz.y - th) / 2), sz.x, th);
    r.fill_rect(state.transform, track, track_ * state.modulate * dim);
    Rect2 g = grabber_rect();
    Rect2 fill(0, track.position.y, g.position.x + g.size.x / 2, th);
    if (fill.size.x > 0) r.fill_rect(state.transform, fill, fill_ * state.modulate * dim);
    if (grabber_tex_)
        r.draw_texture(state.transform, *grabber_tex_, g, Rect2({0, 0}, grabber_tex_->size()),
                       state.modulate * dim);
    else
        r.fill_rect(state.transform, g, grabber_ * state.modulate * dim);
}

} // namespace dl
