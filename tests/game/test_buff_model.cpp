// The buff model of a battle unit: the rules of one add (bonus, caps,
// rolls against resistance), decay by each kind, sleep's start and end, the
// tip queue and the refusal of bad input. Units stand on a headless lane;
// rolls come from the seeded source.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "engine/animation/animation.h"
#include "tests/support/lane_fixture.h"
#include "tests/support/log_capture.h"

using dl::Record;
using testing_support::LogCapture;

namespace {

using Outcome = BuffAddPlan::Outcome;

// What a unit shows and asks of the scene, as lines.
struct BuffJournal : BattleUnitPorts, BuffDisplay {
    // Both interfaces write to this one list, so a test can check the order between what the scene
    // shows and what the buff display shows.
    std::vector<std::string> lines;
    void show_number(UnitBattle& u, const std::string& kind, int64_t amount) override {
        lines.push_back(dl::str("number ", u.unit_id(), " ", kind, " ", amount));
    }
    void sleep_bubbles(UnitBattle& u, bool on) override {
        lines.push_back(dl::str("bubbles ", u.unit_id(), on ? " on" : " off"));
    }
    void add_buff_icon(const std::string& key) override { lines.push_back("icon+ " + key); }
    void remove_buff_icon(const std::string& key) override { lines.push_back("icon- " + key); }
    void clear_buff_icons() override { lines.push_back("icons cleared"); }
    void play_buff_tip(const std::string& key, bool resisted) override {
        lines.push_back(dl::str("tip ", key, resisted ? " resisted" : ""));
    }
};

// A behaviour that notes its sleep hooks and the clip it was asked for.
std::vector<std::string>* g_notes = nullptr;
// The notes go through a global because the unit's behaviour is built by a registered maker and
// the test never receives it. With g_notes null they are dropped.
struct SleepNoting : RoleBehaviour {
    static void note(const std::string& s) {
        if (g_notes) g_notes->push_back(s);
    }
    // The behaviour declares both hooks; their overrides note the unit's state at the moment of
    // the call, which shows whether the state changes before or after the hook.
    bool has_sleep_start_hook() const override { return true; }
    bool has_sleep_end_hook() const override { return true; }
    void role_sleep_start_hook() override {
        note(dl::str("start hook, state ", unit()->isActionPlaying()));
    }
    void role_sleep_end_hook() override {
        note(dl::str("end hook, state ", unit()->isActionPlaying()));
    }
    // The base method still runs, so the clip really plays and the test can ask the player for it.
    void play_role_anim(const std::string& name) override {
        note("clip " + name);
        RoleBehaviour::play_role_anim(name);
    }
};

// Ties a behaviour override to a scope. The registration is global, so without the destructor's
// reset a later test would build unit 101 with this test's behaviour.
struct BehaviourFor {
    std::string id;
    BehaviourFor(std::string unitId, UnitBehaviourMaker maker) : id(std::move(unitId)) {
        set_unit_behaviour_override(id, std::move(maker));
    }
    ~BehaviourFor() { set_unit_behaviour_override(id, nullptr); }
};

// A role and an enemy, each in slot 1 of its side, with the journal listening to both. All setup
// output is dropped, so a test's first line comes from its own first action.
struct BuffLane : lane_test::Lane {
    BuffJournal j;
    RoleBattle* role = nullptr;
    EnemyBattle* enemy = nullptr;
    std::optional<BehaviourFor> roleBehaviour;

    // `roleMaker`: the role's behaviour, registered once the lane (which
    // registers every kind's own) is made.
    explicit BuffLane(UnitBehaviourMaker roleMaker = nullptr) {
        // The override is built in place, so no temporary is destroyed that would clear the
        // registration again. It has to come before the role is made.
        if (roleMaker) roleBehaviour.emplace("101", std::move(roleMaker));
        // Set before the units are added, so they join a container that already has its ports.
        container->set_unit_ports(&j);
        add_bottom_bar({1});
        // The qualified name is needed because the members role and enemy hide the base class's
        // methods of the same names.
        role = this->Lane::role(1, 1);
        enemy = this->Lane::enemy("8001", 1);
        frames(1);
        // Both units share one display; icon and tip lines carry no unit id, so they do not tell
        // whose buff they show.
        role->buff_manage()->set_display(&j);
        enemy->buff_manage()->set_display(&j);
        j.lines.clear();
        journal.clear();
    }
    BuffManage& rb() const { return *role->buff_manage(); }
};

// The key must be a known one, because the kind found is used without a check. Only the kind and
// the time are filled in; the entries of a list kind stay empty.
BuffRecord record_of(std::string_view key, double time = 0) {
    BuffRecord r;
    r.type = *buff_kind_of(key);
    r.time = time;
    return r;
}

} // namespace

