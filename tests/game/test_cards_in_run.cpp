// Cards in the run: the normal panel's card slots and the drop of a dragged
// card (equip, replace, one-use cards, refusals with their toasts), the
// offered card widgets and the mini card dragged through the input path, the
// recovery room and the card choice (draw, refresh, burn and close, the
// offer cache across a reload). Headless, fixed frames, seeded.
#include <gtest/gtest.h>

#include "Components/Card/CardDescTip.h"
#include "Components/Card/SacredCardSprite.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/BattleLane.h"
#include "Scenes/Battle/BottomBar/BottomBar.h"
#include "Scenes/Battle/BottomBar/EquipmentBorderBox.h"
#include "Scenes/Battle/BottomBar/NormalPanel.h"
#include "Scenes/Battle/Dialog/CardRoomDialogs.h"
#include "Scenes/Battle/Dialog/MapDialog.h"
#include "Scenes/Battle/Dialog/OfferedCards.h"
#include "Scenes/Battle/Effect/MiniSacredCard.h"
#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scenes/Battle/RoleComponents/SacredManage.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/Topbar/Topbar.h"
#include "Scripts/Global/ToastQueue.h"
#include "engine/animation/animation.h"
#include "engine/core/input.h"
#include "engine/io/secure_file.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "tests/support/battle_scene_fixture.h"
#include "tests/support/flow_service.h"
#include "tests/support/log_capture.h"
#include "tests/support/map_card_picker.h"
#include "tests/support/temp_folder.h"

using battle_test::BattleSceneFixture;
using dl::Record;
using dl::Vec2;
using run_offer::OfferedCard;
using run_offer::SacredCard;

namespace {

// Keeps what would have been shown, in order, so that a test can compare the whole list. An entry
// may be a key or a finished text, as with the refusal that names a profession.
struct Toasts : ToastQueue {
    std::vector<std::string> keys;
    void add_toast_info(const std::string& key) override { keys.push_back(key); }
    bool is_opened() const override { return false; }
};

// Works on its own copy of the role and hands that back. Each listed skill is entered at level "1"
// and as taken, which is what cards bound to a skill ask for.
Record with_skills(Record role, std::initializer_list<const char*> taken) {
    for (const char* id : taken)
        role["skill"][id] = {{"level", "1"}, {"take", true}};
    return role;
}

Record room(int64_t id, const char* type) {
    return {{"mapId", id}, {"closed", false}, {"specId", "-1"}, {"type", type}};
}

// An empty cardList makes the room draw its cards; a filled one fixes them and their order, and
// such a room offers no refresh.
Record card_choice(int64_t id, Record cardList) {
    Record r = room(id, "Sw");
    r["cardList"] = std::move(cardList);
    r["probabilityRule"] = nullptr;
    return r;
}

Record fixed(const char* id) {
    return {{"id", id}, {"type", "sacred"}};
}

// An offering dialog of the test: open while its container is visible.
struct FakeOffer : CardOfferContent {
    // One answer for every card id. The shop test turns it off to act out too little dew.
    bool canBuy = true;
    // What the panel reported, in order: bought after a card was taken from the shop, burnt after
    // a one-use card was spent while the recovery room was open.
    std::vector<std::string> bought, burnt;
    bool has_can_buy_card(const std::string&) override { return canBuy; }
    void buy_sacred_cards_success(const std::string& id) override { bought.push_back(id); }
    void destroy_sacred_cards(const std::string& id) override { burnt.push_back(id); }
};

// Runs a whole battle scene without a window. A test first calls enter_party, which sets b; the
// helpers below read b without a check and must not be used before that.
struct CardsTest : BattleSceneFixture {
    Battle* b = nullptr;
    Toasts toasts;
    testing_support::FlowService flow;

    void SetUp() override {
        // The base goes first, because the lines after it put this test's toasts and flow into the
        // services and change the data it has prepared.
        BattleSceneFixture::SetUp();
        services().toasts = &toasts;
        services().flow = flow.get();
        dm.handbook_data = DataManager::base_handbook_data();
        // Gives card 2201 a handbook entry with a count of 0, which the handbook test later sees
        // rise by one.
        dm.handbook_data["sacred"]["2201"] = {{"now", 0}, {"max", 1}};
        // The refusal names the profession through its text.
        dl::translations().add_csv(
            "key,zh,en\nToastInfo_buyFailCustomRuneCard,只有{pname}能装备,Only a {pname}\n"
            "DataInfo_RoleFightDist_101_Professionname,游荡者,Rover\n",
            "test");
    }

