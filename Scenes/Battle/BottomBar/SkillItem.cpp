/*
 * Turns presses on a role's skill buttons into commands for the timeline, and shows the card of
 * the skill being held. Button down marks the hold in the fight panel's pressedId and opens the
 * aiming aids; the matching release runs end_hold first, then checks state, cost and skill type
 * before paying and queuing. The panel shares pressedId and the arrow's target between items, so
 * an item recognises its own hold by comparing pressedId with held_key. _process refreshes the
 * hp-cost flag that can_pay and pay read, and tints the item when the cost is out of reach.
 */
#include "Scenes/Battle/BottomBar/SkillItem.h"

#include "Components/Card/SkillDescItem.h"
#include "Scenes/Battle/BattleSpeed.h"
#include "Scenes/Battle/BottomBar/FightPanel.h"
#include "Scenes/Battle/BottomBar/RoleControl.h"
#include "Scenes/Battle/PosIdxNumPanel.h"
#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/tween.h"
#include "engine/core/input.h"
#include "engine/core/log.h"

using dl::Record;

namespace {

constexpr const char* USE_HP_SKILL = "useHpSkill";
constexpr const char* ORIGIN = "[SkillItem] ";

} // namespace

// Returning early keeps the base button from tracking the extra touch, so a press held by finger 0
// or 1 goes on undisturbed. Events that are not pointer events pass through.
bool SkillButton::_gui_input(const dl::InputEvent& event) {
    // A third finger (and any beyond) is not a press of the skill bar.
    if (event.is_pointer() && event.index >= 2) return true;
    return dl::TextureButton::_gui_input(event);
}

