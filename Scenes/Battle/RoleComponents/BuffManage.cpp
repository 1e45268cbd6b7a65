/*
 * Applies, runs down and ends the buffs of one battle unit, with one record and one source bonus
 * per key, both indexed by the key's position in BUFF_NAMES. An add enters through to_set_buff:
 * plan_buff_add settles amounts and odds without side effects, the roll is drawn if needed, the
 * record is updated, and apply_add starts the effect. The decay methods lower times and pass a key
 * that has run out to switch_off, which clears the record before it wakes a sleeper. Tips go their
 * own way: adds queue them and _process hands them to the display one at a time. Hooks run during
 * an add may add buffs again, so the order of updates matters.
 */
#include "Scenes/Battle/RoleComponents/BuffManage.h"

#include <algorithm>
#include <cmath>

#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/BottomBar/BottomBarPorts.h"
#include "Scenes/Battle/RoleComponents/SacredManage.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/GameIds.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

using dl::Record;

namespace {

// BuffKind names its kinds in the order of BUFF_KINDS.
constexpr const auto& kKindNames = BUFF_KINDS;

// Matches the kind's name from BUFF_NAME_KINDS against the enum's names. A name that matches
// nothing falls back to Once, without an error.
constexpr BuffKind kind_at(size_t i) {
    for (size_t k = 0; k < kKindNames.size(); ++k)
        if (kKindNames[k] == BUFF_NAME_KINDS[i]) return static_cast<BuffKind>(k);
    return BuffKind::Once;
}

// Positions in BUFF_NAMES index arrays of KEY_COUNT elements, so a table of another length must
// not compile.
static_assert(BUFF_NAMES.size() == BuffManage::KEY_COUNT);
static_assert(kind_at(3) == BuffKind::AttackSkill && kind_at(12) == BuffKind::PhyArr);

// A draw for a roll: 0..99.
constexpr int64_t kRollMax = 99;
// What a running non-list key adds to the resistance of a passive add.
constexpr int64_t kRunningResistance = 100;

// The position found here is the shared index for the name table, the kind table, the records and
// the bonuses.
std::optional<size_t> key_index(std::string_view key) {
    for (size_t i = 0; i < BUFF_NAMES.size(); ++i)
        if (BUFF_NAMES[i] == key) return i;
    return std::nullopt;
}

// A unit outside a container gets one default-made ports object, shared by all such units, so
// callers need no null test.
BattleUnitPorts& ports_of(const UnitBattle& unit) {
    static BattleUnitPorts none;
    RoleContainer* c = unit.role_container();
    return c ? c->unit_ports() : none;
}

// The fight-panel control of a role unit, or null.
RoleControlPort* role_control(const UnitBattle& unit) {
    if (unit.is_enemy()) return nullptr;
    RoleContainer* c = unit.role_container();
    return c ? BattleRoleMth().get_role_self_control(c->fight_panel(), unit.unit_id()) : nullptr;
}

} // namespace

std::string_view buff_kind_name(BuffKind kind) {
    return kKindNames[static_cast<size_t>(kind)];
}

std::optional<BuffKind> buff_kind_named(std::string_view name) {
    for (size_t i = 0; i < kKindNames.size(); ++i)
        if (kKindNames[i] == name) return static_cast<BuffKind>(i);
    return std::nullopt;
}

std::optional<BuffKind> buff_kind_of(std::string_view key) {
    auto i = key_index(key);
    if (!i) return std::nullopt;
    return kind_at(*i);
}

double BuffRecord::sum() const {
    double s = 0;
    for (double n : nums)
        s += n;
    return s;
}

// A list with amounts 3 and -4 sums to -1 and is not running, although both entries are still kept
// and still run down.
bool BuffRecord::running() const {
    return is_list() ? sum() > 0 : time > 0;
}

