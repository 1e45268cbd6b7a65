#include "Scenes/Home/Dialog/CampDialogue.h"

#include "Components/Dialog/DialogConatiner.h"
#include "Components/Dialog/DialogueBorder.h"
#include "Components/Dialog/MessageBox.h"
#include "Scenes/Home/HomeRoles.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/Services.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

namespace {

constexpr const char* ORIGIN = "[HomeDialogueContainer] ";
// The dialogue stands at the bottom of the screen, over the bottom menu.
constexpr dl::Rect2 PANEL{{12, 112}, {DialogueBorder::WIDTH, DialogueBorder::HEIGHT + 4}};
// It slides down into place from 15 px above.
constexpr dl::Vec2 OPEN_FROM{0, -15};
// Input layers reach far beyond the screen, as the container's own do.
constexpr double REACH = 2000;

// A tap anywhere: a press and its release over the area.
class TapArea : public dl::Control {
public:
    explicit TapArea(std::string name) : dl::Control(std::move(name)) {}
    std::function<void()> on_tap;
    bool _gui_input(const dl::InputEvent& e) override {
        if (e.type == dl::InputType::TouchPress) {
            down_ = true;
        } else if (e.type == dl::InputType::TouchRelease) {
            const bool inside = dl::Rect2({0, 0}, size()).has_point(e.local);
            if (down_ && inside && on_tap) on_tap();
            down_ = false;
        } else if (e.type == dl::InputType::TouchCancel) {
            down_ = false;
        }
        return true;
    }

private:
    bool down_ = false;
};

} // namespace

HomeDialogueContainer::HomeDialogueContainer() : dl::Control("Content") {
    set_size(PANEL.size);
    set_mouse_filter(dl::MouseFilter::Ignore);
    border_ = make_child<DialogueBorder>("DialogueBorder");
    border_->dialogue_triggle_next.connect(
        this, &HomeDialogueContainer::_on_DialogueBorder_dialogue_triggle_next);
    border_->dialogue_end.connect(this, &HomeDialogueContainer::_on_DialogueBorder_dialogue_end);
    border_->popup_menu_changed.connect(
        this, &HomeDialogueContainer::_on_DialogueBorder_popup_menu_changed);
}

void HomeDialogueContainer::set_container(DialogConatiner* container) {
    container_ = container;
    if (!container) return;
    container->set_panel_rect(PANEL);
    container->Mask()->set_modulate(dl::Color(1, 1, 1, 0.3));
    auto button = std::make_unique<TapArea>("Button");
    button->set_position({-REACH, -REACH});
    button->set_size({REACH * 2 + 288, REACH * 2 + 162});
    button->on_tap = [this] { _on_Button_pressed(); };
    button_ = container->add(std::move(button));
    // Over the panel, so a tap on the line moves it on too.
    container->move_child(button_, container->Bg()->index_in_parent() + 1);
}

void HomeDialogueContainer::set_currentTalkedProfessionId(const std::string& professionId) {
    if (professionId == currentTalkedProfessionId_) return;
    auto figure_of = [this](const std::string& id) -> RoleHome* {
        if (!roles_ || id == "-1") return nullptr;
        return HomeRoleMth::find_role_by_professionid(roles_, id);
    };
    if (RoleHome* old = figure_of(currentTalkedProfessionId_))
        if (MessageBox* box = old->message_box()) box->stop_message();
    if (RoleHome* now = figure_of(professionId))
        if (MessageBox* box = now->message_box()) box->play_message(SPEAK_BUBBLE, true, -1);
    currentTalkedProfessionId_ = professionId;
}

void HomeDialogueContainer::open_dialogue_dialog(const std::string& initDialogueId) {
    border_->init_content(initDialogueId);
    if (button_) button_->show();
    if (container_) container_->open_dialog("dirline", OPEN_FROM);
    border_->trigger_next_content_cmd();
}

void HomeDialogueContainer::close_dialogue_dialog() {
    if (container_) container_->close_dialog();
}

bool HomeDialogueContainer::is_open() const {
    return container_ && container_->is_visible_in_tree();
}

void HomeDialogueContainer::_on_Button_pressed() {
    border_->trigger_next_content_cmd();
}

void HomeDialogueContainer::_on_DialogueBorder_dialogue_triggle_next(const dl::Record& entry) {
    set_currentTalkedProfessionId(dl::rec_str(entry, "professionId", "-1"));
}

void HomeDialogueContainer::_on_DialogueBorder_dialogue_end(const std::string& cmd,
                                                            const dl::Record& param) {
    set_currentTalkedProfessionId("-1");
    if (cmd == "inviteSuccess") {
        const std::string professionId = dl::rec_str(param, "inviteSuccess", "");
        FlowManager* flow = services().flow;
        std::optional<int64_t> pid;
        if (flow && !professionId.empty())
            pid = flow->save_home_invite_role_success_data(professionId);
        if (pid) {
            lastInvitedPid_ = pid;
            if (queue_notice) queue_notice("invite", {{"rolePid", *pid}});
        } else {
            dl::log::warn(dl::str(ORIGIN, "the recruitment of \"", professionId,
                                  "\" was not recorded; no notice"));
        }
    }
    close_dialogue_dialog();
}

void HomeDialogueContainer::_on_DialogueBorder_popup_menu_changed(bool open) {
    if (button_) button_->set_visible(!open);
}
