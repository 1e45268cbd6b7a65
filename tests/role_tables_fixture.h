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

// Collects the errors and warnings logged while it lives (and keeps them off
// the console).
class LogCapture {
public:
    LogCapture() {
        dl::log::set_quiet(true);
        dl::log::set_sink([this](dl::LogLevel level, std::string_view text) {
            if (level != dl::LogLevel::Print) lines.emplace_back(text);
        });
    }
    ~LogCapture() {
        dl::log::set_sink(nullptr);
        dl::log::set_quiet(false);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool has(std::string_view part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> lines;
};
