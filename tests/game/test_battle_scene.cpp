// The battle scene's start-up, built from small run records through its own
// loading stages: the named parts and their order, the party and the first
// room's enemies on the lane, the first room event (first frame or after the
// walk-in), the start-up talk, the first battle's tutorial-or-story rule,
// the camera, the counters, and records with missing or broken fields.

#include <gtest/gtest.h>

#include <cmath>

#include "Components/Bag/BagPropDescItem.h"
#include "Components/Common/SceneTiltle.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Components/Dialog/MessageBox.h"
#include "ComponentsEffect/ShakeEffect.h"
#include "Scenes/Battle/BattleUnitTimeline.h"
#include "Scenes/Battle/BottomBar/BottomBar.h"
#include "Scenes/Battle/Dialog/BattleDialogStandIns.h"
#include "Scenes/Battle/Dialog/MapDialog.h"
#include "Scenes/Battle/RoomContainer.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/Topbar/Topbar.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/Layers.h"
#include "engine/animation/animation.h"
#include "engine/core/timer.h"
#include "engine/render/sprite.h"
#include "tests/support/battle_scene_fixture.h"
#include "tests/support/log_capture.h"

using battle_test::BattleSceneFixture;
using battle_test::enemy;
using battle_test::role;
using battle_test::run_record;
using dl::Record;

namespace {

// Each role's pid and slot are the same number, so a test can read both off the id: "103" has pid
// 3 and stands in slot 3.
Record three_roles() {
    return Record::array({role("101", 1, 1), role("102", 2, 2), role("103", 3, 3)});
}
// The enemies take slots 1 and 2, numbers the party uses as well, so a slot names a unit only
// together with its side.
Record two_enemies() {
    return Record::array({enemy("8001", 1), enemy("8002", 2)});
}

class BattleScene : public BattleSceneFixture {
protected:
    // The expected x comes from the utils helper, so the tests below write down no pixel position
    // for a slot, only distances from it such as the 72 px of the walk-in.
    double slot_x(bool isEnemy, int64_t slot) const {
        return utils.get_fight_idx_real_posi(isEnemy, slot, 0);
    }
    // The list is in joining order: the room's enemies first, then the party in roleList order.
    // Tests lean on this when they take front() as the unit that decides the first event and
    // back() as the last role. The pointers must not be used after the scene's tree has been
    // replaced.
    static std::vector<BattleLaneUnit*> units(Battle* b) { return b->roles()->units(); }
};

} // namespace

TEST_F(BattleScene, EveryNamedPartResolvesAndTheRootRunsInItsOrder) {
    Battle* b = enter(run_record(three_roles(), two_enemies()));
    ASSERT_TRUE(b);
    // Each kind stands for the class that the switch below casts the node to. A part that resolves
    // but has the wrong class therefore fails too.
    enum Kind { World, Gui, Dialog, LanePanel };
    struct Part {
        const char* path;
        Kind kind;
    };
    // Nested paths are listed beside their parents because "Bg/Background" resolves only under
    // "Bg": the table pins the nesting as well as the names.
    const Part parts[] = {
        {"Bg", World},
        {"Bg/Background", World},
        {"Bg/Background2", World},
        {"Bg/Background3", World},
        {"FrontGround", World},
        {"Camera2D", World},
        {"RoomContainer", World},
        {"RoomContainer/CurrentRoom", World},
        {"RoomContainer/NextRoom", World},
        {"RoomContainer/PreviousRoom", World},
        {"RoadBuffContainer", World},
        {"RoleContainer", World},
        {"FightEffectContainer", World},
        {"RoleFXContainer", World},
        {"GUI/Topbar", Gui},
        {"GUI/Topbar/TimeLine", Gui},
        {"GUI/Topbar/BattleRewards", Gui},
        {"GUI/Topbar/BattleRewards/Dew", Gui},
        {"GUI/Topbar/BattleBagBtn", World}, // sprite buttons
        {"GUI/Topbar/BattleMapBtn", World},
        {"GUI/BottomBar", Gui},
        {"GUI/BottomBar/NormalPanel", Gui},
        {"GUI/BottomBar/FightPanel", Gui},
        {"GUI/SpeedMultiplier", Gui},
        {"GUI/TipsContainer", Gui},
        {"GUI/SceneTiltle", Gui},
        {"GUI/SelectSkillPanel", LanePanel},
        {"GUI/SelectSkillArrowLineContainer", LanePanel},
        {"GUI/SkillTipArrowPanel", LanePanel},
        {"GUI/RoadPanel", LanePanel},
        {"GUI/WeatherPanel", LanePanel},
        {"GUI/PosIdxNumPanel", LanePanel},
        {"GUI/BattlePropDescTip/BagPropDescItem", Gui},
        {"GUI/FireFlyBgContainer/Effect", World},
        {"GUI/CardDescTip", Gui},
        {"GUI/DialogueContainer", Dialog},
        {"GUI/DialogueContainer/Bg/Content", Gui},
        {"GUI/Dialog/MapDialog", Dialog},
        {"GUI/Dialog/MapDialog/Bg/Content", Gui},
        {"GUI/Dialog/BagDialog", Dialog},
        {"GUI/Dialog/EventDialog", Dialog},
        {"GUI/Dialog/BattleEndDialog", Dialog},
        {"GUI/Dialog/BattleEndDialog/Bg/Content", Gui},
        {"GUI/Dialog/BusinessDialog", Dialog},
        {"GUI/Dialog/SacredSelectDialog", Dialog},
        {"GUI/Dialog/RecoverDialog", Dialog},
    };
    // The trace puts the path into a failure message. The ASSERTs inside leave the whole test, so
    // after the first part that does not resolve the rest of the table goes unchecked.
    for (const Part& p : parts) {
        SCOPED_TRACE(p.path);
        dl::Node* n = b->get_node_or_null(p.path);
        ASSERT_TRUE(n);
        switch (p.kind) {
        case World:
            EXPECT_TRUE(dynamic_cast<dl::Node2D*>(n));
            break;
        case Gui:
            EXPECT_TRUE(dynamic_cast<dl::Control*>(n));
            break;
        case Dialog:
            EXPECT_TRUE(dynamic_cast<DialogConatiner*>(n));
            break;
        case LanePanel: {
            // Over the lane: a layer of the interface that follows the camera.
            auto* l = dynamic_cast<dl::CanvasLayer*>(n);
            ASSERT_TRUE(l);
            EXPECT_TRUE(l->follow_camera());
            EXPECT_EQ(l->layer(), LAYER_GUI);
            break;
        }
        }
    }
    // A dynamic_cast of a null pointer gives null again, so this check fails both for a missing
    // node and for a node of another class.
    EXPECT_TRUE(dynamic_cast<ShakeEffect*>(b->get_node_or_null("Camera2D/ShakeEffect")));
    EXPECT_TRUE(dynamic_cast<dl::Camera2D*>(b->get_node_or_null("Camera2D"))->is_current());
    EXPECT_TRUE(dynamic_cast<dl::CanvasLayer*>(b->get_node_or_null("GUI")));
    EXPECT_TRUE(dynamic_cast<TimeLine*>(b->get_node_or_null("GUI/Topbar/TimeLine")));
    // A dialog has two pointers in gui(): its container, which opens and closes, and the content
    // under the container's Bg. dialogue and mapDialog are the content, which is why they are
    // compared with the longer paths.
    EXPECT_EQ(b->gui().dialogue, b->get_node_or_null("GUI/DialogueContainer/Bg/Content"));
    EXPECT_EQ(b->gui().mapDialog, b->get_node_or_null("GUI/Dialog/MapDialog/Bg/Content"));

    // The room runs before the units, the units before the interface; the
    // front layer is drawn over the units.
    auto at = [&](const char* name) { return b->get_node(name)->index_in_parent(); };
    // An index counts among the children of one parent, here the scene root, so the four
    // comparisons chain into a single order from Bg to GUI.
    EXPECT_LT(at("Bg"), at("RoomContainer"));
    EXPECT_LT(at("RoomContainer"), at("RoleContainer"));
    EXPECT_LT(at("RoleContainer"), at("FrontGround"));
    EXPECT_LT(at("FrontGround"), at("GUI"));
}

