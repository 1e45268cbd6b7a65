// The murloc (8201-8204), pig (8211-8213) and shadow (8401-8404) enemies:
// each kind's targets, decisions, clips, strikes and roads on a headless
// lane with a fixed frame time and the seeded source.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/support/kind_lane_fixture.h"
#include "tests/support/log_capture.h"

using dl::Record;
using kind_test::behaviour_of;
using kind_test::KindLane;
using kind_test::used_skill;
using testing_support::LogCapture;

namespace {

// Joins the slot numbers with commas, in the order given, so {3,4,5} becomes "3,4,5" and an empty
// array becomes an empty string. The order matters to callers, since they compare the text as a
// whole.
std::string slots_text(const Record& slots) {
    std::string out;
    for (const Record& s : slots)
        out += dl::str(out.empty() ? "" : ",", s.get<int64_t>());
    return out;
}

} // namespace

// ---------------- murlocs ----------------

TEST(Murlocs, HitsBleedAsTheirRowsSay) {
    struct Case {
        const char* kind;
        bool skill; // the skill's hit, else the attack's
        double time;
        int chancePercent;
    };
    const Case cases[] = {
        {"8201", false, 2, 80},
        {"8201", true, 5, 100},
        {"8202", false, 2, 80},
        {"8202", true, 0, 0}, // the volley's bleed comes from its arrows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(dl::str(c.kind, c.skill ? " skill" : " attack"));
        KindLane lane;
        RoleBattle* role = lane.role(1, 1);
        // Resistance is zeroed so that the measured rate can be held against the chance in the
        // table alone.
        role->buff_manage()->debuffResistance["bleed"] = 0;
        EnemyBattle* murloc = lane.enemy(c.kind, 1);
        lane.frames(1);
        UnitBehaviour& b = *murloc->behaviour();
        const int tries = 200;
        int bled = 0;
        for (int i = 0; i < tries; ++i) {
            // Each try must start without a bleed. One left over from an earlier hit would be
            // counted again in every later try and push the rate towards 100.
            role->role_buff_remove("bleed");
            // Exactly one of the two ids is filled, which tells the damage handler whose hit this
            // is. For 8201 with skill set, attackId is empty and skillId is "8201-11". No clip is
            // played.
            b.attackId = c.skill ? "" : dl::str(c.kind, "-01");
            b.skillId = c.skill ? dl::str(c.kind, "-11") : "";
            std::vector<HitRecord> hits = {{role, 5, 0, 0, 0}};
            b.handle_damage_spec(hits);
            bled += role->buff_manage()->has_buff("bleed") ? 1 : 0;
        }
        // At 80 percent, 200 tries have a standard deviation of about 2.8 points, so 8 leaves
        // nearly three deviations of room. For the 100 and 0 rows the same margin accepts up to 16
        // stray results out of 200.
        EXPECT_NEAR(bled * 100.0 / tries, c.chancePercent, 8);
    }
}