// Changes nothing and draws nothing, so the odds can be worked out apart from the roll. Example:
// sleep is running, probability is 150 and resistance 30; the threshold is 150 - (30 + 100) = 20,
// so draws 0..19 hold.
BuffAddPlan plan_buff_add(std::string_view key, const BuffRecord& current, double bTime,
                          double bNum, BuffAddition bonus, bool isPassive, int64_t probability,
                          int64_t resistance) {
    BuffAddPlan plan;
    plan.time = bTime + bonus.time;
    plan.num = bNum + bonus.num;
    // Lists leave here, before caps and resistance are looked at. A passive add with probability
    // 30 holds on draws 0..29.
    if (current.is_list()) {
        if (isPassive) {
            plan.outcome = BuffAddPlan::Outcome::Roll;
            plan.threshold = probability;
        }
        return plan;
    }
    const bool tired = key == "tired";
    const bool bleed = key == "bleed";
    // This comes before the passive test, so a unit's own adds meet the cap too. The bonus is
    // already counted when the time is cut: tired at 18 with time 3 and bonus 1 asks for 4 and
    // gets 2. The amount is not cut.
    if (tired || bleed) {
        double cap = tired ? TIRED_MAX_STACKS : BLEED_MAX_STACKS;
        if (current.time >= cap) {
            plan.outcome = BuffAddPlan::Outcome::Refused;
            return plan;
        }
        plan.time = std::min(cap - current.time, plan.time);
    }
    if (isPassive) {
        int64_t r = resistance;
        if (current.running() && !tired && !bleed) r += kRunningResistance;
        plan.outcome = BuffAddPlan::Outcome::Roll;
        // The threshold may leave the range 0..99: at 0 or below no draw holds, at 100 or above
        // every draw does.
        plan.threshold = probability - r;
    }
    return plan;
}

// ---------------------------------------------------------------- BuffManage

BuffManage::BuffManage(std::string name) : dl::Node2D(std::move(name)) {
    for (size_t i = 0; i < KEY_COUNT; ++i)
        buffList_[i].type = kind_at(i);
    set_process(true);
}

// Null when the parent is not a UnitBattle, so callers test the result before they touch the unit.
UnitBattle* BuffManage::owner() const {
    return dynamic_cast<UnitBattle*>(parent());
}

std::optional<size_t> BuffManage::index_of(std::string_view key, const char* op) const {
    auto i = key_index(key);
    if (!i) dl::log::error(dl::str("[BuffManage] ", op, " 未知的 buff: \"", key, "\""));
    return i;
}

std::string_view BuffManage::key_at(size_t i) const {
    return BUFF_NAMES[i];
}

// Points into the member array, so writes through it change the live record. An unknown key gives
// null without a log entry.
BuffRecord* BuffManage::buff(std::string_view key) {
    auto i = key_index(key);
    return i ? &buffList_[*i] : nullptr;
}

const BuffRecord* BuffManage::buff(std::string_view key) const {
    auto i = key_index(key);
    return i ? &buffList_[*i] : nullptr;
}

BuffAddition BuffManage::buff_set_addition(std::string_view key) const {
    auto i = key_index(key);
    return i ? buffSetAddition_[*i] : BuffAddition{};
}

void BuffManage::queue_tip(std::string_view key, bool isResistance) {
    buffTipList.push_back({std::string(key), isResistance});
}

// ---------------- adding ----------------

void BuffManage::to_set_buff(UnitBattle* sourceNode, const std::string& buffType, double bTime,
                             double bNum, bool isPassive, int64_t probability) {
    auto i = index_of(buffType, "to_set_buff");
    if (!i) return;
    BuffRecord& rec = buffList_[*i];
    // The finite test is needed beside the sign test, because a NaN compares false with everything
    // and would slip past "< 0", then spoil the running totals.
    if (!std::isfinite(bTime) || bTime < 0 || !std::isfinite(bNum) ||
        (!rec.is_list() && bNum < 0)) {
        dl::log::error(dl::str("[BuffManage] to_set_buff 数值有误: ", buffType, " time ", bTime,
                               " num ", bNum));
        return;
    }
    UnitBattle* unit = owner();
    // The bonus is read from the source's own BuffManage, not from this one: a source with a time
    // bonus of 1 turns a time of 3 into 4.
    BuffAddition bonus =
        sourceNode ? sourceNode->buff_manage()->buff_set_addition(buffType) : BuffAddition{};
    int64_t resistance = dl::rec_int(debuffResistance, buffType, 0);
    BuffAddPlan plan =
        plan_buff_add(buffType, rec, bTime, bNum, bonus, isPassive, probability, resistance);
    // A move to no lane slot would leave the unit in its move state.
    if (buffType == "displacement" &&
        (plan.num < 1 || plan.num > static_cast<double>(DataManager::BATTLE_MAX_POSI))) {
        // Returns before the roll, so no resisted tip is queued for a bad slot.
        dl::log::error(dl::str("[BuffManage] to_set_buff displacement 位置有误: ", plan.num));
        return;
    }
    bool holds = plan.outcome == BuffAddPlan::Outcome::Holds;
    // Only a Roll outcome takes a number from the generator; refused and certain adds leave the
    // random sequence as it was.
    if (plan.outcome == BuffAddPlan::Outcome::Roll)
        holds = dl::rng().range_int(0, kRollMax) < plan.threshold;
    if (!holds) {
        queue_tip(buffType, true);
        return;
    }
    // Both vectors grow together, as entry k of one belongs to entry k of the other. The other
    // kinds merge into one total: 3 left plus 2 added runs for 5.
    if (rec.is_list()) {
        rec.times.push_back(plan.time);
        rec.nums.push_back(plan.num);
    } else {
        rec.time += plan.time;
        rec.num += plan.num;
    }
    // The record is updated first, so hooks run from apply_add already see the new totals.
    apply_add(*i, unit, plan.time, plan.num, isPassive);
}

