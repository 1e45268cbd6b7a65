#pragma once
// Loads the unit, skill, card, camp and prop tables from the source tree once
// per test binary and makes them the registry of `services()`.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Global/Services.h"
#include "Scripts/Global/StaticTables.h"
#include "Scripts/Global/Tables/RoleTables.h"
#include "engine/log.h"
#include "tests/support/log_capture.h"

inline StaticTables& role_tables() {
    static StaticTables tables = [] {
        StaticTables t;
        std::string error;
        bool ok = t.load(table_specs_roles_skills_cards_camp(), DEWLANE_RESOURCE_DIR, &error);
        EXPECT_TRUE(ok) << error;
        make_sacred_card_working_copy(t);
        return t;
    }();
    services().tables = &tables;
    return tables;
}

inline const dl::Record& role_table(std::string_view name) {
    return role_tables().get(name);
}
