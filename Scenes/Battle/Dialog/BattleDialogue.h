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

#include <string>

#include "Scenes/Battle/BattleInterfacePorts.h"
#include "engine/core/record.h"
#include "engine/ui/controls.h"

class Battle;
class DialogConatiner;
class DialogueBorder;
namespace dl {
class Button;
}

// What the player may be holding when a dialogue opens: a skill of the
// fight panel, a prop of the bag dialog. Each release acts as the end of
// the press and does nothing when nothing is held.
class HeldPressPort {
public:
    virtual ~HeldPressPort() = default;
    virtual void release_held_skill() = 0;
    virtual void release_held_prop() = 0;
};

class BattleDialogueContainer : public dl::Control, public DialogueDialogPort {
public:
    static constexpr const char* SPEAK_BUBBLE = "msgmoji:speak";

    explicit BattleDialogueContainer(Battle* battle);
    const char* class_name() const override { return "DialogueContainer"; }

    // Connects the container's full-screen button and its events.
    void set_container(DialogConatiner* container);
    void set_held_presses(HeldPressPort* port) { heldPresses_ = port; }

    const std::string& currentTalkedProfessionId() const { return currentTalkedProfessionId_; }
    void set_currentTalkedProfessionId(const std::string& professionId);

    void open_dialogue_dialog(const std::string& initDialogueId) override;
    void close_dialogue_dialog();

    void _on_Button_pressed();
    void _on_DialogueBorder_dialogue_triggle_next(const dl::Record& entry);
    void _on_DialogueBorder_dialogue_end(const std::string& cmd, const dl::Record& param);
    void _on_DialogueBorder_popup_menu_changed(bool open);
    void _on_dialog_after_close();

    DialogueBorder* border() const { return border_; }
    dl::Control* full_screen_button() const { return button_; }
    // The last dialogue id opened (what the room handed in).
    const std::string& lastDialogueId() const { return lastDialogueId_; }

private:
    Battle* battle_;
    DialogConatiner* container_ = nullptr;
    HeldPressPort* heldPresses_ = nullptr;
    DialogueBorder* border_;
    dl::Control* button_ = nullptr;
    std::string currentTalkedProfessionId_ = "-1";
    std::string lastDialogueId_;
};
