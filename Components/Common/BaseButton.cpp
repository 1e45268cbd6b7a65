/*
 * Scales an object up while a button is held and back on release, with a click sound, and lets a
 * button inside a dialog close it. The button's signals lead to set_hasSelectedButton, which runs
 * one tween on the scale of the effect object. That object is the button itself until
 * set_self_effect_node names another.
 */
#include "Components/Common/BaseButton.h"

#include "Components/Dialog/DialogConatiner.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"

namespace {
// Reads the scale by property name, so controls and other nodes work alike; a null object, or one
// without a Vec2 scale, counts as {1, 1}.
dl::Vec2 scale_of(dl::Object* o) {
    dl::Value v;
    if (o && o->get_property("scale", v))
        if (auto* s = std::get_if<dl::Vec2>(&v)) return *s;
    return {1, 1};
}

void play_click() {
    if (AudioManager* a = services().audio) a->play_once_repeat_effect("ButtonPressed");
}
} // namespace

BaseButton::BaseButton(std::string name, std::string text)
    : dl::Button(std::move(name), std::move(text)) {
    tween_ = make_child<dl::Tween>("Tween");
    effect_ = this;
    button_down.connect(this, &BaseButton::_on_PlayGameButton_button_down);
    button_up.connect(this, &BaseButton::_on_PlayGameButton_button_up);
    pressed.connect(this, &BaseButton::_on_PlayGameButton_pressed);
}

dl::Object* BaseButton::effectNode() const {
    dl::Object* o = effect_.get();
    return o ? o : const_cast<BaseButton*>(this);
}

void BaseButton::_ready() {
    if (effectNode() == this) set_pivot_offset(size() * 0.5);
}

// A button that scales itself keeps swelling around its middle.
void BaseButton::_resized() {
    dl::Button::_resized();
    if (effectNode() == this) set_pivot_offset(size() * 0.5);
}

// A null node leaves the former target and rest scale in place. Call this while the node is at
// rest: a scale caught in mid-animation would become the one it returns to.
void BaseButton::set_self_effect_node(dl::Object* node) {
    if (!node) return;
    effect_ = node;
    if (auto* c = dynamic_cast<dl::Control*>(node)) c->set_pivot_offset(c->size() * 0.5);
    cureentScale = scale_of(node);
}

void BaseButton::set_hasSelectedButton(bool held) {
    hasSelectedButton_ = held;
    dl::Object* target = effectNode();
    dl::Vec2 to = held ? dl::Vec2{magnifyNum, magnifyNum} : cureentScale;
    // The running animation goes first, so that a quick release does not leave two of them driving
    // one property. The new one starts at the present scale: let go at 1.06, the object moves from
    // 1.06 to rest without a jump.
    tween_->remove(target, "scale");
    tween_->interpolate_property(target, "scale", scale_of(target), to, 0.2, dl::Trans::Cubic,
                                 dl::Ease::Out);
    tween_->start();
}

void BaseButton::_on_PlayGameButton_button_down() {
    set_hasSelectedButton(true);
}
void BaseButton::_on_PlayGameButton_button_up() {
    set_hasSelectedButton(false);
}
void BaseButton::_on_PlayGameButton_pressed() {
    set_hasSelectedButton(false);
    play_click();
}

CloseButton::CloseButton(std::string name) : dl::TextureButton(std::move(name)) {
    set_texture_path(dl::ButtonDrawMode::Normal, "Assets/Images/GUI/Dialog/close-btn");
    pressed.connect(this, &CloseButton::_on_CloseButton_pressed);
}

void CloseButton::_on_CloseButton_pressed() {
    // Looked up at the press, so the button can be built before it is placed in a dialog.
    if (auto* dialog = dynamic_cast<DialogConatiner*>(get_node_or_null("../../.."))) {
        dialog->close_dialog();
    } else {
        dl::log::error(dl::str("[CloseButton] no dialog three levels above ", path()));
    }
    play_click();
}
