// The fight banners between a room's commands and its fight, and the
// battle dialogue: speakers' bubbles, taps, the choice menu, the held press
// it releases and the room's next command. Headless, fixed frames.
#include <gtest/gtest.h>

#include "Components/Dialog/DialogConatiner.h"
#include "Components/Dialog/DialogueBorder.h"
#include "Components/Dialog/MessageBox.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/Dialog/BattleDialogue.h"
#include "Scenes/Battle/RoomContainer.h"
#include "Scenes/Battle/Tips/TipsContainer.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "engine/animation/animation.h"
#include "engine/ui/rich_text.h"
#include "tests/support/battle_scene_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/map_card_picker.h"

using battle_test::BattleSceneFixture;
using battle_test::enemy;
using battle_test::role;
using dl::Record;

namespace {

// enter_room has to succeed before tips() or ran() is called, because both go through b, which is
// null until then. Hence the tests wrap enter_room in an ASSERT first.
struct BannerTest : BattleSceneFixture {
    Battle* b = nullptr;

    // The first room holds `enemies` and runs `ctx` once the party stands.
    Battle* enter_room(const char* type, Record enemies, std::vector<std::string> ctx) {
        // The same two-role party enters every room. Only the enemies, the commands and the type
        // of the first room vary between tests.
        Record run = battle_test::run_record(Record::array({role("101", 1, 1), role("102", 2, 2)}),
                                             enemies, ctx);
        // A "Boss" room is entered as "Ts" and gets its real type only once the scene stands, so
        // entering runs the "Ts" path and just what reads roomType later sees "Boss".
        run["mapData"][0][0]["type"] = type == std::string("Boss") ? "Ts" : type;
        b = enter(run);
        if (b && std::string(type) == "Boss") b->room()->roomType = "Boss";
        return b;
    }
    TipsContainer* tips() const { return b->gui().tips; }
    // Looks through the whole list of executed commands, so it tells that a command has run at
    // some time, not that it was the latest.
    bool ran(const char* cmd) const {
        const auto& c = b->room()->executed_cmds();
        return std::find(c.begin(), c.end(), cmd) != c.end();
    }
};

// Stands in for the holders of pressed skills and props. It only counts the releases, so a test
// can tell one release from none or from two.
struct HeldPresses : HeldPressPort {
    int skills = 0, props = 0;
    void release_held_skill() override { ++skills; }
    void release_held_prop() override { ++props; }
};

} // namespace

TEST_F(BannerTest, TheFightStartsOnlyWhenTheStartBannerHasEnded) {
    ASSERT_TRUE(enter_room("Ts", Record::array({enemy("8001", 1)}), {"Fight"}));
    // The walk-in, then "Fight" after the room's wait.
    for (int i = 0; i < 600 && !tips()->hasPlayingFightStartAnim(); ++i)
        s.frames(1);
    // The loop above also ends after 600 frames without a banner, so this check tells a banner
    // that came from a wait that ran out.
    ASSERT_TRUE(tips()->hasPlayingFightStartAnim());
    EXPECT_FALSE(tips()->hasPlayBossTips);
    EXPECT_TRUE(tips()->FightContainer()->visible());
    EXPECT_FALSE(tips()->boss_tips()->visible());
    EXPECT_EQ(tips()->fight_label()->text(), "BattleScene_FightTips_Start");
    EXPECT_FALSE(b->room()->is_fighting());
    // Stops 0.1 s short of the banner's end. The 0.2 s step further down then lands about 0.1 s
    // past it, so the start of the fight is pinned between the two.
    s.seconds(TipsContainer::FIGHT_START_TIME - 0.1);
    EXPECT_FALSE(b->room()->is_fighting()) << "no fight under the banner";
    EXPECT_FALSE(b->gui().timeline->schedule().timeLinePlayState);
    s.seconds(0.2);
    EXPECT_TRUE(b->room()->is_fighting());
    EXPECT_FALSE(tips()->hasPlayingFightStartAnim());
    EXPECT_FALSE(tips()->FightContainer()->visible());
    EXPECT_TRUE(b->gui().timeline->schedule().timeLinePlayState);
}

