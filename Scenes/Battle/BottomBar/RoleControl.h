#pragma once
// One party place of the fight panel (`RoleControl`): the role's head, its
// hp bar with "value/maximum", its sp bar with the value, its av as a column
// of pips (`AvBg`), the armour badge (`Armor`), the sleep mark (`SleepBg`),
// the lock cover (`LockBg`) and three skill items
// (`SkillItemContainer/SkillItem1..3`).
//
// The control never polls its unit: the role unit's stat setters call the
// render operations (RoleControlPort), and the unit, its buffs and the
// timeline set the lock, the sleep mark and the buttons.
//
// Lock: locked (the start) hides the head and the hp bar, shows the cover
// and forgets the unit; unlocked shows them again. While the control has a
// unit (`RoleIns`), the role's entry in the normal panel is hidden with the
// lock and shown again with the unlock.
//
// Pips: `avMaxValue` 1..9 pips stacked in a column 18 px high; pip i shows
// "progress-av" when i is below `avValue`, else "progress-av-empty", so they
// fill from the top.
//
// A lower hp value shakes the head (0.5 s, strength 3) and flashes it red
// (0.4 s; a flash asked for while one runs is dropped); a higher one does
// neither.

#include <cstdint>
#include <string>
#include <vector>

#include "Scenes/Battle/BottomBar/BottomBarPorts.h"
#include "engine/core/object.h"
#include "engine/ui/controls.h"

class RoleBattle;
class RoleHeadIcon;
namespace fight_bar {
class SkillItem;
}
class FightPanel;
class ShakeEffect;
namespace dl {
class Tween;
class ColorRect;
class AnimationPlayer;
} // namespace dl

class AvProgress : public dl::Control {
public:
    static constexpr int MAX_PIPS = 9;
    static constexpr double HEIGHT = 18;

    AvProgress();
    const char* class_name() const override { return "AvProgress"; }
    int avMaxValue() const { return avMaxValue_; }
    // Clamped to 1..9; the pips are made again and drawn one frame later.
    void set_avMaxValue(int64_t v);
    int avValue() const { return avValue_; }
    // Clamped to 0..avMaxValue.
    void set_avValue(int64_t v);
    const std::vector<dl::TextureRect*>& pips() const { return pips_; }
    // Whether pip i shows the full picture.
    bool pip_full(size_t i) const;

private:
    int avMaxValue_ = 1;
    int avValue_ = 0;
    std::vector<dl::TextureRect*> pips_;
};

class RoleControl : public dl::Control, public RoleControlPort {
public:
    static constexpr double WIDTH = 96;
    static constexpr double HEIGHT = 34;

    RoleControl(std::string name, FightPanel* panel);
    const char* class_name() const override { return "RoleControl"; }

    // ---- fields ----
    int64_t pid() const override { return pid_; }
    // Above 0: looks the role's unit up on the lane.
    void set_pid(int64_t value);
    RoleBattle* RoleIns() const;
    std::string professionId;
    bool isSleep() const { return isSleep_; }
    void set_isSleep(bool value) override;
    bool isLock() const { return isLock_; }
    void set_isLock(bool value) override;

    // ---- from the fight panel ----
    void init_role_control(const dl::Record& roleData);
    void render_skill_item(const dl::Record& roleData);

    // ---- from the role unit ----
    void _render_hp_progressbar(int64_t value) override;
    void _render_hp_progressbar_max(int64_t value) override;
    void _render_sp_progressbar(int64_t value) override;
    void _render_sp_progressbar_max(int64_t value) override;
    void _render_av_progressbar(int64_t value) override;
    void _render_av_progressbar_max(int64_t value) override;
    void _render_armor_progressbar(int64_t oldValue, int64_t newValue) override;
    void set_btn_disabled(bool value) override;

    // ---- parts ----
    fight_bar::SkillItem* skill_item(int n) const { return items_[n - 1]; } // 1..3
    dl::ProgressBar* hp_bar() const { return hpBar_; }
    dl::Label* hp_label() const { return hpLabel_; }
    dl::ProgressBar* sp_bar() const { return spBar_; }
    dl::Label* sp_label() const { return spLabel_; }
    AvProgress* av() const { return av_; }
    dl::Control* armor() const { return armor_; }
    dl::Label* armor_label() const { return armorLabel_; }
    RoleHeadIcon* head() const { return head_; }
    dl::Control* head_box() const { return headBox_; }
    dl::Control* hp_bg() const { return hpBg_; }
    dl::Control* lock_bg() const { return lockBg_; }
    dl::Control* sleep_bg() const { return sleepBg_; }
    dl::ColorRect* red_mask() const { return redMask_; }
    // The red flash is running.
    bool flashing() const;

    void _enter_tree() override;

private:
    void set_normal_control_visible(bool visible);
    void flash_red();
    void on_flash_step();
    void redraw_hp_label();

    FightPanel* panel_;
    int64_t pid_ = 0;
    dl::Ref<RoleBattle> unit_;
    bool isSleep_ = true;
    bool isLock_ = true;
    dl::Control* headBox_;
    RoleHeadIcon* head_;
    dl::ColorRect* redMask_;
    dl::Tween* headLightTween_;
    ShakeEffect* shake_;
    dl::Control* hpBg_;
    dl::ProgressBar* hpBar_;
    dl::Label* hpLabel_;
    dl::Control* spBg_;
    dl::ProgressBar* spBar_;
    dl::Label* spLabel_;
    AvProgress* av_;
    dl::Control* armor_;
    dl::Label* armorLabel_;
    dl::AnimationPlayer* armorPlayer_;
    dl::Control* sleepBg_;
    dl::Control* lockBg_;
    fight_bar::SkillItem* items_[3];
};
