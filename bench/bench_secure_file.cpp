// Cost of a save of the archive: serialise, encipher and write atomically a
// record of about 300 KB (four busy slots), and of reading it back; with the
// key derived once (as in the game) and derived every time, with and without
// fsync. The files go to a folder under the current directory, so run it
// from a folder on the disk the game would use.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/io/secure_file.h"
#include "engine/platform/paths.h"

using dl::Record;

namespace {

constexpr const char* kPassword = "kelpo@trimsy";

Record busy_slot(int slot) {
    Record roles = Record::array();
    for (int pid = 1; pid <= 24; ++pid) {
        Record skills = Record::object();
        for (const char* s : {"-01", "-11", "-12", "-13", "-14", "-41"})
            skills[std::to_string(100 + pid % 4 + 1) + s] = {{"level", "3"},
                                                             {"take", pid % 2 == 0}};
        Record eq = Record::object();
        for (int e = 1; e <= 4; ++e)
            eq["eq" + std::to_string(e)] = {{"sacredId", std::to_string(2100 + pid + e)},
                                            {"sacredType", "spec"}};
        roles.push_back({{"pid", pid},
                         {"level", std::to_string(pid % 10 + 1)},
                         {"professionId", std::to_string(101 + pid % 4)},
                         {"fightIdx", pid <= 3 ? pid : -1},
                         {"diedRestTime", 0},
                         {"advMedal", pid % 3 == 0},
                         {"blessMedal", false},
                         {"skill", skills},
                         {"roleSacredEquipment", eq}});
    }
    Record workshop = Record::object();
    for (int id = 2001; id <= 2330; ++id)
        workshop[std::to_string(id)] = {{"type", id > 2200 ? "sacred" : "spec"},
                                        {"workshopState", id % 4}};
    Record map = Record::array();
    int mapId = 1;
    for (int scene = 0; scene < 3; ++scene) {
        Record rooms = Record::array();
        for (int room = 0; room < 24; ++room) {
            Record enemies = Record::array();
            for (int e = 1; e <= 5; ++e)
                enemies.push_back({{"id", std::to_string(8000 + e * 7 + room)}, {"idx", e}});
            rooms.push_back({{"mapId", mapId++},
                             {"closed", room < 5},
                             {"specId", "-1"},
                             {"type", room % 3 ? "Mas" : "Sj"},
                             {"enemyList", enemies},
                             {"propPos", {{{"id", "thistlesRoad_1"}, {"posX", 1.5}}}},
                             {"ctx", {"Wait", "PlayDialogue", "Fight", "OpenMap", "Complate"}},
                             {"cardList", {"2101", "2150", "2230"}},
                             {"propNum", 2}});
        }
        map.push_back(rooms);
    }
    Record battle_roles = Record::array();
    for (int i = 0; i < 3; ++i) {
        Record r = roles[i];
        r["isDied"] = false;
        r["currentRoleData"] = {{"currentHp", 40.5 + i}};
        battle_roles.push_back(r);
    }
    return {{"type", "game"},
            {"scene", "battle"},
            {"currectStoryKey", "story_" + std::to_string(slot)},
            {"bottomMenu", {{"4001", 1}, {"4002", 1}, {"4003", 0}, {"4004", -1}}},
            {"task", {"1001", "1002", "1003"}},
            {"4006", workshop},
            {"roleList", roles},
            {"baseStoreProps", {{"coin", 1200}, {"5001", 31}, {"5002", 4}, {"5003", 17}}},
            {"ground", {"g1", "g2", "g3"}},
            {"battleData",
             {{"taskSource", "4003"},
              {"dew", 37},
              {"roleList", battle_roles},
              {"mapData", map},
              {"sacredPool", workshop}}}};
}

Record busy_archive() {
    Record games = Record::array(), books = Record::array();
    for (int slot = 0; slot < 4; ++slot) {
        games.push_back(busy_slot(slot));
        Record book = {{"tutorial", Record::object()},
                       {"enemy", Record::object()},
                       {"sacred", Record::object()}};
        for (int i = 0; i < 60; ++i)
            book["tutorial"]["tutorial_" + std::to_string(i)] = {{"now", 1}, {"max", 1}};
        for (int i = 8001; i < 8100; ++i)
            book["enemy"][std::to_string(i)] = {{"now", i % 7}, {"max", 10}};
        for (int i = 2101; i < 2330; ++i)
            book["sacred"][std::to_string(i)] = {{"now", i % 2}, {"max", 1}};
        books.push_back(book);
    }
    return {{"version", "0.5.2"},     {"notice", "2024.05.01"},
            {"battlegamespeed", 2.0}, {"sound", 8},
            {"showMod", 3},           {"resolution", "1600x900"},
            {"trans", "zh"},          {"latestCurrentGameIdx", 2},
            {"game", games},          {"handbook", books}};
}

const Record& archive() {
    static const Record r = busy_archive();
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
