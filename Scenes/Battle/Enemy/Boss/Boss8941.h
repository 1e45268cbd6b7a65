#pragma once
// Boss 8941 and the towers it fights between (its room: the sun tower 9004
// in slots 1-2, the boss in slot 3, the moon tower 9005 in slots 4-5). An
// enemy behaviour that differs from the template as stated here (values
// from level "1" of its skill rows):
//   attack "8941-01"  front-or-next, struck from the slot's x + 10 px, two hits.
//   skill "8941-11"   the fire barrage (30 sp, announced 0.5 s): the clip lays
//                     one of four patterns of three level-3 fire storms on
//                     role slots (the weather panel's schedule).
//   skill "8941-12"   the beam (26 sp, announced 1.5 s over its slots): three
//                     slots at 28 while the moon badge shows, else two at 16
//                     ("Enemy_8941_12"); the beam ends the skill.
// Both are cast in place; on arrival the boss asks the timeline to move
// itself to one of the other odd slots (1, 3, 5), no resistance stopping it.
// Each frame (not once dead): a waiting skill goes on with its own step;
// else the beam while the sun tower (9004) is gone or a fire storm is
// announced on the lane, the barrage otherwise. A step: lacking the sp it
// withdraws the announcement; nothing waiting: it announces (bubble
// "msgskill:<id>", the beam's arrows); asleep it waits; after its wait it
// pays the cost and queues the skill.
// A tower's fall (the tower puts the boss in "Wait" first, holding the
// fight) reaches `handle_sleep_by_tower_died(towerId)`: the boss plays
// "Hurt", loses the announced skill and its cost in sp, hides the tower's
// badge (SpriteSon for 9004, SpriteMoon for 9005) and sleeps 1.1 battle
// seconds. A defeat in a carriage run whose first route's id is at most
// 1953 is the story defeat: the room holds the fight, plays its next
// dialogue, and its "PlayCustomFunc" completes the boss's death, which adds
// one step of carriage-map progress; otherwise the death completes at once.

#include "Scenes/Battle/UnitBehaviour.h"

// The static objects of the lane: the boulder 9001, the wrecked ship 9002
// (their death leaves their ground picture "icon.png"), and the towers 9004
// and 9005. A tower's fall puts a living 8941 in "Wait" early in its death
// clip and at its end hands the boss `handle_sleep_by_tower_died` with the
// tower's own id and leaves the picture of the fallen tower
// ("icon-died.png"). Standing objects become their pictures with the fight's
// success (the lane does that).
void register_boss_8941_and_static_objects();
