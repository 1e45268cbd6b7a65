/*
 * Runs a fight's clock as a chain of gates: `process` stops at the first pause, else starts one
 * queued action, else calls `advance`, so time moves only in frames where nothing else happens.
 * `advance` steps the heads, and a head at the end of the bar puts an attack into the queue that a
 * later frame's `start_one_queued` empties. Units, ports and timer callbacks can call back in and
 * add heads, entries or timers, or clear the fight, so the loops here go by index, copy entries
 * out before using them and check again after such calls. `init_time_line` has to run before heads
 * or timers can be made, and `clear_time_line` ends what it began.
 */
#include "Scenes/Battle/Topbar/TimeLineSchedule.h"

#include <algorithm>
#include <cmath>

#include "Scenes/Battle/BattleSpeed.h"
#include "engine/core/log.h"

using dl::Record;

namespace {
// What the schedule asks when the scene gave it nothing to ask.
TimeLinePorts& no_ports() {
    // One instance serves every schedule without ports. It lives until the program ends, and its
    // default operations keep no state, so sharing it mixes nothing up.
    static TimeLinePorts none;
    return none;
}

// A state unknown to this list holds the clock, so a new resting state has to be added here or its
// units stop the battle time.
bool holds_the_clock(std::string_view state) {
    return state != "Idle" && state != "Sleep" && state != "Died";
}

int head_z(double x) {
    return static_cast<int>(std::floor(x));
}
} // namespace

// ---------------------------------------------------------------- formulas

double head_start_x(int64_t posIdx) {
    // With 1.5875 px per unit, slot 1 gives 10 + 1.5875 x 74 = 127.475 and slot 5 gives 10 +
    // 1.5875 x 50 = 89.375.
    return MIN_POS_X + TIME_LINE_UNIT * (TIME_LINE_MAX - 6.0 * static_cast<double>(posIdx));
}

double effective_head_speed(int64_t baseSpeed, const HeadSpeedBuffs& buffs) {
    double s = static_cast<double>(baseSpeed);
    // No lower limit is applied yet, so a speed bonus first has to make up for what tiredness
    // took. Base 28 with a tired time of 20 and a bonus of 5 gives 13, not 15.
    if (buffs.tired) s -= buffs.tiredTime;
    s = std::max(10.0, s + buffs.speedAddition);
    // The cut is taken from the base speed, not from the speed reached so far. Base 28 loses
    // floor(11.2) = 11: alone that leaves 17, but after tiredness has pushed the speed down to 10
    // it would leave -1, so the limit of 5 applies.
    if (buffs.slow) s = std::max(5.0, s - std::floor(0.4 * static_cast<double>(baseSpeed)));
    return s;
}

// Both terms level off, so the result stays below 220 units per second. The lowest effective
// speed, 5, gives 3.87 + 4.76 = 8.63, a lap of about 9.3 s. The limits in `effective_head_speed`
// also keep the divisors above zero.
double head_bar_speed(double s) {
    return 120.0 * s / (s + 150.0) + 100.0 * s / (s + 100.0);
}

std::string format_battle_time(double seconds) {
    // Written as a negation so that NaN also ends here, as do zero and negative times, before any
    // cast to an integer.
    if (!(seconds > 0)) return "0";
    // The clock is a sum of frame times: a hair of rounding error must
    // neither turn 0.3 into 0.2 nor 3 into 2.9.
    constexpr double HAIR = 1e-6;
    // Catches sums just under or over a whole second: 2.9999999 shows as "3" with no point.
    if (std::fabs(seconds - std::round(seconds)) <= HAIR)
        return std::to_string(static_cast<int64_t>(std::round(seconds)));
    // Working in whole tenths avoids cutting the fraction separately: 12.98 gives 129, then "12"
    // and "9". A time of 0.04 gives 0 tenths and shows "0.0".
    auto tenths = static_cast<int64_t>(std::floor(seconds * 10.0 + HAIR));
    return dl::str(tenths / 10, ".", tenths % 10);
}