    // Roles 101 (pid 1, slot 1, skill 101-01 taken) and 102 (pid 2, slot
    // 2), more given; the first room is quiet, then `rooms`.
    Battle* enter_party(const Record& rooms = Record::array(),
                        Record extraRoles = Record::array()) {
        Record roles = Record::array({with_skills(battle_test::role("101", 1, 1), {"101-01"}),
                                      battle_test::role("102", 2, 2)});
        for (const Record& r : extraRoles)
            roles.push_back(r);
        Record run = battle_test::run_record(roles, Record::array());
        // The first room of the standard run is kept at index 0, so the rooms passed in begin at
        // index 1. This is why open_room(1) opens the first room a test has given.
        Record scene = Record::array({run["mapData"][0][0]});
        for (const Record& r : rooms)
            scene.push_back(r);
        run["mapData"] = Record::array({scene});
        // Ten different ids, more than the six that a room stores when it draws its own cards.
        run["sacredPool"] = Record::array(
            {"2201", "2202", "2203", "2204", "2205", "2206", "2207", "2208", "2209", "2210"});
        b = enter(run);
        // Gives the scene time to finish its entry before a test touches it. If the scene did not
        // load, the null goes back to the caller, whose ASSERT_TRUE reports it.
        if (b) s.seconds(2.5);
        return b;
    }
    NormalPanel* panel() const { return b->gui().bottomBar->normal_panel(); }
    // Null when the role is not on the lane. The revival case relies on this to tell whether role
    // 4 has come back.
    RoleBattle* unit(int64_t pid) const {
        return dynamic_cast<RoleBattle*>(BattleRoleMth().find_role_by_id(*b->roles(), pid, false));
    }
    EquipmentBorderBox* slot(int64_t pid, int idx) const {
        // A role without a control gives null here. A slot number outside 1 to 4 is not checked by
        // this helper.
        NormalControl* c = panel()->control_of(pid);
        return c ? c->slot(idx) : nullptr;
    }
    // A drop of `id` on slot `idx` of role `pid`, as the mini card leaves it.
    void drop(int64_t pid, int idx, const std::string& id, const std::string& type) {
        // An ASSERT in a helper leaves only the helper, so the test itself goes on with its own
        // checks after a failure here.
        ASSERT_TRUE(slot(pid, idx));
        // The slot writes role, card and number into the panel's cache, and the panel then acts on
        // that cache. The order cannot be turned round: without the first step there is nothing to
        // take.
        slot(pid, idx)->set_add_card_info(id, type);
        panel()->add_sacred_card_from_cache();
    }
    // Reads the unit and not the widget. "-1" means an empty slot, while "?" means that the field
    // is missing, so the two cannot be mixed up in a failed check.
    std::string worn(int64_t pid, int idx) const {
        return dl::rec_str(unit(pid)->roleSacredEquipment["eq" + std::to_string(idx)], "sacredId",
                           "?");
    }
    // Finds the role in the run's record, which exists for fallen roles too. The reference points
    // into the live battle data, so read it at once and do not keep it across a change of the role
    // list.
    const Record& run_role(int64_t pid) {
        for (const Record& r : battle.battle_data["roleList"])
            if (dl::rec_int(r, "pid", -1) == pid) return r;
        static const Record none;
        return none;
    }
    // Writes the equipment straight to the unit, past the checks and toasts of a drop, and does
    // not touch the run's record. The control is then set up again so that its slots show the
    // card.
    void wear(int64_t pid, int idx, const char* id) {
        unit(pid)->roleSacredEquipment["eq" + std::to_string(idx)] = {
            {"sacredId", id}, {"sacredType", "sacred"}, {"isBroken", false}};
        panel()->control_of(pid)->init_normal_control(pid);
    }
    // Opens the map and the room of card `n` through its buttons.
    void open_room(int n) {
        b->gui().mapBtn->show_battle_map_icon(true);
        // The map needs this second to open before its cards can be entered. The shorter wait at
        // the end is for the room's own dialog.
        s.seconds(1.0);
        ASSERT_TRUE(b->gui().mapDialogContainer->visible());
        battle_test::enter_card(*b, n);
        s.seconds(0.6);
    }
    // A drag through the input path from a card widget to a slot.
    void drag_card(OfferedCard& card, EquipmentBorderBox& target, bool release = true) {
        const Vec2 from = card.canvas_rect().center();
        const Vec2 to = target.canvas_rect().center();
        s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchPress, from, 0));
        s.frames(1);
        for (int i = 1; i <= 10; ++i) {
            // Ten steps of a tenth of the way with a frame after each, so that the card passes
            // over the places in between. From x 100 to 300 the points are 120, 140 and so on up
            // to 300.
            s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchDrag,
                                                     from + (to - from) * (i / 10.0), 0));
            s.frames(1);
        }
        s.frames(2);
        // With release false the finger stays down, and the test must send the release itself to
        // end the drag.
        if (!release) return;
        s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchRelease, to, 0));
        s.frames(2);
    }
};

} // namespace

