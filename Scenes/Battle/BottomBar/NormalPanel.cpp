#include "Scenes/Battle/BottomBar/NormalPanel.h"

#include <algorithm>

#include "Components/Common/Build.h"
#include "Scenes/Battle/BottomBar/RoleControl.h"
#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Method/BattleRoleMth.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/text/translation.h"

using dl::Record;

NormalControl::NormalControl(std::string name) : dl::Control(std::move(name)) {
    set_size({RoleControl::WIDTH, RoleControl::HEIGHT});
    set_mouse_filter(dl::MouseFilter::Stop);
    auto* bg = make_child<dl::ColorRect>("Bg", dl::Color{0.2, 0.18, 0.15, 1});
    bg->set_position({1, 0});
    bg->set_size({RoleControl::WIDTH - 2, RoleControl::HEIGHT});
    bg->set_mouse_filter(dl::MouseFilter::Ignore);
    auto* info = build::pass_through(this, "RoleInfoContainer", {{4, 2}, {52, 30}});
    speed_ = build::plain_label(info, "SpeedLabel", "", {0, 0});
    hp_ = build::plain_label(info, "HpLabel", "", {0, 10});
    armor_ = build::plain_label(info, "ArmorLabel", "", {0, 20});
    // The four card slots of the role stand here.
    build::pass_through(this, "JewerlryContainer", {{56, 2}, {38, 30}});
    tween_ = make_child<dl::Tween>("Tween");
}

RoleBattle* NormalControl::roleNode() const {
    return roleNode_.get();
}

void NormalControl::init_normal_control(int64_t pid) {
    rolePid_ = pid;
    UnitBattle* unit =
        units_ && pid > 0 ? BattleRoleMth().find_role_by_id(*units_, pid, false) : nullptr;
    roleNode_ = dl::Ref<RoleBattle>(dynamic_cast<RoleBattle*>(unit));
    if (!check_role(false)) return;
    render_role_info();
}

void NormalControl::clear_role() {
    rolePid_ = 0;
    roleNode_.reset();
}

bool NormalControl::check_role(bool asError) const {
    if (rolePid_ > 0 && roleNode_.get()) return true;
    const char* text = "[NormalControl] 角色pid或roleNode有误";
    if (asError) {
        dl::log::error(text);
    } else {
        dl::log::warn(text);
    }
    return false;
}

void NormalControl::render_role_info() {
    if (!check_role(true)) return;
    RoleBattle* unit = roleNode_.get();
    speed_->set_text(
        dl::str(dl::tr("PublicComponent_RoleResistanceLabels_Speed"), ":  ", unit->roleInfo.speed));
    hp_->set_text(dl::str(unit->hp(), "/", unit->hpMax()));
    armor_->set_text(
        dl::str(dl::tr("PublicComponent_RoleResistanceLabels_Armor"), ": ", unit->initArmor));
}

void NormalControl::switch_normal_panel(const std::string& panelType) {
    const bool fight = panelType == "fight";
    const double y = fight ? FIGHT_Y : NORMAL_Y;
    // The face last asked for counts, not where a running slide stands.
    if (targetY_ == y) return;
    targetY_ = y;
    tween_->remove_all();
    tween_->interpolate_to(this, "position:y", y, SLIDE_TIME, dl::Trans::Cubic, dl::Ease::Out,
                           fight ? 0.0 : SLIDE_TIME);
    tween_->start();
}

NormalPanel::NormalPanel() : dl::Control("NormalPanel") {
    set_anchors_full_rect();
    set_mouse_filter(dl::MouseFilter::Ignore);
    for (int i = 0; i < CONTROLS; ++i) {
        auto* c = add(std::make_unique<NormalControl>("NormalControl" + std::to_string(i + 1)));
        c->set_position({RoleControl::WIDTH * i, NormalControl::FIGHT_Y});
        controls_.push_back(c);
    }
}

void NormalPanel::set_parts(BattleManager* battle, RoleContainer* units) {
    battle_ = battle;
    units_ = units;
    for (NormalControl* c : controls_)
        c->set_units(units);
}

void NormalPanel::init_normal_panel() {
    if (!battle_) return;
    Record& list = battle_->battle_data["roleList"];
    if (!list.is_array()) return;
    std::stable_sort(list.begin(), list.end(), [](const Record& a, const Record& b) {
        return dl::rec_int(a, "fightIdx", 0) < dl::rec_int(b, "fightIdx", 0);
    });
    for (size_t i = 0; i < list.size() && i < controls_.size(); ++i)
        controls_[i]->init_normal_control(dl::rec_int(list[i], "pid", 0));
}

void NormalPanel::switch_normal_panel(const std::string& panelType) {
    nowPanelType = panelType;
    if (panelType == "normal") update_normal_panel_after_fighting();
    for (NormalControl* c : controls_) {
        if (c->rolePid() > 0 && c->roleNode()) c->switch_normal_panel(panelType);
    }
}

void NormalPanel::update_normal_panel_after_fighting() {
    for (NormalControl* c : controls_) {
        RoleBattle* unit = c->roleNode();
        if (!unit || unit->is_died()) c->clear_role();
    }
}

void NormalPanel::reset_one_normal_panel(const Record& roleData) {
    for (NormalControl* c : controls_) {
        if (c->rolePid() <= 0 || !c->roleNode()) {
            c->init_normal_control(dl::rec_int(roleData, "pid", 0));
            switch_normal_panel(nowPanelType);
            return;
        }
    }
}

void NormalPanel::update_role_info(int64_t rolePid) {
    for (NormalControl* c : controls_) {
        if (c->rolePid() == rolePid && c->roleNode()) c->render_role_info();
    }
}
