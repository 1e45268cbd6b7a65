#pragma once
// The run's shop (`GUI/Dialog/BusinessDialog`, content at `.../Bg/Content`),
// opened from a shop room ("Sd") of the map. It sells four sacred cards
// (`BusinessCardContainer`) and, once the camp's shop building "4007" is
// open, three battle props (`BusinessBagPropsContainer`, behind the
// `Curtain`), all for dew.
//
// Offers: drawn at the room's first opening and kept in the room's offer
// cache (`businessCardNode`'s cacheData: isinit, business.sacred,
// business.props), which that opening saves; later openings, also after a
// reload, show the same offers with their bought marks. The first prop
// offer is always "smallHealBottle".
//
// A card is bought by dragging it onto a role's card slot of the normal
// panel, which asks `has_can_buy_card` first and calls
// `buy_sacred_cards_success` after it equipped or used the card. A prop is
// bought by dragging it into an empty cell of the bag, which the shop opens
// beside itself in the mode "shop" (only with the building open):
//   press    the prop grows, a mini prop follows the finger, the prop tip
//            opens; the mini prop reports the bag cell under it
//            (`set_select_prop_cache`: lit and enlarged; leaving every cell
//            `clear_select_prop_cache`);
//   release  the next frame, a drop within 10 px of the start buys nothing;
//            else `add_prop_from_cache`: an empty or bought prop, a full
//            target slot: nothing; too little dew: "ToastInfo_buyFailNoDew";
//            otherwise the dew is paid, the slot takes the prop, the offer
//            is marked bought (stored in the run record without a save),
//            "ToastInfo_buySuccess", and the curtain closes after the last
//            prop. The target is unlit after every drop.
// Closing the shop closes the bag with it; the room stays on the map until
// the player skips it.
//
// Every close of the shop (a press outside its panel, the cancel key, the
// back button, the close request) first ends the drags started in it: a
// card being dragged goes back without a drop (nothing equipped, nothing
// paid) and a prop being dragged goes back without a purchase (its icon
// freed, the bag's cells unlit). A close of the bag beside it ends a prop's
// drag the same way, since the prop has nowhere left to go, and so does a
// press taken away (the window losing focus); a prop is only bought while
// the shop is open and the bag stands beside it. The same holds for a card's
// press taken away.

#include <cstdint>
#include <string>
#include <vector>

#include "Components/Bag/PropDrag.h"
#include "Scenes/Battle/Dialog/CardOffer.h"
#include "engine/core/object.h"
#include "engine/core/record.h"
#include "engine/ui/controls.h"

class Battle;
class DialogConatiner;
class MapItem;
class MiniBagProp;
class BusinessDialog;
namespace run_offer {
class CardItem;
}
namespace dl {
class AnimatedSprite;
class AnimationPlayer;
class TextureButton;
class Tween;
} // namespace dl

// One prop of the shop (class name "PropItem"), a drop cell of the source
// "shop".
class ShopPropItem : public PropDropCell {
public:
    static constexpr double SIZE = 18;
    static constexpr double FLOW_MAX_START = 1.8;

    explicit ShopPropItem(int selfIdx);
    const char* class_name() const override { return "PropItem"; }

    std::string selfBattlePropId = "-1";
    bool hasBuy() const { return hasBuy_; }
    // True: the strike line over the price, the picture hidden.
    void set_hasBuy(bool bought);

    void render_shop_prop_item(const dl::Record& offer, int idx);
    // A shop's prop is never lit as a target.
    void on_high_light_prop_border() override {}
    void off_high_light_prop_border() override {}

    dl::TextureRect* picture() const { return picture_; }
    dl::Label* price() const { return price_; }
    dl::TextureRect* delete_line() const { return deleteLine_; }
    dl::TextureButton* button() const { return button_; }

