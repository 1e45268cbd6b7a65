// The run's map dialog: which rooms its three cards show as rooms close,
// the rooms it adds, entering and skipping rooms through the cards' buttons,
// bad room records, and the rooms' offer caches across a reload. Headless,
// fixed frames, presses through the input path.
#include <gtest/gtest.h>

#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/Dialog/BusinessDialog.h"
#include "Scenes/Battle/Dialog/MapDialog.h"
#include "Scenes/Battle/Dialog/RoomPendingDialog.h"
#include "Scenes/Battle/RoomContainer.h"
#include "Scenes/Battle/Topbar/Topbar.h"
#include "engine/animation/tween.h"
#include "engine/io/secure_file.h"
#include "engine/ui/button.h"
#include "tests/support/battle_scene_fixture.h"
#include "tests/support/flow_service.h"
#include "tests/support/log_capture.h"
#include "tests/support/map_card_picker.h"
#include "tests/support/temp_folder.h"

using battle_test::BattleSceneFixture;
using battle_test::enemy;
using battle_test::role;
using dl::Record;

namespace {

// `propNum` holds what collecting the room pays; an amount may be zero.
Record resources(int64_t id, Record amounts) {
    return {
        {"mapId", id}, {"closed", false}, {"specId", "-1"}, {"type", "Zy"}, {"propNum", amounts}};
}

// No `propNum` is written, whatever the type, so `room(4, "Zy")` gives the incomplete resources
// record that the bad-record test needs.
Record room(int64_t id, const char* type, const char* specId = "-1") {
    return {{"mapId", id}, {"closed", false}, {"specId", specId}, {"type", type}};
}

// Tests call `enter_rooms` first, since `map()` and `open_map()` go through `b`. They then act on
// the dialog or on the run's record, let frames pass, and compare `shown()` with the room ids they
// expect.
struct MapTest : BattleSceneFixture {
    Battle* b = nullptr;

    // The first room (quiet), then `rooms`; one boss group.
    Battle* enter_rooms(const Record& rooms) {
        // The opening room of the ready-made run is kept and the rest of the scene is rebuilt. It
        // sits at index 0, so a test's own rooms start at index 1 and room 2 is read as
        // `scene()[1]`.
        Record run = battle_test::run_record(Record::array({role("101", 1, 1)}),
                                             Record::array({enemy("8001", 1)}));
        Record scene = Record::array({run["mapData"][0][0]});
        for (const Record& r : rooms)
            scene.push_back(r);
        run["mapData"] = Record::array({scene});
        run["bossData"] = Record::array({"13501"});
        b = enter(run);
        return b;
    }
    MapDialog* map() const { return b->gui().mapDialog; }
    // A reference into the live run record, so a test can check what the dialog wrote or change a
    // room under it. It stays on scene 0, whatever `currentBattleSceneIdx` says.
    Record& scene() { return battle.battle_data["mapData"][0]; }
    // The room ids the three slots show (-1 for an empty slot).
    std::vector<int64_t> shown() const {
        std::vector<int64_t> out;
        for (int n = 1; n <= 3; ++n) {
            const Record& slot = map()->map_item_contaienr_data(n);
            out.push_back(slot.is_null() ? -1 : dl::rec_int(slot["mapData"], "mapId", -1));
            // Ties the card to its data, so a call of `shown()` also checks that an empty slot is
            // hidden. EXPECT is used because a fatal gtest assertion needs a function that returns
            // void.
            EXPECT_EQ(map()->card(n)->visible(), !slot.is_null()) << "card " << n;
        }
        return out;
    }
    void open_map() {
        b->gui().mapBtn->show_battle_map_icon(true);
        s.seconds(1.0);
        ASSERT_TRUE(b->gui().mapDialogContainer->visible());
    }
};

} // namespace