TEST_F(CardsTest, TheSlotsShowTheRolesCardsAndStandUpInAFight) {
    Record broken = with_skills(battle_test::role("101", 3, 3), {});
    // A third role carries a broken card in its second slot and nothing in the others, so one
    // control shows both kinds of slot side by side.
    broken["roleSacredEquipment"]["eq2"] = {
        {"sacredId", "2203"}, {"sacredType", "sacred"}, {"isBroken", true}};
    ASSERT_TRUE(enter_party(Record::array(), Record::array({broken})));
    EquipmentBorderBox* cracked = slot(3, 2);
    ASSERT_TRUE(cracked);
    EXPECT_EQ(cracked->eqId(), "2203");
    EXPECT_TRUE(cracked->eqIsBroken());
    EXPECT_TRUE(cracked->crack()->visible());
    EXPECT_FALSE(slot(3, 1)->card()->visible()) << "an empty slot shows no card";
    // In a fight the control lowers and only its filled slot stands up.
    b->gui().bottomBar->change_bottom_panel("fight");
    // Long enough for both movements to end, since the positions are compared exactly.
    s.seconds(1.5);
    NormalControl* c = panel()->control_of(3);
    EXPECT_DOUBLE_EQ(c->position().y, NormalControl::FIGHT_Y);
    EXPECT_DOUBLE_EQ(cracked->position().y, NormalControl::SLOT_RAISED_Y);
    EXPECT_DOUBLE_EQ(slot(3, 1)->position().y, NormalControl::SLOT_Y);
    b->gui().bottomBar->change_bottom_panel("normal");
    s.seconds(0.45);
    EXPECT_DOUBLE_EQ(cracked->position().y, NormalControl::SLOT_Y) << "the slots drop back first";
    // y grows downwards, so a greater value means that the control is still below its normal
    // place. It rises only after its slots have dropped, and another 0.6 s later it has arrived.
    EXPECT_GT(c->position().y, NormalControl::NORMAL_Y);
    s.seconds(0.6);
    EXPECT_DOUBLE_EQ(c->position().y, NormalControl::NORMAL_Y);
}

