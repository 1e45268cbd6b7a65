/*
 * Holds the one Services object, built on the first call, and gives table readers an empty
 * fallback when no registry is set.
 */
#include "Scripts/Global/Services.h"

#include "Scripts/Global/StaticTables.h"
#include "engine/core/log.h"

Services& services() {
    static Services s;
    return s;
}

const dl::Record& table(std::string_view name) {
    if (services().tables) return services().tables->get(name);
    static const dl::Record empty = dl::Record::object();
    // Shares its key with static_tables(), so whichever fallback runs first logs and the other
    // stays quiet.
    if (dl::log::once("no-table-registry"))
        dl::log::error(dl::str("[DataManager] no table registry while reading ", name));
    return empty;
}

const StaticTables& static_tables() {
    if (services().tables) return *services().tables;
    static const StaticTables empty;
    if (dl::log::once("no-table-registry")) dl::log::error("[DataManager] no table registry");
    return empty;
}
