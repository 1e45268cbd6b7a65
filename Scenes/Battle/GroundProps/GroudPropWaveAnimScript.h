#pragma once
// The wave part of a ground prop (a grass tuft): a child of the prop that
// sways it when a unit walks out of it during a fight.
//
// The prop's overlap area `BattlePlayerGroundMaskArea` (the prop's picture)
// looks at the units' bodies (UNIT_BODY_LAYER_BIT). When a body leaves it
// while a fight's timeline is running and no wave is under way, the
// direction is "ToRight" when the body's x is greater than the prop's, else
// "ToLeft"; when the prop's animation player has a clip of that name,
// `isWaving` is set and the clip plays, and at its end the clip calls
// `_wave_anim_end`: `isWaving` is cleared and "Init" plays. A prop whose
// player lacks the clip never waves; a body leaving outside a fight, or
// while a wave plays, starts nothing.

#include <string>

#include "engine/render/canvas_item.h"

namespace dl {
class AnimationPlayer;
class CollisionArea;
class CollisionObject;
} // namespace dl
class GroundProp;

class GroudPropWaveAnimScript : public dl::Node2D {
public:
    static constexpr const char* AREA = "BattlePlayerGroundMaskArea";

    // `prop` owns the part (it becomes its child); `anim` is the prop's
    // player, whose clips may call `_wave_anim_end` on this part.
    GroudPropWaveAnimScript(GroundProp& prop, dl::AnimationPlayer* anim);
    const char* class_name() const override { return "GroudPropWaveAnimScript"; }

    bool isWaving = false;

    dl::CollisionArea* area() const { return area_; }
    void _on_body_exited(dl::CollisionObject* body);
    void _wave_anim_end();

private:
    GroundProp& prop_;
    dl::AnimationPlayer* anim_;
    dl::CollisionArea* area_;
};

// Gives a grass prop its player with the clips "ToRight", "ToLeft" and "Init"
// (a sway of its picture) and its wave part.
void add_grass_wave(GroundProp& prop);
