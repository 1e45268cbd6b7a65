/*
 * Shows one tutorial at a time, as a paged dialog or as lines fading over a black panel, and keeps
 * further keys waiting in a queue. A request must pass the handbook check; it then joins the
 * queue, or its table row goes to the dialog pages or to the panel. Both views report their end by
 * a signal, whose handler clears `isOpened`, has the flow service save the handbook and opens the
 * next waiting key; a close that is not to be remembered skips the last two. `tutorialKey` and
 * `tutorialInfo` outlive their tutorial, so `isOpened` alone tells whether one is on show.
 */
#include "Scripts/Global/TutorialManager/TutorialManager.h"

#include <algorithm>

#include "Components/Common/BaseButton.h"
#include "Components/Common/MenuParts.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StoryAnimControl.h"
#include "engine/animation/animation.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/links.h"
#include "engine/text/translation.h"
#include "engine/ui/rich_text.h"

using dl::Color;
using dl::Record;
using dl::Vec2;

namespace {

constexpr const char* ORIGIN = "[TutorialManager] ";

// The 288 stands in while the node is outside a scene tree and has no canvas to ask.
double canvas_width(const dl::Node* n) {
    return n->tree() ? n->tree()->canvas_size().x : 288;
}

} // namespace

// ---------------- dialog content ----------------

TutorialDialogContent::TutorialDialogContent() : dl::Control("Content") {
    set_size(SIZE);
    set_mouse_filter(dl::MouseFilter::Ignore);
    title_ =
        menu_parts::label(this, "Title", "", {{8, 6}, {SIZE.x - 16, 10}}, dl::Label::Align::Center);
    img_ = make_child<dl::TextureRect>("Img");
    img_->set_expand(true);
    img_->set_stretch(dl::TextureRect::Stretch::KeepAspectCentered);
    img_->set_position({(SIZE.x - 112) / 2, 20});
    img_->set_size({112, 63});
    img_->set_mouse_filter(dl::MouseFilter::Ignore);
    ctx_ = menu_parts::rich_label(this, "Ctx", {{10, 88}, {SIZE.x - 20, 30}});
    // Only a text with links takes presses, so the buttons below stay free.
    ctx_->set_mouse_filter(dl::MouseFilter::Stop);
    ctx_->link_clicked.connect(this, "_on_Ctx_meta_clicked",
                               [this](const std::string& a) { _on_Ctx_meta_clicked(a); });
    auto* row = make_child<dl::Control>("BtnContainer");
    row->set_mouse_filter(dl::MouseFilter::Ignore);
    row->set_position({0, SIZE.y - 20});
    row->set_size({SIZE.x, 16});
    pre_ = menu_parts::button(row, "PreBtn", "TutorialInfo_Pre", {{10, 0}, {56, 14}});
    // Shares its place with CloseBtn: `render` shows one or the other, since the last page alone
    // has Close.
    next_ = menu_parts::button(row, "NextBtn", "TutorialInfo_Next", {{SIZE.x - 66, 0}, {56, 14}});
    close_ =
        menu_parts::button(row, "CloseBtn", "TutorialInfo_Close", {{SIZE.x - 66, 0}, {56, 14}});
    pre_->pressed.connect(this, "_on_PreBtn_pressed", [this] { _on_PreBtn_pressed(); });
    next_->pressed.connect(this, "_on_NextBtn_pressed", [this] { _on_NextBtn_pressed(); });
    close_->pressed.connect(this, "_on_CloseBtn_pressed", [this] { _on_CloseBtn_pressed(); });
}

void TutorialDialogContent::init_tutorial_dialog(const Record& info) {
    currentTutorialInfo = info;
    set_nowIdx(0);
}

void TutorialDialogContent::set_nowIdx(int idx) {
    nowIdx_ = idx;
    render();
}

// Draws page `nowIdx_` and picks its buttons. With three pages, page 0 shows Next, page 1 shows
// Pre and Next, page 2 shows Pre and Close; a single page shows Close alone.
void TutorialDialogContent::render() {
    const Record& pages = dl::rec_get(currentTutorialInfo, "content");
    const int count = pages.is_array() ? static_cast<int>(pages.size()) : 0;
    // An index outside the pages leaves the text and buttons as they were. Without a `content`
    // array the count is 0, so no index passes.
    if (nowIdx_ < 0 || nowIdx_ >= count) return;
    pre_->set_visible(nowIdx_ > 0);
    next_->set_visible(nowIdx_ < count - 1);
    close_->set_visible(nowIdx_ == count - 1);
    const Record& page = pages[static_cast<size_t>(nowIdx_)];
    title_->set_text(dl::rec_str(page, "title", ""));
    ctx_->set_text(dl::tr(dl::rec_str(page, "desc", "")));
    img_->set_texture_path(std::string(IMAGE_FOLDER) + dl::rec_str(page, "img", ""));
}

