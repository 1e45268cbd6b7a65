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
// isLastBottle true, bleedNum 0}.

#include "engine/io/scene_registry.h"

void register_role_bottles(dl::SceneRegistry& registry);
