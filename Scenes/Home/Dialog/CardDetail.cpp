/*
 * Builds the pressable card picture and the enlarged view that opens from it. Opening copies the
 * card's id, slot and profession out of the pressed node. Filling, button choice and actions then
 * work from those copies, while the workshop state is read afresh from the game record whenever it
 * is needed. The action handlers change the record through the flow manager and close the dialog
 * on success; the dialog's own signals drive the filling, the flight back and the clean-up. The
 * node in cardNode is shared by these steps: it is made transparent while the moving card stands
 * in for it, and closing flies to whatever node it names at that moment.
 */
#include "Scenes/Home/Dialog/CardDetail.h"

#include <vector>

#include "Components/Bag/PropItem.h"
#include "Components/Card/LiftedCard.h"
#include "Components/Card/SacredCardSprite.h"
#include "Components/Common/BaseButton.h"
#include "Components/Common/Build.h"
#include "Components/Common/MenuParts.h"
#include "Components/Common/WidgetSupport.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Components/Role/RoleHeadIcon.h"
#include "Scenes/Home/Dialog/PrepareEquipmentDialog.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/HomeLiveCounts.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StaticTables.h"
#include "engine/core/call_queue.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/rich_text.h"

using dl::Record;

namespace {

constexpr const char* ORIGIN = "[HomeCardDetailDialog] ";
const dl::Vec2 CARD = WorkshopCardItem::SIZE;

void toast(const char* key) {
    widget_support::add_toast(key, "HomeCardDetailDialog");
}

// Looks the entry up in the game record at each call and keeps no copy, so a state asked for after
// a save comes from the record as it then stands.
const Record& workshop_entry(const std::string& cardId) {
    return dl::rec_get(dl::rec_get(widget_support::game_record(), "4006"), cardId);
}

void clear_look(dl::Button* b) {
    for (auto mode : {dl::ButtonDrawMode::Normal, dl::ButtonDrawMode::Hover,
                      dl::ButtonDrawMode::Pressed, dl::ButtonDrawMode::Disabled})
        b->set_look(mode, dl::ButtonLook{});
}

// The role of `roleList` whose slots hold the card (null for none) and the
// number of that slot.
const Record* holder_of(const std::string& cardId, int64_t* eqIdx) {
    // Walks the slots eq1 to eq4 of each role and stops at the first match: a card in eq3 of the
    // second role gives that role and 3. An empty slot reads as "-1", so the caller must pass a
    // real card id. The pointer refers to the list's own element, not to a copy.
    for (const Record& role : widget_support::role_list()) {
        const Record& slots = dl::rec_get(role, "roleSacredEquipment");
        for (int64_t i = 1; i <= 4; ++i)
            if (dl::rec_str(dl::rec_get(slots, dl::str("eq", i)), "sacredId", "-1") == cardId) {
                if (eqIdx) *eqIdx = i;
                return &role;
            }
    }
    return nullptr;
}

} // namespace

// ---------------- WorkshopCardItem ----------------

WorkshopCardItem::WorkshopCardItem(std::string name) : dl::Control(std::move(name)) {
    set_size(SIZE);
    set_pivot_offset(SIZE * 0.5);
    // The item, its picture and its mark ignore the mouse, so presses are left to the button that
    // covers the whole card.
    set_mouse_filter(dl::MouseFilter::Ignore);
    picture_ = make_child<dl::TextureRect>("Card");
    picture_->set_expand(true);
    picture_->set_size(SIZE);
    picture_->set_mouse_filter(dl::MouseFilter::Ignore);
    picture_->set_effect("card");
    newMark_ = make_child<dl::ColorRect>("NewMark", dl::Color(0.95, 0.8, 0.2, 1));
    // With a card 24 wide the mark spans x 19 to 23, one unit in from the right and top edges.
    newMark_->set_position({SIZE.x - 5, 1});
    newMark_->set_size({4, 4});
    newMark_->set_mouse_filter(dl::MouseFilter::Ignore);
    newMark_->hide();
    button_ = make_child<BaseButton>("BaseButton");
    clear_look(button_);
    button_->set_size(SIZE);
    button_->set_self_effect_node(this);
    // on_open is looked at when the press comes, so a list may set it after construction; the test
    // is needed because calling an empty std::function throws.
    button_->pressed.connect(this, "open", [this] {
        if (on_open) on_open(*this);
    });
}