// Runs each case in a scene of its own and compares the unit, the slot widget, the run's record,
// the toasts and the fake offer, so that a card accepted in one place and refused in another is
// noticed.
TEST_F(CardsTest, DropsEquipReplaceUseOrRefuseWithTheirToasts) {
    // Role 4 begins fallen and thus has no unit on the lane. It comes back in the revival case
    // alone, where the card is dropped on role 2 and not on the fallen one.
    Record fallen = battle_test::role("103", 4, 3);
    fallen["isDied"] = true;
    struct Case {
        const char* what;
        int64_t pid;
        int idx;
        const char* id;
        const char* type;
        const char* worn;      // already on the slot ("" none)
        int64_t hpLoss;        // of the target before the drop
        const char* toast;     // "" none
        const char* slotAfter; // the target slot's card afterwards
        bool revived;          // role 4 back on the lane
    };
    // The heal is tried at its border: at full hp it is refused, one hp short it is accepted. Card
    // 2502 on role 102 is refused with the profession's name set into the text, so "只有{pname}能装备"
    // becomes "只有游荡者能装备".
    const Case cases[] = {
        {"a card on an empty slot", 1, 1, "2201", "sacred", "", 0, "ToastInfo_runeCardEqSuccess",
         "2201", false},
        {"a card on a filled slot", 1, 2, "2202", "sacred", "2203", 0,
         "ToastInfo_runeCardChangeSuccess", "2202", false},
        {"a role card of its profession, skill taken", 1, 1, "2502", "sacred", "", 0,
         "ToastInfo_runeCardEqSuccess", "2502", false},
        {"a role card bound to any skill", 1, 1, "2531", "sacred", "", 0,
         "ToastInfo_runeCardEqSuccess", "2531", false},
        {"a role card of another profession", 2, 1, "2502", "sacred", "", 0, "只有游荡者能装备",
         "-1", false},
        {"a role card whose skill is not taken", 1, 1, "2516", "sacred", "", 0,
         "ToastInfo_buyFailNoSkill", "-1", false},
        {"a heal at full hp", 1, 1, "2051", "speconce", "", 0, "ToastInfo_buyFailNoState", "-1",
         false},
        {"a heal one hp short", 1, 1, "2051", "speconce", "", 1, "ToastInfo_buySuccessOnceCard",
         "-1", false},
        {"a heal on a worn slot is used, the card stays", 1, 3, "2052", "speconce", "2204", 5,
         "ToastInfo_buySuccessOnceCard", "2204", false},
        {"a revival on any living role", 2, 4, "2053", "speconce", "", 0,
         "ToastInfo_buySuccessOnceCard", "-1", true},
        {"over no slot", 0, 0, "-1", "", "", 0, "", "-1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(enter_party(Record::array(), Record::array({fallen})));
        // The recovery room is open: a one-use card burns its cards.
        FakeOffer recovery;
        // The container is the real one of the recovery room, but its content is replaced by the
        // fake, which notes the call to burn the cards instead of burning them.
        DialogConatiner* box = b->gui().recoverDialog->container();
        panel()->set_offer_dialog(NormalPanel::OfferPlace::Recovery, box, &recovery);
        // The panel takes a dialog for open while its container is visible, so without this the
        // fake would not hear of a spent card.
        box->show();
        if (*c.worn) wear(c.pid, c.idx, c.worn);
        if (c.hpLoss) unit(c.pid)->set_hp(unit(c.pid)->hpMax() - c.hpLoss);
        // Cleared after the preparation, so that the list holds what the drop alone has caused.
        toasts.keys.clear();
        // Held by value from before the drop, to prove later that a refused one-use card has
        // changed nothing in the run.
        const Record runBefore = battle.battle_data["roleList"];
        if (c.pid)
            drop(c.pid, c.idx, c.id, c.type);
        else
            panel()->add_sacred_card_from_cache();
        s.frames(2);
        // Success, refusal and a drop over no slot must all leave the cache empty. A card left
        // there would be taken again by the next call.
        EXPECT_EQ(panel()->sacredCardCache, NormalPanel::empty_sacred_card_cache());
        if (*c.toast)
            EXPECT_EQ(toasts.keys, std::vector<std::string>{c.toast});
        else
            EXPECT_TRUE(toasts.keys.empty());
        // Pid 0 stands for no role, so the lookups of unit and slot below would give null.
        if (!c.pid) continue;
        EXPECT_EQ(worn(c.pid, c.idx), c.slotAfter);
        EXPECT_EQ(slot(c.pid, c.idx)->eqId(), c.slotAfter);
        const std::string toast = c.toast;
        // These two toasts mean that the card is now worn, and then the run's record must name it
        // as well as the unit.
        if (toast == "ToastInfo_runeCardEqSuccess" || toast == "ToastInfo_runeCardChangeSuccess") {
            EXPECT_EQ(
                dl::rec_str(run_role(c.pid)["roleSacredEquipment"]["eq" + std::to_string(c.idx)],
                            "sacredId", "?"),
                c.slotAfter)
                << "the run's record follows the unit";
        }
        const bool once = std::string(c.type) == "speconce";
        const bool used = toast == "ToastInfo_buySuccessOnceCard";
        EXPECT_EQ(recovery.burnt,
                  used ? std::vector<std::string>{c.id} : std::vector<std::string>{});
        if (once && used) {
            // This holds for the revival too, where the target has lost no hp: it is the fallen
            // role that the card acts on.
            EXPECT_EQ(unit(c.pid)->hp(), unit(c.pid)->hpMax());
        }
        if (once && !used) {
            EXPECT_EQ(battle.battle_data["roleList"], runBefore) << "nothing spent";
        }
        EXPECT_EQ(unit(4) != nullptr, c.revived);
        if (c.revived) {
            EXPECT_TRUE(panel()->control_of(4)) << "the revived role fills an empty control";
            // The default is true, so a missing role or field fails the check instead of passing
            // for a living role.
            EXPECT_FALSE(dl::rec_bool(run_role(4), "isDied", true));
        }
        // The scene must be gone before the next case enters a new one; the frame lets the queued
        // deletion happen.
        b->remove_and_queue_free();
        s.frames(1);
    }
}

TEST_F(CardsTest, AReplacedCardIsLostAndAnEquippedOneIsCountedInTheHandbook) {
    ASSERT_TRUE(enter_party());
    wear(1, 1, "2203");
    const int64_t before = dl::rec_int(dm.handbook_data["sacred"]["2201"], "now", 0);
    drop(1, 1, "2201", "sacred");
    // The replaced card goes on the run's list of lost cards with its type, and does not return to
    // the player.
    EXPECT_EQ(battle.remove_sacred_cache_list,
              Record::array({{{"cardId", "2203"}, {"cardType", "sacred"}}}));
    EXPECT_EQ(dl::rec_int(dm.handbook_data["sacred"]["2201"], "now", 0), before + 1);
    EXPECT_FALSE(slot(1, 1)->eqIsBroken());
    // The same card on a second slot: worn twice, the engine counts it once.
    drop(1, 2, "2201", "sacred");
    // The slot accepts a card that the same role already wears in another slot; no rule of one
    // copy for each role stands in the way.
    EXPECT_EQ(worn(1, 2), "2201");
}

TEST_F(CardsTest, TheShopRefusesACardItsDewCannotPayBeforeAnyOtherCheck) {
    ASSERT_TRUE(enter_party());
    FakeOffer shop;
    auto* box = dynamic_cast<DialogConatiner*>(b->get_node("GUI/Dialog/BusinessDialog"));
    ASSERT_TRUE(box);
    panel()->set_offer_dialog(NormalPanel::OfferPlace::Shop, box, &shop);
    box->show();
    // The drop below breaks two rules at once, dew and profession. The single toast about dew
    // shows that the price is checked first and that the checks stop at the first refusal.
    shop.canBuy = false;
    drop(2, 1, "2502", "sacred"); // another profession's card, too
    EXPECT_EQ(toasts.keys, std::vector<std::string>{"ToastInfo_buyFailNoDew"});
    EXPECT_EQ(worn(2, 1), "-1");
    EXPECT_TRUE(shop.bought.empty());
    shop.canBuy = true;
    toasts.keys.clear();
    drop(2, 1, "2201", "sacred");
    EXPECT_EQ(worn(2, 1), "2201");
    // The shop hears of the purchase once the card is worn, and the refused attempt before it has
    // left no trace in the list.
    EXPECT_EQ(shop.bought, std::vector<std::string>{"2201"});
}

TEST_F(CardsTest, ADropOnALockedOrForeignPlaceDoesNothing) {
    ASSERT_TRUE(enter_party());
    // A control without a role (the third place) and a dead role's control.
    NormalControl* empty = panel()->controls()[2];
    // The party has two roles, so the third control is free. Its pid of 0 is what the panel must
    // take as no target.
    ASSERT_EQ(empty->rolePid(), 0);
    empty->slot(1)->set_add_card_info("2201", "sacred");
    panel()->add_sacred_card_from_cache();
    unit(2)->set_hp(0);
    // Gives the death time to run its course. The control still belongs to role 2 afterwards, so
    // drop can find the slot and it is the panel that turns the card away.
    s.seconds(3.0);
    drop(2, 1, "2201", "sacred");
    // A slot number outside 1..4.
    panel()->sacredCardCache = {{"rolePid", 1}, {"id", "2201"}, {"type", "sacred"}, {"idx", 7}};
    // The number 7 is written into the cache by hand, since the slots themselves report 1 to 4.
    // Role and card are valid, so nothing but the number can stop this drop.
    panel()->add_sacred_card_from_cache();
    EXPECT_TRUE(toasts.keys.empty());
    EXPECT_EQ(worn(1, 1), "-1");
    EXPECT_EQ(panel()->sacredCardCache, NormalPanel::empty_sacred_card_cache());
    // An empty id from a slot is an error and no target.
    LogCapture log;
    slot(1, 1)->set_add_card_info("", "sacred");
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "[EquipmentBorderBox] 圣物id传入有误"));
    EXPECT_EQ(panel()->sacredCardCache, NormalPanel::empty_sacred_card_cache());
}

