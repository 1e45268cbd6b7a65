#include "Scripts/Global/Services.h"

#include <set>
#include <string>

#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/StaticTables.h"
#include "engine/core/log.h"

Services& services() {
    static Services s;
    return s;
}

const dl::Record& table(std::string_view name) {
    if (services().tables) return services().tables->get(name);
    static const dl::Record empty = dl::Record::object();
    if (dl::log::once("no-table-registry"))
        dl::log::error(dl::str("[DataManager] no table registry while reading ", name));
    return empty;
}

namespace service_slots {
namespace {
// Slots whose absence has been reported and not yet ended by a filling.
std::set<std::string_view>& reported() {
    static std::set<std::string_view> s;
    return s;
}
} // namespace

void report_missing(const char* slot, const char* what, std::string_view origin) {
    if (!reported().insert(slot).second) return;
    dl::log::error(dl::str("[", origin, "] no ", what, " (services().", slot, ")"));
}

void mark_present(const char* slot) {
    if (!reported().empty()) reported().erase(slot);
}

void report_taken(const char* slot, const dl::Node* refused) {
    dl::log::error(dl::str("[Services] services().", slot, " already has an owner; ",
                           refused ? refused->path() : std::string("?"), " is refused"));
}
} // namespace service_slots
