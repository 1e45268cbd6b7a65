#pragma once
// The skill configuration (`DialogCanvasLayer/SkillConfigDialog` of the run
// preparation, content at `Bg/Content`): a role takes exactly two of its
// skills of kind "skill" into a run, besides its attack and its move. The
// dialog shows every "skill" skill of the role shown in the preparation
// (locked ones too) as skill items in choice mode and keeps the choice in
// the items; Save stores it (one `save_home_role_skill_taked` per item) and
// is enabled only while two are taken. Whatever closes the dialog, the
// preparation redraws its skill row from the game record, so an unsaved
// choice is dropped.
//
// Refusals: a third skill gives the toast "ToastInfo_onlyTwoSkill", a locked
// one "ToastInfo_skillUnlock"; neither changes the choice.

#include <cstdint>
#include <vector>

#include "engine/ui/controls.h"

class BaseButton;
class DialogConatiner;
class PrepareEquipmentDialogContent;
class SkillItem;
namespace dl {
class HBoxContainer;
}

class SkillConfigDialogContent : public dl::Control {
public:
    static constexpr int TAKE_MAX = 2;

    SkillConfigDialogContent();
    const char* class_name() const override { return "SkillConfigDialogContent"; }

    // The dialog this content stands in and the preparation it belongs to
    // (its shown role, its description card and its skill row).
    void attach(DialogConatiner* dialog, PrepareEquipmentDialogContent* prepare);

    // Opens the dialog with the "center" movement.
    void open_skill_config_dialog();
    // Counts the taken items and lets each redraw its light with the count.
    void refresh_skill_btn_highlight();
    // Stores every item's choice, toasts "ToastInfo_skillTakeSuccess" and
    // closes the dialog.
    void handle_SaveButton_pressed();

    // The number of taken items in the skill container.
    int taken_count() const;
    std::vector<SkillItem*> items() const;
    dl::HBoxContainer* skill_container() const { return skillBox_; }
    BaseButton* save_button() const { return save_; }
    DialogConatiner* dialog() const { return dialog_; }

private:
    void on_opening();
    void on_closing();
    // Choice mode: flips `take` unless that would make a third.
    void on_choice(SkillItem& item);
    void refresh_save_button();

    DialogConatiner* dialog_ = nullptr;
    PrepareEquipmentDialogContent* prepare_ = nullptr;
    dl::HBoxContainer* skillBox_;
    BaseButton* save_;
};
