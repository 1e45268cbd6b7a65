/*
 * Keeps a process-wide set of the slot names already reported as empty, so repeated reads of an
 * empty entry log one error until a filling erases the name.
 */
#include "Scripts/Global/ServiceSlot.h"

#include <set>
#include <string>

#include "engine/core/log.h"

namespace service_slots {
namespace {
// Slots whose absence has been reported and not yet ended by a filling.
std::set<std::string_view>& reported() {
    // The views do not copy the names, so callers must pass strings that outlive the set, as the
    // slot constants' literals do.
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

void forget_reports() {
    reported().clear();
}

void report_taken(const char* slot, const dl::Node* refused) {
    dl::log::error(dl::str("[Services] services().", slot, " already has an owner; ",
                           refused ? refused->path() : std::string("?"), " is refused"));
}
} // namespace service_slots
