/*
 * Ties a conversation to the battle around it. Opening one starts the talk and then releases what
 * the player holds; closing it early clears up the talk, and the finished close hands control back
 * to the room. The two close handlers run from the container's signals, one before and one after
 * the closing.
 */
#include "Scenes/Battle/Dialog/BattleDialogue.h"

#include "Components/Dialog/DialogConatiner.h"
#include "Components/Dialog/DialogueBorder.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/BattleLane.h"
#include "Scenes/Battle/RoomContainer.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StoryAnimControl.h"

BattleDialogueContainer::BattleDialogueContainer(Battle* battle) : battle_(battle) {}

void BattleDialogueContainer::container_set(DialogConatiner& container) {
    container.dialog_before_close.connect(this, &BattleDialogueContainer::_on_dialog_before_close);
    container.dialog_after_close.connect(this, &BattleDialogueContainer::_on_dialog_after_close);
}

void BattleDialogueContainer::_on_dialog_before_close() {
    DialogueBorder* talk = border();
    // A conversation that ended by itself has nothing left.
    if (!talk || (talk->nowDialogueCache.is_null() && talk->dialogueList.empty())) return;
    // A story's conversation (the opening fight's) ends the story with its
    // last line: cut short, it still does.
    bool endsStory = dl::rec_str(talk->nowDialogueCache, "cmd", "") == "stopStoryAnim";
    // The lines still to come are searched too, and before clear_content below, so the answer does
    // not depend on what that leaves behind.
    if (talk->dialogueList.is_array())
        for (const dl::Record& line : talk->dialogueList)
            endsStory = endsStory || dl::rec_str(line, "cmd", "") == "stopStoryAnim";
    talk->set_isPlayingDialogue(false);
    // "-1" stands for no speaker, and speaker_box answers it with null.
    set_currentTalkedProfessionId("-1");
    talk->clear_content("end");
    if (endsStory)
        if (StoryAnimControl* story = services().story_anim) story->stop_story_anim();
}

MessageBox* BattleDialogueContainer::speaker_box(const std::string& professionId) const {
    RoleContainer* lane = battle_ ? battle_->roles() : nullptr;
    if (!lane || professionId == "-1") return nullptr;
    UnitBattle* unit = BattleRoleMth().find_role_by_professionid(*lane, professionId);
    return unit ? unit->message_box() : nullptr;
}

void BattleDialogueContainer::open_dialogue_dialog(const std::string& initDialogueId) {
    // Kept before the conversation starts, so the id is already right for code that runs during
    // the opening.
    lastDialogueId_ = initDialogueId;
    open_conversation(initDialogueId);
    if (heldPresses_) {
        heldPresses_->release_held_skill();
        heldPresses_->release_held_prop();
    }
}

void BattleDialogueContainer::_on_dialog_after_close() {
    if (battle_ && battle_->room()) battle_->room()->trigger_room_event();
}