void TutorialDialogContent::_on_CloseBtn_pressed() {
    // The pages hold no pointer to their dialog, so the nearest DialogConatiner among the
    // ancestors is closed; outside of one the button does nothing.
    for (dl::Node* n = parent(); n; n = n->parent())
        if (auto* d = dynamic_cast<DialogConatiner*>(n)) {
            d->close_dialog();
            return;
        }
}

void TutorialDialogContent::_on_Ctx_meta_clicked(const std::string& address) {
    // The link facility refuses anything but an http(s) address.
    dl::open_address(address);
}

// ---------------- black panel ----------------

BlackPanel::BlackPanel() : dl::ColorRect("BlackPanel", Color(0, 0, 0, 1)) {
    set_anchors_full_rect();
    text_ = menu_parts::rich_label(this, "RichTextLabel", {{24, 64}, {240, 40}});
    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    build_clips();
    hide();
}

// `playNext` shows one line, `playEnd` fades out the whole panel. The method tracks drive the
// sequence: the call at time 0 sets the text while it is still fully transparent, and the call at
// the end picks the next line or the ending.
void BlackPanel::build_clips() {
    auto next = std::make_shared<dl::Animation>("playNext", LINE_TIME);
    next->value_track("RichTextLabel", "modulate")
        .key(0, Color(1, 1, 1, 0))
        .key(0.5, Color(1, 1, 1, 1))
        .key(LINE_TIME - 0.5, Color(1, 1, 1, 1))
        .key(LINE_TIME, Color(1, 1, 1, 0));
    next->method_track(".").call(0, [this] { _render_tutorial_info(); }).call(LINE_TIME, [this] {
        _play_next();
    });
    auto end = std::make_shared<dl::Animation>("playEnd", END_TIME);
    end->value_track(".", "modulate").key(0, Color(1, 1, 1, 1)).key(END_TIME, Color(1, 1, 1, 0));
    end->method_track(".").call(END_TIME, [this] { _play_end_done(); });
    player_->add_animation(next);
    player_->add_animation(end);
}

void BlackPanel::play_black_panel_text(const Record& info) {
    currentTutorialInfo = info;
    // An earlier `playEnd` leaves the whole panel transparent; without this reset the next text
    // would play unseen.
    set_modulate(Color(1, 1, 1, 1));
    const double w = canvas_width(this);
    // Keeps a margin of 24 on both sides: a canvas 288 wide gives the text 240, one 320 wide gives
    // 272.
    text_->set_size({w - 48, 40});
    show();
    nowIdx = 0;
    player_->stop();
    player_->play("playNext");
}

void BlackPanel::_render_tutorial_info() {
    const Record& lines = dl::rec_get(currentTutorialInfo, "content");
    if (!lines.is_array() || nowIdx < 0 || nowIdx >= static_cast<int>(lines.size())) return;
    text_->set_text("[center]" +
                    dl::tr(dl::rec_str(lines[static_cast<size_t>(nowIdx)], "desc", "")) +
                    "[/center]");
}

void BlackPanel::_play_next() {
    const Record& lines = dl::rec_get(currentTutorialInfo, "content");
    const int count = lines.is_array() ? static_cast<int>(lines.size()) : 0;
    // With two lines, index 0 is below 1 and moves on, while index 1 starts the ending. Missing or
    // empty content counts 0, so the ending follows after a single pass of `playNext`.
    if (nowIdx >= count - 1) {
        player_->play("playEnd");
        return;
    }
    ++nowIdx;
    // The clip that calls this is still the one running: start it afresh.
    player_->stop();
    player_->play("playNext");
}

// Hides first and signals second: the manager's handler may start the next black panel, which a
// later `hide` would cover up again.
void BlackPanel::_play_end_done() {
    hide();
    to_close_black_panel.emit();
}

// Breaks off without emitting `to_close_black_panel`, so this way no handbook is saved and no
// story starts; the caller has to clear its own open state.
void BlackPanel::stop_black_panel() {
    player_->stop(false);
    hide();
}

// ---------------- the manager ----------------

TutorialManager::TutorialManager() : dl::CanvasLayer("TutorialManager", LAYER_TUTORIAL) {
    set_pause_mode(dl::PauseMode::Process);
    dialog_ = make_child<DialogConatiner>("TutorialDialog");
    menu_parts::dialog_panel(dialog_, {(Vec2{288, 162} - TutorialDialogContent::SIZE) * 0.5,
                                       TutorialDialogContent::SIZE});
    // The dialog's own content holder gives way to the tutorial pages.
    dl::Control* holder = dialog_->Content();
    content_ = holder->make_child<TutorialDialogContent>();
    content_->set_name("Pages");
    dialog_->dialog_after_close.connect(this, "_on_TutorialDialog_dialog_after_close",
                                        [this] { _on_TutorialDialog_dialog_after_close(); });
    black_ = make_child<BlackPanel>();
    black_->to_close_black_panel.connect(this, "_on_BlackPanel_to_close_black_panel",
                                         [this] { _on_BlackPanel_to_close_black_panel(); });
}

