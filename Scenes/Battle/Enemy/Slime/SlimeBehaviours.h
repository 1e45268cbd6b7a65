#pragma once
// The slimes, the weakest enemy kinds, each an enemy behaviour that differs
// from the template only as stated here (values from level "1" of their
// skill rows and from the unit table):
//   8001  hits and slows. Attack front-or-next +10 px. Skill "8001-11": a
//         random one of the front role and the living roles one and two
//         slots behind it, struck from 10 px in front; the hit also gives
//         "slow" (3 s, passive, probability 125). After each skill the buff
//         tutorial "battleBuffIntro" is asked for. Also the slime boss's
//         minion; as a minion its death never wins a fight.
//   8002  throws a healing bottle ("Enemy_8002_11") at the most hurt unit
//         of its side. Attack front-or-next +10 px. It announces only while
//         some unit of its side (not a static object nor an extra slot body;
//         itself, minions and dying units count) is below full hp; the
//         command names the lowest ratio's slot when queued (first in the
//         container's order on a tie; slot 1 when none is hurt by then).
//         The bottle lands on whoever stands there and ends the skill.
//   8003  armours itself. Attack front-only +10 px. Skill "8003-11" in
//         place: "armor" of a draw from its hp range ("10-12").
// All three: the standard decision with a wait of 0.5 s; the trailing smoke
// only for go moves longer than 3 px (hook 15), on every slot move (hook 14).

void register_slime_behaviours();
