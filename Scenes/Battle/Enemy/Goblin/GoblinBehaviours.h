#pragma once
// The goblins, enemy behaviours that differ from the template only as
// stated here (values from level "1" of their skill rows and the unit table):
//   8011  the spear thrower. Attack front-or-next +14 px. Skill "8011-11"
//         (wait 1.5 s): at the announcement it picks a living role at
//         random and keeps the throw distance d = that role's slot + its own
//         slot - 1 (own slot + 1 with no role), shown by one intent arrow on
//         the slot the distance reaches from where it stands
//         (throw_distance_target); every slot move during the wait re-aims
//         the arrow, keeping its countdown. The clip throws the spear
//         ("Enemy_8011_11") over d, so a goblin pushed back before it throws
//         may hit its own side. While it lacks the sp and when it uses the
//         skill its arrow is removed.
//   8012  the charger. Attack front-only +14 px. Skill "8012-11" (wait 0.5 s)
//         is announced only from slot 4 or 5: the goblin moves itself to
//         slot 1 ("displacement" on itself; the lane shifts the others) and,
//         when the move has ended, gains "armor" of a draw from "12-14".
// Both: the trailing smoke only for go moves longer than 3 px (hook 15), on
// every slot move (hook 14).

void register_goblin_behaviours();
