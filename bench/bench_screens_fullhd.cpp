// Frames of the game's busiest screens drawn with the software renderer at
// 1920x1080 (scale 6.67), as a software-rendered window spends them; the
// game runs in this process as the executable runs it (bench/support/
// game_run.h):
//  - FightFullHD: the busiest fight, three roles against five enemies in a
//    room with ground props, once the fight runs: every unit carries three
//    buff icons with counts, and every 0.8 s (a number's life) a blow hits
//    all five enemies through armour (armour, hp and sp numbers and hit
//    particles on each) and every unit gets a buff with its tip. Argument:
//    what is open over it (nothing, the battle bag, the run map, the end
//    dialog of a victory or of a defeat, the in-game menu).
//  - CampFullHD: the camp of the test record, idle, with its bottom menu;
//    argument 1: with the in-game menu open over it.
// The time is the frame's logic and drawing together; counters say the
// drawing alone (draw_ms), the logic (logic_ms), the canvas layers and the
// output pixels of texts under later layers put together again.
// With DEWLANE_BENCH_SHOTS=FOLDER each benchmark writes a screenshot of the
// frame it measures into FOLDER, to see what is drawn.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/BattleUnitKinds.h"
#include "Scenes/Battle/Dialog/BattleEndDialog.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/UnitBattle.h"
#include "engine/core/record.h"
#include "tests/support/busiest_run.h"
#include "tests/support/game_run.h"

using testing_support::GameRun;

namespace {

std::string busiest_run() {
    return sample_runs::busiest_run_record().dump();
}

enum class Over { Nothing, Bag, Map, Victory, Defeat, InGameMenu };
constexpr const char* over_names[] = {"nothing", "bag", "map", "victory", "defeat", "menu"};

// Steps and draws frames; the time of each part is added to the counters.
struct FrameClock {
    double logic = 0, draw = 0;
    int frames = 0, layers = 0;
    double recomposed = 0;
    void frame(GameRun& run) {
        auto t0 = std::chrono::steady_clock::now();
        run.frame();
        auto t1 = std::chrono::steady_clock::now();
        run.draw();
        auto t2 = std::chrono::steady_clock::now();
        logic += std::chrono::duration<double, std::milli>(t1 - t0).count();
        draw += std::chrono::duration<double, std::milli>(t2 - t1).count();
        layers = run.renderer().stats().layers;
        recomposed += static_cast<double>(run.renderer().stats().recomposed);
        ++frames;
    }
    void report(benchmark::State& state) const {
        state.counters["logic_ms"] = logic / std::max(1, frames);
        state.counters["draw_ms"] = draw / std::max(1, frames);
        state.counters["layers"] = layers;
        state.counters["recomposed_px"] = recomposed / std::max(1, frames);
    }
};

void BM_FightFullHD(benchmark::State& state) {
    const Over over = static_cast<Over>(state.range(0));
    testing_support::GameRunOptions o;
    o.start_battle = busiest_run();
    o.start_fight = true;
    GameRun run(o);
    if (!run.ok()) return state.SkipWithError("the game did not start");
    // The party stands and the fight runs; the first buff's tutorial is read.
    if (!run.play("wait_for Battle/GUI/Topbar/TimeLine 900\nwait 120\n"))
        return state.SkipWithError("the fight did not start");
    auto* battle = dynamic_cast<Battle*>(run.tree().current_scene());
    if (!battle) return state.SkipWithError("no battle scene");
    const std::vector<UnitBattle*> units = battle->roles()->units();
    for (UnitBattle* u : units) {
        u->role_buff_add(nullptr, "bleed", 3, 0, false, 100);
        u->role_buff_add(nullptr, "speedAddition", 999, -4, false, 100);
        u->role_buff_add(nullptr, "slow", 999, 0, false, 100);
    }
    run.play("wait 30\n");
    run.play(
        "press TutorialManager/TutorialDialog/Bg/Content/Pages/BtnContainer/NextBtn\nwait 30\n"
        "press TutorialManager/TutorialDialog/Bg/Content/Pages/BtnContainer/CloseBtn\nwait 30\n",
        200);
    switch (over) {
    case Over::Nothing:
        break;
    case Over::Bag:
        battle->gui().bagDialog->open_dialog("center");
        break;
    case Over::Map:
        battle->gui().mapDialogContainer->open_dialog("center");
        break;
    case Over::Victory:
    case Over::Defeat:
        battle->gui().battleEndDialog->open_battle_end_dialog(over == Over::Victory);
        break;
    case Over::InGameMenu:
        run.tree().notify_close_request();
        break;
    }
    run.frames(90);
    if (const char* shots = std::getenv("DEWLANE_BENCH_SHOTS"))
        run.play(std::string("screenshot ") + shots + "/fight-" + over_names[state.range(0)] +
                 ".png\n");
    // Glyph runs and pictures are made at their first drawing.
    for (int i = 0; i < 30; ++i)
        run.draw();
    FrameClock clock;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 48 == 0) {
            for (UnitBattle* u : battle->roles()->units()) {
                u->role_buff_add(nullptr, "silence", 1, 0, false, 100);
                if (!u->is_enemy()) continue;
                u->set_armor(2);
                u->role_injured(5, 3, -1, false);
                u->set_hp(u->max_hp());
            }
        }
        clock.frame(run);
    }
    clock.report(state);
    state.SetLabel(over_names[state.range(0)]);
}
BENCHMARK(BM_FightFullHD)
    ->ArgName("over")
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_CampFullHD(benchmark::State& state) {
    testing_support::GameRunOptions o;
    o.test_record = true;
    GameRun run(o);
    if (!run.ok()) return state.SkipWithError("the game did not start");
    // The notice of a first start opens by itself and is closed.
    if (!run.play("wait_for MainMenu/Dialog/NoticeDialog/Bg 600\nwait 30\n"
                  "press MainMenu/Dialog/NoticeDialog/Bg/Content/CloseButton\nwait 30\n"
                  "press MainMenu/HBoxContainer/PlayButton\nwait 20\n"
                  "press MainMenu/Dialog/PlayGameDialog/Bg/Content/ArchivedFileContainer/"
                  "ArchivedItem4/UI/EnterButton\n"
                  "wait_for Home/GUI/Topbar 900\nwait 120\n")) {
        std::string why = run.failure();
        if (const char* shots = std::getenv("DEWLANE_BENCH_SHOTS"))
            run.play(std::string("screenshot ") + shots + "/camp-failed.png\n");
        return state.SkipWithError(("the camp did not open: " + why).c_str());
    }
    const bool menu = state.range(0) != 0;
    if (menu) {
        run.tree().notify_close_request();
        run.frames(90);
    }
    if (const char* shots = std::getenv("DEWLANE_BENCH_SHOTS"))
        run.play(std::string("screenshot ") + shots + (menu ? "/camp-menu.png\n" : "/camp.png\n"));
    for (int i = 0; i < 30; ++i)
        run.draw();
    FrameClock clock;
    for (auto _ : state)
        clock.frame(run);
    clock.report(state);
    state.SetLabel(menu ? "menu" : "nothing");
}
// Argument: the in-game menu open over the camp (1) or nothing (0).
BENCHMARK(BM_CampFullHD)
    ->ArgName("over")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace
