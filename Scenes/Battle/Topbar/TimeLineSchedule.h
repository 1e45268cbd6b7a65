#pragma once
// The battle clock and scheduler of a fight, without any drawing: what the
// `TimeLine` node of the top bar runs each frame. Everything here is plain
// state and rules, so a fight can be stepped headless against fake units.
//
// Each frame (`process`), in this order:
//  1. The pause gates; the first that holds ends the frame's work:
//     not playing; the in-game menu (`pauseMenuState`); a tutorial open; a
//     room command's pause (`roomCmdPausedFightState`); the dialogue dialog
//     visible; a bag prop being used; a weather strike playing
//     (`weatherEffectPlayState`); a unit other than an extra slot body whose
//     action state is not "Idle", "Sleep" or "Died" (any unit acting).
//  2. At most one queued action is started, first match wins, and a start
//     ends the frame's work:
//       random displacements, delayed weather commands, bag props, parked
//       skills, skills, parked attacks, attacks.
//     The three scanned queues (random displacements, parked skills, parked
//     attacks) start the first entry whose unit is "Idle", remove entries of
//     dead units and of units that are gone (with a log line), and pass over
//     units in any other state (asleep): actions parked for a sleeping unit
//     neither start nor hold the clock. The other queues take their first
//     entry; taking it is the frame's start even when the entry turns out to
//     be unusable (an unknown delayed command, a unit that is gone), so each
//     bad entry costs one frame.
//     So skills and bag props queued between turns run before any attack
//     that is due, and parked actions of units that woke up go before new
//     ones of their kind.
//  3. Only when no gate held and nothing was started, battle time advances
//     by d = frame time x min(1.2, battle speed): the road timers, then
//     `timeLineBattleTime`, then every head in head order, then the battle
//     timers whose time has come.
//
// Heads. One per unit that is neither an extra slot body nor a static prop,
// made with the unit's base speed and slot at that moment (never updated).
// A head starts 80 - 6 x slot units along the 80-unit bar (slot 1 at 74,
// slot 5 at 50: the front acts first). Each advance it moves by
// d x v(s) units, where s is the effective speed (below) and
//     v(s) = 120 s / (s + 150) + 100 s / (s + 100)   units per second,
// a curve that rewards speed less and less (s 28 gives 40.8, one lap in
// 1.96 s). Effective speed: the base speed, minus the time value of a
// "tired" buff, plus the "speedAddition" bonuses, at least 10; then with
// "slow", minus floor(0.4 x base speed), at least 5. A unit of base speed 0
// (a static prop that got a head) never moves. A sleeping unit's head stands
// still. Either way the unit's timed buffs tick by d through its head, so
// every buff runs on the battle clock. A head that reaches the end of the
// bar (x >= 137) queues its unit's attack and wraps to the start on its next
// step, dropping the overshoot. A head of a dead unit is frozen; so is one
// whose unit has left the room without dying (nothing to move or attack).
//
// Battle timers. Every wait on battle time (enemy skill waits, buff and road
// periods, weather countdowns) is a battle timer of this schedule: it runs
// only while the clock advances, so it stops with every pause gate and every
// running action, and `clear_time_line` drops all of them with the fight. A
// timer may be tied to an owner object; when the owner is gone the timer is
// dropped without a call. Timers due in the same advance fire in order of
// their due time, then of creation. A callback may start or stop timers.
//
// Bad input is logged and dropped, never fatal: an entry of a unit that is
// gone logs "[TimeLine] 未找到角色 ..." as the text of each queue gives it,
// unless its head is marked dead (it died and was freed before its entry
// came up: the entry is dropped without a line, as for a unit still "Died");
// a delayed command of unknown type is dropped.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/record.h"

// ---------------------------------------------------------------- geometry

// Pixels of the top bar where a lap starts and ends, and units per lap.
inline constexpr double MIN_POS_X = 10.0;
inline constexpr double MAX_POS_X = 137.0;
inline constexpr double TIME_LINE_MAX = 80.0;
inline constexpr double TIME_LINE_UNIT = (MAX_POS_X - MIN_POS_X) / TIME_LINE_MAX; // 1.5875 px
// Drawing order of an amplified head (above every head on the bar).
inline constexpr int AMPLIFIED_HEAD_Z = 150;

