#pragma once
// The camp dialogue (`Home/GUI/Dialog/DialogueContainer`, content at
// `.../Bg/Content`): conversations at the camp, opened by the hostel's drink
// (a profession's recruiting dialogue), by the stonemason ("20105") and by
// the camp's stories ("20103", "20104").
//
// The camp figure of the profession that speaks the current line shows the
// bubble "msgmoji:speak" until the speaker changes; a speaker without a
// figure at the camp shows none. A tap anywhere (the container's full-screen
// `Button`) moves the conversation on; while the choice menu is open that
// button hides, so taps reach the menu. A recruiting dialogue's good end
// ("inviteSuccess") records the new role at once and then queues the
// "invite" notice for it; every end closes the dialog.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/record.h"
#include "engine/ui/controls.h"

class DialogConatiner;
class DialogueBorder;
class HomeRoleContainer;

class HomeDialogueContainer : public dl::Control {
public:
    static constexpr const char* SPEAK_BUBBLE = "msgmoji:speak";

    HomeDialogueContainer();
    const char* class_name() const override { return "DialogueContainer"; }

    // Connects the container's full-screen button and its events.
    void set_container(DialogConatiner* container);
    void set_camp_roles(HomeRoleContainer* roles) { roles_ = roles; }
    // Queues a reward notice at the camp (kind, parameter).
    std::function<void(const std::string&, const dl::Record&)> queue_notice;

    const std::string& currentTalkedProfessionId() const { return currentTalkedProfessionId_; }
    void set_currentTalkedProfessionId(const std::string& professionId);

    void open_dialogue_dialog(const std::string& initDialogueId);
    void close_dialogue_dialog();
    bool is_open() const;

    void _on_Button_pressed();
    void _on_DialogueBorder_dialogue_triggle_next(const dl::Record& entry);
    void _on_DialogueBorder_dialogue_end(const std::string& cmd, const dl::Record& param);
    void _on_DialogueBorder_popup_menu_changed(bool open);

    DialogueBorder* border() const { return border_; }
    dl::Control* full_screen_button() const { return button_; }
    DialogConatiner* container() const { return container_; }
    // The pid of the last role recruited here (none before).
    std::optional<int64_t> lastInvitedPid() const { return lastInvitedPid_; }

private:
    DialogConatiner* container_ = nullptr;
    HomeRoleContainer* roles_ = nullptr;
    DialogueBorder* border_;
    dl::Control* button_ = nullptr;
    std::string currentTalkedProfessionId_ = "-1";
    std::optional<int64_t> lastInvitedPid_;
};
