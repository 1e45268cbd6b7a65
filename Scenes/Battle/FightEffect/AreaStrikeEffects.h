#pragma once
// Area strikes: the big blows of bosses that come down on neighbouring
// role slots. Each is made by its boss's skill clip while the boss is in
// "Skill", with the boss as `selfNode`; it stands on the ground line over
// the first struck slot (the slot's x less 9 px), queues one hurt entry per
// struck slot on the boss (an empty slot's entry strikes nobody), plays its
// own clip "effectStart" at the battle speed, and at the clip's blow shakes
// the camera and applies the boss's entries (`hurt_role`); at the clip's
// end it hands the skill back and frees itself.
//   "Enemy_8901_11"  {damgFrontPosIdx}: slots P and P + 1; at the blow a
//                    water road of level 1 for 3 battle seconds on both
//                    slots (also empty ones); the end plays the boss's
//                    "8901-11-end", whose end ends the skill.
//   "Enemy_8941_12"  {damgFrontPosIdx, hasMoonTower}: slots P, P + 1 and,
//                    with the moon tower, P + 2, at the row's "28-28";
//                    without it two slots at int(draw x 0.6) ("16-16"),
//                    drawn once. The blue picture shows with the moon
//                    tower. The end ends the boss's skill.
//   "Enemy_8991_12"  {damgPosIdx}: slots P - 1, P and P + 1 that lie in
//                    1..5; the end plays the boss's "8991-12-end".
// A boss that is gone by the blow or the end: nothing is applied and
// nothing ended. A boss without its end clip has its skill ended by the
// effect, so the timeline is never left held.

#include <cstdint>
#include <vector>

#include "engine/io/scene_registry.h"

// The role slots an area strike hits, in the order of its entries.
std::vector<int64_t> area_strike_slots(const char* effectName, int64_t slot, bool hasMoonTower);

void register_area_strike_effects(dl::SceneRegistry& registry);
