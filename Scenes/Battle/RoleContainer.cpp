/*
 * Answers questions about the battle's units and runs the operations that touch many of them at
 * once. Lookups walk the child nodes afresh each time, so no second list has to be kept in step
 * with the tree. The bulk operations loop over the list from units() and filter it by role,
 * minion, prop or death. Results of a fight pass through one shared flag, which begin_fight must
 * clear before the next result can get through. The last function writes a role's death into the
 * battle data.
 */
#include "Scenes/Battle/RoleContainer.h"

#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/Services.h"

#include <algorithm>

#include "ComponentsEffect/ReviveEffect.h"
#include "Scenes/Battle/BattleUnitTimeline.h"
#include "Scenes/Battle/BottomBar/BottomBarPorts.h"
#include "Scenes/Battle/FightEffectContainer.h"
#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/RoleComponents/SacredManage.h"
#include "Scenes/Battle/RoleFXContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scripts/Global/DataManager.h"
#include "engine/core/log.h"

using dl::Record;

namespace {
// Where a revived role is made before it is placed on its slot.
constexpr dl::Vec2 kOffScreen{-99999, -99999};
} // namespace

RoleContainer::RoleContainer(std::string name) : dl::Node2D(std::move(name)) {}

RoleContainer::~RoleContainer() = default;

// The pointer is only borrowed. Any bridge is destroyed first, so a pointer taken from timeline()
// while a bridge was in use must not be passed back in here.
void RoleContainer::set_timeline(BattleUnitTimeline* timeline) {
    timelineBridge_.reset();
    timeline_ = timeline;
}

// The bridge is owned here and timeline_ merely points at it, so timeline_ is taken after the
// assignment, which has already destroyed the previous bridge. A null node leaves both null.
void RoleContainer::set_timeline_node(TimeLine* timeLine) {
    timelineBridge_ = timeLine ? std::make_unique<TimeLineNodeBridge>(timeLine) : nullptr;
    timeline_ = timelineBridge_.get();
}

// Returns a separate list, so a loop over it stays valid even if handling a unit adds or removes
// children. The kind check is what makes the static_cast valid.
std::vector<UnitBattle*> RoleContainer::units() const {
    std::vector<UnitBattle*> out;
    out.reserve(child_count());
    for (const auto& c : children()) {
        if (!c->is_queued_for_deletion() && c->has_kind(KIND_BATTLE_UNIT))
            out.push_back(static_cast<UnitBattle*>(c.get()));
    }
    return out;
}

std::vector<const BattleUnit*> RoleContainer::battle_units() const {
    std::vector<const BattleUnit*> out;
    for (UnitBattle* u : units())
        out.push_back(u);
    return out;
}

size_t RoleContainer::unit_count() const {
    size_t n = 0;
    for (const auto& c : children())
        if (!c->is_queued_for_deletion() && c->has_kind(KIND_BATTLE_UNIT)) ++n;
    return n;
}

// The index counts only the units that unit_count counts, so both filters must stay the same. With
// children A, a non-unit, a queued unit and C, index 1 gives C: A lowers it to 0 and the next two
// are skipped.
TimeLineUnit* RoleContainer::unit_at(size_t index) const {
    for (const auto& c : children()) {
        if (c->is_queued_for_deletion() || !c->has_kind(KIND_BATTLE_UNIT)) continue;
        if (index-- == 0) return static_cast<UnitBattle*>(c.get());
    }
    return nullptr;
}

TimeLineUnit* RoleContainer::find_role_by_id(int64_t id, bool isEnemy) const {
    return BattleRoleMth().find_role_by_id(*this, id, isEnemy);
}

void RoleContainer::set_battle_speed_source(std::function<double()> source) {
    battleSpeed_ = std::move(source);
}

double RoleContainer::battle_speed() const {
    // Calling an empty std::function throws, hence the check. The source is asked on each call, so
    // a speed change shows at once.
    return battleSpeed_ ? battleSpeed_() : 1.0;
}

void RoleContainer::set_view_offset_source(std::function<double()> source) {
    viewOffset_ = std::move(source);
}

double RoleContainer::view_offset() const {
    return viewOffset_ ? viewOffset_() : 0.0;
}

void RoleContainer::set_effect_containers(FightEffectContainer* fight, RoleFXContainer* fx) {
    fightEffects_ = fight;
    fxEffects_ = fx;
}

FightEffectContainer* RoleContainer::fight_effects() const {
    return fightEffects_.get();
}

RoleFXContainer* RoleContainer::fx_effects() const {
    return fxEffects_.get();
}