TEST_F(CardsTest, AnEventEquipsASlotWithoutDialogOrCost) {
    ASSERT_TRUE(enter_party());
    // This way in takes the unit and the slot's key and needs no cached card. It answers true or
    // false, and "eq9" below, which is no slot, gives false and an error.
    EXPECT_TRUE(panel()->add_sacred_card_from_data(unit(2), "eq3", "2205", "sacred"));
    EXPECT_EQ(worn(2, 3), "2205");
    EXPECT_EQ(slot(2, 3)->eqId(), "2205");
    EXPECT_EQ(toasts.keys, std::vector<std::string>{"ToastInfo_runeCardEqSuccess"});
    LogCapture log;
    EXPECT_FALSE(panel()->add_sacred_card_from_data(unit(2), "eq9", "2205", "sacred"));
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "add_sacred_card_from_data"));
}

TEST_F(CardsTest, ACardSignalFlashesTheFirstSlotHoldingIt) {
    ASSERT_TRUE(enter_party());
    wear(1, 2, "2201");
    wear(1, 4, "2201");
    // The unit puts a card id on this list when the card acts. The next frames take it from there
    // to the control, which looks for the slot that holds the card.
    unit(1)->sacred_manage()->sacredTipList.push_back("2201");
    s.frames(2);
    EXPECT_EQ(slot(1, 2)->clips()->assigned_animation(), "execute");
    EXPECT_NE(slot(1, 4)->clips()->assigned_animation(), "execute");
    s.seconds(EquipmentBorderBox::EXECUTE_TIME);
    EXPECT_GT(slot(1, 2)->execute_effects()->child_count(), 0) << "the burst at the clip's key";
    // The id of an empty slot names no card: no empty slot flashes for it.
    panel()->control_of(1)->play_eq_sacred_execute_effect("-1");
    EXPECT_NE(slot(1, 1)->clips()->assigned_animation(), "execute");
}

