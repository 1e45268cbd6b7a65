// The event dialog of an event room: its commands (a table: command,
// parameter, state before -> after), the choice conditions, the press
// guard, a fight started by an event and its return, what is saved, and bad
// event records. Headless, fixed frames, the seeded random source.
#include <gtest/gtest.h>

#include <functional>

#include "Components/Dialog/DialogConatiner.h"
#include "Components/Role/RoleHeadIcon.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/BattleLane.h"
#include "Scenes/Battle/Dialog/EventDialog.h"
#include "Scenes/Battle/Dialog/MapDialog.h"
#include "Scenes/Battle/RoomContainer.h"
#include "Scenes/Battle/Topbar/BattleRewards.h"
#include "Scenes/Battle/Topbar/Topbar.h"
#include "Scripts/Global/AudioManager.h"
#include "engine/io/secure_file.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/rich_text.h"
#include "tests/support/battle_scene_fixture.h"
#include "tests/support/flow_service.h"
#include "tests/support/log_capture.h"
#include "tests/support/map_card_picker.h"
#include "tests/support/temp_folder.h"

using battle_test::BattleSceneFixture;
using battle_test::role;
using dl::Record;

namespace {

Record button(Record cmds, Record param, const char* color = "green") {
    return {{"color", color},
            {"title", "T"},
            {"disabled", {{"on", false}}},
            {"cmd", std::move(cmds)},
            {"param", std::move(param)}};
}

Record conditional(Record cond, Record cmds = Record::array({"goNext"}),
                   Record param = {{"goNext", "2"}}) {
    Record b = button(std::move(cmds), std::move(param));
    cond["on"] = true;
    b["disabled"] = std::move(cond);
    return b;
}

Record page(Record buttons, const char* img = "p") {
    return {{"desc", "D"}, {"img", img}, {"opr", std::move(buttons)}};
}

struct EventTest : BattleSceneFixture {
    Battle* b = nullptr;

    EventDialog* ev() const { return b->gui().event; }
    DialogConatiner* dialog() const { return b->gui().eventDialog; }
    Record& scene() { return battle.battle_data["mapData"][0]; }
    RoleContainer& lane() const { return *b->roles(); }
    UnitBattle* role_at(int64_t slot) const {
        return BattleRoleMth().find_role_by_posidx(lane(), slot, false);
    }

    // A run whose map shows the event `eventId` (room 2) and a fight; the
    // party: 101 in slot 1, 102 in slot 2. The map opens and the event is
    // entered through its card.
    Battle* enter_event(const std::string& eventId = "15001", Record roles = Record()) {
        if (roles.is_null()) roles = Record::array({role("101", 1, 1), role("102", 2, 2)});
        Record run = battle_test::run_record(roles, Record::array());
        run["mapData"][0] = Record::array(
            {run["mapData"][0][0],
             {{"mapId", 2}, {"closed", false}, {"specId", eventId}, {"type", "Sj"}},
             {{"mapId", 3}, {"closed", false}, {"specId", "10002"}, {"type", "Mas"}}});
        b = enter(run);
        if (!b) return nullptr;
        walk_in_and_enter_card(*b, 1, 0.5);
        return b;
    }
    // The event's pages replaced by `pages` ("1" first), page "1" shown.
    void use_pages(Record pages) {
        ev()->eventData["evt"] = std::move(pages);
        ev()->render_event_item("1");
    }
    void press(size_t i) {
        auto buttons = ev()->buttons();
        ASSERT_LT(i, buttons.size());
        buttons[i]->_on_TextureButton_pressed();
    }
    MapItem* event_card() const { return ev()->mapItemNode.get(); }
};

} // namespace

