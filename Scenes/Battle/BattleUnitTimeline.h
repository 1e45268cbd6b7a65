#pragma once
// What a battle unit asks of the fight's timeline ("GUI/Topbar/TimeLine"),
// which implements this and hands itself to `RoleContainer::set_timeline`.
// Without a timeline the calls are skipped.

#include <cstdint>

class UnitBattle;

class BattleUnitTimeline {
public:
    virtual ~BattleUnitTimeline() = default;
    // The unit's head (get_role_timeline_item_ins with its id and side) is
    // marked dead (handle_role_died); nothing when it has none.
    virtual void handle_role_died(int64_t unitId, bool isEnemy) = 0;
    // Gives a unit that arrived as a support its head (init_one_ins_time_line).
    virtual void init_one_ins_time_line(UnitBattle& unit) = 0;
    // timeLinePlayState: the fight's clock runs.
    virtual bool time_line_playing() const = 0;
};
