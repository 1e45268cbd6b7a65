// The run's shop: its offers drawn once per room and kept across openings
// and a reload, props bought by dragging them into the bag (and the drops
// that buy nothing), the curtain, the closed camp shop, and cards paid
// through the shop. Headless on the whole battle scene, presses and drags
// through the input path, fixed frames and the seeded random source.
#include <gtest/gtest.h>

#include <functional>

#include "Components/Bag/Bag.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/BottomBar/BottomBar.h"
#include "Scenes/Battle/BottomBar/EquipmentBorderBox.h"
#include "Scenes/Battle/BottomBar/NormalPanel.h"
#include "Scenes/Battle/Dialog/BagDialog.h"
#include "Scenes/Battle/Dialog/BusinessDialog.h"
#include "Scenes/Battle/Dialog/MapDialog.h"
#include "Scenes/Battle/Dialog/OfferedCards.h"
#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scenes/Battle/Topbar/BattleRewards.h"
#include "Scenes/Battle/Topbar/Topbar.h"
#include "Scripts/Autoplay/Autoplay.h"
#include "Scripts/Global/LoadManager.h"
#include "Scripts/Global/ToastQueue.h"
#include "engine/io/secure_file.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "tests/support/battle_scene_fixture.h"
#include "tests/support/flow_service.h"
#include "tests/support/log_capture.h"
#include "tests/support/map_card_picker.h"
#include "tests/support/temp_folder.h"

using battle_test::BattleSceneFixture;
using battle_test::role;
using dl::InputEvent;
using dl::InputType;
using dl::Record;
using dl::Vec2;

namespace {

struct FakeToasts : ToastQueue {
    std::vector<std::string> keys;
    void add_toast_info(const std::string& key) override { keys.push_back(key); }
    bool is_opened() const override { return false; }
};

struct ShopTest : BattleSceneFixture {
    Battle* b = nullptr;
    FakeToasts toasts;

    void SetUp() override {
        BattleSceneFixture::SetUp();
        services().toasts = &toasts;
        dm.game_data["bottomMenu"]["4007"] = 1;
    }
    static Record run_with_shop(int64_t dew) {
        Record run = battle_test::run_record(Record::array({role("101", 1, 1)}), Record::array());
        run["mapData"][0] = Record::array(
            {run["mapData"][0][0],
             {{"mapId", 2}, {"closed", false}, {"specId", "-1"}, {"type", "Sd"}},
             {{"mapId", 3}, {"closed", false}, {"specId", "10002"}, {"type", "Mas"}}});
        run["sacredPool"] = Record::array({"2201", "2202", "2203", "2204", "2205", "2206"});
        run["dew"] = dew;
        run["bagData"] = Record::array({{{"type", "normal"}, {"battlePropId", "worm"}},
                                        {{"type", "normal"}, {"battlePropId", "-1"}},
                                        {{"type", "normal"}, {"battlePropId", "-1"}},
                                        {{"type", "lock"}, {"battlePropId", "-1"}}});
        return run;
    }
    // Enters `run`, opens the map and the shop's card.
    void enter_shop(const Record& run) {
        b = enter(run);
        ASSERT_NE(b, nullptr);
        walk_in_and_enter_card(*b, 1, 0.8);
        ASSERT_TRUE(b->gui().businessDialog->visible());
    }
    BusinessDialog* shop() const { return b->gui().business; }
    Record& bag() { return battle.battle_data["bagData"]; }
    Record& offers() { return battle.battle_data["mapInitSacredData"]["2"]["business"]; }
    int64_t dew() const { return b->gui().rewards->realDewNum(); }

    void touch(InputType type, Vec2 at) {
        s.tree->push_input(InputEvent::touch(type, at, 0));
        s.frames(1);
    }
    static Vec2 centre(const dl::Control& c) {
        return c.layer_to_canvas(c.global_position()) + c.size() * 0.5;
    }
    Vec2 cell_point(int idx) const { return centre(*b->gui().bag->bag()->get_bag_item_node(idx)); }
    // Drags shop prop `from` to `to` and lets go there.
    void drag_prop(int from, Vec2 to) {
        Vec2 start = centre(*shop()->props()[static_cast<size_t>(from)]->button());
        touch(InputType::TouchPress, start);
        for (int i = 1; i <= 5; ++i)
            touch(InputType::TouchDrag, start.lerp(to, i / 5.0));
        touch(InputType::TouchRelease, to);
        s.frames(2);
    }
    void close_and_reopen() {
        b->gui().businessDialog->close_dialog();
        s.seconds(0.6);
        EXPECT_FALSE(b->gui().bagDialog->visible()) << "the bag closes with the shop";
        battle_test::enter_card(*b, 1);
        s.seconds(0.8);
    }
    std::vector<std::string> card_ids() const {
        std::vector<std::string> out;
        for (run_offer::CardItem* c : shop()->cards())
            out.push_back(c->cardId);
        return out;
    }
};

} // namespace

