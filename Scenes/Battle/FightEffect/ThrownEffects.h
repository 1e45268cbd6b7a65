#pragma once
// Thrown fight effects: an object that leaves its thrower and flies in an
// arc to a lane slot, landing back at the height it started from.
//   "Enemy_8002_11"  the healing bottle of slime 8002; {hpNum, toPosIdx,
//                    isEnemy, isTurned}. On landing it ends the slime's
//                    skill, then heals the living unit standing at that slot
//                    then (`role_recovery` "hp").
//   "Enemy_8011_11"  the spear of goblins 8011 and 8602; {skillId,
//                    skillLevel, damgPosIdx}. Its slot is worked out at the
//                    throw from the thrower's slot and the distance
//                    (`throw_distance_target`); the unit standing there gets
//                    a hurt entry of the skill's row on the thrower, applied
//                    by the thrower's `hurt_role` when the spear lands (after
//                    the skill's end). A spear that finds a unit of its own
//                    side shows "msgmoji:anger" over it and "msgmoji:sweat"
//                    over the thrower; one that finds nobody falls 10 px on,
//                    lies 3.5 s and fades in 1.5 s (frame time, whatever the
//                    battle speed) before it frees itself.
//   "Enemy_8202_11"  the arrows of 8202, as the spear; at the landing the
//                    unit of the thrower's first pending entry bleeds (4 s,
//                    passive, chance 100), so two arrows landing together
//                    make one unit bleed.
//   "Enemy_8213_11"  the arrows of 8213, as the spear, spinning in flight
//                    with {isTurned}; from the landing on they point along
//                    their flight.
// Projectiles of one cast land in the same frame: the first to land applies
// every pending entry of the thrower, the others find its list empty.
// All need their thrower ("[" + name + "] 未找到 selfNode" otherwise).
// Timings and sizes: EffectTimings.h.

#include <cstdint>

#include "engine/io/scene_registry.h"

// A lane slot and its side.
struct LaneSlot {
    bool isEnemy = false;
    int64_t slot = 0;
    bool operator==(const LaneSlot&) const = default;
};

// The slot a throw over distance d reaches from slot s of the enemy side:
// r = s - d, one less again when r <= 0, held to -5..5; r > 0 is enemy slot
// r, r < 0 role slot -r. So each slot the thrower is pushed back moves the
// target one slot towards the enemies, past role slot 1 onto enemy slot 1.
LaneSlot throw_distance_target(int64_t s, int64_t d);

void register_thrown_effects(dl::SceneRegistry& registry);
