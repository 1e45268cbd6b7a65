// Start-up cost of the unit, skill, card, camp and prop tables: reading and
// parsing their files and running their checks.

#include <benchmark/benchmark.h>

#include <string>

#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/StaticTables.h"
#include "Scripts/Global/Tables/RoleTables.h"
#include "engine/core/log.h"

static void BM_LoadAndCheckRoleTables(benchmark::State& state) {
    auto specs = table_specs_roles_skills_cards_camp();
    for (auto _ : state) {
        StaticTables tables;
        std::string error;
        bool ok = tables.load(specs, DEWLANE_RESOURCE_DIR, &error);
        if (ok) make_sacred_card_working_copy(tables);
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_LoadAndCheckRoleTables)->Unit(benchmark::kMillisecond);

// The checks alone, on tables already in memory.
static void BM_CheckRoleTables(benchmark::State& state) {
    auto specs = table_specs_roles_skills_cards_camp();
    StaticTables tables;
    std::string error;
    if (!tables.load(specs, DEWLANE_RESOURCE_DIR, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        size_t faults = 0;
        for (const auto& spec : specs) {
            TableCheck check(spec.asset);
            spec.check(tables.get(spec.registryName), tables, check);
            faults += check.errors().size();
        }
        benchmark::DoNotOptimize(faults);
    }
}
BENCHMARK(BM_CheckRoleTables)->Unit(benchmark::kMicrosecond);

// Every table the game loads at start-up, as the data service does it.
static void BM_LoadAndCheckAllTables(benchmark::State& state) {
    dl::log::set_quiet(true);
    for (auto _ : state) {
        DataManager dm;
        std::string error;
        bool ok = dm.load_tables(DEWLANE_RESOURCE_DIR, &error);
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_LoadAndCheckAllTables)->Unit(benchmark::kMillisecond);
