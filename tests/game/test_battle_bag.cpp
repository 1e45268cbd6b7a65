// The battle bag in a fight and the thrown prop: a hold slows the battle,
// a release over a lit slot queues the prop and empties its slot, props
// queued at a fight's end come back, the modes of the dialog, and what each
// prop does where it lands. Headless on the whole battle scene, presses
// through the input path, fixed frames and the seeded random source.
#include <gtest/gtest.h>

#include <functional>

#include "Components/Bag/Bag.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/BattleLane.h"
#include "Scenes/Battle/BottomBar/BottomBar.h"
#include "Scenes/Battle/BottomBar/FightPanel.h"
#include "Scenes/Battle/BottomBar/RoleControl.h"
#include "Scenes/Battle/BottomBar/SkillItem.h"
#include "Scenes/Battle/Dialog/BagDialog.h"
#include "Scenes/Battle/FightEffect/BattlePropEffect.h"
#include "Scenes/Battle/FightEffectContainer.h"
#include "Scenes/Battle/Road/RoadPanel.h"
#include "Scenes/Battle/RoomContainer.h"
#include "Scenes/Battle/SelectSkill/SelectSkillPanel.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/Weather/WeatherPanel.h"
#include "Scripts/Autoplay/Autoplay.h"
#include "Scripts/Global/AudioManager.h"
#include "engine/ui/button.h"
#include "tests/support/battle_scene_fixture.h"
#include "tests/support/log_capture.h"

using battle_test::BattleSceneFixture;
using battle_test::enemy;
using battle_test::role;
using dl::InputEvent;
using dl::InputType;
using dl::Record;
using dl::Vec2;

namespace {

Record bag_of(std::vector<std::pair<const char*, const char*>> slots) {
    Record out = Record::array();
    for (auto& [type, id] : slots)
        out.push_back({{"type", type}, {"battlePropId", id}});
    return out;
}

struct BagTest : BattleSceneFixture {
    Battle* b = nullptr;
    LogCapture log;

    // Roles 101 (slot 1) and 102 (slot 2) against 8001 (slot 1) and 8002
    // (slot 2); with `fight` the room's fight starts and runs.
    void start(Record bag, bool fight = true, Record frontSkills = Record::object()) {
        Record front = role("101", 1, 1);
        front["skill"] = std::move(frontSkills);
        Record run = battle_test::run_record(Record::array({front, role("102", 2, 2)}),
                                             Record::array({enemy("8001", 1), enemy("8002", 2)}),
                                             {fight ? "Fight" : "Wait"});
        run["bagData"] = std::move(bag);
        b = enter(run);
        ASSERT_NE(b, nullptr);
        if (fight) {
            for (int i = 0; i < 600 && !timeline()->timeLinePlayState(); ++i)
                s.frames(1);
            ASSERT_TRUE(timeline()->timeLinePlayState());
        } else {
            s.seconds(2.5);
        }
        bag_dialog()->open_bag_dialog("battle");
        s.seconds(0.5);
        ASSERT_TRUE(b->gui().bagDialog->visible());
    }
    BattleBagDialog* bag_dialog() const { return b->gui().bag; }
    TimeLine* timeline() const { return b->gui().timeline; }
    TimeLineSchedule& schedule() const { return timeline()->schedule(); }
    Record& slots() { return battle.battle_data["bagData"]; }
    RoleContainer& lane() const { return *b->roles(); }
    UnitBattle* unit(bool isEnemy, int64_t slot) const {
        return BattleRoleMth().find_role_by_posidx(lane(), slot, isEnemy);
    }

