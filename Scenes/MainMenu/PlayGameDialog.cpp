/*
 * Shows the save slots and starts, enters or deletes the game in one of them. `PlayGameDialog`
 * holds a row of `ArchivedItem`s whose child index is the slot index, and asks them to redraw from
 * the archive. An item classifies its record as empty, unreadable or used, and that state decides
 * what is visible and what a press may do. New game and enter meet in `to_enter_game`, which
 * selects the slot and leaves the scene change to the next frame. After writing to the archive an
 * item redraws itself, because it keeps no live link to the stored record.
 */
#include "Scenes/MainMenu/PlayGameDialog.h"

#include "Components/Common/BaseButton.h"
#include "Components/Common/MenuParts.h"
#include "Components/Common/PanelFrame.h"
#include "Components/Common/WidgetSupport.h"
#include "Components/Role/RoleHeadIcon.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/Layers.h"
#include "Scripts/Global/LoadManager.h"
#include "Scripts/Global/ScreenPaths.h"
#include "Scripts/Global/Services.h"
#include "engine/core/call_queue.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/containers.h"
#include "engine/ui/rich_text.h"

using archive_view::SlotState;
using dl::Record;
using dl::Vec2;

namespace {

constexpr const char* ORIGIN = "[ArchivedItem]";

void page_turn() {
    if (AudioManager* a = services().audio) a->play_once_repeat_effect("PageTurn");
}

// The slot's record as stored, whatever it holds (a missing entry is an
// empty slot).
Record stored_slot(const DataManager* dm, int idx) {
    // No data manager, a list that is not an array and an index out of range all end in the base
    // record, so callers need no failure case of their own.
    if (!dm) return DataManager::base_game_data();
    const Record& list = dl::rec_get(dm->archivedGameDataList, "game");
    if (!list.is_array() || idx < 0 || static_cast<size_t>(idx) >= list.size())
        return DataManager::base_game_data();
    // Returned by value, so the caller draws from a copy that later archive writes do not touch.
    return list[static_cast<size_t>(idx)];
}

} // namespace

// ---------------- slot item ----------------

