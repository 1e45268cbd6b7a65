#pragma once
// The murlocs, enemy behaviours that differ from the template only as stated
// here (values from level "1" of their skill rows):
//   8201  attack front-or-next +14 px, its hit bleeds (2 s, 80 %). Skill
//         "8201-11" (wait 0.5 s): a lunge at the front role (+12 px) whose
//         hit bleeds (5 s, 100 %).
//   8202  attack as 8201. Skill "8202-11" (wait 1.5 s): at the announcement
//         two throw distances, one to a living role's slot at random and one
//         to another of role slots 1..4, shown by intent arrows that follow
//         the murloc's slot moves; the clip throws two arrows
//         ("Enemy_8202_11") over them, the first victim bleeds.
//   8203  attack front-only +3 px on the front role and the role behind it
//         (the sp gain earned once). Skill "8203-11" (wait 1.5 s, only with
//         no ally in front): a charge at whoever stands in front when it
//         starts, ally or role, its intent arrow following that unit; skill
//         "8203-12" (wait 0.5 s, from slot 4 or 5): a dash to slot 1 (slot 2
//         when an ally stands on 1). One of the two is announced at a time
//         (`has_used_skill_id`).
//   8204  attack: a delayed strike "8204-01" on the front role's slot (slot 1
//         with none) whose hit gives the murloc the attack's sp. Skill
//         "8204-11" (wait 0.5 s): strikes on role slots 1 and 5.
// 8201, 8202 and 8204 move to a random other slot of 3..5 after their skill
// (queued on the timeline when they reach the skill spot). All keep the
// template's trailing smoke on every slot move and action move.

void register_murloc_behaviours();
