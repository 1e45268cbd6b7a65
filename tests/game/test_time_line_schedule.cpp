// The battle clock and scheduler, stepped headless with fixed frames against
// fake units: head movement, pause gates, the start order of the queues,
// parked actions, clearing, battle timers and the speed caps.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Scenes/Battle/BattleSpeed.h"
#include "Scenes/Battle/Topbar/TimeLineSchedule.h"
#include "tests/support/log_capture.h"

using dl::Record;

namespace {

// Steps a TimeLineSchedule frame by frame against fakes and checks the battle time, head
// positions, queues and timers it leaves behind. FightBed wires the fakes to the schedule; units
// and ports write what they are asked to do into one shared journal, so the order across both can
// be compared as a whole. A fight test adds its units, calls init_time_line to make their heads,
// then sets gates or fills queues and calls process, whose result tells which gate held, what
// started and how far the clock moved. Formula and speed tests need no fight.
constexpr double FRAME = 1.0 / 60.0;

// What the fakes saw, in order.
using Journal = std::vector<std::string>;

// A unit whose answers are plain fields that a test may change between frames. It does not change
// its own state, so an attack or skill ends at once for the clock unless the test sets an acting
// state by hand.
struct FakeUnit : TimeLineUnit {
    FakeUnit(Journal* j, int64_t id, bool enemy, int64_t slot, int64_t speed)
        : journal(j), id(id), enemy(enemy), slot(slot), speed(speed) {}

    Journal* journal;
    int64_t id;
    bool enemy;
    int64_t slot;
    int64_t speed;
    bool bigChild = false;
    bool staticProp = false;
    std::string state = "Idle";
    std::set<std::string> buffs;
    double tiredTime = 0;
    double speedAddition = 0;
    double buffTimeRun = 0; // battle seconds the buffs have ticked
    // When asleep, parks its actions as the generic unit does.
    TimeLineSchedule* parkIn = nullptr;

    // Journal name made of side and id, such as R1 or E5, because the same id may exist on both
    // sides.
    std::string name() const { return dl::str(enemy ? "E" : "R", id); }

    bool is_enemy() const override { return enemy; }
    bool is_big_child() const override { return bigChild; }
    bool is_static_prop() const override { return staticProp; }
    int64_t unit_id() const override { return id; }
    std::string_view action_state() const override { return state; }
    int64_t head_speed() const override { return speed; }
    int64_t pos_idx() const override { return slot; }
    std::string head_picture_id() const override { return enemy ? "8001" : "101"; }

    // The set compares std::string keys, so the view is copied into a string for the lookup.
    bool has_buff(std::string_view key) const override { return buffs.count(std::string(key)); }
    // Answers whether or not the tired buff is present. That lets a test give tired time without
    // the buff and check that it is ignored.
    double buff_time(std::string_view key) const override { return key == "tired" ? tiredTime : 0; }
    double get_phy_arr_buff_num(std::string_view key) const override {
        return key == "speedAddition" ? speedAddition : 0;
    }
    // Adds up one type only, so ticks of another type in the same step would not inflate the sum.
    void reduce_buff_time(std::string_view type, double d) override {
        if (type == "phy") buffTimeRun += d;
    }

    // A sleeping unit hands the action back to the schedule's cache and returns before the normal
    // entry, so the journal tells a parked action from one carried out.
    void role_to_attack() override {
        if (state == "Sleep" && parkIn) {
            parkIn->set_role_attack_cache(id, enemy);
            journal->push_back("park attack " + name());
            return;
        }
        journal->push_back("attack " + name());
    }
    // The side letter at the end belongs to the target slot, not to the unit. For example, "skill
    // R1 101-12 lv2 @-1E" is role 1 aiming at the enemy side with no slot given.
    void role_to_skill(const std::string& skillId, const std::string& skillLevel, int64_t posIdx,
                       bool skIsEnemy) override {
        if (state == "Sleep" && parkIn) {
            parkIn->set_role_skill_cache(id, enemy, skillId, skillLevel, posIdx, skIsEnemy);
            journal->push_back("park skill " + name());
            return;
        }
        journal->push_back(dl::str("skill ", name(), " ", skillId, " lv", skillLevel, " @", posIdx,
                                   skIsEnemy ? "E" : "R"));
    }
    void to_random_displacement(const Record& list, int64_t probability) override {
        journal->push_back(dl::str("displace ", name(), " ", dl::rec_dump(list), " ", probability));
    }
};

struct FakeUnits : TimeLineUnits {
    // Units sit behind pointers so that the references returned by add stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<FakeUnit>> units;
    size_t unit_count() const override { return units.size(); }
    TimeLineUnit* unit_at(size_t i) const override { return units[i].get(); }
    TimeLineUnit* find_role_by_id(int64_t id, bool isEnemy) const override {
        for (const auto& u : units)
            if (u->id == id && u->enemy == isEnemy) return u.get();
        return nullptr;
    }
};

struct FakePorts : TimeLinePorts {
    Journal* journal = nullptr;
    bool tutorial = false, dialogue = false, propUsing = false;
    double speed = 1.0;
    double roadTime = 0;
    // Keeps each call in order rather than the last value, so a test can also see that no call was
    // made.
    std::vector<bool> buttonsDisabled;
    Record returnedProps;