// The x where the head of a unit in slot `posIdx` starts.
double head_start_x(int64_t posIdx);

// What the speed of a head depends on besides its base speed.
struct HeadSpeedBuffs {
    bool tired = false;
    double tiredTime = 0; // the current time value of the "tired" buff
    double speedAddition = 0;
    bool slow = false;
};
// The effective speed s of a head (see above).
double effective_head_speed(int64_t baseSpeed, const HeadSpeedBuffs& buffs);
// Bar speed v(s) in units per second.
double head_bar_speed(double s);

// The battle time as the time label shows it: the whole seconds and, when
// there is a fractional part, a point and its first digit, cut, not
// rounded (12.98 s shows "12.9"; 0 shows "0").
std::string format_battle_time(double seconds);

// ---------------------------------------------------------------- units

// What the timeline reads of a unit and starts on it. The starts and the
// buff queries have do-nothing defaults, so a unit without buffs or actions
// yet still takes part.
class TimeLineUnit {
public:
    virtual ~TimeLineUnit() = default;

    virtual bool is_enemy() const = 0;
    virtual bool is_big_child() const = 0;
    virtual bool is_static_prop() const = 0;
    // A role's pid or an enemy's eid.
    virtual int64_t unit_id() const = 0;
    // isActionPlaying: "Idle", "Attack", "Skill", "Sleep", "Died" ...
    virtual std::string_view action_state() const = 0;
    // The enemy's speed or the role's roleInfo.speed.
    virtual int64_t head_speed() const = 0;
    virtual int64_t pos_idx() const = 0;
    // The enemy id or the role's profession id (the head's picture).
    virtual std::string head_picture_id() const = 0;

    // The unit's buffs as its head needs them.
    virtual bool has_buff(std::string_view /*key*/) const { return false; }
    virtual double buff_time(std::string_view /*key*/) const { return 0; }
    virtual double get_phy_arr_buff_num(std::string_view /*key*/) const { return 0; }
    virtual void reduce_buff_time(std::string_view /*type*/, double /*d*/) {}
    virtual void reduce_phy_arr_buff_time(double /*d*/) {}

    // The starts of queued actions. A unit that is asleep parks the action
    // itself (set_role_attack_cache / set_role_skill_cache); a dead one
    // ignores it.
    virtual void role_to_attack() {}
    virtual void role_to_skill(const std::string& /*skillId*/, const std::string& /*skillLevel*/,
                               int64_t /*posIdx*/, bool /*skIsEnemy*/) {}
    virtual void to_random_displacement(const dl::Record& /*displacementList*/,
                                        int64_t /*probability*/) {}
};

// The units of the room (RoleContainer), in container order.
class TimeLineUnits {
public:
    virtual ~TimeLineUnits() = default;
    virtual size_t unit_count() const = 0;
    virtual TimeLineUnit* unit_at(size_t index) const = 0;
    // The unit of that side with that pid (roles) or eid (enemies), or null.
    virtual TimeLineUnit* find_role_by_id(int64_t id, bool isEnemy) const = 0;
};

// What the timeline asks of the rest of the battle scene. Every operation
// has a do-nothing default, so a scene (or a test) fills in what exists.
class TimeLinePorts {
public:
    virtual ~TimeLinePorts() = default;
    // Pause gates kept by others.
    virtual bool tutorial_opened() const { return false; }
    virtual bool dialogue_visible() const { return false; }
    virtual bool battle_prop_using() const { return false; }
    // currentBattleGameSpeed of the speed switch.
    virtual double current_battle_game_speed() const { return 1.0; }
    // Starts of the scene's queued actions.
    virtual void play_weather_effect(const dl::Record& /*weatherParam*/) {}
    virtual void to_use_battle_prop(const std::string& /*battlePropId*/, int64_t /*pid*/,
                                    bool /*isEnemy*/, int64_t /*posIdx*/) {}
    // Props queued but never used go back into the bag ([{battlePropId, pid,
    // isEnemy, posIdx}], in queue order).
    virtual void to_return_unused_battle_prop(const dl::Record& /*list*/) {}
    // The road timers, first thing of every advance.
    virtual void update_battle_road_time(double /*d*/) {}
    // The skill buttons of every role control follow the pauses.
    virtual void set_btn_disabled(bool /*value*/) {}
    // At clearing: the scene's battle music again, and the rewards bar
    // in place of the timeline.
    virtual void play_main_bgm_battle_scene() {}
    virtual void switch_to_battle_rewards_bar() {}
};

