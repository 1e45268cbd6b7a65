// The speed switch, the intent arrows and profession 101: the switch saves
// once per press and the timeline and the units' clips follow the speed in
// force; arrows get their delay ids, count on battle time, blink and go by
// id, kind or unit; profession 101's rules from records of cases, and its
// bottle landing on its slot at speeds 1 and 2.

#include <gtest/gtest.h>

#include "Components/Common/BaseButton.h"
#include "Scenes/Battle/BottomBar/BottomBar.h"
#include "Scenes/Battle/BottomBar/RoleControl.h"
#include "Scenes/Battle/BottomBar/SkillItem.h"
#include "Scenes/Battle/FightEffectContainer.h"
#include "Scenes/Battle/Role/101/Role101.h"
#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/SkillTipArrowPanel.h"
#include "Scenes/Battle/SpeedMultiplier.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "engine/animation/animation.h"
#include "engine/ui/controls.h"
#include "tests/support/battle_scene_fixture.h"
#include "tests/support/headless.h"
#include "tests/support/log_capture.h"

using fight_bar::SkillItem;

using battle_test::BattleSceneFixture;
using dl::InputEvent;
using dl::InputType;
using dl::Record;
using dl::Vec2;

namespace {

// Enters a real fight at a chosen speed and drives it through touches and frames. start() has to
// come first: scene is null until then, and the accessors below reach the timeline, the switch and
// the role controls through it. Speeds saved by the switch land in saved in the order of the
// presses, and go back into the archive record as well, so that the record and the switch agree.
struct Fight101 : BattleSceneFixture {
    Battle* scene = nullptr;
    LogCapture log;
    std::vector<double> saved;

    void start(double speed, Record roles, Record enemies) {
        // Written before the scene is entered, because the switch shows the saved speed when the
        // fight opens.
        dm.archivedGameDataList["battlegamespeed"] = speed;
        scene = enter(battle_test::run_record(roles, enemies, {"Fight"}));
        ASSERT_NE(scene, nullptr);
        // Replaces the saving step with one that notes the value and updates the record in memory.
        // Without the write to the record, a test could count presses but the stored speed would
        // stay at its starting value.
        speed_switch()->saveSpeed = [this](double v) {
            saved.push_back(v);
            dm.archivedGameDataList["battlegamespeed"] = v;
        };
        // Stops at the first frame in which the timeline plays; 600 frames, 10 s at 60 a second,
        // cap the wait so that a fight that never starts fails the assertion below instead of
        // hanging.
        for (int i = 0; i < 600 && !timeline()->timeLinePlayState(); ++i)
            s.frames(1);
        ASSERT_TRUE(timeline()->timeLinePlayState());
        // The fight starts at the end of its banner; the bottom bar's faces
        // slide for their time after it.
        s.seconds(0.4);
    }
    // Builds on the common role record and marks four skills as taken at level 1, among them the
    // attack 101-01 and the bottle 101-12 that the tests below use.
    static Record role101(int64_t pid, int64_t slot) {
        Record r = battle_test::role("101", pid, slot);
        for (const char* id : {"101-01", "101-12", "101-14", "101-41"})
            r["skill"][id] = {{"level", "1"}, {"take", true}};
        return r;
    }
    TimeLine* timeline() const { return scene->gui().timeline; }
    SpeedMultiplier* speed_switch() const { return scene->gui().speedMultiplier; }
    // The index is not checked against the number of controls, so i must belong to a role that
    // joined through start(); 0 is the first.
    RoleControl* control(int i = 0) const {
        return scene->gui().bottomBar->fight_panel()->controls()[static_cast<size_t>(i)];
    }
    // Touches the middle of the control: its global position is turned into canvas coordinates,
    // then half its size is added. Press and release each get their own frame, so the button sees
    // them as two separate events.
    void tap(dl::Control& c) {
        Vec2 at = c.layer_to_canvas(c.global_position()) + c.size() * 0.5;
        s.tree->push_input(InputEvent::touch(InputType::TouchPress, at));
        s.frames(1);
        s.tree->push_input(InputEvent::touch(InputType::TouchRelease, at));
        s.frames(1);
    }
    // Searches the units by side as well as slot, since a role and an enemy can both stand on slot
    // 1. Returns null when no enemy holds the slot.
    UnitBattle* enemy_at(int64_t slot) const {
        for (UnitBattle* u : scene->roles()->units())
            if (u->is_enemy() && u->posIdx == slot) return u;
        return nullptr;
    }
};

Record two_enemies() {
    return Record::array({battle_test::enemy("8001", 1), battle_test::enemy("8002", 2)});
}

} // namespace

