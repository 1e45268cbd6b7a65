#pragma once
// The lifted card of a card detail (`CardItem`): a copy of a card picture
// that is laid exactly over the picture it stands for, flies to its place in
// the detail while the detail opens and back when it closes, and tilts while
// the player holds it.
//
// Two faces, one shown at a time: a flat picture of the card (`Card`, grey
// for a card not yet made) or the live card (`SacredCardSprite`) with its
// rarity border.
//
// Covering: `cover(node)` gives the place and scale (both about the card's
// centre, in the coordinates of the lifted card's parent) at which the card
// covers the node as drawn; the scale is the drawn width of the node over
// the card's width, so a node of the card's proportions is covered exactly,
// whatever its own scale and its ancestors'.
//
// Tilting: pressing the card's button holds it (`hasSelectedCard`),
// releasing it anywhere lets go. While held, each drag of touch 0 or 1 sets
// the tilt from the touch's offset (dx, dy) from the card's drawn centre:
// y = 30·tanh(0.01·dx) (about the vertical axis), x = 30·tanh(0.015·-dy).
// While not held, each tilt returns toward 0 at 100 a second; one of at most
// 1 (or one that would pass 0) is 0.

#include <string>

#include "engine/render/canvas_item.h"
#include "engine/ui/controls.h"

class SacredCardSprite;
namespace dl {
class Button;
class Tween;
} // namespace dl

class LiftedCard : public dl::Control {
public:
    static constexpr double FLY_TIME = 0.2;
    static constexpr double SETTLE_SPEED = 100;
    static constexpr double SETTLE_SNAP = 1;
    static constexpr double TILT_MAX = 30;
    static constexpr double TILT_X_RATE = 0.015;
    static constexpr double TILT_Y_RATE = 0.01;

    explicit LiftedCard(dl::Vec2 size, std::string name = "CardItem");
    const char* class_name() const override { return "CardItem"; }

    // True while the card's button is held down.
    bool hasSelectedCard = false;

    // The flat picture of the card (grey when `gray`); the live card hidden.
    void show_flat(const std::string& cardId, bool gray);
    // The live card with its rarity border on; the flat picture hidden.
    void show_live(const std::string& cardId, const std::string& cardType);

    // The place and scale at which the card covers `node` as drawn.
    void cover(const dl::Control& node, dl::Vec2& pos, double& scale) const;
    // Laid over `node` at once, fully opaque and flat.
    void lay_over(const dl::Control& node);
    // Over FLY_TIME, cubic ease-out, to a place and scale (fading out with
    // `fade`); a flight under way is replaced.
    void fly_to(dl::Vec2 pos, double scale, bool fade = false);
    // The same, to cover `node`.
    void fly_over(const dl::Control& node, bool fade = false);

    // One tilt from a drag at a canvas point.
    void tilt_toward(dl::Vec2 canvasPoint);
    void set_tilt(dl::Vec2 tilt);
    // x: about the horizontal axis, y: about the vertical one.
    dl::Vec2 tilt() const;
    // One frame of settling back toward flat.
    void settle(double delta);
    // Lets go without a release (the detail closes under the finger).
    void let_go() { hasSelectedCard = false; }

    void _process(double delta) override;
    void _input(const dl::InputEvent& event) override;

    dl::TextureRect* flat() const { return flat_; }
    SacredCardSprite* live() const { return live_; }
    dl::Button* button() const { return button_; }
    dl::Tween* tween() const { return tween_; }

private:
    dl::TextureRect* flat_;
    SacredCardSprite* live_;
    dl::Button* button_;
    dl::Tween* tween_;
};
