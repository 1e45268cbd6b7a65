/*
 * Follows one touch from press to release over a rectangle or circle and turns it into button
 * signals. _pick_input stores the touch's index in held_index_ (-1: none) and answers later events
 * of that index alone; release, cancel and disabling meet in end_hold.
 */
#include "engine/ui/press_area.h"

#include "engine/core/input.h"

namespace dl {

PressArea2D::PressArea2D(std::string name) : Node2D(std::move(name)) {}

void PressArea2D::set_rect(Rect2 rect) {
    rect_ = rect;
    circle_ = false;
}

void PressArea2D::set_circle(Vec2 center, double radius) {
    if (radius < 0) radius = 0;
    // A circle is kept as its bounding square: centre (10, 10) and radius 4 give (6, 6) with size
    // 8 x 8, from which pick_contains takes the radius back.
    rect_ = Rect2{center - Vec2{radius, radius}, Vec2{radius, radius} * 2};
    circle_ = true;
}

bool PressArea2D::pick_contains(Vec2 local) const {
    if (!circle_) return rect_.has_point(local);
    double r = rect_.size.x / 2;
    Vec2 d = local - rect_.center();
    return d.x * d.x + d.y * d.y < r * r;
}

void PressArea2D::set_disabled(bool d) {
    if (d == disabled_) return;
    disabled_ = d;
    if (d && held()) end_hold(false);
}

void PressArea2D::end_hold(bool click) {
    // Cleared before the signals, so a handler sees the area as no longer held.
    held_index_ = -1;
    held_inside_ = false;
    // The signals may free the area: nothing of it is touched after them.
    Ref<PressArea2D> self(this);
    if (click) {
        pressed.emit();
        if (!self) return;
    }
    button_up.emit();
}

bool PressArea2D::_pick_input(const InputEvent& event) {
    switch (event.type) {
    case InputType::TouchPress:
        // True without a signal: the press is swallowed, and the first touch keeps its hold.
        if (held() || disabled_) return true;
        held_index_ = event.index;
        held_inside_ = true;
        button_down.emit();
        return true;
    case InputType::TouchDrag:
        if (event.index != held_index_) return false;
        held_inside_ = pick_contains(event.local);
        return true;
    case InputType::TouchRelease:
        if (event.index != held_index_) return false;
        end_hold(pick_contains(event.local) && is_visible_in_tree());
        return true;
    case InputType::TouchCancel:
        if (event.index != held_index_) return false;
        end_hold(false);
        return true;
    default:
        return false;
    }
}

void PressArea2D::_pick_hover(bool inside) {
    if (hovered_ == inside) return;
    hovered_ = inside;
    if (inside)
        mouse_entered.emit();
    else
        mouse_exited.emit();
}

void PressArea2D::_exit_tree() {
    // A press under way is forgotten; the touch no longer reaches the area.
    held_index_ = -1;
    held_inside_ = false;
    hovered_ = false;
}

} // namespace dl
