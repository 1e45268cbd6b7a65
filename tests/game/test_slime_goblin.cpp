// The slime (8001, 8002, 8003) and goblin (8011, 8012) enemies: each kind's
// targets, decisions, clips and effects on a headless lane with a fixed
// frame time and the seeded source, and whole seeded fights of each family
// with the real timeline.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Components/Dialog/MessageBox.h"
#include "Scenes/Battle/BattleDevStart.h"
#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TutorialControl.h"
#include "tests/support/lane_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_tutorials.h"

using dl::Record;
using testing_support::LogCapture;

namespace {

// The intent arrows as lines; a removal gives back a fixed elapsed time.
struct ArrowPorts : BattleUnitPorts {
    // Calls are kept in order, so a re-aim shows as one "del" line followed by one "add" line.
    std::vector<std::string> arrows;
    // Only the first target is written down, followed by the duration and then the elapsed time
    // the caller passed.
    void add_skill_arrow(const std::string& type, int64_t, bool, double duration,
                         const Record& targets, double elapsed) override {
        arrows.push_back(
            dl::str("add ", type, " ", dl::rec_str(targets[0], ""), " ", duration, " ", elapsed));
    }
    // The 0.25 is a marker: when it turns up as the elapsed time of the next "add" line, the
    // caller has carried the old arrow's progress over to the new one instead of restarting it.
    double delete_one_arrow_by_delay_type(const std::string& type, int64_t, bool) override {
        arrows.push_back("del " + type);
        return 0.25;
    }
};

// A clock the test moves, and the skill commands queued.
struct ClockTimeline : lane_test::FakeTimeline {
    // Frames do not advance this clock. A test sets it and then runs a frame, so a wait measured
    // in battle time ends exactly when the test wants.
    double now = 0;
    // Commands are only stored here and never carried out, so a test that also wants the effect
    // has to start the skill itself.
    std::vector<SkillCmd> cmds;
    double battle_time() const override { return now; }
    void add_skill_cmd(const SkillCmd& cmd) override { cmds.push_back(cmd); }
};

using FakeTutorials = testing_support::RecordingTutorials;

// The container gets plain pointers to the members of this struct, while the tutorials go into the
// process-wide services. The destructor clears that entry so it does not point at a dead object;
// for the same reason two of these lanes should not be alive at once.
struct EnemyLane : lane_test::Lane {
    ArrowPorts ports;
    ClockTimeline clock;
    FakeTutorials tutorials;
    EnemyLane() {
        container->set_timeline(&clock);
        container->set_unit_ports(&ports);
        services().tutorials = &tutorials;
    }
    ~EnemyLane() { services().tutorials = nullptr; }
};

// Casting to a reference makes a behaviour of another type throw std::bad_cast here, rather than
// hand back a pointer each caller would have to check.
EnemyBehaviour& behaviour_of(UnitBattle* u) {
    return dynamic_cast<EnemyBehaviour&>(*u->behaviour());
}

} // namespace

// ---------------- 8001 ----------------

TEST(Slime8001, TheSlowingHitPicksTheFrontRoleOrALivingRoleOneOrTwoSlotsBehind) {
    // Candidates are counted from the front role, not from slot 1. With roles on 2 and 4 the front
    // is 2, and 4 is two behind it, so both can be hit; with 1 and 4 the second role is three
    // behind and is left out.
    struct Case {
        std::initializer_list<int64_t> roles;
        std::set<int64_t> hit; // empty: the miss move
    };
    const Case cases[] = {
        {{1}, {1}},    {{1, 2}, {1, 2}}, {{1, 2, 3}, {1, 2, 3}}, {{1, 3}, {1, 3}}, {{2, 4}, {2, 4}},
        {{1, 4}, {1}}, {{}, {}},
    };
    for (const Case& c : cases) {
        EnemyLane lane;
        lane.roles_at(c.roles);
        EnemyBattle* slime = lane.enemy("8001", 1);
        lane.frames(1);
        std::map<int64_t, int> hits;
        // Enough draws to judge the spread. The lower bound per slot is 70% of an even share: 300
        // / 3 * 7 / 10 = 70 hits with three candidates, 105 with two and 210 with one.
        const int tries = 300;
        for (int i = 0; i < tries; ++i) {
            // The handler is called again and again without frames in between, so the last try's
            // target has to be dropped for the size check below to count this draw alone.
            slime->hurt_roles.clear();
            slime->behaviour()->handle_role_skill("8001-11", "1", -1, false);
            // With no role there is nothing to draw, so one try is enough. The tally stays empty
            // and still matches the empty expected set after the loop.
            if (c.hit.empty()) {
                EXPECT_EQ(slime->moveStateCache, "goMiss");
                EXPECT_TRUE(slime->hurt_roles.empty());
                break;
            }
            ASSERT_EQ(slime->hurt_roles.size(), 1u);
            EXPECT_EQ(slime->moveStateCache, "goSkill");
            ++hits[slime->hurt_roles[0].node->posIdx];
        }
        std::set<int64_t> seen;
        for (const auto& [slot, n] : hits) {
            seen.insert(slot);
            // All candidates equally likely.
            EXPECT_GT(n, tries / static_cast<int>(c.hit.size()) * 7 / 10) << slot;
        }
        // Comparing whole sets catches both a slot that should never be hit and a candidate that
        // was never drawn.
        EXPECT_EQ(seen, c.hit);
    }
}

