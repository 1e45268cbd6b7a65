/*
 * Draws one skill as stacked pictures under a button without looks, and turns the button's down,
 * up and press into the description card, the lock toast or a choice. The setters redraw at once,
 * each only its own pictures, so the owner sets id, level and type before the mark. The item does
 * not decide whether a choice is allowed: it asks on_choice and then reports the press.
 */
#include "Scenes/Home/Dialog/SkillItem.h"

#include "Components/Card/SkillDescItem.h"
#include "Components/Common/BaseButton.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/ToastQueue.h"
#include "Scripts/Method/RoleSkillMth.h"

namespace {

// A button that shows nothing of its own: the item's pictures are its face.
void clear_looks(dl::Button* b) {
    for (auto mode : {dl::ButtonDrawMode::Normal, dl::ButtonDrawMode::Hover,
                      dl::ButtonDrawMode::Pressed, dl::ButtonDrawMode::Disabled})
        b->set_look(mode, dl::ButtonLook{});
}

} // namespace

SkillItem::SkillItem(std::string name) : dl::Control(std::move(name)) {
    set_size({SIZE, SIZE});
    set_min_size({SIZE, SIZE});
    border_ = make_child<dl::TextureRect>("Border");
    border_->set_expand(true);
    border_->set_size({SIZE, SIZE});
    // The pictures ignore the mouse so that they do not keep presses from the button.
    border_->set_mouse_filter(dl::MouseFilter::Ignore);
    icon_ = make_child<dl::TextureRect>("Icon");
    icon_->set_expand(true);
    icon_->set_position({2, 2});
    // With SIZE 16 the icon is 12 by 12 and leaves a margin of 2 on each side; the lock is 8 by 8
    // with a margin of 4.
    icon_->set_size({SIZE - 4, SIZE - 4});
    icon_->set_mouse_filter(dl::MouseFilter::Ignore);
    lock_ = make_child<dl::TextureRect>("LockMark");
    lock_->set_expand(true);
    lock_->set_position({4, 4});
    lock_->set_size({SIZE - 8, SIZE - 8});
    lock_->set_texture_path(std::string(FOLDER) + "skill-lock");
    lock_->set_mouse_filter(dl::MouseFilter::Ignore);
    lock_->hide();
    light_ = make_child<dl::TextureRect>("Light");
    light_->set_expand(true);
    light_->set_size({SIZE, SIZE});
    light_->set_texture_path(std::string(FOLDER) + "skill-light");
    light_->set_mouse_filter(dl::MouseFilter::Ignore);
    light_->hide();
    add_property(
        "take", [this] { return dl::Value(take_); },
        [this](const dl::Value& v) {
            bool on = false;
            if (dl::value_get(v, on)) set_take(on);
        });
    button_ = make_child<BaseButton>("BaseButton");
    button_->set_size({SIZE, SIZE});
    clear_looks(button_);
    button_->set_self_effect_node(this);
    button_->button_down.connect(this, &SkillItem::on_down);
    button_->button_up.connect(this, &SkillItem::on_up);
    button_->pressed.connect(this, &SkillItem::on_pressed);
}

void SkillItem::set_skillId(const std::string& id) {
    skillId_ = id;
    icon_->set_texture_path(std::string(FOLDER) + id);
}

void SkillItem::set_level(const std::string& level) {
    level_ = level;
    // The level is compared as text: anything but "0", even an empty string, counts as unlocked.
    const bool locked = level == "0";
    icon_->set_visible(!locked);
    lock_->set_visible(locked);
}

void SkillItem::set_take(bool take) {
    take_ = take;
    std::string border = std::string(FOLDER) + "skill-border-" + skillUsedType_;
    if (take) border += "-active";
    border_->set_texture_path(border);
    icon_->set_modulate({1, 1, 1, take ? 1.0 : 170.0 / 255.0});
}

void SkillItem::refresh_hight_light_state(int takeSkillNum) {
    if (RoleSkillMth().get_skill_type(skillId_) != "skill") return;
    // With one taken, the untaken items light up; with two, none does. The 2 has to agree with
    // SkillConfigDialogContent::TAKE_MAX.
    lit_ = takeSkillNum < 2 && !take_;
    light_->set_visible(lit_);
}

void SkillItem::on_down() {
    if (level_ == "0" || !desc_) return;
    desc_->show();
    desc_->open_skill_desc(skillId_, level_, skillUsedType_);
}

void SkillItem::on_up() {
    // A locked item or one without a card opened nothing on the way down, hence the test.
    if (desc_ && desc_->visible()) desc_->close_skill_desc();
}

void SkillItem::on_pressed() {
    if (level_ == "0") {
        if (ToastQueue* toasts = need_service(SLOT_TOASTS, "SkillItem"))
            toasts->add_toast_info("ToastInfo_skillUnlock");
        return;
    }
    if (desc_ && desc_->visible()) desc_->close_skill_desc();
    if (!skillHasPressed) return;
    if (on_choice) on_choice(*this);
    // Emitted even when on_choice refused the flip, so a listener has to read take() and not
    // assume a change.
    is_taksed_skill.emit(skillId_);
}