TEST(Murlocs, AfterTheirSkillTheyQueueAMoveToAnotherBackSlot) {
    struct Case {
        const char* kind;
        int64_t slot;
        const char* slots;
    };
    // The expected lists are the slots 3 to 5 without the one the murloc stands in: from slot 4
    // that leaves "3,5", while from slot 1 nothing is taken out.
    const Case cases[] = {{"8201", 1, "3,4,5"},
                          {"8201", 4, "3,5"},
                          {"8204", 3, "4,5"},
                          {"8204", 5, "3,4"},
                          {"8202", 4, "3,5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(dl::str(c.kind, " from ", c.slot));
        KindLane lane;
        lane.roles_at({1, 2});
        EnemyBattle* murloc = lane.enemy(c.kind, c.slot);
        lane.frames(1);
        // No decision frame has chosen an aim here, so the volley's cached distances are filled in
        // by hand. From slot 4, distances 4 and 5 are role slots 1 and 2, where the roles stand.
        if (std::string(c.kind) == "8202")
            murloc->behaviour()->privateData["skill_8202_11_cache"] = Record::array({4, 5});
        ASSERT_TRUE(lane.run_skill(murloc, dl::str(c.kind, "-11")));
        // The size is asserted first, because the checks below index the first entry.
        ASSERT_EQ(lane.clock.moves.size(), 1u);
        EXPECT_EQ(lane.clock.moves[0].id, murloc->eid);
        EXPECT_TRUE(lane.clock.moves[0].isEnemy);
        EXPECT_EQ(slots_text(lane.clock.moves[0].slots), c.slots);
        EXPECT_EQ(lane.clock.moves[0].probability, 999);
    }
    // A lunge with nobody to hit misses and queues nothing.
    KindLane lane;
    EnemyBattle* murloc = lane.enemy("8201", 2);
    lane.frames(1);
    ASSERT_TRUE(lane.run_skill(murloc, "8201-11"));
    EXPECT_TRUE(lane.clock.moves.empty());
}

TEST(Murloc8202, TheVolleyAimsAtALivingRoleAndAnotherAndFollowsItsSlot) {
    struct Case {
        const char* name;
        std::initializer_list<int64_t> roles;
        int64_t from;
        // An empty set stands for the case without roles, where the exact distances are checked
        // instead.
        std::set<int64_t> firstRoleSlots; // role slots the first arrow may aim at
    };
    const Case cases[] = {
        {"one role in slot 5", {5}, 2, {5}},
        {"roles in 1 and 3", {1, 3}, 3, {1, 3}},
        {"no role: distances 1 and 2", {}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KindLane lane;
        lane.roles_at(c.roles);
        EnemyBattle* murloc = lane.enemy("8202", c.from);
        lane.frames(1);
        murloc->set_sp(30);
        // Arrow calls recorded so far are dropped, so the two counted below belong to this
        // decision.
        lane.ports.arrows.clear();
        lane.decide_at(1.0);
        auto* b = murloc->behaviour();
        const Record& d = b->privateData["skill_8202_11_cache"];
        ASSERT_EQ(d.size(), 2u);
        if (c.firstRoleSlots.empty()) {
            EXPECT_EQ(d, Record::array({1, 2}));
        } else {
            // The cache holds distances from the murloc, not slots. Role slot = distance - own
            // slot + 1, so from slot 2 a distance of 6 means role slot 5.
            const int64_t r1 = d[0].get<int64_t>() - c.from + 1;
            const int64_t r2 = d[1].get<int64_t>() - c.from + 1;
            EXPECT_TRUE(c.firstRoleSlots.count(r1)) << r1;
            EXPECT_NE(r1, r2);
            // The second arrow has to stay on the role side, in a different slot from the first,
            // but that slot may be empty: with one role in slot 5 it aims at a tile where nobody
            // stands.
            EXPECT_GE(r2, 1);
            EXPECT_LE(r2, 4);
        }
        ASSERT_EQ(lane.ports.arrows.size(), 2u);
        // The old arrow is deleted before the new one is added, so the new one sits at index 1.
        EXPECT_EQ(lane.ports.arrows[0], "del 8202-11");
        EXPECT_EQ(murloc->message_box()->msgBoxState(), "open");
    }

    // From slot 3, aimed at role slots 2 and 1, pushed back to slot 4: one
    // slot nearer each (role 1 and enemy 1), the countdown carried over.
    KindLane lane;
    lane.roles_at({1, 2});
    EnemyBattle* murloc = lane.enemy("8202", 3);
    lane.frames(1);
    murloc->set_sp(30);
    lane.decide_at(1.0);
    murloc->behaviour()->privateData["skill_8202_11_cache"] = Record::array({4, 3});
    lane.ports.arrows.clear();
    // The hook gets the old and the new slot and is called directly, without moving the murloc.
    // The distances 4 and 3 stay as they are and are read from the new slot: from 4 they give role
    // slot 1 and then 0, which is the enemy's own slot 1.
    murloc->behaviour()->role_pos_move_tween_before_hook(3, 4);
    ASSERT_EQ(lane.ports.arrows.size(), 2u);
    EXPECT_EQ(lane.ports.arrows[1], "add 8202-11 front-role-1 front-enemy-1 1.5 0.25");
    // Moved forward to slot 2 instead: one role slot further back.
    lane.ports.arrows.clear();
    murloc->behaviour()->role_pos_move_tween_before_hook(3, 2);
    // Read from slot 2, the same distances give 4 - 2 + 1 = 3 and 3 - 2 + 1 = 2.
    EXPECT_EQ(lane.ports.arrows[1], "add 8202-11 front-role-3 front-role-2 1.5 0.25");
    // Lacking sp, the announcement and its arrows are withdrawn.
    lane.ports.arrows.clear();
    murloc->set_sp(0);
    lane.decide_at(1.2);
    EXPECT_EQ(behaviour_of(murloc).skillWaitTime, 0.0);
    EXPECT_EQ(lane.ports.arrows, std::vector<std::string>{"del 8202-11"});
}

TEST(Murloc8202, BothArrowsLandTogetherAndOnlyTheFirstVictimBleeds) {
    // Declared before the lane, so it is in place while the lane is set up, and the check at the
    // end covers the setup as well as the fight.
    LogCapture log;
    KindLane lane;
    RoleBattle* a = lane.role(1, 1);
    RoleBattle* b = lane.role(2, 2);
    EnemyBattle* murloc = lane.enemy("8202", 2);
    lane.frames(1);
    // From slot 2: role slot 1 is distance 2, role slot 2 distance 3.
    murloc->behaviour()->privateData["skill_8202_11_cache"] = Record::array({2, 3});
    const int64_t hpA = a->hp(), hpB = b->hp();
    ASSERT_TRUE(lane.run_skill(murloc, "8202-11"));
    // The health was noted before the skill ran, and these frames give both arrows time to land
    // before it is read again.
    lane.frames(60);
    // "8202-11": 12 to 13 hp each.
    EXPECT_GE(hpA - a->hp(), 12);
    EXPECT_LE(hpA - a->hp(), 13);
    EXPECT_GE(hpB - b->hp(), 12);
    // The bleed belongs to the first cached distance, here 2, which is role slot 1. Swapping the
    // two entries would swap the victim.
    EXPECT_TRUE(a->buff_manage()->has_buff("bleed"));
    EXPECT_FALSE(b->buff_manage()->has_buff("bleed"));
    // Despite its name, isActionPlaying is compared with a clip name rather than a yes or no.
    // "Idle" shows that the skill's clip has been left.
    EXPECT_EQ(murloc->isActionPlaying(), "Idle");
    EXPECT_TRUE(log.quiet_so_far());
}

TEST(Murloc8203, TheAttackHitsTheFrontRoleAndTheOneBehindEarningSpOnce) {
    struct Case {
        std::initializer_list<int64_t> roles;
        size_t entries;
    };
    // The second hit depends on the slot directly behind the front role: with roles in 1 and 3,
    // slot 2 is empty and there is one entry. A lone role in slot 2 counts as the front role.
    for (const Case& c : {Case{{1, 2}, 2}, Case{{1, 3}, 1}, Case{{2}, 1}}) {
        KindLane lane;
        lane.roles_at(c.roles);
        EnemyBattle* murloc = lane.enemy("8203", 1);
        lane.frames(1);
        // The handler is called on its own, and the hit list it fills is read instead of the
        // damage dealt.
        murloc->behaviour()->handle_attack("", "");
        ASSERT_EQ(murloc->hurt_roles.size(), c.entries);
        EXPECT_EQ(murloc->hurt_roles[0].addSp, 12);
        if (c.entries == 2) {
            EXPECT_EQ(murloc->hurt_roles[1].node->posIdx, 2);
            // The sp rides on the first entry alone, so hitting two roles earns 12 + 0, the same
            // as hitting one.
            EXPECT_EQ(murloc->hurt_roles[1].addSp, 0);
            EXPECT_EQ(murloc->hurt_roles[1].hp, murloc->hurt_roles[0].hp);
        }
    }
}

TEST(Murloc8203, ChargesOnlyWithNoAllyInFrontElseDashesFromTheBack) {
    struct Case {
        const char* name;
        int64_t slot;
        int64_t sp;
        std::initializer_list<int64_t> allies;
        const char* announced;
    };
    // The charge needs both enough sp and a clear path, and either one missing leaves the dash. 30
    // sp with an ally in slot 2 gives the dash, and so does a clear path with 10 sp. From slot 2
    // behind an ally neither is announced.
    const Case cases[] = {
        {"alone in front: the charge", 1, 30, {}, "8203-11"},
        {"an ally in front, slot 4: the dash", 4, 30, {2}, "8203-12"},
        {"no ally, slot 4, 10 sp: the dash", 4, 10, {}, "8203-12"},
        {"an ally in front, slot 2: nothing", 2, 30, {1}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KindLane lane;
        lane.roles_at({1});
        EnemyBattle* murloc = lane.enemy("8203", c.slot);
        for (int64_t s : c.allies)
            lane.enemy("8001", s);
        lane.frames(1);
        murloc->set_sp(c.sp);
        lane.decide_at(1.0);
        EXPECT_EQ(used_skill(murloc), c.announced);
    }
}

TEST(Murloc8203, TheDashTakesSlotOneWhenAnAllyHoldsItElseSlotTwo) {
    struct Case {
        bool allyOnOne;
        int64_t to;
    };
    for (const Case& c : {Case{false, 2}, Case{true, 1}}) {
        SCOPED_TRACE(c.allyOnOne);
        LogCapture log;
        KindLane lane;
        lane.roles_at({1});
        EnemyBattle* murloc = lane.enemy("8203", 4);
        EnemyBattle* ally = c.allyOnOne ? lane.enemy("8001", 1) : nullptr;
        lane.frames(1);
        // The slot passed in is -1, so the destination checked below, 1 or 2, is worked out by the
        // dash itself from who stands in slot 1.
        ASSERT_TRUE(lane.run_skill(murloc, "8203-12", -1, true));
        lane.frames(60);
        EXPECT_EQ(murloc->posIdx, c.to);
        // The ally that held slot 1 must have made room by stepping back to slot 2, so that no
        // slot is held twice.
        if (ally) {
            EXPECT_EQ(ally->posIdx, 2);
        }
        EXPECT_EQ(murloc->isActionPlaying(), "Idle");
        // Both the id of the running move and the announced skill have to be cleared once the dash
        // is over.
        EXPECT_TRUE(murloc->behaviour()->posIdxMoveActiveId.empty());
        EXPECT_TRUE(used_skill(murloc).empty());
        EXPECT_TRUE(log.quiet_so_far());
    }
}

TEST(Murloc8203, TheChargeArrowFollowsWhoeverStepsInFrontAndHitsThatAlly) {
    LogCapture log;
    KindLane lane;
    lane.roles_at({1});
    EnemyBattle* murloc = lane.enemy("8203", 3);
    lane.frames(1);
    murloc->set_sp(30);
    lane.ports.arrows.clear();
    lane.decide_at(1.0);
    EXPECT_EQ(used_skill(murloc), "8203-11");
    // The arrow follows in the next frame, on the front role.
    lane.decide_at(1.1);
    ASSERT_EQ(lane.ports.arrows.size(), 2u);
    EXPECT_EQ(lane.ports.arrows[1], "add 8203-11 front-role-1 1.5 0.25");
    // An ally steps in front: the arrow moves onto it.
    EnemyBattle* ally = lane.enemy("8001", 2);
    lane.ports.arrows.clear();
    lane.decide_at(1.2);
    EXPECT_EQ(lane.ports.arrows.back(), "add 8203-11 front-enemy-2 1.5 0.25");
    // The same front unit again: nothing changes.
    lane.ports.arrows.clear();
    lane.decide_at(1.3);
    EXPECT_TRUE(lane.ports.arrows.empty());
    // The charge is queued after 1.5 s and hits the ally, both bubbling.
    lane.decide_at(2.6);
    // Announced at 1.0 with a wait of 1.5 s, the charge is due at 2.5. Had the new target at 1.2
    // restarted the wait, it would be due at 2.7 and the queue would still be empty at 2.6.
    ASSERT_EQ(lane.clock.cmds.size(), 1u);
    EXPECT_EQ(lane.clock.cmds[0].skillId, "8203-11");
    const int64_t hp = ally->hp();
    // The queued command is not carried out by the decision frames here, so the charge is run by
    // hand. The ally's health is taken just before it.
    ASSERT_TRUE(lane.run_skill(murloc, "8203-11"));
    EXPECT_GE(hp - ally->hp(), 15);
    EXPECT_LE(hp - ally->hp(), 17);
    EXPECT_EQ(lane.ports.shakes, 1);
    EXPECT_TRUE(used_skill(murloc).empty());
    // A posIdx of -1 means that no front unit is remembered. The fallback 0 differs from it, so a
    // missing entry fails as well.
    EXPECT_EQ(dl::rec_int(murloc->behaviour()->privateData["fristRoleInfo"], "posIdx", 0), -1);
    // After the charge the murloc has to be back at its own slot, within 2 units.
    EXPECT_NEAR(murloc->position().x, murloc->slot_x(3), 2.0);
    EXPECT_TRUE(log.quiet_so_far());
}

TEST(Murloc8203, AChargeWithdrawnAndAnnouncedAgainShowsItsArrowAgain) {
    KindLane lane;
    lane.roles_at({1});
    EnemyBattle* murloc = lane.enemy("8203", 3);
    lane.frames(1);
    murloc->set_sp(30);
    lane.decide_at(1.0);
    lane.decide_at(1.1);
    // An sp loss withdraws the charge with its arrow.
    lane.ports.arrows.clear();
    murloc->set_sp(5);
    lane.decide_at(1.2);
    EXPECT_TRUE(used_skill(murloc).empty());
    EXPECT_EQ(lane.ports.arrows, std::vector<std::string>{"del 8203-11"});
    // The remembered front unit must be forgotten along with the arrow. The arrow is redrawn when
    // the front unit changes, so with role 1 still remembered the next announcement would see no
    // change and show nothing.
    EXPECT_EQ(dl::rec_int(murloc->behaviour()->privateData["fristRoleInfo"], "posIdx", 0), -1);
    // Announced again against the same front role: the arrow comes back.
    lane.ports.arrows.clear();
    murloc->set_sp(30);
    // Two decisions are needed: the first announces the charge, the second draws its arrow.
    lane.decide_at(1.3);
    lane.decide_at(1.4);
    EXPECT_EQ(used_skill(murloc), "8203-11");
    ASSERT_FALSE(lane.ports.arrows.empty());
    EXPECT_EQ(lane.ports.arrows.back(), "add 8203-11 front-role-1 1.5 0.25");
}

TEST(Murloc8204, StrikesFallOnSlotsAsDelayedWeather) {
    struct Case {
        std::initializer_list<int64_t> roles;
        int64_t attackSlot;
    };
    // The attack aims at the front role's slot, 2 here, and falls back to slot 1 when there are no
    // roles.
    for (const Case& c : {Case{{2, 3}, 2}, Case{{}, 1}}) {
        KindLane lane;
        lane.roles_at(c.roles);
        EnemyBattle* murloc = lane.enemy("8204", 2);
        lane.frames(1);
        ASSERT_TRUE(lane.run_attack(murloc));
        ASSERT_EQ(lane.strikes(),
                  std::vector<std::string>{dl::str("8204-01 L1 role", c.attackSlot)});
        // The strike waits in the weather list with its damage and a delay of 1.2 s; nothing has
        // been dealt yet.
        const Record& w = lane.weather->waitTriggleWeatherList[0];
        EXPECT_GE(dl::rec_int(w, "num", 0), 12);
        EXPECT_LE(dl::rec_int(w, "num", 0), 14);
        EXPECT_DOUBLE_EQ(dl::rec_real(w, "executeTime", 0), 1.2);
        // The records are compared whole, so an extra key fails too. The attack's strike names its
        // caster by eid, while the skill's strikes further down carry no caster.
        EXPECT_EQ(w["customParam"], Record({{"isAttack", true}, {"currentRoleNode", murloc->eid}}));
        EXPECT_TRUE(murloc->hurt_roles.empty());
        // The skill: role slots 1 and 5, no sp for the caster.
        lane.weather->waitTriggleWeatherList = Record::array();
        // The list was emptied first, so just the skill's strikes are left. They fall on slots 1
        // and 5 whether or not a role stands there: the roles here are in 2 and 3, or absent.
        ASSERT_TRUE(lane.run_skill(murloc, "8204-11"));
        EXPECT_EQ(lane.strikes(),
                  (std::vector<std::string>{"8204-01 L1 role1", "8204-01 L1 role5"}));
        EXPECT_EQ(lane.weather->waitTriggleWeatherList[1]["customParam"],
                  Record({{"isAttack", false}}));
    }
}

// ---------------- pigs ----------------

TEST(Pigs, TheSleepAndHealComesOnceAtFiftyHpOrLess) {
    struct Case {
        const char* kind;
        const char* row;
    };
    // The sleep and heal has a different row for 8211, whose 11 and 12 are the two seeds.
    for (const Case& k :
         {Case{"8211", "8211-13"}, Case{"8212", "8212-12"}, Case{"8213", "8213-12"}}) {
        SCOPED_TRACE(k.kind);
        KindLane lane;
        lane.roles_at({1});
        EnemyBattle* pig = lane.enemy(k.kind, 2);
        lane.frames(1);
        pig->set_sp(0);
        // With no sp and 51 hp nothing is announced, so the announcement below comes from health
        // alone. The limit is inclusive: 50 is enough.
        pig->set_hp(51);
        lane.decide_at(1.0);
        EXPECT_TRUE(used_skill(pig).empty());
        pig->set_hp(50);
        lane.decide_at(1.1);
        EXPECT_EQ(used_skill(pig), k.row);
        // Healed above 50 during the wait: withdrawn.
        pig->set_hp(60);
        lane.decide_at(1.2);
        EXPECT_TRUE(used_skill(pig).empty());
        // The wait must go back to zero with the withdrawal, so that the next announcement counts
        // from its own start.
        EXPECT_EQ(behaviour_of(pig).skillWaitTime, 0.0);
        // Announced again, then after 0.3 s it sleeps 1.2 s and heals 40.
        pig->set_hp(30);
        lane.decide_at(2.0);
        lane.decide_at(2.35);
        // Announced at 2.0, the wait ends at 2.3, before this decision at 2.35. The pig falls
        // asleep directly from the decision, and no command is queued.
        EXPECT_EQ(pig->isActionPlaying(), "Sleep");
        EXPECT_TRUE(lane.clock.cmds.empty());
        // The heal is paid on waking, not on falling asleep: health stays at 30 now and becomes 30
        // + 40 = 70 afterwards.
        EXPECT_EQ(pig->hp(), 30);
        // The sleep runs out on battle time.
        pig->buff_manage()->reduce_buff_time("phy", 1.3);
        // The 1.3 s taken off outlast the 1.2 s sleep, and these frames carry out the waking.
        lane.frames(2);
        EXPECT_EQ(pig->isActionPlaying(), "Idle");
        EXPECT_EQ(pig->hp(), 70);
        // Never again in this fight.
        pig->set_hp(20);
        // 20 hp is well under the limit, so the memory of the first use is what keeps the pig
        // quiet.
        lane.decide_at(11.0, 2);
        EXPECT_TRUE(used_skill(pig).empty());
    }
}

TEST(Pigs, ASleepingPigUsesItsSleepAndHealOnTheFirstAwakeFrame) {
    KindLane lane;
    lane.roles_at({1});
    EnemyBattle* pig = lane.enemy("8212", 2);
    lane.frames(1);
    pig->set_sp(0);
    pig->set_hp(40);
    lane.decide_at(1.0);
    // This sleep comes from outside, while the announced skill is still waiting, so the wait runs
    // out with the pig unable to act.
    pig->role_buff_add(pig, "sleep", 1.0, 0, false, 100);
    ASSERT_EQ(pig->isActionPlaying(), "Sleep");
    lane.decide_at(2.0, 5);
    // The announcement has to survive the sleep without being spent.
    EXPECT_EQ(used_skill(pig), "8212-12");
    // Woken by hand: the wait has run out, so it falls asleep at once again.
    pig->role_buff_remove("sleep");
    // The loop stops at the first idle frame, where the pending skill can start. The limit of ten
    // frames makes a pig that never wakes fail the test instead of hanging it.
    for (int i = 0; i < 10 && pig->isActionPlaying() != "Idle"; ++i)
        lane.frames(1);
    lane.frames(1);
    // The Sleep clip alone could be left over from the first sleep. The isUsed mark shows that
    // this one comes from the pig's own skill.
    EXPECT_TRUE(
        dl::rec_bool(pig->behaviour()->privateData["skill_8212_12_cache"], "isUsed", false));
    EXPECT_EQ(pig->isActionPlaying(), "Sleep");
}

TEST(Pig8211, TheSeedGoesToAFreeTileAndLaysItsRoadWhereItLands) {
    struct Case {
        const char* name;
        bool freeRoleSide, freeEnemySide;
        const char* skill;
        const char* road;
    };
    const Case cases[] = {
        {"only role tiles free: thistles", true, false, "8211-12", "thistlesRoad"},
        {"only own tiles free: vigour", false, true, "8211-11", "vigourRoad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        KindLane lane;
        lane.roles_at({1});
        EnemyBattle* pig = lane.enemy("8211", 2);
        lane.frames(1);
        // Each tile on the side that should not be free gets a fire road, which leaves one side to
        // choose from. In the first case all enemy tiles are covered, so the seed must go to the
        // role side.
        for (RoadControlItem* t : lane.roads->items())
            if (!(t->isEnemy ? c.freeEnemySide : c.freeRoleSide))
                lane.roads->generate_new_road_buff("fireRoad", 1, -1, t->posIdx, t->isEnemy);
        pig->set_sp(30);
        lane.decide_at(1.0);
        EXPECT_EQ(used_skill(pig), c.skill);
        lane.decide_at(1.3);
        ASSERT_EQ(lane.clock.cmds.size(), 1u);
        // The command is copied, so its tile stays readable even if the queue changes while the
        // skill runs.
        const SkillCmd cmd = lane.clock.cmds[0];
        EXPECT_EQ(cmd.skillId, c.skill);
        EXPECT_EQ(cmd.skIsEnemy, c.freeEnemySide);
        // The sp is already down from 30 to 13 once the command is queued, before the skill itself
        // runs.
        EXPECT_EQ(pig->sp(), 13);
        ASSERT_TRUE(lane.run_skill(pig, cmd.skillId, cmd.posIdx, cmd.skIsEnemy));
        // The road is laid where the seed lands, so the flight has to finish before the tile is
        // read.
        lane.frames(60);
        RoadControlItem* tile = lane.roads->get_road_item(cmd.posIdx, cmd.skIsEnemy);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->currentRoadBuff, c.road);
        EXPECT_TRUE(used_skill(pig).empty());
        EXPECT_EQ(pig->isActionPlaying(), "Idle");
        EXPECT_TRUE(log.quiet_so_far());
    }
}

TEST(Pig8211, EveryFreeTileIsAsLikelyAndAFullLaneStillGetsASeed) {
    KindLane lane;
    lane.roles_at({1});
    EnemyBattle* pig = lane.enemy("8211", 2);
    lane.frames(1);
    // Free: role 2, role 4, enemy 3.
    for (RoadControlItem* t : lane.roads->items())
        if (!((!t->isEnemy && (t->posIdx == 2 || t->posIdx == 4)) ||
              (t->isEnemy && t->posIdx == 3)))
            lane.roads->generate_new_road_buff("fireRoad", 1, -1, t->posIdx, t->isEnemy);
    std::map<std::string, int> seen;
    for (int i = 0; i < 300; ++i) {
        pig->set_sp(30);
        // Clearing the wait and the announced id makes each round a fresh draw; otherwise the
        // earlier announcement would still stand.
        auto& b = behaviour_of(pig);
        b.skillWaitTime = 0;
        pig->behaviour()->privateData["has_used_skill_id"] = "";
        lane.decide_at(1.0 + i);
        const Record& cache = pig->behaviour()->privateData["skill_8211_11_or_12_cache"];
        // The key joins side and slot, for example "role2" or "enemy3", because the same slot
        // number exists on both sides.
        ++seen[dl::str(dl::rec_bool(cache, "skIsEnemy", false) ? "enemy" : "role",
                       dl::rec_int(cache, "posIdx", 0))];
    }
    ASSERT_EQ(seen.size(), 3u);
    // Three equally likely tiles get about 100 of the 300 draws each, with a deviation of about 8,
    // so more than 70 leaves over three deviations of room.
    for (const auto& [tile, n] : seen)
        EXPECT_GT(n, 70) << tile;
    // Every tile taken: a seed all the same, on some tile.
    for (RoadControlItem* t : lane.roads->items())
        if (t->is_empty())
            lane.roads->generate_new_road_buff("fireRoad", 1, -1, t->posIdx, t->isEnemy);
    // The last round's announcement is cleared here too, or it would be mistaken for a new seed on
    // the full lane.
    pig->behaviour()->privateData["has_used_skill_id"] = "";
    behaviour_of(pig).skillWaitTime = 0;
    lane.decide_at(500);
    EXPECT_FALSE(used_skill(pig).empty());
    const int64_t slot =
        dl::rec_int(pig->behaviour()->privateData["skill_8211_11_or_12_cache"], "posIdx", 0);
    EXPECT_GE(slot, 1);
    EXPECT_LE(slot, 5);
}

TEST(Pig8212, TheChargePushesTheRoleToTheBackAndTiresIt) {
    LogCapture log;
    KindLane lane;
    RoleBattle* front = lane.role(1, 1);
    RoleBattle* second = lane.role(2, 2);
    // Without resistance to the push and to tiredness, the outcome below does not hang on a
    // resisted effect.
    front->buff_manage()->debuffResistance["displacement"] = 0;
    front->buff_manage()->debuffResistance["tired"] = 0;
    EnemyBattle* pig = lane.enemy("8212", 1);
    lane.frames(1);
    ASSERT_TRUE(lane.run_skill(pig, "8212-11"));
    lane.frames(60);
    // The front role goes straight from slot 1 to slot 5. The second role keeps slot 2 and does
    // not move up into the gap.
    EXPECT_EQ(front->posIdx, 5);
    EXPECT_EQ(second->posIdx, 2);
    // Tired 8 at the end of a displacement: asleep 0.8 s.
    EXPECT_EQ(front->isActionPlaying(), "Sleep");
    EXPECT_FALSE(front->buff_manage()->has_buff("tired"));
    // Its attack pushes a role one slot back; a role in slot 5 is asked for
    // slot 5 and stays.
    KindLane lane2;
    RoleBattle* last = lane2.role(1, 5);
    EnemyBattle* pig2 = lane2.enemy("8212", 1);
    lane2.frames(1);
    pig2->behaviour()->attackId = "8212-01";
    // The push is repeated twenty times, with 30 frames after each hit for any move to play out,
    // so one lucky result cannot hide a role leaving slot 5.
    for (int i = 0; i < 20; ++i) {
        std::vector<HitRecord> hits = {{last, 1, 0, 0, 0}};
        pig2->behaviour()->handle_damage_spec(hits);
        lane2.frames(30);
    }
    EXPECT_EQ(last->posIdx, 5);
    EXPECT_TRUE(log.quiet_so_far());
}

TEST(Pig8213, TheVolleyAimsAtTwoNeighbouringRoleSlots) {
    struct Case {
        std::initializer_list<int64_t> roles;
        const char* arrows;
    };
    // The pair holds the role's slot and a neighbour, lower slot first. A role in 5 has no slot
    // behind it, so the pair is 4 and 5; a role in 2 gives 2 and 3.
    const Case cases[] = {
        {{5}, "add 8213-11 front-role-4 front-role-5 1.5 0.25"},
        {{2}, "add 8213-11 front-role-2 front-role-3 1.5 0.25"},
        {{}, "add 8213-11 front-role-1 front-role-2 1.5 0.25"},
    };
    for (const Case& c : cases) {
        KindLane lane;
        lane.roles_at(c.roles);
        EnemyBattle* pig = lane.enemy("8213", 2);
        lane.frames(1);
        pig->set_sp(30);
        lane.ports.arrows.clear();
        lane.decide_at(1.0);
        if (c.roles.size() == 0) {
            // No role: the distances 1 and 2 reach enemy slot 1 and role 1.
            EXPECT_EQ(pig->behaviour()->privateData["skill_8213_11_cache"], Record::array({1, 2}));
            continue;
        }
        ASSERT_EQ(lane.ports.arrows.size(), 2u);
        EXPECT_EQ(lane.ports.arrows[1], c.arrows);
    }
}

// ---------------- shadows ----------------

TEST(Shadow8401, TheShellComesOnceAtHalfHealthWithThorns) {
    LogCapture log;
    KindLane lane;
    lane.roles_at({1});
    EnemyBattle* shadow = lane.enemy("8401", 1);
    lane.frames(1);
    // The numbers below rest on this maximum: half of 200 is 100, so 101 is still too much and 100
    // is enough.
    ASSERT_EQ(shadow->max_hp(), 200);
    shadow->set_hp(101);
    lane.decide_at(1.0);
    EXPECT_EQ(behaviour_of(shadow).skillWaitTime, 0.0);
    shadow->set_hp(100);
    lane.decide_at(1.1);
    EXPECT_GT(behaviour_of(shadow).skillWaitTime, 0.0);
    // Healed above half during the wait: withdrawn, then announced again.
    shadow->set_hp(150);
    lane.decide_at(1.2);
    EXPECT_EQ(behaviour_of(shadow).skillWaitTime, 0.0);
    shadow->set_hp(90);
    lane.decide_at(2.0);
    lane.decide_at(2.5);
    // Unlike the pigs' sleep, the shell goes through the command queue when its wait is over, so
    // the test runs it by hand.
    ASSERT_EQ(lane.clock.cmds.size(), 1u);
    EXPECT_EQ(lane.clock.cmds[0].skillId, "8401-11");
    ASSERT_TRUE(lane.run_skill(shadow, "8401-11"));
    EXPECT_TRUE(shadow->buff_manage()->has_buff("reboundDamage"));
    // Once a fight.
    shadow->set_hp(20);
    lane.decide_at(5.0, 3);
    EXPECT_EQ(behaviour_of(shadow).skillWaitTime, 0.0);
    EXPECT_TRUE(log.quiet_so_far());
}

TEST(Shadows, AttacksLeaveTentacleMarksUnderTheirTargets) {
    struct Case {
        const char* kind;
        int64_t roleSlot;
        bool shakes;
    };
    for (const Case& c : {Case{"8401", 1, true}, Case{"8404", 1, false}}) {
        SCOPED_TRACE(c.kind);
        KindLane lane;
        lane.role(1, c.roleSlot);
        EnemyBattle* shadow = lane.enemy(c.kind, 1);
        lane.frames(1);
        ASSERT_TRUE(lane.run_attack(shadow));
        // The mark shares its id with the murloc's strike and differs by the L2 in its text.
        ASSERT_EQ(lane.strikes(), std::vector<std::string>{"8204-01 L2 role1"});
        const Record& w = lane.weather->waitTriggleWeatherList[0];
        EXPECT_EQ(dl::rec_int(w, "num", 0), -1);
        // Although an attack laid it, the mark has isAttack set to false, yet it still names the
        // shadow as its source.
        EXPECT_EQ(w["customParam"],
                  Record({{"isAttack", false}, {"currentRoleNode", shadow->eid}}));
        // This compares whether the screen shook at all, not how often.
        EXPECT_EQ(lane.ports.shakes > 0, c.shakes);
    }
}

TEST(Shadow8402, TheSkillMarksTheFrontSlotAndTheOneBehind) {
    struct Case {
        std::initializer_list<int64_t> roles;
        std::vector<std::string> marks;
        size_t entries;
    };
    // Marks go by slot and hits by role. With roles in 1 and 3, slot 2 is marked although it is
    // empty, giving two marks but one hit. From slot 5 there is no slot behind, so one mark is
    // left.
    const Case cases[] = {
        {{5}, {"8204-01 L2 role5"}, 1},
        {{4, 5}, {"8204-01 L2 role4", "8204-01 L2 role5"}, 2},
        {{1, 3}, {"8204-01 L2 role1", "8204-01 L2 role2"}, 1},
    };
    for (const Case& c : cases) {
        KindLane lane;
        lane.roles_at(c.roles);
        EnemyBattle* shadow = lane.enemy("8402", 1);
        lane.frames(1);
        shadow->behaviour()->handle_role_skill("8402-11", "1", -1, false);
        EXPECT_EQ(shadow->hurt_roles.size(), c.entries);
        shadow->hurt_roles.clear();
        std::vector<HitRecord> none;
        // The hit list is empty, so the marks cannot depend on a hit landing. The second call must
        // not lay them again.
        shadow->behaviour()->handle_damage_spec(none);
        shadow->behaviour()->handle_damage_spec(none);
        EXPECT_EQ(lane.strikes(), c.marks);
    }
}

TEST(Shadow8403, MarksTwoSlotsAndSetsOffEveryPendingMark) {
    KindLane lane;
    lane.roles_at({1});
    EnemyBattle* shadow = lane.enemy("8403", 1);
    EnemyBattle* murloc = lane.enemy("8204", 2);
    lane.frames(1);
    shadow->set_sp(0);
    ASSERT_TRUE(lane.run_attack(shadow));
    EXPECT_EQ(shadow->sp(), 20);
    ASSERT_EQ(lane.weather->waitTriggleWeatherList.size(), 2u);
    // Which two slots are marked is left open; the set just proves that they differ.
    std::set<int64_t> slots;
    for (const Record& w : lane.weather->waitTriggleWeatherList) {
        slots.insert(dl::rec_int(w, "posi", 0));
        EXPECT_EQ(w["customParam"], Record({{"isAttack", false}}));
    }
    EXPECT_EQ(slots.size(), 2u);
    // A murloc's strike is set off too.
    ASSERT_TRUE(lane.run_attack(murloc));
    ASSERT_EQ(lane.weather->waitTriggleWeatherList.size(), 3u);
    std::vector<int64_t> ids;
    for (const Record& w : lane.weather->waitTriggleWeatherList)
        ids.push_back(dl::rec_int(w, "delayId", -1));
    // The skill must reach the shadow's own two marks and the murloc's strike alike. A strike
    // counts as due when its start time plus its delay is about zero, and the fallback delay of 9
    // keeps a record without one from looking due.
    ASSERT_TRUE(lane.run_skill(shadow, "8403-11"));
    // No fight clock: the strikes are made due (the panel gives them to the
    // timeline's delayed queue when one is there).
    for (const Record& w : lane.weather->waitTriggleWeatherList)
        EXPECT_LE(dl::rec_real(w, "startTime", 0) + dl::rec_real(w, "executeTime", 9), 0.0001)
            << dl::rec_int(w, "delayId", -1);
}

TEST(Shadow8404, TheKnockBackAndTheShuffle) {
    KindLane lane;
    lane.roles_at({1, 2, 3});
    EnemyBattle* shadow = lane.enemy("8404", 1);
    lane.frames(1);
    ASSERT_TRUE(lane.run_skill(shadow, "8404-11"));
    // One move is requested for each of the three roles. The requests are recorded by the clock
    // and not carried out here.
    ASSERT_EQ(lane.clock.moves.size(), 3u);
    for (const kind_test::Displacement& m : lane.clock.moves) {
        EXPECT_FALSE(m.isEnemy);
        // The requests name no slots, unlike the murlocs' moves, which list their possible
        // destinations.
        EXPECT_TRUE(m.slots.empty());
        EXPECT_EQ(m.probability, 80);
    }
}
