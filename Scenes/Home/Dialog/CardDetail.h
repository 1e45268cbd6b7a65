#pragma once
// The card detail (`GUI/Dialog/BottomBarDialogContainer/CardDetailContainer`
// with its dialog `HomeCardDetailDialog`): the large view of one sacred card
// at the camp. The pressed card picture (a card node, `WorkshopCardItem`)
// hands over its card; a copy of it (the moving card, `CardItem`) flies from
// the picture to the middle of the detail at 1.5 times its size while the
// dialog opens, and back when it closes. Dragging on the card tilts it; let
// go, it settles flat at 100 a second (the lifted card, `LiftedCard`).
//
// The detail shows the card's description, its making cost (not yet made)
// or its holder (made), and one action by the card's workshop state and the
// place it was opened from:
//
//   source       state 0/1   state 2   state 3
//   "4006"       Make        Made      Made
//   "RoleEq"     Make        Take in   Take out
//   other        Make        Take in   Take in
//
// Make spends the card's rarity cost from the top bar's live counts and
// saves the card as made; then the camp's effect layer plays "MakeEnd",
// whose end queues the "makeSacred" notice. Take in puts the card into the
// slot its card node names (`cardParam` {pid, eqIdx}), taking it from the
// role that holds it first when it is in a slot already; the preparation
// dialog redraws its slots and the closing card flies into the slot. Take
// out empties the slot; the card fades on its way back. Refusals keep every
// count and record as they were: too few materials give the toast
// "ToastInfo_repairFail", a card node without a slot or a card in a state
// that cannot move give a warning.

#include <functional>
#include <string>

#include "Components/Card/LiftedCard.h"
#include "Scripts/Global/SaveRefusalWatch.h"
#include "engine/core/object.h"
#include "engine/core/record.h"
#include "engine/ui/controls.h"

class BaseButton;
class DialogConatiner;
class PrepareEquipmentDialogContent;
class RoleHeadIcon;
class SacredCardSprite;
namespace dl {
class Button;
class RichTextLabel;
} // namespace dl

// A pressable card picture of the workshop's lists (a card node).
class WorkshopCardItem : public dl::Control {
public:
    static constexpr dl::Vec2 SIZE{24, 32};

    explicit WorkshopCardItem(std::string name = "CardItem");
    const char* class_name() const override { return "CardItem"; }

    std::string cardId = "-1";
    // {pid, eqIdx} of the slot the card is shown in or offered for.
    dl::Record cardParam = dl::Record::object();
    // The profession of the role that holds the card (state 3).
    std::string cardProfessionId = "-1";

    // Shows a card; grey while it is not yet made.
    void render(const std::string& id, const std::string& type, int64_t workshopState);
    void set_card_shader_gray(bool gray);
    bool gray() const { return gray_; }
    // Marks a card just found in a run.
    void set_new(bool isNew);

    std::function<void(WorkshopCardItem&)> on_open;

    dl::TextureRect* picture() const { return picture_; }
    dl::Control* new_mark() const { return newMark_; }
    BaseButton* button() const { return button_; }

private:
    dl::TextureRect* picture_;
    dl::Control* newMark_;
    BaseButton* button_;
    bool gray_ = false;
};

class CardDetailContainer : public dl::Control {
public:
    static constexpr dl::Rect2 PANEL{{44, 18}, {200, 126}};
    // Where the moving card stands in the detail (canvas) and its scale there.
    static constexpr dl::Vec2 CARD_PLACE{60, 44};
    static constexpr double CARD_SCALE = 1.5;

    CardDetailContainer();
    const char* class_name() const override { return "CardDetailContainer"; }

    // ---- state ----
    dl::Ref<dl::Control> cardNode;
    std::string sourceDialog = "PrepareEquipment";
    bool isUnEquip = false;
    dl::Vec2 cardItemBasePosi;
    // The card shown (taken from the card node at opening).
    const std::string& cardId() const { return cardId_; }
    const dl::Record& cardParam() const { return cardParam_; }
    const std::string& cardProfessionId() const { return cardProfessionId_; }
    // The card's workshop state in the game record (-1 when it has none).
    int64_t workshop_state() const;
    // The making cost of the card (material to number).
    dl::Record making_cost() const;
    static dl::Record making_cost_of(const std::string& cardId);

    // ---- links ----
    void set_prepare(PrepareEquipmentDialogContent* prepare) { prepare_ = prepare; }
    // Plays the camp's effect for a card just made ("MakeEnd").
    std::function<void(const std::string& cardId)> play_make_end;
    // The slot's card list closes (Take in).
    std::function<void()> close_slot_list;
    // Called once the detail has closed (lists redraw).
    std::function<void()> after_close;

    // ---- operations ----
    void open_home_card_detail_dialog(WorkshopCardItem* card, const std::string& source);
    void home_card_detail_container_before_close();
    void home_card_detail_container_after_close();
    void _on_MakeBtn_pressed();
    void _on_MadeBtn_pressed();
    void _on_TakeInBtn_pressed();
    void _on_TakeOutBtn_pressed();
    // One tilt from a drag at a canvas point (while the card is held).
    void tilt_toward(dl::Vec2 canvasPoint);
    dl::Vec2 tilt() const;

    // ---- parts ----
    DialogConatiner* dialog() const { return dialog_; }
    LiftedCard* moving_card() const { return card_; }
    dl::TextureRect* flat_card() const;
    SacredCardSprite* live_card() const;
    dl::Button* card_button() const;
    dl::RichTextLabel* desc_label() const { return desc_; }
    dl::Control* cost_row() const { return costRow_; }
    dl::Control* holder_row() const { return holderRow_; }
    RoleHeadIcon* holder_head() const { return holderHead_; }
    dl::Label* holder_label() const { return holderLabel_; }
    BaseButton* make_button() const { return make_; }
    BaseButton* made_button() const { return made_; }
    BaseButton* take_in_button() const { return takeIn_; }
    BaseButton* take_out_button() const { return takeOut_; }

private:
    SaveRefusalWatch refusals_;
    void fill_detail();
    void show_action();
    void redraw_slots();

    std::string cardId_ = "-1";
    dl::Record cardParam_ = dl::Record::object();
    std::string cardProfessionId_ = "-1";
    PrepareEquipmentDialogContent* prepare_ = nullptr;
    DialogConatiner* dialog_;
    LiftedCard* card_;
    dl::RichTextLabel* desc_;
    dl::Control* costRow_;
    dl::Control* holderRow_;
    RoleHeadIcon* holderHead_;
    dl::Label* holderLabel_;
    BaseButton* make_;
    BaseButton* made_;
    BaseButton* takeIn_;
    BaseButton* takeOut_;
};