    Vec2 cell_point(int idx) const {
        dl::Control* pic = bag_dialog()->bag()->get_bag_item_node(idx)->prop_image();
        return pic->layer_to_canvas(pic->global_position()) + pic->size() * 0.5;
    }
    Vec2 slot_point(bool isEnemy, int64_t posIdx) const {
        SelectMaskItem* m = b->gui().selectSkillPanel->mask(isEnemy, posIdx);
        return m->layer_to_canvas(m->global_position() + Vec2{0, -15});
    }
    void touch(InputType type, Vec2 at) {
        s.tree->push_input(InputEvent::touch(type, at, 0));
        s.frames(1);
    }
    void press_cell(int idx) { touch(InputType::TouchPress, cell_point(idx)); }
    void drag_to(Vec2 from, Vec2 to) {
        for (int i = 1; i <= 4; ++i)
            touch(InputType::TouchDrag, from.lerp(to, i / 4.0));
    }
    // Presses cell `idx`, drags to `to` and lets go there.
    void use_cell(int idx, Vec2 to) {
        Vec2 from = cell_point(idx);
        press_cell(idx);
        drag_to(from, to);
        touch(InputType::TouchRelease, to);
    }
    // Starts a fight with a healing bottle in the bag (the queue left to the
    // test) and holds the bottle over role slot 1; returns where the finger is.
    Vec2 hold_bottle_over_role_slot_1() {
        start(bag_of({{"normal", "smallHealBottle"}}));
        schedule().set_room_cmd_paused_fight_state(true);
        press_cell(0);
        const Vec2 to = slot_point(false, 1);
        drag_to(cell_point(0), to);
        return to;
    }
    // Throws a prop as the timeline does, held by nothing else.
    void throw_prop(const char* id, int64_t pid, bool isEnemy, int64_t posIdx) {
        bag_dialog()->to_use_battle_prop(id, pid, isEnemy, posIdx);
    }
    // Frames until the thrown prop has landed (at most `limit` seconds).
    double fly(double limit = 3.0) {
        double t = 0;
        while (bag_dialog()->battlePropIsUsing && t < limit) {
            s.frames(1);
            t += 1.0 / 60.0;
        }
        return t;
    }
};

} // namespace

TEST_F(BagTest, AHoldSlowsTheBattleAndAReleaseOverALitSlotQueuesTheProp) {
    start(bag_of({{"normal", "smallHealBottle"}, {"normal", "fireRoadBottle"}}));
    // Nothing else may act on the queue while the test looks at it.
    schedule().set_room_cmd_paused_fight_state(true);
    press_cell(0);
    EXPECT_EQ(bag_dialog()->pressedId, "smallHealBottle");
    EXPECT_DOUBLE_EQ(battle.battleUsedSkillSpeed, 0.1);
    EXPECT_TRUE(b->gui().selectSkillPanel->mask(false, 2)->canTrigger()) << "role slots lit";
    EXPECT_FALSE(b->gui().selectSkillPanel->mask(true, 1)->canTrigger());
    Vec2 to = slot_point(false, 2);
    drag_to(cell_point(0), to);
    touch(InputType::TouchRelease, to);
    EXPECT_DOUBLE_EQ(battle.battleUsedSkillSpeed, 1.0);
    EXPECT_TRUE(bag_dialog()->pressedId.empty());
    ASSERT_EQ(schedule().battleBagCmdList.size(), 1u);
    const BattleBagCmd& cmd = schedule().battleBagCmdList.front();
    EXPECT_EQ(cmd.battlePropId, "smallHealBottle");
    EXPECT_EQ(cmd.pid, 2);
    EXPECT_FALSE(cmd.isEnemy);
    EXPECT_EQ(cmd.posIdx, 2);
    EXPECT_EQ(slots()[0]["battlePropId"], "-1") << "spent when queued";
    EXPECT_EQ(bag_dialog()->selectArrowIdx, 0);

    // Over a lit slot where nobody stands: queued with pid -1.
    use_cell(1, slot_point(true, 4));
    ASSERT_EQ(schedule().battleBagCmdList.size(), 2u);
    EXPECT_EQ(schedule().battleBagCmdList.back().pid, -1);
    EXPECT_EQ(schedule().battleBagCmdList.back().posIdx, 4);
    EXPECT_TRUE(schedule().battleBagCmdList.back().isEnemy);
}

TEST_F(BagTest, AReleaseThatUsesNothingKeepsThePropAndRestoresTheSpeed) {
    struct Case {
        const char* name;
        bool fight;
        bool overSlot;
    };
    for (const Case& c :
         {Case{"over no slot", true, false}, Case{"outside a fight", false, true}}) {
        SCOPED_TRACE(c.name);
        start(bag_of({{"normal", "smallHealBottle"}}), c.fight);
        press_cell(0);
        // The masks stand over the lane once the press has lit them.
        const Vec2 to = c.overSlot ? slot_point(false, 1) : Vec2{140, 20};
        drag_to(cell_point(0), to);
        EXPECT_EQ(bag_dialog()->selectArrowIdx, c.overSlot ? 1 : 0) << "where the arrow is";
        touch(InputType::TouchRelease, to);
        EXPECT_TRUE(schedule().battleBagCmdList.empty());
        EXPECT_EQ(slots()[0]["battlePropId"], "smallHealBottle");
        EXPECT_DOUBLE_EQ(battle.battleUsedSkillSpeed, 1.0);
        EXPECT_EQ(bag_dialog()->selectArrowIdx, 0);
        b->remove_and_queue_free();
        s.frames(1);
    }
}

