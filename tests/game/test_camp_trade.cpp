// The camp trade "4007": offers priced by the worth of their materials, new
// offers drawn after a run, and trades through the dialog's own buttons (the
// price taken from the top bar, the goods given, the offer shown as taken;
// a refused save gives everything back). The camp is built through its
// loading stages and stepped headless with fixed frames and the seeded
// random source; saves are read back from the archive on disk. The player's
// way through it, from the test record, is tests/scenarios/camp/camp_trade.txt.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Components/Bag/PropItem.h"
#include "Components/Common/BaseButton.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Home/Dialog/CampTrade.h"
#include "Scenes/Home/Home.h"
#include "Scenes/Home/HomeBottombar.h"
#include "Scenes/Home/HomeTopbar.h"
#include "engine/core/random.h"
#include "engine/io/secure_file.h"
#include "tests/support/camp_fixture.h"
#include "tests/support/scenario_run.h"

using dl::Record;

namespace {

Record offer(const std::string& given, int64_t number, const std::string& asked) {
    return {{"propId", given}, {"propNum", number}, {"needPropId", asked}};
}

// The five offers of a new game.
Record initial_offers() {
    return Record::array({offer("5001", 8, "5003"), offer("coin", 25, "5001"),
                          offer("5002", 3, "coin"), offer("5003", 1, "coin"),
                          offer("coin", 20, "5002")});
}

struct TradeCase {
    const char* what = "an open trade";
    int64_t state = 1;      // the building "4007"
    std::string taskSource; // a finished run's task, if any
    Record offers = initial_offers();
};

struct Trade : camp_test::CampFixture {
    TradeCase current;
    void shape_slot(Record& game) override {
        game["bottomMenu"]["4007"] = current.state;
        game["4007"] = current.offers;
        game["battleEndTaskInfo"] = {{"taskSource", current.taskSource},
                                     {"taskId", current.taskSource.empty() ? "-1" : "1991"},
                                     {"isSuccess", !current.taskSource.empty()},
                                     {"battleNum", 4}};
        // Coin 100, "5001" 1, "5002" 2, "5003" 3 (the fixture's).
    }
    // The camp entered again with another slot.
    void enter_with(const TradeCase& c) {
        current = c;
        set_up_again();
    }
    DialogConatiner& dialog() const { return *home->building_dialog("4007"); }
    CampTradeContent& trade() const { return *home->trade(); }
    void open_by_the_bottom_bar() {
        tap(*home->bottombar()->item("4007")->button());
        s.seconds(0.4);
    }
    int64_t live(const char* key) const { return home->topbar()->get_prop_num(key); }
};

} // namespace

TEST(CampTradePrices, AnOfferCostsItsGoodsWorthInTheAskedMaterialRoundedUp) {
    const struct {
        Record offer;
        int64_t price;
    } cases[] = {
        // The offers of a new game: 80 coin of worth for "5003" (50 each).
        {offer("5001", 8, "5003"), 2},
        {offer("coin", 25, "5001"), 3},
        {offer("5002", 3, "coin"), 30},
        {offer("5003", 1, "coin"), 50},
        {offer("coin", 20, "5002"), 2},
        // Never less than one, however little the goods are worth.
        {offer("coin", 1, "5003"), 1},
        // Used, unknown or empty: no price, so the offer shows as taken.
        {camp_trade::taken_offer(), -1},
        {offer("gold", 5, "coin"), -1},
        {offer("5001", 0, "coin"), -1},
        {offer("5001", 3, "-1"), -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(camp_trade::price_of(c.offer), c.price) << c.offer.dump();
        EXPECT_EQ(camp_trade::is_taken(c.offer), c.price < 0) << c.offer.dump();
    }
}

TEST(CampTradePrices, NewOffersGiveOneMaterialInItsRangeAndAskAnother) {
    const std::set<std::string> materials = {"coin", "5001", "5002", "5003"};
    std::set<std::string> givenSeen, askedSeen;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        dl::Random rng(seed);
        const Record offers = camp_trade::draw_offers(rng);
        ASSERT_EQ(offers.size(), 5U);
        for (const Record& o : offers) {
            const std::string given = dl::rec_str(o, "propId", "");
            const std::string asked = dl::rec_str(o, "needPropId", "");
            const int64_t n = dl::rec_int(o, "propNum", 0);
            ASSERT_TRUE(materials.count(given)) << o.dump();
            ASSERT_TRUE(materials.count(asked)) << o.dump();
            EXPECT_NE(given, asked) << o.dump();
            if (given == "coin")
                EXPECT_TRUE(n >= 20 && n <= 40 && n % 5 == 0) << o.dump();
            else if (given == "5003")
                EXPECT_TRUE(n == 1 || n == 2) << o.dump();
            else
                EXPECT_TRUE(n >= 3 && n <= 8) << o.dump();
            EXPECT_GE(camp_trade::price_of(o), 1) << o.dump();
            givenSeen.insert(given);
            askedSeen.insert(asked);
        }
        // One seed, one list.
        dl::Random again(seed);
        EXPECT_EQ(camp_trade::draw_offers(again), offers);
    }
    EXPECT_EQ(givenSeen, materials);
    EXPECT_EQ(askedSeen, materials);
}