void BuffManage::apply_add(size_t i, UnitBattle* unit, double time, double num, bool isPassive) {
    const std::string key(BUFF_NAMES[i]);
    BuffRecord& rec = buffList_[i];
    // A "once" key holds nothing between adds, so this add's amount is `num`
    // (also when a hook of its start adds the key again).
    if (unit) {
        if (key == "displacement") {
            unit->start_displacement(static_cast<int64_t>(num), isPassive);
        } else if (key == "sleep") {
            // Tests the unit's state rather than the record, whose time has already grown by now.
            // A unit already asleep just sleeps longer, without the hooks and clip starting again.
            if (unit->state() != ActionState::Sleep) start_sleep(*unit);
        } else if (key == "armor") {
            // The cast drops the fraction, so 12.7 gives 12 armour and 0.6 gives none. A dead unit
            // gains nothing, but the tip and the hook below still follow.
            auto amount = static_cast<int64_t>(num);
            if (amount > 0 && !unit->is_died() && unit->hp() > 0) {
                ports_of(*unit).show_number(*unit, "addArmor", amount);
                unit->set_armor(unit->armor() + amount);
            }
        }
    }
    // Queued ahead of the hook, so the tip of a buff that the hook adds comes after this one.
    queue_tip(key, false);
    if (unit)
        unit->sacred_manage()->to_execute_sacred_hook(
            "getBuffHook",
            Record{
                {"buffType", key}, {"buffTime", time}, {"buffNum", num}, {"isPassive", isPassive}});
    // "once" keys act at once and keep nothing.
    if (rec.type == BuffKind::Once) {
        // Cleared only after the hook has run. The return also skips the icon, so these keys never
        // show one from here.
        rec.time = 0;
        rec.num = 0;
        return;
    }
    // Runs on each successful add, so the display can be given a key whose icon it already shows.
    if (display_) display_->add_buff_icon(key);
}

// ---------------- sleep ----------------

void BuffManage::start_sleep(UnitBattle& unit) {
    // When the state change is turned down, no hook, clip, bubbles or overlay is started.
    if (!unit.set_action_state(ActionState::Sleep)) return;
    // The behaviour's hook, then the cards' (which may change the time).
    unit.to_execute_sleep_hook(true);
    unit.behaviour()->play_role_anim("Sleep");
    ports_of(unit).sleep_bubbles(unit, true);
    unit.to_execute_talk_hook("sleep");
    if (RoleControlPort* control = role_control(unit)) control->set_isSleep(true);
}

void BuffManage::wake(UnitBattle& unit) {
    if (unit.is_died()) {
        dl::log::error("[BuffManage: buff sleep] 状态设置有误");
        return;
    }
    // Read before the state becomes Idle, since the answer is lost afterwards. Removing sleep from
    // a unit that was awake still plays "Idle" but runs no sleep-end hook.
    bool wasAsleep = unit.state() == ActionState::Sleep;
    unit.set_action_state(ActionState::Idle);
    unit.behaviour()->play_role_anim("Idle");
    ports_of(unit).sleep_bubbles(unit, false);
    if (RoleControlPort* control = role_control(unit)) control->set_isSleep(false);
    if (wasAsleep) unit.to_execute_sleep_hook(false);
}

// ---------------- switching off ----------------

void BuffManage::switch_off(size_t i) {
    // Clears both the totals and the lists, so it serves every kind; the type stays. The record is
    // emptied before wake runs, so the sleep-end hooks find sleep already off.
    BuffRecord& rec = buffList_[i];
    rec.time = 0;
    rec.num = 0;
    rec.times.clear();
    rec.nums.clear();
    const std::string key(BUFF_NAMES[i]);
    if (display_) display_->remove_buff_icon(key);
    if (key == "sleep")
        if (UnitBattle* unit = owner()) wake(*unit);
}