// The fight is won while a prop is held over a lit slot: the room closes the
// bag, the finger lets go afterwards, outside the fight. The prop is given
// back (it stays in its slot, nothing is queued) and the hold is over, so
// the next fight does not run at the aiming speed.
TEST_F(BagTest, APropHeldWhenTheFightIsWonStaysInTheBagAndTheSpeedComesBack) {
    const Vec2 to = hold_bottle_over_role_slot_1();
    ASSERT_EQ(bag_dialog()->selectArrowIdx, 1);
    ASSERT_DOUBLE_EQ(battle.battleUsedSkillSpeed, 0.1);
    b->room()->handle_fight_success();
    s.seconds(0.5);
    EXPECT_FALSE(b->gui().bagDialog->visible());
    touch(InputType::TouchRelease, to);
    s.frames(2);
    EXPECT_TRUE(schedule().battleBagCmdList.empty());
    EXPECT_EQ(slots()[0]["battlePropId"], "smallHealBottle");
    EXPECT_TRUE(bag_dialog()->pressedId.empty());
    EXPECT_DOUBLE_EQ(battle.battleUsedSkillSpeed, 1.0);
    EXPECT_EQ(bag_dialog()->selectArrowIdx, 0);
}

// A hold cut before the finger lifts ends as the cancel key ends a held
// skill: the hold's state goes at once, the arrow and its trail on the next
// frame, and the finger's release then throws nothing.
TEST_F(BagTest, ACutHoldThrowsNothingWhenTheFingerLifts) {
    struct Cut {
        const char* what;
        std::function<void(BagTest&)> cut;
        bool bagStaysOpen;
    };
    const Cut cuts[] = {
        {"the cancel key",
         [](BagTest& t) {
             t.s.tree->push_input(InputEvent::key_event("Escape", true));
             t.s.tree->push_input(InputEvent::key_event("Escape", false));
         },
         true},
        {"the bag closing (its button, the back button, a won fight)",
         [](BagTest& t) { t.b->gui().bagDialog->close_dialog(); }, false},
        {"the press taken away (the window loses focus)",
         [](BagTest& t) { t.s.tree->notify_focus(false); }, true},
        {"the in-game menu opening over the fight", [](BagTest& t) { t.b->cancel_held_presses(); },
         true},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.what);
        const Vec2 to = hold_bottle_over_role_slot_1();
        ASSERT_EQ(bag_dialog()->selectArrowIdx, 1);
        ASSERT_DOUBLE_EQ(battle.battleUsedSkillSpeed, 0.1);
        c.cut(*this);
        s.frames(2);
        EXPECT_TRUE(bag_dialog()->pressedId.empty());
        EXPECT_DOUBLE_EQ(battle.battleUsedSkillSpeed, 1.0);
        EXPECT_EQ(bag_dialog()->selectArrowIdx, 0);
        EXPECT_FALSE(b->gui().selectSkillPanel->mask(false, 1)->canTrigger()) << "slots unlit";
        EXPECT_EQ(b->gui().selectSkillPanel->arrow(), nullptr) << "the arrow is gone";
        EXPECT_FALSE(b->gui().arrowLine->get_node_as<dl::CanvasItem>("Line")->visible());
        EXPECT_EQ(b->gui().bagDialog->tweenType(), c.bagStaysOpen ? "open" : "close");
        touch(InputType::TouchRelease, to);
        s.frames(2);
        EXPECT_TRUE(schedule().battleBagCmdList.empty());
        EXPECT_EQ(slots()[0]["battlePropId"], "smallHealBottle");
        b->remove_and_queue_free();
        s.frames(1);
    }
}

// One hold at a time: a skill held by one finger, the bag opened by a
// second one, whose press on a prop then takes nothing.
TEST_F(BagTest, ASecondFingerTakesNoPropWhileASkillIsHeld) {
    start(bag_of({{"normal", "smallHealBottle"}}), true,
          {{"101-01", {{"level", "1"}, {"take", true}}},
           {"101-11", {{"level", "1"}, {"take", true}}}});
    FightPanel* fight = b->gui().bottomBar->fight_panel();
    fight_bar::SkillItem* skill = fight->controls()[0]->skill_item(1);
    ASSERT_TRUE(skill && skill->skill());
    // The bag stands open from the start: close it to reach the skill.
    b->gui().bagDialog->close_dialog();
    s.seconds(0.5);
    const dl::Control* button = skill->button();
    const Vec2 at = button->layer_to_canvas(button->global_position()) + button->size() * 0.5;
    s.tree->push_input(InputEvent::touch(InputType::TouchPress, at, 0));
    s.frames(1);
    ASSERT_FALSE(fight->pressedId.empty());
    bag_dialog()->open_bag_dialog("battle");
    s.seconds(0.5);
    s.tree->push_input(InputEvent::touch(InputType::TouchPress, cell_point(0), 1));
    s.frames(1);
    EXPECT_TRUE(bag_dialog()->pressedId.empty());
    EXPECT_DOUBLE_EQ(battle.battleUsedSkillSpeed, 0.1) << "the skill's hold goes on";
    s.tree->push_input(InputEvent::touch(InputType::TouchRelease, cell_point(0), 1));
    s.frames(1);
    EXPECT_TRUE(schedule().battleBagCmdList.empty());
    EXPECT_EQ(slots()[0]["battlePropId"], "smallHealBottle");
}

