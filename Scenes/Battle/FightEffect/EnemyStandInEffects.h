#pragma once
// Plain versions of three enemy fight effects, registered only under names
// that no other class has taken (the thrown and area-strike effects have
// their own file; these keep the murloc, pig and slime-boss skills whole
// until then):
//   "Enemy_8202_11"  the arrow of murloc 8202 {skillId, skillLevel,
//                    damgPosIdx}: as the goblin's spear (slot from the
//                    thrower's slot and the distance at the throw, a hurt
//                    entry queued on the thrower, anger and sweat on a hit of
//                    its own side, lying and fading when it finds nobody),
//                    and on landing "bleed" 4 s (passive, 100) on the unit of
//                    the thrower's first pending entry.
//   "Enemy_8213_11"  the spinning arrow of pig 8213: as 8202's without the
//                    bleed; with "isTurned" it spins in flight.
//   "Enemy_8901_11"  the slime boss's splash {damgFrontPosIdx: N}: hurt
//                    entries of row "8901-11" for the units on role slots N
//                    and N + 1 at its start; at its hit the camera shakes,
//                    the boss's hurt_role applies them and "waterRoad" level
//                    1 for 3 s is laid on both slots; at its end the boss
//                    plays "8901-11-end" (whose end ends the skill).

namespace dl {
class SceneRegistry;
}

void register_enemy_stand_in_effects(dl::SceneRegistry& registry);
