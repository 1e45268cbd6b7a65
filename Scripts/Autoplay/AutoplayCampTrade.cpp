// The autoplay bot at the camp trade "4007": it opens the trader's offers
// once a camp visit while the trade is open (from the bottom menu, or from
// the shop's ground prop, swiping the view to it first), trades up to two
// offers the top bar's counts pay for, and leaves by one of the dialog's
// ways out (the close button, a tap on the dim mask, the cancel key), each
// chosen by the seed, so a sweep goes through all of them.

#include <string>
#include <vector>

#include "Components/Common/BaseButton.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Home/Dialog/CampTrade.h"
#include "Scenes/Home/HomeView.h"
#include "Scripts/Autoplay/AutoplayPolicy.h"
#include "Scripts/Autoplay/BotView.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/GameIds.h"
#include "Scripts/Global/Services.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace {

constexpr const char* DIALOG = "Home/GUI/Dialog/BottomBarDialogContainer/4007";
constexpr const char* CONTENT = "Home/GUI/Dialog/BottomBarDialogContainer/4007/Bg/Content";
// A point of the dim mask beside the trade's panel.
constexpr dl::Vec2 MASK_POINT{16, 110};
// A leftward swipe across the camp's sky (no prop or role there), which
// brings the camp's right part into view.
constexpr dl::Vec2 SWIPE_FROM{200, 50};
constexpr dl::Vec2 SWIPE_TO{120, 52};
// Swipes and presses tried before the trade counts as out of reach.
constexpr int MAX_TRIES = 6;

BotAct press_target(const BotTarget& t) {
    return BotAct::tap(t.point, "press " + t.node->path());
}

} // namespace

bool AutoplayPolicy::camp_trade(const BotView& view, dl::Random& rng, BotAct& act) {
    dl::CanvasItem* top = view.top_dialog();
    BotTarget t;
    if (top && top == view.shown(DIALOG)) {
        tradeOpened_ = true;
        auto* dialog = dynamic_cast<DialogConatiner*>(top);
        auto* trade = dynamic_cast<CampTradeContent*>(view.shown(CONTENT));
        if (!dialog || !trade) return false;
        // Presses wait until the dialog has opened.
        if (dialog->DisableMask()->visible()) {
            act = BotAct::wait(5, "the trade opens");
            return true;
        }
        if (tradesThisVisit_ < tradesWanted_) {
            ++tradesThisVisit_;
            std::vector<int> offers;
            for (int i = 0; i < camp_trade::OFFERS; ++i) {
                BaseButton* button = trade->row(i)->trade_button();
                if (!button->disabled() && view.reachable(button, t)) offers.push_back(i);
            }
            if (!offers.empty()) {
                const int i = offers[static_cast<size_t>(rng.pick_index(offers.size()))];
                view.reachable(trade->row(i)->trade_button(), t);
                act = press_target(t);
                dl::log::print(dl::str("[Autoplay] trades offer ", i, " at the camp"));
                return true;
            }
        }
        const auto way = rng.range_int(0, 2);
        if (way == 0 && view.reachable(std::string(CONTENT) + "/CloseButton", t)) {
            act = press_target(t);
            return true;
        }
        if (way == 1) {
            act = BotAct::tap(MASK_POINT, "close the trade by its mask");
            return true;
        }
        act = BotAct::key_action("ui_cancel", "close the trade");
        return true;
    }
    if (top) return false;
    const DataManager* dm = services().data;
    if (!tradeVisited_) {
        if (!dm || !is_state(dl::rec_get(dl::rec_get(dm->game_data, "bottomMenu"), "4007"),
                             BuildingState::Open))
            return false;
        tradeVisited_ = true;
        tradeOpened_ = false;
        tradeTries_ = 0;
        tradesThisVisit_ = 0;
        tradesWanted_ = static_cast<int>(rng.range_int(0, 2));
        tradeByProp_ = rng.unit() < 0.5;
    }
    if (tradeOpened_ || tradeTries_ >= MAX_TRIES) {
        // Done: the view goes back to the middle, where the bot finds the
        // rest of the camp.
        auto* home = dynamic_cast<HomeView*>(view.shown("Home/SceneMoveRectBtn"));
        if (!home || home->moveLevel() >= 0 || home->is_moving() || tradeTries_ >= 2 * MAX_TRIES)
            return false;
        ++tradeTries_;
        act = BotAct::drag(SWIPE_TO, SWIPE_FROM, 10, "swipe the camp back to its middle");
        return true;
    }
    ++tradeTries_;
    // From the shop's prop: the view is swiped towards it (it stands on the
    // camp's right part) until it can be pressed.
    if (tradeByProp_) {
        if (view.reachable("Home/HomeGroundContainer/3102/BaseButton", t)) {
            act = press_target(t);
            return true;
        }
        if (tradeTries_ < MAX_TRIES / 2) {
            act = BotAct::drag(SWIPE_FROM, SWIPE_TO, 10, "swipe the camp towards the shop");
            return true;
        }
    }
    if (!view.reachable("Home/GUI/Bottombar/ItemContainer/4007/BaseButton", t)) return false;
    act = press_target(t);
    return true;
}
