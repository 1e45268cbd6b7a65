#pragma once
// A horizontal slider: a track and a grabber the player drags with a finger
// or the mouse. A press on the track jumps the grabber there and starts a
// drag; the touch keeps the slider until it is let go, also when it leaves
// the track. The value is a Range value rounded to the step from the
// minimum; `value_changed` is sent for every change, `drag_started` when a
// drag begins and `drag_ended(changed)` when it ends (released or taken
// away), with whether the value moved during the drag. A disabled slider
// takes presses but does nothing.
//
// A value set from outside the range is clamped to it and logged once per
// slider.

#include "engine/ui/controls.h"

namespace dl {

class HSlider : public Range {
public:
    explicit HSlider(std::string name = "HSlider");
    const char* class_name() const override { return "HSlider"; }

    // The steps the value takes from the minimum (0: any value). 1 by default.
    double step() const { return step_; }
    void set_step(double s);
    void set_value(double v) override;

    bool disabled() const { return disabled_; }
    void set_disabled(bool d);
    bool is_dragging() const { return touch_ >= 0; }

    // Looks: the track, the part of it left of the grabber, and the grabber.
    void set_track_color(Color c) { track_ = c; }
    void set_fill_color(Color c) { fill_ = c; }
    void set_grabber_color(Color c) { grabber_ = c; }
    // A picture for the grabber (its size then sets the grabber's).
    void set_grabber_texture(TextureRef t);
    double grabber_width() const;
    // The grabber's rectangle (local).
    Rect2 grabber_rect() const;

    Signal<> drag_started{this, "drag_started"};
    Signal<bool> drag_ended{this, "drag_ended"};

    bool _gui_input(const InputEvent& event) override;
    Vec2 content_min_size() const override;
    void _draw(const DrawState& state) override;
    void _exit_tree() override;

private:
    void value_at(double local_x);
    void end_drag();

    double step_ = 1;
    bool disabled_ = false;
    int touch_ = -1;
    bool moved_ = false; // the value changed during the drag
    Color track_{0.2, 0.2, 0.22, 1};
    Color fill_{0.55, 0.6, 0.5, 1};
    Color grabber_{0.9, 0.88, 0.8, 1};
    TextureRef grabber_tex_;
};

} // namespace dl