namespace fight_bar {

SkillItem::SkillItem(std::string name, RoleControl* control, FightPanel* panel)
    : dl::Control(std::move(name)), control_(control), panel_(panel) {
    set_size({SIZE, SIZE});
    set_pivot_offset(size() * 0.5);
    set_mouse_filter(dl::MouseFilter::Ignore);
    icon_ = make_child<dl::TextureRect>("Sprite");
    icon_->set_expand(true);
    icon_->set_size(size());
    icon_->set_mouse_filter(dl::MouseFilter::Ignore);
    icon_->hide();
    lock_ = make_child<dl::TextureRect>("LockSprite");
    lock_->set_expand(true);
    lock_->set_texture_path("Assets/Images/GUI/Skill/skill-lock");
    lock_->set_size(size());
    lock_->set_mouse_filter(dl::MouseFilter::Ignore);
    button_ = make_child<SkillButton>();
    button_->set_expand(true);
    button_->set_size(size());
    // No frame until a skill is set: an item without a skill shows its lock.
    button_->button_down.connect(this, &SkillItem::_on_SkillButton_button_down);
    button_->pressed.connect(this, &SkillItem::_on_SkillButton_pressed);
    button_->button_up.connect(this, &SkillItem::_on_SkillButton_button_up);
    tween_ = make_child<dl::Tween>("Tween");
    set_process(true);
}

void SkillItem::set_hasSelectedCard(bool v) {
    hasSelectedCard_ = v;
    double s = v ? 1.1 : 1.0;
    tween_->ui(this, "scale", dl::Vec2{s, s});
    tween_->start();
}

void SkillItem::init_skill_data(const std::string& skillKey, const Record& skillData) {
    const std::string level = dl::rec_str(skillData, "level", "1");
    const Record& row = dl::rec_get(dl::rec_get(skill_table_in_force(), skillKey), level);
    // A missing skill and a missing level both end here. Clearing skill_ makes the press and
    // release handlers return at once, should an event still arrive.
    if (!row.is_object()) {
        bad_.report(skillKey + "/" + level,
                    dl::str(ORIGIN, "技能表中无此技能: ", skillKey, " 等级 ", level));
        skill_.reset();
        badRow_ = true;
        button_->set_disabled(true);
        icon_->hide();
        lock_->show();
        return;
    }
    badRow_ = false;
    bad_.clear();
    button_->set_disabled(pausedDisabled_);
    Skill s{skillKey, level, dl::rec_str(row, "type", "")};
    skillNeedSp = dl::rec_int(row, "cutSp", 0);
    skillNeedAv = dl::rec_int(row, "cutAv", 0);
    button_->set_texture_path(dl::ButtonDrawMode::Normal,
                              "Assets/Images/GUI/Skill/skill-border-" + s.type);
    icon_->set_texture_path("Assets/Images/GUI/Skill/" + skillKey);
    icon_->show();
    lock_->hide();
    skill_ = std::move(s);
}

void SkillItem::set_btn_disabled(bool value) {
    // The pause state is stored apart from badRow_: ending a pause leaves an item without a table
    // row disabled, and a refill during a pause does not wake the button.
    pausedDisabled_ = value;
    button_->set_disabled(value || badRow_);
}

bool SkillItem::can_pay() const {
    RoleBattle* unit = control_->RoleIns();
    if (!unit) return false;
    // Paying with hp keeps one point back: hp 10 and armour 5 give a purse of 14, so a cost of 14
    // passes and 15 is refused. The av cost applies in both modes.
    int64_t purse = hasUseHpSkill ? unit->hp() + unit->armor() - 1 : unit->sp();
    return purse >= skillNeedSp && skillNeedAv <= unit->av();
}

// For pid 12 and skill id fire the key is 12fire. Including the pid keeps two roles with the same
// skill apart.
std::string SkillItem::held_key() const {
    return std::to_string(control_->pid()) + (skill_ ? skill_->skillId : std::string());
}

void SkillItem::_process(double) {
    RoleBattle* unit = control_->RoleIns();
    if (!unit) return;
    hasUseHpSkill = unit->buff_manage() && unit->buff_manage()->has_buff(USE_HP_SKILL);
    dl::Color tint = can_pay() ? dl::Color{1, 1, 1, 1} : dl::color_or_fallback(TINT_UNPAYABLE);
    if (!(modulate() == tint)) set_modulate(tint);
}

void SkillItem::_on_SkillButton_button_down() {
    RoleBattle* unit = control_->RoleIns();
    if (!panel_->pressedId.empty() || !skill_ || !unit) return;
    // The fight is over, or the role has just died: the bar takes nothing.
    if (unit->is_died()) return;
    RoleContainer* units = panel_->parts().units;
    if (units && units->fight_ended()) return;

    const SkillUseParts& parts = panel_->parts();
    set_hasSelectedCard(true);
    if (parts.descTip)
        parts.descTip->open_skill_desc_tips(skill_->skillId, skill_->level, skill_->type);
    if (parts.posIdxNums) parts.posIdxNums->show_posidx_num();
    unit->to_amplified_timeline_item();
    if (parts.battle) parts.battle->battleUsedSkillSpeed = AIMING_SPEED_FACTOR;
    unit->set_role_highlight_visible(true, 0);
    // Set before the cost check: a skill that can't be paid still opens its card and slot numbers,
    // and its release must find the key so that end_hold closes them again.
    panel_->pressedId = held_key();

    if (!can_pay()) return;
    if (parts.selectPanel) {
        parts.selectPanel->set_select_panel_data("skill", {{"pid", control_->pid()},
                                                           {"skillId", skill_->skillId},
                                                           {"skillLevel", skill_->level}});
    }
    if (skill_->type == "select" && parts.gui) {
        auto arrow = std::make_unique<SelectSkillArrow>();
        arrow->init_select_skill_arrow(icon_->global_position() + icon_->size() * 0.5, "skill",
                                       panel_, parts.selectPanel, parts.arrowLine);
        parts.gui->add_child(std::move(arrow));
    }
}

// A click skill needs this signal to come before button_up. Whichever handler runs first clears
// pressedId in end_hold, and the second then stops at the key check in use_skill.
void SkillItem::_on_SkillButton_pressed() {
    if (!skill_) return;
    set_hasSelectedCard(false);
    use_skill("click");
}

void SkillItem::_on_SkillButton_button_up() {
    if (!skill_) return;
    set_hasSelectedCard(false);
    use_skill("select");
}

void SkillItem::cancel_hold() {
    if (!skill_ || panel_->pressedId != held_key()) return;
    set_hasSelectedCard(false);
    end_hold();
    panel_->set_select_arrow(false, 0);
}

// Undoes what button down switched on, for release and cancel alike. It does not reset the arrow's
// target itself, because use_skill still has to read it.
void SkillItem::end_hold() {
    const SkillUseParts& parts = panel_->parts();
    panel_->pressedId.clear();
    if (parts.selectPanel) parts.selectPanel->clear_skill_panel();
    if (RoleBattle* unit = control_->RoleIns()) {
        unit->to_reduction_timeline_item();
        unit->set_role_highlight_visible(false);
    }
    if (parts.battle) parts.battle->battleUsedSkillSpeed = 1.0;
    if (parts.descTip) parts.descTip->close_skill_desc_tips();
    if (parts.posIdxNums) parts.posIdxNums->hide_posidx_num();
}

void SkillItem::use_skill(const std::string& kind) {
    if (panel_->pressedId != held_key()) return;
    end_hold();

    const SkillUseParts& parts = panel_->parts();
    TimeLine* timeline = parts.timeline;
    if (!timeline || !timeline->timeLinePlayState()) {
        panel_->set_select_arrow(false, 0);
        return;
    }
    RoleBattle* unit = control_->RoleIns();
    // Checked again because the role can die or the fight can end while the skill is held.
    if (!unit || unit->is_died() || (parts.units && parts.units->fight_ended())) return;
    if (!can_pay() || skill_->type != kind) return;
    // Slot 0 stands for no target, so an arrow let go over nothing costs nothing.
    if (kind == "select" && panel_->selectArrowIdx == 0) return;

    pay(*unit);
    SkillCmd cmd;
    cmd.pid = control_->pid();
    cmd.isEnemy = false;
    cmd.skillId = skill_->skillId;
    cmd.skillLevel = skill_->level;
    // A click skill carries -1 as its slot. The arrow's values are copied before set_select_arrow
    // clears them below.
    cmd.posIdx = kind == "click" ? -1 : panel_->selectArrowIdx;
    cmd.skIsEnemy = panel_->selectArrowIsEnemy;
    timeline->schedule().skillCmdList.push_back(cmd);
    panel_->set_select_arrow(false, 0);

    if (AudioManager* audio = services().audio) audio->play_once_repeat_effect("ButtonPressed");
    unit->to_used_skill_effect(skill_->skillId);
    dl::log::print(dl::str("[RoleControl][技能 ", kind, "] 推送 ", dl::rec_dump(cmd.to_record())));
}

// Expects can_pay to have passed, as no amount is checked here. The first argument of role_injured
// takes an hp cost, the second an sp cost.
void SkillItem::pay(RoleBattle& unit) {
    if (hasUseHpSkill) {
        unit.role_injured(skillNeedSp, 0, -1, false);
        if (BuffManage* buffs = unit.buff_manage())
            buffs->reduce_buff_time_by_buff_key(USE_HP_SKILL, 1.0);
    } else {
        unit.role_injured(0, skillNeedSp, -1, false);
    }
    unit.set_av(unit.av() - skillNeedAv);
}

} // namespace fight_bar

// ---------------------------------------------------------------- tip

SkillDescTip::SkillDescTip() : dl::Control("SkillDescTip") {
    set_mouse_filter(dl::MouseFilter::Ignore);
    item_ = make_child<SkillDescItem>();
    item_->hide();
    // Hidden only when the closing animation has ended; hiding it in close_skill_desc_tips would
    // cut the animation off.
    item_->close_skill_desc_anim_end.connect(this, "close_skill_desc_anim_end",
                                             [this] { item_->hide(); });
}

void SkillDescTip::open_skill_desc_tips(const std::string& skillId, const std::string& level,
                                        const std::string& useType) {
    show();
    item_->show();
    item_->open_skill_desc(skillId, level, useType);
}

void SkillDescTip::close_skill_desc_tips() {
    item_->close_skill_desc();
}
