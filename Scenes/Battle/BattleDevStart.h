#pragma once
// The developer's way into a battle (the executable's --start-battle FILE):
// a new archive whose slot index 3 holds the new-game record with FILE's
// battle-run record as its `battleData`; the slot is entered, the run taken
// as the working record (init_battle_data) and the battle scene entered.
// Scenario scripts use it until the front end can reach a battle. The
// executable refuses it without --data-dir, so a player's archive is never
// replaced.

#include <string>

// The slot the developer's battle is played in.
inline constexpr int DEV_BATTLE_SLOT = 3;

// False, with the reason, when FILE cannot be read, is no JSON dictionary,
// or the archive cannot be written; nothing is entered then.
bool start_battle_from_file(const std::string& file, std::string* error);

// The executable's --start-fight: the first room of the scene runs the
// room's "Fight" command before its own commands, as soon as the party
// stands, so a scenario can play a whole fight in a room without one.
void set_dev_start_fight(bool on);
bool dev_start_fight_wanted();

class RoleContainer;
class TimeLine;

// A fight on a lane without a room (whole-fight tests and benchmarks): the
// end reports are armed, every unit takes its fight-start data, the
// timeline starts.
void dev_start_fight(RoleContainer& roles, TimeLine& timeline);