ArchivedItem::ArchivedItem(std::string name) : dl::Control(std::move(name)) {
    set_size(SIZE);
    set_min_size(SIZE);
    set_mouse_filter(dl::MouseFilter::Ignore);
    auto* frame = make_child<PanelFrame>("Panel");
    frame->set_texture_path("Assets/Images/GUI/Dialog/archive-item-panel");
    frame->set_patch_margins(4, 4, 4, 4);
    frame->set_size(SIZE);
    frame->set_mouse_filter(dl::MouseFilter::Ignore);

    empty_ = menu_parts::label(this, "EmptyLabel", "MainMenu_EmptyArchive",
                               {{2, 44}, {SIZE.x - 4, 10}}, dl::Label::Align::Center);

    // Holds what makes sense only for a slot with a record, so hiding this one node clears the
    // slot's display.
    ui_ = make_child<dl::Control>("UI");
    ui_->set_size(SIZE);
    ui_->set_mouse_filter(dl::MouseFilter::Ignore);
    scene_img_ = ui_->make_child<dl::TextureRect>("SceneImg");
    scene_img_->set_expand(true);
    scene_img_->set_stretch(dl::TextureRect::Stretch::KeepAspectCentered);
    scene_img_->set_position({5, 5});
    scene_img_->set_size({52, 30});
    scene_img_->set_mouse_filter(dl::MouseFilter::Ignore);
    title_ =
        menu_parts::label(ui_, "Title", "", {{2, 37}, {SIZE.x - 4, 10}}, dl::Label::Align::Center);
    // Two pixels in from the frame's edge on each side; three lines above
    // the heads.
    desc_ = menu_parts::rich_label(ui_, "Desc", {{6, 48}, {SIZE.x - 12, 24}});
    desc_->set_default_color(dl::Color(0.78, 0.76, 0.7, 1));
    auto* heads = ui_->make_child<dl::Control>("HeadContainer");
    heads->set_position({5, 72});
    heads->set_size({52, 16});
    heads->set_mouse_filter(dl::MouseFilter::Ignore);
    for (int k = 0; k < 3; ++k) {
        heads_[k] = heads->make_child<RoleHeadIcon>("RoleHeadIcon" + std::to_string(k + 1));
        // Places the heads at x 0, 18 and 36; with 16 pixels for the last one they fill the
        // container's 52.
        heads_[k]->set_position({k * 18.0, 0});
    }
    enter_ =
        menu_parts::button(ui_, "EnterButton", "MainMenu_EnterGame", {{5, 91}, {SIZE.x - 10, 13}});
    delete_ = menu_parts::button(ui_, "DeleteButton", "MainMenu_DeleteGame",
                                 {{SIZE.x - 14, 2}, {12, 11}});
    // A child of the item itself and not of `ui_`, so it stays available while an empty slot hides
    // the rest.
    new_game_ = menu_parts::button(this, "NewGameButton", "MainMenu_NewGame",
                                   {{5, 106}, {SIZE.x - 10, 13}});

    // The confirmations get a layer of their own and are laid out for the 288 by 162 canvas, not
    // for the small area of the slot.
    modal_layer_ = make_child<dl::CanvasLayer>("CanvasLayer", LAYER_DIALOGS);
    const Vec2 canvas{288, 162};
    delete_modal_ = menu_parts::confirm_dialog(modal_layer_, "DeleteModal", canvas);
    new_game_modal_ = menu_parts::confirm_dialog(modal_layer_, "NewGameModal", canvas);

    new_game_->pressed.connect(this, "_on_NewGameButton_pressed",
                               [this] { _on_NewGameButton_pressed(); });
    enter_->pressed.connect(this, "_on_EnterButton_pressed", [this] { _on_EnterButton_pressed(); });
    delete_->pressed.connect(this, "_on_DeleteButton_pressed",
                             [this] { _on_DeleteButton_pressed(); });
    // The result is used unchecked, so this path has to match the node names that `confirm_dialog`
    // creates; the text lookups in the press handlers depend on it too.
    delete_modal_->get_node_as<BaseButton>("Bg/Content/OkButton")
        ->pressed.connect(this, "_on_DeleteModal_OkButton_pressed",
                          [this] { _on_DeleteModal_OkButton_pressed(); });
    new_game_modal_->get_node_as<BaseButton>("Bg/Content/OkButton")
        ->pressed.connect(this, "_on_NewGameModal_OkButton_pressed",
                          [this] { _on_NewGameModal_OkButton_pressed(); });
    for (DialogConatiner* modal : {delete_modal_, new_game_modal_})
        modal->dialog_before_open.connect(this, "_on_modal_before_open", [] { page_turn(); });
}

void ArchivedItem::_ready() {
    new_game_->set_self_effect_node(this);
    enter_->set_self_effect_node(this);
}