TEST_F(CardsTest, TheMiniCardLightsTakesAndDropsOnTheLastSlotEntered) {
    ASSERT_TRUE(enter_party(Record::array(
        {card_choice(2, Record::array({fixed("2201"), fixed("2202"), fixed("2203")}))})));
    // Gives the test one worn slot and, on the other role, an empty one. The light goes to the
    // empty one, but both can take the dragged card.
    wear(2, 1, "2204");
    open_room(1);
    SacredSelectDialog* choice = b->gui().sacredSelectDialog;
    ASSERT_TRUE(choice->container()->visible());
    // The cards turn face up after the dialog has opened, and canPressed stays false until then,
    // so a drag begun earlier would pick up nothing.
    s.seconds(0.6);
    SacredCard* first = choice->card(1);
    ASSERT_TRUE(first->canPressed);
    // Held over the second role's worn slot: marked, but neither lit nor grown.
    drag_card(*first, *slot(2, 1), false);
    // The handle gives null once the mini card is deleted, which the check after the release uses.
    auto* mini = dynamic_cast<MiniSacredCard*>(first->MiniSacredCardNode.get());
    ASSERT_TRUE(mini);
    EXPECT_TRUE(mini->visible());
    EXPECT_EQ(first->clips()->assigned_animation(), "selected");
    EXPECT_EQ(slot(1, 1)->clips()->assigned_animation(), "highlight");
    EXPECT_NE(slot(2, 1)->clips()->assigned_animation(), "highlight");
    // The cache names the worn slot as the target although it is not lit, for a drop there would
    // replace its card.
    EXPECT_EQ(panel()->sacredCardCache["rolePid"], 2);
    s.seconds(0.3);
    EXPECT_DOUBLE_EQ(slot(2, 1)->scale().x, 1.0);
    // On to the first role's empty slot: it grows; let go there.
    const Vec2 at = slot(1, 1)->canvas_rect().center();
    // One jump is enough here, because the finger is already down. The slot left behind must give
    // up its claim to the one now entered.
    s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchDrag, at, 0));
    // The slot grows over some frames, so its size is compared after the movement has ended.
    s.seconds(0.3);
    EXPECT_EQ(panel()->sacredCardCache["rolePid"], 1);
    EXPECT_DOUBLE_EQ(slot(1, 1)->scale().x, EquipmentBorderBox::AMP_SCALE);
    s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchRelease, at, 0));
    s.frames(3);
    EXPECT_FALSE(first->MiniSacredCardNode.get()) << "the mini card is gone";
    EXPECT_EQ(worn(1, 1), "2201");
    EXPECT_EQ(worn(2, 1), "2204");
    EXPECT_EQ(slot(2, 1)->clips()->assigned_animation(), "RESET") << "the light is out";
}

// Both cases press the same card and let it go without a target. They differ in whether the mini
// card has moved far enough to show itself.
TEST_F(CardsTest, AReleaseNearThePickUpOrOverNoSlotTakesNothing) {
    ASSERT_TRUE(enter_party(Record::array(
        {card_choice(2, Record::array({fixed("2201"), fixed("2202"), fixed("2203")}))})));
    open_room(1);
    SacredSelectDialog* choice = b->gui().sacredSelectDialog;
    s.seconds(0.6);
    SacredCard* card = choice->card(2);
    const Vec2 from = card->canvas_rect().center();
    struct Case {
        const char* what;
        Vec2 to;
    };
    // The offset {12, 12} is about 17 px long and stays under the limit of 20; {0, 60} is 60 px
    // and goes past it, but ends over no slot.
    const Case cases[] = {{"within 20 px", from + Vec2{12, 12}},
                          {"over no slot", from + Vec2{0, 60}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchPress, from, 0));
        s.frames(1);
        // The dialog notes the card at the press, before any movement, and clears the note at the
        // release whatever came of it.
        EXPECT_EQ(choice->pressedSacredCardId, "2202");
        s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchDrag, c.to, 0));
        s.frames(2);
        auto* mini = dynamic_cast<MiniSacredCard*>(card->MiniSacredCardNode.get());
        ASSERT_TRUE(mini);
        // Measured from where the mini card really is and not from the finger's target, so the
        // check holds even if the card is not exactly under the finger.
        EXPECT_EQ(mini->visible(), mini->screen_position().distance_to(from) >= 20);
        EXPECT_EQ(card->clips()->assigned_animation(), mini->visible() ? "selected" : "RESET");
        s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchRelease, c.to, 0));
        s.frames(3);
        EXPECT_TRUE(choice->pressedSacredCardId.empty());
        EXPECT_FALSE(card->MiniSacredCardNode.get());
    }
    EXPECT_TRUE(toasts.keys.empty());
    EXPECT_EQ(worn(1, 1), "-1");
    EXPECT_TRUE(choice->container()->visible());
}

