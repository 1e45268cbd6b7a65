#pragma once
// The face of one sacred card with a border of its rarity and kind, drawn
// through the card effect (tilt about two axes, burning away). The border is
// either a still light border (`NORMAL_BORDER`) or two animated layers,
// one behind and one in front of the face (`EFFECT_BORDER`).

#include <memory>
#include <string>

#include "Components/Common/WidgetSupport.h"
#include "engine/core/value.h"
#include "engine/render/canvas_item.h"

namespace dl {
class AnimatedSprite;
class Sprite;
class SpriteFrames;
} // namespace dl

class SacredCardSprite : public dl::Node2D {
public:
    enum class EffectType { NORMAL_BORDER, EFFECT_BORDER };

    explicit SacredCardSprite(std::string name = "SacredCardSprite",
                              EffectType type = EffectType::NORMAL_BORDER);
    const char* class_name() const override { return "SacredCardSprite"; }

    EffectType effectType() const { return effectType_; }
    void set_effect_type(EffectType t) { effectType_ = t; }

    // Shows the card's face and prepares its borders: kind "role" for a card
    // of type "speconce", else the row's `scType`; the animated layers play
    // "<kind>-<rarity>", the still border is the rarity's light border. The
    // borders are then switched on or off by `showEffect`. A card without a
    // row shows its face without borders, with one error.
    void render_card_item(const std::string& cardId, const std::string& cardType,
                          bool showEffect = false);
    // Hides the three layers; when open, shows the one(s) of the effect type.
    void to_switch_sacred_border(bool isOpen);
    // Borders off with `hasHideEffect`, on otherwise; then the effect value.
    void set_sacred_shader(const std::string& key, const dl::Value& value, bool hasHideEffect);
    // The present tilt: x = "x_rot", y = "y_rot".
    dl::Vec2 get_sacred_fot() const;
    void set_sacred_x_rot(double num);
    void set_sacred_y_rot(double num);

    // The animation names of the animated borders (kind, hyphen, rarity).
    static std::string border_animation(const std::string& kind, const std::string& rarity);

    const std::string& cardId() const { return cardId_; }
    const std::string& borderKind() const { return kind_; }
    const std::string& rarity() const { return rarity_; }
    dl::Sprite* face() const { return face_; }
    dl::Sprite* light_border() const { return light_; }
    dl::AnimatedSprite* back_border() const { return back_; }
    dl::AnimatedSprite* front_border() const { return front_; }

private:
    void ensure_frames();

    EffectType effectType_;
    std::string cardId_ = "-1";
    std::string kind_ = "normal";
    std::string rarity_ = "common";
    bool hasRow_ = false;
    dl::AnimatedSprite* back_;
    dl::Sprite* face_;
    dl::Sprite* light_;
    dl::AnimatedSprite* front_;
    std::shared_ptr<dl::SpriteFrames> backFrames_, frontFrames_;
    widget_support::BadIdReport bad_;
};
