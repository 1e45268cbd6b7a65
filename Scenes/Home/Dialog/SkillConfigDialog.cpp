/*
 * Lets the player mark the two skills a role takes, working on item objects and not on the game
 * record. Opening drops the old items and builds new ones for the role shown in the preparation. A
 * press goes from the item to on_choice, which flips the mark or refuses, and then through the
 * item's signal to the Save button. Save writes the marks through the flow service and closes the
 * dialog. attach has to run before the first opening, since it connects the handlers that build
 * the items and redraw the preparation.
 */
#include "Scenes/Home/Dialog/SkillConfigDialog.h"

#include "Components/Common/BaseButton.h"
#include "Components/Common/Build.h"
#include "Components/Common/MenuParts.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Home/Dialog/PrepareEquipmentDialog.h"
#include "Scenes/Home/Dialog/SkillItem.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/ToastQueue.h"
#include "Scripts/Method/RoleSkillMth.h"
#include "engine/core/log.h"
#include "engine/ui/containers.h"

using dl::Record;

namespace {

void toast(const char* key) {
    if (ToastQueue* toasts = need_service(SLOT_TOASTS, "SkillConfigDialog"))
        toasts->add_toast_info(key);
}

} // namespace

SkillConfigDialogContent::SkillConfigDialogContent() : dl::Control("Content") {
    set_mouse_filter(dl::MouseFilter::Ignore);
    build::label(this, "Title", "HomeScene_SkillConfigDialog_Title", {8, 6});
    build::label(this, "Tip", "HomeScene_SkillConfigDialog_Tip", {8, 20});
    auto* info = make_child<dl::Control>("RoleSkillInfo");
    info->set_position({8, 40});
    info->set_size({144, 24});
    info->set_mouse_filter(dl::MouseFilter::Ignore);
    skillBox_ = info->make_child<dl::HBoxContainer>("SkillContainer");
    // An item is 16 wide, so six of them with gaps of 6 take 6 * 16 + 5 * 6 = 126 of the 144 the
    // info box offers.
    skillBox_->set_separation(6);
    skillBox_->set_mouse_filter(dl::MouseFilter::Ignore);
    save_ = menu_parts::button(this, "SaveButton", "HomeScene_SkillConfigDialog_Save",
                               {{56, 74}, {48, 18}});
    save_->pressed.connect(this, &SkillConfigDialogContent::handle_SaveButton_pressed);
    auto* close = make_child<CloseButton>();
    close->set_expand(true);
    close->set_size({12, 12});
    // The button is 12 wide and runs from 147 to 159, one short of 160.
    close->set_position({160 - 13, 1});
}

void SkillConfigDialogContent::attach(DialogConatiner* dialog,
                                      PrepareEquipmentDialogContent* prepare) {
    dialog_ = dialog;
    prepare_ = prepare;
    dialog->dialog_before_open.connect(this, &SkillConfigDialogContent::on_opening);
    dialog->dialog_before_close.connect(this, &SkillConfigDialogContent::on_closing);
}

void SkillConfigDialogContent::open_skill_config_dialog() {
    if (!dialog_) {
        dl::log::error("[SkillConfigDialog] open_skill_config_dialog: no dialog to open");
        return;
    }
    dialog_->open_dialog("center");
}

std::vector<SkillItem*> SkillConfigDialogContent::items() const {
    std::vector<SkillItem*> out;
    // Items already queued for deletion are passed over, so counting and saving see only the items
    // of the current opening.
    for (const auto& c : skillBox_->children())
        if (auto* item = dynamic_cast<SkillItem*>(c.get()); item && !c->is_queued_for_deletion())
            out.push_back(item);
    return out;
}

int SkillConfigDialogContent::taken_count() const {
    int n = 0;
    for (SkillItem* item : items())
        if (item->take()) ++n;
    return n;
}

