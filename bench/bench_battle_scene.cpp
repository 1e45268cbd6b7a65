// The battle scene with a run of three roles and a first room of five
// enemies (eight units), as the dev start builds it:
//  - BattleSceneStages: the five loading stages and the entering of the
//    tree, each timed on its own (counters stage1..stage5 and enter, in ms);
//    every one must stay far under the 100 ms of loading work a frame may do.
//  - BattleStandingLaneFrame: one frame of the scene once the party stands
//    (logic only, no drawing).
//  - RenderBattleScreenSoftware: the drawing benchmark's battle screen at
//    800x450 with the software renderer: the lane of eight units with a
//    number over each, the room's ground props (grass, birds, the
//    bystander), the firefly strip and the river, the top bar with the
//    timeline's heads, the bottom bar and one open dialog; counters say how many canvas layers and
//    read-backs a frame costs.
//  - RenderBattleFeedbackSoftware: the same screen in a busy moment of a
//    fight, drawn with the units' own feedback: every unit carries three
//    buff icons with counts, and every 0.8 s (a number's life) a blow hits
//    all five enemies through armour (armour, hp and sp numbers and hit
//    particles on each) and every unit gets a buff with its tip; logic and drawing
//    together, per frame, with the bottom bar in its fight face. Argument 0:
//    the icons alone; 1: with the tips; 2: with the blows too.
// Both draw the screen's texts in the game's language (translations loaded).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/BattleUnitKinds.h"
#include "Scenes/Battle/BottomBar/BottomBar.h"
#include "Scenes/Battle/GroundProps/GroundProp.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/Topbar/Topbar.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/Utils.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/io/scene_registry.h"
#include "engine/render/sdl_renderer.h"
#include "engine/text/translation.h"
#include "engine/ui/controls.h"
#include "tests/support/busiest_run.h"