TEST_F(ShopTest, OffersAreDrawnOnceAndTheBagOpensBeside) {
    enter_shop(run_with_shop(60));
    EXPECT_TRUE(b->gui().bagDialog->visible());
    EXPECT_EQ(b->gui().bag->bagType, "shop");
    ASSERT_EQ(shop()->cards().size(), 4u);
    ASSERT_EQ(shop()->props().size(), 3u);
    EXPECT_EQ(shop()->props()[0]->selfBattlePropId, "smallHealBottle");
    EXPECT_EQ(shop()->props()[0]->position(), Vec2(19, 8));
    EXPECT_EQ(shop()->cards()[3]->position(), Vec2(173, 8));
    EXPECT_EQ(battle.battle_data["mapInitSacredData"]["2"]["isinit"], true);
    std::vector<std::string> first = card_ids();
    Record props = offers()["props"];
    close_and_reopen();
    EXPECT_EQ(card_ids(), first);
    EXPECT_EQ(offers()["props"], props);
}

// The shop has no close button: a press outside its panel closes it (and
// the bag beside it); the room stays on the map. A press on the panel does not.
TEST_F(ShopTest, APressOutsideThePanelLeavesTheShop) {
    enter_shop(run_with_shop(60));
    DialogConatiner* dialog = b->gui().businessDialog;
    touch(InputType::TouchPress, centre(*shop()));
    touch(InputType::TouchRelease, centre(*shop()));
    s.seconds(0.6);
    EXPECT_TRUE(dialog->visible()) << "a press on the panel keeps the shop";
    battle_test::tap_at(*s.tree, {4, 158});
    s.seconds(0.6);
    EXPECT_FALSE(dialog->visible());
    EXPECT_FALSE(b->gui().bagDialog->visible());
    EXPECT_TRUE(b->gui().mapDialogContainer->visible()) << "the map stays behind";
    EXPECT_FALSE(dl::rec_bool(battle.battle_data["mapData"][0][1], "closed", true));
}

TEST_F(ShopTest, APropDraggedIntoAnEmptyCellIsBoughtAndOtherDropsBuyNothing) {
    enter_shop(run_with_shop(30));
    ASSERT_TRUE(b->gui().bagDialog->visible());
    const int64_t price = 25; // smallHealBottle
    struct Case {
        const char* name;
        int prop;
        int cell; // -1: dropped back near its start
        bool bought;
        const char* toast;
    };
    const Case cases[] = {
        {"near its start", 0, -1, false, nullptr},
        {"on a full cell", 0, 0, false, nullptr},
        {"on a locked cell", 0, 3, false, nullptr},
        {"on an empty cell", 0, 1, true, "ToastInfo_buySuccess"},
        {"a bought prop again", 0, 2, false, nullptr},
    };
    int64_t dewLeft = dew();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.keys.clear();
        Vec2 to =
            c.cell < 0 ? centre(*shop()->props()[0]->button()) + Vec2{3, 3} : cell_point(c.cell);
        drag_prop(c.prop, to);
        ShopPropItem* item = shop()->props()[static_cast<size_t>(c.prop)];
        if (c.bought) {
            dewLeft -= price;
            EXPECT_EQ(bag()[static_cast<size_t>(c.cell)]["battlePropId"], "smallHealBottle");
            EXPECT_TRUE(item->hasBuy());
            EXPECT_EQ(offers()["props"][0]["hasBuy"], true);
        }
        EXPECT_EQ(dew(), dewLeft);
        EXPECT_EQ(toasts.keys,
                  c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        s.seconds(0.3);
        for (int i = 0; i < Bag::CELL_COUNT; ++i)
            EXPECT_DOUBLE_EQ(b->gui().bag->bag()->get_bag_item_node(i)->scale().x, 1.0)
                << "no cell stays enlarged after a drop (cell " << i << ")";
        EXPECT_EQ(dl::rec_int(shop()->selectInfoCache, "toIdx", 0), -1);
    }
    EXPECT_EQ(bag()[2]["battlePropId"], "-1");
    // Too little dew for the next prop: refused with its toast.
    toasts.keys.clear();
    drag_prop(1, cell_point(2));
    EXPECT_EQ(toasts.keys, std::vector<std::string>{"ToastInfo_buyFailNoDew"});
    EXPECT_EQ(bag()[2]["battlePropId"], "-1");
    EXPECT_FALSE(shop()->props()[1]->hasBuy());
}