void BuffManage::remove_buff_state(const std::string& buffType) {
    if (auto i = index_of(buffType, "remove_buff_state")) switch_off(*i);
}

// ---------------- queries ----------------

bool BuffManage::has_buff(std::string_view buffType) const {
    auto i = index_of(buffType, "has_buff");
    if (!i) return false;
    const BuffRecord& rec = buffList_[*i];
    // phyArr keys are judged by the truncated sum: entries adding up to 0.5 count as no buff here,
    // though running() is true for them.
    if (rec.type == BuffKind::PhyArr) return get_phy_arr_buff_num(buffType) > 0;
    return rec.running();
}

int64_t BuffManage::get_phy_arr_buff_num(std::string_view bKey) const {
    auto i = key_index(bKey);
    if (!i || buffList_[*i].type != BuffKind::PhyArr) {
        dl::log::error(dl::str("[BuffManage] get_phy_arr_buff_num 传入值有误: ", bKey));
        return 0;
    }
    // Truncation goes toward zero on both sides: -4.7 becomes -4, and 4.7 becomes 4.
    return static_cast<int64_t>(std::trunc(buffList_[*i].sum()));
}

double BuffManage::buff_time(std::string_view bKey) const {
    const BuffRecord* rec = buff(bKey);
    return rec && !rec->is_list() ? rec->time : 0.0;
}

// ---------------- decay ----------------

void BuffManage::reduce_buff_time(std::string_view bType, double delta) {
    // Expects the name of a kind, not of a key. The list kinds are valid names too, but their
    // records are skipped below.
    auto kind = buff_kind_named(bType);
    if (!kind) {
        dl::log::error(dl::str("[BuffManage] reduce_buff_time 类型有误: ", bType));
        return;
    }
    for (size_t i = 0; i < KEY_COUNT; ++i) {
        BuffRecord& rec = buffList_[i];
        // Skipping keys with no time left is essential: otherwise each tick would switch off a
        // sleep that is not running, and wake would force the unit to Idle.
        if (rec.type != *kind || rec.is_list() || rec.time <= 0) continue;
        rec.time -= delta;
        if (rec.time <= 0) switch_off(i);
    }
}

void BuffManage::reduce_phy_arr_buff_time(double delta) {
    for (size_t i = 0; i < KEY_COUNT; ++i) {
        BuffRecord& rec = buffList_[i];
        if (rec.type != BuffKind::PhyArr || rec.times.empty()) continue;
        for (double& t : rec.times)
            t -= delta;
    }
    // A second pass, so that every entry of every key has lost its time before the first
    // switch_off reaches the display.
    for (size_t i = 0; i < KEY_COUNT; ++i) {
        BuffRecord& rec = buffList_[i];
        if (rec.type != BuffKind::PhyArr || rec.times.empty()) continue;
        // k moves on only when the entry stays, because erasing shifts the next one into its
        // place: times {0, 2} drop the first, and the 2 is then checked at index 0.
        for (size_t k = 0; k < rec.times.size();) {
            if (rec.times[k] <= 0) {
                rec.times.erase(rec.times.begin() + static_cast<std::ptrdiff_t>(k));
                rec.nums.erase(rec.nums.begin() + static_cast<std::ptrdiff_t>(k));
            } else {
                ++k;
            }
        }
        // An empty list ends the key, not a sum of 0: entries of 5 and -5 stay until their times
        // run out.
        if (rec.times.empty()) switch_off(i);
    }
}

void BuffManage::reduce_attack_skill_buff(std::string_view sourceType) {
    BuffKind own;
    if (sourceType == "attack") {
        own = BuffKind::Attack;
    } else if (sourceType == "skill") {
        own = BuffKind::Skill;
    } else {
        dl::log::error(dl::str("[BuffManage] reduce_attack_skill_buff 类型有误: ", sourceType));
        return;
    }
    UnitBattle* unit = owner();
    for (size_t i = 0; i < KEY_COUNT; ++i) {
        BuffRecord& rec = buffList_[i];
        if (rec.is_list() || rec.time <= 0) continue;
        // Placed before the kind test and the loss of a stack, so the damage uses the full count:
        // 5 stacks deal 5, then 4 remain.
        if (BUFF_NAMES[i] == "bleed" && unit)
            unit->role_injured(static_cast<int64_t>(rec.time), 0, -1, false);
        if (rec.type != BuffKind::AttackSkill && rec.type != own) continue;
        rec.time -= 1;
        if (rec.time <= 0) switch_off(i);
    }
}

