/*
 * Lets the player swap materials at the camp against a short list of offers kept in the game
 * record. An offer stores goods, number and the material asked for; its price is worked out from
 * the worth table whenever it is needed. The dialog content draws one row for each offer when it
 * opens, and a row's button leads to trade(), which moves the live counts first, then saves, and
 * undoes the counts if the save is refused. A separate call draws new offers after a run.
 */
#include "Scenes/Home/Dialog/CampTrade.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "Components/Bag/PropItem.h"
#include "Components/Common/BaseButton.h"
#include "Components/Common/Build.h"
#include "Components/Common/MenuParts.h"
#include "Components/Common/WidgetSupport.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/GameIds.h"
#include "Scripts/Global/HomeLiveCounts.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/Services.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

using dl::Record;

namespace camp_trade {

namespace {

// One row of the worth table. least, most and step bound the amount given; most - least has to be
// a multiple of step for most itself to be reachable.
struct Material {
    std::string_view id;
    int64_t worth;             // in coin
    int64_t least, most, step; // the amounts an offer gives of it
};
// About what a carriage run pays of each (220 coin, 20, 20 and 4).
constexpr std::array<Material, 4> MATERIALS = {{
    {"coin", 1, 20, 40, 5},
    {"5001", 10, 3, 8, 1},
    {"5002", 10, 3, 8, 1},
    {"5003", 50, 1, 2, 1},
}};
static_assert(MATERIALS.size() == MATERIAL_KEYS.size(), "every material has its worth");

// A linear search over four entries; null means an id that is not traded, "-1" included.
const Material* material(const std::string& id) {
    for (const Material& m : MATERIALS)
        if (m.id == id) return &m;
    return nullptr;
}

} // namespace

// 0 stands for an unknown id, and price_of turns that into "no price".
int64_t worth(const std::string& id) {
    const Material* m = material(id);
    return m ? m->worth : 0;
}

// Returns how many of the asked material pay for the goods, or -1 if the offer has no valid price.
int64_t price_of(const Record& offer) {
    const int64_t given = worth(dl::rec_str(offer, "propId", "-1"));
    const int64_t asked = worth(dl::rec_str(offer, "needPropId", "-1"));
    const int64_t number = dl::rec_int(offer, "propNum", 0);
    // Catches taken and incomplete offers alike, and keeps the division below from dividing by
    // zero.
    if (given <= 0 || asked <= 0 || number <= 0) return -1;
    // Rounded up: the trader never gives more than it takes.
    return std::max<int64_t>(1, (number * given + asked - 1) / asked);
}

// There is no separate flag: an offer counts as taken when it has no price, which holds for the
// record that taken_offer() makes.
bool is_taken(const Record& offer) {
    return price_of(offer) < 0;
}

Record taken_offer() {
    return Record{{"propId", "-1"}, {"propNum", 0}, {"needPropId", "-1"}};
}

Record draw_offers(dl::Random& rng) {
    Record offers = Record::array();
    for (int i = 0; i < OFFERS; ++i) {
        const auto g = static_cast<size_t>(rng.pick_index(MATERIALS.size()));
        // The asked material is one of the other three.
        auto a = static_cast<size_t>(rng.pick_index(MATERIALS.size() - 1));
        // The draw covers three indices, and those from g upwards move up by one to skip the given
        // material. With g = 1 the draws 0, 1 and 2 become 0, 2 and 3, so each other material has
        // one draw that leads to it.
        if (a >= g) ++a;
        const Material& given = MATERIALS[g];
        // Coin has (40 - 20) / 5 = 4 steps; a draw of 3 then gives 20 + 5 * 3 = 35.
        const int64_t steps = (given.most - given.least) / given.step;
        const int64_t number = given.least + given.step * rng.range_int(0, steps);
        offers.push_back({{"propId", std::string(given.id)},
                          {"propNum", number},
                          {"needPropId", std::string(MATERIALS[a].id)}});
    }
    return offers;
}

} // namespace camp_trade

