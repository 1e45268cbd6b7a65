#include "Components/Dialog/DialogueBorder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "Components/Common/Clips.h"
#include "Components/Common/PanelFrame.h"
#include "Components/Dialog/PopupMenu.h"
#include "ComponentsEffect/JuiceEffects.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/BattleRewardCounts.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/HomeLiveCounts.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StoryAnimControl.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/text/regex.h"
#include "engine/text/translation.h"
#include "engine/ui/controls.h"
#include "engine/ui/rich_text.h"

using dl::Record;
using dl::Vec2;

namespace {

constexpr const char* BORDER_TEXTURE = "Assets/Images/GUI/Dialogue/dialogue-border";
// Where the head, the name and the text stand for a speaker on the left;
// a speaker on the right mirrors them.
// The name heads the text block on the speaker's side, so that a long name
// ("Goblin Spear Captain") stays inside the border; the text's three lines
// follow under it. A line of text is 9.5 pixels tall (the font's 8 and the
// 1.5 that the lines' vertical shift adds below), so three take 28.5 and end
// above the frame's bottom edge.
constexpr double HEAD_X = 16, HEAD_Y = 23;
constexpr double NAME_Y = 4;
constexpr double TEXT_X = 34, TEXT_Y = 13, TEXT_W = 224, TEXT_H = 29;
constexpr double MENU_GAP = 2;
const dl::Color NAME_COLOR = dl::Color::from8(0xe8, 0xc8, 0x7a);
const Vec2 COLLAPSED{0, 0.3};

// The operations that dialogue lines may call by name.
constexpr std::array<std::string_view, 1> kCustomFuncs = {"to_revive_roles"};

dl::Record empty_object() {
    return Record::object();
}

} // namespace

DialogueBorder::DialogueBorder(std::string name) : dl::Control(std::move(name)) {
    set_size({WIDTH, HEIGHT});
    set_pivot_offset({WIDTH / 2, HEIGHT / 2});
    set_mouse_filter(dl::MouseFilter::Ignore);

    dialogue_ = make_child<PanelFrame>("Dialogue");
    dialogue_->set_texture_path(BORDER_TEXTURE);
    dialogue_->set_patch_margins(4, 4, 4, 4);
    dialogue_->set_size({WIDTH, HEIGHT});
    dialogue_->set_pivot_offset({WIDTH / 2, HEIGHT / 2});
    dialogue_->set_mouse_filter(dl::MouseFilter::Ignore);
    dialogue_->set_scale(COLLAPSED);

    head_ = dialogue_->make_child<dl::Sprite>("HeadIcon");
    head_->set_position({HEAD_X, HEAD_Y});
    name_ = dialogue_->make_child<dl::Label>("NameLabel");
    name_->set_font_size(FONT_SIZE);
    name_->set_font_color(NAME_COLOR);
    name_->set_clip_text(true); // a name longer than the text block ends in "…"
    name_->set_size({TEXT_W, FONT_SIZE});
    name_->set_mouse_filter(dl::MouseFilter::Ignore);
    content_ = dialogue_->make_child<dl::RichTextLabel>("ContentLabel");
    content_->set_font_size(FONT_SIZE);
    content_->set_size({TEXT_W, TEXT_H});
    content_->set_mouse_filter(dl::MouseFilter::Ignore);
    tween_ = dialogue_->make_child<dl::Tween>("Tween");
    anim_ = dialogue_->make_child<dl::AnimationPlayer>("AnimationPlayer");

    popup_ = make_child<PopupMenu>("PopupMenu");
    popup_->select_item.connect(
        this, "_on_PopupMenu_select_item",
        [this](const Record& list, int idx) { _on_PopupMenu_select_item(list, idx); });

    juice_ = make_child<JuiceScale>("JuiceScale");
    juice_->to_bind_effect_node_item(this);

    register_op("_render_style", [this](const Record&) {
        _render_style();
        return Record();
    });
    register_op("_render_label_content", [this](const Record&) {
        _render_label_content();
        return Record();
    });
    register_op("_end_close_anim", [this](const Record&) {
        _end_close_anim();
        return Record();
    });
    build_clips();
    tree_exiting.connect(this, &DialogueBorder::_on_DialogueBorder_tree_exiting);
    _render_style();
}