// States below 2 turn the picture grey, which includes the -1 of a card without an entry.
// cardParam and cardProfessionId are left alone here; whoever fills the list has to set them as
// well, since the detail reads them from the node.
void WorkshopCardItem::render(const std::string& id, const std::string&, int64_t workshopState) {
    cardId = id;
    picture_->set_texture_path("Assets/Images/Battle/SacredProps/" + id);
    set_card_shader_gray(workshopState < 2);
}

void WorkshopCardItem::set_card_shader_gray(bool gray) {
    gray_ = gray;
    picture_->set_effect_param("gray", gray);
}

void WorkshopCardItem::set_new(bool isNew) {
    newMark_->set_visible(isNew);
}

// ---------------- CardDetailContainer ----------------

CardDetailContainer::CardDetailContainer() : dl::Control("CardDetailContainer") {
    set_anchors_full_rect();
    set_mouse_filter(dl::MouseFilter::Ignore);

    dialog_ = build::dialog(this, "HomeCardDetailDialog", PANEL);
    menu_parts::dialog_panel(dialog_, PANEL);
    dl::Control* content = dialog_->Content();
    // The text column starts right of the enlarged card: 60 - 44 + 24 * 1.5 + 8 = 60 inside the
    // panel, which leaves a width of 200 - 60 - 6 = 134.
    const double right = CARD_PLACE.x - PANEL.position.x + CARD.x * CARD_SCALE + 8;
    const double width = PANEL.size.x - right - 6;
    desc_ = menu_parts::rich_label(content, "Desc", {{right, 10}, {width, 60}});
    // The cost row and the holder row take the same place; fill_detail shows at most one of them.
    costRow_ = build::pass_through(content, "ContainerBtmProp", {{right, 74}, {width, 26}});
    holderRow_ = build::pass_through(content, "ContainerBtmEqRole", {{right, 74}, {width, 26}});
    holderHead_ = holderRow_->make_child<RoleHeadIcon>("RoleHeadIcon");
    holderHead_->set_position({4, 4});
    holderLabel_ = build::label(holderRow_, "Label", "", {24, 7});
    // The four action buttons share this rectangle, from {138, 104} to {194, 120} in the panel, so
    // no two may be visible together; show_action sees to that.
    const dl::Rect2 btn{{PANEL.size.x - 62, PANEL.size.y - 22}, {56, 16}};
    make_ = menu_parts::button(content, "MakeBtn", "HomeScene_CardDetailContainer_MakeBtn", btn);
    made_ = menu_parts::button(content, "MadeBtn", "HomeScene_CardDetailContainer_MadeBtn", btn);
    takeIn_ =
        menu_parts::button(content, "TakeInBtn", "HomeScene_CardDetailContainer_TakeInBtn", btn);
    takeOut_ =
        menu_parts::button(content, "TakeOutBtn", "HomeScene_CardDetailContainer_TakeOutBtn", btn);
    make_->pressed.connect(this, &CardDetailContainer::_on_MakeBtn_pressed);
    made_->pressed.connect(this, &CardDetailContainer::_on_MadeBtn_pressed);
    takeIn_->pressed.connect(this, &CardDetailContainer::_on_TakeInBtn_pressed);
    takeOut_->pressed.connect(this, &CardDetailContainer::_on_TakeOutBtn_pressed);
    auto* close = content->make_child<CloseButton>();
    close->set_expand(true);
    close->set_size({12, 12});
    close->set_position({PANEL.size.x - 13, 1});

    // The moving card goes over the dialog.
    card_ = make_child<LiftedCard>(CARD);
    // Makes up for scaling about the centre. A 24 by 32 card at 1.5 grows by 6 and 8 on each side,
    // so the unscaled position is {66, 52} for the enlarged card's corner to land on {60, 44}.
    cardItemBasePosi = CARD_PLACE - CARD * ((1 - CARD_SCALE) / 2);

    dialog_->dialog_before_open.connect(this, &CardDetailContainer::fill_detail);
    dialog_->dialog_before_close.connect(
        this, &CardDetailContainer::home_card_detail_container_before_close);
    dialog_->dialog_after_close.connect(
        this, &CardDetailContainer::home_card_detail_container_after_close);
    hide();
}

