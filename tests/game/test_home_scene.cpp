// The camp scene: the top bar's rolling counters and payments, the view's
// three positions, the roles' rest and revival, and the save of live counts
// before the camp is left. Built through its own loading stages and entered
// into a headless tree with fixed frames, as the screen switch does it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Components/Bag/PropItem.h"
#include "Components/Common/BaseButton.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Home/Home.h"
#include "Scenes/Home/HomeRoles.h"
#include "Scenes/Home/HomeTopbar.h"
#include "Scenes/Home/HomeView.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TutorialControl.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/io/secure_file.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/press_area.h"
#include "tests/support/camp_fixture.h"
#include "tests/support/game_tables.h"
#include "tests/support/headless.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_tutorials.h"
#include "tests/support/temp_folder.h"

using dl::Record;

namespace {

// Builds one roleList entry. The default fightIdx of -1 is a role with no place in the party, the
// value the rest tests below expect to find saved once a place is cleared.
Record role(int64_t pid, const std::string& level, int64_t rest, int64_t fightIdx = -1,
            const std::string& profession = "101") {
    return {{"pid", pid},           {"level", level},           {"professionId", profession},
            {"fightIdx", fightIdx}, {"diedRestTime", rest},     {"advMedal", false},
            {"blessMedal", false},  {"skill", Record::object()}};
}

// Each test starts from this small record and may overwrite parts of dm.game_data, but only before
// enter(): the counters, rests and roles are taken up while the scene is entered, so a later
// change to the record would not set them up.
struct HomeScene : camp_test::CampServices {
    void SetUp() override {
        wire_services(false);
        // A fatal assertion inside wire_services() ends only that helper, so SetUp has to stop
        // itself before it touches data that may not be wired.
        if (HasFatalFailure()) return;
        dm.game_data["roleList"] = Record::array({role(1, "1", 0), role(2, "2", 0)});
        dm.game_data["baseStoreProps"] = {{"coin", 100}, {"5001", 3}, {"5002", 0}, {"5003", 7}};
        // With 0 here, entering leaves the rests as they are; the revival test relies on this to
        // find its roles still at 3.
        dm.game_data["reduceRestTime"] = 0;
        // A fixed seed makes the random draws repeat, so a failure can be reproduced.
        dl::rng().set_fixed_seed(11);
    }

    // This and role_of() go through home, so the tests call them only after enter().
    HomeTopbar& bar() const { return *home->topbar(); }
    // Looks up by pid and not by place in the list; a null result is possible, which is why the
    // bad-data test asserts on it first.
    RoleHome* role_of(int64_t pid) const {
        return HomeRoleMth::find_role_by_pid(home->roles(), pid);
    }
};

// ---------------- top bar ----------------

TEST_F(HomeScene, CountersLoadAtStartUpAndRollUpToTheLiveCounts) {
    dm.game_data["baseStoreProps"]["coin"] = 1000;
    enter();
    EXPECT_EQ(services().home_counts, &bar());
    EXPECT_EQ(bar().get_prop_num("coin"), 1000);
    // The start-up frame rolled once already: a jump to within 50.
    EXPECT_EQ(bar().shown("coin"), 950);
    // Forty frames add 40, from 950 to 990, and the next nineteen add only 9.5, half a unit each:
    // the roll slows near its target. Frame counts matter here, so an extra frame anywhere above
    // would shift these numbers.
    s.frames(40);
    EXPECT_EQ(bar().shown("coin"), 990);
    s.frames(19);
    EXPECT_EQ(bar().shown("coin"), 999.5);
    // One more half step is enough; the spare frames show that the label stops at the target and
    // does not pass it.
    s.frames(5);
    EXPECT_EQ(bar().shown("coin"), 1000);
    EXPECT_EQ(bar().label("coin")->text(), "1000");
    EXPECT_EQ(bar().label("5003")->text(), "7");
}

TEST_F(HomeScene, SpendingIsRefusedWhenShortAndTurnsARollingLabel) {
    enter();
    // The rows share one balance and must stay in this order: 100 is untouched by 0, refuses 101,
    // falls by 60 to 40, is emptied by exactly 40, then refuses 1. A refusal takes nothing, not
    // even the part that is there.
    struct Case {
        int64_t amount;
        bool ok;
        int64_t left;
    } cases[] = {{0, true, 100}, {101, false, 100}, {60, true, 40}, {40, true, 0}, {1, false, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(bar().reduce_props("coin", c.amount), c.ok) << c.amount;
        EXPECT_EQ(bar().get_prop_num("coin"), c.left) << c.amount;
    }
    // The label is still rolling up toward 100 from 50; it turns toward 0.
    const double at = bar().shown("coin");
    // With the label already at 0 the next check could not see it fall, so the test stops here
    // instead.
    ASSERT_GT(at, 0);
    s.frames(1);
    EXPECT_LT(bar().shown("coin"), at);
    s.frames(120);
    EXPECT_EQ(bar().shown("coin"), 0);
    // The count is right with no frame in between: only the label rolls, while get_prop_num()
    // answers with the live count.
    bar().add_props("5002", 12);
    EXPECT_EQ(bar().get_prop_num("5002"), 12);
}

TEST_F(HomeScene, BadCountsAndRolesAreShownAsTheNearestSoundValue) {
    // A negative number, a text and a missing key (5003) should all count as 0, while the sound
    // 5002 beside them keeps its 2.
    dm.game_data["baseStoreProps"] = {{"coin", -40}, {"5001", "lots"}, {"5002", 2}};
    dm.game_data["roleList"] =
        Record::array({role(1, "1", -3, -1, "999"), role(2, "9", 2, 1), role(3, "1", 0)});
    // The capture has to exist before enter(), since the bad values are reported while the scene
    // is set up.
    LogCapture log;
    enter();
    s.frames(2);
    EXPECT_EQ(bar().get_prop_num("coin"), 0);
    EXPECT_EQ(bar().get_prop_num("5001"), 0);
    EXPECT_EQ(bar().get_prop_num("5003"), 0);
    EXPECT_EQ(bar().get_prop_num("5002"), 2);
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "negative amount"));
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "\"999\""));
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "rest of -3"));
    ASSERT_NE(role_of(1), nullptr);
    EXPECT_EQ(role_of(1)->rest(), 0);
    EXPECT_NE(role_of(1)->playerState, "sleep");
    // An unknown level is priced as the nearest level the table knows.
    EXPECT_EQ(HomeRoleMth::revive_coin("9"), 120);
    // A name outside the known counters cannot be paid with, even for an amount of 1.
    EXPECT_FALSE(bar().reduce_props("gold", 1));
}

// ---------------- the view ----------------

TEST_F(HomeScene, ThreePositionsBySwipeAndByTheArrowButtons) {
    enter();
    HomeView& view = *home->view();
    auto* bg1 = home->get_node_as<dl::Node2D>("Background/Bg1");
    auto* grass = home->get_node_as<dl::Node2D>("GrassGround");
    auto* roles = home->roles();
    // Plays a whole gesture by calling the view directly: press, three drag points with the middle
    // one halfway, release. No frame passes, so moveLevel() can be checked at once while the
    // layers have yet to move.
    auto swipe = [&](dl::Vec2 from, dl::Vec2 to) {
        view.button_down.emit();
        view._input(dl::InputEvent::touch(dl::InputType::TouchDrag, from));
        view._input(dl::InputEvent::touch(dl::InputType::TouchDrag, (from + to) * 0.5));
        view._input(dl::InputEvent::touch(dl::InputType::TouchDrag, to));
        view._input(dl::InputEvent::touch(dl::InputType::TouchRelease, to));
    };
    // Too short, too steep, or a press with no drag: no scroll.
    swipe({50, 80}, {66, 80});
    // This one fails on its slope alone: it goes 40 across like the accepted swipe below, but 35
    // down instead of 2.
    swipe({50, 80}, {90, 115});
    view.button_down.emit();
    view._input(dl::InputEvent::touch(dl::InputType::TouchRelease, {50, 80}));
    EXPECT_EQ(view.moveLevel(), 0);

    swipe({40, 80}, {80, 82});
    EXPECT_EQ(view.moveLevel(), 1);
    EXPECT_TRUE(home->to_left_button()->disabled());
    EXPECT_FALSE(home->to_right_button()->disabled());
    // Level 1 is the left end, so further swipes the same way leave it there.
    swipe({40, 80}, {80, 82});
    swipe({40, 80}, {80, 82});
    EXPECT_EQ(view.moveLevel(), 1);
    s.seconds(0.7);
    // The layers travel different distances for one level, which gives depth: roles 144, grass 1.2
    // times that, and Bg1 only 0.4 times, 57.6.
    EXPECT_DOUBLE_EQ(bg1->position().x, 57.6);
    EXPECT_DOUBLE_EQ(grass->position().x, 144 * 1.2);
    EXPECT_DOUBLE_EQ(roles->position().x, 144);

    // The buttons: two steps to the right end at -1.
    home->to_right_button()->pressed.emit();
    s.seconds(0.3);
    home->to_right_button()->pressed.emit(); // mid-motion: starts from where it stands
    EXPECT_EQ(view.moveLevel(), -1);
    EXPECT_TRUE(home->to_right_button()->disabled());
    EXPECT_FALSE(home->to_left_button()->disabled());
    s.seconds(0.7);
    // The interrupted motion still ends on the exact mirror of the left end, so the targets depend
    // on the level and not on where the second press caught the layers.
    EXPECT_DOUBLE_EQ(bg1->position().x, -57.6);
    EXPECT_DOUBLE_EQ(home->get_node_as<dl::Node2D>("Background/Bg3")->position().x, -129.6);
    EXPECT_DOUBLE_EQ(roles->position().x, -144);
    EXPECT_FALSE(view.is_moving());
    // Setting the level it already has starts no new motion.
    view.set_moveLevel(-1);
    EXPECT_FALSE(view.is_moving());
}

