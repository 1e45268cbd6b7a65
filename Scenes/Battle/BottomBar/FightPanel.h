#pragma once
// The fight panel (`GUI/BottomBar/FightPanel`): one role control per party
// place (three, in screen order; the first is party place one), and the one
// piece of state that all skill input shares:
//   pressedId           "" when no skill is held, else the holder's pid as
//                       decimal text directly followed by the skill id;
//   selectArrowIdx      the lane slot (1..5) the target arrow points at, 0
//                       for none;
//   selectArrowIsEnemy  that slot's side.
// At most one skill is held at a time.
//
// Party order: the battle-run record's `roleList` is sorted in place by
// `fightIdx` and the i-th record goes to the i-th control; controls beyond
// the party stay locked.
//
// The cancel action (a key or the gamepad's back button) drops a held skill
// without paying (`cancel_held_skill`); so does the in-game menu opening over
// the battle. One hold at a time: no skill is taken while the bag holds a
// prop (a second finger).

#include <cstdint>
#include <string>
#include <vector>

#include "Scenes/Battle/BottomBar/BottomBarPorts.h"
#include "Scenes/Battle/SelectSkill/SelectSkillPanel.h"
#include "engine/ui/controls.h"

class BattleManager;
class RoleContainer;
class TimeLine;
class SkillDescTip;
class PosIdxNumPanel;
class NormalPanel;
class RoleControl;
namespace fight_bar {
class SkillItem;
}

// The parts of the battle scene that the skill items work with. Each may be
// missing (tests, a scene without them): the items skip that step.
struct SkillUseParts {
    BattleManager* battle = nullptr; // battle_data, battleUsedSkillSpeed
    RoleContainer* units = nullptr;
    TimeLine* timeline = nullptr;
    SelectSkillPanel* selectPanel = nullptr;
    SelectSkillArrowLine* arrowLine = nullptr;
    SkillDescTip* descTip = nullptr;
    PosIdxNumPanel* posIdxNums = nullptr;
    dl::Node* gui = nullptr; // where the target arrow goes
    NormalPanel* normalPanel = nullptr;
    // The bag: while it holds a prop no skill is taken (one hold at a time).
    const SelectHolder* propHolder = nullptr;
};

class FightPanel : public dl::Control, public FightPanelPort, public SelectHolder {
public:
    static constexpr int CONTROLS = 3;

    FightPanel();
    const char* class_name() const override { return "FightPanel"; }

    std::string pressedId;
    int64_t selectArrowIdx = 0;
    bool selectArrowIsEnemy = false;

    void set_parts(const SkillUseParts& parts) { parts_ = parts; }
    const SkillUseParts& parts() const { return parts_; }

    void init_fight_panel();
    void render_fight_panel_skill();
    void reset_fight_panel();
    void reset_one_fight_panel(const dl::Record& roleData, int64_t aliveHp) override;
    void set_btn_disabled(bool value);

    const std::vector<RoleControl*>& controls() const { return controls_; }
    // The control of that pid, or null.
    RoleControl* control_of(int64_t pid) const;
    // The item whose skill is held, or null.
    fight_bar::SkillItem* held_item() const;
    // The held item's release handling (what the battle dialogue calls).
    void release_held_skill();
    // Ends the hold without casting or paying.
    void cancel_held_skill();

    // ---- SelectHolder ----
    const std::string& held_id() const override { return pressedId; }
    void set_select_arrow(bool isEnemy, int64_t posIdx) override {
        selectArrowIsEnemy = isEnemy;
        selectArrowIdx = posIdx;
    }

    void _unhandled_input(const dl::InputEvent& event) override;

private:
    // roleList sorted by fightIdx (in place); null without a run.
    dl::Record* sorted_role_list();

    SkillUseParts parts_;
    std::vector<RoleControl*> controls_;
};