// ---------------------------------------------------------------- queues

struct RandomDisplacementCmd {
    int64_t pid = -1; // a role's pid or an enemy's eid
    bool isEnemy = false;
    dl::Record displacementList = dl::Record::array(); // allowed slots; empty: any other
    int64_t probability = 999;
    dl::Record to_record() const;
};

struct DelayCmd {
    std::string type; // "weatherParam" is the one kind there is
    // {type, level, posi, isEnemy, num, customParam}
    dl::Record weatherParam = dl::Record::object();
    dl::Record to_record() const;
};

struct BattleBagCmd {
    std::string battlePropId;
    int64_t pid = -1; // the living unit in the aimed slot, -1 for none
    bool isEnemy = false;
    int64_t posIdx = -1; // the aimed slot
    dl::Record to_record() const;
};

struct SkillCmd {
    int64_t pid = -1; // a role's pid or an enemy's eid
    bool isEnemy = false;
    std::string skillId;
    std::string skillLevel = "1";
    int64_t posIdx = -1; // the target slot; -1 for a skill without a choice
    bool skIsEnemy = false;
    dl::Record to_record() const;
};

struct FightCacheCmd {
    int64_t pid = -1; // a role's pid or an enemy's eid
    bool isEnemy = false;
    dl::Record to_record() const;
};

struct FightCmd {
    int64_t pid = -1; // a role's pid, -1 for an enemy
    int64_t eid = -1; // an enemy's eid, -1 for a role
    bool isEnemy = false;
    dl::Record to_record() const;
};

// ---------------------------------------------------------------- heads

struct TimeLineHead {
    int64_t pid = -1;
    int64_t eid = -1;
    bool isEnemy = false;
    int64_t speed = 0;
    int64_t defPosIdx = 0;
    bool isDied = false;
    bool isAmplified = false;
    double x = MIN_POS_X;
    int z = 0;
    // Pixels moved in the last step (what the wobble is fed).
    double lastStep = 0;
    std::string pictureId;

    int64_t unit_id() const { return isEnemy ? eid : pid; }
};

// ---------------------------------------------------------------- schedule

enum class TimeLineGate {
    None,
    Stopped,
    PauseMenu,
    Tutorial,
    RoomCmdPaused,
    Dialogue,
    BattleProp,
    WeatherEffect,
    UnitActing,
};

enum class TimeLineStart {
    None,
    RandomDisplacement,
    DelayCmd,
    BattleBag,
    SkillCache,
    Skill,
    FightCache,
    Fight,
};

// What one frame did.
struct TimeLineFrame {
    TimeLineGate gate = TimeLineGate::None;
    TimeLineStart start = TimeLineStart::None;
    double advanced = 0; // battle seconds added
};

using BattleTimerId = uint64_t;

class TimeLineSchedule {
public:
    TimeLineSchedule();

    // Both may be null (nothing to schedule, nothing to ask); neither is
    // owned. The units are looked up afresh every frame.
    void set_units(TimeLineUnits* units) { units_ = units; }
    void set_ports(TimeLinePorts* ports);

    // ---- state ----
    double timeLineBattleTime = 0;
    bool timeLinePlayState = false;
    // True while a weather strike's effect plays (the weather sets it).
    bool weatherEffectPlayState = false;

    bool pauseMenuState() const { return pauseMenuState_; }
    bool roomCmdPausedFightState() const { return roomCmdPausedFightState_; }
    // Store the value, then disable or enable the skill buttons with it.
    void set_pause_menu_state(bool value);
    void set_room_cmd_paused_fight_state(bool value);

    std::deque<RandomDisplacementCmd> randomDisplacementCacheList;
    std::deque<DelayCmd> delayCmdCacheList;
    std::deque<BattleBagCmd> battleBagCmdList;
    std::deque<SkillCmd> skillCmdCacheList;
    std::deque<SkillCmd> skillCmdList;
    std::deque<FightCacheCmd> fightCmdCacheList;
    std::deque<FightCmd> fightCmdList;