TEST_F(BannerTest, ABossRoomShowsItsFirstBossAndZoomsItOut) {
    struct Case {
        const char* name;
        Record enemies;
        const char* boss; // "" plain banner
    };
    const Case cases[] = {
        {"the first of two bosses",
         Record::array({enemy("8001", 1), enemy("8941", 3), enemy("8901", 4)}), "8941"},
        {"no boss id: the plain banner", Record::array({enemy("8001", 1)}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Battle* scene = enter_room("Boss", c.enemies, {"Wait"});
        ASSERT_TRUE(scene);
        s.frames(1);
        TipsContainer* t = scene->gui().tips;
        int started = 0;
        // Replaces the callback that reports the banner's end, so its end raises a counter here.
        // The lambda holds a reference to a local of this pass, and the scene is removed before
        // the pass ends.
        t->fightStartEnded = [&started] { ++started; };
        t->play_fight_start_tips(true);
        // An empty boss string has the terminating zero as its first character, which makes this
        // false and selects the plain banner's expectations.
        bool boss = *c.boss != 0;
        EXPECT_EQ(t->hasPlayBossTips, boss);
        EXPECT_TRUE(t->hasPlayingFightStartAnim());
        FightStartTipsBoss* bt = t->boss_tips();
        EXPECT_EQ(bt->visible(), boss);
        EXPECT_EQ(t->FightContainer()->visible(), !boss);
        if (boss) {
            EXPECT_EQ(bt->bossId, c.boss);
            EXPECT_EQ(bt->BossFeature()->texture()->name(),
                      std::string("Assets/Images/Battle/Enemy/") + c.boss + "/feature");
            const std::string& name = bt->name_label()->text();
            // rfind with start position 0 can match only at the very beginning, so this asks for
            // the tag as a prefix. The closing tag may stand anywhere in the name.
            EXPECT_EQ(name.rfind("[shake]", 0), 0u);
            EXPECT_NE(name.find("[/shake]"), std::string::npos);
            // The picture pops in from nothing.
            EXPECT_DOUBLE_EQ(bt->BossFeature()->scale().x, 0);
            // The three waits add up: at 0.6 s the picture is more than half grown, at 1.1 s the
            // end has been reported once, and at 1.7 s the panel has grown to five times its size
            // and faded out.
            s.seconds(0.6);
            EXPECT_GT(bt->BossFeature()->scale().x, 0.5);
            s.seconds(0.5);
            EXPECT_EQ(started, 1) << "the banner has done its part";
            EXPECT_FALSE(t->hasPlayingFightStartAnim());
            s.seconds(0.6);
            EXPECT_NEAR(bt->scale().x, 5, 1e-6);
            EXPECT_NEAR(bt->modulate().a, 0, 1e-6);
            EXPECT_FALSE(bt->visible());
            // The picture is back at scale 0 after the exit, the same value the pop-in was seen to
            // start from.
            EXPECT_DOUBLE_EQ(bt->BossFeature()->scale().x, 0);
        } else {
            s.seconds(TipsContainer::FIGHT_START_TIME + 0.1);
            EXPECT_EQ(started, 1);
        }
        // The scene is taken down by hand and given a frame to go, since the next case enters a
        // fresh one under the same fixture.
        scene->remove_and_queue_free();
        s.frames(1);
    }
}

TEST_F(BannerTest, TheRoomGoesOnOnlyAfterTheVictoryBanner) {
    ASSERT_TRUE(enter_room("Ts", Record::array({enemy("8001", 1)}), {"Fight", "OpenMapIcon"}));
    for (int i = 0; i < 900 && !b->room()->is_fighting(); ++i)
        s.frames(1);
    ASSERT_TRUE(b->room()->is_fighting());
    // Victory is declared directly, so no enemy has to be beaten and the banner's start is known
    // to the frame.
    b->room()->handle_fight_success();
    EXPECT_TRUE(tips()->FightContainer()->visible());
    EXPECT_EQ(tips()->fight_label()->text(), "BattleScene_FightTips_Success");
    // After the banner's nominal length the next command must still be waiting. Half a second more
    // has to be enough for it to run and for the banner to hide.
    s.seconds(TipsContainer::FIGHT_END_TIME);
    EXPECT_FALSE(ran("OpenMapIcon"));
    s.seconds(0.5);
    EXPECT_TRUE(ran("OpenMapIcon"));
    EXPECT_FALSE(tips()->FightContainer()->visible());
}

namespace {

struct DialogueTest : BannerTest {
    HeldPresses held;
    BattleDialogueContainer* dialogue() const {
        // The cast is unchecked: it relies on the battle's dialogue node really being a
        // BattleDialogueContainer.
        return static_cast<BattleDialogueContainer*>(b->gui().dialogue);
    }
    MessageBox* bubble(const char* professionId) const {
        // The lookup covers both sides, since the tests find the role "101" and the enemy "8001"
        // through it. A profession nobody here has gives null, so callers assert the bubble before
        // using it.
        UnitBattle* u = BattleRoleMth().find_role_by_professionid(*b->roles(), professionId);
        return u ? u->message_box() : nullptr;
    }
    // Taps until the line on show is complete (typing done).
    void tap_line() {
        // This is a single tap at a fixed point, with two frames for it to be handled. Going
        // through several lines is left to the callers' loops.
        battle_test::tap_at(*s.tree, {144, 60});
        s.frames(2);
    }
};

} // namespace

TEST_F(DialogueTest, TheSpeakersBubbleFollowsTheLinesAndTheRoomGoesOnAfter) {
    // Dialogue 20802: two lines by 8011, then the end.
    Record run =
        battle_test::run_record(Record::array({role("101", 1, 1)}),
                                Record::array({enemy("8011", 1)}), {"PlayDialogue", "OpenMapIcon"});
    run["mapData"][0][0]["dialogue"] = Record::array({"20802"});
    b = enter(run);
    ASSERT_TRUE(b);
    // The counters are attached before the dialogue opens, because the releases are counted when
    // it opens. Attached later, both would still read 0.
    dialogue()->set_held_presses(&held);
    DialogConatiner* box = b->gui().dialogueContainer;
    for (int i = 0; i < 600 && !box->visible(); ++i)
        s.frames(1);
    ASSERT_TRUE(box->visible());
    EXPECT_EQ(dialogue()->lastDialogueId(), "20802");
    EXPECT_EQ(held.skills, 1) << "a held skill is let go";
    EXPECT_EQ(held.props, 1) << "a held prop is let go";
    s.seconds(0.5);
    EXPECT_EQ(dialogue()->currentTalkedProfessionId(), "8011");
    ASSERT_TRUE(bubble("8011"));
    EXPECT_TRUE(bubble("8011")->msgBoxState() == "open");
    EXPECT_EQ(bubble("8011")->msgType(), "msgmoji");
    // The same speaker again: the bubble stays open all along.
    for (int i = 0; i < 6 && dialogue()->border()->nowDialogueCache.is_object() &&
                    dl::rec_str(dialogue()->border()->nowDialogueCache, "cmd", "") == "next";
         ++i) {
        tap_line();
        s.seconds(0.3);
        EXPECT_EQ(bubble("8011")->msgBoxState(), "open");
    }
    EXPECT_FALSE(b->room()->executed_cmds().back() == "OpenMapIcon");
    // Taps to the end: the bubble stops, the dialog closes, the room goes on.
    for (int i = 0; i < 10 && box->visible(); ++i) {
        tap_line();
        s.seconds(0.3);
    }
    EXPECT_FALSE(box->visible());
    // "-1" stands for nobody speaking. Reaching it is also what closes the last speaker's bubble.
    EXPECT_EQ(dialogue()->currentTalkedProfessionId(), "-1");
    EXPECT_EQ(bubble("8011")->msgBoxState(), "close");
    s.seconds(0.5);
    EXPECT_EQ(b->room()->executed_cmds().back(), "OpenMapIcon");
}

TEST_F(DialogueTest, ASpeakerWithoutAUnitShowsNoBubbleAndStopsThePreviousOne) {
    ASSERT_TRUE(enter_room("Ts", Record::array({enemy("8001", 1)}), {"Wait"}));
    s.seconds(3.0);
    // The speaker is set by hand with no dialogue open, so the bubbles react to the setter alone.
    dialogue()->set_currentTalkedProfessionId("101");
    ASSERT_TRUE(bubble("101"));
    EXPECT_TRUE(bubble("101")->msgBoxState() == "open");
    dialogue()->set_currentTalkedProfessionId("8991"); // nobody of that kind here
    EXPECT_EQ(bubble("101")->msgBoxState(), "close");
    // The new id is kept even though no unit answers to it, so the stored speaker and the open
    // bubble can differ.
    EXPECT_EQ(dialogue()->currentTalkedProfessionId(), "8991");
    dialogue()->set_currentTalkedProfessionId("8001");
    EXPECT_TRUE(bubble("8001")->msgBoxState() == "open");
    dialogue()->set_currentTalkedProfessionId("-1");
    EXPECT_EQ(bubble("8001")->msgBoxState(), "close");
}

TEST_F(DialogueTest, AFightStandsStillWhileTheDialogueShows) {
    ASSERT_TRUE(enter_room("Ts", Record::array({enemy("8001", 1)}), {"Fight", "Wait"}));
    for (int i = 0; i < 900 && !b->room()->is_fighting(); ++i)
        s.frames(1);
    ASSERT_TRUE(b->room()->is_fighting());
    s.seconds(0.5);
    // Held by reference so that each read below sees the running clock. A copy would keep its
    // first value and the final comparison could not succeed.
    const TimeLineSchedule& clock = b->gui().timeline->schedule();
    dialogue()->open_dialogue_dialog("20802");
    double t = clock.timeLineBattleTime;
    s.seconds(2.0);
    // The comparison is with the value read right after opening, so two seconds of frames must add
    // nothing at all to the battle clock.
    EXPECT_DOUBLE_EQ(clock.timeLineBattleTime, t);
    // A choice menu hides the full-screen button so that taps reach it.
    dialogue()->_on_DialogueBorder_popup_menu_changed(true);
    EXPECT_FALSE(dialogue()->full_screen_button()->visible());
    dialogue()->_on_DialogueBorder_popup_menu_changed(false);
    EXPECT_TRUE(dialogue()->full_screen_button()->visible());
    dialogue()->close_dialogue_dialog();
    s.seconds(1.0);
    EXPECT_GT(clock.timeLineBattleTime, t);
}

TEST_F(DialogueTest, ADialogueWithoutRowsClosesAndTheRoomGoesOn) {
    Record run =
        battle_test::run_record(Record::array({role("101", 1, 1)}),
                                Record::array({enemy("8001", 1)}), {"PlayDialogue", "OpenMapIcon"});
    run["mapData"][0][0]["dialogue"] = Record::array({"99999"});
    // The capture has to exist before the scene is entered, otherwise an error logged on the way
    // in could be missed.
    LogCapture logs;
    b = enter(run);
    ASSERT_TRUE(b);
    s.seconds(4.0);
    // Exactly one error is expected: the missing rows are reported, but not again on later frames.
    EXPECT_EQ(logs.count(dl::LogLevel::Error, "[DialogueBorder] 未找到对话资源"), 1);
    EXPECT_FALSE(b->gui().dialogueContainer->visible());
    EXPECT_EQ(b->room()->executed_cmds().back(), "OpenMapIcon");
}
