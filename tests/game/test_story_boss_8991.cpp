// The story boss 8991 of the opening fight: when its story talk starts (a
// table of hp values), which skill it announces for which lane, its waits,
// casts and withdrawals, and its attack, sweep and quake played with its
// clips; on a headless lane with a clock the test moves and a seeded source.

#include <gtest/gtest.h>

#include <set>

#include "Components/Dialog/MessageBox.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "tests/support/boss_lane_fixture.h"

using boss_test::BossLane;
using dl::Record;

namespace {

// Casts to a reference, so a unit whose behaviour is of another type throws std::bad_cast and
// fails the test at once, with no null to check.
EnemyBehaviour& behaviour_of(UnitBattle* u) {
    return dynamic_cast<EnemyBehaviour&>(*u->behaviour());
}

// The skill of the first announcement ("" for none).
std::string announced(const BossLane& lane) {
    // Arrow calls are logged as text. "add 8991-11 front-role-1,front-role-2,front-role-3 1.5"
    // comes back without its first four characters, leaving skill, holders and wait; "del" entries
    // are passed over.
    for (const std::string& a : lane.ports.arrows)
        if (a.rfind("add ", 0) == 0) return a.substr(4);
    return "";
}

} // namespace

TEST(StoryBoss8991, TheTalkStartsBelow1800BossHpOr500HeroHpAndHoldsTheRoomOnce) {
    struct Case {
        const char* name;
        int64_t bossHp, heroHp;
        const char* heroProfession;
        bool talks;
    };
    // Each limit is tried on both sides: 1799 talks and 1800 does not, 499 talks and 500 does not.
    // The last case has both far below their limits, yet stays silent because the hero's
    // profession is 101.
    const Case cases[] = {
        {"boss one below", 1799, 650, "501", true}, {"boss at 1800", 1800, 650, "501", false},
        {"hero one below", 6888, 499, "501", true}, {"hero at 500", 6888, 500, "501", false},
        {"no hero of 501", 100, 100, "101", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BossLane lane;
        EnemyBattle* boss = lane.enemy("8991", 1);
        UnitBattle* hero = lane.role(4, 2, c.heroProfession);
        lane.frames(1);
        // With no sp the boss cannot announce a skill before the hp values under test are in
        // place.
        boss->set_sp(0);
        boss->set_hp(c.bossHp);
        hero->set_hp(c.heroHp);
        lane.frames(3);
        // Pausing the fight and playing the dialogue arrive as one entry, so the expected list has
        // a single string.
        EXPECT_EQ(lane.ports.roomCmds,
                  c.talks ? std::vector<std::string>{"PausedFight,PlayDialogue 0.5"}
                          : std::vector<std::string>{});
        EXPECT_EQ(dl::rec_bool(boss->behaviour()->privateData, "isTalked", false), c.talks);
        // Once talking the boss does nothing more, however much sp it has.
        boss->set_sp(100);
        lane.frames(3);
        lane.clock.now = 10;
        lane.frames(3);
        // Sp is full and the clock has gone well past a skill's wait, so a boss that has not
        // talked must have announced something by now.
        EXPECT_EQ(lane.ports.added("8991-11") + lane.ports.added("8991-12") > 0, !c.talks);
        if (c.talks) {
            EXPECT_TRUE(lane.clock.cmds.empty());
            // Six more frames with the hp still below the limit add no second request to the room.
            EXPECT_EQ(lane.ports.roomCmds.size(), 1u);
        }
    }
}

TEST(StoryBoss8991, AnAnnouncementInTheTalksFrameStaysShownAndIsNeverCast) {
    BossLane lane;
    EnemyBattle* boss = lane.enemy("8991", 1);
    UnitBattle* hero = lane.role(4, 1, "501");
    lane.frames(1);
    boss->set_sp(0);
    lane.frames(1);
    boss->set_sp(100);
    hero->set_hp(499);
    // Sp and the hero's hp both changed since the last frame, so the announcement and the start of
    // the talk fall into the same update.
    lane.frames(1);
    EXPECT_EQ(lane.ports.roomCmds.size(), 1u);
    EXPECT_EQ(announced(lane), "8991-11 front-role-1,front-role-2,front-role-3 1.5");
    // Far beyond the 1.5 s wait, so a cast that was merely delayed would show up here.
    lane.clock.now = 5;
    lane.frames(5);
    EXPECT_TRUE(lane.clock.cmds.empty());
    EXPECT_EQ(boss->message_box()->msgBoxState(), "open");
}

TEST(StoryBoss8991, TheLaneDecidesBetweenSweepAndQuakeAndTheQuakesMiddleSlot) {
    struct Case {
        const char* name;
        std::vector<int64_t> roleSlots; // in the order they join
        std::set<std::string> seen;     // announcements over 20 seeds
    };
    // The seen sets must match exactly over the 20 seeds: a skill that never comes fails as much
    // as one that should not. In the second case the quake centres on slot 5, which joined first,
    // and covers 4 and 5 since there is no slot 6; in the third it centres on 3 and covers 2 to 4.
    const Case cases[] = {
        {"a role in slot 1: always the sweep",
         {3, 1},
         {"8991-11 front-role-1,front-role-2,front-role-3 1.5"}},
        {"slot 1 empty, slot 5 taken: always the quake, on the first joined",
         {5, 2},
         {"8991-12 front-role-4,front-role-5 1.5"}},
        {"slots 1 and 5 empty: either, at even chance",
         {3},
         {"8991-11 front-role-1,front-role-2,front-role-3 1.5",
          "8991-12 front-role-2,front-role-3,front-role-4 1.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<std::string> seen;
        int sweeps = 0;
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            BossLane lane;
            EnemyBattle* boss = lane.enemy("8991", 1);
            for (int64_t s : c.roleSlots)
                lane.role(s, s, "501");
            lane.frames(1);
            boss->set_sp(0);
            lane.frames(1);
            // Seeded only now, after the lane has settled, so that draws made while the units join
            // do not shift the choice that follows.
            dl::rng().seed_with(seed);
            boss->set_sp(60);
            lane.frames(1);
            std::string a = announced(lane);
            seen.insert(a);
            // Adds 1 when the announcement is the sweep, 0 otherwise.
            sweeps += a.rfind("8991-11", 0) == 0;
            EXPECT_EQ(lane.tutorials.asked, std::vector<std::string>{"battleOprDialog-2"});
            EXPECT_EQ(boss->message_box()->msgBoxState(), "open");
        }
        EXPECT_EQ(seen, c.seen);
        if (c.seen.size() == 2) {
            // An even chance gives about 10 sweeps in 20. The seeds are fixed, so the count does
            // not vary from run to run.
            EXPECT_GE(sweeps, 5);
            EXPECT_LE(sweeps, 15);
        }
    }
}

TEST(StoryBoss8991, ASkillIsCastAfterItsWaitNotWhileAsleepAndWithdrawnWithoutTheSp) {
    BossLane lane;
    EnemyBattle* boss = lane.enemy("8991", 1);
    lane.role(4, 1, "501");
    lane.frames(1);
    boss->set_sp(0);
    lane.frames(1);
    EnemyBehaviour& b = behaviour_of(boss);
    // Announced at 2.0 ...
    lane.clock.now = 2.0;
    boss->set_sp(100);
    lane.frames(1);
    // Holds the clock time of the announcement, not the time left; a withdrawal sets it back to 0.
    EXPECT_EQ(b.skillWaitTime, 2.0);
    // ... withdrawn when the sp falls below 60, and announced again.
    boss->set_sp(59);
    lane.frames(1);
    EXPECT_EQ(b.skillWaitTime, 0.0);
    // The fallback "?" makes a missing key fail as well as a skill id left behind.
    EXPECT_EQ(dl::rec_str(b.privateData, "has_used_skill_id", "?"), "");
    // With a role in slot 1 the boss announces the sweep, yet the last delete of a withdrawal
    // names 8991-12. After a cast, further down, the last one is for 8991-11.
    EXPECT_EQ(lane.ports.arrows.back(), "del 8991-12");
    EXPECT_EQ(boss->message_box()->msgBoxState(), "close");
    lane.clock.now = 3.0;
    boss->set_sp(100);
    lane.frames(1);
    // The wait starts afresh at 3.0; the time since the first announcement at 2.0 does not count.
    EXPECT_EQ(b.skillWaitTime, 3.0);
    // Not before 1.5 s, and not while asleep.
    lane.clock.now = 4.4;
    // 4.4 - 3.0 = 1.4 s, just short of the 1.5 s. At 4.5 the wait is over, and only sleep holds
    // the cast back.
    lane.frames(1);
    EXPECT_TRUE(lane.clock.cmds.empty());
    boss->set_action_state(ActionState::Sleep);
    lane.clock.now = 4.5;
    lane.frames(1);
    EXPECT_TRUE(lane.clock.cmds.empty());
    boss->set_action_state(ActionState::Idle);
    // The clock has not moved since 4.5: sleep delays the cast but does not restart the wait.
    lane.frames(1);
    ASSERT_EQ(lane.clock.cmds.size(), 1u);
    const SkillCmd& cmd = lane.clock.cmds[0];
    EXPECT_EQ(cmd.pid, boss->unit_id());
    EXPECT_TRUE(cmd.isEnemy);
    EXPECT_EQ(cmd.skillId, "8991-11");
    EXPECT_EQ(cmd.skillLevel, "1");
    EXPECT_EQ(cmd.posIdx, -1);
    EXPECT_FALSE(cmd.skIsEnemy);
    // The cast takes 60 of the 100 sp, the same 60 below which an announcement is withdrawn.
    EXPECT_EQ(boss->sp(), 40);
    EXPECT_TRUE(b.isSkilling);
    EXPECT_EQ(lane.ports.arrows.back(), "del 8991-11");
    EXPECT_EQ(boss->message_box()->msgBoxState(), "close");
}

TEST(StoryBoss8991, ItsAttackSweepAndQuakeStrikeTheirSlotsAndEndTheirActions) {
    struct Case {
        const char* action;
        int64_t quakeMiddle;
        std::set<int64_t> struck;
        int64_t least, most;
        int shakes;
        const char* tutorial;
    };
    // least and most bound the hp lost by each struck slot. A quakeMiddle of 0 leaves the private
    // value unset, and 3 makes the quake strike 2, 3 and 4.
    const Case cases[] = {
        {"8991-01", 0, {1}, 150, 160, 0, "battleOprDialog-1"},
        {"8991-11", 0, {1, 2, 3}, 395, 406, 1, ""},
        {"8991-12", 3, {2, 3, 4}, 380, 400, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        BossLane lane;
        EnemyBattle* boss = lane.enemy("8991", 1);
        std::vector<RoleBattle*> roles;
        for (int64_t s = 1; s <= 4; ++s) {
            roles.push_back(lane.role(s, s, "501"));
            // Without armor the hp lost can be compared directly with the damage bounds.
            roles.back()->set_armor(0);
        }
        lane.frames(1);
        boss->set_sp(0);
        lane.frames(1);
        // The quake is started here without an announcement, so the test has to supply the middle
        // slot itself.
        if (c.quakeMiddle)
            boss->behaviour()->privateData["skill_8991_12_damg_posX"] = c.quakeMiddle;
        std::vector<int64_t> before;
        for (RoleBattle* r : roles)
            before.push_back(r->hp());
        if (std::string(c.action) == "8991-01")
            boss->role_to_attack();
        else
            boss->role_to_skill(c.action, "1", -1, false);
        // The strikes come while the clips play, so hp is compared only once the boss is idle
        // again.
        ASSERT_TRUE(lane.until_idle(boss));
        for (size_t i = 0; i < roles.size(); ++i) {
            int64_t lost = before[i] - roles[i]->hp();
            // Roles joined in slot order, so index i stands on slot i + 1. Slots outside the set
            // must lose nothing at all.
            if (c.struck.count(static_cast<int64_t>(i) + 1)) {
                EXPECT_GE(lost, c.least) << "slot " << i + 1;
                EXPECT_LE(lost, c.most) << "slot " << i + 1;
            } else {
                EXPECT_EQ(lost, 0) << "slot " << i + 1;
            }
        }
        EXPECT_EQ(lane.effectPorts.shakes, c.shakes);
        EXPECT_EQ(lane.fightEffects->effect_count(), 0u);
        // Starting a skill directly asks for no tutorial; battleOprDialog-2 belongs to the
        // announcement, while the attack asks for battleOprDialog-1 itself.
        EXPECT_EQ(lane.tutorials.asked, std::string(c.tutorial).empty()
                                            ? std::vector<std::string>{}
                                            : std::vector<std::string>{c.tutorial});
        EXPECT_EQ(dl::rec_str(boss->behaviour()->privateData, "has_used_skill_id", "?"), "");
        EXPECT_FALSE(behaviour_of(boss).isSkilling);
    }
}
