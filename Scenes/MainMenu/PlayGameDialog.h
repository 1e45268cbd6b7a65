#pragma once
// The save-slot dialog of the main menu and its four slot items.
//
// A slot item shows entry `currentIdx` of the archive's `game` list: the
// empty label, or the used-slot panel `UI` (the scene image, title and
// description of the slot's scene type and three party heads). Its buttons:
//   new game  a new record and handbook in the slot, the toast, and the game
//             entered as a new game ("line" cover). Over a used or
//             unreadable slot it first asks for a confirmation
//             (`CanvasLayer/NewGameModal`), so nothing is overwritten by a
//             slip of the finger;
//   enter     the slot entered ("circle" cover centred on the scene image);
//   delete    after the confirmation `CanvasLayer/DeleteModal`, the slot
//             emptied and the toast.
// The toasts say what happened: a write that failed gives the failure toast
// and the slot shows what the archive then holds.
//
// Entering: the slot becomes the one in play, one frame passes, the
// workshop's card list is brought up to date (which also saves the last
// slot entered), then the switch: "home" to the camp, "battle" to the
// battle after the saved run is taken as the working run; any other scene
// logs an error and the main menu stays with the dialog open.

#include <string>

#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/MainMenu/ArchiveView.h"

class BaseButton;
class RoleHeadIcon;
namespace dl {
class CanvasLayer;
class Label;
class RichTextLabel;
class TextureRect;
} // namespace dl

class ArchivedItem : public dl::Control {
public:
    static constexpr dl::Vec2 SIZE{62, 122};
    static constexpr const char* SCENE_IMAGES = "Assets/Images/Home/GUI/4004/item-icon/";

    explicit ArchivedItem(std::string name = "ArchivedItem");
    const char* class_name() const override { return "ArchivedItem"; }

    int currentIdx = 0;
    void render_archived_item(int idx);
    archive_view::SlotState state() const { return state_; }
    // The shown scene type ("-1" the camp), empty when the slot is not used.
    const std::string& sceneType() const { return sceneType_; }

    void _on_NewGameButton_pressed();
    void _on_EnterButton_pressed();
    void _on_DeleteButton_pressed();
    void _on_DeleteModal_OkButton_pressed();
    void _on_NewGameModal_OkButton_pressed();

    // Whether an entry is under way (the frame before the switch).
    bool entering() const { return entering_; }

    dl::Label* EmptyLabel() const { return empty_; }
    dl::Control* UI() const { return ui_; }
    dl::TextureRect* SceneImg() const { return scene_img_; }
    dl::Label* Title() const { return title_; }
    dl::RichTextLabel* Desc() const { return desc_; }
    RoleHeadIcon* Head(int k) const { return heads_[k - 1]; }
    BaseButton* NewGameButton() const { return new_game_; }
    BaseButton* EnterButton() const { return enter_; }
    BaseButton* DeleteButton() const { return delete_; }
    DialogConatiner* DeleteModal() const { return delete_modal_; }
    DialogConatiner* NewGameModal() const { return new_game_modal_; }

    void _ready() override;

private:
    void to_new_game();
    void to_enter_game(bool newGame);
    void switch_to_game(bool newGame);
    dl::Vec2 scene_image_centre() const;

    archive_view::SlotState state_ = archive_view::SlotState::Empty;
    std::string sceneType_;
    bool entering_ = false;
    dl::Label* empty_;
    dl::Control* ui_;
    dl::TextureRect* scene_img_;
    dl::Label* title_;
    dl::RichTextLabel* desc_;
    RoleHeadIcon* heads_[3];
    BaseButton* new_game_;
    BaseButton* enter_;
    BaseButton* delete_;
    dl::CanvasLayer* modal_layer_;
    DialogConatiner* delete_modal_;
    DialogConatiner* new_game_modal_;
};

class PlayGameDialog : public DialogConatiner {
public:
    static constexpr dl::Vec2 SIZE{272, 150};

    PlayGameDialog();
    const char* class_name() const override { return "PlayGameDialog"; }

    // Renders the four slot items, the i-th child with index i.
    void render_archived_file_list();
    ArchivedItem* item(int idx) const;

    dl::Control* ArchivedFileContainer() const { return container_; }

private:
    dl::Control* container_;
};
