#pragma once
// The revival animation of a unit or a camp role: its clip "revive" shows
// the picture and ends with `revive_anim_play_end`.

#include "engine/core/signal.h"
#include "engine/render/canvas_item.h"

namespace dl {
class AnimationPlayer;
class Sprite;
} // namespace dl

class ReviveEffect : public dl::Node2D {
public:
    static constexpr double CLIP_TIME = 0.8;

    explicit ReviveEffect(std::string name = "ReviveEffect");
    const char* class_name() const override { return "ReviveEffect"; }

    void play_effect();
    void _revive_anim_end();
    void _enter_tree() override;

    dl::Sprite* sprite() const { return sprite_; }
    dl::AnimationPlayer* player() const { return player_; }

    dl::Signal<> revive_anim_play_end{this, "revive_anim_play_end"};

private:
    dl::Sprite* sprite_;
    dl::AnimationPlayer* player_;
};
