// The slime boss 8901 and the murloc boss 8921: aims, decisions, summons,
// strikes and roads on a headless lane with a fixed frame time and the
// seeded source, and the carriage step each books when it dies.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "tests/support/flow_service.h"
#include "tests/support/kind_lane_fixture.h"
#include "tests/support/log_capture.h"

using dl::Record;
using kind_test::behaviour_of;
using kind_test::KindLane;
using kind_test::used_skill;
using testing_support::LogCapture;

// ---------------- 8901 ----------------

TEST(SlimeBoss8901, TheSplashAimsAtALivingRoleHeldToSlotFour) {
    struct Case {
        std::initializer_list<int64_t> roles;
        const char* arrows;
    };
    // The expected text holds the two marked slots and the 1.5 s wait. A role in slot 5 is held to
    // 4, which keeps the second slot, one further on, at 5; with no living role the pair falls
    // back to 1 and 2.
    const Case cases[] = {
        {{5}, "add 8901-11 front-role-4 front-role-5 1.5 0"},
        {{2}, "add 8901-11 front-role-2 front-role-3 1.5 0"},
        {{}, "add 8901-11 front-role-1 front-role-2 1.5 0"},
    };
    for (const Case& c : cases) {
        KindLane lane;
        lane.roles_at(c.roles);
        EnemyBattle* boss = lane.enemy("8901", 4);
        lane.frames(1);
        // 50 sp covers the splash's cost of 45, so the next decision announces it.
        boss->set_sp(50);
        lane.ports.arrows.clear();
        lane.decide_at(1.0);
        ASSERT_EQ(lane.ports.arrows.size(), 1u);
        EXPECT_EQ(lane.ports.arrows[0], c.arrows);
    }
}

TEST(SlimeBoss8901, LackingSpWithdrawsTheSplashAndTheNextAnnouncementAimsAfresh) {
    KindLane lane;
    lane.roles_at({1, 2, 3, 4, 5});
    EnemyBattle* boss = lane.enemy("8901", 4);
    lane.frames(1);
    boss->set_sp(50);
    lane.decide_at(1.0);
    EXPECT_EQ(boss->message_box()->msgBoxState(), "open");
    lane.ports.arrows.clear();
    // 10 sp no longer covers the cost of 45. The decision comes 0.2 s into the 1.5 s wait, so the
    // announcement is still pending and must be taken back.
    boss->set_sp(10);
    lane.decide_at(1.2);
    EXPECT_EQ(behaviour_of(boss).skillWaitTime, 0.0);
    EXPECT_EQ(lane.ports.arrows, std::vector<std::string>{"del 8901-11"});
    // Over many announcements every role slot is drawn (5 held to 4).
    std::set<std::string> aims;
    // Each pass announces a splash and drains the sp half a second later, well inside the 1.5 s
    // wait, so none is cast and the next pass has to draw a new aim.
    for (int i = 0; i < 60; ++i) {
        boss->set_sp(50);
        lane.decide_at(2.0 + i);
        boss->set_sp(0);
        lane.decide_at(2.5 + i);
    }
    for (const std::string& a : lane.ports.arrows)
        if (a.rfind("add", 0) == 0) aims.insert(a);
    // The set folds repeated aims together. Roles 1 to 5 give first slots 1, 2, 3, 4 and 4 again,
    // hence four different texts.
    EXPECT_EQ(aims.size(), 4u);
    // The wait run out: 45 sp paid, the skill queued, the arrow removed.
    boss->set_sp(50);
    lane.decide_at(100);
    // Exactly 1.5 s after the announcement at 100, the first moment at which the wait counts as
    // over.
    lane.decide_at(101.5);
    ASSERT_EQ(lane.clock.cmds.size(), 1u);
    EXPECT_EQ(lane.clock.cmds[0].skillId, "8901-11");
    EXPECT_EQ(boss->sp(), 5);
}

