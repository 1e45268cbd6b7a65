// The battle's action sequence, injury, recovery and death, driven frame by
// frame on a headless lane with a fixed frame time and a seeded source.

#include <functional>

#include <gtest/gtest.h>

#include "Components/Dialog/MessageBox.h"
#include "ComponentsEffect/LeafEffect.h"
#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/Topbar/TimeLineSchedule.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "engine/animation/animation.h"
#include "engine/render/particles.h"
#include "tests/support/lane_fixture.h"
#include "tests/support/log_capture.h"

using dl::Record;
using testing_support::LogCapture;

namespace {

// What the units ask of the interface, the room and the timeline, as lines.
struct Journal : BattleUnitPorts, lane_test::FakeTimeline {
    std::vector<std::string> lines;
    // The tests move this clock by hand, apart from the frames. That is how they show that a wait
    // runs on battle time and not on frame time.
    double battleTime = 0;
    std::vector<SkillCmd> skillCmds;

    void note(std::string s) { lines.push_back(std::move(s)); }
    // The format is unit id, kind, amount, so "number 7 hp 2" means that unit 7 lost 2 hp. The
    // expected lists below are written in this form.
    void show_number(UnitBattle& u, const std::string& kind, int64_t amount) override {
        note(dl::str("number ", u.unit_id(), " ", kind, " ", amount));
    }
    void play_sound(const std::string& name) override { note("sound " + name); }
    void add_skill_arrow(const std::string& type, int64_t eid, bool, double duration,
                         const Record& targets, double) override {
        // Only the number of targets is noted, not who they are, so one target ends the line with
        // "1".
        note(dl::str("arrows ", type, " ", eid, " ", duration, " ", targets.size()));
    }
    double delete_one_arrow_by_delay_type(const std::string& type, int64_t eid, bool) override {
        note(dl::str("arrows off ", type, " ", eid));
        return 0.0;
    }
    void handle_fight_success() override { note("fight success"); }
    void handle_fight_fail() override { note("fight fail"); }
    // Writes down the broken flag of both equipment entries, so a test can see which of them the
    // death has changed by the time it is recorded.
    void role_died_record(int64_t pid, const Record& eq) override {
        note(dl::str("died record ", pid, " eq1 broken ",
                     dl::rec_get(dl::rec_get(eq, "eq1"), "isBroken").dump(), " eq2 broken ",
                     dl::rec_get(dl::rec_get(eq, "eq2"), "isBroken").dump()));
    }
    double battle_time() const override { return battleTime; }
    void set_role_attack_cache(int64_t id, bool) override { note(dl::str("park attack ", id)); }
    // The command is stored and nothing more. No skill starts by itself here; a test that wants it
    // to run calls role_to_skill().
    void add_skill_cmd(const SkillCmd& cmd) override { skillCmds.push_back(cmd); }
    void set_head_amplified(int64_t id, bool, bool on) override {
        note(dl::str(on ? "head big " : "head small ", id));
    }

