/*
 * Lets a card picture be pressed, held, tilted and dragged out of a dialog, for a shop offer and
 * for a card that can lie face down. The hold is kept twice: `holding_` on the card and
 * `pressedSacredCardId` on the dialog content that its cards share; a press sets both and
 * `end_hold` clears both. The base class runs that cycle and asks its subclasses whether a press
 * or release counts and where the mini card starts. Each frame `_process` eases the tilt and picks
 * the held or resting clip. A face-down card becomes takeable when its turning clip calls back at
 * its end.
 */
#include "Scenes/Battle/Dialog/OfferedCards.h"

#include <cmath>

#include "Components/Card/CardDescTip.h"
#include "Components/Card/SacredCardSprite.h"
#include "Components/Common/Build.h"
#include "Scenes/Battle/Effect/MiniSacredCard.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"

using dl::Record;
using dl::Vec2;

namespace {

constexpr const char* CARD_BACK = "Assets/Images/Battle/SacredProps/card-back";

// One rotation a step nearer to rest.
double ease_to_rest(double rot, double step) {
    // The snap gives exactly 0, which `_process` tests for before it turns the picture again. The
    // max and min keep a long step from swinging past rest: 3 with a step of 5 gives 0, not -2.
    if (std::abs(rot) <= 1) return 0;
    return rot > 0 ? std::max(0.0, rot - step) : std::min(0.0, rot + step);
}

} // namespace