// A prop's drag cut before the finger lifts over a free cell buys nothing:
// the shop closing (a press outside it, the cancel key), the bag beside it
// closing, or the press taken away (the window losing focus). The icon goes,
// the cell it was over is unlit, and the prop stays for sale.
TEST_F(ShopTest, ACutPropDragBuysNothing) {
    struct Cut {
        const char* what;
        std::function<void(ShopTest&)> cut;
    };
    const Cut cuts[] = {
        {"the shop closes", [](ShopTest& t) { t.b->gui().businessDialog->close_dialog(); }},
        {"the bag closes", [](ShopTest& t) { t.b->gui().bagDialog->close_dialog(); }},
        {"the press is taken away", [](ShopTest& t) { t.s.tree->notify_focus(false); }},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.what);
        enter_shop(run_with_shop(60));
        const Vec2 start = centre(*shop()->props()[0]->button());
        const Vec2 to = cell_point(1);
        touch(InputType::TouchPress, start);
        for (int i = 1; i <= 5; ++i)
            touch(InputType::TouchDrag, start.lerp(to, i / 5.0));
        ASSERT_EQ(dl::rec_int(shop()->selectInfoCache, "toIdx", -1), 1) << "over the free cell";
        ASSERT_TRUE(b->get_node_or_null("GUI/MiniBagProp"));
        c.cut(*this);
        s.frames(1);
        EXPECT_FALSE(b->get_node_or_null("GUI/MiniBagProp")) << "the icon is gone";
        EXPECT_EQ(shop()->currentSelectPropIdx, -1);
        EXPECT_EQ(dl::rec_int(shop()->selectInfoCache, "toIdx", 0), -1) << "no target";
        EXPECT_TRUE(shop()->props()[0]->picture()->visible()) << "the prop shows on its shelf";
        touch(InputType::TouchRelease, to);
        s.seconds(0.5);
        EXPECT_EQ(bag()[1]["battlePropId"], "-1") << "nothing in the cell";
        EXPECT_EQ(dew(), 60);
        EXPECT_FALSE(shop()->props()[0]->hasBuy());
        EXPECT_FALSE(dl::rec_bool(offers()["props"][0], "hasBuy", true));
        EXPECT_TRUE(toasts.keys.empty());
        b->remove_and_queue_free();
        s.frames(1);
    }
}

TEST_F(ShopTest, TheLastPropClosesTheCurtainAndItStaysClosed) {
    Record run = run_with_shop(200);
    run["bagData"] = Record::array();
    for (int i = 0; i < 6; ++i)
        run["bagData"].push_back({{"type", "normal"}, {"battlePropId", "-1"}});
    enter_shop(run);
    s.seconds(0.8);
    EXPECT_EQ(shop()->curtain()->animation(), "open");
    for (int p = 0; p < 3; ++p)
        drag_prop(p, cell_point(p));
    EXPECT_EQ(shop()->curtain()->animation(), "close");
    close_and_reopen();
    s.frames(2);
    EXPECT_EQ(shop()->curtain()->animation(), "close");
    EXPECT_EQ(shop()->curtain()->frame(), 6);
}

TEST_F(ShopTest, WithTheCampShopClosedOnlyCardsAreSold) {
    dm.game_data["bottomMenu"]["4007"] = 0;
    enter_shop(run_with_shop(60));
    s.seconds(0.5);
    EXPECT_FALSE(shop()->props_container()->visible());
    EXPECT_FALSE(b->gui().bagDialog->visible());
    EXPECT_EQ(shop()->cards().size(), 4u);
}