    dl::Signal<ShopPropItem*> prop_item_btn_press_down{this, "prop_item_btn_press_down"};
    dl::Signal<ShopPropItem*> prop_item_btn_press_up{this, "prop_item_btn_press_up"};
    dl::Signal<ShopPropItem*> prop_item_btn_pressed{this, "prop_item_btn_pressed"};
    // The press was taken away (the window lost focus): a cut, no drop.
    dl::Signal<ShopPropItem*> prop_item_btn_press_cancelled{this, "prop_item_btn_press_cancelled"};

private:
    dl::TextureRect* picture_;
    dl::Control* dew_;
    dl::Label* price_;
    dl::TextureRect* deleteLine_;
    dl::TextureButton* button_;
    dl::AnimationPlayer* clips_;
    bool hasBuy_ = false;
};

class BusinessDialog : public dl::Control, public PropDragOwner, public CardOfferContent {
public:
    static constexpr double WIDTH = 200;
    // The title's strip above the wares and the hint's line below them.
    static constexpr double HEADER = 12;
    static constexpr double HEIGHT = 66;
    static constexpr dl::Vec2 OPEN_FROM{144, 0};
    static constexpr int CARD_COUNT = 4;
    static constexpr int PROP_COUNT = 3;

    explicit BusinessDialog(Battle* battle);
    const char* class_name() const override { return "BusinessDialog"; }

    void set_container(DialogConatiner* container);
    DialogConatiner* container() const { return container_; }

    // ---- state ----
    dl::Ref<MapItem> businessCardNode;
    dl::Record probabilityRule;

    void open_business_dialog(MapItem& card, const dl::Record& rule);
    // ---- CardOfferContent: the normal panel's drop of a shop card ----
    bool has_can_buy_card(const std::string& cardId) override;
    void buy_sacred_cards_success(const std::string& cardId) override;

    // ---- PropDragOwner ----
    void set_select_prop_cache(int idx, const std::string& sourceType) override;
    void clear_select_prop_cache() override;
    void add_prop_from_cache() override;
    void show_or_hide_select_item_icon(bool isShow) override;

    void _on_BusinessDialog_dialog_before_open();
    void _on_BusinessDialog_dialog_after_open();
    void _on_BusinessDialog_dialog_before_close();
    // Ends the drag of a card or a prop without a purchase.
    void end_drags();
    void end_prop_drag();
    void _on_BusinessDialog_dialog_after_close() {}
    void _on_prop_item_press_down(ShopPropItem* item);
    void _on_prop_item_press_up(ShopPropItem* item);
    void _on_prop_item_pressed(ShopPropItem* item);
    void _on_prop_item_press_cancelled(ShopPropItem* item);

    // ---- parts ----
    const std::vector<run_offer::CardItem*>& cards() const { return cards_; }
    const std::vector<ShopPropItem*>& props() const { return props_; }
    dl::AnimatedSprite* curtain() const { return curtain_; }
    dl::Control* card_container() const { return cardContainer_; }
    dl::Control* props_container() const { return propsContainer_; }

    // The room's offer cache (an empty record without a room card).
    dl::Record& cache();
    static bool shop_building_open();

private:
    void render_cards();
    void render_props();
    bool all_props_bought() const;
    PropDropCell* bag_cell(int idx) const;
    int64_t prop_price(const std::string& propId) const;
    int64_t dew() const;
    void toast(const char* key) const;

    Battle* battle_;
    DialogConatiner* container_ = nullptr;
    dl::Control* cardContainer_;
    dl::Control* propsContainer_;
    dl::AnimatedSprite* curtain_;
    std::vector<run_offer::CardItem*> cards_;
    std::vector<ShopPropItem*> props_;
    // The prop icon of the drag under way, while it lives.
    dl::Ref<MiniBagProp> miniProp_;
    dl::Record noCache_ = dl::Record::object();
    // Bumped at each opening: the one-frame curtain set-up of an opening
    // that was followed by another does nothing.
    uint64_t opening_ = 0;
};
