// The battle's top bar: the run's rewards counters (values, rolling
// numbers, caps, icons, refusals), the swap with the timeline and the bag
// and map buttons. Headless, fixed frames.
#include <gtest/gtest.h>

#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/Topbar/BattleRewards.h"
#include "Scenes/Battle/Topbar/Topbar.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/render/sprite.h"
#include "tests/support/battle_scene_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/map_card_picker.h"

using battle_test::BattleSceneFixture;
using battle_test::enemy;
using battle_test::role;
using dl::Record;

namespace {

// Enters battles with one role and one enemy, so that little besides the bar is going on. The fake
// tutorials are a member and outlive the scene calls of a test, but they take part only where a
// test hands them to services().
struct TopbarTest : BattleSceneFixture {
    battle_test::FakeTutorials tutorials;
    Battle* b = nullptr;

    // Replaces rewardsData as a whole, so none of the record's default amounts remain. A test has
    // to name every counter it wants to start from.
    Battle* enter_with(Record rewards, int64_t dew) {
        Record run = battle_test::run_record(Record::array({role("101", 1, 1)}),
                                             Record::array({enemy("8001", 1)}));
        run["rewardsData"] = rewards;
        run["dew"] = dew;
        b = enter(run);
        return b;
    }
    Battle* enter_plain() {
        return enter_with({{"coin", 0}, {"5001", 0}, {"5002", 0}, {"5003", 0}}, 0);
    }
    BattleRewards* rewards() const { return b->gui().rewards; }
    // Reads the number on the label, which rolls towards the real value and stops at a cap. It may
    // differ from realNum() and realDewNum() for a while or for good.
    const std::string& shown(const std::string& key) const {
        return key == "dew" ? rewards()->dew()->label()->text()
                            : rewards()->counter(key)->label()->text();
    }
};

} // namespace

TEST(BattleRewardIcons, OneGainMakesAFewIconsWhateverItsSize) {
    struct Case {
        const char* type;
        int64_t num;
        int icons;
    };
    // The rows fit one icon per 3 coins and one per 2 dew, rounded up and then capped: 120 / 3 =
    // 40, 150 / 3 = 50 is cut to 48, 13 / 2 = 6.5 becomes 7. A single coin still gets its icon,
    // while 0, a negative amount and an unknown type get none.
    const Case cases[] = {
        {"coin", 120, 40}, {"coin", 150, 48}, {"coin", 9000, 48}, {"coin", 1, 1},
        {"dew", 13, 7},    {"dew", 72, 36},   {"dew", 500, 36},   {"5001", 30, 24},
        {"5003", 2, 2},    {"5002", 0, 0},    {"coin", -6, 0},    {"medal", 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.num));
        EXPECT_EQ(BattleRewards::reward_icon_count(c.type, c.num), c.icons);
    }
}

TEST_F(TopbarTest, ShownNumbersCountUpToTheRunsValuesAndStopAtTheirCaps) {
    ASSERT_TRUE(enter_with({{"coin", 100}, {"5001", 20}, {"5002", 1200}, {"5003", 0}}, 12000));
    // The frame of entering already took one step: 7 while more than 30
    // apart, else 1; a value above its cap shows the cap at once.
    struct Case {
        const char* key;
        const char* afterOneFrame;
        const char* atRest;
    };
    const Case cases[] = {
        {"coin", "7", "100"}, {"5001", "1", "20"},     {"5002", "999", "999"},
        {"5003", "0", "0"},   {"dew", "9999", "9999"},
    };
    s.frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(shown(c.key), c.afterOneFrame);
    }
    // The slowest number here is the coin's: ten steps of 7 bring it to 70, where only 30 are
    // missing, then thirty steps of 1 follow. That is 40 frames, well inside the two seconds.
    s.seconds(2.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(shown(c.key), c.atRest);
    }
    // The real values are kept above the caps.
    EXPECT_EQ(rewards()->realNum("5002"), 1200);
    EXPECT_EQ(rewards()->realDewNum(), 12000);
    // A spend counts the number down again.
    ASSERT_TRUE(rewards()->reduce_rewards("coin", 40));
    // From 100 down to 60 the number takes two steps of 7 and then 26 of 1, so 28 frames are
    // enough.
    s.seconds(1.5);
    EXPECT_EQ(shown("coin"), "60");
}

