// The road tiles of a fight: element reactions, effects on the unit of the
// slot, periods and durations on battle time, played headless in a battle
// scene with a fixed frame time.
#include <gtest/gtest.h>

#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/Road/RoadBuffContainer.h"
#include "Scenes/Battle/Road/RoadPanel.h"
#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/RoomContainer.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "engine/render/particles.h"
#include "tests/support/battle_scene_fixture.h"
#include "tests/support/log_capture.h"

using battle_test::enemy;
using battle_test::role;
using dl::Record;

namespace {

// `start()` sets both pointers and comes before any use of `roads` or `tile()`. With the clock
// held, tests move road time through `update_battle_road_time`, while `s.seconds` runs frames,
// such as the hiding of tiles.
struct RoadTest : battle_test::BattleSceneFixture {
    Battle* b = nullptr;
    RoadPanel* roads = nullptr;

    // Roles on slots 1..3 against enemies on 1 and 2, the fight started.
    void start() {
        // Enemy slots 3 to 5 stay without units; later tests lay roads there with nobody standing
        // on them.
        Record run = battle_test::run_record(
            Record::array({role("101", 1, 1), role("102", 2, 2), role("103", 3, 3)}),
            Record::array({enemy("8001", 1), enemy("8001", 2)}), {"Fight"});
        b = enter(run);
        ASSERT_TRUE(b);
        s.seconds(6.0);
        ASSERT_TRUE(b->room()->is_fighting());
        roads = b->road_panel();
        ASSERT_TRUE(roads);
        // The tiles are driven by hand below; the clock is held.
        b->gui().timeline->schedule().set_room_cmd_paused_fight_state(true);
    }
    // The two sides have separate tiles, so a slot number names a tile only together with
    // `isEnemy`.
    RoadControlItem* tile(int64_t slot, bool isEnemy = false) const {
        return roads->get_road_item(slot, isEnemy);
    }
    // The real-time hide tween of a cleared tile, and what it queued.
    void let_tiles_hide() { s.seconds(RoadControlItem::SHOW_TIME + 0.1); }
};

// One road as passed to `generate_new_road_buff`. Lightning is laid with a duration of -1, as it
// acts at once and leaves no lightning road behind.
struct Laid {
    const char* type;
    int64_t level;
    double duration;
    int64_t slot;
};

} // namespace

