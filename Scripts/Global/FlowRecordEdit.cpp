/*
 * Finds parts of the game record without inserting, and commits an edited record so that a refused
 * write undoes the edit. The lookups return pointers into the live record, which callers change in
 * place; a pointer is good only until its container is restructured. Images taken before the
 * change go to commit_game or commit_handbook, whose callbacks put them back on refusal. Refusals
 * then meet in tell_refused, which relies on the DataManager to recognise the first of a streak.
 */
#include "Scripts/Global/FlowRecordEdit.h"

#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/ToastQueue.h"
#include "engine/core/log.h"

using dl::Record;

namespace flow_edit {

bool game_entered(const DataManager& dm, std::string_view op) {
    if (dm.game_data.is_object() && dl::rec_get(dm.game_data, "type") == "game") return true;
    dl::log::error(
        dl::str("[FlowManager] ", op, ": no game is entered; the record is left as it is"));
    return false;
}

Record* find_role(Record& game, int64_t pid) {
    auto it = game.find("roleList");
    if (it == game.end() || !it->is_array()) return nullptr;
    for (Record& role : *it) {
        if (!role.is_object()) continue;
        const Record& p = dl::rec_get(role, "pid");
        // The number test is needed because -1 is also the fallback: without it a role with no
        // usable pid would match a search for -1.
        if (p.is_number() && dl::rec_int(p, -1) == pid) return &role;
    }
    return nullptr;
}

namespace {
Record* member_of_kind(Record& game, const char* key, std::string_view op, bool wantList) {
    auto it = game.find(key);
    if (it != game.end() && (wantList ? it->is_array() : it->is_object())) return &*it;
    dl::log::warn(dl::str("[FlowManager] ", op, ": the game record has no ",
                          wantList ? "list" : "dictionary", " \"", key, "\""));
    return nullptr;
}
} // namespace

Record* list_at(Record& game, const char* key, std::string_view op) {
    return member_of_kind(game, key, op, true);
}

Record* map_at(Record& game, const char* key, std::string_view op) {
    return member_of_kind(game, key, op, false);
}

Record* entry_at(Record& list, int64_t idx) {
    // The sign is tested before the cast, which would turn -1 into a huge index. In a list of
    // three, 0 to 2 are found; -1 and 3 give null.
    if (!list.is_array() || idx < 0 || static_cast<uint64_t>(idx) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(idx)];
}

std::string shown(const Record& v) {
    if (v.is_string()) return v.get<std::string>();
    return dl::rec_dump(v);
}

bool commit_game(DataManager& dm, dl::MemberImages before) {
    // The images move into the callback, as the caller's frame may be gone when the writer
    // answers.
    return dm.to_save_game_data([&dm, before = std::move(before)](bool written) {
        if (written) return;
        dm.put_back_game(before);
        tell_refused(dm);
    });
}

bool commit_handbook(DataManager& dm, dl::MemberImages before) {
    return dm.to_save_handbook_data([&dm, before = std::move(before)](bool written) {
        if (written) return;
        dm.put_back_handbook(before);
        tell_refused(dm);
    });
}

void tell_refused(DataManager& dm) {
    if (!dm.first_refusal_of_streak()) return;
    dl::log::warn("[FlowManager] progress could not be saved; the player is told");
    if (ToastQueue* toasts = services().toasts) toasts->add_toast_info("ToastInfo_saveRefused");
}

DataManager::SaveDone told_when_refused(DataManager& dm) {
    return [&dm](bool written) {
        if (!written) tell_refused(dm);
    };
}

} // namespace flow_edit