    // Compares whole lines, so the id and amount have to match as well as the kind.
    size_t count(const std::string& line) const {
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }
};

// A lane whose units report to a journal.
struct ActionLane : lane_test::Lane {
    Journal j;
    // One journal serves as both the timeline and the ports, so all lines land in one list in the
    // order in which they happened. It is attached before a test adds any unit.
    ActionLane() {
        container->set_timeline(&j);
        container->set_unit_ports(&j);
    }
    // Frames until `done` holds; false after `maxSeconds`.
    template <class F> bool run_until(F done, double maxSeconds = 10) {
        // The condition is tested before each frame, so one that already holds costs no frame at
        // all. The last test after the loop catches a condition that came true in the final frame.
        for (int i = 0; i < static_cast<int>(maxSeconds / FRAME); ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
};

// A behaviour that notes its hooks, for the order of a sequence.
std::vector<std::string>* g_hooks = nullptr;
// A template, so the same notes can be laid over a role's behaviour or an enemy's. Members of the
// base need "this->", because the compiler cannot look them up in a base that depends on a
// template argument.
template <class Base> struct Noting : Base {
    void note(const std::string& s) {
        // With no list attached the hooks stay silent, so a behaviour can run in a test that does
        // not look at the order.
        if (g_hooks) g_hooks->push_back(s);
    }
    void role_tween_before_go_hook(const std::string& m, double) override { note("before " + m); }
    void role_tween_go_attack_hook() override { note("arrive attack " + this->attackId); }
    void role_tween_go_skill_hook() override { note("arrive skill " + this->skillId); }
    void role_tween_go_back_attack_hook() override {
        // The line contains the id and the state at the moment of the hook, which shows whether
        // the action was already closed when it ran.
        note("back attack ids '" + this->attackId + "' state " +
             std::string(this->unit()->isActionPlaying()));
    }
    void role_tween_go_back_skill_hook() override {
        // The base runs first, so the line shows the ids as they stand after its own work.
        Base::role_tween_go_back_skill_hook();
        note("back skill ids '" + this->skillId + this->skillLevel + "'");
    }
    void handle_damage_spec(std::vector<HitRecord>& list) override {
        note(dl::str("damage spec ", list.size()));
    }
};

// An enemy whose one skill runs the standard decision.
struct SkillEnemy : Noting<EnemyBehaviour> {
    // Fills in only the skill and its one arrow target. Cost, waiting and queueing come from
    // standard_skill_decision(), which is what the EnemySkill tests examine.
    void process_decision() override {
        SkillDecision d;
        d.skillId = "8001-11";
        d.arrowTargets = Record::array({"front-role-1"});
        standard_skill_decision(d);
    }
    void handle_role_skill(const std::string& id, const std::string& lv, int64_t, bool) override {
        skillId = id;
        skillLevel = lv;
        UnitBattle* self = unit();
        // The skill is a move of 1 px to the left, just enough to go through the whole sequence of
        // going, arriving, acting and coming back. It adds no hurt entries.
        self->set_role_battle_to_move("goSkill", self->position().x - 1);
    }
};

// Registers a behaviour for one id for the test's lifetime.
struct BehaviourFor {
    std::string id;
    // The id is moved into the member first and read from there, as the parameter is empty
    // afterwards. Create this object before the unit, so that the override is in place when the
    // unit's behaviour is made.
    BehaviourFor(std::string unitId, UnitBehaviourMaker maker) : id(std::move(unitId)) {
        set_unit_behaviour_override(id, std::move(maker));
    }
    // The registry is global; passing null takes the override out again, so the next test gets the
    // ordinary behaviour for this id.
    ~BehaviourFor() { set_unit_behaviour_override(id, nullptr); }
};

} // namespace

TEST(BattleAction, OneAttackRunsTargetsMoveHitsGainsBackAndEndOrder) {
    std::vector<std::string> hooks;
    g_hooks = &hooks;
    BehaviourFor b("101", [] { return std::make_unique<Noting<RoleBehaviour>>(); });
    ActionLane lane;
    RoleBattle* role = lane.role(1, 1);
    EnemyBattle* enemy = lane.enemy("8001", 1);
    lane.frames(1);
    double home = role->position().x;
    // Sp and av start from 0 so that the totals at the end are exactly the gains of this one
    // attack.
    role->set_sp(0);
    role->set_av(0);
    int64_t enemyHp = enemy->hp();

    role->role_to_attack();
    EXPECT_EQ(role->isActionPlaying(), "Attack");
    EXPECT_EQ(role->behaviour()->attackId, "101-01");
    EXPECT_EQ(role->behaviour()->attackLevel, "1");
    // One target makes one entry, even for an attack that hits twice; the number of hits is kept
    // in the entry's num.
    ASSERT_EQ(role->hurt_roles.size(), 1u);
    EXPECT_EQ(role->hurt_roles[0].node.get(), enemy);
    EXPECT_EQ(role->hurt_roles[0].hp, "3-5");
    EXPECT_EQ(role->hurt_roles[0].num, 2);
    // An action move kicks up the full burst of leaves, not a walk's.
    EXPECT_TRUE(role->leaf_effect()->particles()->emitting());
    EXPECT_EQ(role->leaf_effect()->particles()->amount(), LeafEffect::LEAF_AMOUNT);
    // The move: 280 px/s (at least 0.1 s); the clip starts on arrival.
    double dx = std::abs(lane.slot_x(true, 1) - 14 - home);
    // Counts how often the condition is asked, which is once per frame and once more at the
    // arrival. The tolerance of three frames below allows for that.
    int arriveFrames = 0;
    ASSERT_TRUE(lane.run_until([&] {
        ++arriveFrames;
        return !hooks.empty() && hooks.back().rfind("arrive", 0) == 0;
    }));
    // A distance of 140 px would take 0.5 s. For 14 px the speed alone would give 0.05 s, so the
    // minimum of 0.1 s applies.
    EXPECT_NEAR(arriveFrames * lane.FRAME, std::max(dx / 280, 0.1), 3 * lane.FRAME);
    ASSERT_TRUE(lane.run_until([&] { return role->state() == ActionState::Idle; }));
    EXPECT_NEAR(role->position().x, home, 0.01);
    // Two hits of the one entry (num 2), each 3..5 against no armour.
    EXPECT_GE(enemyHp - enemy->hp(), 6);
    EXPECT_LE(enemyHp - enemy->hp(), 10);
    EXPECT_TRUE(role->hurt_roles.empty());
    EXPECT_EQ(role->sp(), 20); // addSp 10 per hit
    EXPECT_EQ(role->av(), 2);  // addAv 1 per hit
    // The damage hook appears twice because the attack has two hits, each with one record. At the
    // way back the attack id is already empty and the state already Idle, so code in that hook
    // cannot rely on either.
    EXPECT_EQ(hooks, (std::vector<std::string>{
                         "before goAttack", "arrive attack 101-01", "damage spec 1",
                         "damage spec 1", "before backAttack", "back attack ids '' state Idle"}));
    EXPECT_TRUE(role->behaviour()->attackLevel.empty());
    // The list is a local of this test, so the global pointer must let go of it before the
    // function ends.
    g_hooks = nullptr;
}

// One call to hurt_role() spends one hit of each entry. Entries with no hits left are dropped, and
// the others wait for the next call.
TEST(BattleAction, HurtEntriesAreWalkedLastFirstWithTheBonusAndUsedUpByTheirHits) {
    ActionLane lane;
    RoleBattle* role = lane.role(1, 1);
    EnemyBattle* a = lane.enemy("8001", 1);
    EnemyBattle* b = lane.enemy("8001", 2);
    EnemyBattle* gone = lane.enemy("8001", 3);
    lane.frames(1);
    // The state decides which bonus is added: in an attack it is "attackDamage", outside an action
    // it is "skillDamage".
    role->set_action_state(ActionState::Attack);
    role->role_buff_add(role, "attackDamage", 0, 3, false, 100);
    role->role_buff_add(role, "silence", 1, 0, false, 100); // one attack
    role->set_sp(0);
    role->set_av(0);
    struct Entry {
        EnemyBattle* node;
        const char* hp;
        int64_t num;
    };
    // The three entries cover three situations: a has hits to spare, b is used up by one, and the
    // third one's target will be freed before the hit. Each entry is worth 5 sp and 1 av per hit.
    for (Entry e : {Entry{a, "0-0", 3}, Entry{b, "2-2", 1}, Entry{gone, "1-1", 1}})
        role->hurt_roles.push_back({e.node, e.hp, "0-0", 5, 1, e.num});
    gone->queue_free(); // a freed target: gains only
    // The frame lets the queued free take place, so hurt_role() meets an entry whose node is
    // really gone.
    lane.frames(1);
    int64_t aHp = a->hp(), bHp = b->hp();
    role->hurt_role();
    EXPECT_EQ(aHp - a->hp(), 3); // "0-0" + bonus 3
    EXPECT_EQ(bHp - b->hp(), 5); // 2 + 3
    EXPECT_EQ(role->sp(), 0);    // silenced in an attack: no sp
    EXPECT_EQ(role->av(), 3);    // av for every record, the gone one too
    // Entries b and gone had one hit each and are used up. Entry a had three and keeps two.
    ASSERT_EQ(role->hurt_roles.size(), 1u);
    EXPECT_EQ(role->hurt_roles[0].num, 2);
    // Out of an action: the skill bonus (none), no silence rule.
    role->set_action_state(ActionState::Idle);
    role->role_buff_add(role, "skillDamage", 0, -5, false, 100);
    aHp = a->hp();
    // Only a is left, and its hit is 0 - 5. Without the floor at 0 the enemy would gain 5 hp from
    // being struck.
    role->hurt_role();
    EXPECT_EQ(a->hp(), aHp); // 0 - 5 is held at 0
    EXPECT_EQ(role->sp(), 5);
}

TEST(BattleInjury, DamageGoesThroughReductionArmourHpSpAndRebound) {
    struct Case {
        const char* what;
        int64_t armor, injHp, injSp;
        // True passes the enemy's id 7 as the attacker, false passes -1, which means that nobody
        // in particular did it, as with damage from an effect.
        bool attacker;
        // Zero means that the buff is not added at all, so most cases run without any buff on the
        // role.
        double reduce, rebound;
        int64_t hpLost, armorLeft, spLost;
        std::vector<std::string> lines; // numbers and sounds in order
        int64_t attackerHpLost;
    };
    // The hit passes through the steps in a fixed order. With 4 armour and a hit of 10, the armour
    // takes 4 and shows it, and the remaining 6 go to hp. A reduction of 3 turns a hit of 2 into
    // 0, not -1, and then neither a number nor a sound appears.
    const std::vector<Case> cases = {
        {"armour absorbs",
         8,
         5,
         0,
         true,
         0,
         0,
         0,
         3,
         0,
         {"number 1 armor 5", "sound HurtArmor"},
         0},
        {"armour exactly used up", 8, 8, 0, true, 0, 0, 0, 0, 0, {"number 1 armor 8"}, 0},
        {"armour broken",
         4,
         10,
         0,
         true,
         0,
         0,
         6,
         0,
         0,
         {"number 1 armor 4", "number 1 hp 6", "sound HurtHp"},
         0},
        {"plain hp and sp",
         0,
         7,
         4,
         false,
         0,
         0,
         7,
         0,
         4,
         {"number 1 hp 7", "sound HurtHp", "number 1 sp 4"},
         0},
        {"reduction with attacker", 0, 2, 0, true, 3, 0, 0, 0, 0, {}, 0},
        {"no reduction without attacker",
         0,
         2,
         0,
         false,
         3,
         0,
         2,
         0,
         0,
         {"number 1 hp 2", "sound HurtHp"},
         0},
        {"rebound strikes the acting attacker",
         0,
         5,
         0,
         true,
         0,
         2,
         5,
         0,
         0,
         {"number 1 hp 5", "sound HurtHp", "number 7 hp 2", "sound HurtHp"},
         2},
        {"no rebound without attacker",
         0,
         5,
         0,
         false,
         0,
         2,
         5,
         0,
         0,
         {"number 1 hp 5", "sound HurtHp"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own lane, so buffs, armour and lost hp cannot carry over into the
        // next.
        ActionLane lane;
        RoleBattle* role = lane.role(1, 1);
        EnemyBattle* enemy = lane.enemy("8001", 1, 7);
        lane.frames(1);
        role->set_armor(c.armor);
        role->set_sp(10);
        if (c.reduce) role->role_buff_add(nullptr, "reduceDamageHp", 0, c.reduce, false, 100);
        if (c.rebound) role->role_buff_add(nullptr, "reboundDamage", 0, c.rebound, false, 100);
        // The attacker has to be in an action for the rebound to reach it, so it is put into its
        // attack by hand.
        enemy->set_action_state(ActionState::Attack);
        int64_t hp = role->hp(), enemyHp = enemy->hp();
        // Setting up the units and buffs may have written lines of its own; only what the hit
        // causes is compared.
        lane.j.lines.clear();
        role->role_injured(c.injHp, c.injSp, c.attacker ? 7 : -1, true);
        EXPECT_EQ(hp - role->hp(), c.hpLost);
        EXPECT_EQ(role->armor(), c.armorLeft);
        EXPECT_EQ(10 - role->sp(), c.spLost);
        EXPECT_EQ(lane.j.lines, c.lines);
        EXPECT_EQ(enemyHp - enemy->hp(), c.attackerHpLost);
        // The raw hit decides the flinch, before reduction and armour.
        EXPECT_EQ(role->isActionPlaying(), c.injHp > 0 ? "Injured" : "Idle");
    }
}

TEST(BattleInjury, ADyingUnitTakesNothingAndBadAmountsAreHeldAtZero) {
    ActionLane lane;
    RoleBattle* role = lane.role(1, 1);
    EnemyBattle* enemy = lane.enemy("8001", 1, 7);
    lane.frames(1);
    // Far more damage than the enemy has hp. The hp stops at 0, as the check further down shows,
    // and does not go negative.
    enemy->role_injured(1000, 0, 1, false);
    lane.frames(1);
    ASSERT_TRUE(enemy->is_died());
    lane.j.lines.clear();
    // A unit stays in the lane while its death plays, so further hits can still reach it. They
    // must show no number, play no sound and leave the hp at 0.
    enemy->role_injured(5, 5, 1, false);
    EXPECT_TRUE(lane.j.lines.empty());
    EXPECT_EQ(enemy->hp(), 0);

    LogCapture log;
    int64_t hp = role->hp();
    // Subtracting a negative amount would heal the unit: -4 would add 4 hp. Both amounts are held
    // at 0, and a warning names the function.
    role->role_injured(-4, -1, -1, false);
    EXPECT_EQ(role->hp(), hp);
    EXPECT_TRUE(lane.j.lines.empty());
    EXPECT_TRUE(log.has(dl::LogLevel::Warning, "role_injured"));
}

TEST(BattleRecovery, TheGainActuallyMadeIsShown) {
    ActionLane lane;
    RoleBattle* role = lane.role(1, 1);
    lane.frames(1);
    // The role is 4 hp short, so a recovery of 15 makes a gain of 4, and 4 is the number shown.
    // The other three calls add no line, which leaves a single one in the journal.
    role->set_hp(role->max_hp() - 4);
    role->set_sp(role->max_sp());
    lane.j.lines.clear();
    role->role_recovery("hp", 15);
    role->role_recovery("hp", 15); // already full: no number
    role->role_recovery("sp", 5);  // full: no number
    role->role_recovery("av", 1);  // av never shows one
    EXPECT_EQ(role->hp(), role->max_hp());
    EXPECT_EQ(lane.j.lines, std::vector<std::string>{"number 1 addHp 4"});
}

TEST(BattleAction, AnAttackWithoutTargetMissesAndComesBack) {
    ActionLane lane;
    EnemyBattle* enemy = lane.enemy("8001", 2);
    lane.frames(1);
    double home = enemy->position().x;
    enemy->role_to_attack();
    // There is no role in the lane, so the attack turns into a miss at once and no hurt entry is
    // made.
    EXPECT_EQ(enemy->moveStateCache, "goMiss");
    EXPECT_TRUE(enemy->hurt_roles.empty());
    // The way back starts only after the unit has arrived and its miss has played, so this one
    // wait covers both.
    ASSERT_TRUE(lane.run_until([&] { return enemy->moveStateCache == "backMiss"; }));
    EXPECT_EQ(enemy->message_box()->msgType(), "msgmoji");
    EXPECT_EQ(enemy->message_box()->msgBoxState(), "open");
    ASSERT_TRUE(lane.run_until([&] { return enemy->state() == ActionState::Idle; }));
    EXPECT_NEAR(enemy->position().x, home, 0.01);
    // An enemy keeps its attack level.
    EXPECT_EQ(enemy->behaviour()->attackLevel, "1");
    EXPECT_TRUE(enemy->behaviour()->attackId.empty());

    // A back move ending in a wrong state is logged and changes nothing.
    LogCapture log;
    enemy->set_role_battle_to_move("backMiss", home);
    // The state is checked on arrival, not when the move is ordered, so the move needs some frames
    // to finish before the log is read.
    lane.frames(12);
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "[enemy backMiss]状态识别失败: 1"));
    EXPECT_EQ(enemy->isActionPlaying(), "Idle");
}

// The last enemy can fall while a role is still on its way: a miss toward
// the lane centre, its "Miss" clip, the move back. The fight's end clears the
// role's action; nothing of it may play on or end later (the move back used
// to arrive in "Idle" and log a wrong state).
TEST(BattleAction, TheFightsEndCallsOffAnActionUnderWay) {
    struct Case {
        const char* phase;
        // Tells when the wanted phase has been reached. The phases are told apart by the name of
        // the current move, and where that is not enough by the clip that is playing.
        std::function<bool(RoleBattle&)> reached;
    };
    const std::vector<Case> cases = {
        {"on the way to the lane centre",
         [](RoleBattle& r) { return r.moveStateCache == "goMiss"; }},
        {"in the Miss clip",
         [](RoleBattle& r) {
             // The move's name is still "goMiss" while the clip plays, so the clip has to be
             // checked too; the name alone would already hold on the way there.
             return r.moveStateCache == "goMiss" &&
                    r.behaviour()->player()->current_animation() == "Miss";
         }},
        {"on the way back", [](RoleBattle& r) { return r.moveStateCache == "backMiss"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        ActionLane lane;
        RoleBattle* role = lane.role(1, 2);
        lane.frames(1);
        const double home = role->position().x;
        role->role_to_attack(); // no enemy: a miss
        ASSERT_EQ(role->moveStateCache, "goMiss");
        ASSERT_TRUE(lane.run_until([&] { return c.reached(*role); }));
        ASSERT_EQ(role->state(), ActionState::Attack);
        const double away = role->position().x;

        // The capture starts just before the reset, so only messages caused by calling off the
        // action are counted.
        LogCapture log;
        lane.container->reset_role_data();
        EXPECT_EQ(role->state(), ActionState::Idle);
        // The name of the last move stays in place after the reset. If it is still the same four
        // seconds later, no new move of the action has begun.
        const std::string lastMove = role->moveStateCache;
        lane.seconds(4);

        EXPECT_FALSE(log.has(dl::LogLevel::Error, "backMiss"));
        EXPECT_EQ(role->moveStateCache, lastMove) << "no further action move";
        EXPECT_NE(role->behaviour()->player()->current_animation(), "Miss");
        EXPECT_EQ(role->state(), ActionState::Idle);
        // Calling off the action does not leave the role standing where it was: it walks back to
        // its slot, and 1 px is close enough for a walk.
        EXPECT_NEAR(role->position().x, home, 1.0) << "walked home from " << away;
    }
}

// A unit killed while it is on its way (an attack, or a miss and its way
// back) goes straight to "Died": its clip plays to the end and completes the
// death; the rest of the action does not run (the arrival used to start the
// attack clip over the "Died" clip, so the death never completed and a fight
// whose last role fell so never ended).
TEST(BattleAction, AUnitKilledOnItsWayDiesAndTheRestOfTheActionDoesNotRun) {
    struct Case {
        const char* phase;
        // With an enemy present the attack has a target and starts as "goAttack"; without one it
        // becomes a miss, which provides the other two phases.
        bool withEnemy;
        std::function<bool(RoleBattle&)> reached;
    };
    const std::vector<Case> cases = {
        {"on the way to its target", true,
         [](RoleBattle& r) { return r.moveStateCache == "goAttack"; }},
        {"on the way to the lane centre", false,
         [](RoleBattle& r) { return r.moveStateCache == "goMiss"; }},
        {"on the way back", false, [](RoleBattle& r) { return r.moveStateCache == "backMiss"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        ActionLane lane;
        RoleBattle* role = lane.role(1, 2);
        if (c.withEnemy) lane.enemy("8001", 1);
        lane.frames(1);
        // The role leaves the tree when its death completes, and the plain pointer is useless from
        // then on. The Ref is what can still be asked.
        dl::Ref<RoleBattle> ref(role);
        role->role_to_attack();
        ASSERT_TRUE(lane.run_until([&] { return c.reached(*role); }));
        // The first two conditions hold as soon as the attack is ordered, so one more frame makes
        // sure that the unit is really on its way when it is hit.
        lane.frames(1);
        ASSERT_EQ(role->state(), ActionState::Attack);
        const std::string move = role->moveStateCache;

        LogCapture log;
        role->role_injured(100000, 0, -1, true);
        lane.frames(1);
        ASSERT_EQ(role->state(), ActionState::Died);
        EXPECT_EQ(role->behaviour()->player()->current_animation(), "Died");
        // The place is read after the death has begun, then compared two frames later. A move that
        // went on under the clip would shift the role by far more than the tolerance.
        const double at = role->position().x;
        lane.frames(2);
        // It stops where it fell, and its death completes.
        EXPECT_NEAR(role->position().x, at, 1e-9);
        EXPECT_EQ(role->moveStateCache, move);
        ASSERT_TRUE(lane.run_until([&] { return ref.gone(); }, 4));
        // The only role has fallen, so the fight is lost, and it is reported once. This report
        // depends on the "Died" clip reaching its end.
        EXPECT_EQ(lane.j.count("fight fail"), 1u);
        EXPECT_FALSE(log.has(dl::LogLevel::Error, "backMiss"));
    }
}

TEST(BattleAction, ASleepingUnitParksItsAttackAndADeadOneIgnoresIt) {
    ActionLane lane;
    EnemyBattle* enemy = lane.enemy("8001", 1, 4);
    lane.frames(1);
    enemy->set_action_state(ActionState::Sleep);
    enemy->role_to_attack();
    // The attack is handed to the timeline to be kept for later. It is the only line, so the
    // sleeping unit did nothing else, and its state below is still Sleep.
    EXPECT_EQ(lane.j.lines, std::vector<std::string>{"park attack 4"});
    EXPECT_EQ(enemy->isActionPlaying(), "Sleep");
}

TEST(EnemySkill, AnnouncedWaitedOnBattleTimePaidAndQueued) {
    std::vector<std::string> hooks;
    g_hooks = &hooks;
    BehaviourFor b("8001", [] { return std::make_unique<SkillEnemy>(); });
    ActionLane lane;
    lane.role(1, 1);
    EnemyBattle* enemy = lane.enemy("8001", 1, 3);
    auto* beh = dynamic_cast<SkillEnemy*>(enemy->behaviour());
    ASSERT_NE(beh, nullptr);
    // The skill costs 20 sp. With 10 the decision must not announce anything, and a wait time of 0
    // means that no skill is waiting.
    enemy->set_sp(10);
    lane.frames(2);
    EXPECT_EQ(beh->skillWaitTime, 0.0); // below the cost of 20
    enemy->set_sp(25);
    // The wait time stores the battle time of the announcement. The clock is moved off 0 first,
    // because 0 is the value for "not waiting".
    lane.j.battleTime = 2.0;
    lane.frames(1);
    EXPECT_EQ(beh->skillWaitTime, 2.0);
    EXPECT_EQ(enemy->message_box()->msgType(), "msgskill");
    EXPECT_EQ(enemy->message_box()->msgBoxState(), "open");
    EXPECT_EQ(lane.j.count("arrows 8001-11 3 0.5 1"), 1u);
    // Battle time stands still: no use however many frames pass.
    lane.frames(60);
    EXPECT_TRUE(lane.j.skillCmds.empty());
    // The announcement came at 2.0 and the wait is 0.5 s, so 2.5 is the first moment at which the
    // skill may be queued.
    lane.j.battleTime = 2.5;
    lane.frames(1);
    ASSERT_EQ(lane.j.skillCmds.size(), 1u);
    EXPECT_EQ(lane.j.skillCmds[0].pid, 3);
    EXPECT_TRUE(lane.j.skillCmds[0].isEnemy);
    EXPECT_EQ(lane.j.skillCmds[0].skillId, "8001-11");
    // The cost is taken when the skill is queued, not when it starts: 25 - 20 leaves 5, and the
    // arrows are taken away at the same time.
    EXPECT_EQ(enemy->sp(), 5);
    EXPECT_EQ(lane.j.count("number 3 sp 20"), 1u);
    EXPECT_EQ(lane.j.count("arrows off 8001-11 3"), 1u);
    EXPECT_TRUE(beh->isSkilling);
    // No second announcement while the skill is queued or running.
    enemy->set_sp(50);
    // Now there is sp for two more skills and far more than the wait has passed, so only
    // isSkilling can be what holds back a second command.
    lane.j.battleTime = 9;
    lane.frames(5);
    EXPECT_EQ(lane.j.skillCmds.size(), 1u);
    EXPECT_EQ(beh->skillWaitTime, 0.0);

    // The timeline starts it: enlarged head, BeforeSkill, the skill, back.
    hooks.clear();
    // The journal only collects commands, so the test starts the skill itself, in the place of the
    // timeline.
    enemy->role_to_skill("8001-11", "1", -1, false);
    EXPECT_EQ(enemy->isActionPlaying(), "Skill");
    EXPECT_EQ(lane.j.count("head big 3"), 1u);
    ASSERT_TRUE(lane.run_until([&] { return enemy->state() == ActionState::Idle; }));
    EXPECT_EQ(lane.j.count("head small 3"), 1u);
    EXPECT_FALSE(beh->isSkilling);
    // "damage spec 0" shows that the damage step runs even when the skill has no hurt entries. By
    // the time the last line is written, the skill's id and level are empty again.
    EXPECT_EQ(hooks,
              (std::vector<std::string>{"before goSkill", "arrive skill 8001-11", "damage spec 0",
                                        "before backSkill", "back skill ids ''"}));
    g_hooks = nullptr;
}

TEST(EnemySkill, AnSpLossBelowTheCostWithdrawsTheAnnouncementAndSleepHoldsTheUse) {
    BehaviourFor b("8001", [] { return std::make_unique<SkillEnemy>(); });
    ActionLane lane;
    lane.role(1, 1);
    EnemyBattle* enemy = lane.enemy("8001", 1, 3);
    auto* beh = dynamic_cast<SkillEnemy*>(enemy->behaviour());
    enemy->set_sp(30);
    lane.j.battleTime = 1;
    lane.frames(1);
    ASSERT_GT(beh->skillWaitTime, 0);
    // No hp is lost, only sp: 30 - 15 leaves 15, which is below the cost of 20. The announcement
    // is then withdrawn on the next frame, and its arrows go with it.
    enemy->role_injured(0, 15, -1, false);
    lane.frames(1);
    EXPECT_EQ(beh->skillWaitTime, 0.0);
    EXPECT_EQ(lane.j.count("arrows off 8001-11 3"), 1u);
    // Asleep: announced, but queued only once awake.
    enemy->set_sp(30);
    lane.frames(1);
    enemy->set_action_state(ActionState::Sleep);
    // The wait that began at battle time 1 would be over at 1.5, so at 5 only the sleep can be
    // what keeps the skill from being queued.
    lane.j.battleTime = 5;
    lane.frames(3);
    EXPECT_TRUE(lane.j.skillCmds.empty());
    enemy->set_action_state(ActionState::Idle);
    // One frame awake is enough, as the wait counted on during the sleep and does not start
    // afresh.
    lane.frames(1);
    EXPECT_EQ(lane.j.skillCmds.size(), 1u);
}

TEST(BattleDeath, VictoryAndDefeatAreReportedOnceWhenTwoUnitsDieTogether) {
    {
        ActionLane lane;
        lane.role(1, 1);
        EnemyBattle* a = lane.enemy("8001", 1);
        EnemyBattle* b = lane.enemy("8001", 2);
        lane.frames(1);
        a->role_injured(1000, 0, 1, false);
        b->role_injured(1000, 0, 1, false);
        // Both enemies are hit before any frame runs, so they die together. Waiting until one unit
        // is left means waiting for both deaths to complete, after which a second report would
        // have been made.
        ASSERT_TRUE(lane.run_until([&] { return lane.container->units().size() == 1; }));
        EXPECT_EQ(lane.j.count("fight success"), 1u);
        EXPECT_EQ(lane.j.count("fight fail"), 0u);
    }
    {
        ActionLane lane;
        RoleBattle* r1 = lane.role(1, 1);
        RoleBattle* r2 = lane.role(2, 2);
        lane.enemy("8001", 1);
        lane.frames(1);
        r1->role_injured(1000, 0, -1, false);
        r2->role_injured(1000, 0, -1, false);
        ASSERT_TRUE(lane.run_until([&] { return lane.container->units().size() == 1; }));
        // A living enemy remains in the lane, so the defeat comes from the roles alone and must
        // not be reported once for each of them.
        EXPECT_EQ(lane.j.count("fight fail"), 1u);
        EXPECT_EQ(lane.j.count("fight success"), 0u);
        // Each role's death breaks its cards and is written to the run.
        EXPECT_EQ(lane.j.count("died record 1 eq1 broken true eq2 broken false"), 1u);
        EXPECT_EQ(lane.j.count("died record 2 eq1 broken true eq2 broken false"), 1u);
    }
    {
        // The last enemy and the last role together: defeat, no victory.
        ActionLane lane;
        RoleBattle* r = lane.role(1, 1);
        EnemyBattle* e = lane.enemy("8001", 1);
        lane.frames(1);
        r->role_injured(1000, 0, -1, false);
        e->role_injured(1000, 0, -1, false);
        // Here nobody is left. Both endings would apply, and the defeat takes precedence whichever
        // unit was hit first in the frame.
        ASSERT_TRUE(lane.run_until([&] { return lane.container->units().empty(); }));
        EXPECT_EQ(lane.j.count("fight fail"), 1u);
        EXPECT_EQ(lane.j.count("fight success"), 0u);
    }
}

TEST(UnitBehaviours, AnIdWithoutAClassFallsBackToItsTemplateWithOneReport) {
    LogCapture log;
    auto enemy = make_unit_behaviour("8999", true);
    // The same unknown id is asked for a second time on purpose: both calls return a behaviour,
    // but only the first may log a warning.
    auto again = make_unit_behaviour("8999", true);
    auto boulder = make_unit_behaviour("9001", true);
    auto role = make_unit_behaviour("199", false);
    EXPECT_NE(dynamic_cast<EnemyBehaviour*>(enemy.get()), nullptr);
    // An enemy id does not always lead to the enemy template. "9001" gets the static one, which
    // has a ground prop and does not talk when a role is hurt.
    EXPECT_NE(dynamic_cast<StaticBehaviour*>(boulder.get()), nullptr);
    EXPECT_NE(dynamic_cast<RoleBehaviour*>(role.get()), nullptr);
    EXPECT_EQ(log.count(dl::LogLevel::Warning, "8999"), 1);
    // The asset is a pointer that can be null, so it is tested before the next line reads through
    // it.
    ASSERT_NE(boulder->ground_prop_asset(), nullptr);
    EXPECT_EQ(*boulder->ground_prop_asset(), "icon.png");
    // The fallback of -1 differs from the expected 0, so a missing entry would not pass as a
    // probability of zero.
    EXPECT_EQ(dl::rec_int(dl::rec_get(boulder->talkDataList, "injuredRole"), "prob", -1), 0);
}
