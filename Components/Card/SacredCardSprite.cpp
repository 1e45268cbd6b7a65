/*
 * Draws a sacred card's face and switches the borders around it. render_card_item sets the face,
 * looks up the row, picks the border pictures from kind and rarity and ends in
 * to_switch_sacred_border, the one method here that shows or hides the layers after construction.
 * hasRow_ carries the result of the lookup to later switches, so a card without a row stays
 * borderless however often borders are asked for. The tilt is kept in the face's effect
 * parameters, not in fields.
 */
#include "Components/Card/SacredCardSprite.h"

#include "engine/core/log.h"
#include "engine/render/assets.h"
#include "engine/render/sprite.h"

namespace {
// Kind and rarity are joined to find an animation, so a row value outside these two lists has none
// and ends in the warning of render_card_item.
constexpr const char* kKinds[] = {"normal", "role"};
constexpr const char* kRarities[] = {"common", "rare", "epic", "legendary"};
constexpr int kBorderFrames = 4;
constexpr double kBorderSpeed = 8;

// The animations of one animated layer: a sheet of frames side by side per
// kind and rarity (a made-up picture, when the sheet is missing, is one
// frame).
std::shared_ptr<dl::SpriteFrames> border_frames(const char* layer) {
    auto frames = std::make_shared<dl::SpriteFrames>();
    for (const char* kind : kKinds)
        for (const char* rarity : kRarities) {
            std::string name = SacredCardSprite::border_animation(kind, rarity);
            frames->add_animation(name, kBorderSpeed, true);
            dl::TextureRef sheet = dl::assets::image(
                dl::str("Assets/Images/Battle/SacredProps/effect-border-", layer, "-", name));
            if (sheet->is_placeholder())
                frames->add_frame(name, sheet);
            else
                frames->add_sheet(name, sheet, kBorderFrames, 1);
        }
    return frames;
}
} // namespace

std::string SacredCardSprite::border_animation(const std::string& kind, const std::string& rarity) {
    return kind + "-" + rarity;
}

SacredCardSprite::SacredCardSprite(std::string name, EffectType type)
    : dl::Node2D(std::move(name)), effectType_(type) {
    // The order of creation is the drawing order: the back layer lies under the face, the front
    // one over it.
    back_ = make_child<dl::AnimatedSprite>("EffectBorderBack");
    back_->hide();
    face_ = make_child<dl::Sprite>("Face");
    face_->set_effect("card");
    light_ = make_child<dl::Sprite>("LightBorder");
    light_->hide();
    front_ = make_child<dl::AnimatedSprite>("EffectBorderFront");
    front_->hide();
}

void SacredCardSprite::ensure_frames() {
    // Both sets are built together, so testing one is enough; later cards reuse them.
    if (backFrames_) return;
    backFrames_ = border_frames("back");
    frontFrames_ = border_frames("front");
    back_->set_frames(backFrames_);
    front_->set_frames(frontFrames_);
}

void SacredCardSprite::render_card_item(const std::string& cardId, const std::string& cardType,
                                        bool showEffect) {
    cardId_ = cardId;
    face_->set_texture_path("Assets/Images/Battle/SacredProps/" + cardId);
    const dl::Record* row = widget_support::card_row(cardId, cardType);
    hasRow_ = row != nullptr;
    if (!row) {
        bad_.report(
            cardId + "/" + cardType,
            dl::str("[SacredCardSprite] render_card_item 未找到卡牌: ", cardType, " ", cardId));
        to_switch_sacred_border(false);
        return;
    }
    bad_.clear();
    rarity_ = dl::rec_str(*row, "rarity", "common");
    // A "speconce" card of rarity "epic" thus plays "role-epic", whatever its scType.
    kind_ = cardType == "speconce" ? "role" : dl::rec_str(*row, "scType", "normal");
    // Called only once a row is found, so a sprite never given a known card loads no border
    // sheets.
    ensure_frames();
    const std::string anim = border_animation(kind_, rarity_);
    if (backFrames_->has_animation(anim)) {
        back_->play(anim);
        front_->play(anim);
    } else {
        dl::log::warn(
            dl::str("[SacredCardSprite] no border animation ", anim, " for card ", cardId));
    }
    light_->set_texture_path("Assets/Images/Battle/SacredProps/light-border-" + rarity_);
    to_switch_sacred_border(showEffect);
}

void SacredCardSprite::to_switch_sacred_border(bool isOpen) {
    // Hiding all three first clears the layer of a former effect type, as set_effect_type itself
    // changes nothing on screen.
    light_->hide();
    back_->hide();
    front_->hide();
    if (!isOpen || !hasRow_) return;
    if (effectType_ == EffectType::NORMAL_BORDER) {
        light_->show();
    } else {
        back_->show();
        front_->show();
    }
}

void SacredCardSprite::set_sacred_shader(const std::string& key, const dl::Value& value,
                                         bool hasHideEffect) {
    // Each call switches the borders, also when only a value is meant to change: to keep them off,
    // pass hasHideEffect as true every time.
    to_switch_sacred_border(!hasHideEffect);
    face_->set_effect_param(key, value);
}

dl::Vec2 SacredCardSprite::get_sacred_fot() const {
    double x = 0, y = 0;
    dl::value_as_real(face_->effect_param("x_rot"), x);
    dl::value_as_real(face_->effect_param("y_rot"), y);
    return {x, y};
}

void SacredCardSprite::set_sacred_x_rot(double num) {
    face_->set_effect_param("x_rot", num);
}

void SacredCardSprite::set_sacred_y_rot(double num) {
    face_->set_effect_param("y_rot", num);
}