void DialogueBorder::build_clips() {
    // The border opens out of a thin line and closes back into it; the
    // opening styles it for the speaker and starts typing as it grows.
    auto open = clips::pop_in("openBorder", {.length = OPEN_TIME, .scale = COLLAPSED, .fade = 0});
    open->method_track("..").call(0, "_render_style").call(0, "_render_label_content");
    anim_->add_animation(open);
    auto close = clips::pop_out(
        "closeBorder", {.length = CLOSE_TIME, .scale = COLLAPSED, .fade = 0, .ease = dl::Ease::In});
    close->method_track("..").call(CLOSE_TIME, "_end_close_anim");
    anim_->add_animation(close);
}

// ---------------- state ----------------

void DialogueBorder::set_isPlayingDialogue(bool playing) {
    if (playing == isPlayingDialogue_) return;
    isPlayingDialogue_ = playing;
    AudioManager* audio = services().audio;
    if (!audio) return;
    if (playing)
        audio->play_loop_effect("TextSound");
    else
        audio->stop_loop_effect("TextSound");
}

void DialogueBorder::set_isOpenedPopupMenu(bool open) {
    if (dl::rec_str(nowDialogueCache, "cmd", "") != "choose") return;
    if (open == isOpenedPopupMenu_) return;
    isOpenedPopupMenu_ = open;
    if (open) {
        Record titles = Record::array();
        const Record& choices = dl::rec_get(dl::rec_get(nowDialogueCache, "param"), "choose");
        if (choices.is_array())
            for (const auto& c : choices)
                titles.push_back(dl::rec_str(c, "title", ""));
        popup_->open_popup_menu(titles);
        // Its bottom edge stands just above the border, on the right.
        popup_->set_position({WIDTH - PopupMenu::WIDTH - 4, -popup_->size().y - MENU_GAP});
    } else {
        popup_->close_popup_menu();
    }
    popup_menu_changed.emit(open);
}

// ---------------- operations ----------------

void DialogueBorder::init_content(const std::string& dialogueId) {
    const Record& conversation = dl::rec_get(table("DIALOGUE_DATA"), dialogueId);
    if (!conversation.is_array() || conversation.empty()) {
        dl::log::error(dl::str("[DialogueBorder] 未找到对话资源: ", dialogueId));
        return;
    }
    dialogueList = conversation;
    dialogue_->set_scale(COLLAPSED);
}

void DialogueBorder::trigger_next_content_cmd() {
    if (isPlayingDialogue_) {
        // A press while typing shows the whole line; the next one moves on.
        tween_->remove_all();
        content_->set_percent_visible(1.0);
        set_isPlayingDialogue(false);
        return;
    }
    if (nowDialogueCache.is_null()) {
        _play_next_content();
        return;
    }
    // While the border closes and opens for a new speaker, the new line is
    // not shown yet: a press then would skip it unseen (or run its command).
    if (!lineRendered_) return;
    run_line_command();
}

void DialogueBorder::run_line_command() {
    const std::string cmd = dl::rec_str(nowDialogueCache, "cmd", "");
    if (cmd == "next") {
        _play_next_content();
    } else if (cmd == "end") {
        clear_content("end");
    } else if (cmd == "choose") {
        set_isOpenedPopupMenu(true);
    } else if (cmd == "inviteSuccess") {
        Record param = dl::rec_get(nowDialogueCache, "param");
        clear_content("inviteSuccess", param.is_object() ? param : empty_object());
    } else if (cmd == "customFunc") {
        const Record param = dl::rec_get(nowDialogueCache, "param");
        run_custom_func(param);
        clear_content("end");
    } else if (cmd == "stopStoryAnim") {
        if (StoryAnimControl* story = need_service(SLOT_STORY, "DialogueBorder"))
            story->stop_story_anim();
        clear_content("end");
    }
}

bool DialogueBorder::has_conversation() const {
    return !nowDialogueCache.is_null() || (dialogueList.is_array() && !dialogueList.empty());
}

void DialogueBorder::cut_conversation() {
    if (!has_conversation()) return;
    // The typing stops with the line.
    tween_->remove_all();
    content_->set_percent_visible(1.0);
    set_isPlayingDialogue(false);
    Record rest = Record::array();
    if (!nowDialogueCache.is_null()) rest.push_back(nowDialogueCache);
    if (dialogueList.is_array())
        for (const Record& line : dialogueList)
            rest.push_back(line);
    const bool choiceAhead = std::any_of(rest.begin(), rest.end(), [](const Record& line) {
        return dl::rec_str(line, "cmd", "") == "choose";
    });
    if (rest.empty() || choiceAhead) {
        give_back_payment();
        clear_content("end");
        return;
    }
    // Straight on to the last line, as taps through the rest would go.
    nowDialogueCache = rest.back();
    dialogueList = Record::array();
    lineRendered_ = true;
    run_line_command();
}