void SkillConfigDialogContent::on_opening() {
    // items() returns its own list, so removing children here does not disturb the loop. The
    // signal is cut by the name it was connected under below; both names have to stay the same.
    for (SkillItem* item : items()) {
        item->is_taksed_skill.disconnect(this, "is_taksed_skill");
        item->remove_and_queue_free();
    }
    const DataManager* dm = services().data;
    // The conditional yields a temporary that this reference keeps alive to the end of the method,
    // so `role` and `skills` below may point into it.
    const Record& roles = dm ? dl::rec_get(dm->game_data, "roleList") : Record();
    const int idx = prepare_ ? prepare_->activeRoleIdx() : 0;
    if (!roles.is_array() || idx < 0 || static_cast<size_t>(idx) >= roles.size()) {
        dl::log::warn(dl::str("[SkillConfigDialog] no role at index ", idx, "; nothing to choose"));
        refresh_save_button();
        return;
    }
    const Record& role = roles[static_cast<size_t>(idx)];
    const int64_t pid = dl::rec_int(role, "pid", -1);
    const Record& skills = dl::rec_get(role, "skill");
    const Record& skillTable = table("ROLE_SKILL_DATA");
    RoleSkillMth mth;
    if (skills.is_object()) {
        for (const auto& [id, entry] : skills.items()) {
            if (mth.get_skill_type(id) != "skill") continue;
            // A skill at level "2" takes its type from skillTable[id]["2"]; a missing row gives
            // "normal". A locked skill has level "0" and skips the lookup.
            const std::string level = dl::rec_str(entry, "level", "0");
            const std::string used =
                level == "0" ? "normal"
                             : dl::rec_str(dl::rec_get(dl::rec_get(skillTable, id), level), "type",
                                           "normal");
            auto* item = skillBox_->make_child<SkillItem>(dl::str("SkillItem", id));
            item->skillHasPressed = true;
            item->rolePid = pid;
            item->set_skillId(id);
            item->set_level(level);
            item->set_skillUsedType(used);
            if (prepare_) item->set_desc_card(prepare_->skill_desc());
            // The mark comes after the type: set_take builds the border's path from the type, and
            // setting the type later would not redraw it.
            item->set_take(dl::rec_bool(entry, "take", false));
            item->on_choice = [this](SkillItem& it) { on_choice(it); };
            // The item emits this after on_choice has returned, so Save is judged by the count
            // after the flip.
            item->is_taksed_skill.connect(this, "is_taksed_skill",
                                          [this](const std::string&) { refresh_save_button(); });
        }
    }
    // The light depends on the total, so it waits until the last item has its mark.
    refresh_skill_btn_highlight();
    // The role's record normally holds two taken skills; Save follows the
    // count from the start, so a record with fewer cannot be saved as is.
    refresh_save_button();
    if (AudioManager* audio = services().audio) audio->play_once_repeat_effect("PageTurn");
}

void SkillConfigDialogContent::on_closing() {
    if (prepare_) prepare_->render_skill_list();
}

void SkillConfigDialogContent::refresh_skill_btn_highlight() {
    const int taken = taken_count();
    for (SkillItem* item : items())
        item->refresh_hight_light_state(taken);
}

void SkillConfigDialogContent::on_choice(SkillItem& item) {
    // Only adding is limited. With two taken, pressing a third is refused, while pressing a taken
    // one brings the count to 1 and lights the untaken ones again.
    if (taken_count() >= TAKE_MAX && !item.take()) {
        toast("ToastInfo_onlyTwoSkill");
        return;
    }
    item.set_take(!item.take());
    refresh_skill_btn_highlight();
}

void SkillConfigDialogContent::refresh_save_button() {
    save_->set_disabled(taken_count() != TAKE_MAX);
}

void SkillConfigDialogContent::handle_SaveButton_pressed() {
    // The method is public, so it checks the count itself and does not rely on the button being
    // disabled.
    if (taken_count() != TAKE_MAX) return;
    FlowManager* flow = services().flow;
    if (!flow) {
        dl::log::error("[SkillConfigDialog] Save: no flow service; the choice is not stored");
        return;
    }
    bool stored = true;
    // The call stands left of && so that it runs for every item even after one has failed. Untaken
    // items are written too, which clears a skill that was taken before.
    for (SkillItem* item : items())
        stored = flow->save_home_role_skill_taked(item->rolePid, item->skillId(), item->take()) &&
                 stored;
    // After a failure the dialog stays open with its marks, and another press sends them all
    // again.
    if (!stored) {
        dl::log::error("[SkillConfigDialog] Save: the choice could not be stored whole");
        return;
    }
    toast("ToastInfo_skillTakeSuccess");
    if (dialog_) dialog_->close_dialog();
}
