/*
 * Plays a rising light with a sound and signals when the clip has run out. The clip drives the
 * sprite and, at its last key, calls back into this node, which emits revive_anim_play_end.
 */
#include "ComponentsEffect/ReviveEffect.h"

#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/animation.h"
#include "engine/render/assets.h"
#include "engine/render/sprite.h"

ReviveEffect::ReviveEffect(std::string name) : dl::Node2D(std::move(name)) {
    sprite_ = make_child<dl::Sprite>("Sprite");
    sprite_->set_texture(dl::assets::image("Assets/Images/Effect/revive"));
    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    // The light rises and fades, then the clip reports its end.
    auto clip = std::make_shared<dl::Animation>("revive", CLIP_TIME);
    clip->value_track("Sprite", "visible", dl::Animation::Interp::Discrete)
        .key(0, true)
        .key(CLIP_TIME, false);
    clip->value_track("Sprite", "position").key(0, dl::Vec2{0, 4}).key(CLIP_TIME, dl::Vec2{0, -12});
    clip->value_track("Sprite", "modulate:a").key(0, 0.2).key(0.3, 1.0).key(CLIP_TIME, 0.0);
    // The call goes by name, so this string must match the operation registered below.
    clip->method_track(".").call(CLIP_TIME, "_revive_anim_end");
    player_->add_animation(clip);
    register_op("_revive_anim_end", [this](const dl::Record&) {
        _revive_anim_end();
        return dl::Record();
    });
}

void ReviveEffect::_enter_tree() {
    // Hidden until the first play; the clip's "visible" track shows the sprite at 0 and hides it
    // at the end.
    sprite_->hide();
}

void ReviveEffect::play_effect() {
    // Stopping first makes a repeated call start again from the beginning.
    player_->stop();
    player_->play("revive");
    if (AudioManager* a = services().audio) a->play_once_effect("Revive");
}

void ReviveEffect::_revive_anim_end() {
    revive_anim_play_end.emit();
}
