#pragma once
// What the autoplay bot does in the run's event, shop and bag dialogs: an
// event's page takes one of its enabled choices; a shop buys a prop it can
// pay by dragging it into a free bag cell, then closes, and its room is
// skipped on the map afterwards; in a fight the bag opens now and then and
// a prop is aimed onto a lit lane slot. Presses and drags only, through the
// same input path as a player's.

#include <cstdint>
#include <optional>
#include <set>

#include "Scripts/Autoplay/AutoplayPolicy.h"

class Battle;
class BotView;
namespace dl {
class Random;
}

struct RoomDialogBot {
    // Shop rooms already visited: skipped on the map from then on.
    std::set<int64_t> visitedShops;
    int buyTries = 0; // drags tried at this opening of the shop
    bool holdingProp = false;
    dl::Vec2 holdAt;

    // An act when one of these dialogs (or a visited shop card) asks for
    // one, else nothing.
    std::optional<BotAct> act(const BotView& view, Battle& scene, dl::Random& rng);

private:
    std::optional<BotAct> event(const BotView& view, Battle& scene, dl::Random& rng);
    std::optional<BotAct> shop(const BotView& view, Battle& scene, dl::Random& rng);
    std::optional<BotAct> bag(const BotView& view, Battle& scene, dl::Random& rng);
    std::optional<BotAct> skip_visited_shop(const BotView& view, Battle& scene);
};
