#pragma once
// The camp trade (`GUI/Dialog/BottomBarDialogContainer/4007`, content at
// `Bg/Content`), opened by the shop building of the bottom menu and by its
// ground prop "3102": the trader's five offers, the game record's "4007",
// one row each (`Offer0` .. `Offer4`): the material given and its number
// (`Goods`), the material asked for it and its price (`Price`), and the
// `TradeButton`.
//
// The price. Each material has a worth in coin, about what a carriage run
// pays of it (220 coin, 20 of "5001", 20 of "5002" and 4 of "5003"): coin 1,
// "5001" 10, "5002" 10, "5003" 50. The price is the goods' worth counted in
// the asked material, rounded up, and at least 1, so the trader never gives
// more than it takes: {"5001", 8, "5003"} is 80 coin of goods for 2 of
// "5003"; {"coin", 25, "5001"} costs 3 of "5001".
//
// A trade takes the price from the top bar's live counts and gives the
// goods to them, then saves with `save_home_charge_4007_shop_props` (which
// stores the live counts and empties the offer); a refused save gives both
// back, so the counts and the record agree. The button is greyed while the
// live count of the asked material is below the price. A used offer
// ({"-1", 0, "-1"}) shows as taken; so does one the tables cannot price.
//
// Renewal. When the camp opens after a run (its start-up closes the task of
// a finished run) and the trade is open, five new offers are drawn from the
// game's random source and saved with `save_home_update_4007_shop_props_list`:
// each gives one of the four materials in an amount by that material (coin
// 20 to 40 by fives, "5001" and "5002" 3 to 8, "5003" 1 or 2) and asks
// another of them. Leaving the camp and coming back without a run keeps the
// offers and what was taken.
//
// Ways out: the close button, a tap on the dim mask, the cancel key and the
// back button; nothing is left half done, since a trade is one press.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/record.h"
#include "engine/ui/controls.h"

class BaseButton;
class DialogConatiner;
class PropItem;
namespace dl {
class Random;
}

namespace camp_trade {

inline constexpr int OFFERS = 5;

// A material's worth in coin; 0 for an id that is no material.
int64_t worth(const std::string& material);
// The number of the asked material that an offer costs; -1 for a used
// offer or one whose materials have no worth.
int64_t price_of(const dl::Record& offer);
// Whether an offer can no longer be traded (used, or not a priced offer).
bool is_taken(const dl::Record& offer);
// The used offer that stands in the record after a trade.
dl::Record taken_offer();
// Five new offers, drawn from `rng`.
dl::Record draw_offers(dl::Random& rng);

} // namespace camp_trade

// One row of the trade.
class TradeOfferItem : public dl::Control {
public:
    static constexpr double WIDTH = 212;
    static constexpr double HEIGHT = 18;

    TradeOfferItem();
    const char* class_name() const override { return "TradeOfferItem"; }

    // Shows an offer; `canPay`: the live count meets its price.
    void render(const dl::Record& offer, bool canPay);

    PropItem* goods() const { return goods_; }
    PropItem* price() const { return price_; }
    dl::Label* for_label() const { return for_; }
    dl::Label* taken_label() const { return taken_; }
    BaseButton* trade_button() const { return button_; }

private:
    dl::ColorRect* bg_;
    PropItem* goods_;
    dl::Label* for_;
    PropItem* price_;
    dl::Label* taken_;
    BaseButton* button_;
};

class CampTradeContent : public dl::Control {
public:
    static constexpr dl::Rect2 PANEL{{32, 16}, {224, 128}};

    CampTradeContent();
    const char* class_name() const override { return "CampTradeContent"; }

    // The dialog this content stands in: its opening draws the rows, a tap
    // on its mask closes it.
    void attach(DialogConatiner* dialog);

    // Draws every row from the record and the live counts.
    void render_offers();
    // Trades the offer at `idx` (see above); false when nothing was traded.
    bool trade(int idx);
    // Draws and saves five new offers when the trade is open (the camp's
    // start-up after a run); false when nothing was renewed.
    bool renew_offers_after_run();

    TradeOfferItem* row(int idx) const;
    dl::Label* tip_label() const { return tip_; }

private:
    DialogConatiner* dialog_ = nullptr;
    dl::Label* tip_;
    std::array<TradeOfferItem*, camp_trade::OFFERS> rows_{};
};