// ---------------------------------------------------------------- records

Record RandomDisplacementCmd::to_record() const {
    return Record{{"pid", pid},
                  {"isEnemy", isEnemy},
                  {"displacementList", displacementList},
                  {"probability", probability}};
}

Record DelayCmd::to_record() const {
    return Record{{"type", type}, {"weatherParam", weatherParam}};
}

// `clear_time_line` hands these records to the port that puts unused props back, so the keys are
// what that port reads.
Record BattleBagCmd::to_record() const {
    return Record{
        {"battlePropId", battlePropId}, {"pid", pid}, {"isEnemy", isEnemy}, {"posIdx", posIdx}};
}

Record SkillCmd::to_record() const {
    return Record{{"pid", pid},         {"isEnemy", isEnemy},
                  {"skillId", skillId}, {"skillLevel", skillLevel},
                  {"posIdx", posIdx},   {"skIsEnemy", skIsEnemy}};
}

Record FightCacheCmd::to_record() const {
    return Record{{"pid", pid}, {"isEnemy", isEnemy}};
}

// Carries both ids, of which the side not concerned stays -1; it is what gets printed when an
// attack finds no unit.
Record FightCmd::to_record() const {
    return Record{{"pid", pid}, {"eid", eid}, {"isEnemy", isEnemy}};
}

// ---------------------------------------------------------------- schedule

TimeLineSchedule::TimeLineSchedule() : ports_(&no_ports()) {}

void TimeLineSchedule::set_ports(TimeLinePorts* ports) {
    // `ports_` is never null after construction, which is why the other methods call through it
    // without a check.
    ports_ = ports ? ports : &no_ports();
}

void TimeLineSchedule::set_pause_menu_state(bool value) {
    // The value is stored before the port is called, so a port that reads the state back sees the
    // new one.
    pauseMenuState_ = value;
    ports_->set_btn_disabled(value);
}

void TimeLineSchedule::set_room_cmd_paused_fight_state(bool value) {
    roomCmdPausedFightState_ = value;
    ports_->set_btn_disabled(value);
}

size_t TimeLineSchedule::init_time_line() {
    // Has to come before the loop, since `init_one_ins_time_line` refuses while the fight is not
    // playing. It is set even without units, so timers work in an empty fight.
    timeLinePlayState = true;
    size_t made = 0;
    if (!units_) return made;
    // Heads are appended to whatever is there. A second call without `clear_time_line` in between
    // would give each unit another head.
    for (size_t i = 0; i < units_->unit_count(); ++i)
        if (TimeLineUnit* unit = units_->unit_at(i))
            if (init_one_ins_time_line(*unit) >= 0) ++made;
    return made;
}

int TimeLineSchedule::init_one_ins_time_line(const TimeLineUnit& unit) {
    if (!timeLinePlayState || unit.is_big_child() || unit.is_static_prop()) return -1;
    TimeLineHead head;
    // Only the id of the unit's own side is filled in and the other stays -1; `unit_id()` picks
    // the right one by the same flag.
    head.isEnemy = unit.is_enemy();
    (head.isEnemy ? head.eid : head.pid) = unit.unit_id();
    head.speed = unit.head_speed();
    head.defPosIdx = unit.pos_idx();
    head.x = head_start_x(head.defPosIdx);
    head.z = head_z(head.x);
    head.pictureId = unit.head_picture_id();
    // Adding a head may move the whole vector, so a pointer from `head_at` must not be kept across
    // this call; keep the index instead.
    heads_.push_back(std::move(head));
    return static_cast<int>(heads_.size() - 1);
}

