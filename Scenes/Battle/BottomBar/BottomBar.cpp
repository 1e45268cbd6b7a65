#include "Scenes/Battle/BottomBar/BottomBar.h"

#include "Scripts/Global/BattleManager.h"
#include "engine/core/log.h"

BottomBar::BottomBar(BattleManager* battle) : dl::Control("BottomBar"), battle_(battle) {
    // The bar's strip along the bottom edge of the screen.
    set_anchors(0, 1, 1, 1);
    set_position({0, 162 - 34});
    set_size({288, 34});
    set_mouse_filter(dl::MouseFilter::Ignore);
    normal_ = make_child<dl::Control>("NormalPanel");
    fight_ = make_child<dl::Control>("FightPanel");
    for (dl::Control* p : {normal_, fight_}) {
        p->set_anchors_full_rect();
        p->set_mouse_filter(dl::MouseFilter::Ignore);
    }
    fight_->hide();
}

void BottomBar::init_bottom_panel() {}

void BottomBar::change_bottom_panel(const std::string& panelType) {
    if (panelType != "normal" && panelType != "fight") {
        dl::log::warn(dl::str("[BottomBar] change_bottom_panel 未知的面板: ", panelType));
        return;
    }
    panelType_ = panelType;
    if (panelType == "normal" && battle_) battle_->destroy_role_skill_cache();
    normal_->set_visible(panelType == "normal");
    fight_->set_visible(panelType == "fight");
}