// Redraws the slot from the archive and refreshes `state_`, on which the button handlers rely. It
// may run any number of times on the same item, so each branch has to undo what an earlier state
// left behind.
void ArchivedItem::render_archived_item(int idx) {
    currentIdx = idx;
    DataManager* dm = services().data;
    const Record game = stored_slot(dm, idx);
    state_ = archive_view::slot_state(game);
    // Cleared before the early returns, so an empty or unreadable slot does not keep the scene
    // type of an earlier record.
    sceneType_.clear();
    if (state_ == SlotState::Empty) {
        empty_->show();
        ui_->hide();
        return;
    }
    empty_->hide();
    ui_->show();
    // Delete and new game stay visible here, which lets the player clear or replace the record;
    // only entering is withdrawn.
    if (state_ == SlotState::Unreadable) {
        dl::log::warn(dl::str(ORIGIN, " slot ", idx, " holds a record that cannot be read"));
        scene_img_->set_texture_path(std::string(SCENE_IMAGES) + "-1");
        scene_img_->set_modulate(dl::Color(0.4, 0.4, 0.4, 1));
        title_->set_text("MainMenu_ArchiveUnreadable");
        desc_->set_text("");
        for (auto* h : heads_)
            h->show_role_head_icon("-1", false);
        enter_->hide();
        return;
    }
    // Undoes the dimming and the hidden enter button of an unreadable record, for example after a
    // new game has replaced it.
    scene_img_->set_modulate(dl::Color(1, 1, 1, 1));
    enter_->show();
    sceneType_ = archive_view::scene_type(game, table("TASK_DATA"), ORIGIN);
    scene_img_->set_texture_path(std::string(SCENE_IMAGES) + sceneType_);
    const Record& info = dl::rec_get(table("GAME_SCENE_INFO_DATA"), sceneType_);
    title_->set_text(dl::rec_str(info, "title", ""));
    desc_->set_translation_key(dl::rec_str(info, "desc", ""));
    const Record& roles = dl::rec_get(game, "roleList");
    // `head_profession` is asked for places 1 to 3, while `heads_` counts from 0.
    for (int k = 1; k <= 3; ++k)
        heads_[k - 1]->show_role_head_icon(archive_view::head_profession(roles, k), false);
}

void ArchivedItem::_on_NewGameButton_pressed() {
    if (entering_) return;
    // An unreadable slot is not empty either, so it goes through the confirmation like a used one.
    if (state_ == SlotState::Empty) {
        to_new_game();
        return;
    }
    // A used slot is written over only once the player has said so.
    auto* text = new_game_modal_->get_node_as<dl::RichTextLabel>("Bg/Content/Text");
    text->set_translation_key("MainMenu_ChooseOverwriteFile");
    new_game_modal_->open_dialog("center");
}

void ArchivedItem::_on_NewGameModal_OkButton_pressed() {
    new_game_modal_->close_dialog();
    to_new_game();
}

// Writes a fresh record into the slot and enters it. Reached directly for an empty slot, or
// through the overwrite confirmation otherwise.
void ArchivedItem::to_new_game() {
    DataManager* dm = services().data;
    if (!dm || entering_) return;
    const bool ok = dm->to_init_data(currentIdx);
    // Redrawn whether or not the write succeeded, so the item shows what the archive holds now.
    render_archived_item(currentIdx);
    widget_support::add_toast(ok ? "ToastInfo_addArchiveSuccess" : "ToastInfo_addArchiveFail",
                              ORIGIN);
    if (ok) to_enter_game(true);
}

void ArchivedItem::_on_EnterButton_pressed() {
    // Tests the state as well as relying on the hidden button, so an empty or unreadable record
    // cannot be entered.
    if (state_ != SlotState::Used) return;
    to_enter_game(false);
}

void ArchivedItem::to_enter_game(bool newGame) {
    DataManager* dm = services().data;
    if (!dm || entering_) return;
    // If the slot cannot be selected, the method leaves before `entering_` is set and the buttons
    // keep working.
    if (!dm->set_currentGameDataIdx(currentIdx)) return;
    // Blocks new game, enter and delete presses until the queued call runs, so two presses in one
    // frame cause one scene change.
    entering_ = true;
    // The item may be gone by the next frame; the queued call then gets null from `get()` and does
    // nothing.
    dl::Ref<ArchivedItem> self(this);
    dl::call_next_frame([self, newGame] {
        if (ArchivedItem* item = self.get()) item->switch_to_game(newGame);
    });
}