TEST_F(BattleScene, StartUpPutsEnemiesBeforeThePartyAndSetsUpTheParts) {
    // The audio service has to be in place before enter(): the scene's music starts while the
    // scene comes up, and the last check of this test reads its name without running another
    // frame.
    auto* audio = s.root()->make_child<AudioManager>();
    services().audio = audio;
    audio->start();
    Battle* b = enter(run_record(three_roles(), two_enemies()));
    ASSERT_TRUE(b);
    auto u = units(b);
    // This has to be an ASSERT, because the loop below indexes ids, which has exactly five
    // entries, by the position in u.
    ASSERT_EQ(u.size(), 5u);
    const char* ids[] = {"8001", "8002", "101", "102", "103"};
    for (size_t i = 0; i < u.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(u[i]->profession_id(), ids[i]);
        bool isEnemy = i < 2;
        // Turns the position in the joining order into a slot of the unit's own side. Index 1 is
        // the second enemy, slot 2; index 2 is the first role, 2 - 1 = slot 1; index 4 is the last
        // role, slot 3.
        int64_t slot = isEnemy ? int64_t(i) + 1 : int64_t(i) - 1;
        EXPECT_EQ(u[i]->is_enemy(), isEnemy);
        EXPECT_EQ(u[i]->posIdx, slot);
        // Roles start 72 px left of their slot; enemies stand on theirs.
        EXPECT_DOUBLE_EQ(u[i]->position().x, slot_x(isEnemy, slot) - (isEnemy ? 0 : 72));
        EXPECT_DOUBLE_EQ(u[i]->position().y, 127);
    }
    // Enemy ids follow the room's counter.
    EXPECT_EQ(u[0]->unit_id(), 1);
    // Ids are unique within a side only: enemy "8001" and role "101" both have id 1. A lookup by
    // unit_id() needs the side as well.
    EXPECT_EQ(u[1]->unit_id(), 2);
    EXPECT_EQ(u[2]->unit_id(), 1) << "a role by its pid";
    // The counter holds the next id to hand out. Two enemies took 1 and 2, so it stands at 3.
    EXPECT_EQ(b->room()->roomEnemyEid, 3);

    // The first room is taken and closed in the working record; the map
    // shows the open rooms after it.
    EXPECT_EQ(b->room()->roomType, "Ts");
    EXPECT_EQ(b->room()->mapId, 1);
    // mapData is indexed by scene and then by room, so [0][0] is the first room of scene 0. The
    // flag is read from the fixture's battle_data, not from the record that was handed to enter().
    EXPECT_TRUE(battle.battle_data["mapData"][0][0]["closed"].get<bool>());
    EXPECT_EQ(b->gui().mapDialog->map_item_contaienr_data(1)["mapData"]["mapId"], 2);
    EXPECT_EQ(b->gui().mapDialog->map_item_contaienr_data(2)["mapData"]["mapId"], 3);
    // Rooms 2 and 3 fill items 1 and 2. There is no further room for the third item, and null is
    // how the map says so.
    EXPECT_TRUE(b->gui().mapDialog->map_item_contaienr_data(3).is_null());

    // Layers of the scene type ("1" for this task), counters, bottom bar,
    // title and the rewards service.
    EXPECT_EQ(b->background(1)->texture()->name(), "Assets/Images/GUI/bg/battle-bg-1-2");
    // The last number of a picture is one more than its layer: layer 2 uses "1-3", where the 1 in
    // front is the scene type.
    EXPECT_EQ(b->background(2)->texture()->name(), "Assets/Images/GUI/bg/battle-bg-1-3");
    EXPECT_EQ(b->background(3)->texture()->name(), "Assets/Images/GUI/bg/battle-bg-1-4");
    EXPECT_EQ(b->front_ground()->texture()->name(), "Assets/Images/GUI/bg/battle-front-bg-1");
    // These amounts are the defaults of run_record. The counters test further down builds on them
    // too, for example 3 coins + 4 = 7.
    EXPECT_EQ(b->gui().rewards->realNum("coin"), 3);
    EXPECT_EQ(b->gui().rewards->realNum("5003"), 2);
    EXPECT_EQ(b->gui().rewards->realDewNum(), 7);
    EXPECT_EQ(b->gui().bottomBar->panelType(), "normal");
    EXPECT_EQ(b->gui().sceneTitle->label()->text(), "DataInfo_GameSceneInfo_1_Title");
    EXPECT_TRUE(b->gui().sceneTitle->animation_player()->is_playing());
    EXPECT_EQ(services().battle_rewards, b->gui().rewards);
    EXPECT_TRUE(story.played.empty()) << "only the prologue task plays the story";
    EXPECT_EQ(audio->currnetPlayedBgm(), "BattleScene1");
}

