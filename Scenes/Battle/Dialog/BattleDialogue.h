#pragma once
// The battle dialogue (`GUI/DialogueContainer`, content at `.../Bg/Content`):
// a conversation of the dialogue table inside a room, opened by the room's
// command "PlayDialogue" before or during a fight.
//
// While the container shows, the fight waits (the timeline reads the
// container's visibility). The unit that speaks the current line shows the
// bubble "msgmoji:speak" until the speaker changes; units are found by
// profession id among every unit of the lane, roles and enemies alike, and
// a speaker without a unit shows no bubble. A tap anywhere (the container's
// full-screen `Button`) moves the conversation on; while the dialogue
// border's choice menu is open that button hides, so taps reach the menu.
// When the conversation ends the dialog closes, and once it has closed the
// room runs its next command.
//
// Opening releases what the player holds at that moment, as lifting the
// finger would: a held skill aimed at a slot is used, one without a target
// is dropped; a held bag prop is released (HeldPressPort).
//
// The cancel key, the back button and the close request close it like any
// dialog; a conversation cut that way ends there: the typing and its sound
// stop, the speaker's bubble goes, the choice menu closes, a story that its
// last line would have ended ("stopStoryAnim", the opening fight's) ends,
// and the room runs its next command once the dialog has closed.

#include <string>

#include "Components/Dialog/DialogueContent.h"
#include "Scenes/Battle/BattleInterfacePorts.h"

class Battle;

// What the player may be holding when a dialogue opens: a skill of the
// fight panel, a prop of the bag dialog. Each release acts as the end of
// the press and does nothing when nothing is held.
class HeldPressPort {
public:
    virtual ~HeldPressPort() = default;
    virtual void release_held_skill() = 0;
    virtual void release_held_prop() = 0;
};

class BattleDialogueContainer : public DialogueContent, public DialogueDialogPort {
public:
    explicit BattleDialogueContainer(Battle* battle);

    void set_held_presses(HeldPressPort* port) { heldPresses_ = port; }

    void open_dialogue_dialog(const std::string& initDialogueId) override;
    void _on_dialog_before_close();
    void _on_dialog_after_close();

    // The last dialogue id opened (what the room handed in).
    const std::string& lastDialogueId() const { return lastDialogueId_; }

private:
    MessageBox* speaker_box(const std::string& professionId) const override;
    void container_set(DialogConatiner& container) override;

    Battle* battle_;
    HeldPressPort* heldPresses_ = nullptr;
    std::string lastDialogueId_;
};