TEST_F(CardsTest, ATakenChoiceCardBurnsTheOthersAndClosesTheRoom) {
    ASSERT_TRUE(enter_party(
        Record::array({card_choice(2, Record::array({fixed("2201"), fixed("2202"), fixed("2203")})),
                       room(3, "Mas")})));
    b->gui().mapBtn->show_battle_map_icon(true);
    s.seconds(1.0);
    battle_test::enter_card(*b, 1);
    // Two frames only, to catch the cards while their backs still show. open_room would wait too
    // long for that.
    s.frames(2);
    SacredSelectDialog* choice = b->gui().sacredSelectDialog;
    ASSERT_TRUE(choice->container()->visible());
    // A first opening: the fixed cards in order, backs first, no refresh.
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(choice->card(n)->cardId, std::string("220") + std::to_string(n));
        EXPECT_FALSE(choice->card(n)->canPressed);
    }
    EXPECT_FALSE(choice->refresh_button()->visible());
    EXPECT_FALSE(choice->may_close()) << "the cards still turn";
    s.seconds(0.8);
    EXPECT_TRUE(choice->card(1)->canPressed) << "face up once the dialog has opened";
    EXPECT_TRUE(choice->may_close());
    drag_card(*choice->card(3), *slot(2, 2));
    EXPECT_EQ(worn(2, 2), "2203");
    EXPECT_FALSE(choice->card(3)->visible());
    // The value counts down from BURN_START while the cards burn and is -1 at rest. The 0.05
    // leaves room for the frames that have passed since the release.
    EXPECT_GT(choice->sacredDestroyTime, SacredSelectDialog::BURN_START - 0.05);
    MapItem* roomCard = b->gui().mapDialog->card(1);
    // The stored offer is emptied as soon as a card is taken, so entering the room again could not
    // offer the remaining two.
    EXPECT_TRUE(roomCard->cacheData()["sacred"].empty());
    // While burning: neither the close button nor another card does a thing.
    battle_test::tap(*s.tree, *choice->close_button());
    battle_test::tap(*s.tree, *choice->card(1)->button());
    EXPECT_TRUE(choice->pressedSacredCardId.empty());
    EXPECT_TRUE(choice->container()->visible());
    // The burning ends about 0.9 s after the drop, so at this point the dialog must still be open.
    // The further 0.6 s cover the rest and the closing clip.
    s.seconds(0.75);
    EXPECT_TRUE(choice->container()->visible()) << "about 0.9 s of burning";
    s.seconds(0.6);
    EXPECT_FALSE(choice->container()->visible());
    // find_room may give null. The empty record and the default false then make this fail as a
    // plain check instead of a crash.
    EXPECT_TRUE(dl::rec_bool(b->gui().mapDialog->find_room(2) ? *b->gui().mapDialog->find_room(2)
                                                              : Record(),
                             "closed", false));
}

