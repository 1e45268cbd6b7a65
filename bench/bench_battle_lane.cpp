// Cost of the battle lane without drawing: one frame of a standing lane of
// eight units (three roles, five enemies) with their behaviours, clips and
// parts, as the tree steps it; and the lane questions a fight asks most
// (who stands in each slot, who is in front, is a side beaten).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Scenes/Battle/BattleUnitKinds.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/Utils.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/io/scene_registry.h"

using dl::Record;

namespace {

struct LaneBed {
    DataManager data;
    dl::SceneTree tree;
    RoleContainer* container = nullptr;
    BattleRoleMth mth;
    bool ok = false;

    LaneBed() {
        dl::log::set_quiet(true);
        std::string why;
        if (!data.load_tables(DEWLANE_RESOURCE_DIR, &why)) return;
        services().tables = &data.tables();
        services().tree = &tree;
        register_battle_units(dl::scene_registry(), data.tables());
        auto* battle = tree.root()->make_child<dl::Node2D>("Battle");
        container = battle->make_child<RoleContainer>();
        container->set_battle_scene(battle);
        Utils utils;
        const char* roles[] = {"101", "102", "103"};
        for (int i = 0; i < 3; ++i) {
            Record rec = {{"pid", i + 1},
                          {"professionId", roles[i]},
                          {"level", "1"},
                          {"fightIdx", i + 1},
                          {"currentRoleData", {{"currentHp", -1}}}};
            if (!mth.generate_role(*container, rec,
                                   {utils.get_fight_idx_real_posi(false, i + 1, 0), 127}))
                return;
        }
        const char* enemies[] = {"8001", "8002", "8003", "8011", "8012"};
        for (int i = 0; i < 5; ++i) {
            Record rec = {{"id", enemies[i]}, {"idx", i + 1}, {"eid", container->next_eid()}};
            if (!mth.generate_enemy(*container, rec,
                                    {utils.get_fight_idx_real_posi(true, i + 1, 0), 127}))
                return;
        }
        // Let every unit settle into its standing clip.
        for (int i = 0; i < 30; ++i)
            tree.step(1.0 / 60.0);
        ok = container->units().size() == 8;
    }
    ~LaneBed() {
        services() = Services{};
        dl::log::set_quiet(false);
    }
};

LaneBed& bed() {
    static LaneBed b;
    return b;
}

// One frame of the tree over the standing lane: the units' steps, their
// clips, tweens and the bubbles' timers.
void BM_StandingLaneFrame(benchmark::State& state) {
    LaneBed& b = bed();
    if (!b.ok) {
        state.SkipWithError("the lane could not be built");
        return;
    }
    for (auto _ : state)
        b.tree.step(1.0 / 60.0);
    state.counters["units"] = static_cast<double>(b.container->units().size());
}
BENCHMARK(BM_StandingLaneFrame)->Unit(benchmark::kMicrosecond);

// The lane questions of one turn: every slot of both sides, the front unit
// of each slot, and whether either side is beaten.
void BM_LaneQueriesOfATurn(benchmark::State& state) {
    LaneBed& b = bed();
    if (!b.ok) {
        state.SkipWithError("the lane could not be built");
        return;
    }
    for (auto _ : state) {
        for (int slot = 1; slot <= 5; ++slot) {
            benchmark::DoNotOptimize(b.mth.get_real_pos_idx_role(*b.container, true, slot));
            benchmark::DoNotOptimize(b.mth.find_role_by_posidx(*b.container, slot, false));
            benchmark::DoNotOptimize(b.mth.get_current_front_role(*b.container, slot, true));
        }
        benchmark::DoNotOptimize(b.mth.check_role_all_died(*b.container, true));
        benchmark::DoNotOptimize(b.mth.check_role_all_died(*b.container, false));
    }
}
BENCHMARK(BM_LaneQueriesOfATurn)->Unit(benchmark::kMicrosecond);

} // namespace
