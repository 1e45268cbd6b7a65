// Cost of the front end's screens without drawing: the first screen built
// and stepped once (what the program's first frame adds to start-up), and
// each building stage of the main menu with an archive of about 300 KB in
// memory (four slots of a long-played game), as LoadManager runs them.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Scenes/FristScreen/FristScreen.h"
#include "Scenes/MainMenu/MainMenu.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

using dl::Record;

namespace {

// A game record grown to about 75 KB: many roles and a full workshop list.
Record big_game(const Record& init) {
    Record g = init;
    g["scene"] = "home";
    Record roles = Record::array();
    for (int i = 0; i < 80; ++i) {
        Record r = init["roleList"][0];
        r["pid"] = i;
        r["fightIdx"] = i < 3 ? i + 1 : -1;
        roles.push_back(r);
    }
    g["roleList"] = roles;
    for (int id = 2101; id < 2600; ++id)
        g["4006"][std::to_string(id)] = {{"type", "sacred"}, {"workshopState", 1}};
    return g;
}

struct MenuBed {
    DataManager data;
    dl::SceneTree tree;
    bool ok = false;
    size_t archive_bytes = 0;

    MenuBed() {
        dl::log::set_quiet(true);
        std::string why;
        if (!data.load_tables(DEWLANE_RESOURCE_DIR, &why)) return;
        services().tables = &data.tables();
        services().data = &data;
        services().tree = &tree;
        tree.set_canvas_size({288, 162});
        const Record& init = data.tables().get("INIT_INFO_DATA");
        for (int i = 0; i < DataManager::SLOT_COUNT; ++i)
            data.put_slot_records(i, big_game(init), Record::object());
        for (int i = 0; i < DataManager::SLOT_COUNT; ++i)
            archive_bytes += data.slot_game_record(i).dump().size();
        ok = true;
    }
    ~MenuBed() { services() = Services{}; }
};

MenuBed& bed() {
    static MenuBed b;
    return b;
}

void BM_FirstScreenFirstFrame(benchmark::State& state) {
    MenuBed& b = bed();
    if (!b.ok) return state.SkipWithError("tables");
    for (auto _ : state) {
        dl::SceneBuild build = FristScreen::factory()();
        dl::Node* screen = b.tree.root()->add_child(std::move(build.root));
        b.tree.step(1.0 / 60);
        state.PauseTiming();
        b.tree.root()->remove_child(screen);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstScreenFirstFrame)->Unit(benchmark::kMillisecond);

// Stage 0 is the screen's root, 1..3 its stages (scenery, grass, dialogs).
void BM_MainMenuStage(benchmark::State& state) {
    MenuBed& b = bed();
    if (!b.ok) return state.SkipWithError("tables");
    const size_t stage = static_cast<size_t>(state.range(0));
    state.counters["archive_KB"] = static_cast<double>(b.archive_bytes) / 1024;
    for (auto _ : state) {
        state.PauseTiming();
        dl::SceneBuild build;
        if (stage > 0) build = MainMenu::factory()();
        state.ResumeTiming();
        if (stage == 0) build = MainMenu::factory()();
        for (size_t i = 0; i + 1 < stage; ++i) {
            state.PauseTiming();
            build.stages[i](*build.root, nullptr);
            state.ResumeTiming();
        }
        if (stage > 0) build.stages[stage - 1](*build.root, nullptr);
        state.PauseTiming();
        build.root.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainMenuStage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