TEST_F(Trade, ATradeTakesThePriceGivesTheGoodsAndShowsTheOfferTaken) {
    open_by_the_bottom_bar();
    ASSERT_TRUE(dialog().visible());
    // 20 coin for 2 of "5002" (2 held): paid; 25 coin for 3 of "5001" (1
    // held): greyed.
    EXPECT_FALSE(trade().row(4)->trade_button()->disabled());
    EXPECT_TRUE(trade().row(1)->trade_button()->disabled());
    EXPECT_EQ(trade().row(4)->price()->num_label_2()->text(), "x2");
    tap(*trade().row(1)->trade_button());
    EXPECT_EQ(live("5001"), 1) << "a greyed offer trades nothing";

    tap(*trade().row(4)->trade_button());
    EXPECT_EQ(live("coin"), 120);
    EXPECT_EQ(live("5002"), 0);
    EXPECT_TRUE(trade().row(4)->taken_label()->visible());
    EXPECT_FALSE(trade().row(4)->trade_button()->visible());
    EXPECT_EQ(toasts.shown.back(), "ToastInfo_tradeSuccess");
    const Record game = stored_game();
    EXPECT_EQ(game["4007"][4], camp_trade::taken_offer());
    EXPECT_EQ(game["4007"][0], initial_offers()[0]) << "the others stay";
    EXPECT_EQ(game["baseStoreProps"]["coin"], 120);
    EXPECT_EQ(game["baseStoreProps"]["5002"], 0);
    // Now short of "5002", the first offer (2 of "5003", 3 held) still pays.
    EXPECT_FALSE(trade().row(0)->trade_button()->disabled());

    // A tap on the dim mask beside the panel closes it; opened again, the
    // used offer is still taken.
    tap({8, 80});
    s.seconds(0.4);
    EXPECT_FALSE(dialog().visible());
    open_by_the_bottom_bar();
    EXPECT_TRUE(trade().row(4)->taken_label()->visible());
}

TEST_F(Trade, ATradeThatIsNotSavedGivesEverythingBack) {
    open_by_the_bottom_bar();
    dl::FileSystemHooks hooks;
    hooks.fail = [](dl::FileStep st, const std::string&) { return st == dl::FileStep::Write; };
    dl::set_file_system_hooks(hooks);
    LogCapture log;
    tap(*trade().row(3)->trade_button());
    // The writer's answer reaches the camp at the start of a later frame.
    s.seconds(0.1);
    dl::set_file_system_hooks({});
    EXPECT_TRUE(log.has(dl::LogLevel::Warning, "given back"));
    EXPECT_EQ(live("coin"), 100);
    EXPECT_EQ(live("5003"), 3);
    EXPECT_EQ(dm.game_data["4007"], initial_offers());
    EXPECT_FALSE(trade().row(3)->taken_label()->visible());
    EXPECT_FALSE(trade().row(3)->trade_button()->disabled()) << "it can be tried again";
}

TEST_F(Trade, TheOffersAreRenewedWhenTheCampOpensAfterARunWithTheTradeOpen) {
    Record someUsed = initial_offers();
    someUsed[1] = camp_trade::taken_offer();
    const struct {
        TradeCase slot;
        bool renewed;
    } cases[] = {
        {{"back from a task of the board", 1, "4003", someUsed}, true},
        {{"back from a carriage route", 1, "4004", someUsed}, true},
        {{"no run since the last visit", 1, "", someUsed}, false},
        {{"back from a run, the trade still to repair", 0, "4003", someUsed}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot.what);
        enter_with(c.slot);
        const Record offers = stored_game()["4007"];
        if (!c.renewed) {
            EXPECT_EQ(offers, someUsed);
            continue;
        }
        ASSERT_EQ(offers.size(), 5U);
        EXPECT_NE(offers, someUsed);
        for (const Record& o : offers)
            EXPECT_FALSE(camp_trade::is_taken(o)) << o.dump();
    }
}

TEST(CampTradeScenario, TwoOffersTradedFromTheMenuAndFromTheShopProp) {
    namespace fs = std::filesystem;
    const fs::path dir = scenario::fresh_dir("camp_trade");
    ASSERT_TRUE(scenario::write_camp_archive(dir, [](Record& game, Record&) {
        game["bottomMenu"]["4007"] = 1;
        game["ground"].push_back("3102");
        game["4007"] = initial_offers();
    }));
    const fs::path script = scenario::script_path("camp/camp_trade.txt");
    const scenario::Played run = scenario::play(dir, script);
    EXPECT_TRUE(run.ok()) << run.log;
    scenario::expect_screenshots(dir, {"camp_trade_offers.png", "camp_trade_traded.png",
                                       "camp_trade_from_prop.png", "camp_trade_second.png",
                                       "camp_trade_again.png"});
    scenario::expect_tree_lines(script, run.log);
    const Record after = scenario::decoded_root(dir)["game"][3];
    fs::remove_all(dir);
    // 25 coin for 3 of "5001", then 8 of "5001" for 2 of "5003".
    EXPECT_EQ(after["4007"][0], camp_trade::taken_offer());
    EXPECT_EQ(after["4007"][1], camp_trade::taken_offer());
    EXPECT_EQ(after["4007"][2], initial_offers()[2]);
    EXPECT_EQ(after["baseStoreProps"]["coin"], 9500 + 25);
    EXPECT_EQ(after["baseStoreProps"]["5001"], 930 - 3 + 8);
    EXPECT_EQ(after["baseStoreProps"]["5003"], 930 - 2);
}
