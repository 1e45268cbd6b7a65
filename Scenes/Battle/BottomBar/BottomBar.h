#pragma once
// The battle's bottom bar (`GUI/BottomBar`) with its two panels,
// `NormalPanel` (role entries and card slots) and `FightPanel` (role
// controls and skill buttons), as the rules see it today. Switching to the
// normal panel drops the fight's working skill table, as the rules rely on;
// the panels themselves are built by the bottom bar's own screen and show
// nothing until then.

#include <string>

#include "Scenes/Battle/BattleInterfacePorts.h"
#include "engine/render/canvas_item.h"

class BattleManager;

class BottomBar : public dl::Control, public BottomBarPort {
public:
    explicit BottomBar(BattleManager* battle);
    const char* class_name() const override { return "BottomBar"; }

    void init_bottom_panel() override;
    void change_bottom_panel(const std::string& panelType) override;

    // The panel in use ("normal" or "fight"; "" before the first change).
    const std::string& panelType() const { return panelType_; }
    dl::Control* normal_panel() const { return normal_; }
    dl::Control* fight_panel() const { return fight_; }

private:
    BattleManager* battle_;
    dl::Control* normal_;
    dl::Control* fight_;
    std::string panelType_;
};