TEST_F(RoadTest, RoadsLaidOnRoadsReactByTheirElements) {
    start();
    struct Case {
        const char* name;
        std::vector<Laid> before;
        Laid laid;
        std::string afterType; // on the laid slot once tiles have hidden
        int64_t afterLevel;
        std::vector<int64_t> strikes; // slots of delayed lightning strikes
    };
    // Fire 2 on fire 2 gives 3, the top level, not 4. Fire that replaces a plant takes the level
    // of the road just laid: lightning 2 on thistles 1 leaves fire 2. In the last case lightning
    // on slot 3 runs outward to 2, then 1; slot 4 has no water, so slot 5 is not reached.
    const Case cases[] = {
        {"fire on fire rises", {{"fireRoad", 2, 8, 2}}, {"fireRoad", 2, 8, 2}, "fireRoad", 3, {}},
        {"fire at the top stays",
         {{"fireRoad", 3, 8, 2}},
         {"fireRoad", 1, 8, 2},
         "fireRoad",
         3,
         {}},
        {"water on thistles rises",
         {{"thistlesRoad", 1, 8, 2}},
         {"waterRoad", 1, 8, 2},
         "thistlesRoad",
         2,
         {}},
        {"water on fire evaporates", {{"fireRoad", 1, 8, 2}}, {"waterRoad", 1, 8, 2}, "", 0, {}},
        {"fire on water evaporates", {{"waterRoad", 1, 8, 2}}, {"fireRoad", 1, 8, 2}, "", 0, {}},
        {"fire burns grass", {{"vigourRoad", 1, 8, 2}}, {"fireRoad", 2, 6, 2}, "fireRoad", 2, {}},
        {"grass replaces grass",
         {{"thistlesRoad", 1, 8, 2}},
         {"vigourRoad", 1, 8, 2},
         "vigourRoad",
         1,
         {}},
        {"grass replaces water",
         {{"waterRoad", 2, 8, 2}},
         {"thistlesRoad", 1, 8, 2},
         "thistlesRoad",
         1,
         {}},
        {"lightning on thistles leaves fire",
         {{"thistlesRoad", 1, 8, 2}},
         {"lightningRoad", 2, -1, 2},
         "fireRoad",
         2,
         {}},
        {"lightning on an empty tile does nothing", {}, {"lightningRoad", 1, -1, 2}, "", 0, {}},
        {"lightning on fire does nothing",
         {{"fireRoad", 1, 8, 2}},
         {"lightningRoad", 1, -1, 2},
         "fireRoad",
         1,
         {}},
        {"lightning runs through neighbouring water",
         {{"waterRoad", 1, 8, 1},
          {"waterRoad", 1, 8, 2},
          {"waterRoad", 1, 8, 3},
          {"waterRoad", 1, 8, 5}},
         {"lightningRoad", 2, -1, 3},
         "waterRoad",
         1,
         {2, 1}},
    };
    TimeLineSchedule& schedule = b->gui().timeline->schedule();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        roads->clear_all_road_buff();
        let_tiles_hide();
        // Emptied after the wait, because whatever the hiding tiles queued would otherwise count
        // as strikes of the next case.
        schedule.delayCmdCacheList.clear();
        for (const Laid& l : c.before)
            roads->generate_new_road_buff(l.type, l.level, l.duration, l.slot, false);
        roads->generate_new_road_buff(c.laid.type, c.laid.level, c.laid.duration, c.laid.slot,
                                      false);
        let_tiles_hide();
        RoadControlItem* t = tile(c.laid.slot);
        EXPECT_EQ(t->currentRoadBuff, c.afterType);
        if (!c.afterType.empty()) {
            EXPECT_EQ(t->currentRoadLevel, c.afterLevel);
        }
        std::vector<int64_t> strikes;
        // With the clock held, the strikes can be read from the queue in the order they were
        // added. They carry the level of the lightning that was laid, not that of the water.
        for (const DelayCmd& d : schedule.delayCmdCacheList) {
            EXPECT_EQ(dl::rec_str(d.weatherParam, "type", ""), "lightningRoad");
            EXPECT_EQ(dl::rec_int(d.weatherParam, "level", 0), c.laid.level);
            strikes.push_back(dl::rec_int(d.weatherParam, "posi", -1));
        }
        EXPECT_EQ(strikes, c.strikes);
    }
    // The fire that lightning leaves lasts 5 s.
    roads->clear_all_road_buff();
    let_tiles_hide();
    // The thistles had 8 s and the lightning -1; the fire takes neither. The held clock allows an
    // exact comparison.
    roads->generate_new_road_buff("thistlesRoad", 1, 8, 4, true);
    roads->generate_new_road_buff("lightningRoad", 1, -1, 4, true);
    let_tiles_hide();
    EXPECT_DOUBLE_EQ(tile(4, true)->durationTime, RoadControlItem::LIGHTNING_FIRE_DURATION);
}

