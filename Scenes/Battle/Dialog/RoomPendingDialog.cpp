/*
 * Shows a short note for a map room that has no dialog of its own plugged in, and passes the room
 * on to its own dialog where there is one. Each of the four open methods tests its `open` callback
 * and falls back to the note. Closing the note, by whichever way, reaches
 * `_on_dialog_after_close`, which closes the room's card so that the map can go on.
 */
#include "Scenes/Battle/Dialog/RoomPendingDialog.h"

#include "Components/Common/Build.h"
#include "Components/Common/Theme.h"
#include "Components/Dialog/DialogConatiner.h"
#include "engine/ui/button.h"

namespace {
constexpr dl::Vec2 PANEL{200, 120};
} // namespace

RoomPendingContent::RoomPendingContent() : dl::Control("Content") {
    set_size(PANEL);
    set_mouse_filter(dl::MouseFilter::Ignore);
    title_ = build::label(this, "Title", "", {0, 16});
    title_->set_size({PANEL.x, 10});
    title_->set_align(dl::Label::Align::Center);
    auto* desc = build::label(this, "Desc", "BattleScene_RoomPending_Desc", {16, 40});
    desc->set_size({PANEL.x - 32, 40});
    desc->set_autowrap(true);
    desc->set_align(dl::Label::Align::Center);
    ok_ = make_child<dl::Button>("OkBtn", "BattleScene_RoomPending_OkBtn");
    ok_->set_font_size(theme::FONT_SIZE);
    ok_->set_position({PANEL.x / 2 - 30, 90});
    ok_->set_size({60, 16});
    ok_->pressed.connect(this, &RoomPendingContent::_on_OkBtn_pressed);
}

void RoomPendingContent::open_for(MapItem* card, DialogConatiner& container,
                                  const std::string& titleKey) {
    // The signal is connected only when the container changes. Connecting on every opening would
    // run the close handler several times for one closing.
    if (container_ != &container) {
        container_ = &container;
        container.dialog_after_close.connect(this, &RoomPendingContent::_on_dialog_after_close);
    }
    card_ = card;
    title_->set_text(titleKey);
    container.open_dialog("center", container.global_position());
}

void RoomPendingContent::_on_OkBtn_pressed() {
    // OK only closes the dialog. The room's card is dealt with after the closing, on the same path
    // that a cancel takes.
    if (container_) container_->close_dialog();
}

void RoomPendingContent::_on_dialog_after_close() {
    MapItem* card = card_.get();
    // The reference is cleared before the card is called. If that call opened this note for
    // another card, clearing afterwards would lose the new one. A null card, from a room command
    // or one already gone, is skipped.
    card_.reset();
    if (card) card->_on_CloseBtn_pressed();
}

RoomPendingDialogs::Dialog RoomPendingDialogs::install(DialogConatiner* container) {
    Dialog d;
    d.container = container;
    if (container) {
        container->set_panel_rect({{44, 21}, PANEL});
        // The container takes ownership of the content, and `d.content` is a plain pointer to it.
        // With a null container both stay null, and the helper `open` below then does nothing.
        d.content = container->set_content(std::make_unique<RoomPendingContent>());
    }
    return d;
}

namespace {
void open(RoomPendingDialogs::Dialog& d, MapItem& card) {
    if (!d.container || !d.content) return;
    d.content->open_for(&card, *d.container,
                        map_card_face(dl::rec_str(card.room(), "type", "")).titleKey);
}
} // namespace

void RoomPendingDialogs::open_business_dialog(MapItem& card, const dl::Record& rule) {
    if (business.open)
        business.open(card, rule, dl::Record());
    else
        open(business, card);
}

void RoomPendingDialogs::open_sacred_dialog(MapItem& card, const dl::Record& cardList,
                                            const dl::Record& rule) {
    if (sacred.open)
        sacred.open(card, cardList, rule);
    else
        open(sacred, card);
}

void RoomPendingDialogs::open_recover_dialog(MapItem& card) {
    if (recover.open)
        recover.open(card, dl::Record(), dl::Record());
    else
        open(recover, card);
}

void RoomPendingDialogs::open_event_dialog(MapItem& card, const std::string& eventId) {
    // The id is wrapped in a record to fit the callback's signature, which all four rooms share.
    if (event.open)
        event.open(card, dl::Record(eventId), dl::Record());
    else
        open(event, card);
}