void TimeLineSchedule::clear_time_line() {
    ports_->play_main_bgm_battle_scene();
    ports_->switch_to_battle_rewards_bar();
    heads_.clear();
    // Lets holders of a head index notice that it belongs to a fight that is over, even when a new
    // fight has a head at the same index.
    ++clearCount_;
    timeLinePlayState = false;
    // Directly, not through the setter: the skill buttons stay as they are.
    roomCmdPausedFightState_ = false;
    // Timer due times are points on this clock, so the reset and the emptying of `timers_` belong
    // together: a timer due at 30 would otherwise wait out 30 s of the next fight.
    timeLineBattleTime = 0;
    fightCmdList.clear();
    fightCmdCacheList.clear();
    skillCmdList.clear();
    skillCmdCacheList.clear();
    // The props are copied into records before their queue is emptied. The port is called even
    // when the list is empty.
    Record unused = Record::array();
    for (const auto& cmd : battleBagCmdList)
        unused.push_back(cmd.to_record());
    battleBagCmdList.clear();
    ports_->to_return_unused_battle_prop(unused);
    delayCmdCacheList.clear();
    randomDisplacementCacheList.clear();
    timers_.clear();
}

void TimeLineSchedule::set_role_attack_cache(int64_t rolePid, bool roleIsEnemy) {
    fightCmdCacheList.push_back({rolePid, roleIsEnemy});
}

void TimeLineSchedule::set_role_skill_cache(int64_t rolePid, bool roleIsEnemy,
                                            const std::string& skillId,
                                            const std::string& skillLevel, int64_t rolePosIdx,
                                            bool skIsEnemy) {
    skillCmdCacheList.push_back({rolePid, roleIsEnemy, skillId, skillLevel, rolePosIdx, skIsEnemy});
}

void TimeLineSchedule::set_role_random_displacement_cache(int64_t rolePid, bool roleIsEnemy,
                                                          const Record& displacementList,
                                                          int64_t probability) {
    RandomDisplacementCmd cmd{rolePid, roleIsEnemy, displacementList, probability};
    // The displacement list reaches the unit as an array in every case; anything else becomes an
    // empty one, which stands for any other slot.
    if (!cmd.displacementList.is_array()) cmd.displacementList = Record::array();
    randomDisplacementCacheList.push_back(std::move(cmd));
}

int TimeLineSchedule::get_role_timeline_item_idx(int64_t rolePid, bool isEnemy) const {
    for (size_t i = 0; i < heads_.size(); ++i)
        if (heads_[i].isEnemy == isEnemy && heads_[i].unit_id() == rolePid)
            return static_cast<int>(i);
    return -1;
}

void TimeLineSchedule::set_head_amplified(size_t index, bool amplified) {
    TimeLineHead* head = head_at(index);
    if (!head) return;
    head->isAmplified = amplified;
    // While amplified, `step_head` leaves z alone; switching it off takes the order from the
    // current x at once, without waiting for the next step.
    head->z = amplified ? AMPLIFIED_HEAD_Z : head_z(head->x);
}

void TimeLineSchedule::set_head_died(size_t index) {
    // Marks the head instead of removing it, which keeps the other indices valid and lets
    // `head_died` recognise the unit after it has been freed.
    if (TimeLineHead* head = head_at(index)) head->isDied = true;
}

// ---------------------------------------------------------------- battle timers

BattleTimerId TimeLineSchedule::add_timer(double seconds, double period,
                                          std::function<void()> onTimeout,
                                          const dl::Object* owner) {
    if (!timeLinePlayState) {
        dl::log::warn("[TimeLine] 战斗未开始，计时无效");
        return 0;
    }
    // Calling an empty function would throw when the timer fires, so it is refused here with the
    // id 0, which no timer has.
    if (!onTimeout) return 0;
    BattleTimer timer;
    // Ids keep counting across fights, so an id left over from an earlier one cannot stop a new
    // timer.
    timer.id = nextTimerId_++;
    // The due time is absolute: 3 s asked for at 12.5 is due at 15.5. A negative wait counts as
    // none.
    timer.due = timeLineBattleTime + std::max(0.0, seconds);
    timer.period = period;
    // Kept apart from the reference so that the sweep in `fire_due_timers` asks only timers that
    // were given an owner whether it is gone.
    timer.hasOwner = owner != nullptr;
    timer.owner = owner;
    timer.onTimeout = std::move(onTimeout);
    timers_.push_back(std::move(timer));
    return timers_.back().id;
}