dl::Node* RoleContainer::battle_scene() const {
    dl::Node* scene = battleScene_.get();
    return scene ? scene : const_cast<RoleContainer*>(this);
}

void RoleContainer::reset_role_data() {
    for (UnitBattle* u : units()) {
        auto* role = dynamic_cast<RoleBattle*>(u);
        if (!role || role->is_died()) continue;
        role->set_armor(0);
        role->reset_cache_state();
        // An attack or skill still under way is over with the fight (its
        // ids are cleared above): its move must not arrive and play a clip,
        // end the action or report a wrong state afterwards.
        role->call_off_action_move();
        role->role_buff_remove("sleep");
        role->buff_manage()->reset_buff_data();
        // The hook has to run before the next line clears the role's hooks, or there would be
        // nothing left to run.
        role->sacred_manage()->to_execute_sacred_hook("fightEndHook");
        role->sacred_manage()->clear_role_hook();
        role->hurt_roles.clear();
        role->role_pos_move(role->roleInfo.fightIdx);
    }
}

void RoleContainer::destroy_all_minion_role() {
    for (UnitBattle* u : units())
        if (u->isMinion && !u->is_died()) u->set_hp(0);
}

void RoleContainer::clear_all_static_role() {
    for (UnitBattle* u : units())
        if (u->isStaticProp && !u->is_died()) u->handle_static_to_ground_prop();
}

RoleBattle* RoleContainer::alive_role_in_pos_idx(const Record& roleData, int64_t posIdx,
                                                 int64_t aliveHp) {
    if (posIdx < 1 || posIdx > DataManager::BATTLE_MAX_POSI) {
        dl::log::warn(dl::str("[RoleContainer] alive_role_in_pos_idx posIdx 有误: ", posIdx));
        return nullptr;
    }
    // The new unit and both panels receive this same record, so they agree on the new slot.
    Record copy = roleData;
    copy["fightIdx"] = posIdx;
    RoleBattle* role = BattleRoleMth().generate_role(*this, copy, kOffScreen);
    if (!role) return nullptr;
    if (auto* normal = dynamic_cast<NormalPanelPort*>(normal_panel()))
        normal->reset_one_normal_panel(copy);
    if (auto* fight = dynamic_cast<FightPanelPort*>(fight_panel()))
        fight->reset_one_fight_panel(copy, aliveHp);
    // The fight panel's reset sets this too; without a panel the unit still
    // comes back with the revival amount.
    role->set_hp(std::min(role->hpMax(), aliveHp));
    // The slot's x is asked of the role itself, so the role must exist before it can be placed.
    double x = role->slot_x(posIdx);
    role->set_position({x, UnitBattle::GROUND_Y});
    role->newPosX = x;
    role->revive_effect()->play_effect();
    return role;
}

void RoleContainer::to_execute_all_role_talk_hook(const std::string& hookType, double talkTime) {
    for (UnitBattle* u : units())
        if (!u->is_died() && !u->isBigChild) u->to_execute_talk_hook(hookType, false, talkTime);
}

// Callers always get a usable reference and need no null check. The fallback is one object shared
// by all containers, and its role_died_record is the one defined below, which does write to the
// battle data.
BattleUnitPorts& RoleContainer::unit_ports() const {
    static BattleUnitPorts none;
    return unitPorts_ ? *unitPorts_ : none;
}

void RoleContainer::report_fight_success() {
    if (fightEnded_) return;
    // Set before the port is called, so a report made from inside the handler returns at once. The
    // flag is shared with the failure report: if both sides fall together, whichever reports first
    // decides the fight.
    fightEnded_ = true;
    dl::log::print("[RoleContainer] 战斗胜利");
    unit_ports().handle_fight_success();
}

void RoleContainer::report_fight_fail() {
    if (fightEnded_) return;
    fightEnded_ = true;
    dl::log::print("[RoleContainer] 战斗失败");
    unit_ports().handle_fight_fail();
}

void BattleUnitPorts::role_died_record(int64_t pid, const dl::Record& roleSacredEquipment) {
    BattleManager* battle = services().battle;
    if (!battle) return;
    dl::Record& list = battle->battle_data["roleList"];
    if (!list.is_array()) return;
    for (size_t i = 0; i < list.size(); ++i) {
        // Taken by reference so that the writes below land in the battle's own list. An entry
        // without a pid reads as -1; the first match is updated, and with no match nothing
        // changes.
        dl::Record& role = list[i];
        if (dl::rec_int(role, "pid", -1) != pid) continue;
        role["roleSacredEquipment"] = roleSacredEquipment;
        role["isDied"] = true;
        role["wasDied"] = true;
        return;
    }
}
