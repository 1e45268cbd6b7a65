#pragma once
// The role panel (the camp building "4001", content at
// `GUI/Dialog/BottomBarDialogContainer/4001/Bg/Content`) and its level-up
// dialog (`BottomBarDialogContainer/UpRoleLevelDialog/Bg/Content`).
//
// The panel shows the slot's roles one at a time: the camp figure, name,
// description, medals, stats, and the role's skills in three tabs (skills,
// attacks, moves; four description slots, added one after another). Its
// level button leads to the level-up dialog when the profession's `upLevel`
// list holds a step for the role's level and the role has the medal that
// level needs (level 1: the adventure medal, level 2: the blessing medal);
// at full level it is disabled.
//
// The level-up dialog shows what the step brings (a skill, a new card or
// nothing), the stats now and at the next level, and the step's cost, each
// material beside the count the camp top bar shows. Its button takes the
// cost from the camp's live counts and queues the reward notice "uplevel"
// {pid, level, upInfo}, whose queueing saves the new level. When one
// material cannot be taken, those already taken are given back.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/record.h"
#include "engine/ui/controls.h"

class BaseButton;
class DialogConatiner;
class HomeTopbar;
class LevelMedal;
class RoleMedal;
class RoleResistanceLabels;
class RoleSelectList;
class RoleWindow;
class SwiperHead;
namespace dl {
class ScrollContainer;
class VBoxContainer;
} // namespace dl

// The level steps of a profession (`upLevel` of its unit row), and the step
// that leads on from a level ("1" → entry 0), or null at full level.
const dl::Record& role_level_steps(const std::string& professionId);
const dl::Record* role_next_step(const std::string& professionId, const std::string& level);

// One material of a level's cost.
class PropLi : public dl::Control {
public:
    explicit PropLi(std::string name = "PropLi");
    const char* class_name() const override { return "PropLi"; }

    // Shows `count` of the material beside the camp's shown count; true when
    // the camp has enough (the text dimmed to "66ffffff" otherwise).
    bool render_prop_li(const std::string& key, int64_t count, int64_t campCount);

    dl::TextureRect* image() const { return image_; }
    dl::Label* label() const { return label_; }

private:
    dl::TextureRect* image_;
    dl::Label* label_;
};

class UpRoleLevelDialogContent : public dl::Control {
public:
    UpRoleLevelDialogContent();
    const char* class_name() const override { return "UpRoleLevelDialogContent"; }

    void attach(DialogConatiner* dialog, HomeTopbar* topbar);
    // Queues a reward notice (the camp's notices); false when refused.
    std::function<bool(const std::string& kind, const dl::Record& param)> queue_notice;

    int64_t rolePid = -1;
    // A copy of the role's record at the last opening; null before.
    dl::Record roleInfo;
    std::string roleUpToLevel;

    // Takes the role with this pid, the next level, and opens "center".
    void open_up_role_level_dialog(int64_t pid);
    void _on_UpLevelButton_pressed();

    BaseButton* up_button() const { return up_; }
    dl::VBoxContainer* need_props() const { return needProps_; }
    LevelMedal* level_medal(int i) const { return i == 1 ? medal1_ : medal2_; }
    RoleWindow* role_window(int i) const { return i == 1 ? window1_ : window2_; }
    dl::Control* up_skill_content() const { return upSkill_; }
    RoleResistanceLabels* attrs(int i) const { return i == 1 ? attrs1_ : attrs2_; }
    DialogConatiner* dialog() const { return dialog_; }

private:
    void on_before_open();

    DialogConatiner* dialog_ = nullptr;
    HomeTopbar* topbar_ = nullptr;
    RoleWindow* window1_;
    RoleWindow* window2_;
    LevelMedal* medal1_;
    LevelMedal* medal2_;
    dl::Control* upSkill_;
    RoleResistanceLabels* attrs1_;
    RoleResistanceLabels* attrs2_;
    dl::VBoxContainer* needProps_;
    BaseButton* up_;
};

class RolePanelContent : public dl::Control {
public:
    static constexpr int SKILL_SLOTS = 4;

    RolePanelContent();
    const char* class_name() const override { return "RolePanelContent"; }

    void attach(DialogConatiner* dialog, UpRoleLevelDialogContent* upLevel);

    int activeRoleIdx() const { return activeRoleIdx_; }
    // A new value draws the figure, the information, the level button and
    // the stats again and resets the tabs to the first.
    void set_activeRoleIdx(int idx);
    int activeSwiperIdx() const { return activeSwiperIdx_; }
    // Draws the skill list of the tab again.
    void set_activeSwiperIdx(int idx);

    // Draws everything (the opening and the "uplevel" notice's close).
    void refresh_render_content();
    void _on_UpLevelButton_pressed();

    RoleWindow* role_window() const { return window_; }
    RoleSelectList* role_list() const { return list_; }
    dl::Label* name_label() const { return name_; }
    dl::Label* desc_label() const { return desc_; }
    RoleMedal* medals() const { return medal_; }
    RoleResistanceLabels* attrs() const { return attrs_; }
    BaseButton* up_button() const { return up_; }
    SwiperHead* swiper() const { return swiper_; }
    dl::Control* skill_container() const { return skills_; }
    DialogConatiner* dialog() const { return dialog_; }

private:
    const dl::Record* active_role() const;
    void render_figure();
    void render_info();
    void render_up_button();
    void render_skill_list();
    void add_skill_slot(int i, const std::vector<std::string>& ids, const dl::Record& skills);
    void on_before_open();
    void on_before_close();

    DialogConatiner* dialog_ = nullptr;
    UpRoleLevelDialogContent* upLevel_ = nullptr;
    int activeRoleIdx_ = 0;
    int activeSwiperIdx_ = 0;
    RoleWindow* window_;
    RoleSelectList* list_;
    dl::Label* name_;
    dl::Label* desc_;
    RoleMedal* medal_;
    RoleResistanceLabels* attrs_;
    BaseButton* up_;
    SwiperHead* swiper_;
    dl::ScrollContainer* skillList_;
    dl::Control* skills_; // the column of cards in it
};
