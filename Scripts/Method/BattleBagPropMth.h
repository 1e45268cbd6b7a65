#pragma once
// Battle props of a run: the wares a shop room offers, drawn from the tables
// it is handed. Stateless; each caller keeps its own instance.

#include <cstdint>

#include "engine/core/record.h"

class StaticTables;

class BattleBagPropMth {
public:
    // `propNum` shop prop offers {propId, hasBuy false}: every prop of
    // BATTLE_PROP_DATA in table order when it holds no more than that;
    // otherwise "smallHealBottle" first, then props drawn one by one from the
    // whole table, each at most once (so "smallHealBottle" may come twice).
    dl::Record get_random_bag_props_info(const StaticTables& tables, int64_t propNum) const;
};
