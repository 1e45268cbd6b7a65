// The room's command chain, the fights' ends and the room change, played
// headless at a fixed frame time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ComponentsEffect/LeafEffect.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/Dialog/BattleDialogStandIns.h"
#include "Scenes/Battle/Dialog/MapDialog.h"
#include "Scenes/Battle/GroundProps/GroundProp.h"
#include "Scenes/Battle/RoomContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/Topbar/Topbar.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scripts/Global/AudioManager.h"
#include "engine/render/particles.h"
#include "engine/render/sprite.h"
#include "tests/support/battle_scene_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/map_card_picker.h"

using battle_test::BattleSceneFixture;
using battle_test::enemy;
using battle_test::role;
using dl::Record;

namespace {

Record cmds(std::initializer_list<const char*> names) {
    Record out = Record::array();
    for (const char* n : names)
        out.push_back({{"cmd", n}});
    return out;
}

} // namespace

TEST(BattleRoomChain, CommandsFollowEachOtherAsTheTableSays) {
    struct Case {
        const char* name;
        Record queue;
        double waitFor;
        std::vector<std::string> ran;
        int errors;
    };
    const Case cases[] = {
        // No dialogue left: "PlayDialogue" asks for the next command itself.
        {"exhausted dialogue list",
         cmds({"PlayDialogue", "PlayDialogue", "OpenEvent"}),
         1.2,
         {"PlayDialogue", "PlayDialogue", "OpenEvent"},
         0},
        {"Wait stops the chain",
         cmds({"PausedFight", "Wait", "ContinueFight"}),
         2.0,
         {"PausedFight", "Wait"},
         0},
        {"an unknown command waits, reported once", cmds({"Jump", "OpenEvent"}), 2.0, {"Jump"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Headless s;
        auto* room = s.root()->make_child<RoomContainer>(nullptr);
        room->mapId = 42;
        room->roomCmd = c.queue;
        LogCapture logs;
        room->trigger_room_event();
        s.seconds(c.waitFor);
        EXPECT_EQ(room->executed_cmds(), c.ran);
        EXPECT_EQ(logs.count(dl::LogLevel::Error), c.errors);
        if (c.errors) {
            EXPECT_EQ(logs.count(dl::LogLevel::Error, "mapId: 42"), c.errors);
        }
    }
}

namespace {

struct RoomFightTest : BattleSceneFixture {
    Battle* b = nullptr;

    // A scene: the first room (quiet), then `fightRoom` as mapId 2, then an
    // event room; `bosses` entries in bossData.
    Battle* enter_with(const Record& fightRoom, int bosses) {
        Record run = battle_test::run_record(Record::array({role("101", 1, 1)}),
                                             Record::array({enemy("8001", 1)}));
        run["mapData"][0][1] = fightRoom;
        run["bossData"] = Record::array();
        for (int i = 0; i < bosses; ++i)
            run["bossData"].push_back(Record::object());
        b = enter(run);
        return b;
    }
    // Takes mapId 2 as the current room and runs its "Fight".
    void start_fight() {
        s.seconds(6.0); // the walk-in and the first room's own command
        RoomContainer* room = b->room();
        Record rec = battle.battle_data["mapData"][0][1];
        ASSERT_TRUE(room->set_room_data(rec));
        room->trigger_room_event();
        // The command's wait, then the fight-start banner.
        s.seconds(0.4 + TipsContainer::FIGHT_START_TIME);
        ASSERT_TRUE(room->is_fighting());
    }
    // Whether every unit's leaves move with it (false in a fight).
    int units_with_leaves_following(bool follow) const {
        int n = 0;
        for (UnitBattle* u : b->roles()->units())
            if (u->leaf_effect() && u->leaf_effect()->particles()->local_coords() == follow) ++n;
        return n;
    }
};

} // namespace

struct LastRoomCase {
    const char* name;
    const char* type;
    const char* specId;
    int bosses;
    bool runWon; // "Complate" ran and the end dialog opened for a victory
};

struct RoomLastFightTest : RoomFightTest, ::testing::WithParamInterface<LastRoomCase> {};

TEST_P(RoomLastFightTest, TheWonFightOfTheLastFightRoomLeadsOnByTheBoss) {
    const LastRoomCase& c = GetParam();
    ASSERT_TRUE(enter_with(
        {{"mapId", 2}, {"closed", false}, {"specId", c.specId}, {"type", c.type}}, c.bosses));
    start_fight();
    RoomContainer* room = b->room();
    room->handle_fight_success();
    s.seconds(2.0);
    EXPECT_FALSE(room->is_fighting());
    const auto& ran = room->executed_cmds();
    bool complate = std::find(ran.begin(), ran.end(), "Complate") != ran.end();
    bool mapStep = std::find(ran.begin(), ran.end(), "OpenMap") != ran.end();
    EXPECT_EQ(complate, c.runWon);
    EXPECT_EQ(mapStep, !c.runWon);
    EXPECT_EQ(b->gui().battleEndDialog->opened, c.runWon);
    // Counted once: by the map step's save or by the end of the run. The end
    // dialog hands a finished run over (the working record is reset) and
    // records the count with the finished task.
    if (c.runWon) {
        EXPECT_TRUE(b->gui().battleEndDialog->lastIsSuccess);
        EXPECT_EQ(dl::rec_int(dm.game_data["battleEndTaskInfo"], "battleNum", 0), 1);
    } else {
        EXPECT_TRUE(b->gui().mapBtn->hasOpenMap());
        EXPECT_EQ(dl::rec_int(battle.battle_data["statisticData"], "battleNum", 0), 1);
        EXPECT_TRUE(dl::rec_bool(battle.battle_data["mapData"][0][1], "closed", false));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, RoomLastFightTest,
    ::testing::Values(LastRoomCase{"plain_no_boss_ends_the_run", "Mas", "10002", 0, true},
                      LastRoomCase{"plain_with_boss_opens_the_map", "Mas", "10002", 1, false},
                      LastRoomCase{"boss_with_further_scene_opens_the_map", "Boss", "13501", 2,
                                   false},
                      LastRoomCase{"boss_of_last_scene_ends_the_run", "Boss", "13501", 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomFightTest, TwoLastEnemiesFallingTogetherEndTheFightOnce) {
    ASSERT_TRUE(
        enter_with({{"mapId", 2}, {"closed", false}, {"specId", "10002"}, {"type", "Mas"}}, 1));
    int64_t dewBefore = b->gui().rewards->realDewNum();
    start_fight();
    EXPECT_TRUE(b->gui().timeline->schedule().timeLinePlayState ||
                b->gui().topbar->timeline_shown());
    // From the fight's start the leaves stay where they fell.
    EXPECT_EQ(units_with_leaves_following(false), static_cast<int>(b->roles()->units().size()));
    LogCapture logs;
    b->room()->handle_fight_success();
    b->room()->handle_fight_success();
    b->room()->handle_fight_fail();
    s.seconds(1.0);
    // Two enemies of 8 dew each in the room's list: one reward.
    EXPECT_EQ(b->gui().rewards->realDewNum() - dewBefore, 16);
    EXPECT_EQ(b->gui().tips->successBanners, 1);
    EXPECT_FALSE(b->gui().battleEndDialog->opened);
    EXPECT_FALSE(logs.has(dl::LogLevel::Print, "战斗失败"));
}

TEST_F(RoomFightTest, TwoLastRolesFallingTogetherOpenTheEndDialogOnce) {
    ASSERT_TRUE(
        enter_with({{"mapId", 2}, {"closed", false}, {"specId", "10002"}, {"type", "Mas"}}, 0));
    start_fight();
    LogCapture logs;
    b->room()->handle_fight_fail();
    b->room()->handle_fight_fail();
    b->room()->handle_fight_success();
    EXPECT_EQ(logs.count(dl::LogLevel::Print, "战斗失败"), 1);
    EXPECT_TRUE(b->gui().battleEndDialog->opened);
    EXPECT_FALSE(b->gui().battleEndDialog->lastIsSuccess);
    EXPECT_EQ(b->gui().tips->successBanners, 0);
    // Nothing is saved or counted for a lost fight.
    EXPECT_EQ(dl::rec_int(battle.battle_data["statisticData"], "battleNum", 0), 0);
}

TEST_F(RoomFightTest, AFightRoomWithoutSpecIdIsClosedAndTheMapOpensAgain) {
    ASSERT_TRUE(
        enter_with({{"mapId", 2}, {"closed", false}, {"specId", "-1"}, {"type", "Mas"}}, 0));
    RoomContainer* room = b->room();
    LogCapture logs;
    room->generate_next_room(2);
    EXPECT_EQ(logs.count(dl::LogLevel::Error, "房间信息有误-mapId: 2"), 1);
    EXPECT_TRUE(dl::rec_bool(battle.battle_data["mapData"][0][1], "closed", false));
    EXPECT_TRUE(room->canGenRoomProps);
    EXPECT_TRUE(b->gui().mapBtn->hasOpenMap());
    EXPECT_EQ(room->currentPosOffset, 0.0);
    EXPECT_TRUE(room->NextRoom()->children().empty());
}

TEST_F(RoomFightTest, EachRoomChangeSetsTheViewAndLayersBack) {
    ASSERT_TRUE(
        enter_with({{"mapId", 2}, {"closed", false}, {"specId", "10002"}, {"type", "Mas"}}, 0));
    s.seconds(6.0); // the walk-in
    struct After {
        double camera, bg2, bg3, front;
    };
    // After 1, 2 and 3 rooms.
    const After expected[] = {{18, -45, -90, -180}, {36, -90, -180, -72}, {54, -135, -270, -252}};
    RoomContainer* room = b->room();
    Utils utils;
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        Record next = {{"type", "Ts"},
                       {"enemyList", Record::array({enemy("8001", 2)})},
                       {"ctx", cmds({"Wait"})}};
        room->generate_custom_next_room(next);
        for (UnitBattle* u : b->roles()->units())
            u->leaf_effect()->set_particles_local_coords(false);
        room->goto_next_room();
        EXPECT_FALSE(room->isCurrentRoom);
        s.seconds(4.3);
        // Mid-pan the camera heads for one room and a step further.
        EXPECT_GT(b->camera()->position().x, 18 * (n - 1) + 150);
        s.seconds(0.4);
        EXPECT_TRUE(room->isCurrentRoom);
        const After& e = expected[n - 1];
        EXPECT_NEAR(b->camera()->position().x, e.camera, 1e-6);
        EXPECT_NEAR(b->bg()->position().x, e.camera, 1e-6);
        EXPECT_NEAR(b->background(1)->position().x, 0, 1e-6);
        EXPECT_NEAR(b->background(2)->position().x, e.bg2, 1e-6);
        EXPECT_NEAR(b->background(3)->position().x, e.bg3, 1e-6);
        EXPECT_NEAR(b->front_ground()->position().x, e.front, 1e-6);
        // The world shifted back: the leaves went with their units.
        EXPECT_EQ(units_with_leaves_following(true), static_cast<int>(b->roles()->units().size()));
        // The new room's enemy stands on its slot with the grown view offset.
        UnitBattle* newest = nullptr;
        for (UnitBattle* u : BattleRoleMth().get_all_roles(*b->roles(), true))
            newest = u;
        ASSERT_TRUE(newest);
        EXPECT_NEAR(newest->position().x, utils.get_fight_idx_real_posi(true, 2, 18.0 * n), 1e-6);
        EXPECT_EQ(room->executed_cmds().back(), "Wait");
    }
}

namespace {
// The fight-start hooks of the units, in the order they ran.
std::vector<std::string>* g_fightStarts = nullptr;
template <class Base> struct NotingFightStart : Base {
    void role_fight_start_hook() override {
        if (g_fightStarts) g_fightStarts->push_back(this->unit()->profession_id());
    }
};
struct BehaviourOverride {
    std::string id;
    BehaviourOverride(std::string unitId, UnitBehaviourMaker maker) : id(std::move(unitId)) {
        set_unit_behaviour_override(id, std::move(maker));
    }
    ~BehaviourOverride() { set_unit_behaviour_override(id, nullptr); }
};
} // namespace

TEST_F(RoomFightTest, TheFightStartSetsUpTheUnitsInTheirContainerOrder) {
    std::vector<std::string> order;
    g_fightStarts = &order;
    BehaviourOverride enemies("8001",
                              [] { return std::make_unique<NotingFightStart<EnemyBehaviour>>(); });
    BehaviourOverride roles("101",
                            [] { return std::make_unique<NotingFightStart<RoleBehaviour>>(); });
    ASSERT_TRUE(
        enter_with({{"mapId", 2}, {"closed", false}, {"specId", "10002"}, {"type", "Mas"}}, 1));
    start_fight();
    g_fightStarts = nullptr;
    // The first room's enemy was made before the party.
    std::vector<std::string> expected;
    for (UnitBattle* u : b->roles()->units())
        if (!u->isBigChild) expected.push_back(u->profession_id());
    ASSERT_EQ(expected.front(), "8001");
    EXPECT_EQ(order, expected);
}

TEST_F(RoomFightTest, ABigEnemyOfTheNextRoomKeepsItsExtraSlotBodyBesideIt) {
    ASSERT_TRUE(
        enter_with({{"mapId", 2}, {"closed", false}, {"specId", "10002"}, {"type", "Mas"}}, 0));
    s.seconds(6.0); // the walk-in
    RoomContainer* room = b->room();
    // The first room change shifts the world by two room widths, later ones by one.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        Record next = {{"type", "Ts"},
                       {"enemyList", Record::array({enemy("8404", 2)})},
                       {"ctx", cmds({"Wait"})}};
        room->generate_custom_next_room(next);
        room->goto_next_room();
        s.seconds(4.7);
        ASSERT_TRUE(room->isCurrentRoom);
        UnitBattle* main = nullptr;
        UnitBattle* body = nullptr;
        for (UnitBattle* u : b->roles()->units()) {
            if (!u->is_enemy() || u->profession_id() != "8404") continue;
            if (u->isBigChild && !body) body = u;
            if (!u->isBigChild && !main) main = u;
        }
        ASSERT_TRUE(main && body);
        EXPECT_NEAR(main->position().x,
                    Utils().get_fight_idx_real_posi(true, 2, room->view_offset()), 1e-6);
        EXPECT_NEAR(body->position().x - main->position().x, 16, 1e-6);
        // Clear the lane for the next round.
        for (UnitBattle* u : b->roles()->units())
            if (u->is_enemy()) u->remove_and_queue_free();
        s.frames(1);
    }
}

TEST_F(RoomFightTest, AScenesRoomsAreCrossedToTheEndOfTheRun) {
    Record run = battle_test::run_record(Record::array({role("101", 1, 1)}),
                                         Record::array({enemy("8001", 1)}), {"Fight", "OpenMap"});
    run["mapData"][0][1] = {{"mapId", 2}, {"closed", false}, {"specId", "10002"}, {"type", "Mas"}};
    run["mapData"][0][2] = {{"mapId", 3}, {"closed", false}, {"specId", "10002"}, {"type", "Mas"}};
    run["bossData"] = Record::array();
    b = enter(run);
    ASSERT_TRUE(b);
    RoomContainer* room = b->room();
    for (int fight = 1; fight <= 3; ++fight) {
        SCOPED_TRACE(fight);
        // The walk-in or the pan, the command's wait and the start banner.
        s.seconds(6.0 + TipsContainer::FIGHT_START_TIME);
        ASSERT_TRUE(room->is_fighting());
        room->handle_fight_success();
        s.seconds(1.5 + TipsContainer::FIGHT_END_TIME);
        if (fight < 3) {
            ASSERT_TRUE(b->gui().mapBtn->hasOpenMap());
            ASSERT_TRUE(battle_test::pick_first_open_fight_card(*b));
        }
    }
    EXPECT_TRUE(b->gui().battleEndDialog->opened);
    EXPECT_TRUE(b->gui().battleEndDialog->lastIsSuccess);
    // The chosen room 2 by its map step, room 3 by the end of the run. The
    // end dialog hands the run over (the working record is reset) and
    // records the count with the finished task.
    EXPECT_EQ(dl::rec_int(dm.game_data["battleEndTaskInfo"], "battleNum", 0), 2);
    EXPECT_NEAR(room->currentPosOffset, 0.2, 1e-9);
}

// The units report a fallen side to the scene, which hands it to the room.
struct RoomSideFallsTest : RoomFightTest, ::testing::WithParamInterface<bool> {};

TEST_P(RoomSideFallsTest, ASideFallingOnTheLaneEndsTheRoomsFight) {
    const bool enemiesFall = GetParam();
    ASSERT_TRUE(
        enter_with({{"mapId", 2}, {"closed", false}, {"specId", "10002"}, {"type", "Mas"}}, 1));
    start_fight();
    for (UnitBattle* u : BattleRoleMth().get_all_roles(*b->roles(), enemiesFall))
        u->role_injured(100000, 0, -1, !enemiesFall);
    s.seconds(3.0);
    EXPECT_FALSE(b->room()->is_fighting());
    EXPECT_EQ(b->gui().tips->successBanners, enemiesFall ? 1 : 0);
    EXPECT_EQ(b->gui().battleEndDialog->opened, !enemiesFall);
    EXPECT_EQ(b->gui().mapBtn->hasOpenMap(), enemiesFall);
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomSideFallsTest, ::testing::Values(true, false),
                         [](const auto& info) {
                             return std::string(info.param ? "enemies_fall" : "roles_fall");
                         });

TEST_F(RoomFightTest, AHitOnTheLaneSoundsThroughTheScene) {
    auto* audio = s.root()->make_child<AudioManager>();
    services().audio = audio;
    audio->start();
    ASSERT_TRUE(
        enter_with({{"mapId", 2}, {"closed", false}, {"specId", "10002"}, {"type", "Mas"}}, 1));
    start_fight();
    std::vector<UnitBattle*> enemies = BattleRoleMth().get_all_roles(*b->roles(), true);
    ASSERT_FALSE(enemies.empty());
    size_t before = audio->repeat_player_count();
    // Hp lost: "HurtHp", a sound that may overlap itself.
    enemies.front()->role_injured(1, 0, -1, false);
    EXPECT_EQ(audio->repeat_player_count(), before + 1);
}

TEST_F(RoomFightTest, EnemiesBroughtInMidwayArriveByTheirWay) {
    ASSERT_TRUE(
        enter_with({{"mapId", 2}, {"closed", false}, {"specId", "10002"}, {"type", "Mas"}}, 1));
    start_fight();
    RoomContainer* room = b->room();
    Utils utils;
    struct Case {
        const char* name;
        bool isEnemy;
        const char* way;
        bool made;
        bool isMinion;
        double xOffset; // beyond the view offset
        const char* error;
    };
    const Case cases[] = {
        {"normal counts for victory", true, "normal", true, false, 0, nullptr},
        {"minion is a summon", true, "minion", true, true, 0, nullptr},
        {"support walks in from the right", true, "support", true, false, 90, nullptr},
        {"a role is refused", false, "normal", false, false, 0, "暂不支持生成 Role"},
        {"an unknown way is refused", true, "jump", false, false, 0, "[add_enemy_midway] 暂不支持"},
    };
    int64_t slot = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int64_t eidBefore = room->roomEnemyEid;
        LogCapture logs;
        UnitBattle* u =
            room->add_enemy_midway(c.isEnemy, {{"professionId", "8001"}, {"posIdx", slot}}, c.way);
        ASSERT_EQ(u != nullptr, c.made);
        if (!c.made) {
            EXPECT_EQ(logs.count(dl::LogLevel::Error, c.error), 1);
            EXPECT_EQ(room->roomEnemyEid, eidBefore);
            continue;
        }
        EXPECT_EQ(logs.count(dl::LogLevel::Error), 0);
        EXPECT_EQ(u->unit_id(), eidBefore);
        EXPECT_EQ(room->roomEnemyEid, eidBefore + 1);
        EXPECT_EQ(u->isMinion, c.isMinion);
        EXPECT_EQ(u->posIdx, slot);
        EXPECT_NEAR(u->position().x,
                    utils.get_fight_idx_real_posi(true, slot, room->view_offset() + c.xOffset),
                    1e-9);
        ++slot;
    }
    // The room's own enemy list is untouched: they give no dew.
    EXPECT_EQ(room->roomEnemy.size(), 2u);
}

TEST_F(RoomFightTest, AnEnemyBroughtInMidwayNeverSharesASlot) {
    // The caller names a slot that may be held by now (a boulder shifted
    // onto it, say): the arrival takes the nearest free slot behind it,
    // else in front of it, and a full side takes no one.
    ASSERT_TRUE(
        enter_with({{"mapId", 2}, {"closed", false}, {"specId", "10002"}, {"type", "Mas"}}, 1));
    start_fight();
    RoomContainer* room = b->room();
    BattleRoleMth mth;
    std::vector<int64_t> taken;
    for (UnitBattle* u : mth.get_all_roles(*b->roles(), true))
        taken.push_back(u->posIdx);
    ASSERT_FALSE(taken.empty());
    int64_t held = taken.front();
    std::vector<int64_t> arrivals;
    for (int i = 0; i < 6; ++i) {
        std::vector<int64_t> freeBefore = mth.get_all_empty_pos_idx(*b->roles(), true);
        LogCapture logs;
        UnitBattle* u = room->add_enemy_midway(true, {{"professionId", "8001"}, {"posIdx", held}},
                                               i % 2 ? "support" : "minion");
        if (freeBefore.empty()) {
            EXPECT_EQ(u, nullptr);
            EXPECT_EQ(logs.count(dl::LogLevel::Error, "[add_enemy_midway]"), 1);
            break;
        }
        ASSERT_NE(u, nullptr);
        auto behind = std::find_if(freeBefore.begin(), freeBefore.end(),
                                   [&](int64_t slot) { return slot > held; });
        EXPECT_EQ(u->posIdx, behind != freeBefore.end() ? *behind : freeBefore.back());
        arrivals.push_back(u->posIdx);
    }
    EXPECT_EQ(taken.size() + arrivals.size(), 5u);
    std::vector<int64_t> all = taken;
    all.insert(all.end(), arrivals.begin(), arrivals.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "no slot twice";
}

TEST_F(RoomFightTest, AVictoryLeavesAMidwayMinionBehindAndPaysOnlyTheRoomsDew) {
    ASSERT_TRUE(
        enter_with({{"mapId", 2}, {"closed", false}, {"specId", "10002"}, {"type", "Mas"}}, 1));
    int64_t dewBefore = b->gui().rewards->realDewNum();
    start_fight();
    std::vector<UnitBattle*> roomEnemies = BattleRoleMth().get_all_roles(*b->roles(), true);
    UnitBattle* minion =
        b->room()->add_enemy_midway(true, {{"professionId", "8001"}, {"posIdx", 4}}, "minion");
    ASSERT_TRUE(minion);
    dl::Ref<UnitBattle> minionRef(minion);
    for (UnitBattle* u : roomEnemies)
        u->role_injured(100000, 0, -1, false);
    s.seconds(3.0);
    // The minion does not hold the victory and dies with it.
    EXPECT_EQ(b->gui().tips->successBanners, 1);
    EXPECT_TRUE(!minionRef.get() || minionRef.get()->is_died() || minionRef.get()->hp() == 0);
    EXPECT_EQ(b->gui().rewards->realDewNum() - dewBefore, 16);
}

TEST_F(RoomFightTest, GroundPropsStandInTheirRoomGroups) {
    Record room2 = {{"mapId", 2},
                    {"closed", false},
                    {"specId", "-1"},
                    {"type", "Ts"},
                    {"propPos", Record::array({{{"id", "19002"}, {"posX", 40}}})},
                    {"enemyList", Record::array()},
                    {"ctx", cmds({"Wait"})}};
    ASSERT_TRUE(enter_with(room2, 0));
    RoomContainer* room = b->room();
    s.seconds(6.0);
    LogCapture logs;
    // A destructible prop in view and one asked for the next room.
    dl::Node2D* here = room->generate_ground_destructible_prop("Assets/Images/x/stone", 100, false);
    dl::Node2D* next = room->generate_ground_destructible_prop("Assets/Images/x/stone", 100, true);
    ASSERT_TRUE(here && next);
    EXPECT_EQ(here->parent(), room->CurrentRoom());
    EXPECT_EQ(next->parent(), room->CurrentRoom());
    EXPECT_DOUBLE_EQ(here->position().x, 100);
    EXPECT_DOUBLE_EQ(next->position().x, 298);
    EXPECT_DOUBLE_EQ(here->position().y, Battle::GROUND_Y);
    EXPECT_EQ(static_cast<GroundProp*>(here)->icon_path(), "Assets/Images/x/stone");
    // The next room's props: next-room copies first, in view after the change.
    room->generate_custom_next_room(room2);
    ASSERT_EQ(room->NextRoom()->children().size(), 1u);
    auto* copy = static_cast<dl::Node2D*>(room->NextRoom()->children()[0].get());
    EXPECT_DOUBLE_EQ(copy->position().x, 40 + 198);
    room->goto_next_room();
    s.seconds(4.7);
    EXPECT_TRUE(room->isCurrentRoom);
    EXPECT_TRUE(room->NextRoom()->children().empty());
    ASSERT_EQ(room->CurrentRoom()->children().size(), 1u);
    auto* inView = static_cast<dl::Node2D*>(room->CurrentRoom()->children()[0].get());
    EXPECT_EQ(inView->name(), "19002");
    EXPECT_DOUBLE_EQ(inView->position().x, 40 + 18);
    // The two destructible props moved with the room just left.
    EXPECT_EQ(room->PreviousRoom()->children().size(), 2u);
    EXPECT_EQ(logs.count(dl::LogLevel::Error), 0);
}