TutorialManager::~TutorialManager() = default;

// A count of 0 with a maximum of 1 may open, 1 of 1 may not. An entry without numbers compares 0 <
// 0 and is refused, as is each key while there is no data service.
bool TutorialManager::checked_tutorial_can_open(const std::string& tKey) const {
    const DataManager* dm = services().data;
    if (!dm) return false;
    const Record& entry = dl::rec_get(dl::rec_get(dm->handbook_data, "tutorial"), tKey);
    if (!entry.is_object()) {
        dl::log::warn(dl::str(ORIGIN, "checked_tutorial_can_open 未找到教程: ", tKey));
        return false;
    }
    return dl::rec_int(entry, "now", 0) < dl::rec_int(entry, "max", 0);
}

// The handbook is asked before the queue, so a used-up key does not get to wait. It is asked again
// when the key leaves the queue, as the counts may have changed by then.
bool TutorialManager::check_and_open_tutorial(const std::string& tKey) {
    if (!checked_tutorial_can_open(tKey)) return false;
    if (isOpened) {
        // One turn per key: a key already waiting, or the one on show, is
        // not queued again.
        bool waiting = tKey == tutorialKey ||
                       std::find(tutorialKeyCacheList.begin(), tutorialKeyCacheList.end(), tKey) !=
                           tutorialKeyCacheList.end();
        if (!waiting) tutorialKeyCacheList.push_back(tKey);
        return false;
    }
    const Record& row = dl::rec_get(table("TUTORIAL_INFO_DATA"), tKey);
    const std::string type = dl::rec_str(row, "type", "");
    // Tested before any state changes, so a key without a row or with another type leaves the
    // fields of the last tutorial untouched.
    if (type != "dialog" && type != "blackPanel") {
        dl::log::error(
            dl::str(ORIGIN, "check_and_open_tutorial 类型错误: ", tKey, " \"", type, "\""));
        return false;
    }
    tutorialKey = tKey;
    tutorialInfo = row;
    // Set afresh at each opening: an earlier `clear_and_close_tutorial` may have left it false,
    // and the coming close would then go unsaved.
    hasRemberThisInfo = true;
    if (type == "dialog") {
        content_->init_tutorial_dialog(row);
        const Vec2 size = TutorialDialogContent::SIZE;
        // Placed anew at each opening because the canvas width can differ; the height is taken as
        // 162.
        dialog_->set_panel_rect({{(canvas_width(this) - size.x) / 2, (162 - size.y) / 2}, size});
        if (AudioManager* a = services().audio) a->play_once_repeat_effect("PageTurn");
        dialog_->open_dialog("center", {0, 0});
    } else {
        black_->play_black_panel_text(row);
    }
    isOpened = true;
    return true;
}

// A refused key is dropped and the next one tried; the first that opens sets `isOpened` and ends
// the loop. Each pass takes out one key, so the loop also ends when none can open.
void TutorialManager::open_next_waiting() {
    while (!isOpened && !tutorialKeyCacheList.empty()) {
        std::string next = std::move(tutorialKeyCacheList.front());
        tutorialKeyCacheList.pop_front();
        check_and_open_tutorial(next);
    }
}

void TutorialManager::_on_TutorialDialog_dialog_after_close() {
    isOpened = false;
    if (!hasRemberThisInfo) return;
    // Saved before the next opening, which puts another key into `tutorialKey`.
    if (FlowManager* f = services().flow) f->save_tutorial_handbook_data(tutorialKey);
    open_next_waiting();
}

void TutorialManager::_on_BlackPanel_to_close_black_panel() {
    // Opening a waiting tutorial overwrites `tutorialKey`, while the save and the story below
    // still need the key that has just ended.
    const std::string ended = tutorialKey;
    isOpened = false;
    open_next_waiting();
    if (FlowManager* f = services().flow) f->save_tutorial_handbook_data(ended);
    start_story(ended);
}

void TutorialManager::start_story(const std::string& key) {
    if (StoryAnimControl* story = need_service(SLOT_STORY, "TutorialManager"))
        story->play_game_story(key);
}

void TutorialManager::clear_and_close_tutorial(bool hasRember) {
    if (tutorialKey.empty()) return;
    // Must be set before the dialog closes, as the after-close handler reads it to decide whether
    // to save and go on.
    hasRemberThisInfo = hasRember;
    if (!hasRember) tutorialKeyCacheList.clear();
    const std::string type = dl::rec_str(tutorialInfo, "type", "");
    if (type == "dialog") {
        dialog_->close_dialog();
    } else if (type == "blackPanel") {
        black_->stop_black_panel();
        // The stopped panel sends no signal, so the flag is cleared here; the dialog branch leaves
        // that to its after-close handler.
        isOpened = false;
    } else {
        dl::log::error(dl::str(ORIGIN, "clear_and_close_tutorial 类型错误"));
    }
}