// The -1 for a card without an entry matches none of the states 0 to 3, so such a card gets no row
// and no button.
int64_t CardDetailContainer::workshop_state() const {
    return dl::rec_int(workshop_entry(cardId_), "workshopState", -1);
}

Record CardDetailContainer::making_cost() const {
    return making_cost_of(cardId_);
}

// A card without a row, or without a rarity in it, is priced as "common". When the cost row is
// missing or holds no object, the result is an empty object, so callers can loop over it without a
// check; an empty cost means nothing is asked.
Record CardDetailContainer::making_cost_of(const std::string& cardId) {
    const Record* row = widget_support::card_row(cardId, "");
    const std::string rarity = row ? dl::rec_str(*row, "rarity", "common") : "common";
    const Record* cost = widget_support::table_row("SACRED_CARD_RARITY_DATA", rarity);
    const Record& prop = cost ? dl::rec_get(*cost, "rarityProp") : Record();
    return prop.is_object() ? prop : Record::object();
}

void CardDetailContainer::open_home_card_detail_dialog(WorkshopCardItem* card,
                                                       const std::string& source) {
    if (!card) return;
    // The card's data must be stored before open_dialog, because fill_detail hangs on the dialog's
    // opening signal and reads it.
    cardNode = dl::Ref<dl::Control>(card);
    sourceDialog = source;
    cardId_ = card->cardId;
    cardParam_ = card->cardParam.is_object() ? card->cardParam : Record::object();
    cardProfessionId_ = card->cardProfessionId;
    isUnEquip = false;
    show();
    dialog_->open_dialog("center");
    const int64_t state = workshop_state();
    // Cards not yet made use the flat picture; other states, -1 included, use the live one.
    if (state == 0 || state == 1)
        card_->show_flat(cardId_, true);
    else
        card_->show_live(cardId_, dl::rec_str(workshop_entry(cardId_), "type", ""));
    card_->lay_over(*card);
    // Full transparency stands in for hiding, so that only the moving copy is seen.
    // home_card_detail_container_after_close has to restore it.
    card->set_modulate(dl::Color(1, 1, 1, 0));
    card_->fly_to(cardItemBasePosi, CARD_SCALE);
}

void CardDetailContainer::fill_detail() {
    const Record* row = widget_support::card_row(cardId_, "");
    desc_->set_text(row ? dl::rec_str(*row, "desc", "") : "");
    // The children are gathered first because removing them while walking the row's own child list
    // would change that list under the loop.
    std::vector<dl::Node*> old;
    for (const auto& child : costRow_->children())
        old.push_back(child.get());
    for (dl::Node* n : old)
        n->remove_and_queue_free();
    const int64_t state = workshop_state();
    costRow_->set_visible(state == 0 || state == 1);
    holderRow_->set_visible(state == 2 || state == 3);
    if (state == 0 || state == 1) {
        int i = 0;
        // The cost is held in a local so that it outlives the loop over its items.
        const Record cost = making_cost();
        for (const auto& [material, number] : cost.items()) {
            auto* icon = costRow_->make_child<PropItem>(dl::str("PropItem", i));
            icon->init_prop_item(material, dl::rec_int(number, 0), 2);
            // Icons stand 38 apart: the first at x 6, the second at 44, the third at 82.
            icon->set_position({6.0 + 38.0 * i, 5});
            ++i;
        }
    } else if (state == 2) {
        holderHead_->show_role_head_icon("-1", false);
        holderLabel_->set_text("HomeScene_CardDetailContainer_BottomLabel_NoEq");
    } else if (state == 3) {
        // The head comes from the profession the card node carried at opening, not from a search
        // of the role list.
        holderHead_->show_role_head_icon(cardProfessionId_, false);
        holderLabel_->set_text("HomeScene_CardDetailContainer_BottomLabel_AlEq");
    }
    show_action();
}

