#pragma once
// The camp's view position (`Home/SceneMoveRectBtn`): a press area over the
// whole view that holds `moveLevel` (-1, 0 or 1) and moves the camp's layers
// 144 px per level, each by its own factor (parallax), in one 0.6 s motion.
// A horizontal swipe over the camp or the bottom bar's arrows change it.
//
// A swipe: a press on the area starts it; while it is held every drag of
// touch 0 or 1 is seen (the area listens to all input: the drag need not
// stay over the area); the release of the touch that pressed it (or the
// press taken away) ends it, and it scrolls one level when it went more
// than 16 px sideways and less than 32 px up or down. A mouse drag is
// touch 0, so it swipes too. A swipe let go while a dialog or the in-game
// menu covers the camp (the back button opened it meanwhile) moves nothing
// behind it.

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
    // Whether a dialog or the in-game menu stands over the camp.
    static bool covered();

    int moveLevel_ = 0;
    std::vector<Layer> layers_;
    dl::Button* toLeft_ = nullptr;
    dl::Button* toRight_ = nullptr;
    dl::Tween* tween_ = nullptr;
};
