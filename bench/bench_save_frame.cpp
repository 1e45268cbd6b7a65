// What a save costs the frame that asks for it, with fsync on, for an
// archive of about 300 KB (3 map scenes per slot) and one of about 3 MB (88):
//  - BM_SaveFrameFightEnd: the save after a fight (a hit point changed in
//    the working run, the run and the handbook written);
//  - BM_SaveFrameCampOp: a camp operation (a workshop card marked as seen).
// The time is the frame thread's: the operation, and the delivery of the
// finished write at the next frame. The writer's own work runs outside the
// timing (the benchmark waits for it between iterations, as a game waits
// frames between two saves), so the figure is what the frame that saves
// pays more than a frame that does not.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/Services.h"
#include "bench/support/archive.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/io/secure_file.h"

using dl::Record;

namespace {

struct FrameBed {
    DataManager data;
    FlowManager flow;
    Record working; // the battle's working run
    std::string folder;
    bool ok = false;

    explicit FrameBed(int map_scenes) {
        dl::log::set_quiet(true);
        // The real disk (not a memory file system), so the sync costs what
        // it costs a player.
        std::string pattern =
            (std::filesystem::current_path() / "dewlane-bench-frame-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        folder = pattern;
        dl::set_user_data_dir(folder);
        std::string why;
        if (!data.load_tables(DEWLANE_RESOURCE_DIR, &why)) return;
        services().tables = &data.tables();
        services().data = &data;
        services().flow = &flow;
        if (!data.to_save_root_data(bench_support::busy_archive(map_scenes)) ||
            !data.set_currentGameDataIdx(2))
            return;
        data.wait_for_saves();
        working = data.game_data["battleData"];
        ok = true;
    }
    ~FrameBed() {
        data.wait_for_saves();
        services() = Services{};
        dl::set_user_data_dir("");
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
        dl::log::set_quiet(false);
    }
    // Between two saves the writer finishes, outside the timing.
    void settle(benchmark::State& state) {
        state.PauseTiming();
        data.wait_for_saves();
        state.ResumeTiming();
    }
};

void BM_SaveFrameFightEnd(benchmark::State& state) {
    FrameBed bed(int(state.range(0)));
    if (!bed.ok) return state.SkipWithError("the archive could not be written");
    double hp = 10;
    for (auto _ : state) {
        bed.working["roleList"][0]["currentRoleData"]["currentHp"] = hp += 1;
        if (!bed.flow.save_battle_one_fight_end_game_data(bed.working)) state.SkipWithError("save");
        bed.data.poll_saves();
        bed.settle(state);
        bed.data.poll_saves();
    }
}
BENCHMARK(BM_SaveFrameFightEnd)
    ->ArgName("scenes")
    ->Arg(3)
    ->Arg(88)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SaveFrameCampOp(benchmark::State& state) {
    FrameBed bed(int(state.range(0)));
    if (!bed.ok) return state.SkipWithError("the archive could not be written");
    bed.data.game_data["scene"] = "home";
    Record& workshop = bed.data.game_data["4006"];
    for (auto _ : state) {
        state.PauseTiming();
        workshop["2101"]["workshopState"] = 0;
        state.ResumeTiming();
        if (!bed.flow.save_home_4006_update_new_state("2101")) state.SkipWithError("save");
        bed.data.poll_saves();
        bed.settle(state);
        bed.data.poll_saves();
    }
}
BENCHMARK(BM_SaveFrameCampOp)
    ->ArgName("scenes")
    ->Arg(3)
    ->Arg(88)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