// ---------------------------------------------------------------- speed

TEST_F(Fight101, TheSpeedSwitchSavesOncePerPressAndTheFightFollowsIt) {
    start(1.0, Record::array({role101(1, 1)}), two_enemies());
    SpeedMultiplier* sw = speed_switch();
    EXPECT_TRUE(saved.empty()) << "showing the saved speed saves nothing";
    EXPECT_TRUE(sw->bg1()->visible());
    EXPECT_DOUBLE_EQ(sw->currentBattleGameSpeed(), 1.0);
    // From 1 the press goes to 2. One entry in saved shows that press and release together count
    // as a single change.
    tap(*sw->button());
    EXPECT_EQ(saved, std::vector<double>{2.0});
    EXPECT_TRUE(sw->bg2()->visible());
    EXPECT_FALSE(sw->bg1()->visible());
    EXPECT_DOUBLE_EQ(sw->currentBattleGameSpeed(), 2.0);

    // The battle clock is capped at 1.2, the unit clips run at the full speed.
    s.frames(2);
    // Read after two more frames, so that the unit's clips have had time to take up the new speed.
    UnitBattle* role = control()->RoleIns();
    ASSERT_NE(role, nullptr);
    EXPECT_DOUBLE_EQ(role->behaviour()->time_scale(), 2.0);
    // The same setting of 2.0 gives two results: 2.0 for the clips above, but 1.2 for the battle
    // clock.
    EXPECT_DOUBLE_EQ(battle_speed_scale(BattleSpeedKind::BattleClock, sw->currentBattleGameSpeed()),
                     1.2);

    // Aiming at double speed: 0.2; at normal speed 0.1.
    battle.battleUsedSkillSpeed = AIMING_SPEED_FACTOR;
    // The aiming factor multiplies the setting: 2 x 0.1 gives 0.2 here, and after the press back
    // to normal 1 x 0.1 gives 0.1. The switch therefore still works, and still saves, during
    // aiming.
    EXPECT_DOUBLE_EQ(sw->currentBattleGameSpeed(), 0.2);
    tap(*sw->button());
    EXPECT_EQ(saved, (std::vector<double>{2.0, 1.0}));
    EXPECT_DOUBLE_EQ(sw->currentBattleGameSpeed(), 0.1);
    // Put back so that aiming plays no part in the value read after the timeline is cleared.
    battle.battleUsedSkillSpeed = 1.0;

    // Outside a fight the factor is 1 whatever the setting.
    tap(*sw->button());
    // The third press has set the speed to 2 again, so the 1.0 read below can come neither from
    // the setting nor from a forgotten press.
    timeline()->clear_time_line();
    EXPECT_DOUBLE_EQ(sw->currentBattleGameSpeed(), 1.0);
    EXPECT_EQ(saved.size(), 3u);
}

TEST(BattleSpeed, ASavedSpeedOtherThanOneOrTwoIsTakenAsOne) {
    BattleSpeedSetting setting;
    LogCapture log;
    EXPECT_DOUBLE_EQ(setting.read(Record{{"battlegamespeed", 1.0}}), 1.0);
    // An integer 2 is read like a double, as a stored record may hold either kind of number.
    EXPECT_DOUBLE_EQ(setting.read(Record{{"battlegamespeed", 2}}), 2.0);
    EXPECT_TRUE(log.quiet_so_far());
    EXPECT_DOUBLE_EQ(setting.read(Record{{"battlegamespeed", 1.5}}), 1.0);
    EXPECT_DOUBLE_EQ(setting.read(Record{{"battlegamespeed", 3.0}}), 1.0);
    // Each of the two refused values logs its own warning; the reader does not fall silent after
    // the first.
    EXPECT_EQ(log.count(dl::LogLevel::Warning, "battlegamespeed"), 2);
}

// ---------------------------------------------------------------- arrows

