#pragma once
// The story boss 8991 of the opening fight (its room: the boss in slots
// 1-2, the hero of profession 501 alone against it). An enemy behaviour
// that differs from the template as stated here (values from level "1" of
// its skill rows):
//   attack "8991-01"  the front role, struck from its slot x + 20 px; back
//                     at its slot it asks for the tutorial "battleOprDialog-1".
//   skill "8991-11"   the sweep: from 144 px (+ the view offset) + 20 px, one
//                     hurt entry for whatever stands in role slots 1, 2 and 3;
//                     the camera shakes at the blow.
//   skill "8991-12"   the quake: cast in place; the clip holds the pose
//                     ("8991-12-idle") and makes "Enemy_8991_12" over the
//                     middle slot chosen at the announcement; the strike
//                     hands back to "8991-12-end", which ends the skill.
// Every frame (nothing once dead or once the story talk has started): when
// the boss's hp is below 1800 or the hero's below 500, the talk starts
// (`isTalked`): the room gets "PausedFight", "PlayDialogue" in front of its
// commands and runs the next one after 0.5 s, so the fight holds and the
// room's second dialogue plays, after which "Complate" ends the run. In the
// same frame the two skill steps still run (cost 60 sp, wait 1.5 battle
// seconds, not cast while asleep): the sweep first, announced for certain
// with a unit in role slot 1, never with slot 1 empty and slot 5 taken,
// else at even chance; the quake when the sweep declines, over the first
// living role of the container's order and its neighbours. An announcement
// shows "msgskill:<id>", the intent arrows of its slots and asks for the
// tutorial "battleOprDialog-2". The boss never speaks in bubbles.

void register_story_boss_8991();
