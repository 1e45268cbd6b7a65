#pragma once
// The tutorial service: one tutorial at a time, by key of TUTORIAL_INFO_DATA,
// drawn above every screen for the whole program run.
//
// A "dialog" tutorial is a paged dialog (`TutorialDialog`, its content at
// `TutorialDialog/Bg/Content`) that the player leafs through and closes; a
// "blackPanel" tutorial shows its lines one after another on a black panel
// (`BlackPanel`) and then starts the story of the same key.
//
// Counting: a key opens only while the entered slot's handbook counts it
// below its maximum (`checked_tutorial_can_open`); a dialog that is closed
// (its Close button, the cancel action or the back request) and a black
// panel that runs to its end count one view (`save_tutorial_handbook_data`).
// An early close (`clear_and_close_tutorial`, the in-game menu's way back to
// the main menu) counts nothing by default, empties the queue and starts no
// story.
//
// The queue: a key asked for while a tutorial is open waits, first in first
// out; a key already waiting (or the one open) is not queued again. When a
// tutorial ends, waiting keys are taken in order until one opens or the
// queue is empty, so a key that can no longer open never holds up the keys
// behind it.
//
// `isOpened` is one of the battle timeline's pause conditions.
//
// A tutorial belongs to the screen it opened over: when that screen leaves
// the tree (any screen switch), an open tutorial closes early, as above, so
// a black panel never starts its story over another screen.

#include <deque>
#include <string>

#include "Scripts/Global/Layers.h"
#include "Scripts/Global/ScreenBinding.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/TutorialControl.h"
#include "engine/core/record.h"
#include "engine/core/signal.h"
#include "engine/render/canvas_item.h"
#include "engine/ui/controls.h"

class BaseButton;
class DialogConatiner;
namespace dl {
class AnimationPlayer;
class Label;
class RichTextLabel;
class TextureRect;
} // namespace dl

// The pages of a dialog tutorial: title, picture and text, with Pre, Next
// and Close. The tutorial page of the handbook reuses it on a dialog of its
// own, which counts nothing.
class TutorialDialogContent : public dl::Control {
public:
    static constexpr const char* IMAGE_FOLDER = "Assets/Images/GUI/tutorial/";
    static constexpr dl::Vec2 SIZE{232, 140};

    TutorialDialogContent();
    const char* class_name() const override { return "TutorialDialogContent"; }

    dl::Record currentTutorialInfo;
    int nowIdx() const { return nowIdx_; }
    // Every change of the page renders it.
    void set_nowIdx(int idx);

    // Shows a table row from its first page.
    void init_tutorial_dialog(const dl::Record& info);

    void _on_PreBtn_pressed() { set_nowIdx(nowIdx_ - 1); }
    void _on_NextBtn_pressed() { set_nowIdx(nowIdx_ + 1); }
    // Closes the dialog that holds this content.
    void _on_CloseBtn_pressed();
    // A link of the text: opened in the browser when it is http(s).
    void _on_Ctx_meta_clicked(const std::string& address);

    dl::Label* Title() const { return title_; }
    dl::RichTextLabel* Ctx() const { return ctx_; }
    dl::TextureRect* Img() const { return img_; }
    BaseButton* PreBtn() const { return pre_; }
    BaseButton* NextBtn() const { return next_; }
    BaseButton* CloseBtn() const { return close_; }

private:
    void render();

    int nowIdx_ = 0;
    dl::Label* title_;
    dl::RichTextLabel* ctx_;
    dl::TextureRect* img_;
    BaseButton* pre_;
    BaseButton* next_;
    BaseButton* close_;
};

// Lines of text on a black panel, one after another: "playNext" shows line
// `nowIdx` (at its first key) and moves on (at its last key); after the last
// line "playEnd" fades the panel out and it says `to_close_black_panel`.
class BlackPanel : public dl::ColorRect {
public:
    static constexpr double LINE_TIME = 3.0;
    static constexpr double END_TIME = 0.6;

    BlackPanel();
    const char* class_name() const override { return "BlackPanel"; }

    dl::Record currentTutorialInfo;
    int nowIdx = 0;

    void play_black_panel_text(const dl::Record& info);
    void stop_black_panel();

    // Steps the clips call.
    void _render_tutorial_info();
    void _play_next();
    void _play_end_done();

    dl::RichTextLabel* Text() const { return text_; }
    dl::AnimationPlayer* player() const { return player_; }

    dl::Signal<> to_close_black_panel{this, "to_close_black_panel"};

private:
    void build_clips();

    dl::RichTextLabel* text_;
    dl::AnimationPlayer* player_;
};

class TutorialManager : public dl::CanvasLayer, public TutorialControl {
public:
    TutorialManager();
    ~TutorialManager() override;
    const char* class_name() const override { return "TutorialManager"; }

    bool isOpened = false;
    std::string tutorialKey;
    dl::Record tutorialInfo;
    bool hasRemberThisInfo = true;
    std::deque<std::string> tutorialKeyCacheList;

    bool check_and_open_tutorial(const std::string& tKey) override;
    bool checked_tutorial_can_open(const std::string& tKey) const;
    void clear_and_close_tutorial() override { clear_and_close_tutorial(false); }
    void clear_and_close_tutorial(bool hasRember);
    bool is_opened() const override { return isOpened; }

    DialogConatiner* TutorialDialog() const { return dialog_; }
    TutorialDialogContent* DialogContent() const { return content_; }
    BlackPanel* Panel() const { return black_; }

private:
    void _on_TutorialDialog_dialog_after_close();
    void _on_BlackPanel_to_close_black_panel();
    // Takes waiting keys until one opens or none is left.
    void open_next_waiting();
    void start_story(const std::string& key);
    // The open tutorial follows the current screen (see above).
    void screen_left();

    DialogConatiner* dialog_;
    TutorialDialogContent* content_;
    BlackPanel* black_;
    ScreenBinding screen_;
    // `services().tutorials` while the service is in the tree.
    ServiceSlot<TutorialControl> slot_{this, SLOT_TUTORIALS, this};
};