TEST_F(RoadTest, RoadsActOnTheUnitOfTheirSlotOnBattleTime) {
    start();
    BattleRoleMth mth;
    UnitBattle* second = mth.find_role_by_posidx(*b->roles(), 2, false);
    ASSERT_TRUE(second);
    // Fire: 2 damage per 0.8 s of battle time, for its 2 s (armour first).
    auto life = [&] { return second->hp() + second->armor(); };
    // Hit points and armour are summed, so a hit counts in full whichever of them absorbs it.
    int64_t hp = life();
    roads->generate_new_road_buff("fireRoad", 1, 2.0, 2, false);
    // 0.79 stops just short of the period and 0.01 more completes it. Hits come at 0.8 and 1.6 s;
    // the last 0.4 s reach 2.0 and end the road before a third hit at 2.4.
    roads->update_battle_road_time(0.79);
    EXPECT_EQ(life(), hp);
    roads->update_battle_road_time(0.01);
    EXPECT_EQ(life(), hp - 2);
    roads->update_battle_road_time(0.8);
    EXPECT_EQ(life(), hp - 4);
    roads->update_battle_road_time(0.4); // the duration runs out
    EXPECT_TRUE(tile(2)->is_empty());
    // Takes the time past 2.4 s, when a road still in place would have struck again.
    roads->update_battle_road_time(1.0);
    EXPECT_EQ(life(), hp - 4);
    let_tiles_hide();

    // Water: a speed entry while the unit stands on it; a raise swaps it.
    BuffManage* buffs = second->buff_manage();
    roads->generate_new_road_buff("waterRoad", 1, -1, 2, false);
    // The entry is there as soon as the road is laid, without a time update.
    EXPECT_DOUBLE_EQ(buffs->get_phy_arr_buff_num("speedAddition"), -4);
    roads->generate_new_road_buff("waterRoad", 1, -1, 2, false);
    EXPECT_EQ(tile(2)->currentRoadLevel, 2);
    // -7 is the value of level 2 by itself; had the first entry stayed, the sum would be -11.
    EXPECT_DOUBLE_EQ(buffs->get_phy_arr_buff_num("speedAddition"), -7);
    roads->remove_road_buff(2, false);
    EXPECT_DOUBLE_EQ(buffs->get_phy_arr_buff_num("speedAddition"), 0);
    let_tiles_hide();

    // A raised thistle road with a shorter period acts within 0.1 s.
    roads->generate_new_road_buff("thistlesRoad", 1, -1, 3, true);
    roads->update_battle_road_time(0.75);
    roads->generate_new_road_buff("waterRoad", 2, 8, 3, true);
    EXPECT_EQ(tile(3, true)->currentRoadLevel, 3);
    // The water adds its level, 1 + 2 = 3. The elapsed time is pulled back from 0.75 to 0.65,
    // neither kept nor cleared, so the raised road acts soon but not at once.
    EXPECT_NEAR(tile(3, true)->executeTime, 0.65, 1e-9);
    LogCapture logs;
    // Fire on an empty enemy slot: nothing to burn, no tip.
    roads->generate_new_road_buff("fireRoad", 1, -1, 5, true);
    roads->update_battle_road_time(0.8);
    EXPECT_EQ(tile(5, true)->children().size(), 4u); // icon, two bars, tween: no tip
    EXPECT_EQ(logs.count(dl::LogLevel::Error), 0);
}

TEST_F(RoadTest, TilesStandStillWhileTheFightIsPaused) {
    start();
    TimeLineSchedule& schedule = b->gui().timeline->schedule();
    roads->generate_new_road_buff("vigourRoad", 1, 3.0, 1, false);
    s.seconds(2.0); // paused: nothing moves
    // Two seconds of frames would have left 1.0 if the duration followed frame time.
    EXPECT_DOUBLE_EQ(tile(1)->durationTime, 3.0);
    schedule.set_room_cmd_paused_fight_state(false);
    // Battle time need not match frame time, so the test measures how far the clock moved and
    // expects the duration to drop by the same amount.
    double before = schedule.timeLineBattleTime;
    s.seconds(0.5);
    double advanced = schedule.timeLineBattleTime - before;
    // Without this, a clock that stood still would pass the next check.
    EXPECT_GT(advanced, 0.0);
    EXPECT_NEAR(tile(1)->durationTime, 3.0 - advanced, 1e-6);
}

