#pragma once
// Loads the unit, skill, card, camp and prop tables from the source tree once
// per test binary and makes a copy of them, the test's own, the registry of
// `services()`.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Global/Services.h"
#include "Scripts/Global/StaticTables.h"
#include "Scripts/Global/Tables/RoleTables.h"
#include "engine/core/log.h"
#include "tests/support/log_capture.h"
#include "tests/support/per_test.h"

inline StaticTables& role_tables() {
    static testing_support::PerTest<StaticTables> tables([] {
        StaticTables t;
        std::string error;
        bool ok = t.load(table_specs_roles_skills_cards_camp(), DEWLANE_RESOURCE_DIR, &error);
        EXPECT_TRUE(ok) << error;
        make_sacred_card_working_copy(t);
        return t;
    }());
    services().tables = &tables.get();
    return tables.get();
}

inline const dl::Record& role_table(std::string_view name) {
    return role_tables().get(name);
}

// The keys of a dictionary, in order.
inline std::vector<std::string> keys_of(const dl::Record& r) {
    std::vector<std::string> out;
    for (const auto& [k, v] : r.items())
        out.push_back(k);
    return out;
}

// The ids from..to as text.
inline std::vector<std::string> ids(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i)
        out.push_back(std::to_string(i));
    return out;
}
