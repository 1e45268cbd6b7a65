/*
 * Places, flies and tilts a copy of a card picture. cover turns a node's drawn rectangle into a
 * position and scale, which lay_over applies at once and fly_over hands to fly_to as tween
 * targets. The button's signals set hasSelectedCard, and that flag splits the work: while it is
 * true _input turns drags into tilt, while it is false _process lets the tilt settle. Both do
 * nothing while the card is not visible in the tree.
 */
#include "Components/Card/LiftedCard.h"

#include <cmath>

#include "Components/Card/SacredCardSprite.h"
#include "engine/animation/tween.h"
#include "engine/core/input.h"
#include "engine/ui/button.h"

LiftedCard::LiftedCard(dl::Vec2 size, std::string name) : dl::Control(std::move(name)) {
    set_size(size);
    set_pivot_offset(size * 0.5);
    set_mouse_filter(dl::MouseFilter::Ignore);
    set_process(true);
    set_process_input(true);
    flat_ = make_child<dl::TextureRect>("Card");
    flat_->set_expand(true);
    flat_->set_size(size);
    flat_->set_mouse_filter(dl::MouseFilter::Ignore);
    flat_->set_effect("card");
    live_ = make_child<SacredCardSprite>("SacredCardSprite");
    live_->set_position(size * 0.5);
    button_ = make_child<dl::Button>("Button");
    for (auto mode : {dl::ButtonDrawMode::Normal, dl::ButtonDrawMode::Hover,
                      dl::ButtonDrawMode::Pressed, dl::ButtonDrawMode::Disabled})
        button_->set_look(mode, dl::ButtonLook{});
    button_->set_size(size);
    button_->button_down.connect(this, "held", [this] { hasSelectedCard = true; });
    button_->button_up.connect(this, "let_go", [this] { hasSelectedCard = false; });
    tween_ = make_child<dl::Tween>("Tween");
}

void LiftedCard::show_flat(const std::string& cardId, bool gray) {
    live_->hide();
    flat_->set_texture_path("Assets/Images/Battle/SacredProps/" + cardId);
    flat_->set_effect_param("gray", gray);
    flat_->show();
}

void LiftedCard::show_live(const std::string& cardId, const std::string& cardType) {
    flat_->hide();
    live_->render_card_item(cardId, cardType, false);
    // Without a row for the card this shows no border, because the sprite then keeps its layers
    // hidden.
    live_->to_switch_sacred_border(true);
    live_->show();
}

void LiftedCard::cover(const dl::Control& node, dl::Vec2& pos, double& scale) const {
    const auto* space = dynamic_cast<const dl::CanvasItem*>(parent());
    const dl::Transform2D toLocal =
        space ? space->global_transform_with_canvas().inverse() : dl::Transform2D();
    const dl::Transform2D nodeToCanvas = node.global_transform_with_canvas();
    const dl::Vec2 topLeft = toLocal.xform(nodeToCanvas.xform({0, 0}));
    const dl::Vec2 bottomRight = toLocal.xform(nodeToCanvas.xform(node.size()));
    // With a card of 40 by 60 and a node drawn 80 wide at (100, 50), scale is 2 and pos is (100,
    // 50) + (20, 30) = (120, 80). A card of zero width takes scale 1 instead of dividing by zero.
    scale = size().x > 0 ? (bottomRight.x - topLeft.x) / size().x : 1;
    // The card scales about its centre: its top-left moves in by half of
    // what the scale takes off.
    pos = topLeft - size() * ((1 - scale) / 2);
}

void LiftedCard::lay_over(const dl::Control& node) {
    // A flight still under way would go on writing position and scale over the values set below.
    tween_->remove_all();
    dl::Vec2 pos;
    double scale = 1;
    cover(node, pos, scale);
    set_position(pos);
    set_scale({scale, scale});
    set_modulate(dl::Color(1, 1, 1, 1));
    set_tilt({0, 0});
}

void LiftedCard::fly_to(dl::Vec2 pos, double scale, bool fade) {
    tween_->remove_all();
    tween_->interpolate_to(this, "position", pos, FLY_TIME, dl::Trans::Cubic, dl::Ease::Out);
    tween_->interpolate_to(this, "scale", dl::Vec2(scale, scale), FLY_TIME, dl::Trans::Cubic,
                           dl::Ease::Out);
    // Without fade the opacity is left as it stands; lay_over is what brings a faded card back to
    // opaque.
    if (fade)
        tween_->interpolate_to(this, "modulate", dl::Color(1, 1, 1, 0), FLY_TIME, dl::Trans::Cubic,
                               dl::Ease::Out);
    tween_->start();
}

void LiftedCard::fly_over(const dl::Control& node, bool fade) {
    dl::Vec2 pos;
    double scale = 1;
    cover(node, pos, scale);
    fly_to(pos, scale, fade);
}

void LiftedCard::set_tilt(dl::Vec2 t) {
    // Both faces get the tilt, whichever is shown, because tilt() reads it back from the live one
    // alone.
    live_->set_sacred_y_rot(t.y);
    live_->set_sacred_x_rot(t.x);
    flat_->set_effect_param("y_rot", t.y);
    flat_->set_effect_param("x_rot", t.x);
}

dl::Vec2 LiftedCard::tilt() const {
    return live_->get_sacred_fot();
}

void LiftedCard::tilt_toward(dl::Vec2 canvasPoint) {
    const dl::Vec2 centre = global_transform_with_canvas().xform(size() * 0.5);
    const dl::Vec2 d = canvasPoint - centre;
    // tanh keeps each angle within 30 either way. A touch 50 to the right of the centre and 40
    // above it gives y = 30·tanh(0.5), about 13.9, and x = 30·tanh(0.6), about 16.1.
    set_tilt({TILT_MAX * std::tanh(TILT_X_RATE * -d.y), TILT_MAX * std::tanh(TILT_Y_RATE * d.x)});
}

void LiftedCard::settle(double delta) {
    const dl::Vec2 t = tilt();
    if (t.x == 0 && t.y == 0) return;
    auto toward_flat = [&](double v) {
        if (v == 0) return 0.0;
        const double step = SETTLE_SPEED * delta;
        const double next = v > 0 ? v - step : v + step;
        // At a delta of 0.016 the step is 1.6, so 5 goes to 3.4, 1.8 and then 0, as 0.2 is within
        // the snap. The sign test catches a long frame: 5 less a step of 10 is -5, beyond the snap
        // yet past flat.
        if (std::abs(next) <= SETTLE_SNAP || (v > 0) != (next > 0)) return 0.0;
        return next;
    };
    set_tilt({toward_flat(t.x), toward_flat(t.y)});
}

void LiftedCard::_input(const dl::InputEvent& event) {
    if (!hasSelectedCard || !is_visible_in_tree()) return;
    if (event.type == dl::InputType::TouchDrag && (event.index == 0 || event.index == 1))
        tilt_toward(event.position);
}

void LiftedCard::_process(double delta) {
    if (hasSelectedCard || !is_visible_in_tree()) return;
    settle(delta);
}
