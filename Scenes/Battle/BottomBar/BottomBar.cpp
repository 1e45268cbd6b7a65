/*
 * Builds the bar's two stacked panels and passes scene parts, set-up and face changes on to them.
 * The scene's parts have to arrive through `set_parts` before `init_bottom_panel`, since the
 * normal panel looks its roles up among the units given there.
 */
#include "Scenes/Battle/BottomBar/BottomBar.h"

#include "Scenes/Battle/BottomBar/NormalPanel.h"
#include "Scenes/Battle/BottomBar/RoleControl.h"
#include "Scenes/Battle/BottomBar/SkillItem.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TutorialControl.h"
#include "engine/core/log.h"

using fight_bar::SkillItem;

BottomBar::BottomBar(BattleManager* battle) : dl::Control("BottomBar"), battle_(battle) {
    // The bar's strip along the bottom edge of the screen.
    set_anchors(0, 1, 1, 1);
    set_position({0, 162 - 34});
    set_size({288, 34});
    set_mouse_filter(dl::MouseFilter::Ignore);
    // The fight panel lies under the normal panel, which slides off it.
    fight_ = add(std::make_unique<FightPanel>());
    normal_ = add(std::make_unique<NormalPanel>());
    SkillUseParts parts;
    parts.battle = battle;
    set_parts(parts);
}

void BottomBar::set_parts(const SkillUseParts& parts) {
    SkillUseParts p = parts;
    // The bar's own normal panel replaces whatever the caller put here, and a null battle falls
    // back to the one from the constructor, so a caller may leave both out.
    p.normalPanel = normal_;
    if (!p.battle) p.battle = battle_;
    fight_->set_parts(p);
    normal_->set_parts(p.battle, p.units);
}

void BottomBar::init_bottom_panel() {
    normal_->init_normal_panel();
    fight_->init_fight_panel();
}

void BottomBar::change_bottom_panel(const std::string& panelType) {
    if (panelType != "normal" && panelType != "fight") {
        dl::log::warn(dl::str("[BottomBar] change_bottom_panel 未知的面板: ", panelType));
        return;
    }
    panelType_ = panelType;
    if (panelType == "normal") {
        if (battle_) battle_->destroy_role_skill_cache();
    } else {
        // The buttons are refilled before the slide starts, so the panel being uncovered already
        // shows the current skills.
        fight_->render_fight_panel_skill();
    }
    normal_->switch_normal_panel(panelType);
    if (panelType != "fight") return;
    for (RoleControl* c : fight_->controls()) {
        for (int n = 1; n <= 3; ++n) {
            // Skill items count from 1. The first match ends the search, so one change of face
            // asks for the tutorial at most once, however many such skills are shown.
            const auto& skill = c->skill_item(n)->skill();
            if (!skill || (skill->type != "select" && skill->type != "passive")) continue;
            if (TutorialControl* tutorials = services().tutorials)
                tutorials->check_and_open_tutorial(SKILL_TYPE_TUTORIAL);
            return;
        }
    }
}