// ---------------- rest and revival ----------------

TEST_F(HomeScene, RestCountsDownAtTheEndOfTheStartUpFrame) {
    // With a reduction of 1, the rests 1, 2 and 0 become 0, 1 and 0: the first role wakes, the
    // second sleeps on, the third was never resting.
    dm.game_data["roleList"] =
        Record::array({role(1, "1", 1, 1), role(2, "1", 2, 2), role(3, "1", 0, 3)});
    dm.game_data["reduceRestTime"] = 1;
    enter();
    ASSERT_EQ(tutorials.asked, std::vector<std::string>{"homeReviveDialog"});
    RoleHome* woke = role_of(1);
    RoleHome* sleeper = role_of(2);
    EXPECT_DOUBLE_EQ(woke->position().x, 53);
    EXPECT_DOUBLE_EQ(sleeper->position().x, 91);
    EXPECT_TRUE(sleeper->sprite()->flip_h());
    EXPECT_EQ(woke->rest(), 0);
    EXPECT_EQ(sleeper->rest(), 1);
    EXPECT_EQ(sleeper->playerState, "sleep");
    EXPECT_FALSE(sleeper->heal_btn()->disabled());
    EXPECT_TRUE(woke->heal_btn()->disabled());
    const Record game = stored_game();
    // The reduction is saved as used up, so entering again from this record would not shorten the
    // rests twice.
    EXPECT_EQ(game["reduceRestTime"], 0);
    EXPECT_EQ(game["roleList"][0]["diedRestTime"], 0);
    EXPECT_EQ(game["roleList"][1]["diedRestTime"], 1);
    // A role still resting loses its party place, while the rested third role keeps place 3.
    EXPECT_EQ(game["roleList"][1]["fightIdx"], -1);
    EXPECT_EQ(game["roleList"][2]["fightIdx"], 3);
    // A sleeper neither walks nor falls.
    const dl::Vec2 at = sleeper->position();
    s.seconds(3);
    EXPECT_EQ(sleeper->position(), at);
    EXPECT_EQ(sleeper->clip(), "Sleep");
}

TEST_F(HomeScene, NoRestAfterAShortFailedRunStillLeavesTheParty) {
    dm.game_data["roleList"] = Record::array({role(1, "1", 1, 2)});
    // A reduction of -1 neither shortens nor lengthens the rest, yet the place in the party is
    // still cleared.
    dm.game_data["reduceRestTime"] = -1;
    enter();
    EXPECT_EQ(role_of(1)->rest(), 1);
    EXPECT_EQ(stored_game()["roleList"][0]["fightIdx"], -1);
}

