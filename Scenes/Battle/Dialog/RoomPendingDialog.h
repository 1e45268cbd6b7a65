#pragma once
// The shop, card-choice, recovery and event rooms of the map. A room whose
// dialog is built opens it through that dialog's `open`; the others open
// their room's dialog (`Dialog/BusinessDialog`, `SacredSelectDialog`,
// `RecoverDialog`, `EventDialog`) with a short note that the room cannot be
// entered yet and an OK button. Once that note has closed (OK, or the
// cancel action) the room's card closes, as when a room is done, so the run
// goes on.

#include <functional>
#include <string>

#include "Scenes/Battle/Dialog/MapDialog.h"
#include "engine/core/object.h"
#include "engine/ui/controls.h"

namespace dl {
class Button;
}

// The content of one such dialog.
class RoomPendingContent : public dl::Control {
public:
    RoomPendingContent();
    const char* class_name() const override { return "RoomPendingContent"; }

    // Opens `container` (this content's dialog) for `card` (may be null: a
    // room command opened it), titled with the room's key.
    void open_for(MapItem* card, DialogConatiner& container, const std::string& titleKey);
    void _on_OkBtn_pressed();
    void _on_dialog_after_close();

    dl::Label* title() const { return title_; }
    dl::Button* ok_button() const { return ok_; }

private:
    DialogConatiner* container_ = nullptr;
    dl::Ref<MapItem> card_;
    dl::Label* title_;
    dl::Button* ok_;
};

// The four dialogs, as the map reaches them.
class RoomPendingDialogs : public MapRoomDialogsPort {
public:
    // The room's own dialog, called with the card and the room's data:
    //   business (card, rule, null)      card choice (card, cardList, rule)
    //   recovery (card, null, null)      event (card, eventId, null)
    using Opener = std::function<void(MapItem&, const dl::Record&, const dl::Record&)>;
    struct Dialog {
        DialogConatiner* container = nullptr;
        RoomPendingContent* content = nullptr;
        Opener open;
    };
    Dialog business, sacred, recover, event;

    void open_business_dialog(MapItem& card, const dl::Record& rule) override;
    void open_sacred_dialog(MapItem& card, const dl::Record& cardList,
                            const dl::Record& rule) override;
    void open_recover_dialog(MapItem& card) override;
    void open_event_dialog(MapItem& card, const std::string& eventId) override;

    // Puts a pending content into `container` and returns the pair.
    static Dialog install(DialogConatiner* container);
};