void CardDetailContainer::show_action() {
    // Hiding all four first clears the choice of the previous opening; the branches below then
    // show one button at most.
    for (BaseButton* b : {make_, made_, takeIn_, takeOut_})
        b->hide();
    const int64_t state = workshop_state();
    if (state == 0 || state == 1) {
        make_->show();
    } else if (sourceDialog == "4006") {
        if (state == 2 || state == 3) made_->show();
    } else if (sourceDialog == "RoleEq") {
        if (state == 2) takeIn_->show();
        if (state == 3) takeOut_->show();
    } else if (state == 2 || state == 3) {
        takeIn_->show();
    }
}

void CardDetailContainer::home_card_detail_container_before_close() {
    card_->let_go();
    // cardNode is read only now, so a handler that points it at another node before closing
    // changes where the card flies. If the node is gone there is no flight, and isUnEquip stays as
    // it is until the next opening resets it.
    dl::Control* node = cardNode.get();
    if (!node) return;
    card_->fly_over(*node, isUnEquip);
    isUnEquip = false;
}

void CardDetailContainer::home_card_detail_container_after_close() {
    // Undoes the transparency on the node cardNode names now, which after a Take in can be the
    // slot's card. after_close runs last, when the detail is already hidden.
    if (dl::Control* node = cardNode.get()) node->set_modulate(dl::Color(1, 1, 1, 1));
    hide();
    if (after_close) after_close();
}

// ---------------- tilting ----------------

dl::TextureRect* CardDetailContainer::flat_card() const {
    return card_->flat();
}

SacredCardSprite* CardDetailContainer::live_card() const {
    return card_->live();
}

dl::Button* CardDetailContainer::card_button() const {
    return card_->button();
}

dl::Vec2 CardDetailContainer::tilt() const {
    return card_->tilt();
}

void CardDetailContainer::tilt_toward(dl::Vec2 canvasPoint) {
    card_->tilt_toward(canvasPoint);
}

// ---------------- actions ----------------

void CardDetailContainer::_on_MakeBtn_pressed() {
    HomeLiveCounts* counts = need_service(SLOT_HOME_COUNTS, "HomeCardDetailDialog");
    FlowManager* flow = services().flow;
    // One copy of the cost serves the check, the spending and the refund, so a refused save gives
    // back exactly what was taken.
    const Record cost = making_cost();
    if (!counts || !flow) return;
    // All materials are checked before one is spent. With a cost of 3 and 2 against counts of 5
    // and 1, the second fails and the first is still untouched. This test precedes the state test,
    // so an unseen card with too few materials gets the toast, not the warning.
    for (const auto& [material, number] : cost.items())
        if (counts->get_prop_num(material) < dl::rec_int(number, 0)) {
            toast("ToastInfo_repairFail");
            return;
        }
    if (workshop_state() != 1) {
        // Only a card that has been seen can be made; nothing is spent.
        dl::log::warn(
            dl::str(ORIGIN, "_on_MakeBtn_pressed 卡片状态有误: ", cardId_, "-", workshop_state()));
        return;
    }
    for (const auto& [material, number] : cost.items())
        counts->reduce_props(material, dl::rec_int(number, 0));
    if (!flow->save_home_4006_make_sacred_card(cardId_)) {
        // The save was refused: the materials go back.
        for (const auto& [material, number] : cost.items())
            counts->add_props(material, dl::rec_int(number, 0));
        return;
    }
    // cardNode is held as a plain control, so the cast finds out whether it is a card picture; a
    // node that is gone simply skips the recolouring.
    if (auto* card = dynamic_cast<WorkshopCardItem*>(cardNode.get()))
        card->set_card_shader_gray(false);
    dialog_->close_dialog();
    if (play_make_end) play_make_end(cardId_);
}