    bool tutorial_opened() const override { return tutorial; }
    bool dialogue_visible() const override { return dialogue; }
    bool battle_prop_using() const override { return propUsing; }
    double current_battle_game_speed() const override { return speed; }
    // A record without a type is written as "weather " with nothing after it.
    void play_weather_effect(const Record& p) override {
        journal->push_back("weather " + dl::rec_str(p, "type", ""));
    }
    void to_use_battle_prop(const std::string& id, int64_t pid, bool isEnemy,
                            int64_t posIdx) override {
        journal->push_back(dl::str("prop ", id, " ", pid, isEnemy ? "E" : "R", " @", posIdx));
    }
    void to_return_unused_battle_prop(const Record& list) override {
        returnedProps = list;
        journal->push_back("return props");
    }
    void update_battle_road_time(double d) override { roadTime += d; }
    void set_btn_disabled(bool v) override { buttonsDisabled.push_back(v); }
    void play_main_bgm_battle_scene() override { journal->push_back("music"); }
    void switch_to_battle_rewards_bar() override { journal->push_back("rewards bar"); }
};

// A fight: a schedule over fake units and ports.
struct FightBed {
    Journal journal;
    FakeUnits units;
    FakePorts ports;
    // Declared last and so destroyed first, while the units and ports it points to still exist.
    TimeLineSchedule tl;

    // The ports get the journal here; each unit gets it in add.
    FightBed() {
        ports.journal = &journal;
        tl.set_units(&units);
        tl.set_ports(&ports);
    }
    // Adds a unit but no head. Heads come from init_time_line, or from init_one_ins_time_line for
    // a unit that joins later. The reference holds until the unit is removed.
    FakeUnit& add(int64_t id, bool enemy, int64_t slot, int64_t speed) {
        units.units.push_back(std::make_unique<FakeUnit>(&journal, id, enemy, slot, speed));
        units.units.back()->parkIn = &tl;
        return *units.units.back();
    }
    // Keeps each frame's result, so a test can check what happened on every frame and not only the
    // state at the end.
    std::vector<TimeLineFrame> frames(int n) {
        std::vector<TimeLineFrame> out;
        for (int i = 0; i < n; ++i)
            out.push_back(tl.process(FRAME));
        return out;
    }
    // Frames until the journal grows (at most `limit`); the frames taken.
    int frames_until_journal(size_t size, int limit = 2000) {
        // At least one frame runs, even if the journal is already long enough. The count includes
        // the frame on which the entry appeared.
        for (int i = 1; i <= limit; ++i) {
            tl.process(FRAME);
            if (journal.size() >= size) return i;
        }
        // No frame count can be -1, so a fight that stalls fails the comparison instead of looping
        // forever.
        return -1;
    }
};

// Makes the bed's members directly usable in TEST_F. Tests that loop over cases build a plain
// FightBed for each one, so nothing carries over.
struct Fight : FightBed, ::testing::Test {};

} // namespace

// ---------------------------------------------------------------- formulas

TEST(TimeLineFormulas, StartPositionsAndBarSpeedsAreTheDesignedOnes) {
    // The front slot starts 74 units along, the rear one 50.
    EXPECT_NEAR(head_start_x(1), 127.475, 1e-9);
    // A position is 10 plus the bar units times 1.5875. Slot 5 gives 50 * 1.5875 = 79.375, so
    // 89.375; slot 1 gives 74 * 1.5875 = 117.475, so 127.475.
    EXPECT_NEAR(head_start_x(5), 89.375, 1e-9);
    EXPECT_NEAR(TIME_LINE_UNIT, 1.5875, 1e-12);
    struct Case {
        double s, v;
    } cases[] = {{10, 16.6}, {20, 30.8}, {28, 40.8}, {34, 47.5}, {52, 65.1}};
    // Results are in bar units per second and the table has one decimal, hence the tolerance of
    // 0.05. Bar speed grows more slowly than s: from 10 to 20 it goes from 16.6 to 30.8, not to
    // 33.2.
    for (const auto& c : cases)
        EXPECT_NEAR(head_bar_speed(c.s), c.v, 0.05) << c.s;
    // One lap of 80 units at s 28 takes 1.96 s of battle time.
    EXPECT_NEAR(TIME_LINE_MAX / head_bar_speed(28), 1.96, 0.005);
}

TEST(TimeLineFormulas, TimeLabelCutsToOneDecimal) {
    struct Case {
        double t;
        const char* shown;
    } cases[] = {{0, "0"},        {1.55, "1.5"}, {12.98, "12.9"}, {3, "3"},
                 {12.04, "12.0"}, {0.05, "0.0"}, {-1, "0"}};
    // The value is cut, not rounded, so 12.98 shows 12.9. Only a whole number drops its decimal: 3
    // shows "3", but 12.04 shows "12.0" and 0.05 shows "0.0". Negative time shows "0".
    for (const auto& c : cases)
        EXPECT_EQ(format_battle_time(c.t), c.shown) << c.t;
    // Sums of frame times land on the tenth they should.
    double t = 0;
    // 18 frames make 0.3 s, but a sum of floating-point steps may end a hair below it. A bare cut
    // would then show 0.2.
    for (int i = 0; i < 18; ++i)
        t += FRAME;
    EXPECT_EQ(format_battle_time(t), "0.3");
    // 180 frames in total make 3 s, which must count as whole and show no decimal.
    for (int i = 0; i < 162; ++i)
        t += FRAME;
    EXPECT_EQ(format_battle_time(t), "3");
}

