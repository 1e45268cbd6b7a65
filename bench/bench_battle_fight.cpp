// A whole fight without drawing: three roles against five plain enemies
// with their default behaviours, the real timeline node and fixed 1/60 s
// frames, from the fight's start to its end, as fast as it runs. Reports
// the frames of the fight, how many times faster than real time it ran and
// the logic time of its busiest frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "Scenes/Battle/BattleDevStart.h"
#include "Scenes/Battle/BattleUnitKinds.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/Utils.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/io/scene_registry.h"

using dl::Record;

namespace {

// Builds a lane in code, starts the fight and steps the scene tree until the container reports the
// end or the frame cap is reached. Tables and unit kinds are loaded once into a static bed that
// the runs share, while the tree, units and timeline belong to a single run. services() is global,
// so a run points it at its own tree before making nodes and clears it before that tree goes away.
constexpr double kFrame = 1.0 / 60.0;
// A fight that has not ended after this much play counts as broken.
constexpr int kMaxFrames = 60 * 600;

struct FightBed {
    DataManager data;
    bool ok = false;
    // services() keeps a pointer into this object's tables, so the bed has to outlive the runs. If
    // loading fails, ok stays false and nothing is registered.
    FightBed() {
        dl::log::set_quiet(true);
        std::string why;
        if (!data.load_tables(DEWLANE_RESOURCE_DIR, &why)) return;
        services().tables = &data.tables();
        register_battle_units(dl::scene_registry(), data.tables());
        ok = true;
    }
};

FightBed& bed() {
    static FightBed b;
    return b;
}

struct FightResult {
    int frames = 0;
    double seconds = 0;
    double busiest = 0;
    bool ended = false;
};

FightResult run_fight(uint64_t seed) {
    FightResult r;
    dl::SceneTree tree;
    services().tree = &tree;
    // Seeding comes before the units are made, so draws during set-up also start from the given
    // seed.
    dl::rng().seed_with(seed);
    auto* battle = tree.root()->make_child<dl::Node2D>("Battle");
    auto* container = battle->make_child<RoleContainer>();
    container->set_battle_scene(battle);
    auto* timeline = battle->make_child<TimeLine>();
    timeline->set_units(container);
    container->set_timeline_node(timeline);
    BattleRoleMth mth;
    Utils utils;
    const char* roles[] = {"101", "102", "103"};
    for (int i = 0; i < 3; ++i) {
        // Role "101" gives the skill key "101-01", entered below at level 1 and taken.
        std::string atk = std::string(roles[i]) + "-01";
        Record rec = {{"pid", i + 1},
                      {"professionId", roles[i]},
                      {"level", "1"},
                      {"fightIdx", i + 1},
                      {"skill", {{atk, {{"level", "1"}, {"take", true}}}}},
                      {"currentRoleData", {{"currentHp", -1}}}};
        mth.generate_role(*container, rec, {utils.get_fight_idx_real_posi(false, i + 1, 0), 127});
    }
    const char* enemies[] = {"8001", "8002", "8003", "8011", "8012"};
    for (int i = 0; i < 5; ++i) {
        Record rec = {{"id", enemies[i]}, {"idx", i + 1}, {"eid", container->next_eid()}};
        mth.generate_enemy(*container, rec, {utils.get_fight_idx_real_posi(true, i + 1, 0), 127});
    }
    // One frame passes before the fight starts; it is neither timed nor counted.
    tree.step(kFrame);
    dev_start_fight(*container, *timeline);
    auto start = std::chrono::steady_clock::now();
    // The cap is 36000 frames, or 600 s of play.
    while (r.frames < kMaxFrames && !container->fight_ended()) {
        auto t0 = std::chrono::steady_clock::now();
        tree.step(kFrame);
        auto t1 = std::chrono::steady_clock::now();
        r.busiest = std::max(r.busiest, std::chrono::duration<double>(t1 - t0).count());
        ++r.frames;
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Asked again because the loop may also stop at the cap; a fight that ends on the last allowed
    // frame still counts as ended.
    r.ended = container->fight_ended();
    services().tree = nullptr;
    return r;
}

void BM_WholeFight3v5(benchmark::State& state) {
    if (!bed().ok) {
        state.SkipWithError("the tables could not be loaded");
        return;
    }
    FightResult last;
    double busiest = 0;
    for (auto _ : state) {
        // The benchmark's own time includes building and destroying the lane, while last.seconds
        // covers only the stepping loop.
        last = run_fight(20);
        busiest = std::max(busiest, last.busiest);
        if (!last.ended) {
            state.SkipWithError("the fight did not end");
            return;
        }
    }
    state.counters["frames"] = last.frames;
    // For example, 3600 frames are 60 s of play; run in 0.02 s they give 3000. The lower bound
    // prevents division by zero.
    state.counters["x_real_time"] = last.frames * kFrame / std::max(last.seconds, 1e-9);
    state.counters["busiest_frame_us"] = busiest * 1e6;
}
BENCHMARK(BM_WholeFight3v5)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
