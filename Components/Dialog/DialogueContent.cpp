/*
 * Joins a DialogueBorder to the dialog container around it: taps on the full-screen button go to
 * the border, and the border's signals come back to move the speaking bubble, hide the button or
 * end the talk. The container must be set before a conversation opens, because without one the
 * opening and closing calls here do nothing. The id of the current speaker is kept between lines,
 * with "-1" for nobody.
 */
#include "Components/Dialog/DialogueContent.h"

#include <memory>

#include "Components/Dialog/DialogConatiner.h"
#include "Components/Dialog/DialogueBorder.h"
#include "Components/Dialog/MessageBox.h"
#include "Components/Dialog/TapArea.h"
#include "Scripts/Global/Layers.h"

namespace {

constexpr dl::Rect2 PANEL{{12, 112}, {DialogueBorder::WIDTH, DialogueBorder::HEIGHT + 4}};
constexpr dl::Vec2 OPEN_FROM{0, -15};

} // namespace

DialogueContent::DialogueContent() : dl::Control("Content") {
    set_size(PANEL.size);
    set_mouse_filter(dl::MouseFilter::Ignore);
    border_ = make_child<DialogueBorder>("DialogueBorder");
    border_->dialogue_triggle_next.connect(
        this, &DialogueContent::_on_DialogueBorder_dialogue_triggle_next);
    border_->dialogue_end.connect(this, &DialogueContent::_on_DialogueBorder_dialogue_end);
    border_->popup_menu_changed.connect(this,
                                        &DialogueContent::_on_DialogueBorder_popup_menu_changed);
}

void DialogueContent::set_container(DialogConatiner* container) {
    container_ = container;
    if (!container) return;
    container->set_panel_rect(PANEL);
    // A story's lines are read over its letterbox (Scripts/Global/Layers.h).
    container->set_z_index(Z_ABOVE_STORY);
    // What lies behind stays in view behind a light veil.
    container->Mask()->set_modulate(dl::Color(1, 1, 1, 0.3));
    auto button = std::make_unique<TapArea>("Button");
    DialogConatiner::cover_screen(button.get());
    button->on_tap = [this] { _on_Button_pressed(); };
    button_ = container->add(std::move(button));
    // Over the panel, so a tap on the line moves it on too.
    container->move_child(button_, container->Bg()->index_in_parent() + 1);
    container->dialog_before_close.connect(this, &DialogueContent::_on_dialog_before_close);
    container_set(*container);
}

// The same id returns at once, so the bubble runs on unbroken while one speaker has several lines
// in a row. The old box is looked up by the stored id, which is why that id is replaced last. The
// new bubble covers whatever the box is showing, and its time of -1 starts no timer, so only the
// next change ends it.
void DialogueContent::set_currentTalkedProfessionId(const std::string& professionId) {
    if (professionId == currentTalkedProfessionId_) return;
    if (MessageBox* old = speaker_box(currentTalkedProfessionId_)) old->stop_message();
    if (MessageBox* now = speaker_box(professionId)) now->play_message(SPEAK_BUBBLE, true, -1);
    currentTalkedProfessionId_ = professionId;
}

void DialogueContent::open_conversation(const std::string& initDialogueId) {
    border_->init_content(initDialogueId);
    // A choice menu hides the button, so each conversation starts by showing it again.
    if (button_) button_->show();
    if (container_) container_->open_dialog("dirline", OPEN_FROM);
    border_->trigger_next_content_cmd();
}

void DialogueContent::close_dialogue_dialog() {
    if (container_) container_->close_dialog();
}

bool DialogueContent::is_open() const {
    return container_ && container_->is_visible_in_tree();
}

void DialogueContent::_on_Button_pressed() {
    border_->trigger_next_content_cmd();
}

void DialogueContent::_on_DialogueBorder_dialogue_triggle_next(const dl::Record& entry) {
    // A line without a speaker falls back to "-1", which ends the previous speaker's bubble.
    set_currentTalkedProfessionId(dl::rec_str(entry, "professionId", "-1"));
}

void DialogueContent::_on_DialogueBorder_dialogue_end(const std::string& cmd,
                                                      const dl::Record& param) {
    // The bubble stops first, while the speaker's box can still be found by its id; the owner's
    // work on the end may change who is on screen.
    set_currentTalkedProfessionId("-1");
    conversation_ended(cmd, param);
    close_dialogue_dialog();
}

void DialogueContent::_on_dialog_before_close() {
    // Nothing is left when the conversation closed the dialog itself.
    border_->cut_conversation();
}

void DialogueContent::_on_DialogueBorder_popup_menu_changed(bool open) {
    if (button_) button_->set_visible(!open);
}