// The steps build on one another. Closing 3 lets 5 into slot 2, because 2 and 4 are already held;
// closing 2 then brings 6 into slot 1. Cards do not move along to close a gap.
TEST_F(MapTest, TheCardsShowTheEarliestOpenRoomsAsRoomsClose) {
    ASSERT_TRUE(enter_rooms(
        Record::array({room(2, "Mas", "10002"), room(3, "Hf"), room(4, "Sj", "15001"),
                       room(5, "Sd"), resources(6, {{"coin", 1}}), room(7, "Mas", "10002")})));
    // Each step closes a room's card; the freed slot takes the next open
    // room of the list that no slot holds.
    struct Step {
        int64_t close; // 0: only look
        std::vector<int64_t> slots;
        int highlighted;
    };
    // With 6 and 7 on cards nothing waits, so closing 4 leaves slot 3 empty. Closing 6 empties
    // slot 1 and moves the highlight to slot 2, where it stays after 7 closes too.
    const Step steps[] = {
        {0, {2, 3, 4}, 1},  {3, {2, 5, 4}, 1},   {2, {6, 5, 4}, 1},    {5, {6, 7, 4}, 1},
        {4, {6, 7, -1}, 1}, {6, {-1, 7, -1}, 2}, {7, {-1, -1, -1}, 2},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.close);
        if (st.close) {
            map()->close_room_card(st.close);
            // Marked closed at once, the slot frees at the end of the clip.
            EXPECT_TRUE(dl::rec_bool(*map()->find_room(st.close), "closed", false));
            // Outlasts the closing clip; read sooner, `shown()` would still give the closing room.
            s.seconds(0.4);
        }
        EXPECT_EQ(shown(), st.slots);
        EXPECT_EQ(map()->activedIdx(), st.highlighted);
    }
}

// The highlight starts on slot 3 to show that it moves even when the closed card was not the
// highlighted one. Rooms 2, 3 and 4 fill the slots and none waits, so closing 2 gives -1, 3, 4 and
// takes the highlight from 3 to 2.
TEST_F(MapTest, ClosingSlotOneWithNothingLeftHighlightsSlotTwo) {
    ASSERT_TRUE(enter_rooms(
        Record::array({room(2, "Mas", "10002"), room(3, "Hf"), room(4, "Sj", "15001")})));
    map()->set_activedIdx(3);
    s.seconds(0.4);
    EXPECT_TRUE(map()->card(3)->isActive());
    EXPECT_TRUE(map()->card(3)->light()->visible());
    EXPECT_FALSE(map()->card(1)->light()->visible()) << "only the highlighted card has buttons";
    map()->close_room_card(2);
    s.seconds(0.4);
    EXPECT_EQ(shown(), (std::vector<int64_t>{-1, 3, 4}));
    EXPECT_EQ(map()->activedIdx(), 2);
    EXPECT_TRUE(map()->card(2)->isActive());
    EXPECT_FALSE(map()->card(3)->isActive());
}

TEST_F(MapTest, BossAndNextSceneRoomsAreAddedOnceEach) {
    ASSERT_TRUE(enter_rooms(Record::array({room(2, "Mas", "10002")})));
    // The record is closed by hand first; the card's close must still free the slot of a room that
    // is already marked.
    scene()[1]["closed"] = true;
    map()->close_room_card(2);
    s.seconds(0.4);
    map()->add_boss_map_item();
    map()->add_boss_map_item();
    ASSERT_EQ(scene().size(), 3u);
    // The id is a base plus the number of rooms before the append: 10000 + 2 here, and 11000 + 3
    // for the passage below, once the boss has made it three rooms. The repeated calls append
    // nothing.
    EXPECT_EQ(scene()[2]["mapId"], 2 + 10000);
    EXPECT_EQ(scene()[2]["type"], "Boss");
    EXPECT_EQ(scene()[2]["specId"], "13501");
    // A slot is free, so the added room shows at once, with no frames in between.
    EXPECT_EQ(shown(), (std::vector<int64_t>{10002, -1, -1}));
    map()->add_go_next_scene_map_item();
    map()->add_go_next_scene_map_item();
    ASSERT_EQ(scene().size(), 4u);
    EXPECT_EQ(scene()[3]["mapId"], 3 + 11000);
    EXPECT_EQ(scene()[3]["type"], "NewScene");
    EXPECT_FALSE(scene()[3]["closed"].get<bool>());
    EXPECT_EQ(shown(), (std::vector<int64_t>{10002, 11003, -1}));
}