namespace {

constexpr const char* ORIGIN = "[CampTrade] ";
constexpr double ROW_X = 6;
constexpr double ROW_Y = 26;
constexpr double ROW_STEP = 20;

const Record& offers_record() {
    return dl::rec_get(widget_support::game_record(), "4007");
}

// A missing list or an index outside it reads as a taken offer, so drawing shows a taken row and
// trade() refuses, with no special case in either.
Record offer_at(int idx) {
    const Record& offers = offers_record();
    if (!offers.is_array() || idx < 0 || static_cast<size_t>(idx) >= offers.size())
        return camp_trade::taken_offer();
    return offers[static_cast<size_t>(idx)];
}

// Without live counts nothing can be paid. The price must be positive, or the -1 of a taken offer
// would pass the comparison.
bool can_pay(const Record& offer) {
    const HomeLiveCounts* counts = services().home_counts;
    const int64_t price = camp_trade::price_of(offer);
    return counts && price > 0 &&
           counts->get_prop_num(dl::rec_str(offer, "needPropId", "")) >= price;
}

void sound(const char* name) {
    if (AudioManager* audio = services().audio) audio->play_once_repeat_effect(name);
}

} // namespace

// ---------------- TradeOfferItem ----------------

TradeOfferItem::TradeOfferItem() : dl::Control("TradeOfferItem") {
    // The row holds two faces at once, the offer and the "taken" label; render() decides which is
    // visible. The goods and the price stand on either side of the middle label.
    set_size({WIDTH, HEIGHT});
    set_mouse_filter(dl::MouseFilter::Ignore);
    bg_ = make_child<dl::ColorRect>("Bg", dl::Color(0.18, 0.16, 0.22, 0.9));
    bg_->set_size({WIDTH, HEIGHT});
    bg_->set_mouse_filter(dl::MouseFilter::Ignore);
    goods_ = add(std::make_unique<PropItem>("Goods"));
    goods_->set_position({6, 1});
    for_ = build::label(this, "ForLabel", "HomeScene_4007_For", {52, 4});
    for_->set_size({40, 10});
    for_->set_align(dl::Label::Align::Center);
    price_ = add(std::make_unique<PropItem>("Price"));
    price_->set_position({98, 1});
    taken_ = build::label(this, "TakenLabel", "HomeScene_4007_Taken", {6, 4});
    taken_->set_size({WIDTH - 62, 10});
    taken_->set_align(dl::Label::Align::Center);
    taken_->set_font_color(dl::Color(0.7, 0.68, 0.6, 1));
    button_ = menu_parts::button(this, "TradeButton", "HomeScene_4007_TradeBtn",
                                 {{WIDTH - 48, 2}, {44, 14}});
}

void TradeOfferItem::render(const Record& offer, bool canPay) {
    const bool taken = camp_trade::is_taken(offer);
    goods_->set_visible(!taken);
    for_->set_visible(!taken);
    price_->set_visible(!taken);
    button_->set_visible(!taken);
    taken_->set_visible(taken);
    bg_->set_modulate(taken ? dl::Color(0.55, 0.55, 0.55, 1) : dl::Color(1, 1, 1, 1));
    // A taken offer has no goods or price to draw, so the item widgets are left alone while
    // hidden.
    if (taken) return;
    goods_->init_prop_item(dl::rec_str(offer, "propId", ""), dl::rec_int(offer, "propNum", 0), 2);
    price_->init_prop_item(dl::rec_str(offer, "needPropId", ""), camp_trade::price_of(offer), 2);
    // A price the live counts do not meet is shown dim, its button greyed.
    price_->set_modulate(canPay ? dl::Color(1, 1, 1, 1) : dl::Color(1, 0.55, 0.5, 1));
    button_->set_disabled(!canPay);
}

// ---------------- CampTradeContent ----------------

CampTradeContent::CampTradeContent() : dl::Control("Content") {
    set_mouse_filter(dl::MouseFilter::Ignore);
    build::label(this, "Title", "HomeScene_4007_Title", {8, 3});
    tip_ = build::label(this, "TipLabel", "HomeScene_4007_Tip", {8, 13});
    tip_->set_size({PANEL.size.x - 16, 10});
    tip_->set_font_color(dl::Color(0.8, 0.8, 0.85, 1));
    auto* list = build::pass_through(this, "OfferContainer",
                                     {{ROW_X, ROW_Y}, {TradeOfferItem::WIDTH, ROW_STEP * 5}});
    // The list owns the rows and rows_ keeps plain pointers to them. The index is captured by
    // value, so each button trades its own offer.
    for (int i = 0; i < camp_trade::OFFERS; ++i) {
        auto* row = list->add(std::make_unique<TradeOfferItem>());
        row->set_name(dl::str("Offer", i));
        row->set_position({0, i * ROW_STEP});
        row->trade_button()->pressed.connect(this, dl::str("trade", i), [this, i] { trade(i); });
        rows_[static_cast<size_t>(i)] = row;
    }
    auto* close = make_child<CloseButton>();
    close->set_expand(true);
    close->set_size({12, 12});
    close->set_position({PANEL.size.x - 13, 1});
}