namespace run_offer {

// ---------------- the shared widget ----------------

OfferedCard::OfferedCard(std::string name, CardOfferContent* owner, const CardDropParts& parts,
                         double restScale, double heldScale, Vec2 size)
    : dl::Control(std::move(name)), owner_(owner), parts_(parts), restScale_(restScale),
      heldScale_(heldScale) {
    set_size(size);
    set_mouse_filter(dl::MouseFilter::Ignore);
    picture_ = make_child<SacredCardSprite>("SacredCardSprite");
    picture_->set_position(size * 0.5);
    picture_->set_scale({restScale, restScale});
    // The card's back, over the picture and under the button (only the
    // choice's cards show it).
    back_ = make_child<dl::TextureRect>("Bg");
    back_->set_mouse_filter(dl::MouseFilter::Ignore);
    back_->hide();
    button_ = make_child<dl::TextureButton>("TextureButton");
    button_->set_expand(true);
    button_->set_size(size);
    button_->button_down.connect(this, &OfferedCard::_on_TextureButton_button_down);
    button_->button_up.connect(this, &OfferedCard::_on_TextureButton_button_up);
    // One tap can raise both button_up and pressed. Whichever comes first ends the hold, and the
    // other then finds `holding_` false and does nothing.
    button_->pressed.connect(this, &OfferedCard::_on_TextureButton_pressed);
    // A press taken away (the window lost focus) is no release: no drop.
    button_->press_cancelled.connect(this, &OfferedCard::cancel_hold);
    tween_ = make_child<dl::Tween>("Tween");
    clips_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    // The held look: the card lifts away while its mini card is dragged.
    auto selected = std::make_shared<dl::Animation>("selected", 0.1);
    // Tracks find their target by node name, so these must match the names given to the children
    // above.
    selected->value_track("SacredCardSprite", "modulate:a").key(0, 1.0).key(0.1, 0.45);
    clips_->add_animation(selected);
    auto reset = std::make_shared<dl::Animation>("RESET", 0.01);
    reset->value_track("SacredCardSprite", "modulate:a", dl::Animation::Interp::Discrete)
        .key(0, 1.0);
    clips_->add_animation(reset);
    set_process(true);
    set_process_input(true);
}

void OfferedCard::copy_record(const Record& card) {
    // Missing fields fall back to defaults, so a record without an id leaves "-1" here and nothing
    // stays over from the card shown before.
    cardId = dl::rec_str(card, "id", "-1");
    cardType = dl::rec_str(card, "type", "");
    cardName = dl::rec_str(card, "name", "");
    desc = dl::rec_str(card, "desc", "");
    story = dl::rec_str(card, "story", "");
    scType = dl::rec_str(card, "scType", "normal");
    scParam = dl::rec_get(card, "scParam");
    dew = dl::rec_int(card, "dew", 0);
    const Record& hooks = dl::rec_get(card, "hook");
    // Anything but an array becomes an empty array, so `hook` can be walked without a type check.
    hook = hooks.is_array() ? hooks : Record::array();
}

void OfferedCard::set_hasSelectedCard(bool held) {
    hasSelectedCard_ = held;
    const double s = held ? heldScale_ : restScale_;
    // Drops a tween still under way, so that after a quick press and release the old one does not
    // pull the scale against the new one.
    tween_->remove_all();
    tween_->interpolate_to(picture_, "scale", Vec2{s, s}, SELECT_TIME, dl::Trans::Cubic,
                           dl::Ease::Out);
    tween_->start();
}

Vec2 OfferedCard::picture_canvas_point() const {
    // Pointer events come in canvas coordinates while the picture's position is in its layer's, so
    // it is converted before `_input` subtracts the two.
    return picture_->layer_to_canvas(picture_->global_position());
}

void OfferedCard::_on_TextureButton_button_down() {
    // A second finger on another card while one is held takes nothing.
    if (!owner_ || !owner_->pressedSacredCardId.empty() || refuses_press()) return;
    owner_->pressedSacredCardId = cardId;
    // Two offers may carry the same card id, so the id alone cannot tell which widget took the
    // press; this flag can.
    holding_ = true;
    if (parts_.gui && parts_.normalPanel) {
        auto mini = std::make_unique<MiniSacredCard>(parts_, owner_);
        // The id, type and position must be set before the mini card joins the tree, because its
        // `_ready` lights slots by the type and takes its position as the start of the drag.
        mini->init_mini_card_info(cardId, cardType);
        mini->set_position(mini_card_start());
        // The interface layer owns the mini card, which frees itself after the drop. The reference
        // kept here can therefore turn null at any frame, and each use checks it.
        MiniSacredCardNode = dl::Ref<MiniSacredCard>(parts_.gui->add(std::move(mini)));
    } else {
        // The card is still held without a panel: it grows and opens its tip, but with no mini
        // card the "selected" look never shows.
        dl::log::error("[SacredCard] no normal panel to drop the card on: " + cardId);
    }
    set_hasSelectedCard(true);
    if (parts_.descTip) parts_.descTip->show_card_desc_tip(cardId, cardType);
}

// Callers must check `holding_` first, since this clears the shared pressed id whichever card set
// it. The mini card is not told; it notices the end of the press in its own `_process`.
void OfferedCard::end_hold() {
    holding_ = false;
    if (owner_) owner_->pressedSacredCardId.clear();
    set_hasSelectedCard(false);
    if (parts_.descTip) parts_.descTip->hide_card_desc_tip();
}

void OfferedCard::_on_TextureButton_button_up() {
    if (!holding_ || !takes_release()) return;
    end_hold();
}

void OfferedCard::_on_TextureButton_pressed() {
    if (!holding_ || !takes_release()) return;
    end_hold();
}

void OfferedCard::cancel_hold() {
    // Unlike a release, this does not ask `takes_release`, so a hold can be ended even while the
    // card may not be taken.
    if (!holding_) return;
    // The mini card goes first, so it never hands a drop to the panel.
    if (MiniSacredCard* mini = MiniSacredCardNode.get()) mini->cancel_drop();
    MiniSacredCardNode.reset();
    end_hold();
}

void OfferedCard::_input(const dl::InputEvent& event) {
    if (!hasSelectedCard_ || event.type != dl::InputType::TouchDrag || event.index >= 2) return;
    const Vec2 offset = event.position - picture_canvas_point();
    if (offset.length() < TILT_RADIUS) {
        // An offset of (10, -5) gives a y-rotation of 10 and an x-rotation of 5. A distance of
        // exactly 25 already counts as far.
        picture_->set_sacred_y_rot(offset.x);
        picture_->set_sacred_x_rot(-offset.y);
        has_card_repristination = false;
    } else {
        has_card_repristination = true;
    }
}

void OfferedCard::_process(double delta) {
    // While the finger rests close to a held card neither condition is true, so the tilt stays as
    // the last drag left it. Otherwise a tilt of 20 is flat after about 0.4 s.
    if (has_card_repristination || !hasSelectedCard_) {
        const Vec2 rot = picture_->get_sacred_fot();
        const double step = TILT_RETURN_SPEED * delta;
        if (rot.x != 0) picture_->set_sacred_x_rot(ease_to_rest(rot.x, step));
        if (rot.y != 0) picture_->set_sacred_y_rot(ease_to_rest(rot.y, step));
    }
    // The turning clips share this player. While a face-down card is opening, `canPressed` is
    // false and this return keeps "RESET" from replacing "open" halfway.
    if (!may_show_held()) return;
    MiniSacredCard* mini = MiniSacredCardNode.get();
    const bool away = owner_ && !cardId.empty() && owner_->pressedSacredCardId == cardId && mini &&
                      !mini->has_hide();
    const std::string clip = away ? "selected" : "RESET";
    // This runs every frame, so the clip is played only on a change; otherwise the 0.1 s fade
    // would be started over and over.
    if (clips_->assigned_animation() != clip) clips_->play(clip);
}

// ---------------- the shop's card ----------------

void dew_picture(dl::Node* parent, Vec2 at) {
    auto* t = parent->make_child<dl::TextureRect>("DewIcon");
    t->set_expand(true);
    t->set_texture_path("Assets/Images/Battle/dew");
    t->set_position(at);
    t->set_size({DEW_ICON, DEW_ICON});
    t->set_mouse_filter(dl::MouseFilter::Ignore);
}

CardItem::CardItem(std::string name, CardOfferContent* owner, const CardDropParts& parts)
    : OfferedCard(std::move(name), owner, parts, REST_SCALE, HELD_SCALE, {24, 30}) {
    // The base class put the picture at the widget's middle, (12, 15). Moving it up by 3 makes
    // room for the price row, which starts at y 22.
    picture_->set_position({12, 12});
    // The price: the dew's picture, then the number.
    auto* price = build::pass_through(this, "Dew", {{0, 22}, {24, 8}});
    dew_picture(price, {3, 1});
    dewLabel_ = build::plain_label(price, "Label", "0", {DEW_ICON + 4, 0});
    // The icon spans x 3 to 9 and the number starts at 10, which leaves it 24 - 6 - 4 = 14 of the
    // row's width.
    dewLabel_->set_size({24 - DEW_ICON - 4, 8});
    deleteLine_ = price->make_child<dl::ColorRect>("DeleteLine", dl::Color{0.9, 0.2, 0.2, 1});
    deleteLine_->set_position({4, 4});
    deleteLine_->set_size({16, 1});
    deleteLine_->set_mouse_filter(dl::MouseFilter::Ignore);
    deleteLine_->hide();
}

void CardItem::int_sacred_card(const Record& card) {
    copy_record(card);
    hasBuy = dl::rec_bool(card, "hasBuy", false);
    dewLabel_->set_text(std::to_string(dew));
    // A bought offer returns before its picture is drawn, so the hidden picture may still hold an
    // earlier card. The lines after this undo the bought look when the widget is given a new
    // offer.
    if (hasBuy) {
        buy_success();
        return;
    }
    deleteLine_->hide();
    picture_->render_card_item(cardId, cardType, true);
    picture_->show();
}

void CardItem::buy_success() {
    hasBuy = true;
    deleteLine_->show();
    picture_->hide();
}

bool CardItem::refuses_press() {
    if (!hasBuy) return false;
    if (owner_) owner_->pressedSacredCardId.clear();
    return true;
}

Vec2 CardItem::mini_card_start() const {
    return picture_->global_position();
}

// ---------------- the choice and recovery card ----------------

SacredCard::SacredCard(std::string name, CardOfferContent* owner, const CardDropParts& parts)
    : OfferedCard(std::move(name), owner, parts, REST_SCALE, HELD_SCALE, {26, 36}) {
    back_->set_texture_path(CARD_BACK);
    back_->set_expand(true);
    back_->set_size({24 * REST_SCALE, 32 * REST_SCALE});
    // The pivot is the back's middle, (10.8, 14.4) for its size of 21.6 by 28.8, so that squeezing
    // the width folds it towards its centre line and not towards its left edge.
    back_->set_pivot_offset(back_->size() * 0.5);
    back_->set_position(size() * 0.5 - back_->size() * 0.5);
    build_clips();
    hide();
}

void SacredCard::build_clips() {
    // "open": the back folds away and the face unfolds (a turn about the
    // vertical axis, drawn as a squeeze of the width).
    auto open = std::make_shared<dl::Animation>("open", TURN_TIME);
    const double half = TURN_TIME / 2;
    open->value_track("Bg", "scale").key(0, Vec2{1, 1}).key(half, Vec2{0, 1});
    open->value_track("Bg", "visible", dl::Animation::Interp::Discrete)
        .key(0, true)
        .key(half, false);
    // The two equal keys hold the face at no width for the first 0.15 s. With only the first and
    // last key it would start to widen while the back is still folding.
    open->value_track("SacredCardSprite", "scale")
        .key(0, Vec2{0, REST_SCALE})
        .key(half, Vec2{0, REST_SCALE})
        .key(TURN_TIME, Vec2{REST_SCALE, REST_SCALE});
    open->method_track(".").call(TURN_TIME, [this] { show_card_front_anim_end(); });
    clips_->add_animation(open);
    auto refresh = std::make_shared<dl::Animation>("refresh", REFRESH_TIME);
    const double mid = REFRESH_TIME / 2;
    refresh->value_track("SacredCardSprite", "scale")
        .key(0, Vec2{REST_SCALE, REST_SCALE})
        .key(mid, Vec2{0, REST_SCALE})
        .key(REFRESH_TIME, Vec2{REST_SCALE, REST_SCALE});
    refresh->method_track(".")
        .call(mid, [this] { _refresh_sacred_info_anim(); })
        .call(REFRESH_TIME, [this] { show_card_front_anim_end(); });
    clips_->add_animation(refresh);
}

void SacredCard::int_sacred_card(const Record& card, bool showBack) {
    copy_record(card);
    // The border effect starts off here and is switched on below for an open card, or at the end
    // of the turn for one that shows its back.
    picture_->render_card_item(cardId, cardType, false);
    picture_->set_scale({REST_SCALE, REST_SCALE});
    show();
    if (showBack) {
        canPressed = false;
        // An earlier "open" leaves the back at no width, so it is restored before it is shown
        // again. The picture then gets the width 0 that "open" starts from.
        back_->set_scale({1, 1});
        back_->show();
        picture_->set_scale({0, REST_SCALE});
        return;
    }
    canPressed = true;
    picture_->to_switch_sacred_border(true);
    back_->hide();
}

void SacredCard::show_card_front() {
    // A card that can already be taken lies face up, so it is not turned again.
    if (canPressed) return;
    clips_->play("open");
}

void SacredCard::show_card_front_anim_end() {
    canPressed = true;
    picture_->set_scale({REST_SCALE, REST_SCALE});
    picture_->to_switch_sacred_border(true);
}

void SacredCard::refresh_sacred_card(const Record& card) {
    copy_record(card);
    clips_->play("refresh");
}

void SacredCard::_refresh_sacred_info_anim() {
    picture_->render_card_item(cardId, cardType, true);
}

void SacredCard::set_sacred_state(double fireTime) {
    // -1 is a marker and is compared exactly. Other values go straight to the shader, where 1.1
    // stands for a whole card.
    if (fireTime == -1) {
        hide();
        return;
    }
    picture_->set_sacred_shader("dissolve_value", fireTime, true);
}

void SacredCard::reset_sacred_state() {
    // Only the id is reset. The name, type and other copied fields keep the last card's values, so
    // test `cardId` to learn whether a card is here.
    cardId = "-1";
    show();
    picture_->set_sacred_shader("dissolve_value", WHOLE, false);
}

bool SacredCard::refuses_press() {
    // The dialog's `sacredDestroyTime` is -1 while no cards burn, so any other value blocks the
    // press.
    return !canPressed || (owner_ && owner_->sacredDestroyTime != -1);
}

Vec2 SacredCard::mini_card_start() const {
    // The picture sits at this same offset, (13, 18), so the mini card starts right over it.
    return global_position() + size() * 0.5;
}

} // namespace run_offer
