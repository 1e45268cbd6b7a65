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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/record.h"

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

constexpr int64_t START_DEW = 30;

} // namespace

TEST(ShopCardPurchaseScenario, TheCheapestCardIsPaidAndWornAfterTheEventSavesTheRun) {
    const fs::path dir =
        fs::temp_directory_path() / ("dewlane_card_purchase_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path scenarios = fs::path(DEWLANE_TEST_SOURCE_DIR) / "scenarios" / "shop";
    const fs::path script = scenarios / "card_purchase.txt";
    const std::string cmd =
        "cd " + dir.string() + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
        std::string(DEWLANE_EXECUTABLE) + " --headless --seed 1 --data-dir data --start-battle " +
        (scenarios / "card_purchase_run.json").string() + " --script " + script.string() +
        " >out.txt 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string out = read_text(dir / "out.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    for (const char* shot : {"card_purchase_shop.png", "card_purchase_refused.png",
                             "card_purchase_bought.png", "card_purchase_event2.png"})
        EXPECT_TRUE(fs::exists(dir / shot)) << shot;
    // The expected tree lines of the script, in order.
    size_t at = 0;
    std::istringstream lines(read_text(script));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("#> ", 0) != 0) continue;
        const size_t found = out.find("\n" + line.substr(3), at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << out;
        if (found != std::string::npos) at = found;
    }

    const std::string decode = std::string(DEWLANE_ARCHIVE_TOOL) + " decode " +
                               (dir / "data" / "game" / "game_data.dat").string() + " > " +
                               (dir / "decoded.json").string();
    ASSERT_EQ(std::system(decode.c_str()), 0);
    auto root = dl::rec_parse(read_text(dir / "decoded.json"));
    ASSERT_TRUE(root.has_value());
    const dl::Record& run = (*root)["game"][3]["battleData"];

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