TEST(BattleSpeed, EachKindHasItsCap) {
    struct Case {
        BattleSpeedKind kind;
        double speed, scale;
    } cases[] = {
        {BattleSpeedKind::BattleClock, 2.0, 1.2},   {BattleSpeedKind::BattleClock, 1.0, 1.0},
        {BattleSpeedKind::BattleClock, 0.2, 0.2},   {BattleSpeedKind::UnitMove, 2.0, 1.2},
        {BattleSpeedKind::UnitClip, 2.0, 2.0},      {BattleSpeedKind::FightEffect, 2.0, 2.0},
        {BattleSpeedKind::WeatherStrike, 2.0, 1.5}, {BattleSpeedKind::WeatherStrike, 0.1, 0.1},
    };
    // A cap works as an upper limit only: 2.0 comes down to 1.2 for the clock and 1.5 for weather
    // strikes, while 0.2 and 0.1 pass unchanged. Clips and effects keep the full 2.0.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(battle_speed_scale(c.kind, c.speed), c.scale)
            << static_cast<int>(c.kind) << " at " << c.speed;
    // The setting counts only while a fight runs; aiming slows it tenfold.
    EXPECT_DOUBLE_EQ(current_battle_game_speed(2.0, AIMING_SPEED_FACTOR, true), 0.2);
    // Outside a fight the saved 2.0 is ignored and the speed is 1.
    EXPECT_DOUBLE_EQ(current_battle_game_speed(2.0, 1.0, false), 1.0);
}

TEST(BattleSpeed, ASavedSpeedOfZeroOrLessIsTakenAsOneWithOneWarning) {
    BattleSpeedSetting setting;
    LogCapture log;
    EXPECT_DOUBLE_EQ(setting.read(Record{{"battlegamespeed", 2.0}}), 2.0);
    EXPECT_TRUE(log.quiet_so_far());
    // Three reads of the same zero must give one warning. The negative number, the text and the
    // missing key below add one each, which makes the four counted at the end.
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(setting.read(Record{{"battlegamespeed", 0}}), 1.0);
    EXPECT_DOUBLE_EQ(setting.read(Record{{"battlegamespeed", -2.0}}), 1.0);
    EXPECT_DOUBLE_EQ(setting.read(Record{{"battlegamespeed", "fast"}}), 1.0);
    EXPECT_DOUBLE_EQ(setting.read(Record::object()), 1.0);
    // One warning per bad value, not one per frame.
    EXPECT_EQ(log.count(dl::LogLevel::Warning, "[SpeedMultiplier] battlegamespeed"), 4);
}

// ---------------------------------------------------------------- heads

TEST_F(Fight, HeadsFollowTheSpeedFormulaWithSlowsTiredAndBonuses) {
    // The steps apply in order: add the bonus, take off tired time, hold at 10, then take off the
    // slow and hold at 5. The slow is 40% of the base speed: 28 loses 11.2 and ends at 17, 12
    // loses 4.8 and ends at 8. With base 30 and tired 30 the speed is held at 10, loses 12 and is
    // held at 5.
    struct Case {
        const char* name;
        int64_t speed;
        std::set<std::string> buffs;
        double tired, bonus;
        double s; // the effective speed the design gives
    } cases[] = {
        {"plain", 28, {}, 0, 0, 28},
        {"slow takes 40% of the base", 28, {"slow"}, 0, 0, 17},
        {"tired stacks", 28, {"tired"}, 6, 0, 22},
        {"bonus", 20, {}, 0, 5, 25},
        {"tired and bonus", 20, {"tired"}, 3, 2, 19},
        {"tired floors at 10", 12, {"tired"}, 9, 0, 10},
        {"slow after the floor of 10", 12, {"slow"}, 0, 0, 8},
        {"slow floors at 5", 30, {"tired", "slow"}, 30, 0, 5},
        {"tired time ignored without the buff", 28, {}, 9, 0, 28},
    };
    for (const auto& c : cases) {
        HeadSpeedBuffs b;
        b.tired = c.buffs.count("tired");
        b.tiredTime = c.tired;
        b.slow = c.buffs.count("slow");
        b.speedAddition = c.bonus;
        EXPECT_DOUBLE_EQ(effective_head_speed(c.speed, b), c.s) << c.name;
    }
    // The same through the schedule: a head per case, all in slot 5, moved
    // for 30 frames; each is where the formula puts it.
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Slot 5 leaves room for the whole run. The fastest case covers about 20.4 of the 30 units
        // to the end in half a second, so no head arrives and no attack costs a frame.
        FakeUnit& u = add(static_cast<int64_t>(i + 1), true, 5, cases[i].speed);
        u.buffs = cases[i].buffs;
        u.tiredTime = cases[i].tired;
        u.speedAddition = cases[i].bonus;
    }
    tl.init_time_line();
    frames(30);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // 30 frames are 0.5 s. At s 28 that is about 20.4 units or 32.4 in x, so the head stands
        // near 121.8 and its z is 121.
        double expected =
            head_start_x(5) + 30 * FRAME * head_bar_speed(cases[i].s) * TIME_LINE_UNIT;
        EXPECT_NEAR(tl.heads()[i].x, expected, 1e-9) << cases[i].name;
        EXPECT_EQ(tl.heads()[i].z, static_cast<int>(expected)) << cases[i].name;
    }
    // The road time port receives the same battle time that the clock counts.
    EXPECT_NEAR(tl.timeLineBattleTime, 0.5, 1e-9);
    EXPECT_NEAR(ports.roadTime, 0.5, 1e-9);
}

