#pragma once
// What the battle's and the camp's dialogues share: the content of their
// DialogConatiner (named "Content", its class "DialogueContainer") holding
// the DialogueBorder at the bottom of the screen, over the bottom bar, where
// the dialog slides down into place from 15 px above behind a light veil.
//
// The one who speaks the current line shows the bubble "msgmoji:speak"
// until the speaker changes; each owner finds the speaker's message box by
// profession id (`speaker_box`; none for a speaker not on screen). A tap
// anywhere (the container's full-screen `Button`, over the panel so a tap on
// the line counts too) moves the conversation on; while the border's choice
// menu is open that button hides, so taps reach the menu. When the
// conversation ends the bubble stops, the owner does what the end asks
// (`conversation_ended`) and the dialog closes.
//
// The dialog may also close before the conversation's end: the cancel key,
// the back button or a close request close the top dialog. Then the
// conversation is cut (DialogueBorder::cut_conversation): it ends as its
// last line would when no choice is left (a story's dialogue still ends the
// story, a recruit paid for still joins), else plainly, with what a choice
// took given back; either way the owner hears its end as usual.

#include <string>

#include "engine/core/record.h"
#include "engine/ui/controls.h"

class DialogConatiner;
class DialogueBorder;
class MessageBox;

class DialogueContent : public dl::Control {
public:
    static constexpr const char* SPEAK_BUBBLE = "msgmoji:speak";

    DialogueContent();
    const char* class_name() const override { return "DialogueContainer"; }

    // Places the panel in the container and adds its full-screen button.
    void set_container(DialogConatiner* container);

    const std::string& currentTalkedProfessionId() const { return currentTalkedProfessionId_; }
    void set_currentTalkedProfessionId(const std::string& professionId);

    void close_dialogue_dialog();
    bool is_open() const;

    void _on_Button_pressed();
    void _on_DialogueBorder_dialogue_triggle_next(const dl::Record& entry);
    void _on_DialogueBorder_dialogue_end(const std::string& cmd, const dl::Record& param);
    void _on_DialogueBorder_popup_menu_changed(bool open);
    void _on_dialog_before_close();

    DialogueBorder* border() const { return border_; }
    dl::Control* full_screen_button() const { return button_; }
    DialogConatiner* container() const { return container_; }

protected:
    // Opens the dialog on a conversation and shows its first line.
    void open_conversation(const std::string& initDialogueId);
    // The message box over whoever speaks as `professionId` ("-1": nobody),
    // or null when that one is not on screen.
    virtual MessageBox* speaker_box(const std::string& professionId) const = 0;
    // After set_container has placed the panel (the owner's own events).
    virtual void container_set(DialogConatiner&) {}
    // A conversation's end, with its command and parameter, before the
    // dialog closes.
    virtual void conversation_ended(const std::string&, const dl::Record&) {}

private:
    DialogConatiner* container_ = nullptr;
    DialogueBorder* border_;
    dl::Control* button_ = nullptr;
    std::string currentTalkedProfessionId_ = "-1";
};