TEST(EventRules, WeightedPagesAndSparedDamage) {
    const Record weights = {{"2", 0}, {"3", 30}, {"4", 70}};
    struct Case {
        int64_t roll;
        const char* page;
    };
    for (const Case& c : {Case{1, "3"}, Case{30, "3"}, Case{31, "4"}, Case{100, "4"}})
        EXPECT_EQ(event_rules::pick_weighted_page(weights, c.roll), c.page) << c.roll;
    EXPECT_EQ(event_rules::pick_weighted_page({{"2", 50}}, 51), "") << "weights short of 100";
    EXPECT_EQ(event_rules::pick_weighted_page({{"2", "x"}}, 1), "") << "a weight that is no number";
    EXPECT_EQ(event_rules::pick_weighted_page("2", 1), "");

    struct Hit {
        int64_t num, hp, lost;
    };
    for (const Hit& h : {Hit{12, 30, 12}, Hit{12, 5, 4}, Hit{12, 1, 0}, Hit{0, 9, 0}})
        EXPECT_EQ(event_rules::spared_damage(h.num, h.hp), h.lost) << h.num << " on " << h.hp;
    EXPECT_EQ(event_rules::fill("a {n} b {n}", "n", "15"), "a 15 b 15");
}

TEST_F(EventTest, EnteringTheCardShowsTheFirstPageTypedOut) {
    ASSERT_TRUE(enter_event("15001"));
    ASSERT_TRUE(dialog()->visible());
    EXPECT_TRUE(b->gui().mapDialogContainer->visible()) << "the event opens over the map";
    EXPECT_EQ(ev()->title()->text(), dl::tr("DataInfo_RoomEvent_15001_Title"));
    EXPECT_EQ(ev()->currentPageId, "1");
    ASSERT_EQ(ev()->buttons().size(), 2u);
    EXPECT_EQ(ev()->buttons()[0]->position(), dl::Vec2(14, 82));
    EXPECT_EQ(ev()->buttons()[1]->position(), dl::Vec2(81, 82));

    // The text types out at 0.01 s per character of the marked-up text.
    use_pages({{"1", page(Record::array({button(Record::array({"close"}), "-1")}))}});
    ev()->eventData["evt"]["1"]["desc"] = std::string(100, 'x');
    ev()->render_event_item("1");
    EXPECT_DOUBLE_EQ(ev()->desc()->percent_visible(), 0.0);
    s.seconds(0.5);
    EXPECT_NEAR(ev()->desc()->percent_visible(), 0.5, 0.05);
    s.seconds(0.6);
    EXPECT_DOUBLE_EQ(ev()->desc()->percent_visible(), 1.0);
    // Characters, not bytes: 50 ideographs (three bytes each) take 0.5 s.
    std::string zh;
    for (int i = 0; i < 50; ++i)
        zh += "\u6c34";
    ev()->eventData["evt"]["1"]["desc"] = zh;
    ev()->render_event_item("1");
    s.seconds(0.25);
    EXPECT_NEAR(ev()->desc()->percent_visible(), 0.5, 0.05);
    s.seconds(0.3);
    EXPECT_DOUBLE_EQ(ev()->desc()->percent_visible(), 1.0);
}