// ---------------- the rules of one add ----------------

TEST(BuffRules, OneAddIsRefusedRolledOrHeldAsTheCapsAndResistancesSay) {
    // These rows go to plan_buff_add alone, with no unit and no draw, so the arithmetic is checked
    // apart from chance. An own add holds without a roll, a passive one is rolled, and one already
    // at its cap is refused before either.
    struct Case {
        const char* what;
        const char* key;
        double currentTime; // the key's time before (stacks, seconds)
        double bTime, bNum;
        // The number comes first, the time second: {1, 2} on an add of time 3 and number 0 gives
        // time 5 and number 1. The cap is applied afterwards: tired at 16 with 3 + 2 would reach
        // 21, so only 4 are added.
        BuffAddition bonus;
        bool passive;
        // For a passive add the threshold is the probability less the resistance. A sleep or slow
        // that is already running takes off another 100: 200 - 25 - 100 = 75 for slow, 999 - 100 =
        // 899 for sleep. Running tired does not: 100 - 10 = 90. speedAddition leaves the
        // resistance out, so 100 against 50 stays 100.
        int64_t probability, resistance;
        Outcome outcome;
        int64_t threshold;
        double time, num; // what the add adds
    } cases[] = {
        {"a second passive sleep needs more than 100",
         "sleep",
         2,
         1,
         0,
         {},
         true,
         100,
         0,
         Outcome::Roll,
         0,
         1,
         0},
        {"999 lengthens a running sleep",
         "sleep",
         2,
         1,
         0,
         {},
         true,
         999,
         0,
         Outcome::Roll,
         899,
         1,
         0},
        {"slow 200 on a slowed unit of resistance 25",
         "slow",
         3,
         2,
         0,
         {},
         true,
         200,
         25,
         Outcome::Roll,
         75,
         2,
         0},
        {"a first passive slow", "slow", 0, 2, 0, {}, true, 60, 25, Outcome::Roll, 35, 2, 0},
        {"tired 18 + 5 stops at 20", "tired", 18, 5, 0, {}, false, 100, 0, Outcome::Holds, 0, 2, 0},
        {"passive tired: running adds no resistance",
         "tired",
         18,
         5,
         0,
         {},
         true,
         100,
         10,
         Outcome::Roll,
         90,
         2,
         0},
        {"tired at 20 is refused before a roll",
         "tired",
         20,
         1,
         0,
         {},
         true,
         999,
         0,
         Outcome::Refused,
         0,
         1,
         0},
        {"tired at 20 refuses an own add too",
         "tired",
         20,
         1,
         0,
         {},
         false,
         100,
         0,
         Outcome::Refused,
         0,
         1,
         0},
        {"bleed 998 + 3 adds 1", "bleed", 998, 3, 0, {}, false, 100, 0, Outcome::Holds, 0, 1, 0},
        {"passive speedAddition ignores resistance",
         "speedAddition",
         0,
         5,
         -4,
         {},
         true,
         100,
         50,
         Outcome::Roll,
         100,
         5,
         -4},
        {"the source's bonus", "tired", 0, 3, 0, {1, 2}, false, 100, 0, Outcome::Holds, 0, 5, 1},
        {"the bonus counts before the cap",
         "tired",
         16,
         3,
         0,
         {0, 2},
         false,
         100,
         0,
         Outcome::Holds,
         0,
         4,
         0},
        {"random displacement beats resistance below 900",
         "displacement",
         0,
         0,
         3,
         {},
         true,
         999,
         30,
         Outcome::Roll,
         969,
         0,
         3},
        {"an own displacement always holds",
         "displacement",
         0,
         0,
         3,
         {},
         false,
         0,
         90,
         Outcome::Holds,
         0,
         0,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuffAddPlan p = plan_buff_add(c.key, record_of(c.key, c.currentTime), c.bTime, c.bNum,
                                      c.bonus, c.passive, c.probability, c.resistance);
        EXPECT_EQ(p.outcome, c.outcome);
        // The threshold has a meaning only for a rolled add, and the amounts only for one that is
        // not refused. The other numbers in the table are placeholders and are not compared.
        if (c.outcome == Outcome::Roll) {
            EXPECT_EQ(p.threshold, c.threshold);
        }
        if (c.outcome != Outcome::Refused) {
            EXPECT_DOUBLE_EQ(p.time, c.time);
            EXPECT_DOUBLE_EQ(p.num, c.num);
        }
    }
}

TEST(BuffRules, APassiveAddHoldsExactlyWhenTheDrawIsBelowItsThreshold) {
    // Slow 200 on a slowed unit of resistance 25: threshold 75. Over many
    // seeds both outcomes occur, each exactly as the seed's draw says.
    int held = 0, resisted = 0;
    // A new lane for each seed, so that every add meets the same slow of 3 seconds.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        BuffLane lane;
        lane.rb().debuffResistance["slow"] = 25;
        lane.role->role_buff_add(nullptr, "slow", 3, 0, false, 100);
        // A second generator with the same seed foretells the draw. This works only as long as the
        // add takes its number from 0 to 99 as the first draw after seeding.
        dl::Random copy;
        copy.seed_with(seed);
        bool expected = copy.range_int(0, 99) < 75;
        // Seeded directly before the add that is tested, since draws made while the lane was set
        // up would shift the sequence away from the copy's.
        dl::rng().seed_with(seed);
        lane.role->role_buff_add(lane.enemy, "slow", 2, 0, true, 200);
        // A held add lengthens the slow from 3 to 5; a resisted one leaves it at 3 and marks the
        // tip.
        EXPECT_DOUBLE_EQ(lane.rb().buff("slow")->time, expected ? 5 : 3) << seed;
        EXPECT_EQ(lane.rb().buffTipList.back().isResistance, !expected) << seed;
        (expected ? held : resisted)++;
    }
    // Without both outcomes among the seeds, a rule that holds or fails every time could go
    // unnoticed.
    EXPECT_GT(held, 0);
    EXPECT_GT(resisted, 0);
}

