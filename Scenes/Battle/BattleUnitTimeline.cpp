#include "Scenes/Battle/BattleUnitTimeline.h"

#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/UnitBattle.h"

TimeLineNodeBridge::TimeLineNodeBridge(TimeLine* timeLine) : timeLine_(timeLine) {}

void TimeLineNodeBridge::handle_role_died(int64_t unitId, bool isEnemy) {
    if (!timeLine_) return;
    if (TimeLineItem* head = timeLine_->get_role_timeline_item_ins(unitId, isEnemy))
        head->handle_role_died();
}

void TimeLineNodeBridge::init_one_ins_time_line(UnitBattle& unit) {
    if (timeLine_) timeLine_->init_one_ins_time_line(unit);
}

bool TimeLineNodeBridge::time_line_playing() const {
    return timeLine_ && timeLine_->timeLinePlayState();
}