void DialogueBorder::give_back_payment() {
    const Record paid = std::exchange(paidProps_, Record::object());
    if (paid.empty()) return;
    if (paidFrom_ == "home") {
        if (HomeLiveCounts* counts = need_service(SLOT_HOME_COUNTS, "DialogueBorder"))
            for (const auto& [key, amount] : paid.items())
                counts->add_props(key, dl::rec_int(amount, 0));
    } else if (paidFrom_ == "battle") {
        if (BattleRewardCounts* rewards = need_service(SLOT_BATTLE_REWARDS, "DialogueBorder"))
            for (const auto& [key, amount] : paid.items())
                rewards->give_back_rewards(key, dl::rec_int(amount, 0));
    }
}

bool DialogueBorder::is_allowed_custom_func(std::string_view funcName) {
    for (std::string_view f : kCustomFuncs)
        if (f == funcName) return true;
    return false;
}

void DialogueBorder::run_custom_func(const Record& param) {
    const std::string link = dl::rec_str(param, "sceneLink", "");
    const std::string func = dl::rec_str(param, "funcName", "");
    const Record& given = dl::rec_get(param, "funcParams");
    dl::Node* target = nullptr;
    if (!link.empty() && tree()) target = tree()->root()->get_node_or_null(link);
    if (!target) {
        dl::log::warn(dl::str("[DialogueBorder] 未找到 sceneLink: ", link));
        return;
    }
    if (!is_allowed_custom_func(func) || !target->has_op(func)) {
        dl::log::warn(dl::str("[DialogueBorder] 未找到 funcName: ", func));
        return;
    }
    target->call_op(func, Record::array({given.is_null() ? empty_object() : given}));
}

void DialogueBorder::clear_content(const std::string& cmd, const Record& param) {
    // A conversation ended from outside while its menu is open closes it,
    // so the owner hears that the menu went away.
    if (isOpenedPopupMenu_) set_isOpenedPopupMenu(false);
    // The conversation is over before its end is announced, so an owner
    // that closes the dialog in answer finds nothing left to cut.
    dialogueList = Record::array();
    nowDialogueCache = Record();
    dl::Ref<DialogueBorder> self(this);
    dialogue_end.emit(cmd, param);
    if (self.gone()) return;
    // What the choices paid for is done (or was given back by the owner).
    paidProps_ = Record::object();
    // A border that never opened (an empty conversation) stays closed.
    if (dialogue_->scale().x > 0.01 || anim_->is_playing()) anim_->play("closeBorder");
}

void DialogueBorder::_play_next_content() {
    content_->set_percent_visible(0);
    if (!dialogueList.is_array() || dialogueList.empty()) {
        clear_content("end");
        return;
    }
    Record next = dialogueList[0];
    dialogueList.erase(dialogueList.begin());
    lineRendered_ = false;
    if (nowDialogueCache.is_null()) {
        nowDialogueCache = next;
        anim_->play("openBorder");
    } else if (dl::rec_str(next, "direction", "") !=
                   dl::rec_str(nowDialogueCache, "direction", "") ||
               dl::rec_str(next, "professionId", "") !=
                   dl::rec_str(nowDialogueCache, "professionId", "")) {
        nowDialogueCache = next;
        anim_->play("closeBorder");
    } else {
        nowDialogueCache = next;
        _render_label_content();
    }
    juice_->set_base_velocity(3.0);
    dialogue_triggle_next.emit(next);
}

void DialogueBorder::_end_close_anim() {
    if (!nowDialogueCache.is_null()) anim_->play("openBorder");
}

void DialogueBorder::_render_style() {
    const bool left = dl::rec_str(nowDialogueCache, "direction", "left") == "left";
    const std::string prof = dl::rec_str(nowDialogueCache, "professionId", "");
    dialogue_->set_flip_h(!left);
    head_->set_flip_h(!left);
    head_->set_position({left ? HEAD_X : WIDTH - HEAD_X, HEAD_Y});
    name_->set_position({left ? TEXT_X : WIDTH - TEXT_X - TEXT_W, NAME_Y});
    name_->set_align(left ? dl::Label::Align::Left : dl::Label::Align::Right);
    content_->set_position({left ? TEXT_X : WIDTH - TEXT_X - TEXT_W, TEXT_Y});
    if (prof.empty()) {
        name_->set_text("");
        head_->set_texture(nullptr);
        return;
    }
    const Record& unit = dl::rec_get(table("ROLE_FIGHT_DIST_DATA"), prof);
    name_->set_text(dl::rec_str(unit, "nickname", ""));
    const bool enemy = std::strtol(prof.c_str(), nullptr, 10) > 8000;
    head_->set_texture_path((enemy ? "Assets/Images/Battle/Enemy/" : "Assets/Images/Role/") + prof +
                            "/head");
}