TEST(Slime8001, TheHitDealsItsRangeSlowsTheTargetAndAsksForTheBuffTutorial) {
    EnemyLane lane;
    RoleBattle* role = lane.role(1, 1);
    EnemyBattle* slime = lane.enemy("8001", 1);
    lane.frames(1);
    int64_t hp = role->hp();
    ASSERT_TRUE(lane.run_skill(slime, "8001-11"));
    // "8001-11": 7 to 8 hp.
    EXPECT_GE(hp - role->hp(), 7);
    EXPECT_LE(hp - role->hp(), 8);
    EXPECT_TRUE(role->buff_manage()->has_buff("slow"));
    EXPECT_EQ(lane.tutorials.asked, std::vector<std::string>{"battleBuffIntro"});
    EXPECT_FALSE(behaviour_of(slime).isSkilling);
    // Its attack hits without a slow.
    role->role_buff_remove("slow");
    // The slow left by the skill has to go first, or the last check could not tell whether the
    // attack had added one.
    slime->role_to_attack();
    ASSERT_TRUE(lane.until_idle(slime));
    EXPECT_FALSE(role->buff_manage()->has_buff("slow"));
}

// ---------------- 8002 ----------------

TEST(Slime8002, AnnouncesOnlyForAHurtAllyAndAimsAtTheLowestRatioWhenQueued) {
    // The slot is expected to be chosen when the command is queued, not when the skill is
    // announced. Each case therefore runs in two steps: one frame at 1.0 for the announcement and
    // one at 1.6 for the command.
    struct Case {
        const char* name;
        // Enemies in the order they join: {id, slot, hp percent}.
        std::vector<std::tuple<const char*, int64_t, int>> enemies;
        bool announces;
        // The slot the queued command should carry. It is not read in a case that announces
        // nothing.
        int64_t slotAtQueue;
        // The case that sets this puts the slime on slot 2 and its ally on slot 3, so the expected
        // slot 1 belongs to neither and can only be the fallback for when nobody is hurt.
        bool healAllDuringWait = false;
    };
    const Case cases[] = {
        {"all at full hp", {{"8002", 1, 100}, {"8003", 2, 100}}, false, 0},
        {"one ally hurt", {{"8002", 1, 100}, {"8003", 2, 50}}, true, 2},
        {"the lowest ratio wins", {{"8002", 1, 100}, {"8003", 2, 50}, {"8003", 3, 40}}, true, 3},
        {"a tie goes to the first joined",
         {{"8002", 1, 100}, {"8003", 3, 50}, {"8003", 2, 50}},
         true,
         3},
        {"the slime itself counts", {{"8002", 1, 60}, {"8003", 2, 100}}, true, 1},
        {"healed during the wait: slot 1", {{"8002", 2, 100}, {"8003", 3, 50}}, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyLane lane;
        lane.roles_at({1});
        std::vector<EnemyBattle*> enemies;
        for (const auto& [id, slot, pct] : c.enemies)
            enemies.push_back(lane.enemy(id, slot));
        lane.frames(1);
        // Index 0 is the slime in every case, and the list keeps the joining order, which decides
        // a tie.
        for (size_t i = 0; i < enemies.size(); ++i)
            enemies[i]->set_hp(enemies[i]->max_hp() * std::get<2>(c.enemies[i]) / 100);
        EnemyBattle* slime = enemies[0];
        slime->set_sp(30);
        lane.clock.now = 1.0;
        lane.frames(1);
        auto& b = behaviour_of(slime);
        // A wait time above zero is the sign that the skill has been announced and is counting
        // down.
        EXPECT_EQ(b.skillWaitTime > 0, c.announces);
        if (!c.announces) {
            // Going far past the time of any wait shows that the skill was not merely late.
            lane.clock.now = 5.0;
            lane.frames(2);
            EXPECT_TRUE(lane.clock.cmds.empty());
            continue;
        }
        EXPECT_EQ(slime->message_box()->msgBoxState(), "open");
        // Healing between the two steps leaves the announcement standing but takes away its
        // reason, so a target remembered from the announcement would show up as slot 3.
        if (c.healAllDuringWait)
            for (EnemyBattle* e : enemies)
                e->set_hp(e->max_hp());
        lane.clock.now = 1.6;
        lane.frames(1);
        ASSERT_EQ(lane.clock.cmds.size(), 1u);
        EXPECT_EQ(lane.clock.cmds[0].skillId, "8002-11");
        EXPECT_EQ(lane.clock.cmds[0].posIdx, c.slotAtQueue);
        EXPECT_TRUE(lane.clock.cmds[0].skIsEnemy);
        // The cost of 16 is paid at the queuing.
        EXPECT_EQ(slime->sp(), 14);
    }
}

TEST(Slime8002, TheBottleHealsWhoeverStandsAtTheSlotOrTheSlimeMisses) {
    struct Case {
        const char* name;
        int64_t slot;
        bool someoneThere;
    };
    // In the second case the hurt ally still stands on slot 2 while the skill is sent to slot 3.
    // The slot alone decides, and the bottle is not redirected to whoever needs it.
    const Case cases[] = {{"an ally", 2, true}, {"nobody: the miss move", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyLane lane;
        lane.roles_at({1});
        EnemyBattle* slime = lane.enemy("8002", 1);
        EnemyBattle* ally = lane.enemy("8003", 2);
        lane.frames(1);
        // The missing 40 hp leave room for the largest heal of 10, so the cap at full hp cannot
        // cut the measured amount.
        ally->set_hp(ally->max_hp() - 40);
        int64_t hp = ally->hp();
        slime->role_to_skill("8002-11", "1", c.slot, true);
        // The bottle and the miss move are gone again by the time the slime is idle, so both are
        // looked for after each frame and remembered.
        bool sawBottle = false;
        bool missed = false;
        // The frame limit keeps a skill that never ends from hanging the run; the idle check after
        // the loop then fails instead.
        for (int i = 0; i < 300 && slime->state() != ActionState::Idle; ++i) {
            lane.frames(1);
            sawBottle = sawBottle || lane.fightEffects->effect_count() > 0;
            missed = missed || slime->moveStateCache == "goMiss";
        }
        EXPECT_EQ(slime->isActionPlaying(), "Idle");
        EXPECT_EQ(sawBottle, c.someoneThere);
        EXPECT_EQ(missed, !c.someoneThere);
        // "8002-11": 8 to 10 hp.
        if (c.someoneThere) {
            EXPECT_GE(ally->hp() - hp, 8);
            EXPECT_LE(ally->hp() - hp, 10);
        } else {
            EXPECT_EQ(ally->hp(), hp);
        }
        // No bottle is left pending.
        EXPECT_EQ(dl::rec_int(dl::rec_get(slime->behaviour()->privateData, "skill_8002_11_cache"),
                              "rolePosIdx", 0),
                  -1);
    }
}

// ---------------- 8003 ----------------

TEST(Slime8003, TheSkillAddsTenToTwelveArmourInPlaceWithoutSmoke) {
    // Starting from 5 as well as 0 shows that the skill adds to the armour already there and does
    // not replace it.
    for (int64_t startArmour : {0, 5}) {
        EnemyLane lane;
        lane.roles_at({1});
        EnemyBattle* slime = lane.enemy("8003", 1);
        lane.frames(1);
        slime->set_armor(startArmour);
        double x = slime->position().x;
        slime->role_to_skill("8003-11", "1", -1, true);
        bool smoke = false;
        for (int i = 0; i < 300 && slime->state() != ActionState::Idle; ++i) {
            lane.frames(1);
            smoke = smoke || lane.fxEffects->effect_count() > 0;
        }
        EXPECT_EQ(slime->isActionPlaying(), "Idle");
        EXPECT_GE(slime->armor() - startArmour, 10);
        EXPECT_LE(slime->armor() - startArmour, 12);
        EXPECT_FALSE(smoke);
        EXPECT_NEAR(slime->position().x, x, 1.0);
        // Its walk to an attack does raise dust.
        slime->role_to_attack();
        lane.frames(1);
        // This also proves the smoke check above means something: the same effect count does rise
        // when the slime walks.
        EXPECT_GT(lane.fxEffects->effect_count(), 0u);
        lane.until_idle(slime);
    }
}

// ---------------- 8011 ----------------

TEST(Goblin8011, TheThrowDistanceIsAimedAtARoleAndFollowsTheGoblinsSlot) {
    // The goblin keeps a distance, not a target. Thrown from slot s with d = 4 it lands on role
    // slot d - s + 1: from 4 that is 1, and from 1 it is 4, where nobody stands. From slot 5 the
    // result is 0, which crosses to the goblin's own side and reaches enemy slot 1.
    struct Case {
        const char* name;
        int64_t from, roleSlot;
        int64_t movedTo; // 0: stays
        const char* firstArrow;
        const char* afterMove;
        const char* hits; // "aimed", "front" (the role on slot 1), "ally" or "nobody"
    };
    // Aimed from slot 2 at the role on slot 3: d = 3 + 2 - 1 = 4.
    const Case cases[] = {
        {"stays", 2, 3, 0, "front-role-3", "", "aimed"},
        {"pushed back two: role slot 1", 2, 3, 4, "front-role-3", "front-role-1", "front"},
        {"pushed back three: its own side", 2, 3, 5, "front-role-3", "front-enemy-1", "ally"},
        {"moved forward: one slot deeper", 2, 3, 1, "front-role-3", "front-role-4", "nobody"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyLane lane;
        RoleBattle* aimed = lane.role(1, c.roleSlot);
        EnemyBattle* goblin = lane.enemy("8011", c.from);
        EnemyBattle* ally = lane.enemy("8001", 1);
        lane.frames(1);
        // Whatever the first frame wrote is dropped, so the counts and indexes below start at the
        // announcement.
        lane.ports.arrows.clear();
        goblin->set_sp(25);
        lane.clock.now = 1.0;
        lane.frames(1);
        auto& b = behaviour_of(goblin);
        ASSERT_GT(b.skillWaitTime, 0);
        // The cache holds the distance, here 3 + 2 - 1 = 4, and not the role's slot 3.
        EXPECT_EQ(dl::rec_int(b.privateData, "skill_8011_11_cache", -1), c.roleSlot + c.from - 1);
        // Announcing first removes any older arrow and then adds the new one, which is why the new
        // one carries the 0.25 handed back by the removal.
        ASSERT_EQ(lane.ports.arrows.size(), 2u);
        EXPECT_EQ(lane.ports.arrows[0], "del 8011-11");
        EXPECT_EQ(lane.ports.arrows[1], dl::str("add 8011-11 ", c.firstArrow, " 1.5 0.25"));
        // A role takes the front slot after the aim was taken.
        RoleBattle* front = lane.role(2, 1);
        if (c.movedTo) {
            // A slot move during the wait re-aims, keeping the countdown.
            b.role_pos_move_tween_before_hook(goblin->posIdx, c.movedTo);
            // Moving forward takes the goblin to the ally's slot, so the ally changes to slot 2 to
            // keep one unit per slot. In the pushed-back cases it stays on slot 1, where the
            // shortest throw lands.
            if (c.movedTo == 1) ally->posIdx = 2;
            goblin->posIdx = c.movedTo;
            // Two lines from the announcement and two from the re-aim; index 3 is the new arrow.
            ASSERT_EQ(lane.ports.arrows.size(), 4u);
            EXPECT_EQ(lane.ports.arrows[3], dl::str("add 8011-11 ", c.afterMove, " 1.5 0.25"));
        }
        // The wait is over: the arrow goes, the cost is paid, the command queued.
        lane.ports.arrows.clear();
        // The wait of 1.5 began at 1.0 and so ends at 2.5. A move in between must not have pushed
        // that back.
        lane.clock.now = 2.6;
        lane.frames(1);
        ASSERT_EQ(lane.clock.cmds.size(), 1u);
        // The command names no slot, so the landing place has to come from the kept distance and
        // the goblin's slot.
        EXPECT_EQ(lane.clock.cmds[0].posIdx, -1);
        EXPECT_FALSE(lane.clock.cmds[0].skIsEnemy);
        EXPECT_EQ(lane.ports.arrows, std::vector<std::string>{"del 8011-11"});
        EXPECT_EQ(goblin->sp(), 5);
        std::map<std::string, UnitBattle*> units = {
            {"aimed", aimed}, {"front", front}, {"ally", ally}};
        std::map<std::string, int64_t> before;
        for (const auto& [name, u] : units)
            before[name] = u->hp();
        // The timeline here only records the command, so the throw is started directly. The 30
        // frames after it let a hit that lands late still count.
        ASSERT_TRUE(lane.run_skill(goblin, "8011-11"));
        lane.frames(30);
        // "8011-11": 14 to 16 hp, to the one unit standing where it lands.
        for (const auto& [name, u] : units) {
            // Each unit is checked both ways: the expected one must lose at least 14 hp and the
            // others must not. "nobody" matches no name in the map, so there all three have to be
            // spared.
            EXPECT_EQ(before[name] - u->hp() >= 14, name == c.hits) << name;
        }
        // Hitting its own side: anger over the ally, sweat over the goblin.
        if (std::string(c.hits) == "ally") {
            EXPECT_EQ(ally->message_box()->msgType(), "msgmoji");
            EXPECT_EQ(goblin->message_box()->msgType(), "msgmoji");
            EXPECT_EQ(goblin->message_box()->msgBoxState(), "open");
        }
    }
}

// Falling short of sp during the countdown must cancel it for good: the wait time returns to 0,
// the message box closes and no command follows later.
TEST(Goblin8011, LackingTheSpRemovesItsArrowEveryFrameAndWithdrawsTheAnnouncement) {
    EnemyLane lane;
    lane.roles_at({1});
    EnemyBattle* goblin = lane.enemy("8011", 1);
    lane.frames(1);
    goblin->set_sp(25);
    lane.clock.now = 1.0;
    lane.frames(1);
    ASSERT_GT(behaviour_of(goblin).skillWaitTime, 0);
    lane.ports.arrows.clear();
    goblin->set_sp(5);
    lane.frames(3);
    EXPECT_EQ(behaviour_of(goblin).skillWaitTime, 0);
    EXPECT_EQ(goblin->message_box()->msgBoxState(), "close");
    // Three frames give exactly three removals, so the removal is repeated each frame even after
    // the arrow is gone, and no new arrow is added.
    EXPECT_EQ(lane.ports.arrows,
              (std::vector<std::string>{"del 8011-11", "del 8011-11", "del 8011-11"}));
    lane.clock.now = 5.0;
    lane.frames(2);
    EXPECT_TRUE(lane.clock.cmds.empty());
}

// ---------------- 8012 ----------------

TEST(Goblin8012, AnnouncesTheChargeOnlyFromSlotFourOrFive) {
    // Sp and clock are the same for each slot, so the slot is the only thing that can change the
    // decision.
    for (int64_t slot = 1; slot <= 5; ++slot) {
        SCOPED_TRACE(slot);
        EnemyLane lane;
        lane.roles_at({1});
        EnemyBattle* goblin = lane.enemy("8012", slot);
        lane.frames(1);
        goblin->set_sp(30);
        lane.clock.now = 1.0;
        lane.frames(1);
        EXPECT_EQ(behaviour_of(goblin).skillWaitTime > 0, slot > 3);
    }
}

// Units ahead of the goblin step back only as far as needed to free slot 1. From 5 with others on
// 1 and 3, the first goes to 2, which was empty, and the unit on 3 stays. From 4 with others on 1
// and 2 there is no gap before the goblin's old slot, so both shift.
TEST(Goblin8012, TheChargeMovesItToSlotOneShiftsTheOthersBackAndArmoursIt) {
    struct Case {
        const char* name;
        int64_t from;
        // Slots of the two others before and after.
        int64_t a, b, aAfter, bAfter;
    };
    const Case cases[] = {
        {"from slot 4 past two", 4, 1, 2, 2, 3},
        {"from slot 5: the gap takes the shift", 5, 1, 3, 2, 3},
        {"already at slot 1: no move, still the armour", 1, 2, 3, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the lane, so lines written while the lane is built and torn down are
        // captured too.
        LogCapture log;
        EnemyLane lane;
        lane.roles_at({1});
        EnemyBattle* goblin = lane.enemy("8012", c.from);
        EnemyBattle* a = lane.enemy("8001", c.a);
        EnemyBattle* b = lane.enemy("8003", c.b);
        lane.frames(1);
        ASSERT_TRUE(lane.run_skill(goblin, "8012-11", -1, true));
        // Extra frames let the shifted units finish sliding before slots and positions are
        // compared.
        lane.frames(60);
        EXPECT_EQ(goblin->posIdx, 1);
        EXPECT_EQ(a->posIdx, c.aAfter);
        EXPECT_EQ(b->posIdx, c.bAfter);
        EXPECT_NEAR(goblin->position().x, goblin->slot_x(1), 2.0);
        EXPECT_GE(goblin->armor(), 12);
        EXPECT_LE(goblin->armor(), 14);
        EXPECT_EQ(goblin->isActionPlaying(), "Idle");
        // An id left here would mean the move still counts as part of a running skill, although
        // the goblin looks idle.
        EXPECT_TRUE(goblin->behaviour()->posIdxMoveActiveId.empty());
        EXPECT_TRUE(log.quiet_so_far());
    }
}

// ---------------- whole fights ----------------

namespace {

// Everything two runs with the same seed are compared by, plus the outcome of the fight.
struct FightResult {
    bool ended = false;
    double battleTime = 0;
    size_t rolesLeft = 0, enemiesLeft = 0;
    std::vector<std::string> log;
};

// Three roles of the default role behaviour against a room, seeded, with the
// real timeline, to the end or 120 s of battle time.
FightResult play_room(const std::vector<std::pair<const char*, int64_t>>& room, uint64_t seed) {
    LogCapture log;
    lane_test::Lane lane;
    // Seeded before any unit is made, so random draws during their creation repeat as well as
    // those of the fight.
    dl::rng().seed_with(seed);
    auto* timeline = lane.battle->make_child<TimeLine>();
    timeline->set_units(lane.container);
    lane.container->set_timeline_node(timeline);
    for (int i = 1; i <= 3; ++i)
        lane.role(i, i, std::to_string(100 + i));
    for (const auto& [id, slot] : room)
        lane.enemy(id, slot);
    lane.frames(1);
    dev_start_fight(*lane.container, *timeline);
    // Two limits are needed. The battle clock can stand still while frames go on, so the cap of 60
    // * 900 = 54000 frames ends the loop even if 120 s of battle time are never reached.
    for (int i = 0;
         i < 60 * 900 && !lane.container->fight_ended() && timeline->timeLineBattleTime() <= 120;
         ++i)
        lane.frames(1);
    lane.frames(60);
    FightResult f;
    f.ended = lane.container->fight_ended();
    f.battleTime = timeline->timeLineBattleTime();
    for (UnitBattle* u : lane.container->units())
        ++(u->is_enemy() ? f.enemiesLeft : f.rolesLeft);
    // The lines of the fight, from its start, without the notes written
    // once per process (placeholder pictures first shown).
    bool started = false;
    for (const auto& line : log.lines) {
        started = started || line.text.find("[Battle]") == 0;
        if (started && line.text.find("[Assets]") != 0) f.log.push_back(line.text);
        // Errors count over the whole capture, including the lines before the fight starts that
        // are left out of the compared log. The failure is recorded without stopping, so all of
        // them are reported.
        if (line.level == dl::LogLevel::Error) ADD_FAILURE() << line.text;
    }
    return f;
}

} // namespace

// Each room is played twice in one process with the same seed. State carried over from the first
// run would therefore show as a difference in the second.
TEST(EnemyFamilyFights, ASlimeAndAGoblinRoomPlayToAnEndWithin120SecondsAndReplayBySeed) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int64_t>> room;
        uint64_t seed;
    };
    const Case cases[] = {
        {"slimes", {{"8001", 1}, {"8002", 2}, {"8003", 3}}, 1},
        {"slimes", {{"8001", 1}, {"8002", 2}, {"8003", 3}}, 9},
        {"goblins", {{"8011", 1}, {"8012", 4}}, 1},
        {"goblins", {{"8011", 1}, {"8012", 4}}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(dl::str(c.name, " seed ", c.seed));
        FightResult a = play_room(c.room, c.seed);
        ASSERT_TRUE(a.ended);
        EXPECT_LE(a.battleTime, 120);
        // One side must be empty, and both being empty is accepted too.
        EXPECT_TRUE(a.rolesLeft == 0 || a.enemiesLeft == 0);
        FightResult b = play_room(c.room, c.seed);
        // Comparing line by line points to the first moment two runs part, which the final time
        // alone would not show.
        EXPECT_EQ(a.log, b.log);
        EXPECT_EQ(a.battleTime, b.battleTime);
    }
}
