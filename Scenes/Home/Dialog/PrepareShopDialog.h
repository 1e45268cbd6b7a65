#pragma once
// The preparation shop (`DialogCanvasLayer/PrepareShopDialog` of the run
// preparation, content at `Bg/Content`): the camp shop's twelve slots (the
// game record's "4007shop", cells in `Container/ShopListContainer`) above
// the bag's six (`battleBagData`, `Container/Bag`). A prop dragged from a
// shop cell onto a free bag cell is bought for its price (`pay` of its
// battle-prop row, taken from the camp top bar's live counts); one dragged
// from the bag onto a free shop cell is sold back for the same price. Each
// completed move is saved at once with the live counts. The shopkeeper
// (`ManPop`) shows the dragged prop's price while it is held and comments on
// every drop.
//
// The drag itself is the shared dragged icon (MiniBagProp, made in the
// preparation's `DialogCanvasLayer`); this content is its owner
// (PropDragOwner): the icon names the target cell and hands the drop over.
// A drop on an occupied cell, a purchase without enough of the price's
// material, a drop without a target and a release within 10 px of the
// pick-up change nothing.

#include <array>
#include <cstdint>
#include <string>

#include "Components/Bag/PropDrag.h"
#include "engine/core/signal.h"
#include "engine/ui/controls.h"

class Bag;
class BagPropDescItem;
class BaseButton;
class DialogConatiner;
namespace dl {
class AnimationPlayer;
class CanvasLayer;
class RichTextLabel;
class TextureButton;
} // namespace dl

namespace prepare_shop {

// One shop cell: a slot of "4007shop".
class PropItem : public PropDropCell {
public:
    static constexpr double CELL_SIZE = 20;
    static constexpr const char* FOLDER = "Assets/Images/Home/GUI/PrepareEquipmentDialog/";

    explicit PropItem(int selfIdx);
    const char* class_name() const override { return "PrepareShopPropItem"; }

    // The slot's prop, "-1" when empty.
    std::string selfBattlePropId = "-1";

    // A locked slot shows the lock mark and nothing else; an open one the
    // prop's picture, or none when empty.
    void render_prop_item(const std::string& type, const std::string& battlePropId);
    bool lit() const { return lit_; }

    void on_high_light_prop_border() override;
    void off_high_light_prop_border() override;

    dl::TextureRect* border() const { return border_; }
    dl::TextureRect* prop_image() const { return prop_; }
    dl::TextureRect* lock_mark() const { return lock_; }
    dl::TextureButton* button() const { return button_; }

    dl::Signal<int, std::string> prop_item_btn_press_down{this, "prop_item_btn_press_down"};
    dl::Signal<int, std::string> prop_item_btn_press_up{this, "prop_item_btn_press_up"};
    dl::Signal<int, std::string> prop_item_btn_pressed{this, "prop_item_btn_pressed"};

private:
    bool lit_ = false;
    dl::TextureRect* border_;
    dl::TextureRect* prop_;
    dl::TextureRect* lock_;
    dl::TextureButton* button_;
};

// The shopkeeper and its two speech bubbles: a text bubble and a price
// bubble, each set at a key of its clip ("playText", "playBuy").
class ManPop : public dl::Control {
public:
    static constexpr const char* NORMAL =
        "HomeScene_PrepareEquipmentDialog_PrepareShop_Manpop_Normal";

    ManPop();
    const char* class_name() const override { return "ManPop"; }

    void reset_pop_info();
    // A translation key; `payType`, when given, fills the placeholder
    // "{payType}" of its text with the material's picture, 10 px high.
    void show_text_pop(const std::string& key, const std::string& payType = "");
    // The price of a prop from a side ("shop": "-", "bag": "+").
    void show_buy_pop(const std::string& sourceType, const std::string& propId);
    void buy_prop_item();
    void sell_prop_item();

    void _to_set_text_pop_info();
    void _to_set_buy_pop_info();

    const std::string& pop_text() const { return text_; }
    dl::RichTextLabel* text_pop() const { return textLabel_; }
    dl::RichTextLabel* buy_pop() const { return buyLabel_; }
    dl::Control* text_bubble() const { return textBubble_; }
    dl::Control* buy_bubble() const { return buyBubble_; }
    dl::AnimationPlayer* animation_player() const { return player_; }

private:
    std::string text_ = NORMAL;
    std::string payType_;
    std::string buySource_ = "shop";
    std::string buyProp_ = "-1";
    dl::Control* textBubble_;
    dl::RichTextLabel* textLabel_;
    dl::Control* buyBubble_;
    dl::RichTextLabel* buyLabel_;
    dl::AnimationPlayer* player_;
};

} // namespace prepare_shop

class PrepareShopDialogContent : public dl::Control, public PropDragOwner {
public:
    static constexpr int SHOP_CELLS = 12;

    PrepareShopDialogContent();
    const char* class_name() const override { return "PrepareShopDialogContent"; }

    // The dialog this content stands in and the layer the dragged icon goes
    // in (the preparation's `DialogCanvasLayer`).
    void attach(DialogConatiner* dialog, dl::CanvasLayer* dragLayer);
    // Opens the dialog "default" from a point (the shop button's centre).
    void open_prepare_shop_dialog(dl::Vec2 from);

    void render_shop_list();
    void render_bag(bool isBuy);

    // PropDragOwner.
    void set_select_prop_cache(int idx, const std::string& sourceType) override;
    void clear_select_prop_cache() override;
    void add_prop_from_cache() override;
    void show_or_hide_select_item_icon(bool isShow) override;

    // The price of a prop: {type, num}; num -1 for a prop without a row.
    static std::pair<std::string, int64_t> price_of(const std::string& propId);

    prepare_shop::PropItem* shop_cell(int idx) const;
    Bag* bag() const { return bag_; }
    prepare_shop::ManPop* man_pop() const { return man_; }
    BagPropDescItem* desc_item() const { return desc_; }
    DialogConatiner* dialog() const { return dialog_; }

private:
    void on_opening();
    void on_closed();
    void press_down(const std::string& side, int idx, const std::string& propId, dl::Control* cell,
                    dl::Control* picture);
    void press_up(dl::Control* cell);
    PropDropCell* cell_on(const std::string& side, int idx) const;
    dl::Control* picture_on(const std::string& side, int idx) const;
    // A prop dropped from a shop cell on a bag cell (bought) or back
    // (sold): the target must be free and open, a purchase must be paid
    // for, and the trade is saved before anything is shown.
    enum class Trade { Buy, Sell };
    void trade(Trade way, int fromIdx, int toIdx);

    DialogConatiner* dialog_ = nullptr;
    dl::CanvasLayer* dragLayer_ = nullptr;
    std::array<prepare_shop::PropItem*, SHOP_CELLS> cells_{};
    Bag* bag_;
    BagPropDescItem* desc_;
    prepare_shop::ManPop* man_;
};
