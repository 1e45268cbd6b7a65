#pragma once
// The shadows, enemy behaviours that differ from the template only as
// stated here (values from level "1" of their skill rows). Their shared
// weapon is the tentacle mark: a delayed weather strike "8204-01" at level 2
// on a role slot (the row's delay, the level's amount, no sp for the
// enemy), which hurts whoever stands on that slot when it falls.
//   8401  attack front-or-next +14 px: a mark under the target, then the
//         camera shakes. Skill "8401-11" (no cost, wait 0.5 s), once a fight
//         at half health or less (withdrawn when healed above half): the
//         shell picture and thorns ("reboundDamage" 4 for 999 s).
//   8402  attack on the front role (+5 px) and the role behind it (the sp
//         gain earned once). Skill "8402-11" (wait 0.5 s): the same two
//         hits harder, and marks on the front role's slot and the one behind.
//   8403  attack in place without a blow: 20 sp back and marks on two
//         random role slots. Skill "8403-11" (wait 1 s): every pending
//         "8204-01" strike, whoever laid it, falls at once.
//   8404  attack front-or-next -3 px: a mark under the target and a
//         knock-back one slot (90 %). Skill "8404-11" (wait 1 s): every
//         living role moves to a random other slot (80 %).
// All keep the template's trailing smoke.

void register_shadow_behaviours();