// True means the key is of a kind that can run down here, not that it was running.
bool BuffManage::reduce_buff_time_by_buff_key(std::string_view bKey, double delta) {
    auto i = key_index(bKey);
    if (!i) {
        dl::log::warn(dl::str("[reduce_buff_time_by_buff_key] 未找到 buff 类型: ", bKey));
        return false;
    }
    BuffRecord& rec = buffList_[*i];
    if (rec.type == BuffKind::Once || rec.is_list()) return false;
    rec.time -= delta;
    if (rec.time <= 0) switch_off(*i);
    return true;
}

int64_t BuffManage::reduce_num_arr_buff_time(std::string_view bKey, double delta) {
    auto i = key_index(bKey);
    if (!i || buffList_[*i].type != BuffKind::NumArr) {
        dl::log::error(dl::str("[BuffManage] reduce_num_arr_buff_time 传入值有误: ", bKey));
        return 0;
    }
    BuffRecord& rec = buffList_[*i];
    if (rec.times.empty()) return 0;
    // Summed before the decay, so an entry still counts in its last round. With times {1, 2},
    // amounts {10, 5} and delta 1, this call returns 15 and leaves the 5; the next returns 5 and
    // switches the key off.
    double taken = rec.sum();
    for (size_t k = 0; k < rec.times.size();) {
        rec.times[k] -= delta;
        if (rec.times[k] <= 0) {
            rec.times.erase(rec.times.begin() + static_cast<std::ptrdiff_t>(k));
            rec.nums.erase(rec.nums.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            ++k;
        }
    }
    if (rec.times.empty()) switch_off(*i);
    return static_cast<int64_t>(std::trunc(taken));
}

void BuffManage::remove_arr_buff_item(std::string_view bKey, double num) {
    auto i = index_of(bKey, "remove_arr_buff_item");
    if (!i) return;
    BuffRecord& rec = buffList_[*i];
    if (!rec.is_list()) {
        dl::log::error(dl::str("[BuffManage] remove_arr_buff_item 传入值有误: ", bKey));
        return;
    }
    for (size_t k = 0; k < rec.nums.size(); ++k) {
        // The amount must equal the stored one exactly, including any source bonus added to it. A
        // time of exactly 100 does not qualify. One entry goes per call, so equal duplicates need
        // a call each.
        if (rec.nums[k] != num || rec.times[k] <= FIGHT_LONG_ENTRY_TIME) continue;
        rec.times.erase(rec.times.begin() + static_cast<std::ptrdiff_t>(k));
        rec.nums.erase(rec.nums.begin() + static_cast<std::ptrdiff_t>(k));
        if (rec.times.empty()) switch_off(*i);
        return;
    }
}

// Bonuses add up over calls, so a negative num takes an earlier one back: 2 and then -2 leaves 0.
void BuffManage::set_buff_set_addition(std::string_view buffKey, std::string_view additionProp,
                                       double num) {
    auto i = index_of(buffKey, "set_buff_set_addition");
    if (!i) return;
    if (additionProp == "time") {
        buffSetAddition_[*i].time += num;
    } else if (additionProp == "num") {
        buffSetAddition_[*i].num += num;
    } else {
        dl::log::error(dl::str("[BuffManage] set_buff_set_addition 属性有误: ", additionProp, " (",
                               buffKey, ")"));
    }
}

void BuffManage::reset_buff_data() {
    for (size_t i = 0; i < KEY_COUNT; ++i) {
        // Records are replaced directly rather than through switch_off, so no wake-up or sleep-end
        // hook runs and the unit's action state is untouched.
        buffList_[i] = BuffRecord{};
        // A fresh record is of kind Once, so the kind must be set again or list keys would lose
        // their list handling.
        buffList_[i].type = kind_at(i);
        buffSetAddition_[i] = BuffAddition{};
    }
    if (display_) display_->clear_buff_icons();
}

// ---------------- tips ----------------

void BuffManage::_process(double /*delta*/) {
    if (isTipsPlaying || buffTipList.empty()) return;
    if (!display_) {
        // Nothing draws tips: drop them rather than keep them for a fight.
        buffTipList.clear();
        return;
    }
    // Copied, because pop_front destroys the element.
    BuffTip tip = buffTipList.front();
    buffTipList.pop_front();
    // Set before the call, so a display that reports the tip finished from within play_buff_tip is
    // not overruled afterwards.
    isTipsPlaying = true;
    display_->play_buff_tip(tip.buffType, tip.isResistance);
}
