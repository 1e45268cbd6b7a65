#pragma once
// The standard pressable button of the interface: it swells while held,
// settles when released and plays the click sound. It may scale another
// object instead of itself (a card, a camp ground prop, a medal ...).

#include "engine/ui/button.h"

namespace dl {
class Tween;
}

class BaseButton : public dl::Button {
public:
    explicit BaseButton(std::string name = "BaseButton", std::string text = "");
    const char* class_name() const override { return "BaseButton"; }

    double magnifyNum = 1.1;
    dl::Vec2 cureentScale{1, 1};

    dl::Object* effectNode() const;
    // Makes `node` the object that is scaled; a control turns around its
    // centre. Its present scale becomes the rest scale.
    void set_self_effect_node(dl::Object* node);

    bool hasSelectedButton() const { return hasSelectedButton_; }
    // Animates the effect object to `magnifyNum` (held) or its rest scale.
    void set_hasSelectedButton(bool held);

    void _on_PlayGameButton_button_down();
    void _on_PlayGameButton_button_up();
    void _on_PlayGameButton_pressed();

    void _ready() override;

protected:
    void _resized() override;

private:
    dl::Ref<dl::Object> effect_;
    dl::Tween* tween_;
    bool hasSelectedButton_ = false;
};

// The close control of a dialog's content: closes the dialog three levels
// above it (content, panel, dialog) and plays the click sound.
class CloseButton : public dl::TextureButton {
public:
    explicit CloseButton(std::string name = "CloseButton");
    const char* class_name() const override { return "CloseButton"; }
    void _on_CloseButton_pressed();
};
