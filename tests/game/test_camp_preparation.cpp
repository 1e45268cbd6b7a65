// The run preparation's two overlay dialogs at the camp, pressed and dragged
// as a player does: the skill configuration (exactly two "skill" skills,
// saved only by Save) and the preparation shop (props dragged between the
// shop's twelve slots and the bag's six, bought and sold for coin), read
// back from the archive on disk. Headless, fixed frames, seeded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Components/Bag/Bag.h"
#include "Components/Card/SkillDescItem.h"
#include "Components/Common/BaseButton.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Home/Dialog/PrepareEquipmentDialog.h"
#include "Scenes/Home/Dialog/PrepareShopDialog.h"
#include "Scenes/Home/Dialog/SkillConfigDialog.h"
#include "Scenes/Home/Dialog/SkillItem.h"
#include "Scenes/Home/HomeTopbar.h"
#include "Scripts/Autoplay/Autoplay.h"
#include "engine/io/secure_file.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/rich_text.h"
#include "tests/support/camp_fixture.h"

using dl::Record;

namespace {

struct Preparation : camp_test::CampFixture {
    PrepareEquipmentDialogContent& prep() const { return *home->prepare(); }
    void open_prep() {
        prep().open_prepare_equipment_dialog(nullptr, "4003", 0,
                                             Record::array({Record::array({{{"type", "Ts"}}})}),
                                             Record::array());
        s.seconds(0.5);
    }
};

// ---------------- skill configuration ----------------

struct SkillConfig : Preparation {
    SkillConfigDialogContent& conf() const { return *prep().skill_config(); }
    void open_conf() {
        open_prep();
        tap(*prep().conf_button());
        s.seconds(0.5);
        ASSERT_TRUE(conf().dialog()->visible());
    }
    SkillItem* item(const std::string& id) const {
        for (SkillItem* i : conf().items())
            if (i->skillId() == id) return i;
        return nullptr;
    }
    void press(const std::string& id) { tap(*item(id)->button()); }
    // "11 12" for the taken items, in the container's order.
    std::string taken() const {
        std::string out;
        for (SkillItem* i : conf().items())
            if (i->take()) out += (out.empty() ? "" : " ") + i->skillId().substr(4);
        return out;
    }
    std::string lit() const {
        std::string out;
        for (SkillItem* i : conf().items())
            if (i->lit()) out += (out.empty() ? "" : " ") + i->skillId().substr(4);
        return out;
    }
    std::string row() const {
        std::string out;
        for (const auto& c : prep().skill_container()->children())
            if (auto* i = dynamic_cast<SkillItem*>(c.get()); i && !c->is_queued_for_deletion())
                out += (out.empty() ? "" : " ") + i->skillId().substr(4);
        return out;
    }
    std::string stored_taken(int roleIdx) {
        std::string out;
        const Record game = stored_game();
        for (const auto& [id, e] : game["roleList"][roleIdx]["skill"].items())
            if (id.substr(4, 1) == "1" && dl::rec_bool(e, "take", false))
                out += (out.empty() ? "" : " ") + id.substr(4);
        return out;
    }
};

TEST_F(SkillConfig, TheChoiceKeepsTwoSkillsAndRefusesAThirdAndTheLocked) {
    open_conf();
    // Every "skill" skill of the role is shown, the locked -14 too; with two
    // taken nothing is lit and Save may be pressed.
    ASSERT_EQ(conf().items().size(), 4U);
    EXPECT_EQ(taken(), "11 12");
    EXPECT_EQ(lit(), "");
    EXPECT_FALSE(conf().save_button()->disabled());
    EXPECT_TRUE(item("101-14")->lock_mark()->visible());

    // Releasing one lights every item not taken, the locked one included,
    // and Save waits for a second skill.
    press("101-11");
    EXPECT_EQ(taken(), "12");
    EXPECT_EQ(lit(), "11 13 14");
    EXPECT_TRUE(conf().save_button()->disabled());

    // The locked skill only says so.
    press("101-14");
    EXPECT_EQ(toasts.shown, std::vector<std::string>{"ToastInfo_skillUnlock"});
    EXPECT_EQ(taken(), "12");

    press("101-13");
    EXPECT_EQ(taken(), "12 13");
    EXPECT_EQ(lit(), "");
    EXPECT_FALSE(conf().save_button()->disabled());

    // A third is refused.
    press("101-11");
    EXPECT_EQ(toasts.shown.back(), "ToastInfo_onlyTwoSkill");
    EXPECT_EQ(taken(), "12 13");

    // Nothing reached the record before Save.
    EXPECT_EQ(stored_taken(0), "11 12");
    EXPECT_EQ(row(), "11 12");
}

TEST_F(SkillConfig, SaveStoresTheChoiceAndTheRowFollows) {
    open_conf();
    press("101-11");
    press("101-13");
    tap(*conf().save_button());
    s.seconds(0.5);
    EXPECT_EQ(toasts.shown.back(), "ToastInfo_skillTakeSuccess");
    EXPECT_FALSE(conf().dialog()->visible());
    EXPECT_EQ(stored_taken(0), "12 13");
    // The other roles keep theirs; the preparation's row shows the new pair.
    EXPECT_EQ(stored_taken(1), "11 12");
    EXPECT_EQ(row(), "12 13");
    // The next opening starts from the stored choice.
    tap(*prep().conf_button());
    s.seconds(0.5);
    EXPECT_EQ(taken(), "12 13");
}

TEST_F(SkillConfig, ClosingWithoutSaveDropsTheChoice) {
    open_conf();
    press("101-11");
    press("101-13");
    conf().dialog()->close_dialog();
    s.seconds(0.5);
    EXPECT_EQ(stored_taken(0), "11 12");
    EXPECT_EQ(row(), "11 12");
    tap(*prep().conf_button());
    s.seconds(0.5);
    EXPECT_EQ(taken(), "11 12");
}

TEST_F(SkillConfig, TheShownRoleIsTheOneConfigured) {
    open_prep();
    prep().set_activeRoleIdx(2);
    tap(*prep().conf_button());
    s.seconds(0.5);
    press("101-12");
    press("101-13");
    tap(*conf().save_button());
    s.seconds(0.5);
    EXPECT_EQ(stored_taken(2), "11 13");
    EXPECT_EQ(stored_taken(0), "11 12");
}

// A press in the preparation's row (display mode) shows the description
// while held and changes nothing.
TEST_F(SkillConfig, TheRowOnlyDescribes) {
    open_prep();
    SkillItem* first = nullptr;
    for (const auto& c : prep().skill_container()->children())
        if (auto* i = dynamic_cast<SkillItem*>(c.get())) first = i;
    ASSERT_NE(first, nullptr);
    const dl::Vec2 at = first->button()->canvas_rect().center();
    touch(dl::InputType::TouchPress, at);
    s.seconds(0.3);
    EXPECT_TRUE(prep().skill_desc()->visible());
    touch(dl::InputType::TouchRelease, at);
    s.seconds(0.5);
    EXPECT_EQ(stored_taken(0), "11 12");
    EXPECT_TRUE(toasts.shown.empty());
}

// ---------------- preparation shop ----------------

Record slot(const char* type, const char* id) {
    return Record{{"type", type}, {"battlePropId", id}};
}

struct Shop : Preparation {
    int64_t coin = 100;
    void shape_slot(Record& game) override {
        game["bottomMenu"]["4007"] = 1;
        game["baseStoreProps"]["coin"] = coin;
        Record shop = Record::array();
        for (int i = 0; i < 12; ++i)
            shop.push_back(i < 3 ? slot("normal", i == 2 ? "-1" : "smallHealBottle")
                                 : slot("lock", "-1"));
        game["4007shop"] = shop;
        // Bag: 0 empty, 1 holds a prop, 2 empty, the rest locked.
        game["battleBagData"] = Record::array(
            {slot("normal", "-1"), slot("normal", "fireRoadBottle"), slot("normal", "-1"),
             slot("lock", "-1"), slot("lock", "-1"), slot("lock", "-1")});
    }
    PrepareShopDialogContent& shop() const { return *prep().prepare_shop(); }
    void open_shop() {
        open_prep();
        tap(*prep().shop_button());
        s.seconds(0.6);
        ASSERT_TRUE(shop().dialog()->visible());
    }
    dl::Vec2 shop_at(int i) const { return shop().shop_cell(i)->canvas_rect().center(); }
    dl::Vec2 bag_at(int i) const {
        return shop().bag()->get_bag_item_node(i)->canvas_rect().center();
    }
    std::string ids(const char* key) {
        std::string out;
        const Record game = stored_game();
        for (const Record& r : game[key])
            out += (out.empty() ? "" : " ") + dl::rec_str(r, "battlePropId", "?");
        return out;
    }
    int64_t stored_coin() { return stored_game()["baseStoreProps"]["coin"].get<int64_t>(); }
    std::string man_text() const { return shop().man_pop()->pop_text(); }
};

const std::string MANPOP = "HomeScene_PrepareEquipmentDialog_PrepareShop_Manpop_";

TEST_F(Shop, MovesBetweenShelfAndBag) {
    open_shop();
    struct Case {
        const char* what;
        bool fromShop;
        int from, to;
        std::string shelf, bag; // the stored lists afterwards (first three / all six)
        int64_t coin;
        std::string toast, man;
    } cases[] = {
        {"a purchase into an empty bag slot", true, 0, 0, "-1 smallHealBottle -1",
         "smallHealBottle fireRoadBottle -1 -1 -1 -1", 70, "ToastInfo_buySuccess",
         MANPOP + "BuySuccess"},
        {"onto an occupied bag slot: refused", true, 1, 1, "-1 smallHealBottle -1",
         "smallHealBottle fireRoadBottle -1 -1 -1 -1", 70, "", MANPOP + "AlProp"},
        {"a sale into the empty shop slot it is dropped on", false, 1, 2,
         "-1 smallHealBottle fireRoadBottle", "smallHealBottle -1 -1 -1 -1 -1", 92,
         "ToastInfo_backSuccess", MANPOP + "BackSuceess"},
        {"a sale onto an occupied shop slot: refused", false, 0, 1,
         "-1 smallHealBottle fireRoadBottle", "smallHealBottle -1 -1 -1 -1 -1", 92, "",
         MANPOP + "AlProp"},
        {"onto a locked bag slot: no target, nothing", true, 1, 3,
         "-1 smallHealBottle fireRoadBottle", "smallHealBottle -1 -1 -1 -1 -1", 92, "", ""},
        {"onto the shop's own side: no target, nothing", true, 1, -2,
         "-1 smallHealBottle fireRoadBottle", "smallHealBottle -1 -1 -1 -1 -1", 92, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t toastsBefore = toasts.shown.size();
        shop().man_pop()->reset_pop_info();
        const dl::Vec2 from = c.fromShop ? shop_at(c.from) : bag_at(c.from);
        const dl::Vec2 to = c.to == -2 ? shop_at(2) : c.fromShop ? bag_at(c.to) : shop_at(c.to);
        drag(from, to);
        s.seconds(0.4);
        EXPECT_EQ(ids("4007shop").substr(0, c.shelf.size()), c.shelf);
        EXPECT_EQ(ids("battleBagData"), c.bag);
        EXPECT_EQ(stored_coin(), c.coin);
        EXPECT_EQ(home->topbar()->get_prop_num("coin"), c.coin);
        EXPECT_EQ(toasts.shown.size() > toastsBefore ? toasts.shown.back() : "", c.toast);
        EXPECT_EQ(man_text(), c.man.empty() ? MANPOP + "Normal" : c.man);
        // Every drop leaves no lit or enlarged cell behind.
        for (int i = 0; i < 6; ++i)
            EXPECT_DOUBLE_EQ(shop().bag()->get_bag_item_node(i)->scale().x, 1.0) << i;
        for (int i = 0; i < 12; ++i)
            EXPECT_FALSE(shop().shop_cell(i)->lit()) << i;
    }
}

// A purchase or a sale that the archive refuses changes nothing: once the
// writer has answered, the props are where they were, the price is back in
// the top bar, no thanks were shown, and the player was told once.
TEST_F(Shop, ATradeThatIsNotSavedGivesThePriceBack) {
    open_shop();
    struct Case {
        const char* what;
        bool fromShop;
        int from, to;
        const char* logged;
    } cases[] = {
        {"a purchase", true, 0, 0, "buy: the purchase of smallHealBottle was not saved"},
        {"a sale", false, 1, 2, "sell: the sale of fireRoadBottle was not saved"},
    };
    dl::FileSystemHooks hooks;
    hooks.fail = [](dl::FileStep st, const std::string&) { return st == dl::FileStep::Write; };
    dl::set_file_system_hooks(hooks);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t toastsBefore = toasts.shown.size();
        LogCapture log;
        drag(c.fromShop ? shop_at(c.from) : bag_at(c.from),
             c.fromShop ? bag_at(c.to) : shop_at(c.to));
        s.seconds(0.4);
        EXPECT_TRUE(log.has(dl::LogLevel::Error, c.logged));
        EXPECT_EQ(ids("4007shop").substr(0, 34), "smallHealBottle smallHealBottle -1");
        EXPECT_EQ(ids("battleBagData"), "-1 fireRoadBottle -1 -1 -1 -1");
        EXPECT_EQ(home->topbar()->get_prop_num("coin"), 100);
        EXPECT_EQ(dl::rec_int(dm.game_data["baseStoreProps"], "coin", -1), 100);
        const std::vector<std::string> shown(toasts.shown.begin() + toastsBefore,
                                             toasts.shown.end());
        EXPECT_EQ(shown, toastsBefore == 0 ? std::vector<std::string>{"ToastInfo_saveRefused"}
                                           : std::vector<std::string>{});
        // What the shop shows is what was kept.
        EXPECT_EQ(shop().bag()->get_bag_item_node(0)->sacredPropId, "-1");
        EXPECT_EQ(shop().bag()->get_bag_item_node(1)->sacredPropId, "fireRoadBottle");
    }
}

struct PoorShop : Shop {
    PoorShop() { coin = 29; }
};

TEST_F(PoorShop, APurchaseNeedsThePriceAndMayTakeTheLastCoin) {
    dl::translations().add_csv(
        "key,zh,en\nHomeScene_PrepareEquipmentDialog_PrepareShop_Manpop_NoMoney,{payType}不够,"
        "Not enough {payType}\n",
        "test");
    open_shop();
    // 29 coins for a 30-coin prop: refused with the material's picture.
    drag(shop_at(0), bag_at(0));
    s.seconds(0.4);
    EXPECT_EQ(ids("battleBagData").substr(0, 2), "-1");
    EXPECT_EQ(stored_coin(), 29);
    EXPECT_EQ(man_text(), MANPOP + "NoMoney");
    const std::string said = shop().man_pop()->text_pop()->text();
    EXPECT_NE(said.find("[img=10]Assets/Images/Props/coin[/img]"), std::string::npos) << said;
    EXPECT_EQ(said.find("{payType}"), std::string::npos) << said;
    // With 30 it goes through and leaves 0.
    home->topbar()->add_props("coin", 1);
    drag(shop_at(0), bag_at(0));
    s.seconds(0.4);
    EXPECT_EQ(ids("battleBagData").substr(0, 15), "smallHealBottle");
    EXPECT_EQ(stored_coin(), 0);
}

TEST_F(Shop, AShortDragIsATapAndHeldPricesShow) {
    open_shop();
    // Held down: the price bubble "-30" for a shop prop, the cell enlarged.
    const dl::Vec2 at = shop_at(0);
    touch(dl::InputType::TouchPress, at);
    s.seconds(0.4);
    EXPECT_TRUE(shop().man_pop()->buy_bubble()->visible());
    const std::string price = shop().man_pop()->buy_pop()->text();
    EXPECT_NE(price.find("Props/coin[/img][valign px=6] -30"), std::string::npos) << price;
    // The number stands beside its 16 px coin, in the coin's middle half,
    // not hanging below it.
    const dl::RichTextLabel& pop = *shop().man_pop()->buy_pop();
    const dl::Rect2 coin = pop.item_rect(0);
    const dl::Rect2 minus = pop.item_rect(2);
    ASSERT_EQ(coin.size.y, 16);
    const double middle = minus.position.y + minus.size.y / 2;
    EXPECT_GE(middle, coin.position.y + 4) << "the price stands above its coin";
    EXPECT_LE(middle, coin.position.y + 12) << "the price hangs below its coin";
    EXPECT_GT(shop().shop_cell(0)->scale().x, 1.1);
    // A few pixels and a release: nothing changes, the picture shows again.
    touch(dl::InputType::TouchDrag, at + dl::Vec2{4, 3});
    touch(dl::InputType::TouchRelease, at + dl::Vec2{4, 3});
    s.seconds(0.4);
    EXPECT_TRUE(shop().shop_cell(0)->prop_image()->visible());
    EXPECT_EQ(ids("4007shop").substr(0, 15), "smallHealBottle");
    EXPECT_EQ(stored_coin(), 100);
    EXPECT_DOUBLE_EQ(shop().shop_cell(0)->scale().x, 1.0);
    // A bag prop's price reads "+".
    touch(dl::InputType::TouchPress, bag_at(1));
    s.seconds(0.4);
    EXPECT_NE(shop().man_pop()->buy_pop()->text().find("] +22"), std::string::npos);
    touch(dl::InputType::TouchRelease, bag_at(1));
}

TEST_F(Shop, ADragAcrossTwoBagSlotsDropsOnTheLast) {
    open_shop();
    touch(dl::InputType::TouchPress, shop_at(0));
    for (dl::Vec2 p : {shop_at(0) + dl::Vec2{0, 20}, bag_at(0), bag_at(0) + dl::Vec2{10, 0},
                       bag_at(2) + dl::Vec2{-4, 0}, bag_at(2)})
        touch(dl::InputType::TouchDrag, p);
    touch(dl::InputType::TouchRelease, bag_at(2));
    s.seconds(0.4);
    EXPECT_EQ(ids("battleBagData"), "-1 fireRoadBottle smallHealBottle -1 -1 -1");
}

TEST_F(Shop, ClosingResetsTheShopkeeper) {
    open_shop();
    drag(shop_at(0), bag_at(0));
    EXPECT_EQ(man_text(), MANPOP + "BuySuccess");
    shop().dialog()->close_dialog();
    s.seconds(0.5);
    EXPECT_EQ(man_text(), MANPOP + "Normal");
    EXPECT_EQ(dl::rec_int(shop().selectInfoCache, "toIdx", 0), -1);
}

} // namespace

