#pragma once
// The normal panel (`GUI/BottomBar/NormalPanel`): one normal control per
// party place, showing the role's base speed, hp and base armour. Between
// fights its controls stand over the bottom bar (height 2); in a fight they
// slide down (height 40), out of the fight panel's way.
//
// Party order as in the fight panel: `roleList` sorted in place by
// `fightIdx`, the i-th record to the i-th control. Each control keeps the
// place of its four card slots (`JewerlryContainer`), which the card issue
// fills.

#include <cstdint>
#include <string>
#include <vector>

#include "Scenes/Battle/BottomBar/BottomBarPorts.h"
#include "engine/core/object.h"
#include "engine/ui/controls.h"

class BattleManager;
class RoleContainer;
class RoleBattle;
namespace dl {
class Tween;
}

class NormalControl : public dl::Control, public NormalControlPort {
public:
    static constexpr double FIGHT_Y = 40;
    static constexpr double NORMAL_Y = 2;
    static constexpr double SLIDE_TIME = 0.5;

    explicit NormalControl(std::string name);
    const char* class_name() const override { return "NormalControl"; }

    int64_t rolePid() const override { return rolePid_; }
    RoleBattle* roleNode() const;
    void set_units(RoleContainer* units) { units_ = units; }

    void init_normal_control(int64_t pid);
    // Empties the control (no role, no unit).
    void clear_role();
    void render_role_info();
    void switch_normal_panel(const std::string& panelType);

    dl::Label* speed_label() const { return speed_; }
    dl::Label* hp_label() const { return hp_; }
    dl::Label* armor_label() const { return armor_; }

private:
    bool check_role(bool asError) const;

    RoleContainer* units_ = nullptr;
    int64_t rolePid_ = 0;
    dl::Ref<RoleBattle> roleNode_;
    dl::Label* speed_;
    dl::Label* hp_;
    dl::Label* armor_;
    dl::Tween* tween_;
    double targetY_ = FIGHT_Y;
};

class NormalPanel : public dl::Control, public NormalPanelPort {
public:
    static constexpr int CONTROLS = 3;

    NormalPanel();
    const char* class_name() const override { return "NormalPanel"; }

    void set_parts(BattleManager* battle, RoleContainer* units);

    std::string nowPanelType = "fight";

    void init_normal_panel();
    void switch_normal_panel(const std::string& panelType);
    void update_normal_panel_after_fighting();
    void reset_one_normal_panel(const dl::Record& roleData) override;
    void update_role_info(int64_t rolePid);

    const std::vector<NormalControl*>& controls() const { return controls_; }

private:
    BattleManager* battle_ = nullptr;
    RoleContainer* units_ = nullptr;
    std::vector<NormalControl*> controls_;
};