    // Heads in the order they were made. Heads are only ever added until
    // the clearing, so an index stays valid for the fight.
    const std::vector<TimeLineHead>& heads() const { return heads_; }
    // How many times the fight has been cleared: heads of an older count
    // are gone.
    uint64_t clear_count() const { return clearCount_; }
    TimeLineHead* head_at(size_t index) { return index < heads_.size() ? &heads_[index] : nullptr; }

    // ---- life of a fight ----
    // The fight starts: playing, and a head for every unit in container
    // order. Gives the number of heads made.
    size_t init_time_line();
    // A head for one unit (a unit that joins a running fight); the head's
    // index, or -1 when none is made (not playing, an extra slot body or a
    // static prop).
    int init_one_ins_time_line(const TimeLineUnit& unit);
    // The fight ends: the music and the rewards bar, no heads, stopped, the
    // room's pause lifted (the buttons left as they are), time 0, every
    // queue and battle timer emptied; queued bag props go back to the bag.
    void clear_time_line();

    // ---- queues fed by the units ----
    void set_role_attack_cache(int64_t rolePid, bool roleIsEnemy);
    void set_role_skill_cache(int64_t rolePid, bool roleIsEnemy, const std::string& skillId,
                              const std::string& skillLevel, int64_t rolePosIdx, bool skIsEnemy);
    void set_role_random_displacement_cache(int64_t rolePid, bool roleIsEnemy,
                                            const dl::Record& displacementList,
                                            int64_t probability = 999);

    // The index of the first head of that side whose eid (enemies) or pid
    // (roles) is `rolePid`; -1 when none.
    int get_role_timeline_item_idx(int64_t rolePid, bool isEnemy) const;
    // Head states the generic unit changes (the node draws them).
    void set_head_amplified(size_t index, bool amplified);
    void set_head_died(size_t index);

    // ---- battle timers ----
    // Calls `onTimeout` once `seconds` of battle time have run (0 or less:
    // at the next advance). Refused (0, with a warning) while the fight is
    // not playing, so no wait outlives its fight.
    BattleTimerId wait_battle_seconds(double seconds, std::function<void()> onTimeout,
                                      const dl::Object* owner = nullptr);
    // Calls `onTimeout` every `period` seconds of battle time until stopped.
    BattleTimerId repeat_battle_seconds(double period, std::function<void()> onTimeout,
                                        const dl::Object* owner = nullptr);
    // False when there is no such timer.
    bool stop_battle_timer(BattleTimerId id);
    // Battle seconds left, or -1 when there is no such timer.
    double battle_timer_left(BattleTimerId id) const;
    size_t battle_timer_count() const { return timers_.size(); }

    // ---- the frame ----
    TimeLineFrame process(double frameTime);

    // The steps of a frame, each usable alone.
    TimeLineGate pause_gate() const;
    TimeLineStart start_one_queued();
    // Moves the clock by d battle seconds (the advance of step 3).
    void advance(double d);

private:
    struct BattleTimer {
        BattleTimerId id = 0;
        double due = 0;
        double period = 0; // 0 for a one-shot timer
        bool hasOwner = false;
        dl::Ref<const dl::Object> owner;
        std::function<void()> onTimeout;
    };

    TimeLineUnit* find_unit(int64_t id, bool isEnemy) const;
    // True when the unit's head is marked dead: a unit that died and was
    // freed before its queued entries came up; those are dropped silently.
    bool head_died(int64_t id, bool isEnemy) const;
    bool any_unit_acting() const;
    void step_head(size_t index, double d);
    void fire_due_timers();
    BattleTimerId add_timer(double seconds, double period, std::function<void()> onTimeout,
                            const dl::Object* owner);

    template <class Entry>
    bool start_first_idle(std::deque<Entry>& queue, std::string_view missingLog,
                          const std::function<void(TimeLineUnit&, const Entry&)>& start);

    TimeLineUnits* units_ = nullptr;
    TimeLinePorts* ports_;
    bool pauseMenuState_ = false;
    bool roomCmdPausedFightState_ = false;
    std::vector<TimeLineHead> heads_;
    std::vector<BattleTimer> timers_;
    BattleTimerId nextTimerId_ = 1;
    uint64_t clearCount_ = 0;
};