void ArchivedItem::switch_to_game(bool newGame) {
    // Reset before anything can return, so a missing service or an unknown scene leaves the item
    // usable.
    entering_ = false;
    Services& s = services();
    if (!s.data || !s.load) return;
    if (s.flow) s.flow->save_main_menu_sync_4006_sacred_card_info();
    const std::string cover = newGame ? "line" : "circle";
    const Vec2 point = scene_image_centre();
    // Read from the current game data and not from the slot list, so `to_enter_game` has to select
    // the slot first.
    const std::string scene = dl::rec_str(s.data->game_data, "scene", "");
    if (scene == "home") {
        s.load->goto_scene(HOME_PATH, cover, point);
    } else if (scene == "battle") {
        // Battle data is prepared before the change to the battle scene is requested.
        if (s.battle) s.battle->init_battle_data();
        s.load->goto_scene(BATTLE_PATH, cover, point);
    } else {
        // Also reached when the record has no scene, which reads as ""; the menu then stays open.
        dl::log::error(
            dl::str(ORIGIN, " 存档场景有误, 无法进入: \"", scene, "\" (slot ", currentIdx, ")"));
    }
}

Vec2 ArchivedItem::scene_image_centre() const {
    // The image is 52 by 30, so this is its top left corner plus (26, 15), in global coordinates
    // because `goto_scene` gets it as the point for the cover.
    return scene_img_->global_position() + scene_img_->size() * 0.5;
}

void ArchivedItem::_on_DeleteButton_pressed() {
    if (entering_) return;
    auto* text = delete_modal_->get_node_as<dl::RichTextLabel>("Bg/Content/Text");
    text->set_translation_key("MainMenu_ChooseDeleteFile");
    delete_modal_->open_dialog("center");
}

void ArchivedItem::_on_DeleteModal_OkButton_pressed() {
    DataManager* dm = services().data;
    if (!dm) return;
    const bool ok = dm->reset_archived_data(currentIdx);
    // Redrawn after a failed reset too; the toast tells the two results apart, and the
    // confirmation closes in both cases.
    render_archived_item(currentIdx);
    widget_support::add_toast(ok ? "ToastInfo_deleteArchiveSuccess" : "ToastInfo_deleteArchiveFail",
                              ORIGIN);
    delete_modal_->close_dialog();
}

// ---------------- the dialog ----------------

PlayGameDialog::PlayGameDialog() : DialogConatiner("PlayGameDialog") {
    menu_parts::dialog_panel(this, {(Vec2{288, 162} - SIZE) * 0.5, SIZE});
    menu_parts::label(Content(), "Title", "MainMenu_SelectArchive", {{8, 5}, {SIZE.x - 16, 10}},
                      dl::Label::Align::Center);
    auto* box = Content()->make_child<dl::HBoxContainer>("ArchivedFileContainer");
    box->set_separation(4);
    // Centres four items with three gaps of 4 pixels. The sum is written out by hand, so a
    // different slot count or separation has to be changed here as well.
    box->set_position({(SIZE.x - (4 * ArchivedItem::SIZE.x + 3 * 4)) / 2, 20});
    box->set_mouse_filter(dl::MouseFilter::Ignore);
    // Creation order gives the slot index, so no other child may be put into this box ahead of the
    // items.
    for (int i = 0; i < DataManager::SLOT_COUNT; ++i)
        box->make_child<ArchivedItem>("ArchivedItem" + std::to_string(i + 1));
    container_ = box;
    dialog_before_open.connect(this, "_on_PlayGameDialog_before_open", [] { page_turn(); });
}

// The constructor draws no records, so this has to run before the slots can show the archive's
// contents.
void PlayGameDialog::render_archived_file_list() {
    for (size_t i = 0; i < container_->child_count(); ++i)
        if (auto* item = dynamic_cast<ArchivedItem*>(container_->child(i)))
            item->render_archived_item(static_cast<int>(i));
}

// Gives null for a negative index or one past the last slot, so callers have to check the result.
ArchivedItem* PlayGameDialog::item(int idx) const {
    if (idx < 0 || static_cast<size_t>(idx) >= container_->child_count()) return nullptr;
    return dynamic_cast<ArchivedItem*>(container_->child(static_cast<size_t>(idx)));
}
