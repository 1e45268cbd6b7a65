#pragma once
// What the autoplay bot does in the run's event, shop and bag dialogs: an
// event's page takes one of its enabled choices; a shop buys a prop it can
// pay by dragging it into a free bag cell and the cards it can pay, best
// first (bot_card_worth; none whose drawback outweighs what it gives), by
// dragging each onto an empty card slot of a role that may wear it, then
// closes, and
// its room is skipped on the map afterwards (a shop closed before the bot
// was done, by a cut, is entered again); in a fight the bag opens now
// and then and a prop is aimed onto a lit lane slot. Presses and drags
// only, through the same input path as a player's. The first opening of
// each event and shop and every purchase tried are logged ("[Autoplay]
// event ID in room N", "... shop in room N with D dew", "... tries to buy
// card ID for D dew", "... tries to buy prop ID"), so a sweep shows which
// rooms the runs met and what they spent.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "Scripts/Autoplay/AutoplayPolicy.h"

class Battle;
class BotView;
class BusinessDialog;
namespace dl {
class Random;
}

struct RoomDialogBot {
    // Shop rooms the bot is done with (it left them itself, having bought
    // what it could): skipped on the map from then on.
    std::set<int64_t> visitedShops;
    std::set<int64_t> seenShops;  // shop rooms opened (for the log)
    std::set<int64_t> seenEvents; // event rooms met (for the log)
    int buyTries = 0;             // prop drags tried at this opening of the shop
    int cardTries = 0;            // card drags likewise
    int openWaits = 0;            // waits for the shop to finish opening
    bool cardsFirst = false;      // this opening buys cards before props
    bool holdingProp = false;
    std::string heldProp; // the prop held, while holdingProp
    dl::Vec2 holdAt;
    // Battle time of the last opening of the bag for a heal; it opens for one
    // again only HEAL_EVERY seconds later (a heal that cannot be thrown
    // does not keep the bag opening).
    static constexpr double HEAL_EVERY = 3.0;
    double lastHealAt = 0.0;

    // An act when one of these dialogs (or a visited shop card) asks for
    // one, else nothing.
    std::optional<BotAct> act(const BotView& view, Battle& scene, dl::Random& rng);
    // A press on the bag dialog's close button while it shows and the button
    // is in reach, else nothing: a fight lost with the bag open leaves it
    // over the end of the run, and a player closes it there.
    std::optional<BotAct> close_bag(const BotView& view, Battle& scene) const;

private:
    std::optional<BotAct> event(const BotView& view, Battle& scene, dl::Random& rng);
    std::optional<BotAct> shop(const BotView& view, Battle& scene, dl::Random& rng);
    std::optional<BotAct> buy_prop(const BotView& view, Battle& scene, BusinessDialog& shop,
                                   int64_t dew);
    std::optional<BotAct> buy_card(const BotView& view, Battle& scene, BusinessDialog& shop,
                                   int64_t dew, dl::Random& rng);
    std::optional<BotAct> bag(const BotView& view, Battle& scene, dl::Random& rng);
    std::optional<BotAct> skip_visited_shop(const BotView& view, Battle& scene);
};