void CampTradeContent::attach(DialogConatiner* dialog) {
    dialog_ = dialog;
    // On a touch screen without a back key the mask is the way out.
    dialog->hasPressedMaskToClose = true;
    // Drawn at each opening and not just once, since the offers and the counts may have changed
    // while the dialog was closed.
    dialog->dialog_before_open.connect(this, "render_offers", [this] {
        render_offers();
        sound("PageTurn");
    });
}

TradeOfferItem* CampTradeContent::row(int idx) const {
    return idx >= 0 && idx < camp_trade::OFFERS ? rows_[static_cast<size_t>(idx)] : nullptr;
}

// Reads record and counts afresh for each row, so it can be called after any change to either.
void CampTradeContent::render_offers() {
    for (int i = 0; i < camp_trade::OFFERS; ++i) {
        const Record offer = offer_at(i);
        rows_[static_cast<size_t>(i)]->render(offer, can_pay(offer));
    }
}

// Returns true only when the price was paid and the save was not refused at once. The offer is
// read from the record again, not from what the row shows.
bool CampTradeContent::trade(int idx) {
    const Record offer = offer_at(idx);
    const int64_t price = camp_trade::price_of(offer);
    HomeLiveCounts* counts = need_service(SLOT_HOME_COUNTS, "CampTrade");
    FlowManager* flow = services().flow;
    // Checked before any count changes, so that leaving here needs nothing undone.
    if (price < 0 || !counts || !flow) return false;
    const std::string asked = dl::rec_str(offer, "needPropId", "");
    const std::string given = dl::rec_str(offer, "propId", "");
    const int64_t number = dl::rec_int(offer, "propNum", 0);
    // The price is taken before the goods are given; if it cannot be paid, the trade ends with
    // nothing changed but a toast.
    if (!counts->reduce_props(asked, price)) {
        widget_support::add_toast("ToastInfo_tradeFailNoProp", "CampTrade");
        return false;
    }
    counts->add_props(given, number);
    // Not saved, at once or when the writer is done: the record is put back
    // by the data service, and the top bar's counts and the offers follow it.
    dl::Ref<CampTradeContent> self(this);
    // May run after this method has returned, so it holds its values by copy, looks the counts up
    // again and reaches the content through a reference that can turn out empty. For 20 coin
    // against 2 of "5001" it takes the 20 coin back and returns the 2.
    auto giveBack = [self, idx, asked, given, number, price] {
        dl::log::warn(dl::str(ORIGIN, "the trade of offer ", idx,
                              " was not saved; the goods and the price are given back"));
        if (HomeLiveCounts* live = need_service(SLOT_HOME_COUNTS, "CampTrade")) {
            live->reduce_props(given, number);
            live->add_props(asked, price);
        }
        if (CampTradeContent* content = self.get()) content->render_offers();
    };
    // On an immediate refusal the method stops before the success sound and toast.
    if (!flow->give_back_if_refused(flow->save_home_charge_4007_shop_props(idx), giveBack))
        return false;
    sound("CoinAdd");
    widget_support::add_toast("ToastInfo_tradeSuccess", "CampTrade");
    // One trade can change what the other offers may be paid with, so the whole list is drawn
    // again.
    render_offers();
    return true;
}

// Replaces the whole list, taken offers included, but only while building "4007" is open. False
// means that it is not open, that there is no flow service or that the save did not succeed; new
// offers are drawn only once the first two are settled.
bool CampTradeContent::renew_offers_after_run() {
    const Record& menu = dl::rec_get(widget_support::game_record(), "bottomMenu");
    if (!is_state(dl::rec_get(menu, "4007"), BuildingState::Open)) return false;
    FlowManager* flow = services().flow;
    return flow && flow->save_home_update_4007_shop_props_list(camp_trade::draw_offers(dl::rng()));
}