void CardDetailContainer::_on_MadeBtn_pressed() {
    toast("ToastInfo_alreadyRepair");
}

void CardDetailContainer::redraw_slots() {
    if (prepare_) prepare_->render_role_eq_container();
}

void CardDetailContainer::_on_TakeInBtn_pressed() {
    FlowManager* flow = services().flow;
    if (!dl::rec_has(cardParam_, "pid") || !flow) {
        dl::log::warn(dl::str(ORIGIN, "_on_TakeInBtn_pressed 数据错误"));
        return;
    }
    const int64_t pid = dl::rec_int(cardParam_, "pid", -1);
    const int64_t eqIdx = dl::rec_int(cardParam_, "eqIdx", -1);
    const int64_t state = workshop_state();
    if (state == 2) {
        if (!flow->save_home_4006_equip_eq(pid, eqIdx, cardId_)) return;
        toast("ToastInfo_runeCardEqSuccess");
    } else if (state == 3) {
        // A move is two saves. Taking a card from eq2 of role 5 to eq1 of role 7 empties the slot
        // of role 5 first, then fills eq1 of role 7; if that is refused, the card is put back into
        // eq2 of role 5. The holder's slot number therefore has to be found before the card is
        // taken out.
        int64_t holderSlot = -1;
        const Record* holder = holder_of(cardId_, &holderSlot);
        if (!holder) {
            dl::log::warn(dl::str(ORIGIN, "_on_TakeInBtn_pressed 未找到持有者: ", cardId_));
            return;
        }
        const int64_t holderPid = dl::rec_int(*holder, "pid", -1);
        if (!flow->save_home_4006_unequip_eq(holderPid, cardId_)) return;
        if (!flow->save_home_4006_equip_eq(pid, eqIdx, cardId_)) {
            // The target slot refused it: it goes back where it was.
            flow->save_home_4006_equip_eq(holderPid, holderSlot, cardId_);
            return;
        }
        toast("ToastInfo_runeCardChangeSuccess");
    } else {
        dl::log::warn(dl::str(ORIGIN, "_on_TakeInBtn_pressed 卡片状态有误: ", cardId_, "-", state));
        return;
    }
    redraw_slots();
    // The closing runs later from the call queue, so the reference is tested there in case the
    // container has gone by then.
    dl::Ref<CardDetailContainer> self(this);
    dl::call_deferred([self, eqIdx] {
        CardDetailContainer* me = self.get();
        if (!me) return;
        // Slot numbers run from 1 to 4 and the array from 0 to 3; the range test also keeps the -1
        // of a missing eqIdx from being used as an index.
        if (me->prepare_ && eqIdx >= 1 && eqIdx <= 4) {
            EqItem* slot = me->prepare_->eq_items()[static_cast<size_t>(eqIdx - 1)];
            if (dl::Control* target = slot ? slot->card_item() : nullptr) {
                // The new target must be set before close_dialog for the card to fly into the
                // slot. The slot's own card turns transparent meanwhile, so it does not show
                // twice; without such a card the old target stays.
                me->cardNode = dl::Ref<dl::Control>(target);
                target->set_modulate(dl::Color(1, 1, 1, 0));
            }
        }
        me->dialog_->close_dialog();
        if (me->close_slot_list) me->close_slot_list();
    });
}

void CardDetailContainer::_on_TakeOutBtn_pressed() {
    FlowManager* flow = services().flow;
    if (!dl::rec_has(cardParam_, "pid") || !flow) {
        dl::log::warn(dl::str(ORIGIN, "_on_TakeOutBtn_pressed 数据错误"));
        return;
    }
    // A refused save leaves the dialog open, with no toast and no redraw.
    if (!flow->save_home_4006_unequip_eq(dl::rec_int(cardParam_, "pid", -1), cardId_)) return;
    toast("ToastInfo_runeCardUnEq");
    redraw_slots();
    // Has to be set before close_dialog, since the closing handler passes it to the flight and
    // then clears it.
    isUnEquip = true;
    dialog_->close_dialog();
}