BattleTimerId TimeLineSchedule::wait_battle_seconds(double seconds, std::function<void()> onTimeout,
                                                    const dl::Object* owner) {
    return add_timer(seconds, 0, std::move(onTimeout), owner);
}

BattleTimerId TimeLineSchedule::repeat_battle_seconds(double period,
                                                      std::function<void()> onTimeout,
                                                      const dl::Object* owner) {
    // A period of nothing would fire without end in one advance.
    double p = std::max(period, 1e-3);
    // The first call comes after one full period, not at once.
    return add_timer(p, p, std::move(onTimeout), owner);
}

bool TimeLineSchedule::stop_battle_timer(BattleTimerId id) {
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [id](const BattleTimer& t) { return t.id == id; });
    if (it == timers_.end()) return false;
    timers_.erase(it);
    return true;
}

double TimeLineSchedule::battle_timer_left(BattleTimerId id) const {
    for (const auto& t : timers_)
        if (t.id == id) return std::max(0.0, t.due - timeLineBattleTime);
    return -1;
}

void TimeLineSchedule::fire_due_timers() {
    // Fire one timer at a time, always the earliest due, so callbacks that
    // add or stop timers see a consistent list. A repeating timer that is
    // several periods behind fires once per period.
    while (true) {
        // Swept again before every call, because the callback just run may have freed the owner of
        // another timer that is due.
        timers_.erase(
            std::remove_if(timers_.begin(), timers_.end(),
                           [](const BattleTimer& t) { return t.hasOwner && t.owner.gone(); }),
            timers_.end());
        auto due = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            // The small allowance lets a timer fire when the summed frame times fall a hair short
            // of its due time.
            if (it->due > timeLineBattleTime + 1e-9) continue;
            // The strict comparison leaves a tie with the timer found first. New timers go to the
            // end and erasing keeps the order, so that is the older one.
            if (due == timers_.end() || it->due < due->due) due = it;
        }
        if (due == timers_.end()) return;
        // Copied out because the callback may stop this very timer or add others, either of which
        // would invalidate `due` and the function stored in it.
        std::function<void()> call = due->onTimeout;
        if (due->period > 0)
            due->due += due->period;
        else
            timers_.erase(due);
        call();
        if (!timeLinePlayState) return; // the callback ended the fight
    }
}

// ---------------------------------------------------------------- the frame

TimeLineUnit* TimeLineSchedule::find_unit(int64_t id, bool isEnemy) const {
    return units_ ? units_->find_role_by_id(id, isEnemy) : nullptr;
}

bool TimeLineSchedule::head_died(int64_t id, bool isEnemy) const {
    // No head gives false, so a unit that never had one, such as a static prop, is reported in the
    // log when its entry finds nobody.
    int idx = get_role_timeline_item_idx(id, isEnemy);
    return idx >= 0 && heads_[static_cast<size_t>(idx)].isDied;
}

bool TimeLineSchedule::any_unit_acting() const {
    if (!units_) return false;
    for (size_t i = 0; i < units_->unit_count(); ++i) {
        const TimeLineUnit* unit = units_->unit_at(i);
        if (unit && !unit->is_big_child() && holds_the_clock(unit->action_state())) return true;
    }
    return false;
}

TimeLineGate TimeLineSchedule::pause_gate() const {
    // Later checks are reached only if the earlier ones pass, so the walk over all units comes
    // last and the frame reports the first reason that holds.
    if (!timeLinePlayState) return TimeLineGate::Stopped;
    if (pauseMenuState_) return TimeLineGate::PauseMenu;
    if (ports_->tutorial_opened()) return TimeLineGate::Tutorial;
    if (roomCmdPausedFightState_) return TimeLineGate::RoomCmdPaused;
    if (ports_->dialogue_visible()) return TimeLineGate::Dialogue;
    if (ports_->battle_prop_using()) return TimeLineGate::BattleProp;
    if (weatherEffectPlayState) return TimeLineGate::WeatherEffect;
    if (any_unit_acting()) return TimeLineGate::UnitActing;
    return TimeLineGate::None;
}

