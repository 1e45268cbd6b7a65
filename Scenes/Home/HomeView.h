#pragma once
// The camp's view position (`Home/SceneMoveRectBtn`): a press area over the
// whole view that holds `moveLevel` (-1, 0 or 1) and moves the camp's layers
// 144 px per level, each by its own factor (parallax), in one 0.6 s motion.
// A horizontal swipe over the camp or the bottom bar's arrows change it.

#include <vector>

#include "engine/ui/press_area.h"

namespace dl {
class Button;
class Tween;
} // namespace dl

class HomeView : public dl::PressArea2D {
public:
    static constexpr double STEP = 144;
    static constexpr double MOTION_SECONDS = 0.6;

    HomeView();
    const char* class_name() const override { return "HomeView"; }

    // A moved layer: its x at level L is `base_x + STEP * factor * L`.
    void add_layer(dl::Node2D* layer, double factor, double base_x);
    void set_buttons(dl::Button* toLeft, dl::Button* toRight);

    int moveLevel() const { return moveLevel_; }
    // Clamped to -1..1; the same level again does nothing.
    void set_moveLevel(int level);
    void move_to_left() { set_moveLevel(moveLevel_ + 1); }
    void move_to_right() { set_moveLevel(moveLevel_ - 1); }
    // Whether the scroll motion is running.
    bool is_moving() const;

    bool isPressed = false;
    dl::Vec2 startPos;
    dl::Vec2 endPos;

    void _input(const dl::InputEvent& event) override;

private:
    struct Layer {
        dl::Node2D* node;
        double factor;
        double base_x;
    };
    void release();

    int moveLevel_ = 0;
    std::vector<Layer> layers_;
    dl::Button* toLeft_ = nullptr;
    dl::Button* toRight_ = nullptr;
    dl::Tween* tween_ = nullptr;
};