// The run record is the truth and changes inside add_rewards(); icons and rolling numbers only
// follow it. A battle that is left while icons still fly therefore loses nothing of the gain.
TEST_F(TopbarTest, AGainReachesTheRunRecordAtOnceAndSendsItsIcons) {
    ASSERT_TRUE(enter_plain());
    s.frames(2);
    rewards()->add_rewards("coin", 120, {100, 60}, {40, 20});
    rewards()->add_rewards("dew", 13, {100, 60}, {40, 20});
    // Before any icon has flown and before the number has moved.
    EXPECT_EQ(battle.battle_data["rewardsData"]["coin"], 120);
    EXPECT_EQ(battle.battle_data["dew"], 13);
    EXPECT_EQ(shown("coin"), "0");
    // One tween step per icon: 120 coins give 40, 13 dew give 7, the same numbers as
    // reward_icon_count().
    EXPECT_EQ(rewards()->counter("coin")->tween()->step_count(), 40u);
    EXPECT_EQ(rewards()->dew()->tween()->step_count(), 7u);
    // Icons leave one by one (0.05 s apart) and every one arrives.
    s.frames(1);
    // Both gains share this container, 40 + 7 = 47 icons in all. Fewer than 47 after one frame
    // shows that they do not all leave at once.
    size_t early = rewards()->EffectContainer()->children().size();
    EXPECT_GE(early, 1u);
    EXPECT_LT(early, 47u);
    // At 0.05 s apart the last of the 40 coins leaves after about 2 s; the rest of the time is for
    // its flight. The container is empty again only if each icon removes itself on arrival.
    s.seconds(6.0);
    EXPECT_TRUE(rewards()->EffectContainer()->children().empty());
    EXPECT_EQ(shown("coin"), "120");
    EXPECT_EQ(shown("dew"), "13");
}

TEST_F(TopbarTest, RefusedGainsAndSpendsChangeNothing) {
    ASSERT_TRUE(enter_with({{"coin", 10}, {"5001", 2}, {"5002", 0}, {"5003", 0}}, 5));
    struct Case {
        const char* name;
        bool add; // add_rewards, else reduce_rewards
        const char* type;
        int64_t num;
        bool result; // of a spend
        dl::LogLevel level;
        const char* message; // "" none
    };
    // Asking for more than there is counts as a normal answer, false without a log. A negative
    // amount is warned about and an unknown type is an error. In rows with an empty message the
    // level is not looked at, and the result is compared for spends only.
    const Case cases[] = {
        {"gain below 0", true, "coin", -5, false, dl::LogLevel::Warning, "refuses the amount -5"},
        {"unknown gain", true, "medal", 3, false, dl::LogLevel::Error,
         "rewardType 传入有误: medal"},
        {"gain of 0", true, "dew", 0, false, dl::LogLevel::Warning, ""},
        {"spend above", false, "coin", 11, false, dl::LogLevel::Warning, ""},
        {"dew above", false, "dew", 6, false, dl::LogLevel::Warning, ""},
        {"spend below 0", false, "5001", -1, false, dl::LogLevel::Warning, "refuses the amount -1"},
        {"dew below 0", false, "dew", -1, false, dl::LogLevel::Warning, "refuses the amount -1"},
        {"unknown spend", false, "map", 1, false, dl::LogLevel::Error, "rewardType 传入有误: map"},
    };
    // Taken once before the loop, so a change that one case let through would show up in the later
    // cases as well.
    const Record before = battle.battle_data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        if (c.add)
            rewards()->add_rewards(c.type, c.num, {0, 0});
        else
            EXPECT_EQ(rewards()->reduce_rewards(c.type, c.num), c.result);
        if (*c.message) {
            EXPECT_EQ(logs.count(c.level, c.message), 1);
        } else {
            EXPECT_TRUE(logs.quiet_so_far());
        }
        EXPECT_EQ(battle.battle_data["rewardsData"], before["rewardsData"]);
        EXPECT_EQ(battle.battle_data["dew"], before["dew"]);
        EXPECT_EQ(rewards()->EffectContainer()->children().size(), 0u);
    }
    // Spending exactly what is there is allowed.
    EXPECT_TRUE(rewards()->reduce_rewards("coin", 10));
    EXPECT_TRUE(rewards()->reduce_rewards("dew", 5));
    EXPECT_EQ(battle.battle_data["rewardsData"]["coin"], 0);
    EXPECT_EQ(battle.battle_data["dew"], 0);
}

