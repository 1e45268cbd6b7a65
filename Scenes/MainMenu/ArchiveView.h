#pragma once
// What the main menu and its save slots show of a stored game record, as
// pure functions of the record and the task table.
//
// A slot is empty (`type` "empty"), used, or used but unreadable: a record
// that is not a dictionary, has another `type`, or a "game" whose `scene`
// is not a text, whose `roleList` is not a list, or which stands in a
// battle without a `battleData` dictionary. An unreadable slot can be
// deleted or overwritten (after the confirmation), never entered.

#include <array>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/record.h"

namespace archive_view {

enum class SlotState { Empty, Used, Unreadable };

SlotState slot_state(const dl::Record& game);

// The task of the saved run: `task[taskIdx]` for the task board ("4003"),
// the id of route `taskIdx` of "4004" for the carriage, "1002" otherwise.
// Empty when the index has no entry.
std::string saved_run_task_id(const dl::Record& game);
// The scene type a slot shows: "-1" at the camp; in a battle the entry
// `currentBattleSceneIdx` of the saved run's task's `sceneType` list. "1"
// (with a warning naming `origin`) when the task or the entry is missing.
std::string scene_type(const dl::Record& game, const dl::Record& tasks, const char* origin);

// The images of the three background layers Bg2, Bg3, Bg4 (names under
// Assets/Images/GUI/bg/).
std::array<std::string, 3> menu_background(const dl::Record& game, const dl::Record& tasks);

// A figure on the ball: its profession, offset in the figure holder and
// rotation in degrees.
struct BallFigure {
    std::string professionId;
    dl::Vec2 offset;
    double rotation = 0;
};
// The party of the record (roles whose `fightIdx` is not -1, smallest first,
// at most three) placed by the layout for their number.
std::vector<BallFigure> ball_party(const dl::Record& game);

// The profession shown by party head k (1..3): the role whose `fightIdx`
// is k, or "-1" (the empty head).
std::string head_profession(const dl::Record& roleList, int k);

} // namespace archive_view