// ---------------- the autoplay bot ----------------

// The bot, from an open preparation, forms a party, visits the skill
// configuration and the shop as the seed chooses, and presses Go: over a few
// seeds it changes a role's skills and buys a prop into the run's bag,
// without an error.
struct BotPreparation : Shop {
    struct Outcome {
        bool started = false, skillsChanged = false, bought = false;
    };
    Outcome play(uint64_t seed) {
        Outcome o;
        open_prep();
        Autoplay bot({.runs = 1, .useTestRecord = false, .seed = seed}, nullptr);
        for (int frame = 0; frame < 60 * 120 && !o.started; ++frame) {
            bot.before_frame(*s.tree);
            s.frames(1);
            o.started = dl::rec_str(dm.game_data, "scene", "") == "battle";
        }
        const Record game = stored_game();
        for (const Record& role : game["roleList"])
            if (dl::rec_bool(role["skill"]["101-13"], "take", false)) o.skillsChanged = true;
        for (const Record& slot : game["battleData"]["bagData"])
            if (dl::rec_str(slot, "battlePropId", "-1") == "smallHealBottle") o.bought = true;
        return o;
    }
};

TEST_F(BotPreparation, TheBotConfiguresSkillsAndShopsBeforeGo) {
    bool changed = false, bought = false;
    for (uint64_t seed = 1; seed <= 4 && !(changed && bought); ++seed) {
        SCOPED_TRACE(seed);
        if (seed > 1) set_up_again();
        LogCapture log;
        const Outcome o = play(seed);
        EXPECT_TRUE(o.started);
        EXPECT_EQ(log.count(dl::LogLevel::Error), 0);
        changed = changed || o.skillsChanged;
        bought = bought || o.bought;
    }
    EXPECT_TRUE(changed);
    EXPECT_TRUE(bought);
}
