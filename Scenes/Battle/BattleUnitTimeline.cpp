/*
 * Forwards the units' requests to the timeline node, checking before each use that the node is
 * still there. Some calls go to the timeline's own methods, some append straight to its schedule
 * lists, and others first look up the unit's head by id and side. Without a timeline, commands are
 * dropped rather than kept for later.
 */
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
    // False also covers a missing timeline, so callers cannot tell that from a stopped clock.
    return timeLine_ && timeLine_->timeLinePlayState();
}

double TimeLineNodeBridge::battle_time() const {
    return timeLine_ ? timeLine_->timeLineBattleTime() : 0.0;
}

void TimeLineNodeBridge::set_role_attack_cache(int64_t unitId, bool isEnemy) {
    if (timeLine_) timeLine_->set_role_attack_cache(unitId, isEnemy);
}

void TimeLineNodeBridge::set_role_skill_cache(int64_t unitId, bool isEnemy,
                                              const std::string& skillId,
                                              const std::string& skillLevel, int64_t rolePosIdx,
                                              bool skIsEnemy) {
    if (timeLine_)
        timeLine_->set_role_skill_cache(unitId, isEnemy, skillId, skillLevel, rolePosIdx,
                                        skIsEnemy);
}

void TimeLineNodeBridge::add_skill_cmd(const SkillCmd& cmd) {
    // Goes to the end of the list, behind the commands already waiting; a copy is stored, so the
    // caller's object may go away.
    if (timeLine_) timeLine_->schedule().skillCmdList.push_back(cmd);
}

void TimeLineNodeBridge::add_fight_cmd(const FightCmd& cmd) {
    if (timeLine_) timeLine_->schedule().fightCmdList.push_back(cmd);
}

void TimeLineNodeBridge::set_head_amplified(int64_t unitId, bool isEnemy, bool amplified) {
    if (!timeLine_) return;
    // Ids are looked up together with the side, and a unit may have no head, hence the second
    // check.
    TimeLineItem* head = timeLine_->get_role_timeline_item_ins(unitId, isEnemy);
    if (!head) return;
    if (amplified)
        head->amplified_timeline_item();
    else
        head->reduction_timeline_item();
}

void TimeLineNodeBridge::set_role_random_displacement_cache(int64_t unitId, bool isEnemy,
                                                            const dl::Record& slots,
                                                            int64_t probability) {
    // The slots and the probability are passed on untouched; nothing is drawn or moved here.
    if (timeLine_)
        timeLine_->set_role_random_displacement_cache(unitId, isEnemy, slots, probability);
}
