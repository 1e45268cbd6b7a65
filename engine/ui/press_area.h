#pragma once
// A press area for the world: an invisible rectangle or circle under a
// Node2D that takes presses like a button, for sprite buttons and pictures
// that open something (a bag, a map, a building). It is picked through the
// camera like the world it stands in, in draw order with the controls of
// its layer (a control or area drawn later covers it).
//
// Signals, in Button's order, for a touch that presses the area:
//   button_down               when the press lands on the area;
//   pressed, then button_up   when it is released over the area;
//   button_up                 alone when it is released anywhere else, or
//                             when the press is taken away (cancelled).
// The area keeps the touch that pressed it until its release; a second
// touch is swallowed while one is held. A disabled area takes presses (the
// world below does not see them) but sends nothing; disabling a held area
// ends the press with button_up. An area hidden, or taken from the tree,
// while held clicks nothing.

#include <string>

#include "engine/render/canvas_item.h"

namespace dl {

class PressArea2D : public Node2D {
public:
    explicit PressArea2D(std::string name = "PressArea2D");
    const char* class_name() const override { return "PressArea2D"; }

    // ---- shape, in local coordinates ----
    // A rectangle (the default: none, 0 x 0, takes nothing).
    void set_rect(Rect2 rect);
    // A circle around a local point.
    void set_circle(Vec2 center, double radius);
    bool is_circle() const { return circle_; }
    // The rectangle, or the circle's bounding square.
    Rect2 rect() const { return rect_; }

    // ---- state ----
    bool disabled() const { return disabled_; }
    void set_disabled(bool d);
    bool held() const { return held_index_ >= 0; }
    bool held_inside() const { return held() && held_inside_; }
    bool is_hovered() const { return hovered_; }
    // Ignore makes the area take nothing, so presses reach what is below
    // it; otherwise (Stop, the default) it takes every press on its shape.
    MouseFilter mouse_filter() const { return filter_; }
    void set_mouse_filter(MouseFilter f) {
        filter_ = f;
        canvas_changed();
    }

    Signal<> button_down{this, "button_down"};
    Signal<> button_up{this, "button_up"};
    Signal<> pressed{this, "pressed"};
    Signal<> mouse_entered{this, "mouse_entered"};
    Signal<> mouse_exited{this, "mouse_exited"};

    bool is_pick_target() const override { return filter_ != MouseFilter::Ignore; }
    bool pick_contains(Vec2 local) const override;
    MouseFilter pick_filter() const override { return filter_; }
    bool _pick_input(const InputEvent& event) override;
    void _pick_hover(bool inside) override;
    Rect2 effect_bounds() const override { return rect_; }
    void _exit_tree() override;

private:
    void end_hold(bool click);

    Rect2 rect_;
    bool circle_ = false;
    bool disabled_ = false;
    int held_index_ = -1;
    bool held_inside_ = false;
    bool hovered_ = false;
    MouseFilter filter_ = MouseFilter::Stop;
};

} // namespace dl