template <class Entry>
bool TimeLineSchedule::start_first_idle(
    std::deque<Entry>& queue, std::string_view missingLog,
    const std::function<void(TimeLineUnit&, const Entry&)>& start) {
    // There is no step in the loop head: after an erase the next entry slides into index i, and
    // stepping on would skip it.
    for (size_t i = 0; i < queue.size();) {
        TimeLineUnit* unit = find_unit(queue[i].pid, queue[i].isEnemy);
        if (!unit) {
            if (!head_died(queue[i].pid, queue[i].isEnemy)) dl::log::error(missingLog);
            queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        std::string_view state = unit->action_state();
        if (state == "Died") {
            queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (state == "Idle") {
            // The entry leaves the queue before the unit is started, since the unit may park a new
            // action in this same queue and invalidate references into it.
            Entry entry = std::move(queue[i]);
            queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
            start(*unit, entry);
            return true;
        }
        ++i; // asleep: stays parked
    }
    return false;
}

// The order of the blocks is the priority between the queues. A scanned queue whose units are all
// asleep or gone gives false and lets the next block try, while the others return as soon as they
// have taken an entry.
TimeLineStart TimeLineSchedule::start_one_queued() {
    if (start_first_idle<RandomDisplacementCmd>(
            randomDisplacementCacheList, "[TimeLine] 未找到角色 cache item",
            [](TimeLineUnit& unit, const RandomDisplacementCmd& cmd) {
                unit.to_random_displacement(cmd.displacementList, cmd.probability);
            }))
        return TimeLineStart::RandomDisplacement;

    if (!delayCmdCacheList.empty()) {
        DelayCmd cmd = std::move(delayCmdCacheList.front());
        delayCmdCacheList.pop_front();
        // The type decides only whether the effect is played; the entry is already removed, so an
        // unknown one cannot block the queue.
        if (cmd.type == "weatherParam") ports_->play_weather_effect(cmd.weatherParam);
        return TimeLineStart::DelayCmd;
    }

    if (!battleBagCmdList.empty()) {
        BattleBagCmd cmd = std::move(battleBagCmdList.front());
        battleBagCmdList.pop_front();
        ports_->to_use_battle_prop(cmd.battlePropId, cmd.pid, cmd.isEnemy, cmd.posIdx);
        return TimeLineStart::BattleBag;
    }

    auto startSkill = [](TimeLineUnit& unit, const SkillCmd& cmd) {
        unit.role_to_skill(cmd.skillId, cmd.skillLevel, cmd.posIdx, cmd.skIsEnemy);
    };
    if (start_first_idle<SkillCmd>(skillCmdCacheList, "[TimeLine】未找到角色 cache item",
                                   startSkill))
        return TimeLineStart::SkillCache;

    if (!skillCmdList.empty()) {
        SkillCmd cmd = std::move(skillCmdList.front());
        skillCmdList.pop_front();
        // Unlike the parked queue, the unit's state is not checked here: a sleeping unit is still
        // called and parks the skill itself, and a later frame picks it up from
        // `skillCmdCacheList`.
        if (TimeLineUnit* unit = find_unit(cmd.pid, cmd.isEnemy))
            startSkill(*unit, cmd);
        else if (!head_died(cmd.pid, cmd.isEnemy))
            dl::log::warn("[TimeLine] 未找到角色 fristSkill");
        return TimeLineStart::Skill;
    }

    if (start_first_idle<FightCacheCmd>(
            fightCmdCacheList, "[TimeLine】未找到角色 fight cache item",
            [](TimeLineUnit& unit, const FightCacheCmd&) { unit.role_to_attack(); }))
        return TimeLineStart::FightCache;

    if (!fightCmdList.empty()) {
        FightCmd cmd = fightCmdList.front();
        fightCmdList.pop_front();
        // The entry carries both ids, and the one of the other side is -1, so the lookup has to
        // choose by side.
        int64_t id = cmd.isEnemy ? cmd.eid : cmd.pid;
        if (TimeLineUnit* unit = find_unit(id, cmd.isEnemy)) {
            unit->role_to_attack();
        } else if (!head_died(id, cmd.isEnemy)) {
            dl::log::error("[TimeLine] 未找到角色 fristAttack");
            dl::log::print(dl::rec_dump(cmd.to_record()));
        }
        return TimeLineStart::Fight;
    }
    return TimeLineStart::None;
}

void TimeLineSchedule::step_head(size_t index, double d) {
    // The unit's calls may add heads (a unit joins), so the head is taken by
    // index again after each of them.
    TimeLineHead& head = heads_[index];
    // Reset before any early return, so a head that stands still reports no movement from an
    // earlier step.
    head.lastStep = 0;
    if (head.isDied) return;
    // Wrapping comes before the sleep check, so a unit that falls asleep at the end waits at the
    // start. The overshoot is lost: 138.2 becomes 10, not 11.2.
    if (head.x >= MAX_POS_X) head.x = MIN_POS_X;
    TimeLineUnit* unit = find_unit(head.unit_id(), head.isEnemy);
    if (!unit) return;
    auto tickBuffs = [&] {
        unit->reduce_buff_time("phy", d);
        unit->reduce_phy_arr_buff_time(d);
    };
    if (unit->has_buff("sleep")) {
        // A sleeping unit has to tick too, or its timed buffs would stand still together with its
        // head.
        tickBuffs();
        return;
    }
    // The buffs are read before they tick, so one that runs out during this step still shapes the
    // whole step.
    HeadSpeedBuffs buffs;
    buffs.tired = unit->has_buff("tired");
    if (buffs.tired) buffs.tiredTime = unit->buff_time("tired");
    buffs.speedAddition = unit->get_phy_arr_buff_num("speedAddition");
    buffs.slow = unit->has_buff("slow");
    if (index >= heads_.size()) return; // the fight was cleared meanwhile
    {
        TimeLineHead& h = heads_[index];
        if (h.speed != 0) {
            // Units become pixels here. Speed 28 without buffs gives about 40.75 units per second,
            // so d = 0.02 moves the head about 1.29 px.
            double step = d * head_bar_speed(effective_head_speed(h.speed, buffs)) * TIME_LINE_UNIT;
            h.x += step;
            h.lastStep = step;
            if (!h.isAmplified) h.z = head_z(h.x);
        }
    }
    tickBuffs();
    // Ticking buffs may have cleared the fight or moved the vector, so the bound is checked and
    // the head fetched anew.
    if (index >= heads_.size()) return;
    const TimeLineHead& h = heads_[index];
    // Queued once per lap, because the next step that gets past the dead check wraps the head
    // first. Heads that arrive in the same advance queue in head order.
    if (h.x >= MAX_POS_X) fightCmdList.push_back({h.pid, h.eid, h.isEnemy});
}

void TimeLineSchedule::advance(double d) {
    ports_->update_battle_road_time(d);
    // The clock moves before heads and timers, so a timer started while a buff ticks counts from
    // the new time.
    timeLineBattleTime += d;
    // Index loop: a buff that ends may let a unit join (a head is added).
    for (size_t i = 0; i < heads_.size(); ++i)
        step_head(i, d);
    fire_due_timers();
}

TimeLineFrame TimeLineSchedule::process(double frameTime) {
    TimeLineFrame frame;
    frame.gate = pause_gate();
    if (frame.gate != TimeLineGate::None) return frame;
    frame.start = start_one_queued();
    // Each start uses up a frame: three queued attacks take at least three frames, during which
    // heads, buffs and timers stand still.
    if (frame.start != TimeLineStart::None) return frame;
    double d = frameTime * battle_speed_scale(BattleSpeedKind::BattleClock,
                                              ports_->current_battle_game_speed());
    advance(d);
    // Stays 0 in frames that were gated or started something, so the caller can tell how far the
    // battle clock really moved.
    frame.advanced = d;
    return frame;
}
