// A run's shop played as a player spends dew, from a record with 30 dew, a
// shop room and an event room (tests/scenarios/shop/card_purchase_run.json,
// entered with --start-battle): the dearest card is dragged onto the front
// role's first slot and refused, the cheapest one is bought there, the shop
// is closed and the event's first choice taken; its end saves the run
// (tests/scenarios/shop/card_purchase.txt). The archive is then decoded as
// the game left it: the card's price is gone from the run's dew, the card is
// in the role's slot, and the shop's cached offers mark it bought.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/record.h"
#include "tests/support/scenario_run.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t START_DEW = 30;

} // namespace

TEST(ShopCardPurchaseScenario, TheCheapestCardIsPaidAndWornAfterTheEventSavesTheRun) {
    const fs::path dir = scenario::fresh_dir("card_purchase");
    const fs::path script = scenario::script_path("shop/card_purchase.txt");
    const scenario::Played played = scenario::play(
        dir, script,
        "--seed 1 --start-battle " + scenario::script_path("shop/card_purchase_run.json").string());
    ASSERT_TRUE(played.ok()) << played.log;
    scenario::expect_screenshots(dir, {"card_purchase_shop.png", "card_purchase_refused.png",
                                       "card_purchase_bought.png", "card_purchase_event2.png"});
    scenario::expect_tree_lines(script, played.log);

    dl::Record root = scenario::decoded_root(dir);
    const dl::Record& run = root["game"][3]["battleData"];

    // The shop room (mapId 3) keeps its four offers; one is bought, the
    // cheapest, and the refused one cost more than the dew held.
    const dl::Record& offers = run["mapInitSacredData"]["3"]["business"]["sacred"];
    ASSERT_EQ(offers.size(), 4U) << dl::rec_dump(offers);
    std::string bought;
    int64_t price = 0, cheapest = INT64_MAX, dearest = 0;
    for (const dl::Record& offer : offers) {
        const int64_t dew = dl::rec_int(offer, "dew", 0);
        cheapest = std::min(cheapest, dew);
        dearest = std::max(dearest, dew);
        if (!dl::rec_bool(offer, "hasBuy", false)) continue;
        EXPECT_TRUE(bought.empty()) << "one card bought: " << dl::rec_dump(offers);
        bought = dl::rec_str(offer, "id", "-1");
        price = dew;
    }
    ASSERT_FALSE(bought.empty()) << dl::rec_dump(offers);
    EXPECT_EQ(price, cheapest);
    EXPECT_GT(dearest, START_DEW) << "the refused card costs more than the dew held";
    EXPECT_EQ(run["dew"], START_DEW - price);

    const dl::Record& front = run["roleList"][0];
    ASSERT_EQ(front["pid"], 1);
    const dl::Record& slots = front["roleSacredEquipment"];
    EXPECT_EQ(slots["eq1"]["sacredId"], bought);
    EXPECT_EQ(slots["eq1"]["sacredType"], "sacred");
    for (const char* key : {"eq2", "eq3", "eq4"})
        EXPECT_EQ(slots[key]["sacredId"], "-1") << key;
    for (size_t r = 1; r < run["roleList"].size(); ++r)
        for (const char* key : {"eq1", "eq2", "eq3", "eq4"})
            EXPECT_EQ(run["roleList"][r]["roleSacredEquipment"][key]["sacredId"], "-1") << key;
    // The event's room closed with its end; the shop stays until skipped.
    EXPECT_EQ(run["mapData"][0][1]["closed"], true);
    EXPECT_EQ(run["mapData"][0][2]["closed"], false);
    fs::remove_all(dir);
}