// List order decides which room fills a slot. The new room goes in directly behind room 3, ahead
// of 4 and 5. When slot 2 frees, 4 is already on a card and 9003 comes before 5, so 9003 is taken.
TEST_F(MapTest, ARoomAddedBehindAnEventTakesItsSlotWhenItsCardCloses) {
    ASSERT_TRUE(enter_rooms(Record::array({room(2, "Mas", "10002"), room(3, "Sj", "15001"),
                                           room(4, "Hf"), room(5, "Mas", "10002")})));
    LogCapture logs;
    // One accepted call, one with an id no room has, and one with a type that is refused here
    // although the cards know it. The last two log one error each.
    map()->add_map_item_behind_others(3, "Sw");
    map()->add_map_item_behind_others(77, "Sd");
    map()->add_map_item_behind_others(2, "Hf");
    EXPECT_EQ(logs.count(dl::LogLevel::Error, "add_map_item_behind_others mapItemId 有误：77"), 1);
    EXPECT_EQ(logs.count(dl::LogLevel::Error), 2) << "an unknown type adds nothing";
    ASSERT_EQ(scene().size(), 6u);
    EXPECT_EQ(scene()[3]["mapId"], 9003);
    EXPECT_EQ(scene()[3]["type"], "Sw");
    EXPECT_TRUE(scene()[3]["cardList"].is_array());
    EXPECT_TRUE(scene()[3]["probabilityRule"].is_null());
    // Not shown until a slot frees: the cards are as before.
    EXPECT_EQ(shown(), (std::vector<int64_t>{2, 3, 4}));
    map()->close_room_card(3);
    s.seconds(0.4);
    EXPECT_EQ(shown(), (std::vector<int64_t>{2, 9003, 4}));
}