TEST_F(BagTest, TheShopModeIgnoresPressesAndHidesTheCloseButton) {
    start(bag_of({{"normal", "smallHealBottle"}}));
    b->gui().bagDialog->close_dialog();
    s.seconds(0.5);
    bag_dialog()->open_bag_dialog("shop");
    s.seconds(0.5);
    EXPECT_FALSE(bag_dialog()->close_button()->visible());
    press_cell(0);
    EXPECT_TRUE(bag_dialog()->pressedId.empty());
    EXPECT_DOUBLE_EQ(battle.battleUsedSkillSpeed, 1.0);
    b->gui().bagDialog->close_dialog();
    s.seconds(0.5);
    bag_dialog()->open_bag_dialog("battle");
    s.seconds(0.5);
    EXPECT_TRUE(bag_dialog()->close_button()->visible());
}

TEST_F(BagTest, TheCloseButtonClosesTheBagWithTheButtonSound) {
    auto* audio = s.root()->make_child<AudioManager>();
    services().audio = audio;
    audio->start();
    start(bag_of({{"normal", "smallHealBottle"}}), false);
    bag_dialog()->open_bag_dialog("battle");
    s.seconds(0.5);
    const size_t before = audio->repeat_player_count();
    bag_dialog()->close_button()->pressed.emit();
    EXPECT_EQ(audio->repeat_player_count(), before + 1) << "\"ButtonPressed\"";
    s.seconds(0.5);
    EXPECT_FALSE(b->gui().bagDialog->visible());
    services().audio = nullptr;
}

TEST_F(BagTest, ADialogueOpeningDuringAHoldReleasesItOverItsSlot) {
    hold_bottle_over_role_slot_1();
    ASSERT_EQ(bag_dialog()->selectArrowIdx, 1);
    // What the dialogue does when it opens.
    bag_dialog()->_on_Bag_press_up();
    EXPECT_TRUE(bag_dialog()->pressedId.empty());
    EXPECT_DOUBLE_EQ(battle.battleUsedSkillSpeed, 1.0);
    ASSERT_EQ(schedule().battleBagCmdList.size(), 1u);
    EXPECT_EQ(schedule().battleBagCmdList.front().pid, 1);
    // The finger lifting later changes nothing.
    touch(InputType::TouchRelease, slot_point(false, 1));
    EXPECT_EQ(schedule().battleBagCmdList.size(), 1u);
}

TEST_F(BagTest, QueuedPropsAreThrownOneAfterTheOtherAndTheRestComeBackAtTheFightsEnd) {
    start(bag_of({{"lock", "-1"},
                  {"normal", "worm"},
                  {"normal", "-1"},
                  {"normal", "-1"},
                  {"normal", "-1"}}));
    UnitBattle* r1 = unit(false, 1);
    UnitBattle* r2 = unit(false, 2);
    r1->set_hp(10);
    r2->set_hp(10);
    for (int64_t pid : {1, 2})
        schedule().battleBagCmdList.push_back({"smallHealBottle", pid, false, pid});
    // The timeline throws the first; the second waits for its landing.
    int most = 0;
    for (int i = 0; i < 240; ++i) {
        s.frames(1);
        most = std::max(most, static_cast<int>(lane().fight_effects()->effect_count()));
    }
    EXPECT_EQ(most, 1) << "one prop in flight at a time";
    EXPECT_TRUE(schedule().battleBagCmdList.empty());
    EXPECT_EQ(r1->hp(), 25);
    EXPECT_EQ(r2->hp(), 25);

    // Two still queued when the fight's timeline is cleared: into the
    // first empty normal slots, in queue order.
    bag_dialog()->battlePropIsUsing = true; // holds the queue
    schedule().battleBagCmdList.push_back({"fireRoadBottle", -1, true, 3});
    schedule().battleBagCmdList.push_back({"sunnyDoll", -1, true, 4});
    schedule().clear_time_line();
    EXPECT_EQ(slots()[0]["battlePropId"], "-1") << "a locked slot takes nothing";
    EXPECT_EQ(slots()[1]["battlePropId"], "worm");
    EXPECT_EQ(slots()[2]["battlePropId"], "fireRoadBottle");
    EXPECT_EQ(slots()[3]["battlePropId"], "sunnyDoll");
    EXPECT_EQ(slots()[4]["battlePropId"], "-1");
}

