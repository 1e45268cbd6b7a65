#pragma once
// Helpers of the save operations of FlowManager: the skeleton that every
// save of the camp and the settings shares (`edit_game`), lookups in the game
// record that never insert and never read out of range, and the commit of an
// edited record that keeps memory and archive in agreement.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "Scripts/Global/DataManager.h"
#include "engine/core/record.h"
#include "engine/core/record_image.h"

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

// Saves the game (or handbook) record. When the write is refused, at once
// or when the writer is done, the members changed go back to `before`
// (their images taken before the change), so that what is in memory is what
// the archive holds, and the player is told (once, see `tell_refused`).
// False when the save is refused at once.
bool commit_game(DataManager& dm, dl::MemberImages before);
bool commit_handbook(DataManager& dm, dl::MemberImages before);

// Tells the player that progress could not be saved: a toast, once for a
// run of refused saves (until a save is written again).
void tell_refused(DataManager& dm);

// The answer of a save that keeps its change when it is refused (the saves
// of a run): the player is told.
DataManager::SaveDone told_when_refused(DataManager& dm);

// One save of the game record, named `op` once for all its messages:
//   1. refused (false, an error naming `op`) when no game is entered;
//   2. images are taken of the members of the record that the edit changes,
//      `changes` (top-level keys: every one the edit may touch, also through
//      a helper, must be named); the rest of the record is not walked, so a
//      camp operation costs the frame the members it changes;
//   3. `edit(game, op)` checks and changes the game record and answers whether
//      the change stands; a refusal (false) logs its own reason, and the
//      members go back to their images, so a refused save never leaves half
//      a change behind;
//   4. the record is saved; a refused write puts the members back too, when
//      the writer is done.
template <class Edit>
bool edit_game(DataManager& dm, const char* op, std::initializer_list<const char*> changes,
               Edit&& edit) {
    if (!game_entered(dm, op)) return false;
    dl::MemberImages before = dm.game_members(changes);
    if (!edit(dm.game_data, op)) {
        dm.put_back_game(before);
        return false;
    }
    return commit_game(dm, std::move(before));
}

} // namespace flow_edit