TEST_F(Fight, BattleSpeedTwoRunsTheClockAtOnePointTwo) {
    // Slow and far from the end: in 1.4 s of battle time it covers about 23 of its 30 units. It
    // never attacks, so each frame goes to the clock.
    FakeUnit& u = add(1, false, 5, 10);
    tl.init_time_line();
    ports.speed = 2.0;
    frames(60);
    // The setting of 2.0 is capped at 1.2 for the clock, so 60 frames make 1.2 s. Head and buffs
    // must run on that same time, not on real time.
    EXPECT_NEAR(tl.timeLineBattleTime, 1.2, 1e-9);
    EXPECT_NEAR(tl.heads()[0].x, head_start_x(5) + 1.2 * head_bar_speed(10) * TIME_LINE_UNIT, 1e-9);
    EXPECT_NEAR(u.buffTimeRun, 1.2, 1e-9);
    // Aiming at the fast setting: a fifth of real time.
    ports.speed = 2.0 * AIMING_SPEED_FACTOR;
    frames(60);
    EXPECT_NEAR(tl.timeLineBattleTime, 1.4, 1e-9);
}

TEST_F(Fight, AHeadAtTheEndQueuesItsAttackAndWrapsOnItsNextStep) {
    add(1, false, 1, 28); // 6 units from the end: 0.147 s at 40.8 units/s
    add(7, true, 5, 0);   // speed 0: never moves
    tl.init_time_line();
    int frame = frames_until_journal(1);
    EXPECT_EQ(journal, (Journal{"attack R1"}));
    // 9 frames of movement, then the attack starts on the frame after.
    EXPECT_EQ(frame, 10);
    // The head stays at or past the end while its attack starts. It is put back on its next step,
    // not when the attack is queued.
    EXPECT_GE(tl.heads()[0].x, MAX_POS_X);
    tl.process(FRAME);
    // The overshoot is lost: 9 frames cover about 6.12 units for the 6 needed, yet the head
    // restarts from the exact beginning plus one step.
    EXPECT_NEAR(tl.heads()[0].x, MIN_POS_X + FRAME * head_bar_speed(28) * TIME_LINE_UNIT, 1e-9);
    EXPECT_DOUBLE_EQ(tl.heads()[1].x, head_start_x(5));
    // A full lap later the next attack comes: 80 units at 40.8 per second.
    size_t before = journal.size();
    int lap = frames_until_journal(before + 1);
    // The two frames of tolerance cover the step already taken above, the last part-frame of the
    // lap and the frame on which the attack starts.
    EXPECT_NEAR(lap * FRAME, TIME_LINE_MAX / head_bar_speed(28), 2 * FRAME);
}

TEST_F(Fight, HeadsAreMadeForFightersOnlyAndFoundBySideAndId) {
    add(1, false, 1, 28);
    add(1, true, 1, 26);                  // same id, other side
    add(2, true, 2, 0).staticProp = true; // a boulder: no head
    add(90, true, 3, 24).bigChild = true; // an extra slot body: no head
    // The return value counts the heads made, not the units: four units give two heads.
    EXPECT_EQ(tl.init_time_line(), 2u);
    EXPECT_EQ(tl.get_role_timeline_item_idx(1, false), 0);
    EXPECT_EQ(tl.get_role_timeline_item_idx(1, true), 1);
    EXPECT_EQ(tl.get_role_timeline_item_idx(2, true), -1);
    // A head carries its id in eid for an enemy or in pid for a role, and -1 in the other. Queue
    // entries for attacks use the same pair.
    EXPECT_EQ(tl.heads()[1].eid, 1);
    EXPECT_EQ(tl.heads()[1].pid, -1);
    EXPECT_EQ(tl.heads()[0].pid, 1);
    EXPECT_EQ(tl.heads()[0].eid, -1);
    // The head keeps the speed and slot it was made with.
    units.units[0]->speed = 99;
    EXPECT_EQ(tl.heads()[0].speed, 28);
    // A unit that joins gets a head; amplified heads draw above all others.
    EXPECT_EQ(tl.init_one_ins_time_line(add(3, true, 4, 15)), 2);
    tl.set_head_amplified(2, true);
    EXPECT_EQ(tl.heads()[2].z, AMPLIFIED_HEAD_Z);
    // Moving a head sets its z from x again. The frames here check that an amplified head keeps
    // its top layer through that.
    frames(3);
    EXPECT_EQ(tl.heads()[2].z, AMPLIFIED_HEAD_Z);
    tl.set_head_amplified(2, false);
    EXPECT_EQ(tl.heads()[2].z, static_cast<int>(tl.heads()[2].x));
    // A dead head is frozen.
    tl.set_head_died(0);
    double x = tl.heads()[0].x;
    frames(5);
    EXPECT_DOUBLE_EQ(tl.heads()[0].x, x);
}

// ---------------------------------------------------------------- gates