TEST_F(TopbarTest, ANegativeCountOfTheRunRecordIsTakenAsZero) {
    // Has to exist before the scene is entered, since the amounts are checked at that point.
    LogCapture logs;
    ASSERT_TRUE(enter_with({{"coin", -4}, {"5001", 3}, {"5002", 0}, {"5003", 0}}, -2));
    EXPECT_EQ(rewards()->realNum("coin"), 0);
    EXPECT_EQ(rewards()->realDewNum(), 0);
    // The record itself is corrected too, not just the number on the bar, so a later gain counts
    // from 0 and not from -4.
    EXPECT_EQ(battle.battle_data["rewardsData"]["coin"], 0);
    // One warning for the coins and one for the dew; the valid "5001" adds none.
    EXPECT_EQ(logs.count(dl::LogLevel::Warning, "below 0"), 2);
    s.seconds(1.0);
    EXPECT_EQ(shown("coin"), "0");
    EXPECT_EQ(shown("5001"), "3");
}

TEST_F(TopbarTest, TheTimelineAndTheCountersTakeTurnsOnTheBar) {
    ASSERT_TRUE(enter_plain());
    dl::Control* holder = rewards()->BaseRewardsContainer();
    // The resting place has to be read before the first swap, as every later height is measured
    // from it.
    const dl::Vec2 rest = holder->position();
    b->gui().topbar->switch_to_timeline_bar();
    s.seconds(0.5);
    EXPECT_NEAR(holder->position().y, rest.y - BattleRewards::SLIDE_OUT_Y, 1e-6);
    // A swap back in the middle of a slide drops it and slides from there.
    b->gui().topbar->switch_to_battle_rewards_bar();
    s.frames(3);
    b->gui().topbar->switch_to_timeline_bar();
    s.seconds(0.5);
    // The slide aims at a fixed height and not at a distance from where it starts. Otherwise the
    // start from a half-finished slide would end up above this line.
    EXPECT_NEAR(holder->position().y, rest.y - BattleRewards::SLIDE_OUT_Y, 1e-6);
    b->gui().topbar->switch_to_battle_rewards_bar();
    s.seconds(0.5);
    EXPECT_NEAR(holder->position().y, rest.y, 1e-6);
    // The dew stays where it is all along.
    EXPECT_NE(rewards()->dew()->parent(), holder);
}

TEST_F(TopbarTest, TheBagButtonShowsOnlyWhenThereIsABag) {
    struct Case {
        const char* name;
        const char* prop; // in the run's first bag slot
        int shop;         // the camp's "4007"
        bool shown;
    };
    const Case cases[] = {
        {"empty bag, shop locked", "-1", -1, false},
        {"empty bag, shop repairable", "-1", 0, false},
        {"a prop", "smallHealBottle", -1, true},
        {"shop open", "-1", 1, true},
    };
    // Either reason is enough to show the button: a prop in the bag, or the shop at 1. The values
    // -1 and 0 both count as not open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record run = battle_test::run_record(Record::array({role("101", 1, 1)}),
                                             Record::array({enemy("8001", 1)}));
        run["bagData"] = Record::array({{{"type", "normal"}, {"battlePropId", c.prop}}});
        dm.game_data["bottomMenu"]["4007"] = c.shop;
        Battle* scene = enter(run);
        ASSERT_TRUE(scene);
        BattleBagBtn* bag = scene->gui().bagBtn;
        bag->show_battle_bag_icon();
        // Half a second lets the appearance finish; only then does the button rest at scale 0.8
        // with "Idle" playing.
        s.seconds(0.5);
        EXPECT_EQ(bag->visible(), c.shown);
        if (c.shown) {
            EXPECT_NEAR(bag->scale().x, 0.8, 1e-6);
            EXPECT_EQ(bag->clips()->current_animation(), "Idle");
        }
        // The scene is only queued for deletion here, and the next frame carries it out. Without
        // that frame the old scene would still be around when the next case enters.
        scene->remove_and_queue_free();
        s.frames(1);
    }
}

