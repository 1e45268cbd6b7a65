#pragma once
// What a battle unit asks of the fight's timeline ("GUI/Topbar/TimeLine").
// The battle scene hands the container its `TimeLine` node
// (`RoleContainer::set_timeline_node`, through `TimeLineNodeBridge`); tests
// hand it a fake. Without a timeline the calls are skipped.

#include <cstdint>

#include <string>

#include "engine/core/object.h"
#include "engine/core/record.h"

class UnitBattle;
class TimeLine;
struct SkillCmd;
struct FightCmd;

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

    // What the action sequence asks; a timeline without them keeps these
    // do-nothing answers.
    // timeLineBattleTime: battle seconds of the fight so far.
    virtual double battle_time() const { return 0; }
    // Parks an action of a sleeping unit until it is "Idle" again.
    virtual void set_role_attack_cache(int64_t /*unitId*/, bool /*isEnemy*/) {}
    virtual void set_role_skill_cache(int64_t /*unitId*/, bool /*isEnemy*/,
                                      const std::string& /*skillId*/,
                                      const std::string& /*skillLevel*/, int64_t /*rolePosIdx*/,
                                      bool /*skIsEnemy*/) {}
    // Appends a skill command to skillCmdList.
    virtual void add_skill_cmd(const SkillCmd& /*cmd*/) {}
    // Appends an attack turn to fightCmdList (an extra turn a skill gives).
    virtual void add_fight_cmd(const FightCmd& /*cmd*/) {}
    // Enlarges (true) or restores the unit's head; nothing when it has none.
    virtual void set_head_amplified(int64_t /*unitId*/, bool /*isEnemy*/, bool /*amplified*/) {}
    // Queues a random displacement of the unit (randomDisplacementCacheList):
    // once it is idle it moves to one of `slots` (any other slot when the
    // list is empty) unless it resists `probability`.
    virtual void set_role_random_displacement_cache(int64_t /*unitId*/, bool /*isEnemy*/,
                                                    const dl::Record& /*slots*/,
                                                    int64_t /*probability*/) {}
};

// The timeline node behind the interface; a node that is gone answers as no
// timeline.
class TimeLineNodeBridge : public BattleUnitTimeline {
public:
    explicit TimeLineNodeBridge(TimeLine* timeLine);
    void handle_role_died(int64_t unitId, bool isEnemy) override;
    void init_one_ins_time_line(UnitBattle& unit) override;
    bool time_line_playing() const override;
    double battle_time() const override;
    void set_role_attack_cache(int64_t unitId, bool isEnemy) override;
    void set_role_skill_cache(int64_t unitId, bool isEnemy, const std::string& skillId,
                              const std::string& skillLevel, int64_t rolePosIdx,
                              bool skIsEnemy) override;
    void add_skill_cmd(const SkillCmd& cmd) override;
    void add_fight_cmd(const FightCmd& cmd) override;
    void set_head_amplified(int64_t unitId, bool isEnemy, bool amplified) override;
    void set_role_random_displacement_cache(int64_t unitId, bool isEnemy, const dl::Record& slots,
                                            int64_t probability) override;

private:
    dl::Ref<TimeLine> timeLine_;
};