TEST_F(EventTest, CommandsChangeTheRunAsTheirTableSays) {
    struct Case {
        const char* name;
        Record cmds;
        Record param;
        std::function<void(EventTest&)> before;
        std::function<void(EventTest&)> after;
    };
    const Record twoPages = {{"2", page(Record::array({button(Record::array({"close"}), "-1")}))},
                             {"3", page(Record::array({button(Record::array({"close"}), "-1")}))}};
    const std::vector<Case> cases = {
        {"getRewards",
         Record::array({"getRewards", "goNext"}),
         {{"getRewards", {{"coin", 40}, {"dew", 5}, {"5002", 6}}}, {"goNext", "2"}},
         nullptr,
         [](EventTest& t) {
             BattleRewards* r = t.b->gui().rewards;
             EXPECT_EQ(r->realNum("coin"), 3 + 40);
             EXPECT_EQ(r->realNum("5002"), 6);
             EXPECT_EQ(r->realDewNum(), 7 + 5);
             EXPECT_EQ(t.battle.battle_data["dew"], 12);
             EXPECT_EQ(t.ev()->currentPageId, "2");
         }},
        {"addHp",
         Record::array({"addHp", "goNext"}),
         {{"addHp", {{"num", 20}, {"realPos", Record::array({2, 5})}}}, {"goNext", "2"}},
         [](EventTest& t) {
             t.role_at(1)->set_hp(5);
             t.role_at(2)->set_hp(5);
         },
         [](EventTest& t) {
             EXPECT_EQ(t.role_at(1)->hp(), 5) << "place 1 not listed";
             EXPECT_EQ(t.role_at(2)->hp(), std::min<int64_t>(25, t.role_at(2)->max_hp()));
         }},
        {"damageHp",
         Record::array({"damageHp", "goNext"}),
         {{"damageHp", {{"num", 12}, {"realPos", Record::array({1, 2})}}}, {"goNext", "2"}},
         [](EventTest& t) {
             t.role_at(1)->set_hp(30);
             t.role_at(2)->set_hp(1);
         },
         [](EventTest& t) {
             EXPECT_EQ(t.role_at(1)->hp(), 18);
             EXPECT_EQ(t.role_at(2)->hp(), 1) << "no role dies of it";
             EXPECT_FALSE(t.role_at(2)->is_died());
         }},
        {"goNext",
         Record::array({"goNext"}),
         {{"goNext", "3"}},
         nullptr,
         [](EventTest& t) {
             EXPECT_EQ(t.ev()->currentPageId, "3");
             EXPECT_TRUE(t.dialog()->visible()) << "opens again on the page";
         }},
        {"rdmNext never takes a weight of 0",
         Record::array({"rdmNext"}),
         {{"rdmNext", {{"2", 0}, {"3", 100}}}},
         nullptr,
         [](EventTest& t) { EXPECT_EQ(t.ev()->currentPageId, "3"); }},
        {"addMapItem",
         Record::array({"addMapItem", "goNext"}),
         {{"addMapItem", {{"type", "Sd"}}}, {"goNext", "2"}},
         nullptr,
         [](EventTest& t) {
             ASSERT_EQ(t.scene().size(), 4u);
             EXPECT_EQ(t.scene()[2]["mapId"], 2 + 9000);
             EXPECT_EQ(t.scene()[2]["type"], "Sd");
         }},
        {"custom and an unknown command are passed over",
         Record::array({"custom", "fly", "goNext"}),
         {{"goNext", "2"}},
         nullptr,
         [](EventTest& t) { EXPECT_EQ(t.ev()->currentPageId, "2"); }},
        {"close", Record::array({"close"}), "-1", nullptr,
         [](EventTest& t) {
             EXPECT_FALSE(t.dialog()->visible());
             EXPECT_TRUE(t.scene()[1]["closed"].get<bool>());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(enter_event());
        Record pages = twoPages;
        pages["1"] = page(Record::array({button(c.cmds, c.param)}));
        use_pages(pages);
        if (c.before) c.before(*this);
        press(0);
        s.seconds(0.5);
        c.after(*this);
        b->remove_and_queue_free();
        s.frames(1);
    }
}

TEST_F(EventTest, ThePocketChoicePutsTheCardIntoTheChosenPocket) {
    ASSERT_TRUE(enter_event());
    use_pages({{"1", page(Record::array({button(
                         Record::array({"toRoleCard", "goNext"}),
                         {{"toRoleCard", {{"card", "2101"}, {"posIdx", 2}}}, {"goNext", "2"}})}))},
               {"2", page(Record::array({button(Record::array({"close"}), "-1")}))}});
    // The working card table holds the text of the language, no key: the
    // pocket page shows it as it stands and looks nothing up.
    Record* cards = dm.tables().get_mutable("SACRED_CARD_DATA");
    ASSERT_TRUE(cards);
    const Record savedCards = *cards;
    const std::string cardText = "战斗开始时，测试用的卡牌文字。";
    for (auto& [type, section] : cards->items())
        if (section.is_object() && section.contains("2101")) section["2101"]["desc"] = cardText;
    LogCapture log;
    press(0);
    s.seconds(0.5);
    *cards = savedCards;
    ASSERT_TRUE(dialog()->visible());
    EXPECT_NE(ev()->desc()->text().find("(" + cardText + ")"), std::string::npos)
        << ev()->desc()->text();
    EXPECT_FALSE(log.has(dl::LogLevel::Warning, cardText)) << "the card's text looked up as a key";
    auto pockets = ev()->buttons();
    ASSERT_EQ(pockets.size(), 4u);
    for (EventButtonItem* p : pockets)
        EXPECT_EQ(p->cmd, (std::vector<std::string>{"toRoleEq", "goNext"}));
    EXPECT_EQ(pockets[2]->evtParam["toRoleEq"]["eqKey"], "eq3");
    EXPECT_NE(ev()->desc()->text().find("【"), std::string::npos) << "names the profession";

    press(2);
    s.seconds(0.5);
    auto* unit = dynamic_cast<RoleBattle*>(role_at(2));
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->roleSacredEquipment["eq3"]["sacredId"], "2101");
    EXPECT_EQ(unit->roleSacredEquipment["eq3"]["sacredType"], "spec");
    EXPECT_EQ(battle.battle_data["roleList"][1]["roleSacredEquipment"]["eq3"]["sacredId"], "2101");
    EXPECT_EQ(ev()->currentPageId, "2") << "the commands after the pocket choice run";

    // A page whose card a role of the run carries shows its emptyEvtId page.
    Record pages = ev()->eventData["evt"];
    pages["1"]["emptyEvtId"] = "2";
    use_pages(pages);
    EXPECT_EQ(ev()->currentPageId, "2");
}

TEST_F(EventTest, ChoiceConditionsShowDisableOrHideTheButton) {
    struct Case {
        const char* name;
        Record cond;
        bool shown;
        bool enabled;
        std::string head; // profession head shown, "" none
        bool costText;
    };
    const std::vector<Case> cases = {
        {"dew within the count", {{"dew", 7}}, true, true, "", true},
        {"dew above the count", {{"dew", 15}}, true, false, "", true},
        {"no cost shows no cost text", {{"dew", 0}}, true, true, "", false},
        {"a card nobody carries", {{"cards", Record::array({"2101"})}}, true, false, "", false},
        {"a profession present shows its head",
         {{"roleProfession", Record::array({"103", "102"})}},
         true,
         true,
         "102",
         false},
        {"no listed profession on the lane hides it",
         {{"roleProfession", Record::array({"103"})}},
         false,
         false,
         "",
         false},
    };
    ASSERT_TRUE(enter_event());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use_pages({{"1", page(Record::array({conditional(c.cond)}))},
                   {"2", page(Record::array({button(Record::array({"close"}), "-1")}))}});
        s.frames(1);
        auto buttons = ev()->buttons();
        // A hidden button leaves the page with the leave button only.
        bool shown = buttons.size() == 1 && buttons[0]->btnInfo["disabled"]["on"] == true;
        ASSERT_EQ(shown, c.shown);
        if (!shown) continue;
        EventButtonItem* btn = buttons[0];
        EXPECT_EQ(!btn->disabled(), c.enabled);
        EXPECT_EQ(btn->head()->visible(), !c.head.empty());
        if (!c.head.empty()) {
            EXPECT_EQ(btn->head()->shownId(), c.head);
        }
        EXPECT_EQ(btn->label()->text() != "T", c.costText) << btn->label()->text();
    }
}

