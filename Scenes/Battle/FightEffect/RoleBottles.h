#pragma once
// The thrown bottle of profession 101's skill "101-12" ("Role_101_12"): it
// flies in an arc from 8 px in front of its thrower and 16 px up to the x
// of slot `toPosIdx` of side `isEnemy`, landing back at its start height,
// and then
//   - as the last bottle of its throw (`isLastBottle`) ends the thrower's
//     skill (or attack);
//   - puts on the living unit standing in that slot at the landing "bleed"
//     of `bleedNum` layers (with card 2513 "tired" 4 instead), then with
//     card 2514 pulls it two slots forward (displacement), passive, chance
//     100, the thrower as source; nothing with `bleedNum` 0 or an empty
//     slot.
// Flight: upward speed 100 px/s and gravity 200 px/s^2 in the effect's own
// time, which runs at the battle speed s; the horizontal speed is the
// distance per second: so at constant s the bottle lands 1 / s seconds
// after the throw, over its slot, and a change of s in flight keeps the
// landing point. Parameters: {toPosIdx 1, isEnemy false, isTurned false,
// isLastBottle true, bleedNum 0}. Spin: a whole number of 4 to 13 rad/s.
//
// "Role_107_12", the same bottle for any skill thrower that gives it a
// slot, a side and `num` bleed layers: it leaves 8 px in front and 8 px up
// at 90 px/s upward (landing 0.9 / s seconds after the throw), spins at 10
// to 15 rad/s with `isTurned`, ends the skill of a thrower still in "Skill"
// with every bottle, and puts "bleed" of `num` layers and then a pull to
// slot max(1, toPosIdx - 2) (displacement) on the living unit in its slot,
// passive, chance 100, the thrower as source; nothing with `num` 0 or an
// empty slot. Parameters: {toPosIdx 1, isEnemy false, isTurned false,
// num 0}.

#include "engine/io/scene_registry.h"

void register_role_bottles(dl::SceneRegistry& registry);
