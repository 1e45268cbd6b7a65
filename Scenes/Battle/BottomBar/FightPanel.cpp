/*
 * Spreads the party's records over the role controls and finds the skill item behind the shared
 * `pressedId`. The items do the casting and paying; this panel only routes a release or a cancel
 * to the one being held. Set-up and refill both go through the sorted role list, so a role keeps
 * the same control in each.
 */
#include "Scenes/Battle/BottomBar/FightPanel.h"

#include <algorithm>

#include "Scenes/Battle/BottomBar/RoleControl.h"
#include "Scenes/Battle/BottomBar/SkillItem.h"
#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scripts/Global/BattleManager.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

using fight_bar::SkillItem;

using dl::Record;

FightPanel::FightPanel() : dl::Control("FightPanel") {
    set_anchors_full_rect();
    set_mouse_filter(dl::MouseFilter::Ignore);
    for (int i = 0; i < CONTROLS; ++i) {
        auto* c = add(std::make_unique<RoleControl>("RoleControl" + std::to_string(i + 1), this));
        c->set_position({RoleControl::WIDTH * i, 0});
        controls_.push_back(c);
    }
    set_process_unhandled_input(true);
}

// The result points into the battle's own record, so use it at once and don't keep it. Records
// with equal `fightIdx`, or with none (read as 0), keep their order.
Record* FightPanel::sorted_role_list() {
    if (!parts_.battle) return nullptr;
    Record& list = parts_.battle->battle_data["roleList"];
    if (!list.is_array()) return nullptr;
    std::stable_sort(list.begin(), list.end(), [](const Record& a, const Record& b) {
        return dl::rec_int(a, "fightIdx", 0) < dl::rec_int(b, "fightIdx", 0);
    });
    return &list;
}

void FightPanel::init_fight_panel() {
    Record* list = sorted_role_list();
    if (!list) return;
    for (size_t i = 0; i < list->size() && i < controls_.size(); ++i)
        controls_[i]->init_role_control((*list)[i]);
}

void FightPanel::render_fight_panel_skill() {
    Record* list = sorted_role_list();
    if (!list) return;
    for (size_t i = 0; i < list->size() && i < controls_.size(); ++i) {
        const Record& role = (*list)[i];
        // A dead role is skipped but still takes up its index: with the second of three dead, the
        // third still goes to the third control.
        if (!dl::rec_bool(role, "isDied", false)) controls_[i]->render_skill_item(role);
    }
}

void FightPanel::reset_fight_panel() {
    for (RoleControl* c : controls_) {
        if (RoleBattle* unit = c->RoleIns()) unit->set_sp(0);
        c->set_isSleep(false);
    }
}

void FightPanel::reset_one_fight_panel(const Record& roleData, int64_t aliveHp) {
    RoleControl* c = control_of(dl::rec_int(roleData, "pid", -1));
    if (!c) return;
    c->init_role_control(roleData);
    // Read after the set-up, which may change the control's unit. With a maximum of 80, an
    // `aliveHp` of 100 gives 80 and one of 30 gives 30.
    if (RoleBattle* unit = c->RoleIns()) unit->set_hp(std::min(unit->hpMax(), aliveHp));
}

void FightPanel::set_btn_disabled(bool value) {
    for (RoleControl* c : controls_)
        c->set_btn_disabled(value);
}

RoleControl* FightPanel::control_of(int64_t pid) const {
    for (RoleControl* c : controls_) {
        if (c->pid() == pid) return c;
    }
    return nullptr;
}

SkillItem* FightPanel::held_item() const {
    if (pressedId.empty()) return nullptr;
    for (RoleControl* c : controls_) {
        for (int n = 1; n <= 3; ++n) {
            SkillItem* item = c->skill_item(n);
            // Items without a skill are passed over before their key is asked for.
            if (item->skill() && item->held_key() == pressedId) return item;
        }
    }
    return nullptr;
}

void FightPanel::release_held_skill() {
    if (SkillItem* item = held_item()) item->_on_SkillButton_button_up();
}

void FightPanel::cancel_held_skill() {
    if (SkillItem* item = held_item()) {
        item->cancel_hold();
    } else {
        // No item answers to the id any more, for instance because its button now shows another
        // skill. Clearing it here keeps the panel from counting as held for ever.
        pressedId.clear();
    }
}

void FightPanel::_unhandled_input(const dl::InputEvent& event) {
    if (pressedId.empty() || !event.is_action_pressed("ui_cancel")) return;
    cancel_held_skill();
    // Marked as handled so that the same key press doesn't also trigger something else; without a
    // hold the event passes through untouched.
    if (dl::SceneTree* t = tree()) t->set_input_as_handled();
}