TEST_F(EventTest, ADewButtonPaysItsCostAndASecondPressIsIgnored) {
    ASSERT_TRUE(enter_event());
    use_pages({{"1", page(Record::array({conditional({{"dew", 5}})}))},
               {"2", page(Record::array({button(Record::array({"goNext"}), {{"goNext", "1"}})}))}});
    press(0);
    EXPECT_EQ(b->gui().rewards->realDewNum(), 2);
    EXPECT_EQ(ev()->currentPageId, "2");
    // Within the guard time the new page's button does not react.
    press(0);
    EXPECT_EQ(ev()->currentPageId, "2");
    s.seconds(EventDialog::PRESS_GUARD_TIME + 0.1);
    press(0);
    EXPECT_EQ(ev()->currentPageId, "1");
}

TEST_F(EventTest, AChoicePressPlaysTheButtonSound) {
    auto* audio = s.root()->make_child<AudioManager>();
    services().audio = audio;
    audio->start();
    ASSERT_TRUE(enter_event());
    use_pages({{"1", page(Record::array({button(Record::array({"custom"}), "-1")}))}});
    s.seconds(0.5);
    const size_t before = audio->repeat_player_count();
    press(0);
    EXPECT_EQ(audio->repeat_player_count(), before + 1) << "\"ButtonPressed\"";
    services().audio = nullptr;
}

