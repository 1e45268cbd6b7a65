#pragma once
// Two bosses (values from level "1" of their skill rows and the unit table):
//   8901  the slime boss (two slots). Attack front-or-next +10 px that slows
//         (1.5 s). Skill "8901-11" (45 sp, wait 1.5 s): aimed at role slots N
//         and N + 1 (N a living role's slot held to 1..4, drawn at the
//         announcement, shown by intent arrows that do not follow the
//         boss); the splash ("Enemy_8901_11") hits both, puts the units hit
//         to sleep (1.5 s) and floods the slots. Skill "8901-12", once below
//         half and once below a fifth of its hp, without cost or wait: slime
//         minions ("8001") in free enemy slots (one, then up to two). Big
//         puffs of smoke on its moves.
//   8921  the murloc boss. Attack: a lightning strike on a role slot, the
//         slot of a water road when there is one, else the back-most role's.
//         Skills in strict turn, 0.4 s after their announcement: "8921-11"
//         rain and "8921-12" fire strikes on two neighbouring back role
//         slots; once a fight at 200 hp or less (a fixed threshold)
//         "8921-13": vigour roads on every enemy slot. After each skill it
//         hops to a random other slot.
// Both count one carriage step when they die on a carriage run whose first
// route is early enough (1951 for 8901, 1952 for 8921), then check victory.

void register_boss_behaviours();
