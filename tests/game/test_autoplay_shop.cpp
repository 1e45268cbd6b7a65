// The autoplay bot in the run's shop: a shop it leaves itself, having tried
// what the dew pays for, is skipped on the map from then on; a shop closed
// under it before that (the cancel key under a drag) is entered again, so
// the dew the run brought is not left unspent. Cards whose drawback
// outweighs what they give are not bought.

#include <gtest/gtest.h>

#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/Dialog/BusinessDialog.h"
#include "Scenes/Battle/Dialog/MapDialog.h"
#include "Scripts/Autoplay/AutoplayPolicy.h"
#include "Scripts/Autoplay/BotView.h"
#include "engine/core/random.h"
#include "engine/ui/button.h"
#include "tests/support/battle_scene_fixture.h"
#include "tests/support/bot_events.h"
#include "tests/support/map_card_picker.h"

using battle_test::BattleSceneFixture;
using bot_test::NoRunEvents;
using dl::Record;

namespace {

struct BotShop : BattleSceneFixture {
    Battle* b = nullptr;
    AutoplayPolicy policy{false};
    dl::Random rng{5};
    NoRunEvents events;

    // Role 101 with dew for several cards and a shop room, the scene's last
    // room, whose cards are drawn from `pool`; the shop entered from the map.
    void enter_shop(Record pool = Record::array({"2201", "2202", "2203", "2208", "2209", "2210"})) {
        Record run = battle_test::run_record(Record::array({battle_test::role("101", 1, 1)}),
                                             Record::array());
        run["mapData"][0] =
            Record::array({run["mapData"][0][0],
                           {{"mapId", 2}, {"closed", false}, {"specId", "-1"}, {"type", "Sd"}}});
        run["sacredPool"] = std::move(pool);
        run["dew"] = 200;
        b = enter(run);
        ASSERT_NE(b, nullptr);
        walk_in_and_enter_card(*b, 1, 0.8);
        ASSERT_TRUE(b->gui().businessDialog->visible());
    }
    BotAct decide() { return policy.decide(BotView(*s.tree), rng, events); }
    // The shop closes (by the cancel key, as a cut or as the bot leaves).
    void close_shop() {
        b->gui().businessDialog->close_dialog();
        s.seconds(0.6);
        ASSERT_FALSE(b->gui().businessDialog->visible());
    }
    // The bot on the map, its taps carried out, until it presses the shop
    // card's open or close button: "open", "close", or "" for neither.
    std::string shop_card_choice() {
        MapItem* card = b->gui().mapDialog->card(1);
        for (int i = 0; i < 20; ++i) {
            const BotAct a = decide();
            if (a.what.find(card->open_button()->path()) != std::string::npos) return "open";
            if (a.what.find(card->close_button()->path()) != std::string::npos) return "close";
            if (a.kind == BotAct::Kind::Tap)
                battle_test::tap_at(*s.tree, a.from);
            else
                s.frames(a.kind == BotAct::Kind::Wait ? a.frames : 1);
        }
        return "";
    }
};

} // namespace

TEST_F(BotShop, AShopClosedUnderTheBotIsEnteredAgain) {
    enter_shop();
    const BotAct first = decide();
    ASSERT_NE(first.what.find("buy card"), std::string::npos) << first.what;
    close_shop();
    EXPECT_EQ(shop_card_choice(), "open");
}

TEST_F(BotShop, AShopTheBotLeftItselfIsSkipped) {
    enter_shop();
    std::string acts;
    for (int i = 0; i < 20 && acts.find("leave the shop") == std::string::npos; ++i)
        acts += decide().what + "; ";
    ASSERT_NE(acts.find("leave the shop"), std::string::npos) << acts;
    close_shop();
    EXPECT_EQ(shop_card_choice(), "close");
}

TEST_F(BotShop, CardsThatCostMoreThanTheyGiveAreNotBought) {
    // More damage taken, or less speed, for what they add.
    enter_shop(Record::array({"2204", "2205", "2206", "2221"}));
    ASSERT_EQ(b->gui().business->cards().size(), 4u);
    const BotAct first = decide();
    EXPECT_EQ(first.what, "leave the shop");
}
