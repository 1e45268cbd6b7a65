#pragma once
// What the battle's card-offering dialogs (the run's shop, the recovery room
// and the card choice) share with their card widgets, the dragged mini card
// and the normal panel's card slots.
//
// A dialog content that offers cards derives from `CardOfferContent`: its
// widgets write the id of the card being held into `pressedSacredCardId`
// (empty when none); the mini card completes the drop on the first frame in
// which no offering dialog holds a card. After a drop the normal panel calls
// the content of the dialog that is open: the shop answers whether a card
// can be paid for and takes the payment; the recovery room and the card
// choice burn their cards away. `sacredDestroyTime` is -1 while no card is
// burning, else the seconds of burning left (from 1.0 down).

#include <string>

class CardDescTip;
class NormalPanel;
namespace dl {
class Node;
}

class CardOfferContent {
public:
    virtual ~CardOfferContent() = default;

    std::string pressedSacredCardId;
    double sacredDestroyTime = -1;

    // The shop: whether it sells `cardId` and the run's dew pays for it.
    virtual bool has_can_buy_card(const std::string& cardId) {
        (void)cardId;
        return true;
    }
    // The shop: `cardId` was equipped or used; pay for it and mark it sold.
    virtual void buy_sacred_cards_success(const std::string& cardId) { (void)cardId; }
    // The recovery room and the card choice: `cardId` was taken; the others
    // burn away and the dialog closes.
    virtual void destroy_sacred_cards(const std::string& cardId) { (void)cardId; }
};

// What an offered card needs to make its mini card: the drop target, the
// description tip and the interface layer the mini card is added to. The
// battle scene hands it to each offering dialog.
struct CardDropParts {
    NormalPanel* normalPanel = nullptr;
    CardDescTip* descTip = nullptr;
    dl::Node* gui = nullptr;
};