TEST_F(HomeScene, RevivalPaysItsLevelsCoinAndIsRefusedWithoutIt) {
    // Two roles at the same price and coin for exactly one: 120 - 120 leaves 0, which tests both
    // the exact payment and the refusal after it.
    dm.game_data["roleList"] = Record::array({role(1, "5", 3), role(2, "5", 3)});
    dm.game_data["baseStoreProps"]["coin"] = 120;
    enter();
    ReviveDialogContent& dialog = *home->revive();
    role_of(1)->heal_btn()->pressed.emit();
    EXPECT_EQ(dialog.roleNode, role_of(1));
    EXPECT_TRUE(dialog.canRevive());
    EXPECT_FALSE(dialog.ok_button()->disabled());
    // The price stands as one coin item with "x" and the level's price, in
    // the dialog's framed panel.
    ASSERT_EQ(dialog.cost_list()->child_count(), 1u);
    auto* price = dynamic_cast<PropItem*>(dialog.cost_list()->children()[0].get());
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->image()->texture()->name(), PropItem::image_path("coin"));
    EXPECT_EQ(price->num_label_2()->text(), "x120");
    EXPECT_NE(dialog.dialog->Bg()->get_node("Panel"), nullptr);
    dialog.ok_button()->pressed.emit();
    EXPECT_EQ(bar().get_prop_num("coin"), 0);
    EXPECT_EQ(role_of(1)->rest(), 0);
    // Payment and revival are both in the saved record already, without leaving the camp.
    Record game = stored_game();
    EXPECT_EQ(game["roleList"][0]["diedRestTime"], 0);
    EXPECT_EQ(game["baseStoreProps"]["coin"], 0);

    // Nothing left to pay with: the button is off, and a paid revival asked
    // for anyway is refused with a warning.
    s.seconds(1);
    dialog.open_revive_dialog(role_of(2));
    EXPECT_FALSE(dialog.canRevive());
    EXPECT_TRUE(dialog.ok_button()->disabled());
    LogCapture log;
    // This bypasses the disabled button, so set_role_to_revive() has to check the coin itself.
    EXPECT_FALSE(role_of(2)->set_role_to_revive(true));
    EXPECT_TRUE(log.has(dl::LogLevel::Warning, "set_role_to_revive 资源不足"));
    EXPECT_EQ(role_of(2)->playerState, "sleep");
    EXPECT_EQ(stored_game()["roleList"][1]["diedRestTime"], 3);
}

TEST_F(HomeScene, ARefusedRevivalSaveGivesThePaymentBack) {
    dm.game_data["roleList"] = Record::array({role(1, "1", 2)});
    enter();
    RoleHome* r = role_of(1);
    r->roleInfo["pid"] = 77; // no such role in the record: the save is refused
    LogCapture log;
    EXPECT_FALSE(r->set_role_to_revive(true));
    // The count is back at its starting 100 and the role still sleeps, so a refused save leaves
    // neither half of the revival behind.
    EXPECT_EQ(bar().get_prop_num("coin"), 100);
    EXPECT_EQ(r->playerState, "sleep");
}

// ---------------- leaving ----------------

TEST_F(HomeScene, GainsAreSavedBeforeTheCampIsLeft) {
    enter();
    bar().add_props("coin", 50);
    bar().add_props("5003", 1);
    // Gains change the live count only; the saved record keeps 100 until the camp is left.
    EXPECT_EQ(stored_game()["baseStoreProps"]["coin"], 100);
    home->remove_and_queue_free();
    s.frames(1);
    const Record store = stored_game()["baseStoreProps"];
    EXPECT_EQ(store["coin"], 150);
    EXPECT_EQ(store["5003"], 8);
    // The record in memory must agree with the saved one, or the next scene would work from the
    // old count.
    EXPECT_EQ(dm.game_data["baseStoreProps"]["coin"], 150);
}

TEST_F(HomeScene, ACampLeftWithNothingGainedWritesNothing) {
    enter();
    // Taken after enter(), because entering can itself save.
    const Record before = stored_game();
    // A marker that was never saved: if leaving wrote the game data out, it would appear in the
    // stored record and break the comparison.
    dm.game_data["notice"] = "kept in memory only";
    home->remove_and_queue_free();
    s.frames(1);
    EXPECT_EQ(stored_game(), before);
}

} // namespace
