#pragma once
// The autoplay bot's cuts: the cancel key pressed at random moments of a
// battle, through the real key path ("ui_cancel"), so that every sweep also
// plays what a player's cancel key, back button or impatient finger does to
// a dialog, a drag or a hold. A seeded share of the bot's acts:
//   - in a battle dialog on top (the map, an event, the shop and its bag,
//     the bag, the recovery room, the card choice, the battle dialogue) or
//     in a fight with nothing open: the cancel key instead of the act;
//   - a drag of a card or a prop (a shop's ware, a card room's card): now
//     and then pressed and moved onto its target and held there, the cancel
//     key pressed, and only then let go (the dialog closes under the drag);
//   - a held skill or bag prop: now and then the cancel key before it is
//     aimed and let go.
// After a cut the bot goes on as a player would (opens the map again,
// enters the room again); what the cut must not give or take is checked by
// the scenarios, what it must not break (an error, a run that cannot go
// on) by the sweep.

#include <cstdint>
#include <optional>
#include <string>

#include "Scripts/Autoplay/AutoplayPolicy.h"

class Battle;
class BotView;
namespace dl {
class Random;
}

struct BotCuts {
    // Shares of the acts that become cuts.
    static constexpr double CANCEL_SHARE = 0.03;
    static constexpr double DRAG_CUT_SHARE = 0.25;
    static constexpr double HOLD_CUT_SHARE = 0.2;

    // The steps of a cut drag still to come.
    enum class Stage { None, Cancel, Release };
    Stage stage = Stage::None;
    dl::Vec2 releaseAt;
    int64_t presses = 0; // cancel presses made (for the log)

    // The next step of a cut drag under way, else nothing.
    std::optional<BotAct> next();
    // `drag` as it is, or (by the seed) the first step of a cut drag: pressed,
    // moved onto its target and held there.
    BotAct maybe_cut_drag(BotAct drag, dl::Random& rng);
    // The cancel key over a held skill or prop, now and then.
    std::optional<BotAct> maybe_cut_hold(dl::Random& rng, const std::string& held);
    // The cancel key at a random moment of the battle, now and then.
    std::optional<BotAct> maybe_cancel(const BotView& view, Battle& scene, dl::Random& rng);

private:
    BotAct cancel(const std::string& what);
};
