#include "Scenes/Battle/RoleComponents/SacredManage.h"

#include <algorithm>

#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/BottomBar/BottomBarPorts.h"
#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scenes/Battle/RoleComponents/SacredCard.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scripts/Global/GameIds.h"
#include "Scripts/Global/Services.h"
#include "engine/core/log.h"

using dl::Record;

static_assert(SacredManage::HOOK_COUNT == CARD_HOOK_NAMES.size());

namespace {

constexpr const char* ORIGIN = "[SacredManage] ";
constexpr const char* kSlotKeys[] = {"eq1", "eq2", "eq3", "eq4"};

std::string pid_key(int64_t pid) {
    return std::to_string(pid);
}

// A card id without a class is reported once per program, as a warning. The
// start-up check of the card table refuses a row that lists hooks with no
// class, so only a table made by hand (a test's) gets here; the fight goes on.
void warn_no_effect_once(const std::string& id) {
    static std::vector<std::string> reported;
    if (std::find(reported.begin(), reported.end(), id) != reported.end()) return;
    reported.push_back(id);
    dl::log::warn(dl::str(ORIGIN, "卡牌尚无效果: ", id));
}

} // namespace

// The starting values are those the card classes declare (SacredCard.h).
const Record& SacredManage::privitePropsTemplate() {
    return sacred_card_state_templates().fight;
}

const Record& SacredManage::privitePerpetualPropsTemplate() {
    return sacred_card_state_templates().run;
}

SacredManage::SacredManage(std::string name)
    : dl::Node(std::move(name)), priviteProps(privitePropsTemplate()),
      privitePerpetualProps(privitePerpetualPropsTemplate()) {
    set_process(true);
}

UnitBattle* SacredManage::holder() const {
    return dynamic_cast<UnitBattle*>(parent());
}

SacredCardPorts& SacredManage::ports() const {
    UnitBattle* unit = holder();
    RoleContainer* lane = unit ? unit->role_container() : nullptr;
    if (lane) return lane->unit_ports();
    static SacredCardPorts defaults;
    return defaults;
}

const std::string& SacredManage::bound_skill(std::string_view cardId) const {
    for (const Registered& r : registered_)
        if (r.id == cardId) return r.boundSkill;
    static const std::string none;
    return none;
}

bool SacredManage::is_registered(std::string_view cardId) const {
    return std::any_of(registered_.begin(), registered_.end(),
                       [&](const Registered& r) { return r.id == cardId; });
}

// ---------------- registration ----------------

void SacredManage::init_role_hook() {
    auto* role = dynamic_cast<RoleBattle*>(holder());
    // Cards are registered only for roles; an enemy's lists stay empty.
    if (!role) return;
    const std::string pid = pid_key(role->roleInfo.pid);

    const Record* run = ports().battle_run_record();
    const Record* saved =
        run ? &dl::rec_get(dl::rec_get(*run, "battleSacredPerpetualData"), pid) : nullptr;
    privitePerpetualProps = saved && saved->is_object() ? *saved : privitePerpetualPropsTemplate();

    const Record& slots = role->roleSacredEquipment;
    for (const char* eq : kSlotKeys) {
        const Record& slot = dl::rec_get(slots, eq);
        std::string id = dl::rec_str(slot, "sacredId", "-1");
        std::string type = dl::rec_str(slot, "sacredType", "");
        if (id == "-1" || type.empty()) continue;
        // The same card in a second slot is registered again: it acts once
        // per slot, both times on its one state record.
        register_card(*role, id, type);
    }
}

bool SacredManage::register_card(const RoleBattle& role, const std::string& id,
                                 const std::string& type) {
    const int64_t pid = role.roleInfo.pid;
    const Record& section = dl::rec_get(table("SACRED_CARD_DATA"), type);
    const Record& row = dl::rec_get(section, id);
    if (!row.is_object()) {
        dl::log::error(dl::str(ORIGIN, "卡牌表中没有此卡: ", type, " ", id, " (角色 ", pid, ")"));
        return false;
    }
    std::vector<CardHook> hooks;
    const Record& names = dl::rec_get(row, "hook");
    if (names.is_array()) {
        for (const Record& n : names) {
            std::string name = dl::rec_str(n, "");
            std::optional<CardHook> hook = card_hook_named(name);
            if (!hook) {
                dl::log::error(
                    dl::str(ORIGIN, "卡牌 ", id, " 的钩子名有误: ", name, " (角色 ", pid, ")"));
                return false;
            }
            hooks.push_back(*hook);
        }
    }
    // A role card is registered whether or not the holder has its bound
    // skill: what needs the skill then finds none and does nothing.
    std::string boundSkill;
    if (dl::rec_str(row, "scType", "") == "role")
        boundSkill = dl::rec_str(dl::rec_get(row, "scParam"), "skillId", "");
    if (!find_sacred_card(id) && !hooks.empty()) warn_no_effect_once(id);
    for (CardHook hook : hooks)
        hooks_[static_cast<size_t>(hook)].push_back(id);
    registered_.push_back({id, boundSkill});
    return true;
}

// ---------------- dispatch ----------------

void SacredManage::to_execute_sacred_hook(const std::string& hookType, const Record& hookParam) {
    std::optional<CardHook> hook = card_hook_named(hookType);
    if (!hook) {
        UnitBattle* unit = holder();
        dl::log::error(
            dl::str(ORIGIN, "未知的钩子: ", hookType, " (单位 ", unit ? unit->unit_id() : -1, ")"));
        return;
    }
    SacredHookArgs args;
    args.param = hookParam;
    run_hook(*hook, args);
}

void SacredManage::run_hook(CardHook hook, SacredHookArgs& args) {
    UnitBattle* unit = holder();
    if (!unit) return;
    // A copy: a nested hook never changes a list, but a card effect may free
    // nothing it walks on either way.
    const std::vector<std::string> ids = hooks_[static_cast<size_t>(hook)];
    for (const std::string& id : ids) {
        const SacredCard* card = find_sacred_card(id);
        if (!card) continue;
        SacredCardCall call(*this, *unit, id, hook, args);
        card->on_hook(hook, call);
    }
}

// ---------------- write-back ----------------

void SacredManage::clear_role_hook() {
    for (auto& list : hooks_)
        list.clear();
    registered_.clear();
    if (auto* role = dynamic_cast<RoleBattle*>(holder())) {
        if (Record* run = ports().battle_run_record()) {
            Record& byPid = (*run)["battleSacredPerpetualData"];
            if (!byPid.is_object()) byPid = Record::object();
            byPid[pid_key(role->roleInfo.pid)] = privitePerpetualProps;
        }
    }
    priviteProps = privitePropsTemplate();
    privitePerpetualProps = privitePerpetualPropsTemplate();
}

// ---------------- signals ----------------

void SacredManage::play_sacred_tip(const std::string& sacredId) {
    auto* role = dynamic_cast<RoleBattle*>(holder());
    RoleContainer* lane = role ? role->role_container() : nullptr;
    if (lane) {
        if (NormalControlPort* control =
                BattleRoleMth().get_role_normal_control(lane->normal_panel(), role->roleInfo.pid))
            control->play_eq_sacred_execute_effect(sacredId);
    }
    isTipsPlaying = false;
}

void SacredManage::_process(double /*delta*/) {
    if (isTipsPlaying || sacredTipList.empty()) return;
    isTipsPlaying = true;
    std::string id = std::move(sacredTipList.front());
    sacredTipList.pop_front();
    play_sacred_tip(id);
}
