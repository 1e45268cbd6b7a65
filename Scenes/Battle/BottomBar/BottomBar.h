#pragma once
// The battle's bottom bar (`GUI/BottomBar`), the strip at the foot of the
// screen from which the player acts. Two faces: "normal" between fights (the
// normal panel stands over the bar) and "fight" (the normal panel slides
// down and uncovers the fight panel with its role controls and skill
// buttons).
//
// `init_bottom_panel` runs once at scene start, after the party's units
// exist: the normal panel, then the fight panel. `change_bottom_panel`:
// "normal" drops the fight's working skill table (skills read the static
// table again); "fight" refills the skill buttons from the working table in
// force (as the cards changed it) and, when a shown skill is of kind
// "select" or "passive", asks for the tutorial "homeSkillUsedTypeDialog".
// Any other face is refused with a warning.

#include <string>

#include "Scenes/Battle/BattleInterfacePorts.h"
#include "Scenes/Battle/BottomBar/FightPanel.h"
#include "engine/render/canvas_item.h"

class BattleManager;
class NormalPanel;

class BottomBar : public dl::Control, public BottomBarPort {
public:
    static constexpr const char* SKILL_TYPE_TUTORIAL = "homeSkillUsedTypeDialog";

    explicit BottomBar(BattleManager* battle);
    const char* class_name() const override { return "BottomBar"; }

    // What the skill buttons work with (the panels get it too).
    void set_parts(const SkillUseParts& parts);

    void init_bottom_panel() override;
    void change_bottom_panel(const std::string& panelType) override;

    // The held skill's release handling (what the battle dialogue calls when
    // it opens during a hold): a "select" skill whose arrow points at a lit
    // slot is cast, anything else only ends the hold.
    void release_held_skill() { fight_->release_held_skill(); }
    // Ends a hold without casting or paying.
    void cancel_held_skill() { fight_->cancel_held_skill(); }
    bool has_held_skill() const { return !fight_->pressedId.empty(); }

    // The face in use ("normal" or "fight"; "" before the first change).
    const std::string& panelType() const { return panelType_; }
    NormalPanel* normal_panel() const { return normal_; }
    FightPanel* fight_panel() const { return fight_; }

private:
    BattleManager* battle_;
    FightPanel* fight_;
    NormalPanel* normal_;
    std::string panelType_;
};
