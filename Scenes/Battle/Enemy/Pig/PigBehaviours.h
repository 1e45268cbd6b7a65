#pragma once
// The pigs, enemy behaviours that differ from the template only as stated
// here (values from level "1" of their skill rows):
//   8211  attack front-or-next +14 px, pushing the unit hit one slot back
//         (90 %). Skill "8211-11" / "8211-12" (wait 0.3 s, the greater cost
//         of the two): at the announcement it picks a free road tile at
//         random (role side before enemy side, slot by slot; any tile when
//         none is free) and throws a road seed ("Normal_battle_road_seed")
//         onto it: "vigourRoad" 7.2 s on its own side ("8211-11"),
//         "thistlesRoad" 8 s on the roles' side ("8211-12").
//   8212  attack as 8211. Skill "8212-11" (wait 0.3 s): a charge at the
//         front role (+15 px) that pushes it to slot 5 and tires it (8 s).
//   8213  attack front-only +14 px, two hits. Skill "8213-11" (wait 1.5 s):
//         two spinning arrows ("Enemy_8213_11") on a living role's slot (at
//         most 4) and the slot behind it, aimed by throw distances whose
//         intent arrows follow the pig's slot moves.
// All three, once a fight at 50 hp or less (a fixed threshold): announce a
// sleep-and-heal ("8211-13", "8212-12", "8213-12", wait 0.3 s), then sleep
// 1.2 s and recover the row's hp when that sleep ends. One skill is
// announced at a time (`has_used_skill_id`), the sleep-and-heal decided
// first. All keep the template's trailing smoke.

void register_pig_behaviours();