TEST_F(RoadTest, BadRoadsAreReportedAndSkipped) {
    start();
    struct Case {
        const char* name;
        const char* type;
        int64_t level;
        int64_t slot;
        const char* error;
    } cases[] = {
        {"unknown key", "mudRoad", 1, 2, "未找到 road: mudRoad"},
        {"level 0", "fireRoad", 0, 2, "level 有误"},
        {"slot 6", "fireRoad", 1, 6, "posIdx 有误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that earlier errors are not counted.
        LogCapture logs;
        roads->generate_new_road_buff(c.type, c.level, 5, c.slot, false);
        EXPECT_EQ(logs.count(dl::LogLevel::Error, c.error), 1);
        // Looks at the whole panel, not just the slot named, so a road laid on a wrong tile is
        // caught too.
        for (RoadControlItem* t : roads->items())
            EXPECT_TRUE(t->is_empty());
    }
    // A level above the table's uses the highest.
    roads->generate_new_road_buff("fireRoad", 5, 5, 2, false);
    // Too high a level is lowered to 3, whereas level 0 above is refused.
    EXPECT_EQ(tile(2)->currentRoadLevel, 3);
}

// `start()` is not used, because the visuals have to be seen before the fight begins. The clock
// runs freely here.
TEST_F(RoadTest, ARoomsRoadLayoutBecomesItsTilesAtFightStart) {
    Record run = battle_test::run_record(Record::array({role("101", 1, 1)}),
                                         Record::array({enemy("8001", 1)}), {"Fight"});
    run["mapData"][0][0]["initRoad"] = {{"type", "fireRoad"}, {"level", 1}};
    b = enter(run);
    ASSERT_TRUE(b);
    std::vector<BaseRoadEffect*> visuals = b->road_visuals()->road_effects(false);
    // On an empty list the loops below would check nothing.
    ASSERT_FALSE(visuals.empty());
    // Its motes rise only once "init" has shown the road.
    for (BaseRoadEffect* v : visuals)
        EXPECT_FALSE(v->particles()->emitting());
    s.seconds(6.0);
    ASSERT_TRUE(b->room()->is_fighting());
    for (BaseRoadEffect* v : visuals) {
        SCOPED_TRACE(v->roadPosi);
        RoadControlItem* t = b->road_panel()->get_road_item(v->roadPosi, v->roadIsEnemy);
        EXPECT_EQ(t->currentRoadBuff, "fireRoad");
        // Compares the full duration, since `durationTime` is already counting down.
        EXPECT_DOUBLE_EQ(t->defaultDurationTime, v->roadDuration);
        EXPECT_TRUE(v->particles()->emitting());
    }
    // A won fight clears every tile; each visual's motes stop as it closes.
    std::vector<dl::Ref<BaseRoadEffect>> refs(visuals.begin(), visuals.end());
    b->room()->handle_fight_success();
    for (RoadControlItem* t : b->road_panel()->items())
        EXPECT_TRUE(t->is_empty());
    for (BaseRoadEffect* v : visuals) {
        EXPECT_TRUE(v->is_closing());
        EXPECT_FALSE(v->particles()->emitting());
    }
    s.seconds(BaseRoadEffect::CLIP_TIME + 0.1);
    for (const auto& r : refs)
        EXPECT_TRUE(r.gone());
}

// The speed entry goes with the tile, not the unit: 102 moves from slot 2 to 3 and loses its -4,
// while 103 is swapped onto the water and gets it.
TEST_F(RoadTest, AUnitThatLeavesAWaterRoadBySlotMoveTakesItsSpeedBack) {
    start();
    BattleRoleMth mth;
    UnitBattle* second = mth.find_role_by_posidx(*b->roles(), 2, false);
    ASSERT_TRUE(second);
    roads->generate_new_road_buff("waterRoad", 1, -1, 2, false);
    ASSERT_DOUBLE_EQ(second->buff_manage()->get_phy_arr_buff_num("speedAddition"), -4);
    // A push to slot 3 (the lane swaps its neighbour onto the water).
    second->role_buff_add(nullptr, "displacement", 0, 3, true, 999);
    s.seconds(1.5);
    // Fatal, because the checks below mean nothing unless the move took place.
    ASSERT_EQ(second->posIdx, 3);
    EXPECT_DOUBLE_EQ(second->buff_manage()->get_phy_arr_buff_num("speedAddition"), 0);
    // Looked up again, as `second` still points to the unit that moved away.
    UnitBattle* now = mth.find_role_by_posidx(*b->roles(), 2, false);
    ASSERT_TRUE(now && now != second);
    EXPECT_DOUBLE_EQ(now->buff_manage()->get_phy_arr_buff_num("speedAddition"), -4);
}
