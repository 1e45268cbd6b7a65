/*
 * Reads stored game records without changing them and turns them into what a slot or the menu can
 * display. slot_state is the gate: menu_background and ball_party ask it first and fall back to
 * the empty look unless the slot is Used. For a battle the path runs from the saved run to its
 * task id, from there to the scene type, and from that to the image names.
 */
#include "Scenes/MainMenu/ArchiveView.h"

#include <algorithm>

#include "engine/core/log.h"

using dl::Record;

namespace archive_view {

SlotState slot_state(const Record& game) {
    if (!game.is_object()) return SlotState::Unreadable;
    const std::string type = dl::rec_str(game, "type", "");
    if (type == "empty") return SlotState::Empty;
    if (type != "game") return SlotState::Unreadable;
    const Record& scene = dl::rec_get(game, "scene");
    if (!scene.is_string() || !dl::rec_get(game, "roleList").is_array())
        return SlotState::Unreadable;
    // The run's data is demanded just for a battle; at any other scene a missing `battleData` does
    // not matter.
    if (scene == "battle" && !dl::rec_get(game, "battleData").is_object())
        return SlotState::Unreadable;
    return SlotState::Used;
}

// With source "4004" and index 2 in a list of three, the result is the `id` of the third entry;
// index 3 or a missing index gives "". A "4003" entry is itself the id text.
std::string saved_run_task_id(const Record& game) {
    const Record& run = dl::rec_get(game, "battleData");
    const std::string source = dl::rec_str(run, "taskSource", "");
    if (source != "4003" && source != "4004") return "1002";
    const Record& list = dl::rec_get(game, source == "4003" ? "task" : "4004");
    const int64_t idx = dl::rec_int(run, "taskIdx", -1);
    if (!list.is_array() || idx < 0 || idx >= static_cast<int64_t>(list.size())) return "";
    const Record& entry = list[static_cast<size_t>(idx)];
    return source == "4003" ? dl::rec_str(entry, "") : dl::rec_str(entry, "id", "");
}

std::string scene_type(const Record& game, const Record& tasks, const char* origin) {
    if (dl::rec_str(game, "scene", "") != "battle") return "-1";
    const std::string taskId = saved_run_task_id(game);
    const Record& types = dl::rec_get(dl::rec_get(tasks, taskId), "sceneType");
    const int64_t idx = dl::rec_int(dl::rec_get(game, "battleData"), "currentBattleSceneIdx", -1);
    // An empty task id from saved_run_task_id also ends here, since no scene list is found for it.
    if (!types.is_array() || idx < 0 || idx >= static_cast<int64_t>(types.size())) {
        dl::log::warn(dl::str(origin, " the saved run's scene type is not found (task \"", taskId,
                              "\", scene ", idx, "); scene type 1 is shown"));
        return "1";
    }
    return dl::rec_str(types[static_cast<size_t>(idx)], "1");
}

std::array<std::string, 3> menu_background(const Record& game, const Record& tasks) {
    if (slot_state(game) != SlotState::Used) {
        // An unreadable slot shows like an empty one: nothing of it can be read.
        return {"battle-bg-4-2", "battle-bg-4-3", "battle-bg-4-4"};
    }
    if (dl::rec_str(game, "scene", "") == "home")
        return {"battle-bg-3-2", "battle-bg-1-4", "wall-bg"};
    const std::string t = scene_type(game, tasks, "[MainMenu]");
    // Scene type "2" gives battle-bg-2-2, battle-bg-2-3 and battle-bg-2-4.
    return {"battle-bg-" + t + "-2", "battle-bg-" + t + "-3", "battle-bg-" + t + "-4"};
}

std::vector<BallFigure> ball_party(const Record& game) {
    // Points into `game` instead of copying roles, so the pointers hold just as long as the record
    // does.
    std::vector<const Record*> party;
    const Record& roles = dl::rec_get(game, "roleList");
    // Used guarantees that roleList is a list; single entries may still be of another kind and are
    // skipped.
    if (slot_state(game) == SlotState::Used)
        for (const Record& r : roles)
            if (r.is_object() && dl::rec_int(r, "fightIdx", -1) != -1) party.push_back(&r);
    // The stable sort keeps the list order of roles with the same `fightIdx`.
    std::stable_sort(party.begin(), party.end(), [](const Record* a, const Record* b) {
        return dl::rec_int(*a, "fightIdx", -1) < dl::rec_int(*b, "fightIdx", -1);
    });
    // The size becomes the index into layouts, which ends at three figures. Roles with fightIdx 3,
    // 1 and 2 come out as 1, 2, 3 at x = 30, 0 and -30, so the first stands rightmost.
    if (party.size() > 3) party.resize(3);
    // Offsets and turns by the number of figures, in party order.
    static const std::vector<std::vector<BallFigure>> layouts = {
        {},
        {{"", {0, 0}, 0}},
        {{"", {15, 1}, 2}, {"", {-15, 1}, -2}},
        {{"", {30, 2}, 5}, {"", {0, 0}, 0}, {"", {-30, 2}, -5}},
    };
    std::vector<BallFigure> out = layouts[party.size()];
    for (size_t i = 0; i < party.size(); ++i)
        out[i].professionId = dl::rec_str(*party[i], "professionId", "-1");
    return out;
}

// The first match in list order wins. It takes the bare list and not a checked record, so it tests
// the type itself.
std::string head_profession(const Record& roleList, int k) {
    if (roleList.is_array())
        for (const Record& r : roleList)
            if (r.is_object() && dl::rec_int(r, "fightIdx", -1) == k)
                return dl::rec_str(r, "professionId", "-1");
    return "-1";
}

} // namespace archive_view
