// The camp's places: ground props (placing, scrolling, smoke, the carriage's
// lock, the stonemason's free revivals), the camp dialogue with its speaker
// bubbles and the recruiting end, and the hostel with its drink modal. The
// camp is built through its loading stages into a headless tree with fixed
// frames, as the screen switch does it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Components/Common/BaseButton.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Components/Dialog/DialogueBorder.h"
#include "Components/Dialog/MessageBox.h"
#include "Components/Dialog/PopupMenu.h"
#include "Components/Role/RoleHeadIcon.h"
#include "Scenes/Home/Dialog/CampDialogue.h"
#include "Scenes/Home/Dialog/CardDetail.h"
#include "Scenes/Home/Dialog/GetRewardSuccessDialog.h"
#include "Scenes/Home/Dialog/Hostel.h"
#include "Scenes/Home/Dialog/Workshop.h"
#include "Scenes/Home/Home.h"
#include "Scenes/Home/HomeBottombar.h"
#include "Scenes/Home/HomeGround.h"
#include "Scenes/Home/HomeRoles.h"
#include "Scenes/Home/HomeTopbar.h"
#include "Scenes/Home/HomeView.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StoryAnimManager/StoryAnimManager.h"
#include "Scripts/Global/ToastQueue.h"
#include "Scripts/Global/TutorialControl.h"
#include "engine/animation/animation.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/io/secure_file.h"
#include "engine/render/sprite.h"
#include "engine/text/translation.h"
#include "engine/ui/button.h"
#include "tests/support/camp_fixture.h"
#include "tests/support/game_tables.h"
#include "tests/support/headless.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

using dl::Record;

namespace {

// One entry of roleList. A rest above 0 means the role is resting, and 0 means it is awake. The
// level is a string, and the stonemason's prices go by it.
Record role(int64_t pid, const std::string& level, int64_t rest,
            const std::string& profession = "101") {
    return {{"pid", pid},
            {"level", level},
            {"professionId", profession},
            {"fightIdx", -1},
            {"diedRestTime", rest},
            {"advMedal", false},
            {"blessMedal", false},
            {"skill", Record::object()},
            {"roleSacredEquipment", camp_test::eq_slots()}};
}

// The tests fill dm.game_data first and then call enter(), which builds the camp from it; home and
// the helpers below that use it are valid only after that. What was saved is read back with
// stored_game(), while dm.game_data is the live record.
struct HomePlaces : camp_test::CampServices {
    void SetUp() override {
        wire_services(false);
        // A fatal assertion leaves only the function it stands in, so a failure inside
        // wire_services would otherwise let the set-up go on with services that are not there.
        if (HasFatalFailure()) return;
        // Two awake roles: pid 1 of profession 101 at index 0 and pid 2 of profession 102 at index
        // 1. Many tests below rely on these indexes and professions.
        dm.game_data["roleList"] = Record::array({role(1, "1", 0), role(2, "2", 0, "102")});
        dm.game_data["baseStoreProps"] = {{"coin", 100}, {"5001", 0}, {"5002", 0}, {"5003", 0}};
        dm.game_data["reduceRestTime"] = 0;
        // A fixed seed makes each run draw the same random numbers.
        dl::rng().set_fixed_seed(5);
    }
    // Gives null when no prop with this id stands in the camp.
    GroundPropBase* prop(const std::string& id) const {
        return HomeGroundMth::find_ground_item_node_by_id(home->ground(), id);
    }
    // Counts entries instead of just finding one, so that an id saved twice is noticed. It takes
    // the record as an argument because some tests ask about the live one and others about the
    // stored one.
    int64_t count_in_ground(const Record& game, const std::string& id) const {
        int64_t n = 0;
        for (const Record& g : game["ground"])
            if (dl::rec_str(g, "") == id) ++n;
        return n;
    }
    // A dialog that does not exist and one that is hidden both count as not open.
    bool dialog_open(const std::string& id) const {
        DialogConatiner* d = home->building_dialog(id);
        return d && d->visible();
    }

    // The camp dialogue: taps until the choice menu opens or the dialogue
    // ends, then the menu item, and so on.
    void settle(DialogueBorder& border) {
        // Waits until the text has run out and the border's animation has stopped. The limit of
        // 600 frames keeps a dialogue that never settles from hanging the test.
        for (int i = 0;
             i < 600 && (border.isPlayingDialogue() || border.animation_player()->is_playing());
             ++i)
            s.frames(1);
        s.frames(20);
    }
    // Runs a dialogue from its first line to its end, which shows as a null nowDialogueCache. The
    // choices are item indexes, used one per menu in the order the menus come up. The guard of 30
    // rounds ends a dialogue that would go round in circles; the caller's checks then fail instead
    // of the run hanging.
    void play_dialogue(const std::string& id, const std::vector<size_t>& choices) {
        HomeDialogueContainer& talk = *home->dialogue();
        talk.open_dialogue_dialog(id);
        DialogueBorder& border = *talk.border();
        settle(border);
        size_t c = 0;
        for (int guard = 0; guard < 30 && !border.nowDialogueCache.is_null(); ++guard) {
            // When the choices have run out, an open menu is no longer answered and the loop goes
            // on with plain taps.
            if (border.isOpenedPopupMenu() && c < choices.size()) {
                // The first press marks an unmarked item, the next confirms.
                PopupBtn* item = border.popup_menu()->item(choices[c]);
                ASSERT_NE(item, nullptr);
                // The touch is sent through the tree at the item's place on the canvas, so it has
                // to find the item the way a finger does. The place is worked out anew each round,
                // after the menu has settled.
                const dl::Vec2 at = item->button()->canvas_rect().center();
                s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchPress, at, 0));
                s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchRelease, at, 0));
                s.frames(1);
                // The choice is used up only when the menu has closed. With choices {1}, the first
                // round marks item 1 and the menu stays open, so c stays 0; the second round
                // presses the same item, the menu closes and c becomes 1.
                if (!border.isOpenedPopupMenu()) ++c;
            } else {
                talk._on_Button_pressed();
            }
            settle(border);
        }
        s.frames(20); // the dialog's closing
    }
};

} // namespace

// ---------------- ground props ----------------

