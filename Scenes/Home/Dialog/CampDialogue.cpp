/*
 * Supplies what the camp adds to a conversation: the message box of the figure that speaks, and
 * the handling of a recruitment at the end. A successful invitation is saved first and announced
 * afterwards.
 */
#include "Scenes/Home/Dialog/CampDialogue.h"

#include "Components/Dialog/DialogueBorder.h"
#include "Components/Dialog/MessageBox.h"
#include "Scenes/Home/HomeRoles.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/Services.h"
#include "engine/core/log.h"

namespace {

constexpr const char* ORIGIN = "[HomeDialogueContainer] ";

} // namespace

MessageBox* HomeDialogueContainer::speaker_box(const std::string& professionId) const {
    // Null is a normal answer here: no roles attached, no speaker, or no figure of that
    // profession.
    if (!roles_ || professionId == "-1") return nullptr;
    RoleHome* figure = HomeRoleMth::find_role_by_professionid(roles_, professionId);
    return figure ? figure->message_box() : nullptr;
}

void HomeDialogueContainer::conversation_ended(const std::string& cmd, const dl::Record& param) {
    if (cmd == "inviteSuccess") {
        const std::string professionId = dl::rec_str(param, "inviteSuccess", "");
        FlowManager* flow = services().flow;
        // Stays empty without a flow service, with an empty profession or when the save yields no
        // pid, so these cases share the branch that returns the payment.
        std::optional<int64_t> pid;
        if (flow && !professionId.empty())
            pid = flow->save_home_invite_role_success_data(professionId);
        if (pid) {
            lastInvitedPid_ = pid;
            if (queue_notice) queue_notice("invite", {{"rolePid", *pid}});
        } else {
            // What the choice paid for did not happen: it is given back.
            dl::log::warn(dl::str(ORIGIN, "the recruitment of \"", professionId,
                                  "\" was not recorded; no notice, its price given back"));
            border()->give_back_payment();
        }
    }
}