TEST_F(Fight, EveryPauseConditionHoldsTheClock) {
    struct Case {
        const char* name;
        std::function<void(FightBed&)> set;
        TimeLineGate gate;
    } cases[] = {
        {"not playing", [](FightBed& f) { f.tl.timeLinePlayState = false; }, TimeLineGate::Stopped},
        {"menu", [](FightBed& f) { f.tl.set_pause_menu_state(true); }, TimeLineGate::PauseMenu},
        {"tutorial", [](FightBed& f) { f.ports.tutorial = true; }, TimeLineGate::Tutorial},
        {"room command", [](FightBed& f) { f.tl.set_room_cmd_paused_fight_state(true); },
         TimeLineGate::RoomCmdPaused},
        {"dialogue", [](FightBed& f) { f.ports.dialogue = true; }, TimeLineGate::Dialogue},
        {"bag prop", [](FightBed& f) { f.ports.propUsing = true; }, TimeLineGate::BattleProp},
        {"weather", [](FightBed& f) { f.tl.weatherEffectPlayState = true; },
         TimeLineGate::WeatherEffect},
        // The first gate that holds is the one reported.
        {"menu before a unit acting",
         [](FightBed& f) {
             // Two gates hold at once, and the menu must be the one reported. Code that reads the
             // gate sees one reason, not a list.
             f.tl.set_pause_menu_state(true);
             f.units.units[1]->state = "Attack";
         },
         TimeLineGate::PauseMenu},
    };
    // Every state listed here holds the clock. Idle, Sleep and Died do not, as other tests here
    // show.
    for (const char* acting : {"Attack", "Skill", "Injured", "PosIdxMoveActive",
                               "PosIdxMovePassive", "Support", "Minion", "Wait"}) {
        SCOPED_TRACE(acting);
        FightBed f;
        f.add(1, true, 1, 28).state = acting;
        f.tl.init_time_line();
        // The queued skill must still be there afterwards: an acting unit blocks the start of new
        // actions as well as the clock.
        f.tl.skillCmdList.push_back({1, true, "8001-11", "1", -1, false});
        EXPECT_EQ(f.tl.process(FRAME).gate, TimeLineGate::UnitActing);
        EXPECT_EQ(f.tl.timeLineBattleTime, 0);
        EXPECT_EQ(f.tl.skillCmdList.size(), 1u);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FightBed f;
        f.add(1, false, 2, 28);
        f.add(1, true, 1, 28);
        f.tl.init_time_line();
        // Gives the schedule something to start, so an empty journal proves that the gate blocked
        // the queue and not just that there was nothing to do.
        f.tl.fightCmdList.push_back({1, -1, false});
        c.set(f);
        double x = f.tl.heads()[0].x;
        for (const auto& frame : f.frames(20)) {
            EXPECT_EQ(frame.gate, c.gate);
            EXPECT_EQ(frame.start, TimeLineStart::None);
        }
        EXPECT_EQ(f.tl.timeLineBattleTime, 0);
        // Compared exactly, since a held head must not be touched at all. Buffs and road time must
        // stand still with it, or they would drift from the clock.
        EXPECT_EQ(f.tl.heads()[0].x, x);
        EXPECT_EQ(f.units.units[0]->buffTimeRun, 0);
        EXPECT_EQ(f.ports.roadTime, 0);
        EXPECT_TRUE(f.journal.empty());
    }
}

TEST_F(Fight, UnitsThatDoNotActLeaveTheClockRunning) {
    // Sleep and Died must not count as acting. Otherwise one sleeping or dead unit would stop the
    // fight for both sides.
    add(1, false, 1, 20).state = "Sleep";
    add(2, false, 2, 20).state = "Died";
    FakeUnit& body = add(94, true, 2, 0);
    body.bigChild = true;
    body.state = "Attack"; // an extra slot body never holds the clock
    tl.init_time_line();
    auto f = tl.process(FRAME);
    EXPECT_EQ(f.gate, TimeLineGate::None);
    EXPECT_NEAR(f.advanced, FRAME, 1e-12);
}