TEST_F(HomePlaces, TheRecordsPropsStandAtStartUpAndAnIdWithoutAPropIsAnError) {
    // The unknown id stands between known ones, so the props after it must still be placed.
    dm.game_data["ground"] = Record::array({"3002", "9999", "3103", "3104"});
    // The capture has to exist before enter(), since the error is logged while the camp is being
    // built.
    LogCapture log;
    enter();
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "[HomeGroundMth]未找到ID 9999的 ground item"));
    for (const char* id : {"3002", "3103", "3104"}) {
        GroundPropBase* p = prop(id);
        ASSERT_NE(p, nullptr) << id;
        // The node's name is the id itself, and paths such as Home/HomeGroundContainer/902 depend
        // on that.
        EXPECT_EQ(p->name(), id);
        EXPECT_EQ(p->position().y, GroundPropBase::GROUND_Y);
        EXPECT_NE(p->get_node("ScriptNode"), nullptr);
        EXPECT_NE(p->get_node("BaseButton"), nullptr);
    }
    EXPECT_EQ(prop("3103")->position().x, 120);
    EXPECT_EQ(prop("9999"), nullptr);
    EXPECT_EQ(count_in_ground(dm.game_data, "9999"), 1) << "start-up saves nothing";
}

// The three props belong to the left, the right and the middle view position, which are the levels
// -1, 1 and 0.
TEST_F(HomePlaces, APlacedPropScrollsTheViewToItsSideAndIsSavedOnce) {
    enter();
    const struct {
        const char* id;
        int level;
    } cases[] = {{"3102", -1}, {"3101", 1}, {"902", 0}};
    for (const auto& c : cases) {
        // The view starts on a level other than the one expected, 1 for a prop of the middle and 0
        // for the others, so the check after it passes only if the view has moved.
        home->view()->set_moveLevel(c.level == 0 ? 1 : 0);
        ASSERT_NE(HomeGroundMth::add_new_ground_item(home->ground(), c.id), nullptr) << c.id;
        EXPECT_EQ(home->view()->moveLevel(), c.level) << c.id;
        EXPECT_EQ(count_in_ground(stored_game(), c.id), 1) << c.id;
    }
    // A second placing of one id: the prop stands, the record keeps one entry.
    LogCapture log;
    HomeGroundMth::add_new_ground_item(home->ground(), "3102");
    EXPECT_TRUE(log.has(dl::LogLevel::Warning, "save_home_add_ground_prop"));
    EXPECT_EQ(count_in_ground(stored_game(), "3102"), 1);
    // Removing: the prop goes and leaves the record; a missing one warns.
    EXPECT_TRUE(HomeGroundMth::remove_current_ground_item(home->ground(), "3101"));
    EXPECT_EQ(count_in_ground(stored_game(), "3101"), 0);
    EXPECT_FALSE(HomeGroundMth::remove_current_ground_item(home->ground(), "3101"));
    EXPECT_TRUE(log.has(dl::LogLevel::Warning, "remove_current_ground_item 节点销毁失败: 3101"));
}

TEST_F(HomePlaces, SmokeCoversThePropAPuffPerTwentyPixelsAndShowsItAgain) {
    enter();
    GroundPropBase* p = prop("3103");
    ASSERT_NE(p, nullptr);
    // The region sets the size the puffs are counted from: 30 pixels of width take 2 columns of
    // twenty, 45 of height take 3 rows, and 2 × 3 gives the 6 expected below.
    p->sprite()->set_region_rect({{0, 0}, {30, 45}});
    // The puffs are children of the ground and not of the prop, which is hidden while they play.
    auto puffs = [&] {
        int n = 0;
        for (const auto& c : home->ground()->children())
            if (std::string(c->class_name()) == "SmokeParticlesEffect") ++n;
        return n;
    };
    EXPECT_EQ(p->play_smoke(), 6);
    EXPECT_FALSE(p->visible());
    s.seconds(0.1); // puffs at 0.05 and 0.08
    EXPECT_EQ(puffs(), 2);
    // The puffs come 0.03 s apart, so the sixth is due at 0.05 + 5 × 0.03 = 0.20 s. This step ends
    // at 0.216 s, after the last puff and before the prop returns.
    s.seconds(0.116);
    EXPECT_EQ(puffs(), 6);
    EXPECT_FALSE(p->visible()) << "hidden until 0.23 s";
    // Brings the time to 0.25 s, just past the 0.23 s at which the prop is shown again.
    s.seconds(0.034);
    EXPECT_TRUE(p->visible());
}

TEST_F(HomePlaces, BuildingPropsOpenTheirDialogsAndTheCarriageOnlyWhenOpen) {
    dm.game_data["ground"] = Record::array({"3103", "3104"});
    // State 0 keeps the carriage locked: a press then gives only the toast.
    dm.game_data["bottomMenu"]["4004"] = 0;
    enter();
    prop("3104")->press_button()->pressed.emit();
    EXPECT_EQ(toasts.shown, std::vector<std::string>{"ToastInfo_horseNeedRest"});
    EXPECT_FALSE(dialog_open("4004"));
    // The state changes while the camp stands, so the press has to read the record at that moment
    // and not what it was at start-up.
    dm.game_data["bottomMenu"]["4004"] = 1;
    prop("3104")->press_button()->pressed.emit();
    s.frames(2);
    EXPECT_TRUE(dialog_open("4004"));
    // Still the one toast from the locked press; the open carriage adds none.
    EXPECT_EQ(toasts.shown.size(), 1u);
    home->building_dialog("4004")->close_dialog();
    s.frames(30);
    prop("3103")->press_button()->pressed.emit();
    s.frames(2);
    EXPECT_TRUE(dialog_open("4003"));
    // The board's marker follows the task list.
    auto* marker = prop("3103")->get_node_as<dl::Sprite>("Sprite2");
    // Nothing tells the marker of the change. It has one frame to notice the task list, both when
    // a task appears and when the list is emptied.
    dm.game_data["task"] = Record::array({"1002"});
    s.frames(1);
    EXPECT_TRUE(marker->visible());
    dm.game_data["task"] = Record::array();
    s.frames(1);
    EXPECT_FALSE(marker->visible());
}