TEST_F(EventTest, AFightFromTheEventComesBackToTheRememberedButton) {
    ASSERT_TRUE(enter_event());
    use_pages(
        {{"1", page(Record::array({button(
                   Record::array({"toFight", "goNext"}),
                   {{"toFight", {{"specId", "10002"}, {"type", "Mas"}}}, {"goNext", "2"}})}))},
         {"2", page(Record::array({button(Record::array({"close"}), "-1")}))},
         {"3", page(Record::array({button(Record::array({"close"}), "-1")}))}});
    std::string id = ev()->buttons()[0]->btnId;
    press(0);
    s.seconds(0.5);
    EXPECT_FALSE(dialog()->visible());
    EXPECT_FALSE(b->gui().mapDialogContainer->visible()) << "the party walks on to the fight";
    EXPECT_FALSE(b->room()->isRoomFromMap);
    EXPECT_EQ(ev()->reOpenHandleNextEventBtnId, id);
    ASSERT_FALSE(b->room()->roomCmd.empty());
    EXPECT_EQ(b->room()->roomCmd[b->room()->roomCmd.size() - 1]["cmd"], "OpenEvent");

    // A behaviour redirects the waiting button by the fight's outcome.
    EventButtonItem* waiting = ev()->get_reopen_btn_node();
    ASSERT_TRUE(waiting);
    waiting->evtParam["goNext"] = "3";
    // The room's "OpenEvent" after the fight.
    b->room()->execute_room_cmd("OpenEvent");
    s.seconds(0.5);
    EXPECT_TRUE(dialog()->visible());
    EXPECT_EQ(ev()->currentPageId, "3");
    EXPECT_EQ(ev()->reOpenHandleNextEventBtnId, "-1");
    EXPECT_EQ(ev()->get_reopen_btn_node(), nullptr);
}

// The map reopened after the event's fight and the event's card entered
// before the room's "OpenEvent" came (a cancel key closed the map while it
// opened): the card goes on from the remembered button, as "OpenEvent"
// would, and does not start the event again at its fight page, whose second
// fight is refused.
TEST_F(EventTest, EnteringTheCardWhileItsFightIsRememberedGoesOnFromThatButton) {
    ASSERT_TRUE(enter_event());
    use_pages(
        {{"1", page(Record::array({button(
                   Record::array({"toFight", "goNext"}),
                   {{"toFight", {{"specId", "10002"}, {"type", "Mas"}}}, {"goNext", "2"}})}))},
         {"2", page(Record::array({button(Record::array({"close"}), "-1")}))}});
    MapItem* card = event_card();
    ASSERT_TRUE(card);
    const std::string eventId = ev()->eventId;
    press(0);
    s.seconds(0.5);
    ASSERT_NE(ev()->reOpenHandleNextEventBtnId, "-1");
    ASSERT_FALSE(dialog()->visible());

    LogCapture log;
    ev()->open_event(card, eventId); // what the map card's press does
    s.seconds(0.5);
    EXPECT_TRUE(dialog()->visible());
    EXPECT_EQ(ev()->currentPageId, "2");
    EXPECT_EQ(ev()->reOpenHandleNextEventBtnId, "-1");
    EXPECT_FALSE(log.has(dl::LogLevel::Error, "toFight"));
}

// An event's fight is the room chosen from the map: until the map button
// shows again no second fight can be built over the first one's enemies,
// and a fight chosen while the map is already closed still sends the party
// on to it (a room built and never reached leaves its enemies on the lane).
TEST_F(EventTest, AnEventFightIsTheOneRoomChosenUntilTheMapButtonShowsAgain) {
    ASSERT_TRUE(enter_event());
    const Record fightPages = {
        {"1", page(Record::array({button(
                  Record::array({"toFight", "goNext"}),
                  {{"toFight", {{"specId", "10002"}, {"type", "Mas"}}}, {"goNext", "2"}})}))},
        {"2", page(Record::array({button(Record::array({"close"}), "-1")}))}};
    auto enemies = [this] { return BattleRoleMth().get_all_roles(lane(), true).size(); };
    use_pages(fightPages);
    const size_t before = enemies();
    press(0);
    s.seconds(0.5);
    const size_t built = enemies();
    ASSERT_GT(built, before);
    EXPECT_FALSE(b->room()->canGenRoomProps);
    EXPECT_FALSE(b->room()->isCurrentRoom) << "the party walks on to the fight";

    // The same event (or another one) asks for a fight again before that
    // room has been fought: refused, the event stays on its page.
    LogCapture log;
    ev()->reopen();
    use_pages(fightPages);
    s.seconds(EventDialog::PRESS_GUARD_TIME + 0.1);
    const std::string waiting = ev()->reOpenHandleNextEventBtnId;
    press(0);
    s.seconds(0.5);
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "toFight"));
    EXPECT_EQ(enemies(), built) << "no second room's enemies on the lane";
    EXPECT_EQ(ev()->reOpenHandleNextEventBtnId, waiting);
    EXPECT_EQ(ev()->currentPageId, "1");
    EXPECT_TRUE(dialog()->visible());
    size_t reopenCmds = 0;
    for (const Record& c : b->room()->roomCmd)
        if (dl::rec_str(c, "cmd", "") == "OpenEvent") ++reopenCmds;
    EXPECT_EQ(reopenCmds, 1u);
}

TEST_F(EventTest, AFightChosenWhileTheMapIsClosedStillSendsThePartyOn) {
    ASSERT_TRUE(enter_event());
    dialog()->close_dialog();
    b->gui().mapDialog->close_keeping_room();
    s.seconds(1.0);
    ASSERT_FALSE(b->gui().mapDialogContainer->visible());
    // A room command opens the event with no map behind it.
    b->room()->execute_room_cmd("OpenEvent");
    s.seconds(0.5);
    ASSERT_TRUE(dialog()->visible());
    use_pages(
        {{"1", page(Record::array({button(
                   Record::array({"toFight", "goNext"}),
                   {{"toFight", {{"specId", "10002"}, {"type", "Mas"}}}, {"goNext", "2"}})}))},
         {"2", page(Record::array({button(Record::array({"close"}), "-1")}))}});
    press(0);
    s.seconds(0.5);
    EXPECT_FALSE(b->room()->isCurrentRoom) << "the party walks on to the fight";
    s.seconds(5.0);
    EXPECT_TRUE(b->room()->isCurrentRoom);
    EXPECT_EQ(b->room()->executed_cmds().back(), "Fight");
}

TEST_F(EventTest, CloseSavesTheRunAndOtherCommandsDoNot) {
    UserDataFolder dir;
    testing_support::FlowService flow;
    services().flow = flow.get();
    ASSERT_TRUE(dm.to_init_data(0));
    dm.game_data["scene"] = "battle";
    ASSERT_TRUE(enter_event());
    auto saved_dew = [this] {
        dm.wait_for_saves();
        auto stored = dl::read_record(DataManager::ARCHIVE_PATH, archive_password());
        return stored.status == dl::ReadStatus::Ok
                   ? dl::rec_int(stored.record["game"][0]["battleData"], "dew", -1)
                   : -1;
    };
    int64_t before = saved_dew();
    use_pages(
        {{"1", page(Record::array({button(Record::array({"getRewards", "goNext"}),
                                          {{"getRewards", {{"dew", 5}}}, {"goNext", "2"}})}))},
         {"2", page(Record::array({button(Record::array({"close"}), "-1")}))}});
    press(0);
    s.seconds(0.6);
    EXPECT_EQ(saved_dew(), before) << "getRewards saves nothing by itself";
    press(0);
    s.seconds(0.5);
    EXPECT_EQ(saved_dew(), 12);
}

// What an event draws stays drawn for its room: left (any close of the
// dialog) and entered again, the event stands at the page it reached; its
// random draw is saved at once, as a shop's offers are, while the page it
// reached waits for the run's next save (with what the choices paid). A
// reload therefore goes back to the first page, and the same choice leads to
// the same drawn page.
TEST_F(EventTest, ARandomPageStaysDrawnAcrossALeaveAndAReload) {
    UserDataFolder dir;
    testing_support::FlowService flow;
    services().flow = flow.get();
    ASSERT_TRUE(dm.to_init_data(0));
    dm.game_data["scene"] = "battle";
    ASSERT_TRUE(enter_event("15002")); // "1": search (rdmNext 2|4), offer 15 dew, leave
    auto saved_entry = [this] {
        dm.wait_for_saves(); // what the writer has been handed is on disk
        auto stored = dl::read_record(DataManager::ARCHIVE_PATH, archive_password());
        return stored.status == dl::ReadStatus::Ok
                   ? stored.record["game"][0]["battleData"]["mapInitSacredData"]["2"]
                   : Record();
    };
    auto choose = [this](size_t i) {
        ASSERT_LT(i, ev()->buttons().size());
        battle_test::tap(*s.tree, *ev()->buttons()[i]->button());
        s.seconds(EventDialog::PRESS_GUARD_TIME + 0.1);
    };
    auto leave_and_enter = [this] {
        dialog()->close_dialog(); // what the cancel key does
        s.seconds(0.5);
        battle_test::enter_card(*b, 1);
        s.seconds(0.5);
    };
    choose(0);
    const std::string drawn = ev()->currentPageId;
    ASSERT_TRUE(drawn == "2" || drawn == "4") << drawn;
    const Record saved = saved_entry();
    EXPECT_EQ(saved["eventDraws"]["1/0/0"], drawn) << dl::rec_dump(saved);
    EXPECT_FALSE(saved.contains("event")) << "the page reached waits for the run's save";
    leave_and_enter();
    EXPECT_EQ(ev()->currentPageId, drawn);
    ASSERT_FALSE(ev()->buttons().empty());
    EXPECT_NE(ev()->buttons()[0]->label()->text(), dl::tr("DataInfo_RoomEvent_15002_Evt_1_Btn_1"))
        << "not the first page's search";

    // The reload: the working record as the save holds it, other numbers
    // drawn meanwhile. The first page, and the same draw again.
    battle.battle_data["mapInitSacredData"]["2"] = saved_entry();
    for (int i = 0; i < 7; ++i)
        (void)dl::rng().range_int(1, 100);
    leave_and_enter();
    EXPECT_EQ(ev()->currentPageId, "1");
    choose(0);
    EXPECT_EQ(ev()->currentPageId, drawn);
}

// An older save's cache has no kept page: the event starts at its first page;
// a kept page the event does not have is reported and the first page shows.
TEST_F(EventTest, AnOlderOrBrokenKeptPageStartsAtTheFirstPage) {
    ASSERT_TRUE(enter_event("15002"));
    LogCapture log;
    for (const Record& kept : {Record{{"isinit", false}, {"sacred", Record::array()}},
                               Record{{"event", {{"page", "99"}}}}}) {
        SCOPED_TRACE(dl::rec_dump(kept));
        battle.battle_data["mapInitSacredData"]["2"] = kept;
        dialog()->close_dialog();
        s.seconds(0.5);
        battle_test::enter_card(*b, 1);
        s.seconds(0.5);
        EXPECT_EQ(ev()->currentPageId, "1");
        EXPECT_EQ(ev()->buttons().size(), 3u);
    }
    EXPECT_TRUE(log.has(dl::LogLevel::Warning, "\"99\""));
}

TEST_F(EventTest, BadEventRecordsAreLoggedWithTheEventIdAndLeaveAWayOut) {
    LogCapture log;
    ASSERT_TRUE(enter_event("15999"));
    EXPECT_TRUE(log.has("15999"));
    ASSERT_EQ(ev()->buttons().size(), 1u) << "an unknown event offers the leave button";
    press(0);
    s.seconds(0.5);
    EXPECT_TRUE(scene()[1]["closed"].get<bool>());

    // A command with a bad parameter as the button's last: the event ends.
    ASSERT_TRUE(enter_event());
    use_pages({{"1", page(Record::array({button(Record::array({"goNext"}), {{"goNext", "99"}}),
                                         button(Record::array({"getRewards"}), "-1")}))}});
    press(0);
    s.seconds(0.5);
    EXPECT_TRUE(log.has("15001"));
    EXPECT_TRUE(scene()[1]["closed"].get<bool>());

    // A page without buttons offers the leave button; a missing page too.
    ASSERT_TRUE(enter_event());
    use_pages({{"1", page(Record::array())}});
    EXPECT_EQ(ev()->buttons().size(), 1u);
    ev()->render_event_item("42");
    EXPECT_EQ(ev()->buttons().size(), 1u);
    EXPECT_TRUE(log.has("\"42\""));
}