TEST_F(Fight, BothPauseSettersDisableTheSkillButtons) {
    tl.set_pause_menu_state(true);
    tl.set_pause_menu_state(false);
    tl.set_room_cmd_paused_fight_state(true);
    // The flag is passed on as given, so lifting the menu pause enables the buttons again.
    EXPECT_EQ(ports.buttonsDisabled, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(tl.roomCmdPausedFightState());
}

// ---------------------------------------------------------------- start order

TEST_F(Fight, OneQueuedActionStartsPerFrameInTheFixedOrder) {
    add(1, false, 1, 28);
    add(2, false, 2, 28);
    add(5, true, 1, 28);
    tl.init_time_line();
    // Everything is queued at once, each queue in its own order.
    tl.fightCmdList.push_back({1, -1, false});
    // The queues are filled in the reverse of the order in which they must start, so the result
    // cannot come from the order of insertion. Within one queue the order of insertion does count:
    // R1 attacks before E5.
    tl.fightCmdList.push_back({-1, 5, true});
    tl.set_role_attack_cache(2, false);
    tl.skillCmdList.push_back({5, true, "8001-11", "1", 2, false});
    tl.set_role_skill_cache(1, false, "101-12", "2", -1, true);
    tl.battleBagCmdList.push_back({"smallHealBottle", 2, false, 2});
    tl.delayCmdCacheList.push_back({"weatherParam", Record{{"type", "rain"}}});
    tl.set_role_random_displacement_cache(5, true, Record::array({2, 3}));

    std::vector<TimeLineStart> starts;
    // Eight entries are waiting, so eight frames start one action each and the ninth finds
    // nothing. Only that ninth frame moves the clock, hence the single FRAME checked at the end.
    for (const auto& f : frames(9))
        starts.push_back(f.start);
    EXPECT_EQ(starts, (std::vector<TimeLineStart>{TimeLineStart::RandomDisplacement,
                                                  TimeLineStart::DelayCmd, TimeLineStart::BattleBag,
                                                  TimeLineStart::SkillCache, TimeLineStart::Skill,
                                                  TimeLineStart::FightCache, TimeLineStart::Fight,
                                                  TimeLineStart::Fight, TimeLineStart::None}));
    EXPECT_EQ(journal,
              (Journal{"displace E5 [2,3] 999", "weather rain", "prop smallHealBottle 2R @2",
                       "skill R1 101-12 lv2 @-1E", "skill E5 8001-11 lv1 @2R", "attack R2",
                       "attack R1", "attack E5"}));
    // The clock stood still until every queue was empty.
    EXPECT_NEAR(tl.timeLineBattleTime, FRAME, 1e-12);
}

TEST_F(Fight, ASkillQueuedWhileAnAttackIsDueRunsFirstAndABagPropBeforeBoth) {
    add(1, false, 1, 28);
    tl.init_time_line();
    // The head reaches the end, and in that same frame a skill and a prop come.
    while (tl.fightCmdList.empty())
        tl.process(FRAME);
    // The loop above stops on the frame that queued the attack, before it could start. Both new
    // entries therefore arrive later than the attack and must still overtake it.
    tl.skillCmdList.push_back({1, false, "101-11", "1", 1, true});
    tl.battleBagCmdList.push_back({"bomb", -1, true, 3});
    frames(3);
    EXPECT_EQ(journal, (Journal{"prop bomb -1E @3", "skill R1 101-11 lv1 @1E", "attack R1"}));
}

// ---------------------------------------------------------------- parked actions

TEST_F(Fight, ActionsParkedForASleepingUnitWaitWithoutHoldingTheClock) {
    FakeUnit& sleeper = add(1, false, 1, 28);
    add(2, false, 2, 10); // slow enough not to reach the end meanwhile
    tl.init_time_line();
    // It falls asleep just before its turn.
    while (tl.fightCmdList.empty())
        tl.process(FRAME);
    sleeper.state = "Sleep";
    // The state makes the fake park its actions; the buff goes with it. Both are lifted together
    // further down.
    sleeper.buffs = {"sleep"};
    tl.skillCmdList.push_back({1, false, "101-11", "1", -1, true});
    // Put straight into the cache. It ranks before skills, but its unit sleeps, so it must be
    // passed over without costing a frame.
    tl.set_role_random_displacement_cache(1, false, Record::array());
    // One frame for the skill and one for the attack: each is started, finds the unit asleep and
    // is parked. Parking takes up the frame like a real start.
    frames(2);
    EXPECT_EQ(journal, (Journal{"park skill R1", "park attack R1"}));
    // Asleep, its head wraps and waits at the start while its buffs tick,
    // and the other head and the clock go on.
    double t0 = tl.timeLineBattleTime, buffs0 = sleeper.buffTimeRun, other0 = tl.heads()[1].x;
    for (const auto& f : frames(20)) {
        EXPECT_EQ(f.gate, TimeLineGate::None);
        EXPECT_EQ(f.start, TimeLineStart::None);
    }
    EXPECT_NEAR(tl.timeLineBattleTime - t0, 20 * FRAME, 1e-9);
    EXPECT_NEAR(sleeper.buffTimeRun - buffs0, 20 * FRAME, 1e-9);
    // Exactly at the beginning: the sleeper's head wraps but does not take the step that an awake
    // head takes.
    EXPECT_DOUBLE_EQ(tl.heads()[0].x, MIN_POS_X);
    EXPECT_GT(tl.heads()[1].x, other0);
    EXPECT_EQ(tl.randomDisplacementCacheList.size(), 1u);
    EXPECT_EQ(tl.skillCmdCacheList.size(), 1u);
    EXPECT_EQ(tl.fightCmdCacheList.size(), 1u);
    // Awake: the parked actions start on the first frames, before anything new.
    sleeper.state = "Idle";
    sleeper.buffs.clear();
    // A fresh attack for the other role. It must come last, behind the three parked entries, and
    // so needs the fourth frame.
    tl.fightCmdList.push_back({2, -1, false});
    frames(4);
    EXPECT_EQ(journal, (Journal{"park skill R1", "park attack R1", "displace R1 [] 999",
                                "skill R1 101-11 lv1 @-1E", "attack R1", "attack R2"}));
}

TEST_F(Fight, ParkedEntriesOfDeadOrVanishedUnitsAreRemoved) {
    add(1, false, 1, 28).state = "Died";
    add(3, false, 3, 28);
    tl.init_time_line();
    // Id 1 is dead but still in the list; id 9 belongs to no unit and has no head. Each gets one
    // entry in every cache.
    for (int id : {1, 9}) {
        tl.set_role_attack_cache(id, false);
        tl.set_role_skill_cache(id, false, "101-11", "1", -1, true);
        tl.set_role_random_displacement_cache(id, false, Record::array());
    }
    LogCapture log;
    auto f = tl.process(FRAME);
    // Nothing started: the frame goes on to advance the clock.
    EXPECT_EQ(f.start, TimeLineStart::None);
    // Dropping parked entries is free. All six go within this one frame, and the clock still
    // moves.
    EXPECT_GT(f.advanced, 0);
    EXPECT_TRUE(tl.randomDisplacementCacheList.empty());
    EXPECT_TRUE(tl.skillCmdCacheList.empty());
    EXPECT_TRUE(tl.fightCmdCacheList.empty());
    EXPECT_TRUE(journal.empty());
    // The vanished unit's entries are logged once each, the dead one's not at all.
    EXPECT_EQ(log.count(dl::LogLevel::Error, "[TimeLine] 未找到角色 cache item"), 1);
    // The first two texts differ only in the bracket and space after TimeLine, so each count is
    // for its own message. Changing that punctuation in the schedule breaks these checks.
    EXPECT_EQ(log.count(dl::LogLevel::Error, "[TimeLine】未找到角色 cache item"), 1);
    EXPECT_EQ(log.count(dl::LogLevel::Error, "[TimeLine】未找到角色 fight cache item"), 1);
    // A second frame must add no lines, which shows that the entries were removed and not just
    // skipped.
    tl.process(FRAME);
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST_F(Fight, EntriesOfAUnitThatDiedAndWasFreedAreDroppedWithoutALine) {
    // E5's head reached the end (its attack is queued), then a skill killed
    // it and the room freed it before the attack came up.
    add(1, false, 1, 28);
    add(5, true, 1, 28);
    tl.init_time_line();
    // Every queue that names an acting unit gets one entry for E5, so each must handle the freed
    // unit by itself.
    tl.skillCmdList.push_back({5, true, "8001-11", "1", 1, false});
    tl.fightCmdList.push_back({-1, 5, true});
    tl.set_role_attack_cache(5, true);
    tl.set_role_skill_cache(5, true, "8001-11", "1", 1, false);
    tl.set_role_random_displacement_cache(5, true, Record::array());
    // The head has to be marked dead before the unit is freed. The head stays behind as the record
    // that E5 died, which is what separates this case from an id that never existed and gets
    // logged.
    tl.set_head_died(static_cast<size_t>(tl.get_role_timeline_item_idx(5, true)));
    // Destroys E5, the last unit added. From here on a lookup for it gives null.
    units.units.pop_back();
    LogCapture log;
    frames(4);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(tl.fightCmdList.empty());
    EXPECT_TRUE(tl.skillCmdList.empty());
    EXPECT_TRUE(tl.fightCmdCacheList.empty());
    EXPECT_TRUE(tl.skillCmdCacheList.empty());
    EXPECT_TRUE(tl.randomDisplacementCacheList.empty());
    EXPECT_EQ(log.lines.size(), 0u);
}

TEST_F(Fight, BadEntriesAreDroppedWithTheirLogLineAndCostOneFrame) {
    add(1, false, 1, 28);
    tl.init_time_line();
    // Neither this command name nor the ids 7 and 42 below exist. Unlike the parked entries, each
    // of these uses up a frame and is reported as started.
    tl.delayCmdCacheList.push_back({"thunderParam", Record::object()});
    tl.skillCmdList.push_back({7, false, "101-11", "1", -1, true});
    tl.fightCmdList.push_back({-1, 42, true});
    LogCapture log;
    auto f = frames(4);
    EXPECT_EQ(f[0].start, TimeLineStart::DelayCmd);
    EXPECT_EQ(f[1].start, TimeLineStart::Skill);
    EXPECT_EQ(f[2].start, TimeLineStart::Fight);
    // The bad entries are gone after three frames, so the fourth has nothing to start.
    EXPECT_EQ(f[3].start, TimeLineStart::None);
    EXPECT_TRUE(journal.empty()); // no weather, no skill, no attack
    EXPECT_TRUE(log.has(dl::LogLevel::Warning, "[TimeLine] 未找到角色 fristSkill"));
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "[TimeLine] 未找到角色 fristAttack"));
    // The attack's entry itself is printed.
    EXPECT_TRUE(log.has(dl::LogLevel::Print, R"({"pid":-1,"eid":42,"isEnemy":true})"));
}

