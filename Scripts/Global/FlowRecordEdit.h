#pragma once
// Helpers of the save operations of FlowManager: lookups in the game record
// that never insert and never read out of range, and the commit of an edited
// record that keeps memory and archive in agreement.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/record.h"

class DataManager;

namespace flow_edit {

// Whether a game is entered: the game record is a dictionary of type
// "game". Logs an error naming `op` otherwise.
bool game_entered(const DataManager& dm, std::string_view op);

// The first role of `roleList` whose pid is `pid`, or null.
dl::Record* find_role(dl::Record& game, int64_t pid);

// The list, or dictionary, under `key` of the game record, or null with a
// warning naming `op` when it is missing or of another kind.
dl::Record* list_at(dl::Record& game, const char* key, std::string_view op);
dl::Record* map_at(dl::Record& game, const char* key, std::string_view op);

// Entry `idx` of a list, or null when `idx` is outside it.
dl::Record* entry_at(dl::Record& list, int64_t idx);

// A stored value as it is written into messages: text as it stands,
// anything else in its JSON form ("null" when missing).
std::string shown(const dl::Record& v);

// Saves the game (or handbook) record. When the write fails the record goes
// back to `before`, so that what is in memory is what the archive holds,
// and false is returned.
bool commit_game(DataManager& dm, dl::Record before);
bool commit_handbook(DataManager& dm, dl::Record before);

} // namespace flow_edit