// A plain TEST without a scene, as both functions work from the type string alone.
TEST(MapCardFaces, EachRoomTypeHasItsFaceAndItsTutorial) {
    struct Case {
        const char* type;
        const char* background;
        bool picture;
        const char* title;
        bool close;
        const char* open;
        const char* tutorial;
    };
    const char* go = "BattleScene_MapDialog_Card_GoBtn";
    // Mas and TsMas match fully; Boss has its own background and title but shares their tutorial.
    // Zy and NewScene have no tutorial. Xx shows the fallback for an unknown type: the type name
    // serves as the background, the title is "..." and the card can be skipped.
    const Case cases[] = {
        {"Mas", "Mas-bg", true, "BattleScene_MapDialog_Card_Mas_Title", false, go,
         "battleMapDialog-Mas"},
        {"TsMas", "Mas-bg", true, "BattleScene_MapDialog_Card_Mas_Title", false, go,
         "battleMapDialog-Mas"},
        {"Boss", "Mas-boss", true, "BattleScene_MapDialog_Card_Boss_Title", false, go,
         "battleMapDialog-Mas"},
        {"Sd", "Sd", false, "BattleScene_MapDialog_Card_Sd_Title", true, go, "battleMapDialog-Sd"},
        {"Hf", "Hf", false, "BattleScene_MapDialog_Card_Hf_Title", true, go, "battleMapDialog-Hf"},
        {"Sj", "Sj", false, "BattleScene_MapDialog_Card_Sj_Title", false, go, "battleMapDialog-Sj"},
        {"Zy", "Zy", false, "BattleScene_MapDialog_Card_Zy_Title", false,
         "BattleScene_MapDialog_Card_CollectBtn", ""},
        {"NewScene", "NewScene", false, "BattleScene_MapDialog_Card_NewScene_Title", false, go, ""},
        {"Xx", "Xx", false, "...", true, go, "battleMapDialog-Xx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        MapCardFace f = map_card_face(c.type);
        EXPECT_EQ(f.background, c.background);
        EXPECT_EQ(f.hasPicture, c.picture);
        EXPECT_EQ(f.titleKey, c.title);
        EXPECT_EQ(f.closeShown, c.close);
        EXPECT_EQ(f.openKey, c.open);
        EXPECT_EQ(f.known, std::string(c.title) != "...");
        EXPECT_EQ(map_card_tutorial(c.type), c.tutorial);
    }
}

// Room 3 has no type and room 4 is a resources room without amounts. The dialog closes both in the
// run's record and the slots go on to rooms 5 and 6.
TEST_F(MapTest, ARoomRecordWithoutItsFieldsShowsAsClosed) {
    Record noType = {{"mapId", 3}, {"closed", false}, {"specId", "-1"}};
    Record noAmounts = room(4, "Zy");
    // Listening starts before the scene is entered, because the first fill of the cards, during
    // entry, reports the bad records.
    LogCapture logs;
    ASSERT_TRUE(enter_rooms(
        Record::array({room(2, "Mas", "10002"), noType, noAmounts, room(5, "Hf"), room(6, "Sd")})));
    EXPECT_EQ(shown(), (std::vector<int64_t>{2, 5, 6}));
    EXPECT_EQ(logs.count(dl::LogLevel::Error, "mapId: 3"), 1);
    EXPECT_EQ(logs.count(dl::LogLevel::Error, "mapId: 4"), 1);
    EXPECT_TRUE(scene()[2]["closed"].get<bool>());
    EXPECT_TRUE(scene()[3]["closed"].get<bool>());
    // Filling again reports nothing more.
    map()->render_map();
    // Still the two errors from entry: both bad rooms are closed by now, and a refill passes over
    // closed rooms.
    EXPECT_EQ(logs.count(dl::LogLevel::Error), 2);
}

TEST_F(MapTest, CollectingAResourcesRoomRaisesTheCountersAndClosesItsCard) {
    ASSERT_TRUE(enter_rooms(
        Record::array({resources(2, {{"coin", 120}, {"5001", 10}, {"5002", 0}, {"5003", 1}}),
                       room(3, "Mas", "10002")})));
    // A copy, not a reference: the tap changes `rewardsData` in place, and the expected totals are
    // built from the amounts before it.
    const Record before = battle.battle_data["rewardsData"];
    open_map();
    MapItem* card = map()->card(1);
    ASSERT_TRUE(card->isActive());
    EXPECT_EQ(card->open_button()->text(), "BattleScene_MapDialog_Card_CollectBtn");
    EXPECT_FALSE(card->close_button()->visible()) << "a resources room cannot be skipped";
    battle_test::tap(*s.tree, *card->open_button());
    const Record& now = battle.battle_data["rewardsData"];
    EXPECT_EQ(now["coin"], dl::rec_int(before, "coin", 0) + 120);
    EXPECT_EQ(now["5001"], dl::rec_int(before, "5001", 0) + 10);
    EXPECT_EQ(now["5002"], before["5002"]);
    EXPECT_EQ(now["5003"], dl::rec_int(before, "5003", 0) + 1);
    // Icons for the non-zero amounts only.
    BattleRewards* r = b->gui().rewards;
    EXPECT_EQ(r->counter("coin")->tween()->step_count(), 40u);
    EXPECT_EQ(r->counter("5002")->tween()->step_count(), 0u);
    EXPECT_TRUE(scene()[1]["closed"].get<bool>());
    s.seconds(0.4);
    EXPECT_EQ(shown(), (std::vector<int64_t>{-1, 3, -1}));
    EXPECT_EQ(map()->activedIdx(), 2);
    // The map stays open; the party has not moved.
    EXPECT_TRUE(b->gui().mapDialogContainer->visible());
    EXPECT_TRUE(b->room()->isCurrentRoom);
}

TEST_F(MapTest, AFightCardPressedTwiceBuildsOneRoomAndThePartyWalksOn) {
    ASSERT_TRUE(enter_rooms(Record::array({room(2, "Mas", "10002"), room(3, "Hf")})));
    s.seconds(6.0); // the walk-in
    open_map();
    // Counted before the taps, so the check is on the increase. Room 2 brings two enemies; a
    // second build would raise the count further.
    size_t enemies = BattleRoleMth().get_all_roles(*b->roles(), true).size();
    MapItem* card = map()->card(1);
    battle_test::tap(*s.tree, *card->open_button());
    battle_test::tap(*s.tree, *card->open_button());
    EXPECT_EQ(BattleRoleMth().get_all_roles(*b->roles(), true).size(), enemies + 2);
    EXPECT_NEAR(b->room()->currentPosOffset, 0.1, 1e-9);
    s.seconds(0.5);
    EXPECT_FALSE(b->gui().mapDialogContainer->visible());
    EXPECT_FALSE(b->room()->isCurrentRoom) << "the pan to the next room runs";
    // The card stays until the fight is won.
    EXPECT_EQ(shown(), (std::vector<int64_t>{2, 3, -1}));
    EXPECT_FALSE(dl::rec_bool(scene()[1], "closed", false));
}

TEST_F(MapTest, ShopsAndRecoveriesCanBeSkippedAndAShopStaysUntilSkipped) {
    ASSERT_TRUE(enter_rooms(
        Record::array({room(2, "Hf"), room(3, "Sd"), room(4, "Sj", "15001"), room(5, "Sw")})));
    open_map();
    // Skipping the recovery.
    MapItem* first = map()->card(1);
    ASSERT_TRUE(first->close_button()->visible());
    battle_test::tap(*s.tree, *first->close_button());
    s.seconds(0.4);
    EXPECT_TRUE(scene()[1]["closed"].get<bool>());
    // Room 5 was the one waiting and takes slot 1, so no room is left for the next slot that
    // frees.
    EXPECT_EQ(shown(), (std::vector<int64_t>{5, 3, 4}));
    // Entering the shop: its dialog opens over the map; closed again, the
    // room stays on the map until its card's close button skips it.
    MapItem* shop = map()->card(2);
    battle_test::enter_card(*b, 2);
    s.seconds(0.4);
    auto* business = dynamic_cast<DialogConatiner*>(b->get_node("GUI/Dialog/BusinessDialog"));
    ASSERT_TRUE(business->visible());
    EXPECT_TRUE(b->gui().mapDialogContainer->visible());
    EXPECT_EQ(business->Content(), b->gui().business);
    business->close_dialog();
    s.seconds(0.8);
    EXPECT_FALSE(business->visible());
    EXPECT_FALSE(scene()[2]["closed"].get<bool>());
    EXPECT_TRUE(shop->visible());
    battle_test::tap(*s.tree, *shop->close_button());
    s.seconds(0.8);
    EXPECT_TRUE(scene()[2]["closed"].get<bool>());
    // `shop` is still the card of slot 2, since cards belong to slots and not to rooms. With no
    // room waiting, the slot stays empty and its card hides.
    EXPECT_FALSE(shop->visible());
    // An event cannot be skipped.
    EXPECT_FALSE(map()->card(3)->close_button()->visible());
}

// Follows one shop cache through the card, the run's `mapInitSacredData` under the room id, and
// the archive file. The two stores differ in `hasBuy`, which tells a saved change from one held in
// memory.
TEST_F(MapTest, ARoomsOfferCacheIsSavedAndReadBackAfterAReload) {
    UserDataFolder dir;
    testing_support::FlowService flow;
    services().flow = flow.get();
    ASSERT_TRUE(dm.to_init_data(0));
    dm.game_data["scene"] = "battle";
    ASSERT_TRUE(enter_rooms(Record::array({room(2, "Sd"), room(3, "Mas", "10002")})));
    MapItem* card = map()->card(1);
    // A fresh cache while the room has none.
    EXPECT_EQ(card->cacheData()["isinit"], false);
    EXPECT_TRUE(card->cacheData()["business"]["props"].empty());
    // The shop draws its wares and stores them with a save.
    card->cacheData()["isinit"] = true;
    card->cacheData()["business"]["props"] =
        Record::array({{{"propId", "smallHealBottle"}, {"hasBuy", false}}});
    card->save_sacred_cache(true);
    // A purchase is stored without a save: the working record holds it.
    card->cacheData()["business"]["props"][0]["hasBuy"] = true;
    card->save_sacred_cache(false);
    EXPECT_EQ(battle.battle_data["mapInitSacredData"]["2"]["business"]["props"][0]["hasBuy"], true);

    // The file holds what was saved.
    dm.wait_for_saves();
    // Read straight from disk, not through `dm`, so the check sees what was written. The wait
    // comes first because a save may still be running when `save_sacred_cache` returns.
    auto stored = dl::read_record(DataManager::ARCHIVE_PATH, archive_password());
    ASSERT_EQ(stored.status, dl::ReadStatus::Ok) << stored.reason;
    const Record& saved = stored.record["game"][0]["battleData"]["mapInitSacredData"]["2"];
    EXPECT_EQ(saved["isinit"], true);
    // False although the working record says true: the second store passed `false` and did not
    // reach the file.
    EXPECT_EQ(saved["business"]["props"][0]["hasBuy"], false);

    // A reload: the run from the file, a new battle scene; the card works on
    // the stored record itself.
    b->remove_and_queue_free();
    // One frame lets the queued scene go before its successor joins the tree. `b` must not be used
    // again until it is set below.
    s.frames(1);
    // The order matters: the game data is replaced, `battle` is set up from it, and then the scene
    // is built, so that its cards find the stored cache.
    dm.game_data = stored.record["game"][0];
    battle.init_battle_data();
    dl::SceneBuild build = Battle::build();
    for (auto& stage : build.stages)
        ASSERT_TRUE(stage(*build.root, nullptr));
    b = static_cast<Battle*>(s.root()->add_child(std::move(build.root)));
    MapItem* again = map()->card(1);
    ASSERT_EQ(again->map_id(), 2);
    EXPECT_EQ(again->cacheData()["isinit"], true);
    EXPECT_EQ(again->cacheData()["business"]["props"][0]["propId"], "smallHealBottle");
    // Written through the card and read from the run with no save between. Were `cacheData` a
    // copy, the record would not change.
    again->cacheData()["isRefreshed"] = true;
    EXPECT_EQ(battle.battle_data["mapInitSacredData"]["2"]["isRefreshed"], true);
}

// Closing 3 leaves slot 2 waiting for its clip to end. By then the current scene is 1, whose
// single room 6 is open, so a refill from the current scene would put 6 into slot 2.
TEST_F(MapTest, ACardStillClosingAtThePassageToTheNextSceneFillsNoSlotFromIt) {
    ASSERT_TRUE(
        enter_rooms(Record::array({room(2, "Mas", "10002"), room(3, "Sw"), room(4, "NewScene")})));
    open_map();
    LogCapture log;
    // A card is skipped and, while its clip still runs, the passage is taken:
    // the run now stands in the next scene, whose opening room is open.
    map()->close_room_card(3);
    // The pushed value is a whole scene, hence the array around a single room.
    battle.battle_data["mapData"].push_back(
        Record::array({{{"mapId", 6}, {"closed", false}, {"specId", "-1"}, {"type", "Ts"}}}));
    battle.battle_data["currentBattleSceneIdx"] = 1;
    map()->close_for_passage();
    s.seconds(0.6);
    EXPECT_TRUE(map()->map_item_contaienr_data(2).is_null()) << "nothing of the next scene shows";
    EXPECT_FALSE(log.has(dl::LogLevel::Error, "[MapItem]"));
    EXPECT_FALSE(b->gui().mapDialogContainer->visible());
}