namespace {

// The game's services for a battle, made once.
struct Game {
    DataManager data;
    BattleManager battle;
    Utils utils;
    Game() {
        dl::log::set_quiet(true);
        std::string why;
        if (!data.load_tables(DEWLANE_RESOURCE_DIR, &why)) dl::log::error(why);
        // The screen's own texts, as the game shows them (keys are longer).
        dl::load_translations();
        register_battle_units(dl::scene_registry(), data.tables());
        register_ground_props(dl::scene_registry(), data.tables());
        Services& s = services();
        s.tables = &data.tables();
        s.data = &data;
        s.battle = &battle;
        s.utils = &utils;
        data.game_data = data.tables().get("INIT_INFO_DATA");
        data.game_data["scene"] = "battle";
        data.game_data["battleData"] = sample_runs::busiest_run_record();
        dl::rng().set_fixed_seed(7);
    }
    // A tree with the scene entered; the scene's stages timed into `ms`.
    Battle* enter(dl::SceneTree& tree, double* ms = nullptr) {
        services().tree = &tree;
        battle.init_battle_data();
        dl::SceneBuild b = Battle::build();
        using clock = std::chrono::steady_clock;
        for (size_t i = 0; i < b.stages.size(); ++i) {
            auto t0 = clock::now();
            b.stages[i](*b.root, nullptr);
            if (ms) ms[i] += std::chrono::duration<double, std::milli>(clock::now() - t0).count();
        }
        auto t0 = clock::now();
        auto* scene = static_cast<Battle*>(tree.root()->add_child(std::move(b.root)));
        if (ms)
            ms[b.stages.size()] +=
                std::chrono::duration<double, std::milli>(clock::now() - t0).count();
        return scene;
    }
};

Game& game() {
    static Game g;
    return g;
}

void BM_BattleSceneStages(benchmark::State& state) {
    Game& g = game();
    double ms[6] = {0, 0, 0, 0, 0, 0};
    int64_t n = 0;
    for (auto _ : state) {
        auto tree = std::make_unique<dl::SceneTree>();
        g.enter(*tree, ms);
        ++n;
        state.PauseTiming();
        tree.reset();
        services().tree = nullptr;
        state.ResumeTiming();
    }
    const char* names[] = {"stage1", "stage2", "stage3", "stage4", "stage5", "enter"};
    for (int i = 0; i < 6; ++i)
        state.counters[names[i]] = ms[i] / double(n);
}
BENCHMARK(BM_BattleSceneStages)->Unit(benchmark::kMillisecond);

void BM_BattleStandingLaneFrame(benchmark::State& state) {
    Game& g = game();
    dl::SceneTree tree;
    g.enter(tree);
    // The walk-in and the start-up talk are over.
    for (int i = 0; i < 300; ++i)
        tree.step(1.0 / 60);
    for (auto _ : state)
        tree.step(1.0 / 60);
    services().tree = nullptr;
}
BENCHMARK(BM_BattleStandingLaneFrame)->Unit(benchmark::kMicrosecond);

void BM_RenderBattleScreenSoftware(benchmark::State& state) {
    auto renderer = dl::SdlRenderer::offscreen(800, 450);
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    Game& g = game();
    dl::SceneTree tree;
    tree.set_canvas_size(renderer->fit().canvas);
    // Argument 0: the room without its ground props (the river and the
    // fireflies still draw), to tell their cost apart.
    const dl::Record props = g.data.game_data["battleData"]["mapData"][0][0]["propPos"];
    if (state.range(0) == 0)
        g.data.game_data["battleData"]["mapData"][0][0]["propPos"] = dl::Record::array();
    Battle* b = g.enter(tree);
    g.data.game_data["battleData"]["mapData"][0][0]["propPos"] = props;
    for (int i = 0; i < 300; ++i)
        tree.step(1.0 / 60);
    // A number over every unit, as damage numbers stand (held by handles:
    // the game may free a unit, and its number with it, during the run).
    std::vector<dl::Ref<dl::Label>> numbers;
    for (BattleLaneUnit* u : b->roles()->units()) {
        auto* l = u->make_child<dl::Label>("Number");
        l->set_auto_translate(false);
        l->set_font_size(8);
        l->set_position({-6, -44});
        numbers.push_back(l);
    }
    b->gui().timeline->init_time_line();
    b->gui().topbar->switch_to_timeline_bar();
    b->gui().bagDialog->open_dialog("center");
    for (int i = 0; i < 60; ++i)
        tree.step(1.0 / 60);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < numbers.size(); ++i)
            if (dl::Label* l = numbers[i].get())
                l->set_text(std::to_string((frame + int(i) * 7) % 60));
        tree.step(1.0 / 60);
        renderer->render(tree);
    }
    state.counters["layers"] = renderer->stats().layers;
    state.counters["readbacks"] = renderer->stats().readbacks;
    state.SetLabel(renderer->backend());
    services().tree = nullptr;
}
BENCHMARK(BM_RenderBattleScreenSoftware)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_RenderBattleFeedbackSoftware(benchmark::State& state) {
    auto renderer = dl::SdlRenderer::offscreen(800, 450);
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    Game& g = game();
    dl::SceneTree tree;
    tree.set_canvas_size(renderer->fit().canvas);
    Battle* b = g.enter(tree);
    for (int i = 0; i < 300; ++i)
        tree.step(1.0 / 60);
    for (UnitBattle* u : b->roles()->units()) {
        u->role_buff_add(nullptr, "bleed", 3, 0, false, 100);
        u->role_buff_add(nullptr, "speedAddition", 999, -4, false, 100);
        u->role_buff_add(nullptr, "slow", 999, 0, false, 100);
    }
    b->gui().timeline->init_time_line();
    b->gui().topbar->switch_to_timeline_bar();
    // The bottom bar shows the fight face, as from a fight's start on.
    b->gui().bottomBar->change_bottom_panel("fight");
    for (int i = 0; i < 60; ++i)
        tree.step(1.0 / 60);
    int frame = 0;
    double logicMs = 0, drawMs = 0, rasterised = 0, readbacks = 0;
    for (auto _ : state) {
        if (frame++ % 48 == 0 && state.range(0) > 0) {
            // The units of the moment: a blow may have ended one.
            for (UnitBattle* u : b->roles()->units()) {
                u->role_buff_add(nullptr, "silence", 1, 0, false, 100);
                if (!u->is_enemy() || state.range(0) < 2) continue;
                u->set_armor(2);
                u->role_injured(5, 3, -1, false);
                u->set_hp(u->max_hp());
            }
        }
        auto t0 = std::chrono::steady_clock::now();
        tree.step(1.0 / 60);
        auto t1 = std::chrono::steady_clock::now();
        renderer->render(tree);
        auto t2 = std::chrono::steady_clock::now();
        logicMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        drawMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        rasterised += renderer->stats().text_rasterised;
        readbacks += renderer->stats().readbacks;
    }
    state.counters["rasterised"] = rasterised / frame;
    state.counters["readbacks"] = readbacks / frame;
    state.counters["layers"] = renderer->stats().layers;
    state.counters["logic_ms"] = logicMs / frame;
    state.counters["draw_ms"] = drawMs / frame;
    state.SetLabel(renderer->backend());
    services().tree = nullptr;
}
BENCHMARK(BM_RenderBattleFeedbackSoftware)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace
