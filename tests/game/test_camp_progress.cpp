// Camp progression: the reward notices (queue, timing, the save at queueing,
// refused saves), repairs from the bottom menu (the dialog's costs, paying,
// refusals), the carriage map (stages, boss heads, bosses saved and cleared,
// the route's run) and the after-run effects (the rewards fly-in and the
// birds). The camp is built through its loading stages and stepped headless
// with fixed frames and the seeded random source; saves are read back from
// the archive on disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Components/Bag/PropItem.h"
#include "Components/Common/BaseButton.h"
#include "Components/Dialog/DialogConatiner.h"
#include "ComponentsEffect/BurstEffects.h"
#include "ComponentsEffect/RewardItemFlyEffect.h"
#include "Scenes/Home/Dialog/CarriageMap.h"
#include "Scenes/Home/Dialog/GetRewardSuccessDialog.h"
#include "Scenes/Home/Dialog/PrepareEquipmentDialog.h"
#include "Scenes/Home/Dialog/RepairDialog.h"
#include "Scenes/Home/Home.h"
#include "Scenes/Home/HomeBottombar.h"
#include "Scenes/Home/HomeEffects.h"
#include "Scenes/Home/HomeRoles.h"
#include "Scenes/Home/HomeTopbar.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/ToastQueue.h"
#include "Scripts/Global/TutorialControl.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/io/secure_file.h"
#include "engine/ui/rich_text.h"
#include "tests/support/camp_fixture.h"
#include "tests/support/game_tables.h"
#include "tests/support/headless.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_tutorials.h"
#include "tests/support/temp_folder.h"

using dl::Record;

namespace {

// Builds one role as the save stores it, with skill ids made from the profession prefix, so "102"
// gives "102-01" and so on. Two entries matter to the notice tests: "-13" has level "1" but is not
// taken, which still counts as unlocked, and "-14" has level "0", so a level-up can unlock it.
Record camp_role(int64_t pid, const std::string& p = "101", const std::string& level = "1") {
    Record skill = {{p + "-01", {{"level", "1"}, {"take", true}}},
                    {p + "-11", {{"level", "1"}, {"take", true}}},
                    {p + "-12", {{"level", "1"}, {"take", true}}},
                    {p + "-13", {{"level", "1"}, {"take", false}}},
                    {p + "-14", {{"level", "0"}, {"take", false}}},
                    {p + "-41", {{"level", "1"}, {"take", true}}}};
    return {
        {"pid", pid},          {"level", level},    {"professionId", p},
        {"fightIdx", -1},      {"diedRestTime", 0}, {"advMedal", false},
        {"blessMedal", false}, {"skill", skill},    {"roleSacredEquipment", camp_test::eq_slots()}};
}

// Shared fixture. SetUp writes a starting save to disk, then a test may change dm.game_data in
// memory, and enter() builds the camp from it. The accessors dereference home, so they may only be
// used after enter().
struct Camp : camp_test::CampServices {
    void SetUp() override {
        wire_services(false);
        // A fatal assertion inside a helper leaves only that helper, so SetUp has to stop by
        // itself before it touches services that were not wired.
        if (HasFatalFailure()) return;
        dm.game_data["roleList"] = Record::array({camp_role(1), camp_role(2, "102")});
        // A building's state is 1 when open, 0 when it waits for repair and -1 when locked. 4002
        // is left out on purpose of the bar tests, which need an id the bar does not know.
        dm.game_data["bottomMenu"] = {{"4001", 1}, {"4003", 1}, {"4004", 1},
                                      {"4005", 0}, {"4006", 0}, {"4007", -1}};
        // Enough for every repair these tests open; tests about exact or short amounts replace
        // this record before enter().
        dm.game_data["baseStoreProps"] = {
            {"coin", 1000}, {"5001", 100}, {"5002", 100}, {"5003", 10}};
        // One route with no bosses drawn yet, so the first opening of the carriage map has to draw
        // them.
        dm.game_data["4004"] =
            Record::array({{{"id", "1951"}, {"state", "normal"}, {"bossData", Record::array()}}});
        // The save must exist before a test runs, because the tests compare against what
        // stored_game() reads back from disk.
        ASSERT_TRUE(dm.to_save_game_data());
        // A fixed seed makes the random draws, such as bosses and birds, repeat from run to run.
        dl::rng().set_fixed_seed(7);
    }
    // Call it after the test's own changes to game_data: entering already acts on the record,
    // closing a finished carriage task and clearing the reward list. The two frames let that work
    // happen before the first check.
    void enter() {
        home = camp_test::build_home(s);
        ASSERT_NE(home, nullptr);
        s.frames(2);
    }
    GetRewardSuccessDialogContent& notices() const { return *home->reward_notices(); }
    bool notice_open() const { return notices().dialog()->is_visible_in_tree(); }
    // Makes the write step of a save fail while other steps go through. The hook stays in place
    // until it is replaced, so a test has to set empty hooks again before it expects a save to
    // succeed.
    void fail_writes() {
        dl::FileSystemHooks hooks;
        hooks.fail = [](dl::FileStep st, const std::string&) { return st == dl::FileStep::Write; };
        dl::set_file_system_hooks(hooks);
    }
    // One notice's full time: shown, closed by its timer, the close tween.
    static constexpr double NOTICE_TIME =
        GetRewardSuccessDialogContent::CLOSE_SECONDS + DialogConatiner::tweenTime + 0.05;
};

// ---------------- reward notices ----------------

TEST_F(Camp, NoticesShowOneAtATimeInQueueOrderEachSavedWhenQueued) {
    // The first notice opens at once and the other two wait in rewardsAnimListCache, yet all three
    // calls have written their change by the time they return.
    enter();
    const Record before = stored_game();
    // Pins the starting size, so that index 1 below can only be the route added by the notice.
    ASSERT_EQ(before["4004"].size(), 1U);
    EXPECT_TRUE(notices().open_get_reward_success_dialog("newScared"));
    EXPECT_TRUE(notices().open_get_reward_success_dialog("carriage", {{"carriageId", "1952"}}));
    EXPECT_TRUE(notices().open_get_reward_success_dialog("repair", {{"bottomId", "4005"}}));
    // Every save happened at queueing, before anything was shown but the first.
    const Record saved = stored_game();
    ASSERT_EQ(saved["4004"].size(), 2U);
    EXPECT_EQ(saved["4004"][1]["id"], "1952");
    EXPECT_EQ(saved["bottomMenu"]["4005"], 1);
    // Ground prop 3101 comes with the repair of 4005, the last of the three queued, which shows
    // that even its save did not wait for its turn on screen.
    EXPECT_NE(std::find(saved["ground"].begin(), saved["ground"].end(), "3101"),
              saved["ground"].end());

    struct Step {
        const char* kind;
        const char* title;
    } steps[] = {{"newScared", "HomeScene_GetRewardSuccess_NewSacredType_Title"},
                 {"carriage", "HomeScene_GetRewardSuccess_CarriageType_Title"},
                 {"repair", "HomeScene_GetRewardSuccess_RepairType_Title"}};
    // Each pass covers one notice: CLOSE_SECONDS - 0.1 up to the late check, then tweenTime + 0.15
    // for the rest. Together that is NOTICE_TIME plus the single frame, so the next pass starts
    // with the following notice already open.
    for (const Step& st : steps) {
        s.frames(1);
        EXPECT_EQ(notices().currentRewardType, st.kind);
        EXPECT_EQ(notices().title_label()->text(), st.title);
        // rfind with start position 0 can only match at the beginning, so this tests that the text
        // starts with the centring tag.
        EXPECT_EQ(notices().desc_label()->text().rfind("[center]", 0), 0U) << st.kind;
        EXPECT_TRUE(notice_open()) << st.kind;
        // Still shown just before its three seconds end.
        s.seconds(GetRewardSuccessDialogContent::CLOSE_SECONDS - 0.1);
        EXPECT_EQ(notices().currentRewardType, st.kind);
        s.seconds(NOTICE_TIME - GetRewardSuccessDialogContent::CLOSE_SECONDS + 0.1);
    }
    EXPECT_TRUE(notices().currentRewardType.empty());
    EXPECT_TRUE(notices().rewardsAnimListCache.empty());
    EXPECT_FALSE(notice_open());
}

TEST_F(Camp, ANoticeBurstsTenFireworksOverHalfASecond) {
    enter();
    notices().open_get_reward_success_dialog("newScared");
    auto fireworks = [&] {
        int n = 0;
        // Only children of the effect type count. The total also relies on the early fireworks
        // still being in the tree at 0.55 s.
        for (const auto& c : notices().fireworks()->children())
            n += dynamic_cast<FireworksParticlesEffect*>(c.get()) != nullptr;
        return n;
    };
    EXPECT_EQ(fireworks(), 5);
    s.seconds(0.25);
    EXPECT_EQ(fireworks(), 7);
    s.seconds(0.3);
    EXPECT_EQ(fireworks(), 10);
}

// A notice is shown only when its change was saved. Three cases are refused because of the data,
// and the last is a valid repair whose write fails; all must leave the queue, the screen and the
// file as they were.
TEST_F(Camp, ANoticeWhoseSaveIsRefusedIsNotShown) {
    enter();
    struct Case {
        const char* name;
        const char* kind;
        Record param;
        // Skill 101-13 is refused for its level "1", although it is not taken; route 1951 is
        // already in the list; and pid 99 matches neither role, as the camp has only 1 and 2.
        bool failWrite;
    } cases[] = {
        {"skill unlocked before", "skill", {{"skillId", "101-13"}}, false},
        {"route already there", "carriage", {{"carriageId", "1951"}}, false},
        {"level-up of no role", "uplevel", {{"pid", 99}, {"level", "2"}}, false},
        {"repair not written", "repair", {{"bottomId", "4005"}}, true},
    };
    for (const Case& c : cases) {
        const Record fileBefore = stored_game();
        // The failure covers just the call under test; the hooks are emptied straight after it so
        // the following case starts with working writes.
        if (c.failWrite) fail_writes();
        LogCapture log;
        EXPECT_FALSE(notices().open_get_reward_success_dialog(c.kind, c.param)) << c.name;
        dl::set_file_system_hooks({});
        EXPECT_TRUE(log.has("不显示通知")) << c.name;
        EXPECT_TRUE(notices().rewardsAnimListCache.empty()) << c.name;
        EXPECT_TRUE(notices().currentRewardType.empty()) << c.name;
        s.frames(2);
        EXPECT_FALSE(notice_open()) << c.name;
        // Compares the whole record, so a partial change to the file would show up even where the
        // case does not name the field.
        EXPECT_EQ(stored_game(), fileBefore) << c.name;
    }
    // The repair's record in memory was put back too: a later repair works.
    EXPECT_EQ(dm.game_data["bottomMenu"]["4005"], 0);
}

// An unknown kind still returns true, so the return value alone does not mean that something is on
// screen. What matters is that the current kind is left empty; otherwise the next notice would be
// queued behind one that never closes.
TEST_F(Camp, AnUnknownKindIsDroppedAndTheNextNoticeShows) {
    enter();
    LogCapture log;
    EXPECT_TRUE(notices().open_get_reward_success_dialog("treasure"));
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "rType [treasure] 不存在"));
    EXPECT_TRUE(notices().currentRewardType.empty());
    EXPECT_TRUE(notices().open_get_reward_success_dialog("newScared"));
    EXPECT_EQ(notices().currentRewardType, "newScared");
}

// One level-up call yields two notices. Opening the first already queues and saves the skill, so
// both changes are on disk while only the level-up is visible.
TEST_F(Camp, ALevelUpThatUnlocksASkillShowsTheSkillSecondButSavesItFirst) {
    enter();
    int refreshed = 0;
    notices().refresh_role_panel = [&] { ++refreshed; };
    // An empty needProps makes the level-up free, and unlockSkill names the skill that camp_role
    // leaves at level "0".
    const Record step = {{"needProps", Record::object()}, {"spec", {{"unlockSkill", "101-14"}}}};
    ASSERT_TRUE(notices().open_get_reward_success_dialog(
        "uplevel", {{"pid", 1}, {"level", "2"}, {"upInfo", step}}));
    s.frames(1);
    EXPECT_EQ(notices().currentRewardType, "uplevel");
    // Old and new level as medal pictures.
    const std::string desc = notices().desc_label()->text();
    EXPECT_NE(desc.find("medal-lv-1[/img] → [img=10]Assets/Images/GUI/medal/medal-lv-2"),
              std::string::npos)
        << desc;
    const Record saved = stored_game();
    EXPECT_EQ(saved["roleList"][0]["level"], "2");
    EXPECT_EQ(saved["roleList"][0]["skill"]["101-14"]["level"], "1");
    // The notice on screen is not part of the cache, so the one entry left is the skill notice.
    EXPECT_EQ(notices().rewardsAnimListCache.size(), 1U);
    // The role panel is refreshed when the level-up notice closes, not when it opens: the count
    // stays 0 here and is 1 after the full notice time.
    EXPECT_EQ(refreshed, 0);
    s.seconds(NOTICE_TIME);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(notices().currentRewardType, "skill");
    EXPECT_EQ(notices().title_label()->text(), "HomeScene_GetRewardSuccess_SkillType_Title");
}

// Closing by hand has to move the queue on just as the timer does, and the closed notice's own
// countdown must not reach the one that follows.
TEST_F(Camp, ClosingANoticeEarlyShowsTheNextAtOnce) {
    enter();
    notices().open_get_reward_success_dialog("newScared");
    notices().open_get_reward_success_dialog("carriage", {{"carriageId", "1952"}});
    s.seconds(0.5);
    notices().dialog()->close_dialog();
    s.seconds(DialogConatiner::tweenTime + 0.05);
    EXPECT_EQ(notices().currentRewardType, "carriage");
    // The first notice's timer does not cut the second one short.
    s.seconds(GetRewardSuccessDialogContent::CLOSE_SECONDS - 0.6);
    // The second notice opened at about 0.5 s + tweenTime and is now about 2.45 s old, so 0.55 s
    // of its own time is left. Measured from the first opening, the clock stands at 2.95 s +
    // tweenTime, beyond the first notice's 3 s for any tween longer than 0.05 s.
    EXPECT_EQ(notices().currentRewardType, "carriage");
    EXPECT_TRUE(notice_open());
}

// Repairing saves two things when queued, the ground prop and the building's state 1, while the
// tutorial is asked for only once the notice has closed. 4005 has no tutorial, so its expected
// list stays empty.
TEST_F(Camp, RepairNoticesPlaceTheirGroundPropAndOfferTheirTutorial) {
    struct Case {
        const char* id;
        const char* prop;
        std::vector<std::string> tutorials;
    } cases[] = {{"4005", "3101", {}},
                 {"4006", "3105", {"homeWorkshopTutorialDialog"}},
                 {"4007", "3102", {"homeShopTutorialDialog"}}};
    enter();
    for (const Case& c : cases) {
        // The recorder keeps requests across passes, so it is emptied to let each case compare
        // against its own list alone.
        tutorials.asked.clear();
        LogCapture log; // 4007 is locked here: its state warning is expected
        ASSERT_TRUE(notices().open_get_reward_success_dialog("repair", {{"bottomId", c.id}}));
        const Record g = stored_game()["ground"];
        EXPECT_NE(std::find(g.begin(), g.end(), c.prop), g.end()) << c.id;
        EXPECT_EQ(stored_game()["bottomMenu"][c.id], 1) << c.id;
        s.frames(1);
        EXPECT_EQ(notices().title_label()->text(), "HomeScene_GetRewardSuccess_RepairType_Title");
        // Still empty while the notice is up, so the tutorial does not open on top of it.
        EXPECT_TRUE(tutorials.asked.empty()) << c.id;
        s.seconds(NOTICE_TIME);
        EXPECT_EQ(tutorials.asked, c.tutorials) << c.id;
    }
}

TEST_F(Camp, ACarriageNoticeShowsThePictureOfItsRoutesScene) {
    enter();
    notices().open_get_reward_success_dialog("carriage", {{"carriageId", "1952"}});
    // The node is looked up by name and then cast; a missing or differently typed node gives null,
    // which the assertion catches before the texture is read.
    auto* picture =
        dynamic_cast<dl::TextureRect*>(notices().panel("carriage")->get_node("Picture"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->texture()->name(), "Assets/Images/Home/GUI/4004/item-icon/2");
}

// The recruit exists in two steps: the save creates the role and gives its pid, and the figure in
// the camp is added only when the notice closes.
TEST_F(Camp, ARecruitComesIntoTheCampWhenItsNoticeCloses) {
    enter();
    // The invite needs its candidate list first, so "103" is put under 4005 before the same value
    // is saved as recruited. The result is empty if that save is refused.
    const std::optional<int64_t> pid = [&] {
        dm.game_data["4005"] = Record::array({"103"});
        return flow.save_home_invite_role_success_data("103");
    }();
    ASSERT_TRUE(pid.has_value());
    ASSERT_TRUE(notices().open_get_reward_success_dialog("invite", {{"rolePid", *pid}}));
    s.frames(1);
    // The record already holds the role, but no figure with this pid may stand in the camp while
    // the notice is open.
    EXPECT_EQ(HomeRoleMth::find_role_by_pid(home->roles(), *pid), nullptr);
    s.seconds(NOTICE_TIME);
    RoleHome* role = HomeRoleMth::find_role_by_pid(home->roles(), *pid);
    ASSERT_NE(role, nullptr);
    // The new role's place is partly random, so a range of x is checked and not one value.
    EXPECT_GE(role->position().x, 30);
    EXPECT_LE(role->position().x, 110);
}

// ---------------- repair ----------------

TEST_F(Camp, TheRepairDialogListsTheNonZeroCostsTwoToARow) {
    enter();
    struct Case {
        const char* id;
        size_t costs;
        double height;
    } cases[] = {{"4001", 0, 70}, {"4005", 3, 88}, {"4006", 4, 88}};
    RepairDialogContent& dialog = *home->repair();
    for (const Case& c : cases) {
        dialog.open_repair_dialog(c.id);
        std::vector<PropItem*> items;
        // Entries from the previous opening can still be children while they wait for deletion, so
        // they are skipped; counting them would mix the costs of two buildings.
        for (const auto& ch : dialog.cost_list()->children())
            if (auto* p = dynamic_cast<PropItem*>(ch.get()); p && !p->is_queued_for_deletion())
                items.push_back(p);
        ASSERT_EQ(items.size(), c.costs) << c.id;
        EXPECT_DOUBLE_EQ(dialog.size().y, c.height) << c.id;
        EXPECT_TRUE(dialog.canRepair()) << c.id;
        EXPECT_FALSE(dialog.ok_button()->disabled()) << c.id;
        // Two columns 38 apart and rows 18 apart: item 1 is in the right column of the first row
        // at (38, 1), and item 2 starts the second row at (0, 1 + 18). That second row is also why
        // the height grows from 70 to 88.
        if (c.costs >= 3) {
            EXPECT_EQ(items[1]->position(), (dl::Vec2{38, 1})) << c.id;
            EXPECT_EQ(items[2]->position(), (dl::Vec2{0, 19})) << c.id;
        }
        s.seconds(0.3);
        dialog._on_CancelButton_pressed();
        s.seconds(0.3);
    }
    // One and two costs fill a single row and keep the same height as none, which no building in
    // the table above covers.
    EXPECT_EQ(RepairDialogContent::panel_height(1), 70);
    EXPECT_EQ(RepairDialogContent::panel_height(2), 70);
}

// Follows the payment from the bar button to the file: OK takes the costs from the top bar at
// once, the clip plays, and the notice at its end saves the building as open.
TEST_F(Camp, ARepairPaysItsCostsPlaysItsClipAndOpensTheBuilding) {
    // Exactly enough of every cost of 4005 (150 coin, 15 and 15).
    dm.game_data["baseStoreProps"] = {{"coin", 150}, {"5001", 15}, {"5002", 15}, {"5003", 2}};
    enter();
    BottombarItem* item = home->bottombar()->item("4005");
    ASSERT_NE(item, nullptr);
    // With state 0 the button opens the repair dialog for its own id.
    item->button()->pressed.emit();
    s.seconds(0.3);
    RepairDialogContent& dialog = *home->repair();
    EXPECT_EQ(dialog.repairId, "4005");
    EXPECT_TRUE(dialog.canRepair());
    dialog._on_OkButton_pressed();
    EXPECT_TRUE(item->isRepairing);
    // All three costs were matched exactly, so each must drop to 0, while 5003 is not a cost of
    // 4005 and keeps its 2.
    for (const char* key : {"coin", "5001", "5002"})
        EXPECT_EQ(home->topbar()->get_prop_num(key), 0) << key;
    EXPECT_EQ(home->topbar()->get_prop_num("5003"), 2);
    // A press while the clip plays does nothing.
    item->button()->pressed.emit();
    s.frames(1);
    // Nothing about the building is on disk during the clip, so the change to state 1 belongs to
    // the notice that follows and not to the press of OK.
    EXPECT_EQ(stored_game()["bottomMenu"]["4005"], 0) << "saved with the notice";
    s.seconds(BottombarItem::REPAIR_SECONDS + 0.05);
    EXPECT_FALSE(item->isRepairing);
    EXPECT_EQ(item->bottomItemState, 1);
    EXPECT_EQ(notices().currentRewardType, "repair");
    const Record saved = stored_game();
    EXPECT_EQ(saved["bottomMenu"]["4005"], 1);
    EXPECT_EQ(saved["baseStoreProps"]["coin"], 0);
    EXPECT_EQ(saved["baseStoreProps"]["5001"], 0);
    EXPECT_EQ(saved["baseStoreProps"]["5003"], 2);
}

// Covers the two ways a repair can fail: too few props, checked in the dialog and again when the
// repair starts, and a save refused after the costs were already taken.
TEST_F(Camp, ARepairIsRefusedWhenShortAndGivenBackWhenItsSaveFails) {
    dm.game_data["baseStoreProps"] = {{"coin", 149}, {"5001", 15}, {"5002", 15}, {"5003", 0}};
    enter();
    RepairDialogContent& dialog = *home->repair();
    dialog.open_repair_dialog("4005");
    EXPECT_FALSE(dialog.canRepair());
    EXPECT_TRUE(dialog.ok_button()->disabled());
    {
        // The counts changed between the dialog and OK: nothing is spent.
        LogCapture log;
        // Calls the bar directly and so passes by the disabled OK button, which shows that the
        // repair checks the counts for itself. With 149 of 150 coins it must take none of them.
        home->bottombar()->repair_new_item("4005");
        EXPECT_TRUE(log.has(dl::LogLevel::Error, "to_repair_self 材料不足建造失败"));
    }
    BottombarItem* item = home->bottombar()->item("4005");
    EXPECT_FALSE(item->isRepairing);
    EXPECT_EQ(home->topbar()->get_prop_num("coin"), 149);

    // One more coin makes exactly 150, so the same call now pays and starts the clip.
    home->topbar()->add_props("coin", 1);
    home->bottombar()->repair_new_item("4005");
    EXPECT_EQ(home->topbar()->get_prop_num("coin"), 0);
    // Set after the payment and before the clip ends, so the write that fails is the one made when
    // the notice is queued.
    fail_writes();
    LogCapture log;
    s.seconds(BottombarItem::REPAIR_SECONDS + 0.05);
    dl::set_file_system_hooks({});
    // Not saved: the costs are back and the building is still to repair.
    EXPECT_EQ(home->topbar()->get_prop_num("coin"), 150);
    EXPECT_EQ(home->topbar()->get_prop_num("5001"), 15);
    // The bar item, the notice queue and the record in memory must all agree that the repair did
    // not happen, or the player could get the building and the coins back together.
    EXPECT_EQ(item->bottomItemState, 0);
    EXPECT_TRUE(notices().currentRewardType.empty());
    EXPECT_EQ(dm.game_data["bottomMenu"]["4005"], 0);
}

// Walks 4007 through its states: locked (-1) gives only a toast, set_can_repair_item moves it to
// 0, and unlock_item moves it to 1. Both moves are saved at once, without dialog or costs.
TEST_F(Camp, BarOperationsFollowTheStatesAndNameAMissingBuilding) {
    enter();
    Bottombar& bar = *home->bottombar();
    BottombarItem* locked = bar.item("4007");
    locked->button()->pressed.emit();
    EXPECT_EQ(toasts.shown, std::vector<std::string>{"ToastInfo_noUnlock"});
    bar.set_can_repair_item("4007");
    EXPECT_EQ(locked->bottomItemState, 0);
    EXPECT_EQ(stored_game()["bottomMenu"]["4007"], 0);
    bar.unlock_item("4007");
    EXPECT_EQ(locked->bottomItemState, 1);
    EXPECT_EQ(stored_game()["bottomMenu"]["4007"], 1);
    LogCapture log;
    // 4002 has no item in the bar. Each operation has to log an error under its own name instead
    // of using a missing item.
    bar.unlock_item("4002");
    bar.set_can_repair_item("4002");
    bar.repair_new_item("4002");
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "[Bottombar] unlock_item 未找到 btmId"));
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "[Bottombar] set_can_repair_item 未找到 btmId"));
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "[Bottombar] repair_new_item 未找到 btmId"));
}

// ---------------- carriage map ----------------

struct CarriageCamp : Camp {
    MapBg& map() const { return *home->carriage_map()->map(); }
    DialogConatiner& dialog() const { return *home->building_dialog("4004"); }
    void open_map() {
        dialog().open_dialog("default", {100, 140});
        // Time for the dialog's opening to finish before a test looks at the map; close_map waits
        // as long for the same reason.
        s.seconds(0.4);
    }
    void close_map() {
        dialog().close_dialog();
        s.seconds(0.4);
    }
    // Replaces the whole list with a single route, in memory only. With no bosses given, the next
    // opening draws new ones.
    void set_route(const std::string& id, const Record& bosses = Record::array()) {
        dm.game_data["4004"] =
            Record::array({{{"id", id}, {"state", "normal"}, {"bossData", bosses}}});
    }
};

// The number of marks is the number of stages already behind the route: 1951 shows none, 1952 the
// first, and 1954 all three. Only the first route uses the clip "fadein-im".
TEST_F(CarriageCamp, StageMarksShowTheRoutesProgressWithItsBossHeads) {
    struct Case {
        const char* id;
        std::vector<bool> marks;
        const char* clip;
    } cases[] = {{"1951", {false, false, false}, "fadein-im"},
                 {"1952", {true, false, false}, "fadein"},
                 {"1953", {true, true, false}, "fadein"},
                 {"1954", {true, true, true}, "fadein"}};
    enter();
    for (const Case& c : cases) {
        // Fixed groups replace the random draw, so the heads checked at the end are known: 13501
        // leads to 8901, 13601 to 8921 and 13701 to 8941.
        set_route(c.id, Record::array({"13501", "13601", "13701"}));
        open_map();
        // Visibility in the tree also depends on the open dialog, so the marks have to be read
        // before close_map.
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(map().stage(n)->is_visible_in_tree(), c.marks[n - 1]) << c.id << " " << n;
        EXPECT_EQ(map().select_btn()->animation_player()->assigned_animation(), c.clip) << c.id;
        EXPECT_EQ(map().select_btn()->taskId, c.id);
        close_map();
    }
    // Heads: the group's enemy between 8900 and 9000.
    EXPECT_EQ(map().boss_head(1)->texture()->name(), "Assets/Images/Battle/Enemy/8901/head");
    EXPECT_EQ(map().boss_head(2)->texture()->name(), "Assets/Images/Battle/Enemy/8921/head");
    EXPECT_EQ(map().boss_head(3)->texture()->name(), "Assets/Images/Battle/Enemy/8941/head");
}

// The order of the list decides, not the lowest id: 9004 is out of range, so 8941 wins over the
// later 8901. Both bounds are excluded, so a list of just 8900 and 9000 falls back to 8901, as an
// empty one does.
TEST(CarriageBossHead, TheFirstEnemyBetween8900And9000OrElse8901) {
    struct Case {
        Record enemies;
        const char* head;
    } cases[] = {
        {Record::array({{{"id", "8001"}, {"idx", 1}}, {{"id", "8921"}, {"idx", 2}}}), "8921"},
        {Record::array({{{"id", "9004"}}, {{"id", "8941"}}, {{"id", "8901"}}}), "8941"},
        {Record::array({{{"id", "8900"}}, {{"id", "9000"}}}), "8901"},
        {Record::array(), "8901"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(carriage_boss_head_enemy({{"enemyList", c.enemies}}), c.head) << c.enemies.dump();
}

// Bosses belong to the route until a run uses them up. A win clears them, as does a loss after
// five fights, but a loss after two keeps them for another try.
TEST_F(CarriageCamp, BossesAreDrawnAndSavedOnceUntilARunClearsThem) {
    // Outside the demo edition a win asks for no tutorial, which keeps the recorder empty until
    // the demo case at the end.
    dm.isDemo = false;
    enter();
    open_map();
    const Record drawn = stored_game()["4004"][0]["bossData"];
    ASSERT_EQ(drawn.size(), 3U);
    // The button that starts the run must carry the same bosses as the file, or the player would
    // meet others than the map shows.
    EXPECT_EQ(map().select_btn()->selfBossList, drawn);
    close_map();
    open_map();
    EXPECT_EQ(stored_game()["4004"][0]["bossData"], drawn) << "no new draw";
    close_map();

    struct Case {
        const char* name;
        bool success;
        int64_t fights;
        bool cleared;
    } cases[] = {{"lost within three fights", false, 2, false},
                 {"lost after five fights", false, 5, true},
                 {"won", true, 4, true}};
    for (const Case& c : cases) {
        // Restores the drawn bosses, since an earlier case may have cleared them and an empty list
        // would make the next check meaningless.
        dm.game_data["4004"][0]["bossData"] = drawn;
        dm.game_data["battleEndTaskInfo"] = {{"taskSource", "4004"},
                                             {"taskId", "1951"},
                                             {"isSuccess", c.success},
                                             {"battleNum", c.fights}};
        home->carriage_map()->handle_task_end();
        const Record saved = stored_game();
        EXPECT_EQ(saved["4004"][0]["bossData"].empty(), c.cleared) << c.name;
        // The task info is reset whatever the outcome, so a kept boss list does not also leave the
        // task open.
        EXPECT_EQ(saved["battleEndTaskInfo"]["taskSource"], "") << c.name;
        EXPECT_EQ(saved["battleEndTaskInfo"]["taskId"], "-1") << c.name;
    }
    EXPECT_TRUE(tutorials.asked.empty()) << "not the demo edition";
    dm.isDemo = true;
    dm.game_data["battleEndTaskInfo"] = {
        {"taskSource", "4004"}, {"taskId", "1951"}, {"isSuccess", true}, {"battleNum", 6}};
    home->carriage_map()->handle_task_end();
    EXPECT_EQ(tutorials.asked, std::vector<std::string>{"homeDemoEndDialog"});
}

// The button hands the route over to the preparation dialog: index 0 as the only route in the
// list, three scenes, and the very bosses the map had drawn.
TEST_F(CarriageCamp, TheRouteButtonPreparesAThreeSceneRunOfTheRoute) {
    enter();
    open_map();
    const Record bosses = map().select_btn()->selfBossList;
    map().select_btn()->button()->pressed.emit();
    s.seconds(0.4);
    PrepareEquipmentDialogContent& prep = *home->prepare();
    EXPECT_EQ(prep.taskSource, "4004");
    EXPECT_EQ(prep.taskIdx, 0);
    EXPECT_EQ(prep.mapData.size(), 3U);
    EXPECT_EQ(prep.bossData, bosses);
    EXPECT_TRUE(home->building_dialog("PrepareEquipmentDialog")->is_visible_in_tree());
}

// An empty route list must not break the map. The button then keeps the id "-1", and pressing it
// leaves the preparation dialog closed.
TEST_F(CarriageCamp, WithoutARouteNothingIsDrawnAndTheButtonDoesNothing) {
    dm.game_data["4004"] = Record::array();
    enter();
    open_map();
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(map().stage(n)->is_visible_in_tree());
    EXPECT_EQ(map().select_btn()->taskId, "-1");
    map().select_btn()->button()->pressed.emit();
    s.seconds(0.4);
    EXPECT_FALSE(home->building_dialog("PrepareEquipmentDialog")->is_visible_in_tree());
}

// Here the finished task is in the record before the camp is built, so entering has to close it
// without a call to handle_task_end from the test.
TEST_F(CarriageCamp, TheCampClosesACarriageTaskThroughTheMap) {
    dm.game_data["4004"][0]["bossData"] = Record::array({"13501", "13601", "13701"});
    dm.game_data["battleEndTaskInfo"] = {
        {"taskSource", "4004"}, {"taskId", "1951"}, {"isSuccess", true}, {"battleNum", 7}};
    enter();
    const Record saved = stored_game();
    EXPECT_TRUE(saved["4004"][0]["bossData"].empty());
    EXPECT_EQ(saved["battleEndTaskInfo"]["taskSource"], "");
}

// ---------------- rewards fly-in ----------------

Record rewards(int64_t coin, int64_t m5001, int64_t map, int cards) {
    Record sacred = Record::array();
    for (int i = 0; i < cards; ++i)
        sacred.push_back({{"cardId", std::to_string(2201 + i)}, {"cardType", "sacred"}});
    return {{"coin", coin}, {"5001", m5001},    {"5002", 0},          {"5003", 0},
            {"map", map},   {"advMedalNum", 0}, {"blessMedalNum", 0}, {"sacred", sacred}};
}

// Three coins make three pieces, but twenty of 5001 make eight, 11 in all, so the number of pieces
// does not simply follow the amount.
TEST_F(Camp, FlyInPiecesLeaveInTheirOrderAtTheirTimes) {
    enter();
    RewardEffectContainer& fx = *home->reward_effects();
    auto pieces = fx.plan_pieces(rewards(3, 20, 0, 0));
    ASSERT_EQ(pieces.size(), 11U);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pieces[i].kind, "coin");
        EXPECT_NEAR(pieces[i].at, 0.11 * static_cast<double>(i), 1e-9);
        EXPECT_EQ(pieces[i].target, home->topbar()->label("coin"));
    }
    for (size_t i = 0; i < 8; ++i) {
        // The plan is grouped by kind and not sorted by time: the first 5001 piece leaves at 0.09
        // s, before the second coin at 0.11 s, though it stands after all the coins. The last
        // leaves at 0.09 + 0.77 = 0.86 s.
        EXPECT_EQ(pieces[3 + i].kind, "5001");
        EXPECT_NEAR(pieces[3 + i].at, 0.09 + 0.11 * static_cast<double>(i), 1e-9);
    }
    pieces = fx.plan_pieces(rewards(0, 0, 1, 2));
    ASSERT_EQ(pieces.size(), 3U);
    // A map flies to the carriage button 4004 and each card to 4006, where coins go to a label in
    // the top bar.
    EXPECT_EQ(pieces[0].target, home->bottombar()->item("4004"));
    EXPECT_EQ(pieces[1].target, home->bottombar()->item("4006"));
    EXPECT_EQ(pieces[2].target, home->bottombar()->item("4006"));
}

TEST_F(Camp, TheRewardListIsClearedAtOnceAndFliesAfterHalfASecond) {
    dm.game_data["battleEndRewarsList"] = rewards(3, 0, 1, 2);
    enter();
    // Cleared and saved on entering, before any piece has flown, so leaving during the animation
    // cannot bring the same rewards back.
    EXPECT_EQ(stored_game()["battleEndRewarsList"], rewards(0, 0, 0, 0)) << "cleared and saved";
    auto flying = [&] {
        int n = 0;
        for (const auto& c : home->reward_effects()->children())
            n += dynamic_cast<RewardItemFlyEffect*>(c.get()) != nullptr;
        return n;
    };
    s.seconds(0.45);
    EXPECT_EQ(flying(), 0);
    EXPECT_TRUE(tutorials.asked.empty());
    // Just past the half second only one piece is out, since the second coin follows 0.11 s after
    // the first.
    s.seconds(0.1);
    EXPECT_EQ(flying(), 1) << "the first coin";
    s.seconds(0.55);
    EXPECT_TRUE(tutorials.asked.empty()) << "before 1.2 s";
    s.seconds(0.1);
    // The map piece in the list is what this tutorial is about; it waits until 1.2 s, well after
    // the pieces have begun to fly.
    EXPECT_EQ(tutorials.asked, std::vector<std::string>{"homeGetMapItemDialog"});
    // Each arrival swells its target.
    s.seconds(3);
    EXPECT_EQ(flying(), 0);
    auto* coinClips =
        home->topbar()->label("coin")->get_node_as<dl::AnimationPlayer>("AnimationPlayer");
    ASSERT_NE(coinClips, nullptr);
    EXPECT_EQ(coinClips->assigned_animation(), "toBig");
    for (const char* id : {"4004", "4006"})
        EXPECT_EQ(home->bottombar()->item(id)->animation_player()->assigned_animation(), "toBig")
            << id;
    // 4001 is no piece's target, so it must not have been given a clip.
    EXPECT_EQ(home->bottombar()->item("4001")->animation_player()->assigned_animation(), "");
}

// ---------------- birds ----------------

TEST_F(Camp, APerchedBirdFleesFromARoleWithin40Pixels) {
    enter();
    RoleHome* role = HomeRoleMth::find_role_by_pid(home->roles(), 1);
    // The roles stand still, far off, but the one moved next to a bird.
    for (const auto& c : home->roles()->children())
        if (auto* r = dynamic_cast<RoleHome*>(c.get())) {
            // Stopped roles do not walk, so the distance to the bird is only what the test sets.
            r->set_process(false);
            r->set_position({-1000, RoleHome::FLOOR_Y});
        }
    struct Case {
        double gap;
        bool flees;
        double away; // the side it flies to
    } cases[] = {{39, true, 1}, {40, false, 0}, {-39, true, -1}};
    for (const Case& c : cases) {
        auto* bird = home->birds()->add(std::make_unique<camp::BridEffect>());
        bird->init_brid(home->roles());
        // Sends the role away again before the new bird lands; after the previous case it still
        // stands where it was placed beside a bird.
        role->set_position({-1000, RoleHome::FLOOR_Y});
        s.seconds(camp::BridEffect::LANDING_SECONDS + 0.05);
        ASSERT_TRUE(bird->landed());
        EXPECT_EQ(bird->position().y, camp::BridEffect::GROUND_Y);
        role->set_position({bird->position().x - c.gap, RoleHome::FLOOR_Y});
        const double x = bird->position().x;
        s.frames(3);
        EXPECT_EQ(bird->isUpFiying, c.flees) << c.gap;
        if (c.flees) {
            s.seconds(0.5);
            // Multiplying by the expected side turns both directions into one check: a move to the
            // left times -1 is positive.
            EXPECT_GT((bird->position().x - x) * c.away, 0) << c.gap;
            // The y axis points down, so a smaller y means the bird has risen from the ground.
            EXPECT_LT(bird->position().y, camp::BridEffect::GROUND_Y);
            s.seconds(2.2);
            // The bird may already be destroyed here, so its pointer is only compared with the
            // list and not followed.
            const auto left = home->birds()->birds();
            EXPECT_EQ(std::find(left.begin(), left.end(), bird), left.end()) << "removed";
        } else {
            // A bird that did not flee would stay for the next case. It is taken out by hand, and
            // the frame lets the queued deletion happen.
            bird->queue_free();
            s.frames(1);
        }
    }
}

// The limit holds however often the timer fires. The handler is called directly, so twenty
// timeouts pass without waiting or moving the birds.
TEST_F(Camp, TheSpawnerAddsNoBirdWhileSixArePresent) {
    enter();
    camp::BridContainer& birds = *home->birds();
    for (int i = 0; i < camp::BridContainer::MAX_BIRDS; ++i)
        birds.add(std::make_unique<camp::BridEffect>())->init_brid(nullptr);
    for (int i = 0; i < 20; ++i)
        birds._on_BridTimer_timeout();
    EXPECT_EQ(birds.birds().size(), 6U);
    // The timer is running again even though no bird was added; without that restart the spawner
    // would stop for good once the camp was full.
    EXPECT_GE(birds.timer()->time_left(), camp::BridContainer::WAIT_MIN);
    // With five, some of twenty timeouts add the sixth and no more.
    birds.birds().front()->queue_free();
    // The bird leaves the list only when the queued deletion is carried out, so the frame is
    // needed to get from six to five.
    s.frames(1);
    for (int i = 0; i < 20; ++i)
        birds._on_BridTimer_timeout();
    EXPECT_EQ(birds.birds().size(), 6U);
}

} // namespace
