/*
 * Keeps a party role's stats within their bounds and passes each change to the role's control in
 * the fight panel. That control is looked up on every use, so the setters work before a panel
 * exists. Joining the lane takes the slot from `roleInfo`. The end of the death clip runs a fixed
 * sequence once: behaviour hook, run record, clearing of marks, defeat check, release of the unit.
 */
#include "Scenes/Battle/Role/RoleBattle.h"

#include <algorithm>

#include "ComponentsEffect/ReviveEffect.h"
#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/BottomBar/BottomBarPorts.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scripts/Method/RoleSkillMth.h"
#include "engine/core/log.h"

using dl::Record;

namespace {
// The id "-1" marks an empty slot; write_died_record relies on it to leave such slots unbroken.
Record empty_card_slots() {
    Record slots = Record::object();
    for (const char* eq : {"eq1", "eq2", "eq3", "eq4"})
        slots[eq] = {{"sacredId", "-1"}, {"sacredType", ""}, {"isBroken", false}};
    return slots;
}
} // namespace

RoleBattle::RoleBattle(std::string name, std::unique_ptr<UnitBehaviour> behaviour)
    : UnitBattle(std::move(name), false,
                 behaviour ? std::move(behaviour) : std::make_unique<DefaultRoleBehaviour>()) {
    // No slot until on_join takes the one in roleInfo.
    posIdx = -1;
    roleSacredEquipment = empty_card_slots();
    revive_ = make_child<ReviveEffect>();
}

RoleControlPort* RoleBattle::role_control() const {
    RoleContainer* c = role_container();
    if (!c || !c->fight_panel()) return nullptr;
    return BattleRoleMth().get_role_self_control(c->fight_panel(), roleInfo.pid);
}

void RoleBattle::on_join() {
    posIdx = roleInfo.fightIdx;
    newPosX = position().x;
    set_role_highlight_visible(false);
}

// The maximum starts at 1, so set it before the value: set_hp(80) on a new role stores 1, while
// after set_hpMax(100) it stores 80. The same holds for sp and av.
void RoleBattle::set_hp(int64_t value) {
    hp_ = std::clamp<int64_t>(value, 0, hpMax_);
    if (RoleControlPort* ctrl = role_control()) ctrl->_render_hp_progressbar(hp_);
}

void RoleBattle::set_sp(int64_t value) {
    sp_ = std::clamp<int64_t>(value, 0, spMax_);
    if (RoleControlPort* ctrl = role_control()) ctrl->_render_sp_progressbar(sp_);
}

void RoleBattle::set_av(int64_t value) {
    av_ = std::clamp<int64_t>(value, 0, avMax_);
    if (RoleControlPort* ctrl = role_control()) ctrl->_render_av_progressbar(av_);
}

void RoleBattle::set_armor(int64_t value) {
    int64_t next = std::max<int64_t>(0, value);
    // Needs the old armour still in `armor_`; storing first would pass the same number twice.
    if (RoleControlPort* ctrl = role_control()) ctrl->_render_armor_progressbar(armor_, next);
    armor_ = next;
}

void RoleBattle::set_hpMax(int64_t value) {
    // At least 1 keeps the upper bound above the 0 that std::clamp gets as its lower one. `hp_` is
    // not changed here; the new bound applies from the next set_hp.
    hpMax_ = std::max<int64_t>(1, value);
    if (RoleControlPort* ctrl = role_control()) ctrl->_render_hp_progressbar_max(hpMax_);
}

void RoleBattle::set_spMax(int64_t value) {
    spMax_ = std::max<int64_t>(1, value);
    if (RoleControlPort* ctrl = role_control()) ctrl->_render_sp_progressbar_max(spMax_);
}

void RoleBattle::set_avMax(int64_t value) {
    avMax_ = std::max<int64_t>(1, value);
    if (RoleControlPort* ctrl = role_control()) ctrl->_render_av_progressbar_max(avMax_);
}

void RoleBattle::on_died_frame() {
    if (RoleControlPort* ctrl = role_control()) ctrl->set_isLock(true);
}

void RoleBattle::walk_step(double delta) {
    // y grows downward, so a smaller y is above the floor. The speed is raised before the base
    // step, which thus sees the new velocity: a frame of 0.02 s adds 17 px/s.
    if (position().y < GROUND_Y) {
        dl::Vec2 v = velocity();
        v.y += GRAVITY * delta;
        set_velocity(v);
    }
    UnitBattle::walk_step(delta);
}

std::pair<std::string, std::string> RoleBattle::taken_attack() const {
    std::optional<dl::Record> atk = RoleSkillMth().get_role_take_attack(roleInfo.skill);
    // With no normal attack taken, both strings of the pair are empty, so callers must be ready
    // for an empty id.
    if (!atk) {
        dl::log::warn(dl::str("[RoleBattle] 未找到普通攻击: ", roleInfo.pid));
        return {};
    }
    return {dl::rec_str(*atk, "skillId", ""), dl::rec_str(*atk, "level", "1")};
}

void RoleBattle::write_died_record() {
    // The flag makes a second call harmless: the last role to fall may already have written this
    // record while this role's clip was still playing.
    if (diedRecordWritten_) return;
    diedRecordWritten_ = true;
    if (roleSacredEquipment.is_object()) {
        for (auto& card : roleSacredEquipment) {
            if (card.is_object() && dl::rec_str(card, "sacredId", "-1") != "-1")
                card["isBroken"] = true;
        }
    }
    if (RoleContainer* c = role_container())
        c->unit_ports().role_died_record(roleInfo.pid, roleSacredEquipment);
}

void RoleBattle::role_died_anim_complated() {
    if (!begin_death_completion()) return;
    behaviour()->handle_enemy_died();
    // Written before the defeat check below, since reporting the defeat may end the run.
    write_died_record();
    RoleContainer* c = role_container();
    clear_slot_marks_and_arrows();
    if (c && BattleRoleMth().check_role_all_died(*c, false)) {
        // Roles still playing their death count as fallen for the defeat;
        // the run may end before their clip does, so their death is written
        // now (once: their clip's end writes nothing more).
        for (UnitBattle* u : c->units())
            if (auto* other = dynamic_cast<RoleBattle*>(u);
                other && other != this && !other->is_enemy() && other->is_died())
                other->write_died_record();
        c->report_fight_fail();
    }
    // Comes last, as the steps above still use this unit.
    queue_free();
}