TEST_F(ShopTest, CardsArePaidThroughTheShop) {
    enter_shop(run_with_shop(30));
    run_offer::CardItem* card = shop()->cards()[0];
    const std::string id = card->cardId;
    struct Case {
        int64_t dew;
        bool can;
    };
    for (const Case& c : {Case{card->dew - 1, false}, Case{card->dew, true}}) {
        b->gui().rewards->set_realDewNum(c.dew);
        EXPECT_EQ(shop()->has_can_buy_card(id), c.can) << c.dew;
    }
    EXPECT_FALSE(shop()->has_can_buy_card("2999")) << "a card the shop does not sell";
    shop()->buy_sacred_cards_success(id);
    EXPECT_EQ(dew(), 0);
    EXPECT_TRUE(card->hasBuy);
    EXPECT_EQ(offers()["sacred"][0]["hasBuy"], true);
}

// A shop card dragged through the input path onto the front role's first
// card slot: refused with the toast while the dew is one short of its price
// (nothing paid, worn or marked; it stays for sale), bought with the price.
TEST_F(ShopTest, ADraggedCardIsRefusedWithoutTheDewForItAndBoughtWithIt) {
    enter_shop(run_with_shop(30));
    run_offer::CardItem* card = shop()->cards()[1];
    const std::string id = card->cardId;
    const int64_t price = card->dew;
    NormalControl* front = b->gui().bottomBar->normal_panel()->control_of(1);
    ASSERT_TRUE(front && front->roleNode());
    EquipmentBorderBox* box = front->slot(1);
    ASSERT_TRUE(box);
    auto drag = [&] {
        const Vec2 from = card->canvas_rect().center();
        const Vec2 to = box->canvas_rect().center();
        touch(InputType::TouchPress, from);
        for (int i = 1; i <= 10; ++i)
            touch(InputType::TouchDrag, from.lerp(to, i / 10.0));
        s.frames(2);
        touch(InputType::TouchRelease, to);
        s.frames(2);
    };
    auto worn = [&] {
        return dl::rec_str(front->roleNode()->roleSacredEquipment["eq1"], "sacredId", "?");
    };
    b->gui().rewards->set_realDewNum(price - 1);
    drag();
    EXPECT_EQ(toasts.keys, std::vector<std::string>{"ToastInfo_buyFailNoDew"});
    EXPECT_EQ(dew(), price - 1);
    EXPECT_EQ(worn(), "-1");
    EXPECT_FALSE(card->hasBuy);
    EXPECT_EQ(offers()["sacred"][1]["hasBuy"], false);
    EXPECT_TRUE(shop()->pressedSacredCardId.empty()) << "the drag is over";

    toasts.keys.clear();
    b->gui().rewards->set_realDewNum(price);
    drag();
    EXPECT_EQ(worn(), id);
    EXPECT_EQ(dew(), 0);
    EXPECT_TRUE(card->hasBuy);
    EXPECT_EQ(offers()["sacred"][1]["hasBuy"], true);
    EXPECT_EQ(toasts.keys, std::vector<std::string>{"ToastInfo_runeCardEqSuccess"});
}

TEST_F(ShopTest, TheOffersAndTheirMarksComeBackAfterAReload) {
    UserDataFolder dir;
    testing_support::FlowService flow;
    services().flow = flow.get();
    ASSERT_TRUE(dm.to_init_data(0));
    dm.game_data["scene"] = "battle";
    dm.game_data["bottomMenu"]["4007"] = 1;
    enter_shop(run_with_shop(30));
    std::vector<std::string> first = card_ids();
    drag_prop(0, cell_point(1));
    ASSERT_TRUE(shop()->props()[0]->hasBuy());
    // The run is saved (as after a fight), then loaded again.
    ASSERT_TRUE(services().flow);
    battle.battle_data["dew"] = dew();
    auto save = [&] {
        Record game = dm.game_data;
        game["battleData"] = battle.battle_data;
        dm.game_data = game;
        return dm.to_save_data("game", dm.game_data, 0);
    };
    ASSERT_TRUE(save());
    dm.wait_for_saves();
    auto stored = dl::read_record(DataManager::ARCHIVE_PATH, archive_password());
    ASSERT_EQ(stored.status, dl::ReadStatus::Ok) << stored.reason;
    b->remove_and_queue_free();
    s.frames(1);
    dm.game_data = stored.record["game"][0];
    battle.init_battle_data();
    enter_shop(battle.battle_data);
    EXPECT_EQ(card_ids(), first);
    EXPECT_TRUE(shop()->props()[0]->hasBuy());
    EXPECT_FALSE(shop()->props()[1]->hasBuy());
}