TEST(SkillTipArrows, DelayIdsCountdownsAndRemovals) {
    testing_support::Headless h;
    // Battle time for the arrows. It moves only where the test adds to it, which keeps it apart
    // from the frames that h runs.
    TimeLineSchedule schedule;
    auto* panel = h.root()->add(std::make_unique<SkillTipArrowPanel>(1));
    panel->set_schedule(&schedule);
    LogCapture log;
    auto list = [](std::initializer_list<const char*> d) {
        Record r = Record::array();
        for (const char* x : d)
            r.push_back(x);
        return r;
    };
    const Record three = list({"front-role-1", "front-role-2", "front-role-3"});
    // One call places an arrow on three holders under a single delay id. The 4 and true name the
    // enemy that is waiting, and 1.5 is its wait in seconds.
    EXPECT_EQ(panel->add_skill_arrow("8011-11", 4, true, 1.5, three), 1);
    ASSERT_EQ(panel->get_one_arrow_panel(2, false)->arrows().size(), 1u);
    // Removed at once: nothing had run yet.
    EXPECT_TRUE(panel->delete_one_arrow_by_delay_type("8011-11", 4, true).empty());
    // Removal takes effect at the end of a frame, so the arrow may still be listed until this one
    // has run.
    h.frames(1);
    EXPECT_TRUE(panel->get_one_arrow_panel(2, false)->arrows().empty())
        << "gone at the frame's end";

    // After 0.6 s of battle time: one running time per holder; the re-aim
    // goes on from 0.6 of 1.5 (a bar at 60 % of its length).
    EXPECT_EQ(panel->add_skill_arrow("8011-11", 4, true, 1.5, three), 2);
    schedule.timeLineBattleTime += 0.6;
    std::vector<double> ran = panel->delete_one_arrow_by_delay_type("8011-11", 4, true);
    ASSERT_EQ(ran.size(), 3u);
    for (double t : ran)
        EXPECT_NEAR(t, 0.6, 1e-9);
    // The last argument is the time already run. The bar shows what is left: (1.5 - 0.6) / 1.5 =
    // 0.6, so it happens to equal the 0.6 s that have passed.
    panel->add_skill_arrow("8011-11", 4, true, 1.5, list({"front-role-1"}), ran.front());
    h.frames(1);
    // The frame before this has cleared the deleted arrow from holder 1, so index 0 is the
    // re-aimed one.
    ArrowSprite* a = panel->get_one_arrow_panel(1, false)->arrows().at(0);
    EXPECT_NEAR(a->bar()->value() / a->bar()->max_value(), 0.6, 1e-9);
    // The bar stands still while battle time does.
    h.frames(30);
    EXPECT_NEAR(a->bar()->value() / a->bar()->max_value(), 0.6, 1e-9);
    schedule.timeLineBattleTime += 0.9;
    h.frames(1);
    // 0.6 s carried over plus 0.9 s more makes the full 1.5 s, and the bar is empty.
    EXPECT_NEAR(a->bar()->value(), 0.0, 1e-9);

    // Two waits of one enemy and kind: by kind the older goes.
    int64_t older = panel->add_skill_arrow("8012-11", 5, true, 1.5, list({"front-role-4"}));
    // Same enemy and kind as the one before, but on another holder, so the checks below can tell
    // which of the two was taken.
    int64_t newer = panel->add_skill_arrow("8012-11", 5, true, 1.5, list({"front-role-5"}));
    panel->delete_one_arrow_by_delay_type("8012-11", 5, true);
    h.frames(1);
    EXPECT_TRUE(panel->get_one_arrow_panel(4, false)->get_arrow_by_delay_id(older).empty());
    EXPECT_EQ(panel->get_one_arrow_panel(5, false)->get_arrow_by_delay_id(newer).size(), 1u);

    // Blinks: a blink asked for during one is dropped.
    SkillTipArrowItem* h5 = panel->get_one_arrow_panel(5, false);
    panel->to_blink_tips_by_id(newer, "red");
    EXPECT_EQ(h5->player()->current_animation(), "blink-red");
    panel->to_blink_tips_by_id(newer, "green");
    // Still red: the green request is neither played at once nor allowed to cut the running blink
    // short.
    EXPECT_EQ(h5->player()->current_animation(), "blink-red");

    // Unknown ids remove nothing; a unit's death takes all its arrows.
    EXPECT_TRUE(panel->delete_one_arrow_by_delay_id(999).empty());
    EXPECT_TRUE(panel->delete_one_skill_arrow(77, true).empty());
    schedule.timeLineBattleTime += 0.2;
    // One running time comes back, for the newer arrow; the older one of enemy 5 went by kind
    // above.
    EXPECT_EQ(panel->delete_one_skill_arrow(5, true).size(), 1u);

    // "self" adds nothing but uses up an id; clearing starts the ids again.
    int64_t id = panel->add_skill_arrow("weather-rain", -1, false, 2, list({"self"}));
    EXPECT_EQ(id, newer + 1);
    EXPECT_TRUE(log.has("add_skill_arrow 不支持self"));
    panel->clear_all_skill_arrow();
    // The id is 1 again, so an id kept from before a clear may later name a different arrow and
    // must not be used.
    EXPECT_EQ(panel->add_skill_arrow("weather-rain", -1, false, 2, list({"front-enemy-2"})), 1);
}

