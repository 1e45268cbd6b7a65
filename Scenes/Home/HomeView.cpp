/*
 * Turns swipes and level changes into one shared scroll of the layers. A press sets isPressed, the
 * drags that follow fill startPos and endPos, and the release compares them and steps the level
 * through set_moveLevel, which also greys out the arrow at the end reached.
 */
#include "Scenes/Home/HomeView.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/tween.h"
#include "engine/core/input.h"
#include "engine/ui/button.h"

namespace {
// A swipe scrolls when it is mostly sideways and long enough.
constexpr double MAX_DY = 32;
constexpr double MIN_DX = 16;
} // namespace

HomeView::HomeView() : dl::PressArea2D("SceneMoveRectBtn") {
    tween_ = make_child<dl::Tween>("Tween");
    button_down.connect(this, "on_press", [this] { isPressed = true; });
}

void HomeView::add_layer(dl::Node2D* layer, double factor, double base_x) {
    layers_.push_back({layer, factor, base_x});
}

void HomeView::set_buttons(dl::Button* toLeft, dl::Button* toRight) {
    toLeft_ = toLeft;
    toRight_ = toRight;
}

void HomeView::set_moveLevel(int level) {
    level = std::clamp(level, -1, 1);
    if (level == moveLevel_) return;
    moveLevel_ = level;
    if (toLeft_) toLeft_->set_disabled(level == 1);
    if (toRight_) toRight_->set_disabled(level == -1);
    // A new motion starts from where the layers stand now.
    tween_->remove_all();
    for (const Layer& l : layers_) {
        // With base_x 10 and factor 0.5, level 1 leads to 10 + 144 * 0.5 = 82 and level -1 to -62.
        const double to = l.base_x + STEP * l.factor * level;
        tween_->interpolate_property(l.node, "position:x", l.node->position().x, to, MOTION_SECONDS,
                                     dl::Trans::Sine, dl::Ease::Out);
    }
    tween_->start();
}

bool HomeView::is_moving() const {
    return tween_->is_active();
}

void HomeView::_input(const dl::InputEvent& event) {
    if (!isPressed) return;
    if (event.type == dl::InputType::TouchDrag && (event.index == 0 || event.index == 1)) {
        // {0, 0} stands for "no drag seen yet": the swipe is measured from the first drag
        // position, not from the press.
        if (startPos == dl::Vec2{0, 0})
            startPos = event.position;
        else
            endPos = event.position;
    } else if (event.type == dl::InputType::TouchRelease ||
               event.type == dl::InputType::TouchCancel) {
        release();
    }
}

// A drag from (100, 80) to (130, 90) has dx 30 and dy 10, so the level rises by one and the layers
// follow the finger to the right. The positions are cleared afterwards so that the next swipe
// takes a new start.
void HomeView::release() {
    const double dx = endPos.x - startPos.x;
    const double dy = endPos.y - startPos.y;
    if (std::abs(dy) < MAX_DY && std::abs(dx) > MIN_DX) {
        if (dx > 0)
            move_to_left();
        else
            move_to_right();
    }
    isPressed = false;
    startPos = {0, 0};
    endPos = {0, 0};
}