TEST(SlimeBoss8901, TheSplashHitsPutsToSleepAndFloodsBothSlots) {
    LogCapture log;
    KindLane lane;
    RoleBattle* a = lane.role(1, 2);
    RoleBattle* b = lane.role(2, 3);
    // With no resistance to sleep on either role, the sleep checked below cannot be lost to a
    // resisted debuff.
    a->buff_manage()->debuffResistance["sleep"] = 0;
    b->buff_manage()->debuffResistance["sleep"] = 0;
    EnemyBattle* boss = lane.enemy("8901", 4);
    lane.frames(1);
    // The skill is started directly, without a decision to choose its aim, so the cached front
    // slot is planted by hand: 2 means slots 2 and 3 are hit.
    boss->behaviour()->privateData["skill_8901_11_damg_front_cache"] = 2;
    const int64_t hpA = a->hp(), hpB = b->hp();
    boss->role_to_skill("8901-11", "1", -1, false);
    // The cap of 300 frames turns a skill that never returns to Idle into a failed check below
    // instead of an endless loop.
    for (int i = 0; i < 300 && boss->state() != ActionState::Idle; ++i)
        lane.frames(1);
    EXPECT_EQ(boss->state(), ActionState::Idle);
    EXPECT_EQ(hpA - a->hp(), 23);
    EXPECT_EQ(hpB - b->hp(), 23);
    EXPECT_EQ(a->isActionPlaying(), "Sleep");
    EXPECT_EQ(b->isActionPlaying(), "Sleep");
    for (int64_t slot : {2, 3})
        EXPECT_EQ(lane.roads->get_road_item(slot, false)->currentRoadBuff, "waterRoad") << slot;
    // Slot 1 lies just outside the pair and must stay dry.
    EXPECT_TRUE(lane.roads->get_road_item(1, false)->is_empty());
    // Two slots are flooded, yet the list holds a single request for the tutorial.
    EXPECT_EQ(lane.tutorials.asked, std::vector<std::string>{"battleGroundIntro"});
    // Nothing logged but the tips' texts, which this lane does not load.
    for (const auto& line : log.lines)
        if (line.level != dl::LogLevel::Print && line.text.find("[Translation]") != 0)
            ADD_FAILURE() << line.text;
}