TEST_F(TopbarTest, TheMapButtonOpensTheMapByItselfOrWaitsForAPress) {
    services().tutorials = &tutorials;
    ASSERT_TRUE(enter_plain());
    BattleMapBtn* btn = b->gui().mapBtn;
    DialogConatiner* map = b->gui().mapDialogContainer;

    // Asked to open: when the appearance ends the map opens, no tutorial.
    btn->show_battle_map_icon(true);
    // The appearance lasts between 0.2 s and 0.7 s. The map must not open before its end, and the
    // button gives way when it does.
    s.seconds(0.2);
    EXPECT_TRUE(btn->visible());
    EXPECT_FALSE(map->visible());
    s.seconds(0.5);
    EXPECT_FALSE(btn->visible());
    EXPECT_TRUE(map->visible());
    // Counts this one name instead of asking for an empty list, so tutorials that other parts ask
    // for do not disturb the check.
    EXPECT_EQ(std::count(tutorials.asked.begin(), tutorials.asked.end(),
                         std::string(BattleMapBtn::ICON_TUTORIAL)),
              0);

    // The mask closes it: the button comes back without opening the map and
    // asks for its tutorial; the party stays.
    double cameraX = b->camera()->position().x;
    // Clears the names collected so far, so that the count below covers just the button's return.
    tutorials.asked.clear();
    battle_test::tap_at(*s.tree, {4, 158});
    s.seconds(1.0);
    EXPECT_FALSE(map->visible());
    EXPECT_TRUE(btn->visible());
    EXPECT_EQ(std::count(tutorials.asked.begin(), tutorials.asked.end(),
                         std::string(BattleMapBtn::ICON_TUTORIAL)),
              1);
    EXPECT_TRUE(b->room()->isCurrentRoom);
    EXPECT_DOUBLE_EQ(b->camera()->position().x, cameraX);

    // A press in the middle of an appearance opens the map at once, and the
    // end of the appearance does not open it a second time.
    btn->hide_battle_map_icon();
    btn->show_battle_map_icon(true);
    s.frames(2);
    // Turns the button's own origin into a point on the screen, so the tap hits it wherever the
    // bar and the running appearance have placed it.
    battle_test::tap_at(*s.tree, btn->global_transform_with_canvas().xform({0, 0}));
    EXPECT_FALSE(btn->visible());
    EXPECT_TRUE(map->visible());
    int opens = 0;
    // Connected after the tap has opened the map, so the counter sees only a further opening. The
    // second that follows is longer than the appearance, whose end would be the cause.
    map->dialog_before_open.connect(map, "count", [&opens] { ++opens; });
    s.seconds(1.0);
    EXPECT_EQ(opens, 0);
    EXPECT_TRUE(map->visible());
}

// What follows an appearance, opening the map or asking for the tutorial, hangs on its end. Hiding
// the button after three frames must cancel that too, or the map would open without a button a
// moment later.
TEST_F(TopbarTest, HidingAButtonCutsItsAppearanceShort) {
    services().tutorials = &tutorials;
    ASSERT_TRUE(enter_plain());
    BattleMapBtn* btn = b->gui().mapBtn;
    btn->show_battle_map_icon(true);
    s.frames(3);
    btn->hide_battle_map_icon();
    s.seconds(1.0);
    EXPECT_FALSE(btn->visible());
    EXPECT_FALSE(b->gui().mapDialogContainer->visible());
    EXPECT_TRUE(tutorials.asked.empty());
    // "RESET" puts back what the cut-off clip had changed, so the next appearance starts from the
    // usual pose.
    EXPECT_EQ(btn->clips()->assigned_animation(), "RESET");
}
