#pragma once
// The firefly strip of the battle's interface (`GUI/FireFlyBgContainer`): a
// row of firefly pieces (`FireFlyBackgroundEffect`) under its child
// "Effect", which scrolls with the camera's pans.
//
// `posDistance` is the spacing of the row, the x of the second piece minus
// that of the first, taken on entering the screen. `move_to_pos(offsetPosX,
// tweenTime)` (the camera calls it as it pans to the next room, with its
// move in x and its pan time) moves every piece left by offsetPosX over
// tweenTime at constant speed, in one tween. When that tween is complete,
// the first piece (in child order) whose x is less than -posDistance is
// freed and a new piece is added at 2 x posDistance + that piece's x, y 0;
// at most one piece is renewed per move. With the row of PIECES pieces one
// view wide each and pans shorter than a piece, the view stays covered.

#include "engine/ui/controls.h"

namespace dl {
class Node2D;
class Tween;
} // namespace dl
class FireFlyBackgroundEffect;

class FireFlyBgContainer : public dl::Control {
public:
    static constexpr int PIECES = 2;

    FireFlyBgContainer();
    const char* class_name() const override { return "FireFlyBgContainer"; }

    double posDistance = 0;

    void move_to_pos(double offsetPosX, double tweenTime);

    dl::Node2D* effect() const { return effect_; }
    dl::Tween* tween() const { return tween_; }
    void _ready() override;

private:
    void _on_tween_all_completed();

    dl::Node2D* effect_;
    dl::Tween* tween_;
    // The pattern of the next new piece, so each looks its own.
    uint32_t nextPattern_ = 0;
};
