#pragma once
// What a battle unit asks of the fight's timeline ("GUI/Topbar/TimeLine").
// The battle scene hands the container its `TimeLine` node
// (`RoleContainer::set_timeline_node`, through `TimeLineNodeBridge`); tests
// hand it a fake. Without a timeline the calls are skipped.

#include <cstdint>

#include "engine/core/object.h"

class UnitBattle;
class TimeLine;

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

// The timeline node behind the interface; a node that is gone answers as no
// timeline.
class TimeLineNodeBridge : public BattleUnitTimeline {
public:
    explicit TimeLineNodeBridge(TimeLine* timeLine);
    void handle_role_died(int64_t unitId, bool isEnemy) override;
    void init_one_ins_time_line(UnitBattle& unit) override;
    bool time_line_playing() const override;

private:
    dl::Ref<TimeLine> timeLine_;
};
