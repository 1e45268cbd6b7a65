#pragma once
// The battle's timeline (`GUI/Topbar/TimeLine`): the node that runs the
// fight's clock and scheduler (`TimeLineSchedule`, whose header states the
// rules) once per frame and draws it: one head per fighter on the action
// bar of the top bar and the battle time label.
//
// Children: "TimeLineBar" (the track from x 10 to 137), "Heads" (one
// `TimeLineItem` per head, in head order), "TimeLineTimeLabel" and the
// slide's "Tween".
//
// A head (`TimeLineItem`) stands at (its x, 4) of the bar and shows the
// unit's picture ("Assets/Images/Battle/Enemy/<enemy id>/time-head" or
// "Assets/Images/Role/<profession id>/time-head") with an outline: enemies
// red ("e24b4b" while amplified, else "845c5c"), roles pale ("f1f1e4", else
// "918c78"); the bright pair marks the unit whose skill is under way. It
// draws at z = the integer part of x, so heads further along draw on top,
// and at 150 while amplified; a spring wobble follows its movement. Its
// "Died" clip greys it and lets it sag; a dead head stays frozen on the bar
// until the fight is cleared.
//
// Units come from a `TimeLineUnits` the scene hands in (the battle's
// RoleContainer, which in turn is handed this node as the units'
// `BattleUnitTimeline`), the rest of the scene through `TimeLinePorts`. Without ports of its own
// the node answers the gates and the speed from the services: the tutorial service's `is_opened()`
// and `currentBattleGameSpeed` computed from the archive's speed setting and BattleManager's aiming
// factor.

#include <memory>
#include <vector>

#include "Scenes/Battle/BattleSpeed.h"
#include "Scenes/Battle/BattleUnitTimeline.h"
#include "Scenes/Battle/Topbar/TimeLineSchedule.h"
#include "engine/render/canvas_item.h"

class JuiceMovement;
namespace dl {
class Sprite;
class Tween;
class AnimationPlayer;
class Label;
class ColorRect;
} // namespace dl

// What a timeline answers from the global services alone; a scene derives
// from it to add its dialogs, bag, weather, road and buttons.
class TimeLineServicePorts : public TimeLinePorts {
public:
    explicit TimeLineServicePorts(const TimeLineSchedule* schedule) : schedule_(schedule) {}
    bool tutorial_opened() const override;
    double current_battle_game_speed() const override;

private:
    const TimeLineSchedule* schedule_;
    mutable BattleSpeedSetting setting_;
};

class TimeLineItem : public dl::Node2D {
public:
    // Outline colours of a head.
    static constexpr const char* ACTIVE_ENEMY = "#e24b4b";
    static constexpr const char* ACTIVE_ROLE = "#f1f1e4";
    static constexpr const char* INACTIVE_ENEMY = "#845c5c";
    static constexpr const char* INACTIVE_ROLE = "#918c78";
    static constexpr double AMPLIFIED_SCALE = 1.3;
    static constexpr double HEAD_Y = 4;

    TimeLineItem(TimeLineSchedule* schedule, size_t index);
    const char* class_name() const override { return "TimeLineItem"; }

    size_t index() const { return index_; }
    const TimeLineHead* head() const;
    int64_t pid() const;
    int64_t eid() const;
    bool isEnemy() const;
    bool isDied() const;
    bool isAmplified() const;

    // Grows to 1.3 in 0.2 s with the active outline, drawn above every head.
    void amplified_timeline_item();
    // Back to scale 1 with the inactive outline; nothing when the scale is
    // already exactly 1.
    void reduction_timeline_item();
    // Marks the unit dead and plays "Died".
    void handle_role_died();

    // Follows the head's state after a step of the clock.
    void sync_from_head();

    static std::string picture_path(const TimeLineHead& head);

    dl::Sprite* sprite() const { return sprite_; }
    dl::AnimationPlayer* anim() const { return anim_; }

private:
    void set_outline(bool active);

    TimeLineSchedule* schedule_;
    size_t index_;
    dl::Sprite* sprite_ = nullptr;
    JuiceMovement* juice_ = nullptr;
    dl::Tween* tween_ = nullptr;
    dl::AnimationPlayer* anim_ = nullptr;
};

class TimeLine : public dl::Control, public BattleUnitTimeline {
public:
    // The slide of the bar: 20 px below its rest when shown, in 0.35 s.
    static constexpr double SHOW_OFFSET_Y = 20;
    static constexpr double SLIDE_TIME = 0.35;

    explicit TimeLine(std::string name = "TimeLine");
    ~TimeLine() override;
    const char* class_name() const override { return "TimeLine"; }

    TimeLineSchedule& schedule() { return schedule_; }
    const TimeLineSchedule& schedule() const { return schedule_; }
    void set_units(TimeLineUnits* units) { schedule_.set_units(units); }
    // Null goes back to the services' answers.
    void set_ports(TimeLinePorts* ports);

    double timeLineBattleTime() const { return schedule_.timeLineBattleTime; }
    bool timeLinePlayState() const { return schedule_.timeLinePlayState; }

    void init_time_line();
    void init_one_ins_time_line(const TimeLineUnit& unit);

    // ---- BattleUnitTimeline: what the generic unit asks ----
    // A unit that joins a running fight (a support that walked in).
    void init_one_ins_time_line(UnitBattle& unit) override;
    // The dying unit's head plays "Died" and freezes.
    void handle_role_died(int64_t unitId, bool isEnemy) override;
    bool time_line_playing() const override { return schedule_.timeLinePlayState; }

    void clear_time_line();
    void set_role_attack_cache(int64_t rolePid, bool roleIsEnemy) override {
        schedule_.set_role_attack_cache(rolePid, roleIsEnemy);
    }
    void set_role_skill_cache(int64_t rolePid, bool roleIsEnemy, const std::string& skillId,
                              const std::string& skillLevel, int64_t rolePosIdx,
                              bool skIsEnemy) override {
        schedule_.set_role_skill_cache(rolePid, roleIsEnemy, skillId, skillLevel, rolePosIdx,
                                       skIsEnemy);
    }
    void set_role_random_displacement_cache(int64_t rolePid, bool roleIsEnemy,
                                            const dl::Record& displacementList,
                                            int64_t probability = 999) override {
        schedule_.set_role_random_displacement_cache(rolePid, roleIsEnemy, displacementList,
                                                     probability);
    }
    void set_pause_menu_state(bool value) { schedule_.set_pause_menu_state(value); }
    void set_room_cmd_paused_fight_state(bool value) {
        schedule_.set_room_cmd_paused_fight_state(value);
    }

    // The head of that unit, or null.
    TimeLineItem* get_role_timeline_item_ins(int64_t rolePid, bool isEnemy) const;
    const std::vector<TimeLineItem*>& items() const { return items_; }

    // Slides the bar in (isShow) or back to its rest position.
    void switch_timeline_node(bool isShow);

    void _ready() override;
    void _process(double delta) override;

private:
    // Makes the items of heads the schedule has made since the last call.
    void sync_items();
    void free_items();
    void start_slide(bool isShow);
    void update_time_label();

    TimeLineSchedule schedule_;
    TimeLineServicePorts servicePorts_{&schedule_};
    dl::Node2D* heads_ = nullptr;
    dl::Label* timeLabel_ = nullptr;
    dl::ColorRect* bar_ = nullptr;
    dl::Tween* tween_ = nullptr;
    std::vector<TimeLineItem*> items_;
    uint64_t itemsClearCount_ = 0;
    bool restKnown_ = false;
    dl::Vec2 restPosition_;
    uint64_t slideGeneration_ = 0;
};
