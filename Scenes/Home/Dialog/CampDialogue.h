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
// "invite" notice for it (a recruitment the record refuses gives the price
// back); every end closes the dialog. Closed early by the cancel key or the
// back button, a conversation past its last choice still ends as its last
// line would (DialogueContent): the recruit paid for joins, a story ends.

#include <functional>
#include <optional>
#include <string>

#include "Components/Dialog/DialogueContent.h"
#include "engine/core/record.h"

class HomeRoleContainer;

class HomeDialogueContainer : public DialogueContent {
public:
    void set_camp_roles(HomeRoleContainer* roles) { roles_ = roles; }
    // Queues a reward notice at the camp (kind, parameter).
    std::function<void(const std::string&, const dl::Record&)> queue_notice;

    void open_dialogue_dialog(const std::string& initDialogueId) {
        open_conversation(initDialogueId);
    }

    // The pid of the last role recruited here (none before).
    std::optional<int64_t> lastInvitedPid() const { return lastInvitedPid_; }

private:
    MessageBox* speaker_box(const std::string& professionId) const override;
    void conversation_ended(const std::string& cmd, const dl::Record& param) override;

    HomeRoleContainer* roles_ = nullptr;
    std::optional<int64_t> lastInvitedPid_;
};
