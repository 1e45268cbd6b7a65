/*
 * Turns BATTLE_PROP_DATA into a list of unsold offers, taking a small table whole and drawing from
 * a larger one without repeating a draw.
 */
#include "Scripts/Method/BattleBagPropMth.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Scripts/Global/StaticTables.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

using dl::Record;

namespace {

constexpr const char* kFirstOffer = "smallHealBottle";

Record offer(const std::string& id) {
    return Record{{"propId", id}, {"hasBuy", false}};
}

} // namespace

Record BattleBagPropMth::get_random_bag_props_info(const StaticTables& tables,
                                                   int64_t propNum) const {
    Record out = Record::array();
    if (propNum <= 0) return out;
    std::vector<std::string> ids;
    const Record& props = tables.get("BATTLE_PROP_DATA");
    if (props.is_object())
        for (const auto& [id, row] : props.items())
            ids.push_back(id);
    if (static_cast<int64_t>(ids.size()) <= propNum) {
        for (const auto& id : ids)
            out.push_back(offer(id));
        return out;
    }
    if (std::find(ids.begin(), ids.end(), kFirstOffer) != ids.end()) {
        out.push_back(offer(kFirstOffer));
    } else {
        dl::log::error("[BattleBagPropMth] get_random_bag_props_info BATTLE_PROP_DATA 无 "
                       "smallHealBottle");
    }
    // `ids` holds more than `propNum` entries here, so it cannot run out early. With 10 props and
    // `propNum` 3, two draws follow the fixed offer, or three when the table lacks it.
    while (static_cast<int64_t>(out.size()) < propNum && !ids.empty()) {
        int64_t at = dl::rng().range_int(0, static_cast<int64_t>(ids.size()) - 1);
        out.push_back(offer(ids[static_cast<size_t>(at)]));
        // Taking the id out keeps later draws from hitting it again.
        ids.erase(ids.begin() + at);
    }
    return out;
}
