#pragma once
// A plain area that reports a tap: a press and then a release over it (a
// release elsewhere, or a cancelled touch, taps nothing). It takes every
// pointer event that reaches it, so nothing below it sees them.

#include <functional>
#include <string>
#include <utility>

#include "engine/core/input.h"
#include "engine/render/canvas_item.h"

class TapArea : public dl::Control {
public:
    explicit TapArea(std::string name) : dl::Control(std::move(name)) {}
    std::function<void()> on_tap;

    bool _gui_input(const dl::InputEvent& e) override {
        if (e.type == dl::InputType::TouchPress) {
            down_ = true;
        } else if (e.type == dl::InputType::TouchRelease) {
            const bool inside = dl::Rect2({0, 0}, size()).has_point(e.local);
            if (down_ && inside && on_tap) on_tap();
            down_ = false;
        } else if (e.type == dl::InputType::TouchCancel) {
            down_ = false;
        }
        return true;
    }

private:
    bool down_ = false;
};
