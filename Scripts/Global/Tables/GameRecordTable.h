#pragma once
// The form of a game record as the game ships it: the initial record that
// every new game copies (Data/init, registered as INIT_INFO_DATA) and the
// test tool's prepared camp (Data/init_test). Both are written into a slot
// as they stand, so a fault in them would surface only in play, in the slot
// of a player; they are checked like the tables instead, against the tables
// they name.
//
// Checked: every key of the record and its kind; the buildings of
// `bottomMenu` (no "4002") and their states -1..1; tasks, carriage routes,
// hostel professions, ground props, shop and bag props, workshop cards and
// boss rooms named by id have their rows; five trade offers, twelve shop
// slots and six bag slots; the four materials of the store; each role (a
// unique pid, its profession's skills only, locked skills never taken, one
// attack, one move and two skills taken, four card slots, at most three in
// the party); the saved run (its roles in lane slots, its rooms numbered and
// built like the rooms of the tables, a run under way that names its task).
//
// A workshop entry may name a card that the table no longer holds: entering
// the slot drops it (the test record keeps such an entry on purpose).

#include <string>

#include "Scripts/Global/StaticTables.h"

namespace game_record_table {

inline constexpr const char* INIT_ASSET = "Data/init";
inline constexpr const char* TEST_ASSET = "Data/init_test";

void check_game_record(const Record& record, const StaticTables& tables, TableCheck& check);

// Runs the check; false with every fault in `error` (one line each, after a
// first line naming the asset).
bool game_record_ok(const Record& record, const StaticTables& tables, const std::string& asset,
                    std::string* error);

} // namespace game_record_table