// ---------------- adds on a unit ----------------

TEST(BuffAdd, KeysStackTakeTheirEffectAndQueueTipsInOrder) {
    // One add by the role on itself. Even so it can be passive, which makes it subject to the
    // roll.
    struct Step {
        const char* key;
        double time, num;
        bool passive;
        int64_t probability;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* key;
        double time; // the key's state afterwards (time, or the list's sum)
        bool running;
        std::vector<std::string> tips; // "key" or "key!" for resisted
        std::vector<std::string> lines;
    } cases[] = {
        {"armour is added once with its number and keeps nothing",
         {{"armor", 0, 5, false, 100}},
         "armor",
         0,
         false,
         {"armor"},
         {"number 1 addArmor 5"}},
        {"armour 0 shows only its tip",
         {{"armor", 0, 0, false, 100}},
         "armor",
         0,
         false,
         {"armor"},
         {}},
        {"own counts add up and show one icon",
         {{"silence", 1, 0, false, 100}, {"silence", 2, 0, false, 100}},
         "silence",
         3,
         true,
         {"silence", "silence"},
         {"icon+ silence", "icon+ silence"}},
        {"tired stops at 20, then refuses",
         {{"tired", 18, 0, false, 100}, {"tired", 5, 0, false, 100}, {"tired", 1, 0, false, 100}},
         "tired",
         20,
         true,
         {"tired", "tired", "tired!"},
         {"icon+ tired", "icon+ tired"}},
        {"bleed stops at 999",
         {{"bleed", 998, 0, false, 100}, {"bleed", 3, 0, false, 100}},
         "bleed",
         999,
         true,
         {"bleed", "bleed"},
         {"icon+ bleed", "icon+ bleed"}},
        {"a running sleep refuses a passive 100",
         {{"sleep", 2, 0, false, 100}, {"sleep", 1, 0, true, 100}},
         "sleep",
         2,
         true,
         {"sleep", "sleep!"},
         {"bubbles 1 on", "icon+ sleep"}},
        {"and 999 lengthens it",
         {{"sleep", 2, 0, false, 100}, {"sleep", 1, 0, true, 999}},
         "sleep",
         3,
         true,
         {"sleep", "sleep"},
         {"bubbles 1 on", "icon+ sleep", "icon+ sleep"}},
        {"a negative speed bonus acts without running",
         {{"speedAddition", 5, -4, true, 100}},
         "speedAddition",
         -4,
         false,
         {"speedAddition"},
         {"icon+ speedAddition"}},
        {"a passive list add that loses its roll",
         {{"attackDamage", 5, 3, true, 0}},
         "attackDamage",
         0,
         false,
         {"attackDamage!"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuffLane lane;
        // No frame runs between the steps or after them, so the tips are still queued in
        // buffTipList and none has reached the journal.
        for (const Step& s : c.steps)
            lane.role->role_buff_add(lane.role, s.key, s.time, s.num, s.passive, s.probability);
        const BuffRecord* r = lane.rb().buff(c.key);
        // A list kind keeps its entries and is judged by their sum, the other kinds by their time.
        EXPECT_DOUBLE_EQ(r->is_list() ? r->sum() : r->time, c.time);
        EXPECT_EQ(lane.rb().has_buff(c.key), c.running);
        std::vector<std::string> tips;
        for (const BuffTip& t : lane.rb().buffTipList)
            tips.push_back(t.buffType + (t.isResistance ? "!" : ""));
        EXPECT_EQ(tips, c.tips);
        // A refused or resisted add queues a tip but writes no line: the third tired add gives
        // "tired!", yet there are only two icon lines.
        EXPECT_EQ(lane.j.lines, c.lines);
    }
}

// The source's bonuses add up: 1 + (2 + 1) = 4. The second add has no source and brings only its
// own 1, which makes 5.
TEST(BuffAdd, TheSourcesBonusAddsToWhatItInflictsAndAnExtraSlotPassesBuffsOn) {
    BuffLane lane;
    lane.enemy->buff_manage()->set_buff_set_addition("tired", "time", 2);
    lane.enemy->buff_manage()->set_buff_set_addition("tired", "time", 1);
    // 999 puts the threshold far above the highest draw of 99, so a passive add like this one does
    // not depend on the seed.
    lane.role->role_buff_add(lane.enemy, "tired", 1, 0, true, 999);
    EXPECT_DOUBLE_EQ(lane.rb().buff_time("tired"), 4);
    lane.role->role_buff_add(nullptr, "tired", 1, 0, true, 999); // no source, no bonus
    EXPECT_DOUBLE_EQ(lane.rb().buff_time("tired"), 5);

    EnemyBattle* boss = lane.Lane::enemy("8901", 2);
    lane.frames(1);
    // The enemy placed in slot 2 also fills slot 3, where a unit marked isBigChild stands for it.
    // A buff given to that unit lands on the boss.
    UnitBattle* body = lane.mth.get_real_pos_idx_role(*lane.container, true, 3);
    ASSERT_TRUE(body && body->isBigChild);
    body->role_buff_add(nullptr, "slow", 2, 0, false, 100);
    EXPECT_FALSE(body->buff_manage()->has_buff("slow"));
    EXPECT_TRUE(boss->buff_manage()->has_buff("slow"));
}

// ---------------- decay ----------------

TEST(BuffDecay, EachKindRunsDownOnlyByItsOwnCall) {
    // A row makes one own add, which needs no roll, and then a single op on the role's buffs. No
    // frames run, so nothing but the op can change the time left.
    struct Case {
        const char* what;
        const char* key;
        double time, num;
        std::function<void(BuffManage&)> op;
        double left; // time, or for lists the sum
        bool running;
    } cases[] = {
        {"phy by battle time", "slow", 1.0, 0,
         [](BuffManage& b) { b.reduce_buff_time("phy", 0.4); }, 0.6, true},
        {"phy out", "slow", 1.0, 0, [](BuffManage& b) { b.reduce_buff_time("phy", 1.0); }, 0,
         false},
        {"phy not by actions", "slow", 1.0, 0,
         [](BuffManage& b) { b.reduce_attack_skill_buff("attack"); }, 1.0, true},
        {"attackskill by an attack", "tired", 3, 0,
         [](BuffManage& b) { b.reduce_attack_skill_buff("attack"); }, 2, true},
        {"attackskill by a skill", "tired", 1, 0,
         [](BuffManage& b) { b.reduce_attack_skill_buff("skill"); }, 0, false},
        {"attack not by a skill", "silence", 2, 0,
         [](BuffManage& b) { b.reduce_attack_skill_buff("skill"); }, 2, true},
        {"attack by an attack", "silence", 2, 0,
         [](BuffManage& b) { b.reduce_attack_skill_buff("attack"); }, 1, true},
        {"num not by time", "useHpSkill", 2, 0,
         [](BuffManage& b) {
             // Three calls that belong to other kinds. The amounts of 5 exceed the 2 uses held, so
             // a wrong match would clear the buff and be noticed.
             b.reduce_buff_time("phy", 5);
             b.reduce_phy_arr_buff_time(5);
             b.reduce_attack_skill_buff("skill");
         },
         2, true},
        {"num by its key", "useHpSkill", 2, 0,
         [](BuffManage& b) { EXPECT_TRUE(b.reduce_buff_time_by_buff_key("useHpSkill", 1)); }, 1,
         true},
        {"phyArr by battle time", "attackDamage", 0.5, 3,
         [](BuffManage& b) { b.reduce_phy_arr_buff_time(0.5); }, 0, false},
        {"phyArr not by its key", "attackDamage", 0.5, 3,
         [](BuffManage& b) { EXPECT_FALSE(b.reduce_buff_time_by_buff_key("attackDamage", 1)); }, 3,
         true},
        {"a fight-long entry taken back", "speedAddition", 999, 4,
         [](BuffManage& b) { b.remove_arr_buff_item("speedAddition", 4); }, 0, false},
        {"a timed entry is not taken back", "speedAddition", 5, 4,
         [](BuffManage& b) { b.remove_arr_buff_item("speedAddition", 4); }, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuffLane lane;
        lane.role->role_buff_add(lane.role, c.key, c.time, c.num, false, 100);
        c.op(lane.rb());
        const BuffRecord* r = lane.rb().buff(c.key);
        // The tolerance is for fractions such as 0.4 and 0.6, which a double cannot hold exactly.
        EXPECT_NEAR(r->is_list() ? r->sum() : r->time, c.left, 1e-9);
        EXPECT_EQ(lane.rb().has_buff(c.key), c.running);
        bool iconRemoved = std::find(lane.j.lines.begin(), lane.j.lines.end(),
                                     std::string("icon- ") + c.key) != lane.j.lines.end();
        // The icon must go exactly when the buff stops running: a buff that merely got shorter
        // keeps it.
        EXPECT_EQ(iconRemoved, !c.running);
    }
}

TEST(BuffDecay, ListEntriesRunOutOneByOneAndOnlyFightLongOnesComeBack) {
    BuffLane lane;
    BuffManage& b = lane.rb();
    lane.role->role_buff_add(nullptr, "speedAddition", 999, -4, false, 100);
    lane.role->role_buff_add(nullptr, "speedAddition", 999, -4, false, 100);
    lane.role->role_buff_add(nullptr, "speedAddition", 5, 3, false, 100);
    // The entries are kept apart and summed on demand: -4 - 4 + 3 = -5.
    EXPECT_EQ(b.get_phy_arr_buff_num("speedAddition"), -5);
    // Takes away one entry with this number, not both, so a source that ends does not cancel an
    // equal bonus from another.
    b.remove_arr_buff_item("speedAddition", -4);
    EXPECT_EQ(b.buff("speedAddition")->nums, (std::vector<double>{-4, 3}));
    b.remove_arr_buff_item("speedAddition", 3); // timed: stays
    // Five seconds end the timed entry. The fight-long one counts down too, from 999 to 994, and
    // simply lasts longer than this test.
    b.reduce_phy_arr_buff_time(5);
    EXPECT_EQ(b.buff("speedAddition")->nums, (std::vector<double>{-4}));
    EXPECT_DOUBLE_EQ(b.buff("speedAddition")->times[0], 994);
    // The sum is cut toward zero.
    lane.role->role_buff_add(nullptr, "attackDamage", 1, 2.7, false, 100);
    lane.role->role_buff_add(nullptr, "reduceDamageHp", 1, -2.7, false, 100);
    // Cutting toward zero gives 2 and -2; rounding down would turn -2.7 into -3.
    EXPECT_EQ(b.get_phy_arr_buff_num("attackDamage"), 2);
    EXPECT_EQ(b.get_phy_arr_buff_num("reduceDamageHp"), -2);
}

// The damage equals the stacks held before the action, and one stack goes with it, whether the
// action was an attack or a skill. Three stacks therefore deal 3, 2 and 1, and the fourth action
// finds none.
TEST(BuffDecay, BleedHurtsItsStacksAtEachOwnActionsEndArmourFirst) {
    BuffLane lane;
    lane.role->role_buff_add(lane.enemy, "bleed", 3, 0, true, 999);
    // Given after the bleed so that the first damage of 3 is split: 1 is taken by the armour and 2
    // by hp. That is why 5 hp are lost in all and not 6.
    lane.role->set_armor(1);
    int64_t hp = lane.role->hp();
    std::vector<int64_t> lost;
    for (const char* action : {"attack", "skill", "attack", "attack"}) {
        int64_t before = lane.role->hp();
        lane.rb().reduce_attack_skill_buff(action);
        lost.push_back(before - lane.role->hp());
    }
    EXPECT_EQ(lost, (std::vector<int64_t>{2, 2, 1, 0})); // 3 (1 to armour), 2, 1, gone
    EXPECT_EQ(hp - lane.role->hp(), 5);
    EXPECT_FALSE(lane.rb().has_buff("bleed"));
    EXPECT_EQ(lane.role->state(), ActionState::Injured) << "bleed came while idle";
}

// Here a real TimeLine runs the buffs down as frames pass, in place of direct calls to the
// reducing methods. It shows that a sleeper's head stands still while battle time goes on for its
// buffs.
TEST(BuffDecay, SleepStopsTheHeadButItsBuffsTickAndAStaticPropsNeverDo) {
    lane_test::Lane lane;
    auto* tl = lane.root()->make_child<TimeLine>();
    tl->set_units(lane.container);
    lane.container->set_timeline(tl);
    RoleBattle* role = lane.role(1, 3);
    EnemyBattle* boulder = lane.enemy("9001", 4);
    lane.enemy("8001", 5);
    lane.frames(1);
    // Called once the units stand on the lane, so that their heads can be made from them.
    tl->init_time_line();
    role->role_buff_add(nullptr, "sleep", 0.5, 0, false, 100);
    role->role_buff_add(nullptr, "attackDamage", 0.25, 2, false, 100);
    boulder->role_buff_add(nullptr, "slow", 0.25, 0, false, 100);
    const TimeLineHead* head = &tl->schedule().heads()[0];
    double x = head->x;
    // 0.3 seconds outlast the 0.25 of attackDamage but not the 0.5 of sleep. The second 0.3
    // seconds below carry the time past the sleep as well.
    lane.seconds(0.3);
    EXPECT_DOUBLE_EQ(head->x, x) << "asleep: the head stands";
    EXPECT_FALSE(role->buff_manage()->has_buff("attackDamage")) << "but its buffs tick";
    lane.seconds(0.3);
    EXPECT_EQ(role->state(), ActionState::Idle) << "woken by battle time";
    lane.frames(2);
    EXPECT_GT(tl->schedule().heads()[0].x, x);
    // A static prop has no head on the timeline, so its slow keeps the full 0.25 even after the
    // role's buffs have run out.
    EXPECT_DOUBLE_EQ(boulder->buff_manage()->buff_time("slow"), 0.25) << "no head, no decay";
}

// ---------------- sleep ----------------

TEST(BuffSleep, FallingAsleepAndWakingRunTheirStepsInOrderOnce) {
    // Declared before the lane, so the notes outlive the units that write to them.
    std::vector<std::string> notes;
    g_notes = &notes;
    BuffLane lane([] { return std::make_unique<SleepNoting>(); });
    lane.role->role_buff_add(lane.enemy, "sleep", 1, 0, true, 100);
    EXPECT_EQ(lane.role->state(), ActionState::Sleep);
    // The state is already Sleep when the start hook runs, and the clip is asked for only after
    // the hook.
    EXPECT_EQ(notes, (std::vector<std::string>{"start hook, state Sleep", "clip Sleep"}));
    EXPECT_EQ(lane.role->behaviour()->player()->current_animation(), "Sleep");
    EXPECT_EQ(lane.j.lines, (std::vector<std::string>{"bubbles 1 on", "icon+ sleep"}));
    // The lane's own journal shows the sleep overlay switched on for unit 1; waking switches it
    // off with a 0.
    EXPECT_EQ(lane.journal, (std::vector<std::string>{"1 sleep 1"}));
    // More sleep while asleep: no second start.
    notes.clear();
    lane.role->role_buff_add(nullptr, "sleep", 1, 0, false, 100);
    EXPECT_TRUE(notes.empty());
    // Sleep given to a sleeper adds its time, 1 + 1 = 2, without running the start steps again.
    EXPECT_DOUBLE_EQ(lane.rb().buff_time("sleep"), 2);
    // Waking by time: "Idle", clip, bubbles and overlay off, then the hook.
    lane.j.lines.clear();
    lane.journal.clear();
    lane.rb().reduce_buff_time("phy", 2);
    EXPECT_EQ(lane.role->state(), ActionState::Idle);
    // The order is the reverse of falling asleep: the clip comes first and the hook last, when the
    // state is already Idle.
    EXPECT_EQ(notes, (std::vector<std::string>{"clip Idle", "end hook, state Idle"}));
    EXPECT_EQ(lane.j.lines, (std::vector<std::string>{"icon- sleep", "bubbles 1 off"}));
    EXPECT_EQ(lane.journal, (std::vector<std::string>{"1 sleep 0"}));
    // Removing sleep from a unit that is not asleep: "Idle", but no end hook.
    notes.clear();
    // The sleep has already run out, so this removal finds a unit that is busy attacking and not
    // asleep.
    lane.role->set_action_state(ActionState::Attack);
    lane.role->role_buff_remove("sleep");
    EXPECT_EQ(lane.role->state(), ActionState::Idle);
    EXPECT_EQ(notes, (std::vector<std::string>{"clip Idle"}));
    // The global must not keep pointing to notes once this test's local vector is gone.
    g_notes = nullptr;
}

// Removing sleep normally puts a unit into Idle, which would bring a dead one back to its feet.
// The sleep is cleared all the same, but the state must stay Died and an error is logged.
TEST(BuffSleep, ADeadUnitsSleepIsClearedWithAnError) {
    BuffLane lane;
    lane.enemy->role_buff_add(nullptr, "sleep", 3, 0, false, 100);
    lane.enemy->set_hp(0);
    lane.frames(1);
    ASSERT_TRUE(lane.enemy->is_died());
    // Capturing starts after the death, so the error found can only come from the removal.
    LogCapture log;
    lane.enemy->role_buff_remove("sleep");
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "[BuffManage: buff sleep] 状态设置有误"));
    EXPECT_FALSE(lane.enemy->buff_manage()->has_buff("sleep"));
    EXPECT_EQ(lane.enemy->state(), ActionState::Died);
}

// ---------------- tips, reset ----------------

TEST(BuffTips, OneTipAtATimeInOrderAndNoneKeptWithoutADisplay) {
    BuffLane lane;
    lane.role->role_buff_add(nullptr, "armor", 0, 2, false, 100);
    // 20 is the cap of tired, so the next add is refused and queues a resisted tip.
    lane.role->role_buff_add(nullptr, "tired", 20, 0, false, 100);
    lane.role->role_buff_add(nullptr, "tired", 1, 0, false, 100); // refused
    lane.j.lines.clear();
    // Three frames pass but only one tip is played: the next waits until change_tips_playing
    // reports that the last one has ended. The journal never reports that itself, so the test does
    // it.
    lane.frames(3);
    EXPECT_EQ(lane.j.lines, (std::vector<std::string>{"tip armor"}));
    lane.rb().change_tips_playing();
    lane.frames(1);
    lane.rb().change_tips_playing();
    lane.frames(3);
    EXPECT_EQ(lane.j.lines,
              (std::vector<std::string>{"tip armor", "tip tired", "tip tired resisted"}));
    EXPECT_TRUE(lane.rb().buffTipList.empty());

    // Without a display a new tip is dropped on the next frame, so the queue cannot grow for a
    // unit that has nothing to show it.
    lane.rb().set_display(nullptr);
    lane.rb().change_tips_playing();
    lane.role->role_buff_add(nullptr, "silence", 1, 0, false, 100);
    lane.frames(1);
    EXPECT_TRUE(lane.rb().buffTipList.empty());
}

// A reset ends the running buffs, even fight-long entries, and clears the bonuses for what the
// unit inflicts. Resistances stay as they were.
TEST(BuffReset, AFreshStateKeepsResistancesAndClearsIcons) {
    BuffLane lane;
    lane.rb().debuffResistance["sleep"] = 40;
    lane.rb().set_buff_set_addition("bleed", "num", 3);
    lane.role->role_buff_add(nullptr, "slow", 4, 0, false, 100);
    lane.role->role_buff_add(nullptr, "reboundDamage", 999, 2, false, 100);
    lane.j.lines.clear();
    lane.rb().reset_buff_data();
    EXPECT_FALSE(lane.rb().has_buff("slow"));
    EXPECT_TRUE(lane.rb().buff("reboundDamage")->times.empty());
    EXPECT_DOUBLE_EQ(lane.rb().buff_set_addition("bleed").num, 0);
    EXPECT_EQ(dl::rec_int(lane.rb().debuffResistance, "sleep", 0), 40);
    // The icons go with a single call, not with a removal line for each buff.
    EXPECT_EQ(lane.j.lines, (std::vector<std::string>{"icons cleared"}));
}

// ---------------- bad input ----------------

TEST(BuffBadInput, IsLoggedWithTheKeyAndChangesNothing) {
    // Comparisons with NaN are false, so a plain test for a time below 0 would let this value
    // through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(UnitBattle&)> call;
        // Text to be found in the log at the given level: the key itself, or the part of the
        // message that names the failed call.
        const char* logged;
        dl::LogLevel level;
    } cases[] = {
        {"unknown key", [](UnitBattle& u) { u.role_buff_add(nullptr, "haste", 1, 1, false, 100); },
         "haste", dl::LogLevel::Error},
        {"negative time",
         [](UnitBattle& u) { u.role_buff_add(nullptr, "slow", -1, 0, false, 100); }, "slow",
         dl::LogLevel::Error},
        {"time not a number",
         [nan](UnitBattle& u) { u.role_buff_add(nullptr, "sleep", nan, 0, false, 100); }, "sleep",
         dl::LogLevel::Error},
        {"negative count amount",
         [](UnitBattle& u) { u.role_buff_add(nullptr, "armor", 0, -3, false, 100); }, "armor",
         dl::LogLevel::Error},
        {"displacement to slot 0",
         [](UnitBattle& u) { u.role_buff_add(nullptr, "displacement", 0, 0, false, 100); },
         "displacement", dl::LogLevel::Error},
        {"displacement to slot 6",
         [](UnitBattle& u) { u.role_buff_add(nullptr, "displacement", 0, 6, true, 999); },
         "displacement", dl::LogLevel::Error},
        {"removing an unknown key", [](UnitBattle& u) { u.role_buff_remove("haste"); }, "haste",
         dl::LogLevel::Error},
        {"asking for an unknown key",
         [](UnitBattle& u) { EXPECT_FALSE(u.buff_manage()->has_buff("haste")); }, "haste",
         dl::LogLevel::Error},
        {"the sum of a key of another kind",
         [](UnitBattle& u) { EXPECT_EQ(u.buff_manage()->get_phy_arr_buff_num("tired"), 0); },
         "get_phy_arr_buff_num 传入值有误", dl::LogLevel::Error},
        {"a numArr reduction of another kind",
         [](UnitBattle& u) {
             // A key of the wrong kind yields 0 as well as the error, so a caller that uses the
             // result changes nothing.
             EXPECT_EQ(u.buff_manage()->reduce_num_arr_buff_time("speedAddition", 1), 0);
         },
         "reduce_num_arr_buff_time 传入值有误", dl::LogLevel::Error},
        {"a reduction of an unknown key",
         [](UnitBattle& u) {
             EXPECT_FALSE(u.buff_manage()->reduce_buff_time_by_buff_key("haste", 1));
         },
         "[reduce_buff_time_by_buff_key] 未找到 buff 类型: haste", dl::LogLevel::Warning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuffLane lane;
        // Made after the lane, so nothing logged during setup can satisfy the check.
        LogCapture log;
        c.call(*lane.role);
        EXPECT_TRUE(log.has(c.level, c.logged));
        EXPECT_EQ(lane.role->state(), ActionState::Idle) << "nothing holds the timeline";
        EXPECT_TRUE(lane.rb().buffTipList.empty());
        // Armour is added directly and leaves no buff running, so a wrongly accepted -3 would
        // escape the loop below and needs its own check.
        EXPECT_EQ(lane.role->armor(), 0);
        // Goes over all keys, not just the one in the row, so bad input that started some other
        // buff would be found too.
        for (size_t i = 0; i < BuffManage::KEY_COUNT; ++i) {
            EXPECT_FALSE(lane.rb().record_at(i).running()) << lane.rb().key_at(i);
        }
    }
}