// ---------------------------------------------------------------- 101

TEST(Role101Rules, RangesAndMovesFromRecords) {
    // From the base 21-22, sleep doubles, tiredness gives half as much again and both together
    // triple. Halves are cut: 21 x 1.5 = 31.5 becomes 31. Skill damage of 2 lifts both ends by 4
    // when both states hold, while 5 changes nothing when neither does.
    const struct {
        bool asleep, tired;
        double skillDamage;
        const char* range;
    } ranges[] = {
        {true, true, 0, "63-66"},  {true, true, 2, "67-70"},   {false, true, 0, "31-33"},
        {true, false, 0, "42-44"}, {false, false, 5, "21-22"},
    };
    for (const auto& c : ranges)
        EXPECT_EQ(Role101Behaviour::scaled_101_11_range("21-22", c.asleep, c.tired, c.skillDamage),
                  c.range)
            << c.asleep << c.tired << c.skillDamage;
    // The move goes two slots back while that stays within slot 5, as in 3 to 5; from 4 and 5 it
    // goes one slot forward instead.
    const int64_t moves[][2] = {{1, 3}, {2, 4}, {3, 5}, {4, 3}, {5, 4}};
    for (const auto& m : moves)
        EXPECT_EQ(Role101Behaviour::move_101_41_destination(m[0]), m[1]) << m[0];
}

TEST_F(Fight101, TheAttackFallsOnTheFrontEnemyOrTheOneBehindIt) {
    start(1.0, Record::array({role101(1, 1)}), two_enemies());
    auto* b = dynamic_cast<Role101Behaviour*>(control()->RoleIns()->behaviour());
    ASSERT_NE(b, nullptr) << "profession 101 has its own behaviour";
    RoleBattle* role = control()->RoleIns();
    int front = 0, behind = 0;
    for (int i = 0; i < 40; ++i) {
        // Cleared before each attack, so that the single entry checked below belongs to this draw
        // and not to an earlier one.
        role->hurt_roles.clear();
        b->handle_attack("101-01", "1");
        ASSERT_EQ(role->hurt_roles.size(), 1u);
        UnitBattle* t = role->hurt_roles.front().node.get();
        ++(t == enemy_at(1) ? front : behind);
        EXPECT_EQ(role->hurt_roles.front().hp, "3-5");
        EXPECT_EQ(role->hurt_roles.front().num, 2);
    }
    role->hurt_roles.clear();
    // Anything from 6 to 34 front hits in 40 passes. The wide bounds show that both enemies are
    // chosen without fixing the exact odds.
    EXPECT_GT(front, 5);
    EXPECT_GT(behind, 5);
}

TEST_F(Fight101, TheBottleLandsOnItsSlotSoonerAtDoubleSpeed) {
    for (double speed : {1.0, 2.0}) {
        SCOPED_TRACE(speed);
        SetUp();
        start(speed, Record::array({role101(1, 1)}), two_enemies());
        RoleBattle* role = control()->RoleIns();
        // Gives the sp by hand, so that the press does not depend on what the role has gathered by
        // now.
        role->set_sp(60);
        UnitBattle* target = enemy_at(1);
        ASSERT_NE(target, nullptr);
        // Nothing resists: the landing's bleed always holds.
        target->buff_manage()->debuffResistance["bleed"] = 0;
        tap(*control()->skill_item(1)->button()); // 101-12
        auto* effects =
            dynamic_cast<FightEffectContainer*>(scene->get_node("FightEffectContainer"));
        ASSERT_NE(effects, nullptr);
        // Holds the frame in which the first effect appeared; -1 means none has been seen yet,
        // which keeps the empty container before the throw from ending the loop.
        int flying = -1;
        int frames = 0;
        for (; frames < 600; ++frames) {
            s.frames(1);
            if (flying < 0 && effects->effect_count() > 0) flying = frames;
            if (flying >= 0 && effects->effect_count() == 0) break;
        }
        ASSERT_GE(flying, 0) << "a bottle was thrown";
        // Counts from the effect's appearance to the container being empty again: about 60 frames,
        // 1.0 s, at speed 1 and about 30, 0.5 s, at speed 2. The tolerance of 0.1 s is six frames.
        double seconds = (frames - flying) / 60.0;
        EXPECT_NEAR(seconds, 1.0 / speed, 0.1);
        EXPECT_TRUE(target->buff_manage()->has_buff("bleed")) << "the front enemy bleeds";
        // Destroys this speed's tree, so that the next round does not run beside the old fight.
        s.tree = std::make_unique<dl::SceneTree>();
    }
}