// ---------------------------------------------------------------- clearing

TEST_F(Fight, ClearingStopsEverythingAndGivesQueuedBagPropsBack) {
    add(1, false, 1, 28);
    tl.init_time_line();
    frames(5);
    // A pause is active when the fight is cleared, to check that it does not carry over into the
    // next one.
    tl.set_room_cmd_paused_fight_state(true);
    // From here each of the seven queues gets at least one entry. The bag gets two, so that the
    // order of the returned props can be checked.
    tl.battleBagCmdList.push_back({"smallHealBottle", 1, false, 1});
    tl.battleBagCmdList.push_back({"bomb", -1, true, 4});
    tl.skillCmdList.push_back({1, false, "101-11", "1", -1, true});
    tl.set_role_skill_cache(1, false, "101-12", "1", -1, true);
    tl.set_role_attack_cache(1, false);
    tl.fightCmdList.push_back({1, -1, false});
    tl.delayCmdCacheList.push_back({"weatherParam", Record::object()});
    tl.set_role_random_displacement_cache(1, false, Record::array());
    bool fired = false;
    tl.wait_battle_seconds(0.1, [&] { fired = true; });
    // Forgets the call made by the room pause above, so anything recorded later comes from the
    // clear itself.
    ports.buttonsDisabled.clear();

    tl.clear_time_line();
    EXPECT_EQ(journal, (Journal{"music", "rewards bar", "return props"}));
    // The props come back in one list, in the order they were queued, each with its user, target
    // side and slot.
    EXPECT_EQ(
        ports.returnedProps,
        Record::parse(R"([{"battlePropId":"smallHealBottle","pid":1,"isEnemy":false,"posIdx":1},
                                {"battlePropId":"bomb","pid":-1,"isEnemy":true,"posIdx":4}])"));
    EXPECT_FALSE(tl.timeLinePlayState);
    EXPECT_FALSE(tl.roomCmdPausedFightState());
    EXPECT_TRUE(ports.buttonsDisabled.empty()); // lifted without touching the buttons
    EXPECT_EQ(tl.timeLineBattleTime, 0);
    EXPECT_TRUE(tl.heads().empty());
    EXPECT_TRUE(tl.battleBagCmdList.empty() && tl.skillCmdList.empty() &&
                tl.skillCmdCacheList.empty() && tl.fightCmdList.empty() &&
                tl.fightCmdCacheList.empty() && tl.delayCmdCacheList.empty() &&
                tl.randomDisplacementCacheList.empty());
    EXPECT_EQ(tl.battle_timer_count(), 0u);
    // Stopped: nothing runs, no head is made, no timer fires.
    EXPECT_EQ(tl.process(FRAME).gate, TimeLineGate::Stopped);
    // A unit that joins after the fight gets no head; -1 stands for none.
    EXPECT_EQ(tl.init_one_ins_time_line(*units.units[0]), -1);
    EXPECT_FALSE(fired);
    // The next fight starts from nothing.
    tl.init_time_line();
    // A plain init_time_line is enough to start again after a clear, and the old head does not
    // come back beside the new one.
    EXPECT_EQ(tl.heads().size(), 1u);
    EXPECT_DOUBLE_EQ(tl.heads()[0].x, head_start_x(1));
}

