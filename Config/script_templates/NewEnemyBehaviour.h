#pragma once
// Skeleton of a new enemy family's behaviours (docs/adding.md, "A new
// enemy"). Enemies are grouped by family, one pair of files per family:
// copy both files to Scenes/Battle/Enemy/<Family>/<Family>Behaviours.h and
// .cpp, rename "Family" and the ids, and add register_family_behaviours()
// to register_enemy_behaviours() (Scenes/Battle/Enemy/EnemyBehaviours.cpp).
// Not built: this folder is outside the game's sources.
//
// This header describes the family: what each kind does beyond the
// enemy template, with the values of level "1" of its skill rows, as the
// other families' headers (Pig/PigBehaviours.h, Shadow/ShadowBehaviours.h)
// write it:
//   8xx1  attack front-or-next +14 px. Skill "8xx1-11" (wait 0.5 s): ...
//   8xx2  attack front-only +14 px. Skill "8xx2-11" (wait 1 s): ...
// All keep the template's trailing smoke.
//
// The classes stay inside the .cpp: a kind derives from the family's base,
// which derives from KindBehaviour (Scenes/Battle/Enemy/KindBehaviour.h:
// the scene's parts reached through the lane, the repeated routines), which
// derives from EnemyBehaviour (the template every hook falls back to). A
// kind whose skill is a volley of thrown arrows derives from
// VolleyKind<FamilyBehaviour> instead.

void register_family_behaviours();