// The autoplay bot in a shop selling only cards (the camp's shop building
// closed), with dew for some of them: it drags one it can pay onto an empty
// card slot, as a player would, and then leaves the shop; over a few seeds
// the card is paid, worn and marked bought, and nothing logs an error. Of
// the two it can pay, at one price, it takes the one that gives more than it
// costs (speed +5), never the other (speed +9 but damage taken +2).
TEST_F(ShopTest, TheBotBuysACardItCanPayOntoAnEmptySlotAndLeaves) {
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        dm.game_data["bottomMenu"]["4007"] = 0;
        LogCapture log;
        // The stack of open dialogs, which the bot's back key closes.
        auto* load = s.root()->make_child<LoadManager>();
        services().load = load;
        Record run = run_with_shop(30);
        run["sacredPool"] = Record::array({"2201", "2203", "2204", "2205"});
        enter_shop(run);
        Autoplay bot({.runs = 1, .useTestRecord = true, .seed = seed}, nullptr);
        for (int frame = 0; frame < 60 * 20 && b->gui().businessDialog->visible(); ++frame) {
            bot.before_frame(*s.tree);
            s.frames(1);
        }
        EXPECT_FALSE(b->gui().businessDialog->visible()) << "the bot left the shop";
        std::vector<run_offer::CardItem*> bought;
        for (run_offer::CardItem* c : shop()->cards())
            if (c->hasBuy) bought.push_back(c);
        ASSERT_EQ(bought.size(), 1u) << "one card for 30 dew";
        EXPECT_EQ(bought[0]->cardId, "2201");
        EXPECT_EQ(dew(), 30 - bought[0]->dew);
        RoleBattle* front = b->gui().bottomBar->normal_panel()->control_of(1)->roleNode();
        int worn = 0;
        for (const char* key : {"eq1", "eq2", "eq3", "eq4"})
            if (dl::rec_str(front->roleSacredEquipment[key], "sacredId", "-1") == bought[0]->cardId)
                ++worn;
        EXPECT_EQ(worn, 1);
        EXPECT_EQ(log.count(dl::LogLevel::Error), 0);
        b->remove_and_queue_free();
        load->remove_and_queue_free();
        services().load = nullptr;
        s.frames(1);
    }
}

// The bot with its cuts: now and then the cancel key in the shop, or under
// a card's drag held over its slot. Whatever it cut, what the shop shows as
// bought is what was paid and worn, nothing else, and no drag is left.
TEST_F(ShopTest, TheBotsCutsInTheShopTakeNothing) {
    int64_t cuts = 0;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        dm.game_data["bottomMenu"]["4007"] = 0;
        LogCapture log;
        auto* load = s.root()->make_child<LoadManager>();
        services().load = load;
        enter_shop(run_with_shop(60));
        Autoplay bot({.runs = 1, .useTestRecord = true, .seed = seed, .cuts = true}, nullptr);
        for (int frame = 0; frame < 60 * 20 && b->gui().businessDialog->visible(); ++frame) {
            bot.before_frame(*s.tree);
            s.frames(1);
        }
        // The bot lets go of a cut drag after the shop has closed.
        for (int frame = 0; frame < 30; ++frame) {
            bot.before_frame(*s.tree);
            s.frames(1);
        }
        cuts += log.count(dl::LogLevel::Print, "[Autoplay] the cancel key");
        int64_t paid = 0;
        RoleBattle* front = b->gui().bottomBar->normal_panel()->control_of(1)->roleNode();
        for (run_offer::CardItem* c : shop()->cards()) {
            int worn = 0;
            for (const char* key : {"eq1", "eq2", "eq3", "eq4"})
                if (dl::rec_str(front->roleSacredEquipment[key], "sacredId", "-1") == c->cardId)
                    ++worn;
            EXPECT_EQ(worn, c->hasBuy ? 1 : 0) << c->cardId;
            if (c->hasBuy) paid += c->dew;
        }
        EXPECT_EQ(dew(), 60 - paid);
        EXPECT_EQ(b->get_node_or_null("GUI/MiniSacredCard"), nullptr) << "no drag is left";
        EXPECT_EQ(log.count(dl::LogLevel::Error), 0);
        b->remove_and_queue_free();
        load->remove_and_queue_free();
        services().load = nullptr;
        s.frames(1);
    }
    EXPECT_GT(cuts, 0) << "the seeds cut somewhere";
}
