#pragma once
// The cards that the run's offering dialogs show, taken by dragging them
// onto a role's card slot in the normal panel: `CardItem`, a card for sale
// in the run's shop, and `SacredCard`, a card of the card choice and of the
// recovery room. Both behave alike:
//
// Press (button down), unless refused: the dialog's `pressedSacredCardId`
// becomes the card's id, a mini card of the card is made at the member's
// starting point and added to the battle's interface layer, the card is
// held (its picture grows to the held scale in 0.2 s) and the description
// tip opens. Release or click: the dialog holds no card any more, the card
// rests again and the tip hides; on the next frame the mini card hands its
// drop to the normal panel and goes. One card is held at a time: a press
// while the dialog holds a card (a second finger) is refused, and only the
// held card's own release ends the hold.
//
// `cancel_hold` ends a hold without a drop: the mini card goes (the slots'
// light and size with it), the normal panel's drop record is cleared, the
// card rests and the tip hides; the finger's later release does nothing.
// The dialogs call it for each of their cards as they begin to close, so a
// card never lands after its dialog has gone, and a press taken away from
// the card (the window losing focus) calls it too.
//
// Tilt: while held, a drag of touch 0 or 1 closer than 25 px to the card
// tilts the picture towards the finger (y-rotation = offset x, x-rotation =
// minus offset y); farther, or when not held, the tilt returns to rest at
// 50 a second (a rotation of 1 or less snaps to 0). The card shows its held
// look ("selected") while it is the dialog's pressed card and its mini card
// is 20 px or more from where it was picked up, else "RESET".
//
//                   CardItem (shop)              SacredCard (choice, recovery)
//   rest / held     0.5 / 0.65                   0.9 / 1.1
//   refused press   a bought card (and the       while it shows its back or
//                   dialog's pressed id cleared) turns (`canPressed` false), or
//                                                while the dialog's cards burn
//   mini card at    the picture                  the widget's own position
//   held look       as above                     only while `canPressed`
//
// A card record {id, type, name, desc, story, scType, scParam, dew, hook}
// (an offer also carries rarity and hasBuy) is copied into the fields of
// the same names (`cardId`, `cardType`, `cardName` ...).
//
// The widgets live in the namespace `run_offer`: the card engine has its own
// `SacredCard` (a card's effect) and the camp's workshop its own `CardItem`.

#include <string>

#include "Scenes/Battle/Dialog/CardOffer.h"
#include "engine/core/object.h"
#include "engine/core/record.h"
#include "engine/ui/controls.h"

class MiniSacredCard;
class SacredCardSprite;
namespace dl {
class AnimationPlayer;
class TextureButton;
class Tween;
} // namespace dl

namespace run_offer {

// The dew's picture beside a price: a square of `DEW_ICON` at a place.
inline constexpr double DEW_ICON = 6;
void dew_picture(dl::Node* parent, dl::Vec2 at);

class OfferedCard : public dl::Control {
public:
    static constexpr double SELECT_TIME = 0.2;
    static constexpr double TILT_RADIUS = 25;
    static constexpr double TILT_RETURN_SPEED = 50;

    OfferedCard(std::string name, CardOfferContent* owner, const CardDropParts& parts,
                double restScale, double heldScale, dl::Vec2 size);

    std::string cardId = "-1";
    std::string cardType;
    std::string cardName;
    std::string desc;
    std::string story;
    std::string scType = "normal";
    dl::Record scParam;
    int64_t dew = 0;
    dl::Record hook = dl::Record::array();

    bool hasSelectedCard() const { return hasSelectedCard_; }
    void set_hasSelectedCard(bool held);
    bool has_card_repristination = true;
    dl::Ref<MiniSacredCard> MiniSacredCardNode;

    void _on_TextureButton_button_down();
    void _on_TextureButton_button_up();
    void _on_TextureButton_pressed();
    // Ends a hold of this card without a drop (nothing when not held).
    void cancel_hold();
    // Whether this card is the one held now.
    bool holding() const { return holding_; }

    CardOfferContent* owner() const { return owner_; }
    SacredCardSprite* picture() const { return picture_; }
    dl::TextureButton* button() const { return button_; }
    dl::AnimationPlayer* clips() const { return clips_; }

    void _input(const dl::InputEvent& event) override;
    void _process(double delta) override;

protected:
    void copy_record(const dl::Record& card);
    // Whether a press is refused now (it may clear the dialog's card).
    virtual bool refuses_press() = 0;
    // Whether a release counts now.
    virtual bool takes_release() const { return true; }
    // Whether the held look may show now.
    virtual bool may_show_held() const { return true; }
    // Where the mini card starts, in the interface layer's coordinates.
    virtual dl::Vec2 mini_card_start() const = 0;
    // Where the picture's centre stands on the canvas.
    dl::Vec2 picture_canvas_point() const;
    void end_hold();

    CardOfferContent* owner_;
    CardDropParts parts_;
    const double restScale_;
    const double heldScale_;
    bool hasSelectedCard_ = false;
    // This card's press is the dialog's held card.
    bool holding_ = false;
    SacredCardSprite* picture_;
    dl::TextureRect* back_;
    dl::TextureButton* button_;
    dl::AnimationPlayer* clips_;
    dl::Tween* tween_;
};

// A card for sale in the run's shop.
class CardItem : public OfferedCard {
public:
    static constexpr double REST_SCALE = 0.5;
    static constexpr double HELD_SCALE = 0.65;

    CardItem(std::string name, CardOfferContent* owner, const CardDropParts& parts);
    const char* class_name() const override { return "CardItem"; }

    bool hasBuy = false;

    // Copies the offer; the price shows its dew; a bought offer shows as
    // bought, else the picture shows with its border effect on.
    void int_sacred_card(const dl::Record& card);
    // Shows the card as bought: the strike line over the price, no picture.
    void buy_success();

    dl::Label* dew_label() const { return dewLabel_; }
    dl::ColorRect* delete_line() const { return deleteLine_; }

protected:
    bool refuses_press() override;
    dl::Vec2 mini_card_start() const override;

private:
    dl::Label* dewLabel_;
    dl::ColorRect* deleteLine_;
};

// A card of the card choice or the recovery room.
class SacredCard : public OfferedCard {
public:
    static constexpr double REST_SCALE = 0.9;
    static constexpr double HELD_SCALE = 1.1;
    static constexpr double TURN_TIME = 0.3;
    static constexpr double REFRESH_TIME = 0.5;
    // "dissolve_value" of a whole card.
    static constexpr double WHOLE = 1.1;

    SacredCard(std::string name, CardOfferContent* owner, const CardDropParts& parts);
    const char* class_name() const override { return "SacredCard"; }

    bool canPressed = false;

    // Copies the record and shows the widget: with the back shown it cannot
    // be taken until it turns; without, it can, with its border effect on.
    void int_sacred_card(const dl::Record& card, bool showBack = false);
    // Turns a card that shows its back ("open"; takeable at the clip's end).
    void show_card_front();
    void show_card_front_anim_end();
    // Turns to a new card ("refresh"), takeable again at the clip's end.
    void refresh_sacred_card(const dl::Record& card);
    void _refresh_sacred_info_anim();
    // -1 hides the widget; any other value is the burning of its picture.
    void set_sacred_state(double fireTime);
    // No card: shown, whole, with its border effect.
    void reset_sacred_state();

    dl::TextureRect* back() const { return back_; }

protected:
    bool refuses_press() override;
    bool takes_release() const override { return canPressed; }
    bool may_show_held() const override { return canPressed; }
    dl::Vec2 mini_card_start() const override;

private:
    void build_clips();
};

} // namespace run_offer