TEST_F(BagTest, ThrownPropsActWhereTheyLand) {
    start(bag_of({}));
    schedule().set_room_cmd_paused_fight_state(true);
    UnitBattle* r1 = unit(false, 1);
    UnitBattle* e2 = unit(true, 2);
    ASSERT_TRUE(r1 && e2);

    // A heal lands on its role after about 1.1 s at speed 1.
    r1->set_hp(10);
    throw_prop("smallHealBottle", 1, false, 1);
    EXPECT_TRUE(bag_dialog()->battlePropIsUsing);
    double t1 = fly();
    EXPECT_NEAR(t1, 1.11, 0.05);
    EXPECT_EQ(r1->hp(), 25);
    EXPECT_EQ(lane().fight_effects()->effect_count(), 0u) << "the bottle frees itself";

    // A heal aimed at a role that dies on the way heals nobody.
    throw_prop("smallHealBottle", 1, false, 1);
    dl::Ref<UnitBattle> dying(r1);
    r1->set_hp(0);
    fly();
    if (UnitBattle* u = dying.get()) {
        EXPECT_LE(u->hp(), 0);
    }
    EXPECT_FALSE(bag_dialog()->battlePropIsUsing);

    // A fire bottle hurts its enemy by 1 and lays a level-2 fire road on
    // the slot that was aimed.
    int64_t hp = e2->hp();
    throw_prop("fireRoadBottle", e2->unit_id(), true, 2);
    fly();
    EXPECT_EQ(e2->hp(), hp - 1);
    RoadControlItem* road = b->road_panel()->get_road_item(2, true);
    ASSERT_TRUE(road);
    s.seconds(0.5); // the tile shows the new road after its hiding
    EXPECT_EQ(road->currentRoadBuff, "fireRoad");
    EXPECT_EQ(road->currentRoadLevel, 2);
    // A worm takes it away again.
    throw_prop("worm", -1, true, 2);
    fly();
    s.seconds(0.5);
    EXPECT_EQ(road->currentRoadBuff, "");

    // An unknown prop: a warning, and the fight is not held.
    throw_prop("teapot", -1, true, 1);
    fly();
    EXPECT_FALSE(bag_dialog()->battlePropIsUsing);
    EXPECT_TRUE(log.has("battlePropId有误: teapot"));
}

TEST_F(BagTest, AtSpeedTwoTheBottleLandsInHalfTheTime) {
    dm.archivedGameDataList["battlegamespeed"] = 2.0;
    start(bag_of({}));
    schedule().set_room_cmd_paused_fight_state(true);
    throw_prop("worm", -1, true, 3);
    EXPECT_NEAR(fly(), 1.11 / 2, 0.05);
    dm.archivedGameDataList["battlegamespeed"] = 1.0;
}

TEST_F(BagTest, AFightThatEndsUnderAFlyingBottleLeavesTheBagFree) {
    start(bag_of({}));
    throw_prop("worm", -1, true, 3);
    ASSERT_TRUE(bag_dialog()->battlePropIsUsing);
    lane().fight_effects()->free_all_effects();
    s.frames(1);
    EXPECT_FALSE(bag_dialog()->battlePropIsUsing);
}

// A fight lost with the bag open leaves the bag over the end of the run,
// whose close button it covers: the autoplay bot closes the bag with its
// own close button, as a player would, and does not stand there.
TEST_F(BagTest, TheBotClosesABagLeftOpenOverTheEndOfTheRun) {
    start(bag_of({{"normal", "smallHealBottle"}}));
    b->room()->handle_fight_fail();
    s.seconds(1.0);
    ASSERT_TRUE(b->gui().bagDialog->visible());
    ASSERT_TRUE(b->get_node_as<dl::CanvasItem>("GUI/Dialog/BattleEndDialog")->is_visible_in_tree());
    // Two runs: the end of the first does not end the bot.
    Autoplay bot({.runs = 2, .useTestRecord = true, .seed = 1}, nullptr);
    for (int frame = 0; frame < 60 * 10 && b->gui().bagDialog->visible(); ++frame) {
        bot.before_frame(*s.tree);
        s.frames(1);
    }
    EXPECT_FALSE(b->gui().bagDialog->visible());
}
