// Cost of a save of the archive: serialise, encipher and write atomically a
// record of about 300 KB (four busy slots), and of reading it back; with the
// key derived once (as in the game) and derived every time, with and without
// fsync. The files go to a folder under the current directory, so run it
// from a folder on the disk the game would use.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/archive.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/io/secure_file.h"

using dl::Record;

namespace {

constexpr const char* kPassword = "kelpo@trimsy";

const Record& archive() {
    static const Record r = bench_support::busy_archive();
    return r;
}

// A scratch user folder under the current directory, removed at exit.
struct Scratch {
    std::string dir;
    Scratch() {
        std::string pattern = "bench-secure-file-XXXXXX";
        if (::mkdtemp(pattern.data())) dir = std::filesystem::absolute(pattern).string();
        dl::set_user_data_dir(dir);
        dl::log::set_quiet(true);
        dl::make_dirs("game");
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void use_scratch() {
    static Scratch s;
}

void set_sync(bool sync) {
    dl::FileSystemHooks h;
    h.sync = sync;
    dl::set_file_system_hooks(h);
}

void BM_Serialise(benchmark::State& state) {
    const Record& r = archive();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = dl::rec_dump(r);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["record_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Serialise)->Unit(benchmark::kMillisecond);

// range(0): fsync on; range(1): key derived for every save.
void BM_Save(benchmark::State& state) {
    use_scratch();
    set_sync(state.range(0) != 0);
    const bool fresh_key = state.range(1) != 0;
    const Record& r = archive();
    dl::write_record("game/game_data.dat", r, kPassword); // derive once outside the loop
    for (auto _ : state) {
        if (fresh_key) dl::clear_key_cache();
        if (!dl::write_record("game/game_data.dat", r, kPassword)) state.SkipWithError("write");
    }
    set_sync(true);
}
BENCHMARK(BM_Save)
    ->ArgNames({"fsync", "derive"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// range(0): key derived for every load.
void BM_Load(benchmark::State& state) {
    use_scratch();
    set_sync(false);
    const bool fresh_key = state.range(0) != 0;
    dl::write_record("game/game_data.dat", archive(), kPassword);
    std::error_code ec;
    state.counters["file_bytes"] = static_cast<double>(
        std::filesystem::file_size(dl::user_data_dir() + "/game/game_data.dat", ec));
    for (auto _ : state) {
        if (fresh_key) dl::clear_key_cache();
        auto back = dl::read_record("game/game_data.dat", kPassword);
        if (back.status != dl::ReadStatus::Ok) state.SkipWithError("read");
        benchmark::DoNotOptimize(back);
    }
    set_sync(true);
}
BENCHMARK(BM_Load)->ArgNames({"derive"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_KeyDerivation(benchmark::State& state) {
    const Record tiny = Record::object();
    for (auto _ : state) {
        dl::clear_key_cache();
        benchmark::DoNotOptimize(dl::seal_record(tiny, kPassword));
    }
}
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMicrosecond);

} // namespace