// isFrist stays true until the first room event has been triggered. Who triggers it depends on the
// first unit of the lane: one that is already on screen does so on the first frame, one that
// starts off screen when its walk ends, and with an empty lane nobody does.
TEST_F(BattleScene, FirstRoomEventFiresOnTheFirstFrameOrWhenTheWalkInEnds) {
    struct Case {
        const char* what;
        Record roles;
        Record enemies;
        double firedBy;   // seconds; < 0: never
        double notBefore; // seconds the event must not have fired by
    };
    // In the third case "103" is listed first on purpose: its slot puts it off screen at the
    // start, and being first it holds the event back although "101" is already visible. The bounds
    // 1.5 and 2.2 s enclose the end of its walk.
    const Case cases[] = {
        {"an enemy stands first", three_roles(), two_enemies(), 1.0 / 60, -1},
        {"a role that starts on screen", Record::array({role("101", 1, 1)}), Record::array(),
         1.0 / 60, -1},
        {"a role that starts off screen walks in first",
         Record::array({role("103", 3, 3), role("101", 1, 1)}), Record::array(), 2.2, 1.5},
        {"no unit at all", Record::array(), Record::array(), -1, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test framework calls SetUp() once per test, not per case, so each case after the
        // first needs this call to start from fresh fixture state.
        SetUp();
        // Two waits: the event runs exactly one of them, once.
        Battle* b = enter(run_record(c.roles, c.enemies, {"Wait", "Wait"}));
        ASSERT_TRUE(b);
        RoomContainer* room = b->room();
        auto fired = [&] { return !b->isFrist; };
        if (c.notBefore > 0) {
            // For the empty lane this is the main check: 3 s pass without an event. The stopped
            // timer shows that no command is waiting either, since a trigger starts that timer
            // before it runs anything.
            s.seconds(c.notBefore);
            EXPECT_FALSE(fired());
            EXPECT_TRUE(room->TirggerWaitTimer()->is_stopped());
        }
        if (c.firedBy > 0) {
            // Steps one frame at a time and stops at the frame in which the event fires, so that
            // the timer below is read right after its start. The 1e-9 keeps rounding in the summed
            // frame times from adding one frame too many.
            while (s.tree->time() < c.firedBy - 1e-9 && !fired())
                s.frames(1);
            EXPECT_TRUE(fired());
            // A role that walked in has stopped when it fires.
            if (c.notBefore > 0) {
                EXPECT_EQ(units(b).front()->velocity().x, 0);
            }
            // The trigger's default wait is 0.3 s. Up to one frame of it may already be gone,
            // hence the tolerance of 1/60 s.
            EXPECT_NEAR(room->TirggerWaitTimer()->time_left(), 0.3, 1.0 / 60 + 1e-9);
            // Two seconds are far more than the 0.3 s wait, so a second trigger would have run the
            // other "Wait" by now. One command executed and one left in roomCmd prove a single
            // trigger.
            s.seconds(2.0);
            EXPECT_EQ(room->executed_cmds(), std::vector<std::string>{"Wait"});
            EXPECT_EQ(room->roomCmd.size(), 1u);
        }
        // Replacing the tree ends this case's scene. The service pointer has to follow at once,
        // because it still points at the tree that was just destroyed.
        s.tree = std::make_unique<dl::SceneTree>();
        services().tree = s.tree.get();
    }
}

// The chance is overwritten after enter() and still counts, because the units draw their talk
// later, between 1.1 s and 1.3 s after the start. The chance stays at 100 afterwards, so a second
// draw would open a bubble again and fail the last round of checks.
TEST_F(BattleScene, EveryUnitGetsItsGameStartTalkOnceAfterTheStart) {
    Battle* b = enter(run_record(three_roles(), two_enemies()));
    ASSERT_TRUE(b);
    // Every unit's chance made certain, to see who is given one and when.
    for (BattleLaneUnit* u : units(b))
        u->behaviour()->talkDataList["gameStart"] = {{"prob", 100}, {"content", {"msgmoji:love"}}};
    // Every state other than "close" counts as talking, so a bubble that is still opening or
    // closing is included.
    auto talking = [&](BattleLaneUnit* u) { return u->message_box()->msgBoxState() != "close"; };
    // The two waits enclose the moment of the talk: nobody talks at 1.1 s, and everybody does at
    // 1.3 s.
    s.seconds(1.1);
    for (BattleLaneUnit* u : units(b))
        EXPECT_FALSE(talking(u)) << u->profession_id();
    s.seconds(0.2);
    for (BattleLaneUnit* u : units(b))
        EXPECT_TRUE(talking(u)) << u->profession_id();
    // One chance each: the bubbles close and no other opens.
    s.seconds(3.0);
    for (BattleLaneUnit* u : units(b))
        EXPECT_FALSE(talking(u)) << u->profession_id();
    // The party walked 72 px to its slots.
    for (BattleLaneUnit* u : units(b))
        EXPECT_NEAR(u->position().x, slot_x(u->is_enemy(), u->posIdx), 1.5);
}

// Two things decide the start: whether the task is the prologue, and whether a tutorial service
// reports that it opened the tutorial. The scene plays the story itself only in the prologue and
// only when no tutorial opened; otherwise the story would run twice.
TEST_F(BattleScene, ThePrologueOpensItsTutorialOrElsePlaysItsStory) {
    struct Case {
        const char* what;
        bool prologue;
        bool withTutorials;
        bool tutorialOpens;
        bool storyPlays;
    };
    const Case cases[] = {
        {"tutorial not yet seen: it opens and plays the story itself", true, true, true, false},
        {"tutorial seen: the story at once", true, true, false, true},
        {"no tutorial service: the story at once", true, false, false, true},
        {"another task: neither", false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Lives for one case only, while services() keeps a plain pointer to it. That pointer has
        // to be cleared before the end of the loop body.
        battle_test::FakeTutorials tutorials;
        tutorials.answer = c.tutorialOpens;
        services().tutorials = c.withTutorials ? &tutorials : nullptr;
        Record run = run_record(three_roles(), two_enemies());
        // The new game's task list holds "1001" at index 0.
        if (c.prologue) run["taskSource"] = "4003";
        ASSERT_TRUE(enter(run));
        // The service is asked once, and under the same name that the story is played by. For
        // another task it must not be asked at all, even though the fake would answer that the
        // tutorial opens.
        if (c.withTutorials && c.prologue) {
            EXPECT_EQ(tutorials.asked, std::vector<std::string>{"fristGameBattleInfo"});
        } else {
            EXPECT_TRUE(tutorials.asked.empty());
        }
        EXPECT_EQ(story.played.size(), c.storyPlays ? 1u : 0u);
        if (c.storyPlays) {
            EXPECT_EQ(story.played[0], "fristGameBattleInfo");
        }
        // The scene goes first, then the service pointer, so that no node is left that could still
        // use the fake. The story list is emptied so that the next case counts only its own plays.
        s.tree = std::make_unique<dl::SceneTree>();
        services().tree = s.tree.get();
        services().tutorials = nullptr;
        story.played.clear();
    }
}

// The pan moves the camera's position and the shake its offset. Because they write different
// fields, neither overwrites the other, and the position can be checked exactly while the view
// shakes.
TEST_F(BattleScene, ShakeWorksOnTheViewOffsetSoAPanAndAShakeRunTogether) {
    Battle* b = enter(run_record(three_roles(), two_enemies()));
    ASSERT_TRUE(b);
    dl::Camera2D* cam = b->camera();
    b->shake_camera(1.0);
    {
        // The capture covers only the second call. A shake that is still running refuses a new one
        // and prints one line, so the first shake keeps its own strength and course.
        LogCapture logs;
        b->shake_camera(0.5);
        EXPECT_EQ(logs.count(dl::LogLevel::Print, "[shakeEffect] 抖动未完成"), 1);
    }
    // The first number is the target x of both the camera and Bg, the other three are the targets
    // of backgrounds 1, 2 and 3 in that order.
    b->move_to_pos(198, 180, 135, 90);
    s.seconds(0.5);
    EXPECT_NE(cam->offset(), dl::Vec2{}) << "the shake moves the view offset";
    // The pan is linear. With its length of 4.5 s, the camera has gone 198 * 0.5 / 4.5 = 22 px
    // after half a second.
    EXPECT_NEAR(cam->position().x, 198 * 0.5 / Battle::TweenTime, 0.5);
    EXPECT_DOUBLE_EQ(cam->position().y, 0);
    // One frame before the pan's end every layer is all but at its target
    // (the room change at the end sets them back at once).
    s.seconds(4.0 - testing_support::Headless::FRAME);
    // The tolerance is the way the fastest part covers in two frames: 198 * 2 / 60 / 4.5, about
    // 1.47 px. The slower layers fall well inside it.
    const double nearEnd = 198 * 2 * testing_support::Headless::FRAME / Battle::TweenTime;
    EXPECT_NEAR(cam->position().x, 198, nearEnd);
    EXPECT_NEAR(b->bg()->position().x, 198, nearEnd);
    EXPECT_NEAR(b->background(1)->position().x, 180, nearEnd);
    EXPECT_NEAR(b->background(2)->position().x, 135, nearEnd);
    EXPECT_NEAR(b->background(3)->position().x, 90, nearEnd);
    EXPECT_DOUBLE_EQ(b->front_ground()->position().x, 0) << "the front layer stays";
    // After the pan, the room change: no next room was built, so the world
    // goes back two room widths and the view to 0.
    s.seconds(0.1);
    // The wait of 0.1 s has carried the clock a few frames past the end of the pan, so these
    // values are those left by the room change and no longer those of the tween.
    EXPECT_DOUBLE_EQ(cam->position().x, 0);
    EXPECT_DOUBLE_EQ(b->background(2)->position().x, 0);
    // The front layer did not move during the pan, yet the room change shifts it by -72, so its
    // place must be checked apart from that of the other layers.
    EXPECT_DOUBLE_EQ(b->front_ground()->position().x, -72);
    EXPECT_FALSE(b->shake()->shaking());
    // The shake fades rather than being cut off, so a small rest of the offset, below 0.2 px in
    // sum, is accepted.
    EXPECT_LT(std::abs(cam->offset().x) + std::abs(cam->offset().y), 0.2) << "it died away";
}

// The cases share one scene and add up from the fixture's start values: dew 7 + 5 = 12, coin 3 + 4
// = 7. The "5001" row gains 0 and so shows the untouched start value 1.
TEST_F(BattleScene, TheCountersWriteTheRunRecordAndThePropTipFollowsTheScene) {
    Battle* b = enter(run_record(three_roles(), two_enemies()));
    ASSERT_TRUE(b);
    BattleRewards* r = b->gui().rewards;
    struct Case {
        const char* type;
        int64_t num;
        const char* key; // the record's field that changes ("" none)
        int64_t after;
        bool error;
    };
    const Case cases[] = {
        {"dew", 5, "dew", 12, false},  {"coin", 4, "coin", 7, false}, {"5002", 9, "5002", 9, false},
        {"5001", 0, "5001", 1, false}, {"medal", 3, "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        LogCapture logs;
        r->add_rewards(c.type, c.num, {144, 81}, {40, 20});
        // The comparison works both ways: the unknown "medal" must log the error, and the known
        // types must not.
        EXPECT_EQ(logs.has(dl::LogLevel::Error, "[BattleRewards] rewardType 传入有误"), c.error);
        // Dew is a field of the run record itself, while the other counters sit inside
        // rewardsData.
        if (std::string(c.key) == "dew") {
            EXPECT_EQ(battle.battle_data["dew"], c.after);
        } else if (*c.key) {
            EXPECT_EQ(battle.battle_data["rewardsData"][c.key], c.after);
        }
    }
    // At this point there are 7 coins. A spend of 8 is refused as a whole, so the full 7 are still
    // there for the next line, which takes them down to 0.
    EXPECT_FALSE(r->reduce_rewards("coin", 8));
    EXPECT_TRUE(r->reduce_rewards("coin", 7));
    EXPECT_EQ(battle.battle_data["rewardsData"]["coin"], 0);

    BagPropDescItem* tip = b->gui().propDesc;
    // "-1" is the id an empty bag slot carries, so there is nothing to describe and the tip stays
    // hidden.
    b->open_battle_prop_desc_tips("-1");
    EXPECT_FALSE(tip->visible());
    b->open_battle_prop_desc_tips("smallHealBottle");
    EXPECT_TRUE(tip->visible());
    s.seconds(0.5);
    b->close_battle_prop_desc_tips();
    s.seconds(0.5);
    EXPECT_FALSE(tip->visible());
}

// A bad entry costs only itself: the unit it describes is left out, and the rest of the start-up
// goes on. The intact record gives five units, so one bad role or enemy leaves 4, a missing party
// 2 and an unusable room or map 3.
TEST_F(BattleScene, ABrokenRunRecordIsReportedOnceAndTheSceneStillComesUp) {
    struct Case {
        const char* what;
        // Edits an intact record in place, so each case differs from a good one in a single spot.
        std::function<void(Record&)> change;
        const char* message; // in the one error
        const char* id;      // named in it too
        size_t units;        // that still join the lane
    };
    // The slot cases sit just outside what a role may have: 0 and 6 are both refused. The message
    // names the unit by pid for a role and by id for an enemy, so the entry can be found in the
    // record.
    const Case cases[] = {
        {"no roleList", [](Record& r) { r.erase("roleList"); }, "roleList", "roleList", 2},
        {"an unknown profession", [](Record& r) { r["roleList"][1]["professionId"] = "777"; },
         "professionId", "777", 4},
        {"a role slot of 0", [](Record& r) { r["roleList"][0]["fightIdx"] = 0; }, "fightIdx",
         "pid 1", 4},
        {"a role slot of 6", [](Record& r) { r["roleList"][2]["fightIdx"] = 6; }, "fightIdx",
         "pid 3", 4},
        {"a role that is no record", [](Record& r) { r["roleList"][1] = "102"; }, "roleList[1]",
         "roleList[1]", 4},
        {"an unknown enemy", [](Record& r) { r["mapData"][0][0]["enemyList"][0]["id"] = "8999x"; },
         "id", "8999x", 4},
        {"an enemy slot of 7", [](Record& r) { r["mapData"][0][0]["enemyList"][1]["idx"] = 7; },
         "idx", "8002", 4},
        {"a scene without rooms", [](Record& r) { r["mapData"][0] = Record::array(); },
         "has no rooms", "scene 0", 3},
        {"no map", [](Record& r) { r.erase("mapData"); }, "[BattleManager] init_battle_data", ": 0",
         3},
        {"an enemy list that is no list",
         [](Record& r) { r["mapData"][0][0]["enemyList"] = "8001"; }, "enemyList", "mapId: 1", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Record run = run_record(three_roles(), two_enemies());
        c.change(run);
        // The capture has to start before enter(), because the broken fields are read and reported
        // while the scene is being built.
        LogCapture logs;
        Battle* b = enter(run);
        ASSERT_TRUE(b);
        // Three seconds take in the late steps of the start-up, the talk and the end of the
        // walk-in. They must not add a second error about the same gap.
        s.seconds(3.0);
        // Together the three counts say that there is one error in all, and that this same error
        // holds both the message and the name of the culprit.
        EXPECT_EQ(logs.count(dl::LogLevel::Error), 1);
        EXPECT_EQ(logs.count(dl::LogLevel::Error, c.message), 1);
        EXPECT_EQ(logs.count(dl::LogLevel::Error, c.id), 1);
        EXPECT_EQ(units(b).size(), c.units);
        // The interface comes after the units, so finding the timeline shows that the build did
        // not stop at the broken entry.
        EXPECT_TRUE(b->get_node_or_null("GUI/Topbar/TimeLine"));
        s.tree = std::make_unique<dl::SceneTree>();
        services().tree = s.tree.get();
    }
}

// Follows one queue through four triggers that run a command and a fifth that finds nothing. A
// trigger starts a wait, 0.3 s by default, and its end carries out the front command. The
// container works here without a battle scene, on a null argument.
TEST(BattleRoomQueue, EveryTriggerRunsExactlyOneCommand) {
    testing_support::Headless s;
    auto* room = s.root()->make_child<RoomContainer>(nullptr);
    room->roomCmd = Record::array({{{"cmd", "ContinueFight"}},
                                   {{"cmd", "OpenEvent"}},
                                   {{"cmd", "Wait"}},
                                   {{"cmd", "PlayCustomFunc"}}});
    LogCapture logs;
    room->trigger_room_event();
    s.seconds(0.2);
    // At 0.2 s the wait is still running, and a command is listed as executed only once it has
    // been carried out.
    EXPECT_TRUE(room->executed_cmds().empty());
    // A second call while the wait runs carries out the pending one at once.
    room->trigger_room_event();
    // The second call flushes "ContinueFight" and starts a wait of its own for "OpenEvent", which
    // ends within the next 0.35 s. Two calls thus still give two commands, and none is lost.
    EXPECT_EQ(room->executed_cmds(), (std::vector<std::string>{"ContinueFight"}));
    s.seconds(0.35);
    EXPECT_EQ(room->executed_cmds(), (std::vector<std::string>{"ContinueFight", "OpenEvent"}));
    // Nothing follows by itself.
    s.seconds(1.0);
    EXPECT_EQ(room->executed_cmds(), (std::vector<std::string>{"ContinueFight", "OpenEvent"}));
    // A wait given by the caller replaces the default: nothing new after 0.4 s, "Wait" after 0.6
    // s.
    room->trigger_room_event(0.5);
    s.seconds(0.4);
    EXPECT_EQ(room->executed_cmds().size(), 2u);
    s.seconds(0.2);
    EXPECT_EQ(room->executed_cmds(),
              (std::vector<std::string>{"ContinueFight", "OpenEvent", "Wait"}));
    room->trigger_room_event();
    s.seconds(0.5);
    EXPECT_EQ(room->executed_cmds().back(), "PlayCustomFunc");
    // An empty queue only says so.
    room->trigger_room_event();
    EXPECT_TRUE(logs.has(dl::LogLevel::Print, "房间Commend为空"));
    // The message about the empty queue is a plain print, which quiet_so_far() does not count, so
    // both checks can hold together.
    EXPECT_TRUE(logs.quiet_so_far());
}

// A dialogue closes a gate on the timeline only. The scene tree keeps running, and with it
// everything that does not follow the fight's clock, such as the walk-in.
TEST_F(BattleScene, ADialoguePausesTheFightsClockNeverTheTree) {
    Battle* b = enter(run_record(three_roles(), two_enemies()));
    ASSERT_TRUE(b);
    TimeLine* timeline = b->gui().timeline;
    timeline->init_time_line();
    s.seconds(0.5);
    // Without a clock that is known to run, the later check that it stands still would prove
    // nothing.
    ASSERT_GT(timeline->timeLineBattleTime(), 0);
    // The units ask the same timeline.
    ASSERT_TRUE(b->roles()->timeline());
    EXPECT_TRUE(b->roles()->timeline()->time_line_playing());
    b->gui().dialogueContainer->open_dialog("center");
    // The timeline needs a frame to notice the dialogue. The clock is read after that frame, so
    // that the comparison below can be exact.
    s.frames(1);
    EXPECT_EQ(timeline->schedule().pause_gate(), TimeLineGate::Dialogue);
    const double clock = timeline->timeLineBattleTime();
    // The last unit is role "103", whose walk lasts beyond 1.5 s. At about half a second it is
    // still on its way and must have moved on after the next second.
    const double walked = units(b).back()->position().x;
    s.seconds(1.0);
    EXPECT_DOUBLE_EQ(timeline->timeLineBattleTime(), clock);
    EXPECT_FALSE(s.tree->paused());
    EXPECT_GT(units(b).back()->position().x, walked) << "the walk-in goes on";
    b->gui().dialogueContainer->close_dialog();
    s.seconds(0.5);
    EXPECT_GT(timeline->timeLineBattleTime(), clock);
}