void DialogueBorder::_render_label_content() {
    if (nowDialogueCache.is_null()) return;
    lineRendered_ = true;
    set_isPlayingDialogue(true);
    content_->set_text(_parser_comment_text(dl::tr(dl::rec_str(nowDialogueCache, "comment", ""))));
    content_->set_percent_visible(0);
    const double time = content_->total_character_count() * TYPE_TIME;
    tween_->remove_all();
    tween_->interpolate_property(content_, "percent_visible", 0.0, 1.0, time);
    tween_->interpolate_callback(
        this, time, [this] { set_isPlayingDialogue(false); }, "typed");
    tween_->start();
}

std::string DialogueBorder::_parser_comment_text(std::string_view text) {
    static const dl::Regex prop(R"(\[prop\](.*?)\[/prop\])", dl::Regex::BYTES);
    std::string out = prop.replace(text, [](const dl::RegexMatch& m) {
        return dl::str("[img=6]Assets/Images/Props/", m.group(1), "[/img]");
    });
    return "[valign px=1.5]" + out;
}

// ---------------- choices ----------------

void DialogueBorder::_on_PopupMenu_select_item(const Record& /*list*/, int idx) {
    set_isOpenedPopupMenu(false);
    const Record& choices = dl::rec_get(dl::rec_get(nowDialogueCache, "param"), "choose");
    if (!choices.is_array() || idx < 0 || static_cast<size_t>(idx) >= choices.size() ||
        !choices[idx].is_object()) {
        dl::log::error("[DialogueBorder] choose 数据有误");
        return;
    }
    const Record choice = choices[idx];
    const bool paid = pay_choice(dl::rec_get(choice, "needProps"));
    const Record& branch = dl::rec_get(choice, paid ? "successDialogue" : "failDialogue");
    Record lines = branch.is_array() ? branch : Record::array();
    if (dialogueList.is_array())
        for (const auto& l : dialogueList)
            lines.push_back(l);
    dialogueList = std::move(lines);
    _play_next_content();
}

void DialogueBorder::note_payment(const std::string& from, const Record& props) {
    paidFrom_ = from;
    for (const auto& [key, amount] : props.items())
        paidProps_[key] = dl::rec_int(paidProps_, key, 0) + dl::rec_int(amount, 0);
}

bool DialogueBorder::pay_choice(const Record& needProps) {
    if (!dl::rec_bool(needProps, "on", false)) return true;
    const Record& props = dl::rec_get(needProps, "props");
    if (!props.is_object() || props.empty()) return true;
    DataManager* dm = services().data;
    const std::string scene = dm ? dl::rec_str(dm->game_data, "scene", "") : "";
    if (scene == "home") {
        // Without the camp's top bar the cost is not met.
        HomeLiveCounts* counts = need_service(SLOT_HOME_COUNTS, "DialogueBorder");
        if (!counts) return false;
        for (const auto& [key, amount] : props.items())
            if (dl::rec_int(amount, 0) > counts->get_prop_num(key)) return false;
        for (const auto& [key, amount] : props.items())
            counts->reduce_props(key, dl::rec_int(amount, 0));
        note_payment("home", props);
        return true;
    }
    if (scene == "battle") {
        BattleRewardCounts* rewards = need_service(SLOT_BATTLE_REWARDS, "DialogueBorder");
        if (!rewards) return false;
        for (const auto& [key, amount] : props.items())
            if (dl::rec_int(amount, 0) > rewards->real_num(key)) return false;
        for (const auto& [key, amount] : props.items())
            rewards->reduce_rewards(key, dl::rec_int(amount, 0));
        note_payment("battle", props);
        return true;
    }
    dl::log::warn(dl::str("[DialogueBorder] a cost cannot be paid in the scene \"", scene, "\""));
    return false;
}

void DialogueBorder::_on_DialogueBorder_tree_exiting() {
    set_isPlayingDialogue(false);
    // The screen goes (the in-game menu's way to the main menu) while a
    // conversation runs: what it leads to can no longer happen, so what its
    // choices took goes back before the screen saves its counts.
    if (!has_conversation()) return;
    give_back_payment();
    dialogueList = Record::array();
    nowDialogueCache = Record();
}