// ---------------------------------------------------------------- battle timers

TEST_F(Fight, BattleTimersRunOnBattleTimeOnly) {
    // At speed 0 the head never arrives, so no attack takes a frame and the timer sums below stay
    // exact.
    FakeUnit& u = add(1, false, 1, 0);
    LogCapture log;
    // Id 0 means that no timer was set, and the callback is not kept. Callers that store the id
    // can test for it.
    EXPECT_EQ(tl.wait_battle_seconds(1, [] {}), 0u); // no fight yet
    EXPECT_TRUE(log.has(dl::LogLevel::Warning, "[TimeLine]"));
    tl.init_time_line();
    // The clock caps 2.0 at 1.2, so each frame adds 0.02 s of battle time. The frame counts below
    // rest on that.
    ports.speed = 2.0;
    std::vector<std::string> fired;
    tl.wait_battle_seconds(0.6, [&] { fired.push_back(dl::str("wait@", tl.timeLineBattleTime)); });
    BattleTimerId rep = tl.repeat_battle_seconds(0.5, [&] { fired.push_back("tick"); });
    // 0.5 s of real time at the fast setting is 0.6 s of battle time.
    frames(29);
    // 29 frames make 0.58 s: past the repeat at 0.5 but short of the wait at 0.6.
    EXPECT_EQ(fired, (std::vector<std::string>{"tick"}));
    // A unit acting holds every timer.
    u.state = "Skill";
    frames(100);
    EXPECT_EQ(fired.size(), 1u);
    // The repeat keeps its rhythm from the due time, not from the frame that fired it. It was due
    // at 0.5, the clock is at 0.58, so 0.42 is left. The 100 held frames took nothing off.
    EXPECT_NEAR(tl.battle_timer_left(rep), 0.5 - (29 * FRAME * 1.2 - 0.5), 1e-9);
    u.state = "Idle";
    // The 30th running frame brings the clock to 0.6, where the wait is due.
    frames(1);
    ASSERT_EQ(fired.size(), 2u);
    // Compares the prefix only, since the time printed after it is a floating-point sum.
    EXPECT_EQ(fired[1].rfind("wait@", 0), 0u);
    frames(25);
    EXPECT_EQ(fired.size(), 3u); // the repeat's second tick at 1.0 s
    // The first stop finds the timer and the second does not. Stopping a timer that is already
    // gone is allowed and just gives false.
    EXPECT_TRUE(tl.stop_battle_timer(rep));
    EXPECT_FALSE(tl.stop_battle_timer(rep));
    EXPECT_EQ(tl.battle_timer_left(rep), -1);
    // Another 1.2 s of battle time, enough for two more ticks if the repeat were still running.
    frames(60);
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(Fight, BattleTimersFireInDueOrderAndFollowTheirOwner) {
    add(1, false, 1, 0);
    tl.init_time_line();
    std::vector<int> order;
    auto owner = std::make_unique<dl::Object>();
    // Set first but due last of the three, so firing in order of insertion would give the wrong
    // result.
    tl.wait_battle_seconds(0.2, [&] { order.push_back(2); });
    tl.wait_battle_seconds(0.1, [&] {
        order.push_back(1);
        // A callback may queue a further wait; it is due later in the same advance.
        tl.wait_battle_seconds(0, [&] { order.push_back(3); });
    });
    tl.wait_battle_seconds(
        0.1, [&] { order.push_back(99); }, owner.get());
    // The owner has to go before the clock moves. Its timer is due at 0.1 as well, and a 99 in the
    // list would mean that it still ran.
    owner.reset(); // its owner is gone: dropped without a call
    // One large step passes every due time at once, so the order must come from the due times and
    // not from separate frames.
    tl.advance(0.5);
    // The nested wait of 0 comes after the timer due at 0.2, although the callback that set it was
    // due at 0.1.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(tl.battle_timer_count(), 0u);
}
