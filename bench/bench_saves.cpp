// Cost of the archive's saves through the data service, for an archive of
// about 300 KB and one of 2.3 MB (bench/support/archive.h):
//  - BM_SaveSlotInPlay: an in-game save of the slot in play;
//  - BM_NewGame: a new game written into a slot (its record and handbook);
//  - BM_LoadAtStartUp: the archive read and put in force as at start-up.
// fsync is off, so the figures show the service's own work beside the
// enciphering and the write; the files go to a fresh folder under the
// system's temporary folder.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Scripts/Global/DataManager.h"
#include "bench/support/archive.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/io/secure_file.h"

using dl::Record;

namespace {

struct SaveFolder {
    DataManager data;
    std::string folder;
    bool ok = false;

    explicit SaveFolder(int map_scenes) {
        dl::log::set_quiet(true);
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dewlane-bench-saves-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        folder = pattern;
        dl::set_user_data_dir(folder);
        dl::FileSystemHooks hooks;
        hooks.sync = false;
        dl::set_file_system_hooks(hooks);
        std::string why;
        if (!data.load_tables(DEWLANE_RESOURCE_DIR, &why)) return;
        ok = data.to_save_root_data(bench_support::busy_archive(map_scenes)) &&
             data.set_currentGameDataIdx(2);
    }
    ~SaveFolder() {
        dl::set_file_system_hooks(dl::FileSystemHooks{});
        dl::set_user_data_dir("");
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
        dl::log::set_quiet(false);
    }
    double archive_bytes() const {
        std::error_code ec;
        return double(std::filesystem::file_size(folder + "/" + DataManager::ARCHIVE_PATH, ec));
    }
};

// Arguments: map scenes per slot (3: about 300 KB; 66: about 2.3 MB).
void BM_SaveSlotInPlay(benchmark::State& state) {
    SaveFolder f(int(state.range(0)));
    if (!f.ok) return state.SkipWithError("the archive could not be written");
    int64_t n = 0;
    for (auto _ : state) {
        f.data.game_data["saves"] = ++n;
        if (!f.data.to_save_game_data()) state.SkipWithError("save");
    }
    state.counters["file_bytes"] = f.archive_bytes();
}
BENCHMARK(BM_SaveSlotInPlay)->ArgName("scenes")->Arg(3)->Arg(66)->Unit(benchmark::kMillisecond);

void BM_NewGame(benchmark::State& state) {
    SaveFolder f(int(state.range(0)));
    if (!f.ok) return state.SkipWithError("the archive could not be written");
    for (auto _ : state)
        if (!f.data.to_init_data(1)) state.SkipWithError("new game");
    state.counters["file_bytes"] = f.archive_bytes();
}
BENCHMARK(BM_NewGame)->ArgName("scenes")->Arg(3)->Arg(66)->Unit(benchmark::kMillisecond);

void BM_LoadAtStartUp(benchmark::State& state) {
    SaveFolder f(int(state.range(0)));
    if (!f.ok) return state.SkipWithError("the archive could not be written");
    for (auto _ : state)
        if (!f.data.to_load_data(true)) state.SkipWithError("load");
    state.counters["file_bytes"] = f.archive_bytes();
}
BENCHMARK(BM_LoadAtStartUp)->ArgName("scenes")->Arg(3)->Arg(66)->Unit(benchmark::kMillisecond);

} // namespace
