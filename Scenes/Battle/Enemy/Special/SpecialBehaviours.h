#pragma once
// The enemies outside the regular families, enemy behaviours that differ
// from the template only as stated here (values from level "1" of their
// skill rows; none of them is counted in the handbook):
//   8601  the captive of the rescue room "14001" (entered from the event
//         "15006"): it stands at slot 3 behind the boulder 9001 (slots 1-2).
//         Every turn is an attack on itself ("8601-01", 7 hp, in place), so
//         it dies on its fourth turn unless healed. Each frame, until the
//         watch has fired once, it looks for the first enemy-side 9001 of
//         the lane: once it is dead or gone while the captive lives, the
//         captive is rescued ("Wait", holding the fight, clip
//         "SalvedSuccess"); the clip's end sets its hp to 0 and wins the
//         fight. When the captive dies first, its death clip points the
//         event's waiting button at page "3", puts "PausedFight",
//         "PlayDialogue", "ContinueFight" in front of the room's commands,
//         lets two spear goblins 8011 walk in at slots 3 and 4 and runs the
//         next command 1.8 s later (the room's second dialogue). Its own
//         death never wins a fight; no smoke.
//   8602  the spear goblin with two skills, thrown where it stands: the
//         single aimed spear of 8011 ("8602-11", 20 sp, 1.5 s; with no role
//         alive the throw distance is 1) and, once its hp is at most half,
//         all five spears at once ("8602-12", no cost, 1.5 s, at the
//         distances own slot + 0..4: role slots 1-5 while it has not
//         moved), after which it has no skill left and shows
//         "Assets/Images/Battle/Enemy/8602/main-no_arrow". Only one of the
//         two is announced at a time; an announced single spear is thrown
//         or withdrawn before the five are announced. Both show their
//         arrows under the key "8011-11", re-aimed on every slot move. Its
//         attack is in place and gives itself back 30 sp.
//   8603  the goblin that only attacks (front-or-next, +14 px, no sp gain).

void register_special_room_behaviours();