// The stonemason looks at how many roles are missing from three awake, takes that many of the
// resting ones beginning with the cheapest, and offers help only if the coin does not cover their
// prices together. With three awake or nobody resting there is no offer, however poor the player
// is.
TEST_F(HomePlaces, TheStonemasonOffersFreeRevivalsOnlyWhenThePlayerCannotPay) {
    // Prices: level "1" 20 coin, "2" 30, "3" 50.
    const struct {
        const char* what;
        std::vector<Record> roles;
        int64_t coin;
        bool offer;
        // The pids in the order they are picked, cheapest first: pid 3 at level "1" costs 20 and
        // pid 2 at level "2" costs 30, hence {3, 2}.
        std::vector<int64_t> counted;
    } cases[] = {
        {"three awake",
         {role(1, "1", 0), role(2, "1", 0), role(3, "1", 0), role(4, "1", 2)},
         0,
         false,
         {}},
        {"2 awake, levels 3 and 1 resting, 40 coin pays the level 1 one",
         {role(1, "1", 0), role(2, "1", 0), role(3, "3", 2), role(4, "1", 1)},
         40,
         false,
         {}},
        {"the same with 10 coin",
         {role(1, "1", 0), role(2, "1", 0), role(3, "3", 2), role(4, "1", 1)},
         10,
         true,
         {4}},
        {"1 awake, two resting: both counted, 49 < 20 + 30",
         {role(1, "1", 0), role(2, "2", 1), role(3, "1", 1)},
         49,
         true,
         {3, 2}},
        {"1 awake, two resting, 50 coin pays both",
         {role(1, "1", 0), role(2, "2", 1), role(3, "1", 1)},
         50,
         false,
         {}},
        {"nobody resting", {role(1, "1", 0)}, 0, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case replaces the roles of the set-up before enter() builds the camp from them.
        dm.game_data["roleList"] = Record::array();
        for (const Record& r : c.roles)
            dm.game_data["roleList"].push_back(r);
        dm.game_data["baseStoreProps"]["coin"] = c.coin;
        dm.game_data["ground"] = Record::array({"902"});
        LogCapture quiet;
        enter();
        // The script gets two frames to work out its offer before it is asked.
        s.frames(2);
        auto* mason = dynamic_cast<StonemasonScript*>(prop("902")->script());
        ASSERT_NE(mason, nullptr);
        EXPECT_EQ(mason->canHelpToRevive(), c.offer);
        EXPECT_EQ(mason->reviveRoleList, c.counted);
        // The bubble counts as shown when it is in the open state or is still visible, so without
        // an offer neither may be true.
        EXPECT_EQ(mason->bubble->msgBoxState() == "open" || mason->bubble->visible(), c.offer);
        // Each case needs a camp built from its own record, so the old one is taken out before the
        // next enter().
        home->remove_and_queue_free();
        s.frames(1);
    }
}

// The number woken is the smaller of the roles missing from three and the roles resting: 1 awake
// and 1 resting gives min(2, 1) = 1, 2 and 2 gives min(1, 2) = 1, and none awake with four resting
// gives min(3, 4) = 3.
TEST_F(HomePlaces, TheFreeRevivalWakesAsManyAsMakeThreeAwake) {
    const struct {
        const char* what;
        std::vector<Record> roles;
        size_t revived;
    } cases[] = {
        {"1 awake, 1 resting: that one", {role(1, "1", 0), role(2, "3", 2)}, 1},
        {"2 awake, 2 resting: one of them",
         {role(1, "1", 0), role(2, "1", 0), role(3, "3", 2), role(4, "1", 1)},
         1},
        {"none awake, four resting: three",
         {role(1, "1", 1), role(2, "1", 1), role(3, "2", 1), role(4, "1", 1)},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dm.game_data["roleList"] = Record::array();
        for (const Record& r : c.roles)
            dm.game_data["roleList"].push_back(r);
        // Without any coin the player cannot pay for even the cheapest role, so each case gets its
        // offer.
        dm.game_data["baseStoreProps"]["coin"] = 0;
        dm.game_data["ground"] = Record::array({"902"});
        LogCapture quiet;
        enter();
        s.frames(2);
        auto* mason = dynamic_cast<StonemasonScript*>(prop("902")->script());
        ASSERT_TRUE(mason->canHelpToRevive());
        // Called the way the dialogue's custom line calls it.
        EXPECT_TRUE(DialogueBorder::is_allowed_custom_func("to_revive_roles"));
        // The method is reached by node path and by name. Renaming the container, the prop's node
        // or the method breaks this at run time, not when compiling.
        s.root()->get_node("Home/HomeGroundContainer/902/ScriptNode")->call_op("to_revive_roles");
        // The awake roles are counted in the stored record and compared with those the case began
        // with, so the revival must have been saved and not only shown.
        size_t awake = 0;
        const Record game = stored_game();
        for (const Record& r : game["roleList"])
            if (dl::rec_int(r, "diedRestTime", 0) <= 0) ++awake;
        size_t before = 0;
        for (const Record& r : c.roles)
            if (dl::rec_int(r, "diedRestTime", 0) <= 0) ++before;
        EXPECT_EQ(awake - before, c.revived);
        EXPECT_EQ(home->topbar()->get_prop_num("coin"), 0) << "free";
        // Either three are awake now or nobody is left resting, and both end the offer.
        EXPECT_FALSE(mason->canHelpToRevive());
        home->remove_and_queue_free();
        s.frames(1);
    }
}

TEST_F(HomePlaces, TheStonemasonsTalkOpensTheDialogueOnlyWithAnOffer) {
    // Both roles of the set-up are awake, so there is nobody to revive and the press below gets
    // just a bubble with a msgmoji.
    dm.game_data["ground"] = Record::array({"902"});
    enter();
    s.frames(2);
    auto* mason = dynamic_cast<StonemasonScript*>(prop("902")->script());
    ASSERT_FALSE(mason->canHelpToRevive());
    prop("902")->press_button()->pressed.emit();
    EXPECT_FALSE(home->dialogue()->is_open());
    EXPECT_EQ(mason->bubble->msgType(), "msgmoji");
    // Both answers of "20105" revive for free.
    for (size_t answer : {0u, 1u}) {
        SCOPED_TRACE(answer);
        // The roles change under a standing camp; the script has to notice this by itself within
        // the frame that follows.
        dm.game_data["roleList"] = Record::array({role(1, "1", 0), role(2, "3", 2)});
        // The coin is taken away through the topbar, which holds the counts the running camp uses.
        // In the second round it is 0 already, because the first revival was free, and the call
        // takes 0.
        home->topbar()->reduce_props("coin", home->topbar()->get_prop_num("coin"));
        s.frames(1);
        ASSERT_TRUE(mason->canHelpToRevive());
        prop("902")->press_button()->pressed.emit();
        EXPECT_TRUE(home->dialogue()->is_open());
        s.frames(1);
        // The press only had to show that the dialogue opens. It is closed again so that
        // play_dialogue can start from the first line.
        home->dialogue()->close_dialogue_dialog();
        s.frames(20);
        play_dialogue(StonemasonScript::DIALOGUE_ID, {answer});
        // Index 1 is pid 2, the one resting. The default of -1 makes a missing field fail instead
        // of passing for awake.
        EXPECT_EQ(dl::rec_int(stored_game()["roleList"][1], "diedRestTime", -1), 0);
        EXPECT_FALSE(home->dialogue()->is_open());
    }
}

// ---------------- camp dialogue ----------------

TEST_F(HomePlaces, TheSpeakersFigureShowsTheBubbleAndItMovesWithTheSpeaker) {
    // The talk names its speaker by profession, while the figures are looked up by pid: pid 1 is
    // the 101 and pid 2 the 102 of the set-up.
    enter();
    HomeDialogueContainer& talk = *home->dialogue();
    RoleHome* r101 = HomeRoleMth::find_role_by_pid(home->roles(), 1);
    RoleHome* r102 = HomeRoleMth::find_role_by_pid(home->roles(), 2);
    talk.set_currentTalkedProfessionId("101");
    s.frames(10);
    EXPECT_EQ(r101->message_box()->msgBoxState(), "open");
    // Setting the same speaker again must not close and reopen the bubble, so the state is checked
    // at once, with no frame between.
    talk.set_currentTalkedProfessionId("101");
    EXPECT_EQ(r101->message_box()->msgBoxState(), "open") << "the same speaker talks on";
    talk.set_currentTalkedProfessionId("102");
    s.frames(10);
    EXPECT_EQ(r101->message_box()->msgBoxState(), "close");
    EXPECT_EQ(r102->message_box()->msgBoxState(), "open");
    // A speaker without a figure: no bubble anywhere.
    talk.set_currentTalkedProfessionId("902");
    s.frames(10);
    EXPECT_EQ(r102->message_box()->msgBoxState(), "close");
    // The id is kept even though no figure in the camp belongs to it.
    EXPECT_EQ(talk.currentTalkedProfessionId(), "902");
}

// The price is 100 coins: exactly 100 is enough and 99 is not. The third case could pay but picks
// item 1, the refusal, and must keep its role list and waiting list as they were.
TEST_F(HomePlaces, RecruitingAddsTheRoleOnceOnlyWhenPaidFor) {
    const struct {
        const char* what;
        int64_t coin;
        size_t choice;
        bool recruited;
    } cases[] = {
        {"100 coins given", 100, 0, true},
        {"too few coins", 99, 0, false},
        {"refused", 500, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The highest pid, 4, is in the first entry and the list has two. Only "highest plus one"
        // gives the expected 5; the length or the last entry plus one would both give 3.
        dm.game_data["roleList"] = Record::array({role(4, "1", 0, "102"), role(2, "2", 0, "103")});
        dm.game_data["4005"] = Record::array({"101", "107"});
        dm.game_data["baseStoreProps"]["coin"] = c.coin;
        enter();
        std::vector<std::string> notices;
        // Takes the place of the notice queue and writes each notice down as text. The function
        // refers to the local list, so the camp must be gone before the list is, which the removal
        // at the end of the round sees to.
        home->dialogue()->queue_notice = [&](const std::string& kind, const Record& param) {
            notices.push_back(kind + ":" + dl::rec_str(param, "rolePid", ""));
        };
        play_dialogue("20001", {c.choice});
        EXPECT_EQ(dm.game_data["roleList"].size(), c.recruited ? 3u : 2u);
        if (c.recruited) {
            const Record game = stored_game();
            // A recruit is added at the end, after the two roles there already.
            const Record& added = game["roleList"][2];
            EXPECT_EQ(added["pid"], 5) << "one above the highest pid";
            EXPECT_EQ(added["professionId"], "101");
            EXPECT_EQ(added["level"], "1");
            EXPECT_EQ(added["fightIdx"], -1);
            // The recruited profession leaves the waiting list and 107 stays.
            EXPECT_EQ(game["4005"], Record::array({"107"}));
            EXPECT_EQ(notices, std::vector<std::string>{"invite:5"});
            EXPECT_EQ(home->topbar()->get_prop_num("coin"), 0);
        } else {
            EXPECT_TRUE(notices.empty());
            EXPECT_EQ(dm.game_data["4005"].size(), 2u);
        }
        EXPECT_FALSE(home->dialogue()->is_open());
        // "-1" stands for nobody speaking; each ending must return to it, a refusal too.
        EXPECT_EQ(home->dialogue()->currentTalkedProfessionId(), "-1");
        home->remove_and_queue_free();
        s.frames(1);
    }
}

TEST_F(HomePlaces, ACampStoryPlaysItsDialogueAndEndsWithItsLastLine) {
    enter();
    // The story manager hangs under the root beside the camp, so the test has to free it itself at
    // the end.
    auto* story = s.root()->make_child<StoryAnimManager>();
    s.frames(1);
    story->play_game_story("task-1002");
    s.frames(2);
    ASSERT_NE(prop("902"), nullptr) << "the stonemason is placed by the story";
    EXPECT_EQ(count_in_ground(stored_game(), "902"), 1);
    EXPECT_TRUE(prop("3002")->press_button()->disabled()) << "props take no presses meanwhile";
    // The dialogue does not come up with the story's start: a second and a little more has to pass
    // first.
    s.seconds(1.1);
    HomeDialogueContainer& talk = *home->dialogue();
    ASSERT_TRUE(talk.is_open());
    EXPECT_EQ(dl::rec_str(talk.border()->nowDialogueCache, "comment", ""),
              "DataInfo_Dialogue_20104_Comment_1");
    // Each round lets the line finish and then taps. Twelve rounds are the limit, and the checks
    // after the loop fail if the story is still open by then.
    for (int i = 0; i < 12 && story->is_opened(); ++i) {
        settle(*talk.border());
        talk._on_Button_pressed();
    }
    s.frames(30);
    EXPECT_FALSE(story->is_opened());
    EXPECT_FALSE(talk.is_open());
    EXPECT_FALSE(prop("3002")->press_button()->disabled());
    // The default of -9 is no state of the menu, so a missing entry cannot pass.
    EXPECT_EQ(dl::rec_int(stored_game()["bottomMenu"], "4004", -9), 1) << "the end steps ran";
    // The camp shows them at once: the carriage open, the hostel repairable,
    // the route announced by its notice (which saved it).
    EXPECT_EQ(home->bottombar()->item("4004")->bottomItemState, 1);
    EXPECT_EQ(home->bottombar()->item("4005")->bottomItemState, 0);
    EXPECT_EQ(home->reward_notices()->currentRewardType, "carriage");
    EXPECT_NE(dl::rec_dump(stored_game()["4004"]).find("1951"), std::string::npos);
    // Played again (resumed after leaving): the stonemason stands once.
    story->play_game_story("task-1002");
    s.frames(2);
    // The nodes are counted by name because looking up the id gives a single prop and would not
    // show a second one.
    int masons = 0;
    for (const auto& c : home->ground()->children())
        if (c->name() == "902") ++masons;
    EXPECT_EQ(masons, 1);
    // The replay is stopped before the manager is freed, since it was begun only to see who is
    // placed.
    story->stop_story_anim();
    story->queue_free();
}

// ---------------- hostel ----------------

TEST_F(HomePlaces, TheHostelShowsAtMostFourWaitingProfessions) {
    // With five waiting, the count stays at 4 and the fifth, "103", gets no place.
    const struct {
        std::vector<std::string> waiting;
        const char* count;
        const char* tip;
    } cases[] = {
        {{}, "( 0 / 4 )", "HomeScene_4005_TipDesc_EmptyRole"},
        {{"101"}, "( 1 / 4 )", "HomeScene_4005_TipDesc_HasRole"},
        {{"101", "107", "108", "102", "103"}, "( 4 / 4 )", "HomeScene_4005_TipDesc_HasRole"},
    };
    enter();
    // One camp serves all cases, so each opening of the dialog has to read the waiting list again.
    HostelContent& hostel = *home->hostel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        dm.game_data["4005"] = Record::array();
        for (const std::string& id : c.waiting)
            dm.game_data["4005"].push_back(id);
        home->building_dialog("4005")->open_dialog();
        s.frames(30);
        EXPECT_EQ(hostel.number_label()->text(), c.count);
        EXPECT_EQ(hostel.desc_label()->text(), c.tip);
        for (int i = 0; i < HostelContent::PLACES; ++i) {
            HostelItem* place = hostel.place(i);
            ASSERT_NE(place, nullptr) << i;
            // Places beyond the waiting list hold "-1" and hide their drink button. For {"101"},
            // place 0 holds 101 and places 1 to 3 hold "-1".
            const std::string want = static_cast<size_t>(i) < c.waiting.size()
                                         ? c.waiting[static_cast<size_t>(i)]
                                         : "-1";
            EXPECT_EQ(place->roleProfessionId, want) << i;
            EXPECT_EQ(place->drink_button()->visible(), want != "-1");
        }
        // Column and row of the places.
        EXPECT_EQ(hostel.place(3)->position(), dl::Vec2(128, 53));
        home->building_dialog("4005")->close_dialog();
        s.frames(30);
    }
}

// Cancel closes just the modal and leaves the hostel open behind it. OK closes both and opens the
// dialogue, since the talk takes place in the camp.
TEST_F(HomePlaces, TheDrinkModalCancelsOrStartsTheRecruitingDialogue) {
    dm.game_data["4005"] = Record::array({"101", "102"});
    // The test brings its own texts, so the nickname filled into {nickname} does not depend on the
    // game's tables being loaded.
    ASSERT_TRUE(dl::translations().add_csv(
        "key,zh,en\nHomeScene_4005_DrinkModal_Content,请{nickname}喝一杯,Buy {nickname} a drink\n"
        "DataInfo_RoleFightDist_101_Nickname,剑士,Swordsman\n",
        "test_home_places"));
    enter();
    HostelContent& hostel = *home->hostel();
    home->building_dialog("4005")->open_dialog();
    s.frames(30);
    // 102 has no recruiting dialogue: nothing to offer.
    EXPECT_TRUE(hostel.place(1)->drink_button()->disabled());
    hostel.place(0)->drink_button()->pressed.emit();
    s.frames(30);
    EXPECT_TRUE(hostel.drink_modal()->visible());
    EXPECT_EQ(hostel.drink()->content_label()->text(),
              dl::locale() == "en" ? "Buy Swordsman a drink" : "请剑士喝一杯");
    hostel.drink()->cancel_button()->pressed.emit();
    s.frames(30);
    EXPECT_FALSE(hostel.drink_modal()->visible());
    EXPECT_TRUE(dialog_open("4005"));
    EXPECT_FALSE(home->dialogue()->is_open());

    hostel.place(0)->drink_button()->pressed.emit();
    s.frames(30);
    hostel.drink()->ok_button()->pressed.emit();
    s.frames(30);
    EXPECT_FALSE(hostel.drink_modal()->visible());
    EXPECT_FALSE(dialog_open("4005"));
    EXPECT_TRUE(home->dialogue()->is_open());
    // The first line of 20001, the dialogue that ends in the recruiting of 101.
    EXPECT_EQ(dl::rec_str(home->dialogue()->border()->nowDialogueCache, "comment", ""),
              "DataInfo_Dialogue_20001_Comment_1");
}

// ---------------- workshop and card detail ----------------

namespace {

// Adds one card for each state of the workshop. -1 is not found yet, 0 is found but not seen, 1 is
// seen and can be made, 2 is made, and 3 is made and worn in a slot.
struct Workshop : HomePlaces {
    void SetUp() override {
        // The base set-up has to run first, as it writes the role list that is extended below.
        HomePlaces::SetUp();
        dm.game_data["bottomMenu"]["4006"] = 1;
        dm.game_data["4006"] = {{"2201", {{"type", "sacred"}, {"workshopState", 1}}},
                                {"2202", {{"type", "sacred"}, {"workshopState", -1}}},
                                {"2203", {{"type", "sacred"}, {"workshopState", 0}}},
                                {"2101", {{"type", "spec"}, {"workshopState", 2}}},
                                {"2205", {{"type", "sacred"}, {"workshopState", 3}}}};
        // State 3 alone is not enough for a worn card: some role must hold it as well. Here that
        // is pid 2, in its second slot.
        dm.game_data["roleList"][1]["roleSacredEquipment"]["eq2"] = {{"sacredId", "2205"},
                                                                     {"sacredType", "sacred"}};
    }
    CardDetailContainer& detail() const { return *home->card_detail(); }
    // The default of -99 is not one of the states, so a card that is missing from the record fails
    // the comparison.
    int64_t state(const Record& game, const std::string& id) const {
        return dl::rec_int(game["4006"][id], "workshopState", -99);
    }
    // Takes the role's index in roleList, not its pid, while the slot number counts from 1.
    // slot(game, 0, 2) is therefore slot eq2 of pid 1. An empty slot gives "-1" and a missing one
    // "?".
    std::string slot(const Record& game, size_t roleIdx, int eq) const {
        return dl::rec_str(game["roleList"][roleIdx]["roleSacredEquipment"][dl::str("eq", eq)],
                           "sacredId", "?");
    }
    // Gives null for a card that is not listed. The pointers belong to the grid, so they are
    // looked up again after the camp has been rebuilt.
    WorkshopCardItem* list_card(const std::string& id) const {
        for (WorkshopCardItem* c : home->workshop()->grid()->cards())
            if (c->cardId == id) return c;
        return nullptr;
    }
    void open_workshop() {
        home->building_dialog("4006")->open_dialog();
        s.frames(30);
    }
    // The source says where the card was opened from, and the detail picks its buttons by it. The
    // assertion on a null card ends only this helper, and the test that called it goes on.
    void open_detail(WorkshopCardItem* card, const std::string& source) {
        ASSERT_NE(card, nullptr);
        detail().open_home_card_detail_dialog(card, source);
        s.frames(30);
    }
    void close_detail() {
        detail().dialog()->close_dialog();
        s.frames(30);
    }
    // The names come in a fixed order, make, made, take in, take out, so a test can compare the
    // whole list and notice a button too many.
    std::vector<std::string> shown_buttons() const {
        std::vector<std::string> out;
        for (BaseButton* b : {detail().make_button(), detail().made_button(),
                              detail().take_in_button(), detail().take_out_button()})
            if (b->visible()) out.push_back(b->name());
        return out;
    }
};

} // namespace

TEST_F(Workshop, TheListShowsFoundCardsAndMarksNewOnesSeen) {
    enter();
    open_workshop();
    // The cards keep the order in which the set-up wrote them, with 2101 after 2203; they are not
    // sorted by id.
    std::vector<std::string> ids;
    for (WorkshopCardItem* c : home->workshop()->grid()->cards())
        ids.push_back(c->cardId);
    EXPECT_EQ(ids, (std::vector<std::string>{"2201", "2203", "2101", "2205"})) << "2202 unfound";
    EXPECT_EQ(state(stored_game(), "2203"), 1) << "seen, saved";
    // The record already says seen, yet the mark stays for this opening, or the player would never
    // get to see it.
    EXPECT_TRUE(list_card("2203")->new_mark()->visible());
    EXPECT_FALSE(list_card("2201")->new_mark()->visible());
    // Gray is for cards still to be made.
    EXPECT_TRUE(list_card("2201")->gray());
    EXPECT_FALSE(list_card("2101")->gray());
    EXPECT_EQ(list_card("2205")->cardProfessionId, "102");
    // Two of the four cards listed are made, 2101 and 2205. The unfound 2202 counts on neither
    // side.
    EXPECT_EQ(home->workshop()->count_label()->text(), "2 / 4");
}

// With the disk refusing every save, the workshop's seen mark goes back when
// the writer answers; the player is told once, and the card's detail shows
// what was kept: its cost and no Make (only a seen card can be made).
TEST_F(Workshop, ACardWhoseSeenMarkWasNotKeptOffersNoMakeAndThePlayerIsToldOnce) {
    // The camp is built before the hook is set, so just the saves from the workshop on are
    // refused.
    enter();
    dl::FileSystemHooks hooks;
    hooks.fail = [](dl::FileStep st, const std::string&) { return st == dl::FileStep::Write; };
    dl::set_file_system_hooks(hooks);
    LogCapture log;
    open_workshop();
    EXPECT_EQ(state(dm.game_data, "2203"), 0) << "the seen mark was not kept";
    const Record& kept = dl::rec_get(dl::rec_get(stored_game(), "4006"), "2203");
    EXPECT_NE(dl::rec_int(kept, "workshopState", -1), 1) << "nor on disk";
    open_detail(list_card("2203"), "4006");
    EXPECT_TRUE(shown_buttons().empty());
    EXPECT_TRUE(detail().cost_row()->visible());
    // A second refused save is not told again.
    EXPECT_TRUE(flow.save_home_reset_reduce_rest_time());
    // The refusal comes back from the writer later than the call, which has already answered true,
    // so two frames pass before the toasts are counted.
    s.frames(2);
    EXPECT_EQ(std::count(toasts.shown.begin(), toasts.shown.end(), "ToastInfo_saveRefused"), 1);
    close_detail();
    // Empty hooks let saves through again. The hooks are not part of the fixture, so leaving them
    // set would refuse the saves of later tests too.
    dl::set_file_system_hooks({});
    // A card the workshop has seen offers Make.
    open_detail(list_card("2201"), "4006");
    EXPECT_EQ(shown_buttons(), std::vector<std::string>{"MakeBtn"});
}

// A card not made yet offers Make from each source tried. A made one offers Made from the workshop
// list. From a role's slot it can be put in, or taken out if worn, and from PrepareEquipment it
// can be put in even while another role wears it.
TEST_F(Workshop, TheDetailOffersTheActionOfTheStateAndTheSource) {
    enter();
    open_workshop();
    const struct {
        const char* id;
        const char* source;
        std::vector<std::string> buttons;
        bool costRow;
    } cases[] = {
        {"2201", "4006", {"MakeBtn"}, true},
        {"2201", "RoleEq", {"MakeBtn"}, true},
        {"2203", "4006", {"MakeBtn"}, true}, // seen when the list opened
        {"2101", "4006", {"MadeBtn"}, false},
        {"2205", "4006", {"MadeBtn"}, false},
        {"2101", "RoleEq", {"TakeInBtn"}, false},
        {"2205", "RoleEq", {"TakeOutBtn"}, false},
        {"2101", "PrepareEquipment", {"TakeInBtn"}, false},
        {"2205", "PrepareEquipment", {"TakeInBtn"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(dl::str(c.id, " from ", c.source));
        open_detail(list_card(c.id), c.source);
        EXPECT_EQ(shown_buttons(), c.buttons);
        EXPECT_EQ(detail().cost_row()->visible(), c.costRow);
        // The cost row and the holder row take turns: the cost is shown as long as the card can be
        // made, the holder afterwards.
        EXPECT_EQ(detail().holder_row()->visible(), !c.costRow);
        EXPECT_EQ(detail().moving_card()->scale(), dl::Vec2(1.5, 1.5));
        // The card in the list turns transparent while the detail shows its picture, so it is not
        // seen twice. Closing must bring the alpha back to 1.
        EXPECT_EQ(list_card(c.id)->modulate().a, 0) << "the picture left its place";
        close_detail();
        EXPECT_EQ(list_card(c.id)->modulate().a, 1);
        EXPECT_FALSE(detail().visible());
    }
    // The holder of a card in a slot is shown with the "equipped" label.
    open_detail(list_card("2205"), "4006");
    EXPECT_EQ(detail().holder_head()->shownId(), "102");
    EXPECT_EQ(detail().holder_label()->text(), "HomeScene_CardDetailContainer_BottomLabel_AlEq");
}

// This card costs 30 of 5002 and 2 of 5003, and each refused case is one short in a single
// material. A refusal must leave both counts alone, including the one there was enough of.
TEST_F(Workshop, MakingACardIsPaidOrRefusedWithNothingSpent) {
    const struct {
        const char* what;
        int64_t m5002, m5003;
        bool made;
    } cases[] = {
        {"30 and 2 make a common card", 30, 2, true},
        {"29 of 5002 is too few", 29, 2, false},
        {"1 of 5003 is too few", 90, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves the card made, so the state is set back before each round.
        dm.game_data["4006"]["2201"]["workshopState"] = 1;
        dm.game_data["baseStoreProps"]["5002"] = c.m5002;
        dm.game_data["baseStoreProps"]["5003"] = c.m5003;
        // The refused cases compare the whole toast list, so toasts of earlier rounds must not be
        // in it.
        toasts.shown.clear();
        enter();
        open_workshop();
        open_detail(list_card("2201"), "4006");
        detail().make_button()->pressed.emit();
        s.frames(30);
        const Record game = stored_game();
        if (c.made) {
            EXPECT_EQ(state(dm.game_data, "2201"), 2);
            EXPECT_EQ(state(game, "2201"), 2);
            EXPECT_EQ(game["baseStoreProps"]["5002"], 0) << "the live counts are stored";
            EXPECT_EQ(game["baseStoreProps"]["5003"], 0);
            EXPECT_FALSE(detail().visible());
            EXPECT_TRUE(home->effects()->visible()) << "the make-end effect plays";
        } else {
            EXPECT_EQ(toasts.shown, std::vector<std::string>{"ToastInfo_repairFail"});
            EXPECT_EQ(state(dm.game_data, "2201"), 1);
            EXPECT_EQ(home->topbar()->get_prop_num("5002"), c.m5002);
            EXPECT_EQ(home->topbar()->get_prop_num("5003"), c.m5003);
            // After a refusal the detail stays open, whereas a successful make closes it.
            EXPECT_TRUE(detail().visible());
        }
        home->remove_and_queue_free();
        s.frames(1);
    }
}

TEST_F(Workshop, TheMakeEndEffectQueuesTheNoticeOfTheCard) {
    dm.game_data["baseStoreProps"]["5002"] = 50;
    dm.game_data["baseStoreProps"]["5003"] = 5;
    enter();
    std::vector<std::string> notices;
    // The notice's parameter spells its key "scaredId". With any other spelling here the id would
    // be read as the empty default. The function stands in for the notice queue and only writes
    // down what it is given.
    home->effects()->queue_notice = [&](const std::string& kind, const Record& param) {
        notices.push_back(kind + ":" + dl::rec_str(param, "scaredId", ""));
    };
    open_workshop();
    open_detail(list_card("2201"), "4006");
    detail().make_button()->pressed.emit();
    // The notice is queued when the effect ends, not at the press, so the test waits a tenth of a
    // second beyond the effect's length.
    s.seconds(HomeEffectContainer::MAKE_END_TIME + 0.1);
    EXPECT_EQ(notices, std::vector<std::string>{"makeSacred:2201"});
    EXPECT_FALSE(home->effects()->visible());
    // The list's card loses its gray without the workshop being opened again.
    EXPECT_FALSE(list_card("2201")->gray());
    // Made is all a made card offers from the list.
    open_detail(list_card("2201"), "4006");
    detail().made_button()->pressed.emit();
    // The Made button can still be pressed; it answers with a toast.
    EXPECT_EQ(toasts.shown.back(), "ToastInfo_alreadyRepair");
}

TEST_F(Workshop, TakingInAndOutIsSavedAndMovesACardBetweenRoles) {
    enter();
    // Makes a loose card outside any list. Its cardParam names the slot it is meant for, which is
    // what taking in and out go by; with a pid of 0 or less it is left unset, for the cases
    // without a slot.
    auto card_for = [&](const std::string& id, int64_t pid, int eq) {
        auto* c = home->ground()->make_child<WorkshopCardItem>();
        c->render(id, "", 2);
        if (pid > 0) c->cardParam = {{"pid", pid}, {"eqIdx", eq}};
        return c;
    };
    // A free made card into pid 1's first slot.
    open_detail(card_for("2101", 1, 1), "PrepareEquipment");
    detail().take_in_button()->pressed.emit();
    s.frames(30);
    Record game = stored_game();
    EXPECT_EQ(state(game, "2101"), 3);
    // Index 0 is pid 1. The card's state and the role's slot have to change together, and both are
    // read from the stored record.
    EXPECT_EQ(slot(game, 0, 1), "2101");
    EXPECT_EQ(toasts.shown.back(), "ToastInfo_runeCardEqSuccess");
    // 2205, held by pid 2 in eq2, into pid 1's second slot: it moves.
    open_detail(card_for("2205", 1, 2), "PrepareEquipment");
    detail().take_in_button()->pressed.emit();
    s.frames(30);
    game = stored_game();
    EXPECT_EQ(state(game, "2205"), 3);
    EXPECT_EQ(slot(game, 0, 2), "2205");
    // The move empties the old slot, so the card is never worn by two roles, while its state
    // remains 3. The toast tells a change from a first equipping.
    EXPECT_EQ(slot(game, 1, 2), "-1");
    EXPECT_EQ(toasts.shown.back(), "ToastInfo_runeCardChangeSuccess");
    // Out of the slot again: the card fades on its way back.
    open_detail(card_for("2205", 1, 2), "RoleEq");
    detail().take_out_button()->pressed.emit();
    s.frames(30);
    game = stored_game();
    EXPECT_EQ(state(game, "2205"), 2);
    // An emptied slot gets "-1" as its id and an empty type; the card goes back to state 2, made
    // but not worn.
    EXPECT_EQ(slot(game, 0, 2), "-1");
    EXPECT_EQ(dl::rec_str(game["roleList"][0]["roleSacredEquipment"]["eq2"], "sacredType", "?"),
              "");
    EXPECT_EQ(detail().moving_card()->modulate().a, 0);
    EXPECT_EQ(toasts.shown.back(), "ToastInfo_runeCardUnEq");

    // A card node without a slot changes nothing.
    LogCapture log;
    open_detail(card_for("2205", -1, 0), "PrepareEquipment");
    detail().take_in_button()->pressed.emit();
    EXPECT_TRUE(log.has(dl::LogLevel::Warning, "_on_TakeInBtn_pressed 数据错误"));
    // Without a slot the press only warns: 2205 stays free and 2101, further down, stays worn.
    EXPECT_EQ(state(dm.game_data, "2205"), 2);
    close_detail();
    open_detail(card_for("2101", -1, 0), "RoleEq");
    detail().take_out_button()->pressed.emit();
    EXPECT_TRUE(
        log.has(dl::LogLevel::Warning, "[HomeCardDetailDialog] _on_TakeOutBtn_pressed 数据错误"));
    EXPECT_EQ(state(dm.game_data, "2101"), 3);
}

TEST_F(Workshop, ATiltedCardSettlesFlatWithinAThirdOfASecond) {
    enter();
    open_workshop();
    open_detail(list_card("2101"), "4006");
    // The centre is taken while the card still lies flat, so the press is sure to land on it.
    const dl::Rect2 card = detail().moving_card()->canvas_rect();
    const dl::Vec2 centre = card.center();
    s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchPress, centre, 0));
    s.frames(1);
    s.tree->push_input(
        dl::InputEvent::touch(dl::InputType::TouchDrag, centre + dl::Vec2(400, 0), 0));
    s.frames(1);
    const dl::Vec2 held = detail().tilt();
    // The tilt grows with the drag but levels off at 30 degrees: a drag of 400 gives 30 × tanh(4),
    // about 29.98. Dragging sideways turns the card about the vertical axis, so x stays near 0.
    EXPECT_NEAR(held.y, 30 * std::tanh(0.01 * 400), 0.5) << "about the vertical axis";
    EXPECT_NEAR(held.x, 0, 0.5);
    s.frames(5);
    EXPECT_EQ(detail().tilt(), held) << "held: it stays";
    s.tree->push_input(
        dl::InputEvent::touch(dl::InputType::TouchRelease, centre + dl::Vec2(400, 0), 0));
    s.frames(1);
    s.seconds(0.15);
    // At 0.15 s the card is still on its way back, so it must not jump flat on release. Another
    // 0.2 s later it has to be exactly at zero, not merely near it.
    EXPECT_GT(detail().tilt().y, 1);
    s.seconds(0.2);
    EXPECT_EQ(detail().tilt(), dl::Vec2(0, 0));
}

// A card bound to a profession is offered only to a role of that profession
// that has the card's skill: worn by any other role, no fight would take it.
TEST_F(Workshop, ASlotsCardListOffersAProfessionsCardOnlyToItsRoles) {
    for (const char* id : {"2507", "2531", "2606"}) // 101-11, 101 any skill, 102-11
        dm.game_data["4006"][id] = {{"type", "sacred"}, {"workshopState", 2}};
    // Gives pid 1 the skill 101-11 that card 2507 asks for. 2531 asks just for the profession.
    dm.game_data["roleList"][0]["skill"] = {{"101-11", {{"level", "1"}, {"take", true}}}};
    enter();
    SacredMakeContent& list = *home->sacred_make();
    // Opens the list for the role's first slot and closes it again, so the next call starts anew.
    // The ids are copied out before closing and sorted, because this test is about which cards are
    // offered and not about their order.
    auto listed = [&](int64_t pid) {
        list.open_sacred_make_dialog(pid, 1);
        s.frames(30);
        std::vector<std::string> out;
        for (WorkshopCardItem* c : list.grid()->cards())
            out.push_back(c->cardId);
        std::sort(out.begin(), out.end());
        list.close_sacred_make_dialog();
        s.frames(30);
        return out;
    };
    // 2101 and 2205 are bound to no profession and are offered to both roles. 2201, 2202 and 2203
    // are not made, so they are in neither list.
    EXPECT_EQ(listed(1), (std::vector<std::string>{"2101", "2205", "2507", "2531"}));
    EXPECT_EQ(listed(2), (std::vector<std::string>{"2101", "2205"}))
        << "the 102 role lacks 102-11, and no 101 card";
    // The role has the skill but does not take it along ("take" is false). Having it is enough, so
    // 2606 joins the list.
    dm.game_data["roleList"][1]["skill"] = {{"102-11", {{"level", "1"}, {"take", false}}}};
    EXPECT_EQ(listed(2), (std::vector<std::string>{"2101", "2205", "2606"}));
}

// A filled slot lists only the card it holds. An empty one lists each made card, including one
// that another role is wearing.
TEST_F(Workshop, ASlotsCardListOffersItsCardOrEveryMadeCard) {
    enter();
    SacredMakeContent& list = *home->sacred_make();
    // Writes a card as id@pid/slot, so the check covers the target slot the list has given it.
    auto listed = [&] {
        std::vector<std::string> out;
        for (WorkshopCardItem* c : list.grid()->cards())
            out.push_back(c->cardId + "@" + dl::rec_str(c->cardParam, "pid", "") + "/" +
                          dl::rec_str(c->cardParam, "eqIdx", ""));
        return out;
    };
    list.open_sacred_make_dialog(2, 2);
    s.frames(30);
    EXPECT_EQ(listed(), std::vector<std::string>{"2205@2/2"}) << "the filled slot's card";
    list.close_sacred_make_dialog();
    s.frames(30);
    list.open_sacred_make_dialog(1, 1);
    s.frames(30);
    // 2205 is worn by pid 2, yet it carries 1/1 here: the parameters name the slot that was opened
    // and not the present holder. Taking the card in uses them to know where it goes.
    EXPECT_EQ(listed(), (std::vector<std::string>{"2101@1/1", "2205@1/1"}));
    // Take in closes the list too.
    open_detail(list.grid()->cards()[0], "PrepareEquipment");
    detail().take_in_button()->pressed.emit();
    s.frames(30);
    // Both the list and the detail close after the card is taken in, and the stored record shows
    // it in pid 1's first slot.
    EXPECT_FALSE(list.is_open());
    EXPECT_FALSE(detail().visible());
    EXPECT_EQ(slot(stored_game(), 0, 1), "2101");
}