TEST_F(CardsTest, DrawnCardsRefreshOnceAndSurviveAReload) {
    // Saves of this test go to a folder of its own. It must live until the file has been read back
    // further down.
    UserDataFolder dir;
    ASSERT_TRUE(dm.to_init_data(0));
    dm.game_data["scene"] = "battle";
    dm.handbook_data = DataManager::base_handbook_data();
    ASSERT_TRUE(enter_party(Record::array({card_choice(2, Record::array()), room(3, "Mas")})));
    open_room(1);
    SacredSelectDialog* choice = b->gui().sacredSelectDialog;
    s.seconds(0.6);
    MapItem* roomCard = b->gui().mapDialog->card(1);
    const Record drawn = roomCard->cacheData()["sacred"];
    // Six cards are drawn at once: the first three are shown and the last three wait for the
    // refresh. A refresh thus draws nothing new, and a reload cannot change what it brings.
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_TRUE(choice->refresh_button()->visible());
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(choice->card(n)->cardId, drawn[static_cast<size_t>(n - 1)]["id"]);
    // The refresh: the other three, once.
    battle_test::tap(*s.tree, *choice->refresh_base_button());
    EXPECT_FALSE(choice->card(1)->canPressed);
    s.seconds(1.2);
    for (int n = 1; n <= 3; ++n) {
        // After the refresh card n shows entry n + 2 counted from zero, so card 1 has drawn[3] and
        // card 3 has drawn[5].
        EXPECT_EQ(choice->card(n)->cardId, drawn[static_cast<size_t>(n + 2)]["id"]);
        EXPECT_TRUE(choice->card(n)->canPressed);
    }
    EXPECT_FALSE(choice->refresh_button()->visible());
    battle_test::tap(*s.tree, *choice->refresh_base_button());
    // A refresh turns the cards over and makes canPressed false at once, as seen above. That it
    // stays true shows that the tap did nothing.
    EXPECT_TRUE(choice->card(1)->canPressed) << "no second refresh";
    // Closed without a card: the room stays; the file holds the refreshed draw.
    battle_test::tap(*s.tree, *choice->close_button());
    s.seconds(0.6);
    EXPECT_FALSE(choice->container()->visible());
    EXPECT_FALSE(dl::rec_bool(*b->gui().mapDialog->find_room(2), "closed", true));
    auto stored = dl::read_record(DataManager::ARCHIVE_PATH, archive_password());
    ASSERT_EQ(stored.status, dl::ReadStatus::Ok) << stored.reason;
    // The save keeps the draw under the room's mapId as text. All six cards stay in their first
    // order, and isRefreshed alone tells which three are on show.
    const Record& saved = stored.record["game"][0]["battleData"]["mapInitSacredData"]["2"];
    EXPECT_EQ(saved["sacred"], drawn);
    EXPECT_EQ(saved["isRefreshed"], true);

    // A reload, with one unknown id slipped into the cache: the same cards,
    // face up at once, the unknown one left out with one error.
    b->remove_and_queue_free();
    s.frames(1);
    Record game = stored.record["game"][0];
    // Entry 4 is the middle one of the three now on show. With it left out the others move up:
    // card 1 shows drawn[3], card 2 shows drawn[5], and the third place stays empty.
    game["battleData"]["mapInitSacredData"]["2"]["sacred"][4]["id"] = "2999";
    b = enter(game["battleData"]);
    ASSERT_TRUE(b);
    s.seconds(2.5);
    // Starts before the room is opened, because the stored cards are read and checked at that
    // moment.
    LogCapture log;
    open_room(1);
    choice = b->gui().sacredSelectDialog;
    EXPECT_EQ(log.count(dl::LogLevel::Error, "[SacredSelectDialog] 卡牌缓存中有未知的卡牌: 2999"),
              1);
    EXPECT_EQ(choice->card(1)->cardId, drawn[3]["id"]);
    EXPECT_TRUE(choice->card(1)->canPressed) << "face up at once";
    EXPECT_EQ(choice->card(2)->cardId, drawn[5]["id"]);
    EXPECT_FALSE(choice->card(3)->visible()) << "nothing to take in the third place";
    EXPECT_FALSE(choice->refresh_button()->visible());
}

TEST_F(CardsTest, TheRecoveryRoomOffersItsThreeCardsAndRefusesUselessOnes) {
    ASSERT_TRUE(enter_party(Record::array({room(2, "Hf"), room(3, "Mas")})));
    open_room(1);
    RecoverDialog* recovery = b->gui().recoverDialog;
    ASSERT_TRUE(recovery->container()->visible());
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(recovery->card(n)->cardId, RecoverDialog::CARD_IDS[static_cast<size_t>(n - 1)]);
        EXPECT_TRUE(recovery->card(n)->canPressed) << "face up at once";
    }
    // Everybody at full hp, nobody fallen: all three refused, all stay.
    for (int n = 1; n <= 3; ++n)
        drag_card(*recovery->card(n), *slot(1, n));
    // One toast for each refused card. Two heals have nobody hurt to work on and the revival has
    // nobody fallen, and all three give the same reason.
    EXPECT_EQ(toasts.keys, std::vector<std::string>(3, "ToastInfo_buyFailNoState"));
    // A refusal must not start the burning; -1 means that no countdown runs.
    EXPECT_EQ(recovery->sacredDestroyTime, -1);
    // Closed and opened again: the same three; the room stays open.
    battle_test::tap(*s.tree, *recovery->close_button());
    s.seconds(0.6);
    EXPECT_FALSE(recovery->container()->visible());
    EXPECT_FALSE(dl::rec_bool(*b->gui().mapDialog->find_room(2), "closed", true));
    // The map is still open behind the closed dialog, so the room is entered directly and
    // open_room is not needed.
    battle_test::enter_card(*b, 1);
    s.seconds(0.6);
    ASSERT_TRUE(recovery->container()->visible());
    // A hurt role takes the heal; the room's cards burn and it closes.
    unit(2)->set_hp(unit(2)->hpMax() - 20);
    // Drops the three refusals from above, so that the list compared below holds the toast of the
    // heal alone.
    toasts.keys.clear();
    drag_card(*recovery->card(1), *slot(2, 4));
    EXPECT_EQ(unit(2)->hp(), unit(2)->hpMax());
    EXPECT_EQ(toasts.keys, std::vector<std::string>{"ToastInfo_buySuccessOnceCard"});
    EXPECT_TRUE(recovery->hasClearCard);
    EXPECT_EQ(worn(2, 4), "-1") << "a one-use card is never worn";
    // Covers the burning and the closing clip; after that the room is marked as closed and its
    // cards cannot be had again.
    s.seconds(1.3);
    EXPECT_FALSE(recovery->container()->visible());
    EXPECT_TRUE(dl::rec_bool(*b->gui().mapDialog->find_room(2), "closed", false));
}
