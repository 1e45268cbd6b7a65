#pragma once
// The dialogue player: plays one conversation of the dialogue table line by
// line in a speech border. Each line's text is typed at 20 characters a
// second with the looping "TextSound"; the speaker's name and head stand on
// the line's side; a change of speaker or side closes the border and opens
// it again. Choices open the choice menu and may cost coins or materials,
// taken from the camp's top bar or the run's gathered rewards. The end is
// reported with `dialogue_end`, or the last line's command runs: ending the
// story animation, or one of the few operations that a line may call on
// another object.
//
// It knows nothing of the dialog around it: the owner loads a conversation
// (`init_content`), opens its dialog and calls `trigger_next_content_cmd` at
// once and at every tap.
//
// A conversation cut short (its dialog closed by the cancel key, the back
// button or a close request before its last line ran, `cut_conversation`)
// is never left half done: when no choice is left to make, it ends as its
// last line would end it (the talk is skipped, what it leads to is done: a
// story ends, a recruit joins, the stonemason revives); when a choice is
// still to come, it ends plainly and what an earlier choice took is given
// back. What a choice pays stays taken once the conversation has ended,
// unless the owner gives it back (`give_back_payment`) because the end it
// paid for could not be carried out. A conversation whose screen goes while
// it runs gives back what its choices took and ends without a word.
//
// Children: Dialogue (the border panel, mirrored for the right side) with
// HeadIcon, NameLabel, ContentLabel, Tween (typing) and AnimationPlayer
// (the clips "openBorder" and "closeBorder"); PopupMenu; JuiceScale, which
// wobbles the whole player at each new line.

#include <string>
#include <string_view>

#include "Components/Common/Theme.h"
#include "engine/core/record.h"
#include "engine/core/signal.h"
#include "engine/render/canvas_item.h"

namespace dl {
class AnimationPlayer;
class Label;
class RichTextLabel;
class Sprite;
class Tween;
} // namespace dl
class JuiceScale;
class PanelFrame;
class PopupMenu;

class DialogueBorder : public dl::Control {
public:
    static constexpr double WIDTH = 264;
    static constexpr double HEIGHT = 46;
    // Seconds per shown character while a line is typed.
    static constexpr double TYPE_TIME = 0.05;
    static constexpr double OPEN_TIME = 0.2;
    static constexpr double CLOSE_TIME = 0.15;
    static constexpr int FONT_SIZE = theme::FONT_SIZE;

    explicit DialogueBorder(std::string name = "DialogueBorder");
    const char* class_name() const override { return "DialogueBorder"; }

    // ---- state ----
    // The lines still to come.
    dl::Record dialogueList = dl::Record::array();
    // The line on show; null before the first line and after the end.
    dl::Record nowDialogueCache;
    bool isPlayingDialogue() const { return isPlayingDialogue_; }
    // True starts the loop "TextSound", false stops it (only on a change).
    void set_isPlayingDialogue(bool playing);
    bool isOpenedPopupMenu() const { return isOpenedPopupMenu_; }
    // Opens or closes the choice menu; only while the line on show has the
    // command "choose".
    void set_isOpenedPopupMenu(bool open);

    // ---- operations ----
    // Loads a conversation of DIALOGUE_DATA (a deep copy) and collapses the
    // border, from which the opening clip opens it. Shows nothing yet.
    void init_content(const std::string& dialogueId);
    // Moves the conversation on: completes a line being typed, else acts on
    // the command of the line on show.
    void trigger_next_content_cmd();
    // Ends the conversation.
    void clear_content(const std::string& cmd = "end",
                       const dl::Record& param = dl::Record::object());
    // Whether a conversation is loaded and has not ended.
    bool has_conversation() const;
    // The dialog closes before the conversation's end (see above).
    void cut_conversation();
    // Puts back into the counters what the conversation's choices took.
    void give_back_payment();
    // What the conversation's choices took so far, by material.
    const dl::Record& paid_props() const { return paidProps_; }
    // Called by the clips.
    void _render_style();
    void _render_label_content();
    void _end_close_anim();
    void _on_PopupMenu_select_item(const dl::Record& list, int idx);
    void _on_DialogueBorder_tree_exiting();
    void _play_next_content();
    // A line's text with its prop tags turned into inline pictures and the
    // vertical shift that keeps pictures on the line.
    static std::string _parser_comment_text(std::string_view text);

    // The operations a "customFunc" line may call; any other name is
    // reported as missing and never looked up.
    static bool is_allowed_custom_func(std::string_view funcName);

    // ---- children ----
    PanelFrame* border() const { return dialogue_; }
    dl::Sprite* head_icon() const { return head_; }
    dl::Label* name_label() const { return name_; }
    dl::RichTextLabel* content_label() const { return content_; }
    dl::AnimationPlayer* animation_player() const { return anim_; }
    dl::Tween* tween() const { return tween_; }
    PopupMenu* popup_menu() const { return popup_; }
    JuiceScale* juice() const { return juice_; }

    // ---- signals ----
    dl::Signal<dl::Record> dialogue_triggle_next{this, "dialogue_triggle_next"};
    dl::Signal<std::string, dl::Record> dialogue_end{this, "dialogue_end"};
    dl::Signal<bool> popup_menu_changed{this, "popup_menu_changed"};

private:
    void build_clips();
    void run_custom_func(const dl::Record& param);
    // Acts on the command of the line on show, its text fully shown.
    void run_line_command();
    // Whether the cost of a choice is met; when it is, it is taken.
    bool pay_choice(const dl::Record& needProps);
    void note_payment(const std::string& from, const dl::Record& props);

    // What the choices took, and from whose counters ("home" or "battle").
    dl::Record paidProps_ = dl::Record::object();
    std::string paidFrom_;
    bool isPlayingDialogue_ = false;
    bool isOpenedPopupMenu_ = false;
    // The text of the line on show has begun (it waits for the border's
    // clips after a change of speaker or side).
    bool lineRendered_ = false;
    PanelFrame* dialogue_;
    dl::Sprite* head_;
    dl::Label* name_;
    dl::RichTextLabel* content_;
    dl::Tween* tween_;
    dl::AnimationPlayer* anim_;
    PopupMenu* popup_;
    JuiceScale* juice_;
};