TEST(SlimeBoss8901, SummonsComeBelowHalfAndBelowAFifthOnceEach) {
    struct Case {
        const char* name;
        int64_t hp;
        size_t cmds;
    };
    // Half is 150 hp and a fifth is 60. Both limits are strict, so 150 itself summons nothing,
    // while 50 is under both limits and still queues one summons at first.
    const Case cases[] = {
        {"exactly half: nothing", 150, 0},
        {"below half: the first", 149, 1},
        {"below a fifth at once: the first now", 50, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KindLane lane;
        lane.roles_at({1});
        EnemyBattle* boss = lane.enemy("8901", 4);
        lane.frames(1);
        // Without sp the splash cannot be announced, so every command counted below is a summons.
        boss->set_sp(0);
        boss->set_hp(c.hp);
        lane.decide_at(1.0, 3);
        ASSERT_EQ(lane.clock.cmds.size(), c.cmds);
        // Nothing was queued in this case, so there is no first command to look at.
        if (c.cmds == 0) continue;
        EXPECT_EQ(lane.clock.cmds[0].skillId, "8901-12");
        EXPECT_TRUE(behaviour_of(boss).isSkilling);
        // Once back from the first, the second follows when it is due.
        behaviour_of(boss).isSkilling = false;
        lane.decide_at(2.0, 3);
        // The list is not cleared in between, so this is a running total. At 149 hp the first
        // summons is spent and the second not yet due, leaving 1; at 50 hp the second joins it,
        // making 2.
        EXPECT_EQ(lane.clock.cmds.size(), c.hp < 60 ? 2u : 1u);
    }
}

TEST(SlimeBoss8901, InItsRoomTheSummonsFillSlotsTwoAndThree) {
    LogCapture log;
    KindLane lane;
    lane.roles_at({1});
    lane.enemy("8001", 1);
    EnemyBattle* boss = lane.enemy("8901", 4);
    lane.frames(1);
    // The skill is run without the decision that would normally precede it, so the mark for the
    // first summons is set by hand.
    boss->behaviour()->privateData["skill_8901_12_1_has_used"] = true;
    ASSERT_TRUE(lane.run_skill(boss, "8901-12"));
    ASSERT_EQ(lane.ports.midway.size(), 1u);
    // Taken as a copy, because the next summons appends to the same list and could move its
    // elements.
    const std::string first = lane.ports.midway[0];
    EXPECT_TRUE(first == "8001@2 minion" || first == "8001@3 minion") << first;
    // The second summons: whatever of 2 and 3 is free.
    boss->behaviour()->privateData["skill_8901_12_2_has_used"] = true;
    ASSERT_TRUE(lane.run_skill(boss, "8901-12"));
    ASSERT_EQ(lane.ports.midway.size(), 2u);
    EXPECT_NE(lane.ports.midway[1], first);
    // No free slot: no summons queued.
    boss->behaviour()->privateData["skill_8901_12_2_has_used"] = false;
    // 10 hp is below a fifth and the second summons has just been marked unused, so only the lack
    // of a free slot can hold it back.
    boss->set_hp(10);
    behaviour_of(boss).isSkilling = false;
    lane.clock.cmds.clear();
    lane.decide_at(5.0, 2);
    EXPECT_TRUE(lane.clock.cmds.empty());
}

// ---------------- 8921 ----------------

TEST(MurlocBoss8921, TheLightningPrefersAWaterRoadElseTheBackMostRole) {
    struct Case {
        const char* name;
        std::initializer_list<int64_t> roles;
        int64_t waterSlot; // 0: none
        bool waterOnEnemySide;
        int64_t slot;
    };
    // Water outranks the back-most role: with roles in 1 and 5 and water under 2, slot 2 is
    // struck. Water on the enemy side counts too.
    const Case cases[] = {
        {"no water, no role: slot 1", {}, 0, false, 1},
        {"no water: the back-most role", {1, 3}, 0, false, 3},
        {"water on the enemy side's slot 4", {1}, 4, true, 4},
        {"water on role slot 2", {1, 5}, 2, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KindLane lane;
        lane.roles_at(c.roles);
        EnemyBattle* boss = lane.enemy("8921", 3);
        lane.frames(1);
        if (c.waterSlot)
            lane.roads->generate_new_road_buff("waterRoad", 1, -1, c.waterSlot, c.waterOnEnemySide);
        // Starting from 0 makes the 20 sp checked below exactly what the attack brings in.
        boss->set_sp(0);
        ASSERT_TRUE(lane.run_attack(boss));
        // The strike is labelled with the role side's slot even when the water that drew it lies
        // on the enemy side.
        EXPECT_EQ(lane.strikes(), std::vector<std::string>{dl::str("lightning L1 role", c.slot)});
        EXPECT_EQ(dl::rec_int(lane.weather->waitTriggleWeatherList[0], "num", 0), 18);
        EXPECT_EQ(boss->sp(), 20);
        EXPECT_EQ(lane.tutorials.asked, std::vector<std::string>{"battleWeatherIntro"});
    }
}

TEST(MurlocBoss8921, TheWeatherSkillsAimAtTwoBackSlotsAvoidingTheirOwnRoad) {
    struct Case {
        const char* name;
        std::initializer_list<int64_t> roles;
        const char* skill;
        std::vector<std::string> strikes;
        bool waterUnderLast = false;
    };
    // The back-most slot leads and the one before it follows. Slot 1 has none before it, so it is
    // raised to 2, giving 2 then 1. Where the back-most role already stands on the skill's own
    // road, the aim moves to a bare slot, here 3 then 2.
    const Case cases[] = {
        {"back-most in slot 1", {1}, "8921-11", {"rain L1 role2", "rain L1 role1"}},
        {"back-most in slot 4", {1, 4}, "8921-12", {"firestore L1 role4", "firestore L1 role3"}},
        {"back-most in 5 on water, only enemy 3 bare",
         {5},
         "8921-11",
         {"rain L1 role3", "rain L1 role2"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KindLane lane;
        lane.roles_at(c.roles);
        EnemyBattle* boss = lane.enemy("8921", 3);
        lane.frames(1);
        // Every road except enemy slot 3 is covered: water under role slot 5, fire everywhere
        // else. That leaves one bare slot for the rain to turn to.
        if (c.waterUnderLast)
            for (RoadControlItem* t : lane.roads->items())
                if (!(t->isEnemy && t->posIdx == 3))
                    lane.roads->generate_new_road_buff(t->posIdx == 5 && !t->isEnemy ? "waterRoad"
                                                                                     : "fireRoad",
                                                       1, -1, t->posIdx, t->isEnemy);
        ASSERT_TRUE(lane.run_skill(boss, c.skill));
        EXPECT_EQ(lane.strikes(), c.strikes);
        ASSERT_EQ(lane.clock.moves.size(), 1u);
        EXPECT_TRUE(lane.clock.moves[0].slots.empty());
        EXPECT_EQ(lane.clock.moves[0].probability, 999);
    }
}

TEST(MurlocBoss8921, WithNoLivingRoleTheWeatherSkillsAimAtARandomBackPair) {
    // A random slot 1..5 held to at least 2: slot 2 comes twice as often as
    // each of 3, 4 and 5; the pair is always that slot and the one before.
    KindLane lane;
    EnemyBattle* boss = lane.enemy("8921", 3);
    lane.frames(1);
    std::map<int64_t, int> firsts;
    const int tries = 1000;
    for (int i = 0; i < tries; ++i) {
        for (auto [skill, cache] : {std::pair{"8921-11", "skill_8921_11_cache"},
                                    std::pair{"8921-12", "skill_8921_12_cache"}}) {
            // Calling the handler directly fills the cached pair without playing the skill, which
            // keeps a thousand rounds cheap.
            boss->behaviour()->handle_role_skill(skill, "1", -1, false);
            const Record& pair = boss->behaviour()->privateData[cache];
            ASSERT_EQ(pair.size(), 2u);
            // The defaults are chosen to fail: a missing position cannot satisfy the step of one
            // between the two entries, and a missing side flag reads as the enemy's.
            const int64_t p = dl::rec_int(pair[0], "posIdx", -1);
            EXPECT_EQ(dl::rec_int(pair[1], "posIdx", -1), p - 1);
            EXPECT_FALSE(dl::rec_bool(pair[0], "skIsEnemy", true));
            ++firsts[p];
        }
    }
    EXPECT_EQ(firsts.count(1), 0u);
    // Two skills over 1000 tries make 2000 draws. Slot 2 takes two fifths, about 800, and each of
    // the others one fifth, about 400; the margins are roughly four standard deviations wide.
    EXPECT_NEAR(firsts[2], 2 * tries * 2 / 5, 90);
    for (int64_t p : {3, 4, 5})
        EXPECT_NEAR(firsts[p], 2 * tries / 5, 70) << p;
}

TEST(MurlocBoss8921, RainAndFireAlternateAndTheVigourRoadsComeOnceAt200) {
    KindLane lane;
    lane.roles_at({1});
    EnemyBattle* boss = lane.enemy("8921", 3);
    lane.frames(1);
    std::vector<std::string> used;
    double t = 1.0;
    for (int round = 0; round < 4; ++round) {
        boss->set_sp(100);
        lane.decide_at(t);
        lane.decide_at(t + 0.45);
        // The commands pile up over the rounds, so each round must add exactly one.
        ASSERT_EQ(lane.clock.cmds.size(), used.size() + 1);
        used.push_back(lane.clock.cmds.back().skillId);
        // The queued skill is never played here, so the flag is cleared by hand to let the boss
        // decide again next round.
        behaviour_of(boss).isSkilling = false;
        t += 1.0;
    }
    EXPECT_EQ(used, (std::vector<std::string>{"8921-11", "8921-12", "8921-11", "8921-12"}));
    // sp drained during the wait: withdrawn, and the turn stays.
    boss->set_sp(100);
    lane.decide_at(t);
    boss->set_sp(5);
    lane.decide_at(t + 0.2);
    EXPECT_TRUE(used_skill(boss).empty());
    boss->set_sp(100);
    lane.decide_at(t + 1.0);
    // Four casts ended on 8921-12, so 8921-11 is due. Seeing it again after the withdrawal shows
    // that only a cast passes the turn on.
    EXPECT_EQ(used_skill(boss), "8921-11");
    // Vigour: 201 hp no, 200 yes (with nothing else announced), healed
    // above 200 withdrawn; once cast never again.
    boss->set_sp(0);
    // This decision withdraws the pending 8921-11, so the hp checks start with nothing announced.
    lane.decide_at(t + 1.1);
    boss->set_hp(201);
    lane.decide_at(t + 2.0);
    EXPECT_TRUE(used_skill(boss).empty());
    boss->set_hp(200);
    lane.decide_at(t + 2.1);
    EXPECT_EQ(used_skill(boss), "8921-13");
    boss->set_hp(250);
    lane.decide_at(t + 2.2);
    EXPECT_TRUE(used_skill(boss).empty());
    boss->set_hp(150);
    lane.clock.cmds.clear();
    lane.decide_at(t + 3.0);
    lane.decide_at(t + 3.35);
    ASSERT_EQ(lane.clock.cmds.size(), 1u);
    EXPECT_EQ(lane.clock.cmds[0].skillId, "8921-13");
    // Unlike the slime's summons, queuing this skill leaves the flag clear.
    EXPECT_FALSE(behaviour_of(boss).isSkilling);
    ASSERT_TRUE(lane.run_skill(boss, "8921-13"));
    for (int64_t slot = 1; slot <= 5; ++slot)
        EXPECT_EQ(lane.roads->get_road_item(slot, true)->currentRoadBuff, "vigourRoad") << slot;
    // The hp was last set to 150, still under the limit of 200, so only the once-only rule keeps
    // the skill from being announced again.
    lane.decide_at(t + 10.0, 3);
    EXPECT_TRUE(used_skill(boss).empty());
}

// ---------------- carriage progress ----------------

TEST(Bosses, ADeathOnAnEarlyCarriageRouteCountsOneStep) {
    struct Case {
        const char* boss;
        const char* source;
        int64_t route;
        int64_t steps;
    };
    // Each boss has its own route, 1951 for 8901 and 1952 for 8921, and it counts only when the
    // task source is 4004.
    const Case cases[] = {
        {"8901", "4004", 1951, 1}, {"8901", "4004", 1952, 0}, {"8901", "4003", 1951, 0},
        {"8921", "4004", 1952, 1}, {"8921", "4004", 1953, 0}, {"8921", "4003", 1951, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(dl::str(c.boss, " ", c.source, " ", c.route));
        LogCapture log;
        KindLane lane;
        DataManager dm;
        BattleManager bm;
        testing_support::FlowService flow;
        // The services keep bare pointers to these locals, so they are reset at the end of each
        // case. The lane is declared first and therefore destroyed last, after the objects pointed
        // to. An ASSERT in between would return early and skip the reset.
        services().data = &dm;
        services().battle = &bm;
        services().flow = flow.get();
        dm.game_data = {{"4004", Record::array({{{"id", std::to_string(c.route)}}})},
                        {"battleData", {{"taskSource", c.source}}}};
        bm.battle_data = {{"taskSource", c.source}};
        lane.roles_at({1});
        EnemyBattle* boss = lane.enemy(c.boss, 3);
        lane.frames(1);
        boss->behaviour()->handle_enemy_died();
        // A list that was never written reads as 0, which is what the cases without a step expect.
        EXPECT_EQ(dl::rec_int(dl::rec_get(dm.game_data, "battleEndRewarsList"), "map", 0), c.steps);
        // A minion boss counts nothing.
        boss->isMinion = true;
        boss->behaviour()->handle_enemy_died();
        // The total is compared with the same number as before: a second counted death would make
        // it 2 where 1 is expected.
        EXPECT_EQ(dl::rec_int(dl::rec_get(dm.game_data, "battleEndRewarsList"), "map", 0), c.steps);
        services().data = nullptr;
        services().battle = nullptr;
        services().flow = nullptr;
    }
}
