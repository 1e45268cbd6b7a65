// Cost of building a whole carriage run (its map, its card pool and its
// record) and saving it, as the preparation dialog's go button does, and of
// its parts. The archive goes to a fresh folder under the system's temporary
// folder.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Method/BattleMapMth.h"
#include "Scripts/Method/BattleSacredCardMth.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"

using dl::Record;

namespace {

// The game's services over the real tables, with slot 0 at the camp and two
// roles in the party.
struct Game {
    DataManager data;
    FlowManager flow;
    BattleManager battle;
    std::string folder;
    Record camp;
    bool ok = false;

    Game() {
        dl::log::set_quiet(true);
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dewlane-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        folder = pattern;
        dl::set_user_data_dir(folder);
        std::string why;
        if (!data.load_tables(DEWLANE_RESOURCE_DIR, &why)) return;
        Services& s = services();
        s.tables = &data.tables();
        s.data = &data;
        s.flow = &flow;
        s.battle = &battle;
        if (!data.to_init_data(0)) return;
        Record& g = data.game_data;
        g["scene"] = "home";
        g["roleList"][0]["fightIdx"] = 1;
        g["roleList"][1]["fightIdx"] = 2;
        g["4004"] = Record::array({Record{{"id", "1954"}, {"state", 1}}});
        camp = g;
        dl::rng().seed_with(1);
        ok = true;
    }
    ~Game() {
        services() = Services{};
        dl::set_user_data_dir("");
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
        dl::log::set_quiet(false);
    }
    Record party() const {
        Record out = Record::array();
        for (const auto& role : camp["roleList"])
            if (dl::rec_int(role, "fightIdx", -1) != -1) {
                Record r = role;
                r["fightIdx"] = dl::rec_int(role, "fightIdx", -1) + 1;
                out.push_back(r);
            }
        return out;
    }
};

} // namespace

// Map and bosses of a carriage route, card pool, run record, save.
static void BM_BuildAndSaveCarriageRun(benchmark::State& state) {
    Game game;
    if (!game.ok) {
        state.SkipWithError("the game's services could not start");
        return;
    }
    BattleMapMth maps;
    Record party = game.party();
    for (auto _ : state) {
        game.data.game_data = game.camp;
        auto run = maps.gen_random_battle_map_by_taskid(*services().tables, "1954");
        bool built = run && game.battle.set_battle_game_data_frist_in_scene(
                                "4004", 0, party, (*run)["mapData"], (*run)["bossData"]);
        benchmark::DoNotOptimize(built);
        if (!built) state.SkipWithError("the run was not built");
    }
}
BENCHMARK(BM_BuildAndSaveCarriageRun)->Unit(benchmark::kMillisecond);

static void BM_GenerateCarriageMap(benchmark::State& state) {
    Game game;
    BattleMapMth maps;
    for (auto _ : state)
        benchmark::DoNotOptimize(maps.gen_random_battle_map_by_taskid(*services().tables, "1954"));
}
BENCHMARK(BM_GenerateCarriageMap)->Unit(benchmark::kMicrosecond);

static void BM_DrawCardPool(benchmark::State& state) {
    Game game;
    BattleSacredCardMth cards;
    Record party = game.party();
    Record map = Record::array();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            cards.generate_battle_sacred_card_pool(*services().tables, party, map));
}
BENCHMARK(BM_DrawCardPool)->Unit(benchmark::kMicrosecond);

// Six offers of a card-choice room from a run's pool.
static void BM_DrawCardOffers(benchmark::State& state) {
    Game game;
    BattleSacredCardMth cards;
    game.battle.battle_data["sacredPool"] =
        cards.generate_battle_sacred_card_pool(*services().tables, game.party(), Record::array());
    const BattleSacredCardMth::OfferSources sources = game.battle.card_offer_sources();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            cards.get_random_sacred_card_info(sources, "sacred", "sacred", 6, nullptr));
}
BENCHMARK(BM_DrawCardOffers)->Unit(benchmark::kMicrosecond);
