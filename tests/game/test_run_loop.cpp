// The run loop at the camp and at the end of a run: the task board's cards
// and the map a task starts with, the party rules of the run preparation,
// Go (built and saved, or refused with nothing saved), the close of a
// finished task, and the end-of-run dialog's bookkeeping for a victory and
// a defeat, read back from the archive on disk. Headless, fixed frames,
// seeded random source.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Components/Bag/PropItem.h"
#include "Components/Common/BaseButton.h"
#include "Components/Common/PanelFrame.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Components/Role/RoleSelectList.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/Dialog/BattleEndDialog.h"
#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Topbar/Topbar.h"
#include "Scenes/Home/Dialog/PrepareEquipmentDialog.h"
#include "Scenes/Home/Dialog/SkillItem.h"
#include "Scenes/Home/Dialog/TaskBoard.h"
#include "Scenes/Home/Home.h"
#include "Scenes/Home/HomeBottombar.h"
#include "Scenes/Home/HomeRoles.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/LoadManager.h"
#include "Scripts/Global/RecordShapes.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StoryAnimControl.h"
#include "Scripts/Global/ToastQueue.h"
#include "Scripts/Global/TutorialControl.h"
#include "Scripts/Global/Utils.h"
#include "engine/core/random.h"
#include "engine/io/scene_registry.h"
#include "engine/io/secure_file.h"
#include "engine/ui/containers.h"
#include "tests/support/camp_fixture.h"
#include "tests/support/game_tables.h"
#include "tests/support/headless.h"
#include "tests/support/log_capture.h"
#include "tests/support/per_test.h"
#include "tests/support/recording_tutorials.h"
#include "tests/support/temp_folder.h"

using dl::Record;

// Scenes/Battle/BattleUnitKinds.h, declared here: its `UnitKind` record and
// the id enum of Scripts/Global/GameIds.h share a name.
int register_battle_units(dl::SceneRegistry& registry, const StaticTables& tables);

namespace {

using camp_test::camp_role;

// Collects the camp places in record order. A role without the key reads as -9, which is neither a
// place nor the "not in the party" value -1, so a lost key fails the comparison instead of passing
// as absent.
Record fight_places(const Record& roles) {
    Record out = Record::array();
    for (const Record& r : roles)
        out.push_back(dl::rec_int(r, "fightIdx", -9));
    return out;
}

// The game's tables once per process, with the battle's unit kinds
// registered by path as the game does (once in each test: every test starts
// with an empty registry).
const StaticTables& tables_with_units() {
    // Starts at the largest 64-bit value so that the first call registers the units whatever the
    // test counter says. Later calls within the same test find the counter unchanged and skip the
    // registration.
    static uint64_t registeredIn = ~uint64_t{0};
    if (registeredIn != testing_support::tests_begun()) {
        register_battle_units(dl::scene_registry(), test_tables::loaded());
        registeredIn = testing_support::tests_begun();
    }
    return test_tables::loaded();
}

// Shared base of the camp and end-of-run fixtures: a known record in memory, the same record on
// disk, and a fixed random seed. Tests compare stored_game() with this baseline, so a change to
// the amounts or roles here shifts the sums expected further down.
struct RunLoop : camp_test::CampServices {
    void SetUp() override {
        tables_with_units();
        wire_services();
        // A fatal assertion inside wire_services() leaves just that function, so the failure has
        // to be checked here before the record is touched.
        if (HasFatalFailure()) return;
        // The order matters: runs name their task by index in this list, so 0 is "1992" and 1 is
        // "1991".
        dm.game_data["task"] = Record::array({"1992", "1991"});
        // Five roles, none with a place (-1). The fifth, index 4, is the resting one that the
        // party rules must turn away.
        dm.game_data["roleList"] =
            Record::array({camp_role(1, -1), camp_role(2, -1), camp_role(3, -1), camp_role(4, -1),
                           camp_role(5, -1, 2)});
        dm.game_data["baseStoreProps"] = {{"coin", 100}, {"5001", 1}, {"5002", 2}, {"5003", 3}};
        // Puts a recognisable item in the camp bag, so that a started run can be seen to take it
        // along and leave "-1" in the slot.
        dm.game_data["battleBagData"][0]["battlePropId"] = "smallHealBottle";
        // Writes the baseline to disk. Without it the tests that expect an unchanged file would
        // have nothing to compare with.
        ASSERT_TRUE(dm.to_save_game_data());
        dl::rng().set_fixed_seed(5);
    }

    // Builds a scene, runs its stages in order on the still detached root, then hands the root to
    // the tree and runs one frame. The tree owns the scene afterwards; the returned pointer is
    // only borrowed.
    template <class Scene> Scene* enter_scene() {
        dl::SceneBuild b = Scene::build();
        for (auto& stage : b.stages) {
            std::string why;
            // A failing stage is reported with its reason, but the remaining stages still run
            // because this is an EXPECT.
            EXPECT_TRUE(stage(*b.root, &why)) << why;
        }
        auto* scene = static_cast<Scene*>(s.root()->add_child(std::move(b.root)));
        s.tree->set_current_scene(scene);
        s.frames(1);
        return scene;
    }
};

// ---------------- the camp side ----------------

struct CampLoop : RunLoop {
    // Enters the camp only after the base has filled the record, since the scene is built from
    // what the record holds at that moment.
    void SetUp() override {
        RunLoop::SetUp();
        home = enter_scene<Home>();
        s.frames(2);
    }
    PrepareEquipmentDialogContent& prep() const { return *home->prepare(); }
    // Opens the run preparation for board task 0 with no bosses. The default map is the smallest
    // that Go accepts, one scene with a single step; the half second of frames lets the dialog
    // settle before a test acts on it.
    void open_prep(const Record& map = Record::array({Record::array({{{"type", "Ts"}}})})) {
        prep().open_prepare_equipment_dialog(nullptr, "4003", 0, map, Record::array());
        s.seconds(0.5);
    }
    // Picks the role at `idx` of roleList and presses its join button.
    void toggle(int idx) {
        // The button handler acts on the selected role, so the selection must come first. Calling
        // toggle again for a role that has joined makes it leave, as the same button serves both
        // ways.
        prep().set_activeRoleIdx(idx);
        prep().handle_UpButton_pressed();
    }
    Record& roles() { return dm.game_data["roleList"]; }
};

// Entries of -1 hold no place and are passed over, so {-1, 1, -1} gives 2. Gaps are filled from
// below: {1, 3} gives 2 and {2, 3} gives 1. With 1, 2 and 3 taken the party is full and the answer
// is -1, whatever order the places stand in.
TEST(PartyPlaces, AJoiningRoleTakesTheLowestFreePlace) {
    struct Case {
        std::vector<int64_t> places;
        int64_t free;
    } cases[] = {{{}, 1}, {{1, 3}, 2}, {{2, 3}, 1}, {{-1, 1, -1}, 2}, {{3, 1, 2}, -1}};
    for (const Case& c : cases) {
        Record roles = Record::array();
        for (int64_t p : c.places)
            roles.push_back({{"fightIdx", p}});
        EXPECT_EQ(lowest_free_party_place(roles), c.free) << roles.dump();
    }
}

// Roles at -1 drop out and the rest keep their record order, so pid 7 stays ahead of pid 9
// although its place is the higher one. Each place goes up by one for the lanes: 3 becomes 4 and 1
// becomes 2.
TEST(PartyPlaces, TheRunsPartyIsTheRecordOrderWithLaneSlotsOneHigher) {
    Record roles = Record::array({camp_role(7, 3), camp_role(8, -1), camp_role(9, 1)});
    Record party = HomeRoleMth::get_up_battle_roles(roles);
    ASSERT_EQ(party.size(), 2U);
    EXPECT_EQ(party[0]["pid"], 7);
    EXPECT_EQ(party[0]["fightIdx"], 4);
    EXPECT_EQ(party[1]["pid"], 9);
    EXPECT_EQ(party[1]["fightIdx"], 2);
    // The record itself keeps its camp places.
    EXPECT_EQ(fight_places(roles), Record::array({3, -1, 1}));
}

// Follows the places through joins, a refusal and a leave, and checks the record in memory, the
// camp figures and the file separately. Only the first two may change before Go.
TEST_F(CampLoop, JoiningAndLeavingKeepThePlacesAndSaveNothing) {
    open_prep();
    toggle(0);
    toggle(1);
    toggle(2);
    EXPECT_EQ(fight_places(roles()), Record::array({1, 2, 3, -1, -1}));
    EXPECT_EQ(prep().window_figures().size(), 3U);
    // A fourth is refused; the places stay.
    toggle(3);
    EXPECT_EQ(toasts.shown, std::vector<std::string>{"ToastInfo_joinFailTeamFull"});
    EXPECT_EQ(fight_places(roles()), Record::array({1, 2, 3, -1, -1}));
    // Leaving frees a place without closing up the others; the next joiner
    // takes the freed place.
    toggle(1);
    // Role index 1 gave up place 2 while index 2 keeps place 3. The next joiner, index 3,
    // therefore gets 2 and not 4 or a reshuffled place.
    EXPECT_EQ(fight_places(roles()), Record::array({1, -1, 3, -1, -1}));
    toggle(3);
    EXPECT_EQ(fight_places(roles()), Record::array({1, -1, 3, 2, -1}));
    // The camp figures follow; the file does not.
    EXPECT_EQ(HomeRoleMth::find_role_by_pid(home->roles(), 4)->roleInfo["fightIdx"], 2);
    // The file still holds the baseline from SetUp, where nobody has a place.
    EXPECT_EQ(fight_places(stored_game()["roleList"]), Record::array({-1, -1, -1, -1, -1}));
    // Place 1 stands rightmost in the role window.
    double x1 = 0;
    // x1 stays 0 if no figure with pid 1 is found, so a missing figure fails the check below as
    // well as a misplaced one.
    for (dl::Node* f : prep().window_figures())
        if (auto* r = dynamic_cast<RoleHome*>(f); r && r->pid() == 1) x1 = r->position().x;
    EXPECT_DOUBLE_EQ(x1, 72);
}

// The rest rule is held in two spots: the button is disabled, and the handler itself refuses when
// called directly, as it is here.
TEST_F(CampLoop, ARestingRoleCannotJoin) {
    open_prep();
    prep().set_activeRoleIdx(4);
    EXPECT_TRUE(prep().up_button()->disabled());
    EXPECT_EQ(prep().up_button()->text(), "HomeScene_PrepareEquipmentDialog_UpButton_Rest");
    prep().handle_UpButton_pressed();
    EXPECT_EQ(roles()[4]["fightIdx"], -1);
    // Selecting a role that is not resting must bring the button back, both its state and its
    // text.
    prep().set_activeRoleIdx(0);
    EXPECT_FALSE(prep().up_button()->disabled());
    EXPECT_EQ(prep().up_button()->text(), "HomeScene_PrepareEquipmentDialog_UpButton_Join");
}

// Each case breaks one condition of Go and expects its toast, with the file, the scene name and
// the run in memory left as they were. The map {[]} has one scene without steps and gets past the
// map check in the first and third cases; the empty array has no scene at all.
TEST_F(CampLoop, GoIsRefusedWithAToastAndNothingSaved) {
    struct Case {
        const char* name;
        std::vector<int64_t> places; // fightIdx of roles 0..4
        Record map;
        const char* toast;
    } cases[] = {
        {"an empty party",
         {-1, -1, -1, -1, -1},
         Record::array({Record::array()}),
         "ToastInfo_pleaseJoinOne"},
        {"a map without a scene", {1, -1, -1, -1, -1}, Record::array(), "ToastInfo_runBuildFail"},
        {"a resting role in the party",
         {1, -1, -1, -1, 2},
         Record::array({Record::array()}),
         "ToastInfo_restRoleCannotGo"},
    };
    // Taken once before the loop: since no refusal may save, the same snapshot holds for all three
    // cases.
    const Record before = stored_game();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Toasts pile up in the recorder, so they are cleared for each case to let the exact
        // comparison below see one toast.
        toasts.shown.clear();
        for (size_t i = 0; i < c.places.size(); ++i)
            roles()[i]["fightIdx"] = c.places[i];
        open_prep(c.map);
        LogCapture logs;
        prep().handle_GoButton_pressed();
        EXPECT_EQ(toasts.shown, std::vector<std::string>{c.toast});
        EXPECT_EQ(stored_game(), before);
        EXPECT_EQ(dm.game_data["scene"], "home");
        // A refused Go must not leave a half-built run behind: the run in memory still equals its
        // empty base.
        EXPECT_EQ(battle.battle_data, battle.battle_data_base);
        // Closed so that the next case opens the dialog afresh with its own map.
        prep().dialog()->close_dialog();
        s.seconds(0.5);
    }
}

// Index 2 joins first and gets place 1, index 0 follows with place 2. The saved camp list then
// reads {2, -1, 1, -1, -1}, while the run's own party holds pid 1 first with lane slot 3 and the
// other role with slot 2.
TEST_F(CampLoop, GoBuildsAndSavesTheRunWithThePartyPlaces) {
    Record map = Record::array({Record::array(
        {{{"type", "Ts"}, {"specId", "-1"}}, {{"type", "Mas"}, {"specId", "10002"}}})});
    open_prep(map);
    toggle(2);
    toggle(0);
    prep().handle_GoButton_pressed();
    EXPECT_TRUE(toasts.shown.empty());
    const Record saved = stored_game();
    EXPECT_EQ(saved["scene"], "battle");
    // The party places reach the file with the run's save.
    EXPECT_EQ(fight_places(saved["roleList"]), Record::array({2, -1, 1, -1, -1}));
    const Record& run = saved["battleData"];
    EXPECT_EQ(run["taskSource"], "4003");
    EXPECT_EQ(run["taskIdx"], 0);
    ASSERT_EQ(run["roleList"].size(), 2U);
    EXPECT_EQ(run["roleList"][0]["pid"], 1);
    EXPECT_EQ(run["roleList"][0]["fightIdx"], 3);
    EXPECT_EQ(run["roleList"][1]["fightIdx"], 2);
    // The map passed in carries no mapId; building the run adds it to the step.
    EXPECT_EQ(run["mapData"][0][1]["mapId"], 2);
    // The camp's bag went into the run.
    EXPECT_EQ(run["bagData"][0]["battlePropId"], "smallHealBottle");
    // The item has moved and was not copied: the camp bag's slot is back to its empty mark "-1".
    EXPECT_EQ(saved["battleBagData"][0]["battlePropId"], "-1");
    EXPECT_EQ(battle.battle_data["taskSource"], "4003");
}

// Two parts: equipment slots against the workshop level, then the skill row of a new role and of a
// role with most skills locked. At level -1 all four slots are locked and none is lit; at level 1
// the first two open, and only the second is lit, because the first already holds "2201".
TEST_F(CampLoop, TheSkillRowShowsTheTakenSkillsAndTheSlotsFollowTheWorkshop) {
    roles()[0]["roleSacredEquipment"]["eq1"] = {{"sacredId", "2201"}, {"sacredType", "sacred"}};
    struct Case {
        int workshop;
        std::vector<bool> lock;
        std::vector<bool> lit;
    } cases[] = {{-1, {true, true, true, true}, {false, false, false, false}},
                 {1, {false, false, true, true}, {false, true, false, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workshop);
        // Changed before the dialog is opened and the slots are rendered again, as the lock state
        // is read from the record at that time.
        dm.game_data["bottomMenu"]["4006"] = c.workshop;
        open_prep();
        prep().render_role_eq_container();
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(prep().eq_items()[i]->isLock(), c.lock[i]) << i;
            EXPECT_EQ(prep().eq_items()[i]->lit(), c.lit[i]) << i;
        }
        EXPECT_EQ(prep().eq_items()[0]->eqId, "2201");
    }
    // A new role: the attack, two taken skills and the move; three unlocked
    // "skill" skills leave the configuration enabled.
    auto ids = [](dl::Node* box) {
        // Items queued for deletion are skipped: after a new render the old ones can still be
        // children of the box until they are freed, and would be counted next to their
        // replacements.
        std::vector<std::string> out;
        for (const auto& c : box->children())
            if (auto* i = dynamic_cast<SkillItem*>(c.get()); i && !i->is_queued_for_deletion())
                out.push_back(i->skillId() + (i->level() == "0" ? "(locked)" : ""));
        return out;
    };
    EXPECT_EQ(ids(prep().attack_container()), std::vector<std::string>{"101-01"});
    EXPECT_EQ(ids(prep().skill_container()), (std::vector<std::string>{"101-11", "101-12"}));
    EXPECT_EQ(ids(prep().move_container()), std::vector<std::string>{"101-41"});
    EXPECT_FALSE(prep().conf_button()->disabled());
    // Only one unlocked and taken: the locked ones fill the row up to two.
    Record& skill = roles()[1]["skill"];
    // Both skills are locked before the role is selected, since selecting it is what fills the
    // row. One skill is left unlocked, so "101-12" joins as a locked filler and "101-13" stays out
    // because the row already has two.
    skill["101-12"] = {{"level", "0"}, {"take", false}};
    skill["101-13"] = {{"level", "0"}, {"take", false}};
    prep().set_activeRoleIdx(1);
    EXPECT_EQ(ids(prep().skill_container()),
              (std::vector<std::string>{"101-11", "101-12(locked)"}));
    // With a single unlocked skill there is nothing to choose between, so the configuration stays
    // disabled.
    EXPECT_TRUE(prep().conf_button()->disabled());
}

// Checks what a card shows, what starting it hands to the preparation, and that an empty task list
// brings up the empty label in place of cards.
TEST_F(CampLoop, TheBoardShowsATaskPerIdWithStarsAndRewards) {
    TaskBoardContent* board = home->task_board();
    board->create_task_list();
    std::vector<Task*> cards = board->cards();
    ASSERT_EQ(cards.size(), 2U);
    s.frames(1);
    EXPECT_FALSE(board->empty_label()->visible());
    // 1992: one full star, three rewards; 1991: a full and a half star.
    auto stars = [](Task* t) {
        // Reads the stars by texture name, which tells a full star from a half one.
        std::vector<std::string> out;
        for (const auto& c : t->stars()->children())
            out.push_back(static_cast<dl::TextureRect*>(c.get())->texture()->name());
        return out;
    };
    EXPECT_EQ(stars(cards[0]), std::vector<std::string>{"Assets/Images/Home/Dialog/4003/Star"});
    EXPECT_EQ(stars(cards[1]),
              (std::vector<std::string>{"Assets/Images/Home/Dialog/4003/Star",
                                        "Assets/Images/Home/Dialog/4003/StarHalf"}));
    EXPECT_EQ(cards[0]->rewards()->child_count(), 3U);
    EXPECT_DOUBLE_EQ(cards[1]->position().y, 42);
    // Two cards of 42 plus 5 give a minimum height of 89. The second card's y of 42 above is the
    // same step.
    EXPECT_DOUBLE_EQ(board->container()->min_size().y, 2 * 42 + 5);
    // The second card starts its run with task index 1.
    cards[1]->start_task();
    EXPECT_EQ(prep().taskIdx, 1);
    EXPECT_EQ(prep().taskSource, "4003");
    EXPECT_EQ(prep().mapData, dl::rec_get(table("TASK_DATA"), "1991")["maps"]);

    // Rebuilding from an empty list must also remove the two cards made before.
    dm.game_data["task"] = Record::array();
    board->create_task_list();
    EXPECT_TRUE(board->cards().empty());
    EXPECT_TRUE(board->empty_label()->visible());
}

// With neither a map of its own nor a level that has a generated one, the task gives no run. The
// board then shows a toast and never reaches the preparation, whose source stays empty.
TEST_F(CampLoop, ATaskWithoutAMapOpensNothing) {
    TaskBoardContent* board = home->task_board();
    dm.game_data["task"] = Record::array({"1951"}); // no map, difficulty [1]
    board->create_task_list();
    LogCapture logs;
    board->cards()[0]->start_task();
    EXPECT_EQ(toasts.shown, std::vector<std::string>{"ToastInfo_taskNoMap"});
    EXPECT_EQ(prep().taskSource, "");
    EXPECT_FALSE(prep().dialog()->visible());
}

// Runs without the fixture, so it points the services at a local DataManager itself and puts the
// process-wide state back at the end. The difficulty arrives as a list of parts: {1, 0.5} stands
// for level 1.5.
TEST(TaskRun, TheMapAndBossesATaskStartsWith) {
    tables_with_units();
    DataManager dm;
    test_tables::give_tables(dm);
    services().tables = &dm.tables();
    services().data = &dm;
    dl::rng().set_fixed_seed(3);
    const Record fixedMap = Record::array({Record::array({{{"type", "Ts"}}})});
    const Record bosses = Record::array({"13701"});
    const Record none = Record::array();
    // A fixed map keeps its bosses, or none.
    auto run = task_run(fixedMap, none, Record::array({1}));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->mapData, fixedMap);
    EXPECT_EQ(run->bossData, none);
    // No map at level 1.5: one generated scene with its generated boss, or
    // with the task's own bosses.
    run = task_run(none, none, Record::array({1, 0.5}));
    ASSERT_TRUE(run);
    // One scene is generated, and one boss with it because the task names none.
    EXPECT_EQ(run->mapData.size(), 1U);
    EXPECT_EQ(run->bossData.size(), 1U);
    run = task_run(none, bosses, Record::array({1, 0.5}));
    ASSERT_TRUE(run);
    // The task's own bosses win over the generated one, even though the map is still generated.
    EXPECT_EQ(run->bossData, bosses);
    // Level 1 has no generated map.
    LogCapture logs;
    // No fixed map and nothing to generate gives an empty result, which the caller has to check
    // before use.
    EXPECT_FALSE(task_run(none, none, Record::array({1})));
    // The services still point at the local DataManager, so they are cleared before it goes out of
    // scope. The seed and the file hooks are shared by the process too and would leak into later
    // tests.
    services() = Services{};
    dl::rng().set_fixed_seed(std::nullopt);
    dl::set_file_system_hooks({});
}

// The outcome decides between closing at once and waiting for a story. A failed run or an ordinary
// success resets the record and saves it; tasks "1001" and "1002" keep theirs, as a tutorial panel
// or a story comes first. For "1001" the story plays only when the panel does not open.
TEST_F(CampLoop, TheFinishedTaskIsClosedByItsOutcome) {
    struct Case {
        const char* name;
        const char* taskId;
        bool success;
        bool tutorialOpens;
        std::vector<std::string> stories;
        bool reset; // the finished-task record is reset and saved
    } cases[] = {
        {"a failed run", "1992", false, false, {}, true},
        {"no task", "-1", true, false, {}, false},
        {"the opening task, panel shown", "1001", true, true, {}, false},
        {"the opening task, panel seen before", "1001", true, false, {"1001EndInfo"}, false},
        {"the second task", "1002", true, false, {"task-1002"}, false},
        {"any other task", "1992", true, false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        story.played.clear();
        // Sets what the recording tutorials reply when asked to open a panel, which stands for
        // "shown now" or "seen before".
        tutorials.answer = c.tutorialOpens;
        const Record info = {{"taskSource", "4003"},
                             {"taskId", c.taskId},
                             {"isSuccess", c.success},
                             {"battleNum", 2}};
        // Written to memory only. The file can match the reset record below only if
        // handle_task_end() saved it.
        dm.game_data["battleEndTaskInfo"] = info;
        home->task_board()->handle_task_end();
        EXPECT_EQ(story.played, c.stories);
        const Record& now = dm.game_data["battleEndTaskInfo"];
        if (c.reset) {
            EXPECT_EQ(now["taskId"], "-1");
            EXPECT_EQ(stored_game()["battleEndTaskInfo"], now);
        } else {
            // In these cases the record must be untouched in every field, not just in its task id.
            EXPECT_EQ(now, info);
        }
    }
}

// Presses the bar's buttons through their signals, once for an open building and once for a locked
// one.
TEST_F(CampLoop, TheBottomMenuOpensTheTaskBoard) {
    BottombarItem* item = home->bottombar()->item("4003");
    ASSERT_TRUE(item);
    item->button()->pressed.emit();
    s.seconds(0.5);
    EXPECT_TRUE(home->building_dialog("4003")->visible());
    EXPECT_EQ(home->task_board()->cards().size(), 2U);
    // A locked building only says so.
    dm.game_data["bottomMenu"]["4005"] = -1;
    // The bar has to be rendered again after the record changes, so that the item knows it is
    // locked before it is pressed.
    home->bottombar()->render_bottom_list();
    home->bottombar()->item("4005")->button()->pressed.emit();
    EXPECT_EQ(toasts.shown, std::vector<std::string>{"ToastInfo_noUnlock"});
}

// ---------------- the end of a run ----------------

struct EndLoop : RunLoop {
    // Null until start_run() has entered the battle; the scene tree owns the scene.
    Battle* b = nullptr;
    // Starts a run of task "1992" (board index 0) with roles 1 and 2 and
    // enters its battle scene.
    void start_run(const char* source = "4003", int64_t taskIdx = 0) {
        // Camp places 1 and 2 become lane slots 2 and 3 here, as in a run started from the camp.
        Record party =
            HomeRoleMth::get_up_battle_roles(Record::array({camp_role(1, 1), camp_role(2, 2)}));
        Record map = Record::array({Record::array(
            {{{"specId", "-1"}, {"type", "Ts"}, {"ctx", Record::array({{{"cmd", "Wait"}}})}},
             {{"specId", "10002"}, {"type", "Mas"}}})});
        // The camp record gets the same places as the party above, so that the two agree when the
        // run is saved and later brought home.
        dm.game_data["roleList"][0]["fightIdx"] = 1;
        dm.game_data["roleList"][1]["fightIdx"] = 2;
        // Building the run also saves it, so from here on the file says "battle". The scene is
        // entered afterwards because it reads the run's data.
        ASSERT_TRUE(battle.set_battle_game_data_frist_in_scene(source, taskIdx, party, map,
                                                               Record::array()));
        b = enter_scene<Battle>();
        ASSERT_TRUE(b);
        // What the run gathered.
        for (auto [key, n] : {std::pair{"coin", 7}, {"5001", 0}, {"5002", 5}, {"5003", 0}})
            b->gui().rewards->set_realNum(key, n);
        // Two fights stay below both limits used in these tests: three for the shortened rest and
        // more than three for found cards.
        battle.battle_data["statisticData"]["battleNum"] = 2;
    }
    // Names the dialog's cells by their icon texture, in grid order.
    std::vector<std::string> cell_ids() const {
        std::vector<std::string> out;
        for (PropItem* c : b->gui().battleEndDialog->cells())
            out.push_back(c->image()->texture()->name());
        return out;
    }
};

// The file is read right after the opening call, before any frame runs, so the whole bookkeeping
// has to be finished and saved by then. Visibility is checked only after half a second of frames.
TEST_F(EndLoop, AVictoryClosesTheTaskAndPaysItsRewardsIntoTheRun) {
    start_run();
    const Record before = stored_game();
    EXPECT_EQ(before["scene"], "battle");
    b->gui().battleEndDialog->open_battle_end_dialog(true);
    const Record after = stored_game();
    EXPECT_EQ(after["scene"], "home");
    EXPECT_EQ(
        after["battleEndTaskInfo"],
        (Record{
            {"taskSource", "4003"}, {"taskId", "1992"}, {"isSuccess", true}, {"battleNum", 2}}));
    // The run was started with index 0, so "1992" leaves the list and "1991" moves up.
    EXPECT_EQ(after["task"], Record::array({"1991"}));
    // 1992 pays 20 coin, 1 "5001" and 3 "5002" on top of what was gathered.
    EXPECT_EQ(after["baseStoreProps"],
              (Record{{"coin", 127}, {"5001", 2}, {"5002", 10}, {"5003", 3}}));
    // The announcement list leaves out the camp stock: coin 7 + 20 = 27, "5001" 0 + 1 = 1 and
    // "5002" 5 + 3 = 8.
    const Record& list = after["battleEndRewarsList"];
    EXPECT_EQ(list["coin"], 27);
    EXPECT_EQ(list["5001"], 1);
    EXPECT_EQ(list["5002"], 8);
    EXPECT_EQ(list["map"], 0);
    EXPECT_EQ(list["advMedalNum"], 0);
    EXPECT_EQ(after["battleData"]["roleList"], Record::array());
    // The grid: coin, "5001" and "5002", with the victory border.
    EXPECT_EQ(cell_ids().size(), 3U);
    EXPECT_FALSE(b->gui().battleEndDialog->empty_tips()->visible());
    // The run is gone from memory as well, back to its empty base.
    EXPECT_EQ(battle.battle_data, battle.battle_data_base);
    s.seconds(0.5);
    EXPECT_TRUE(b->get_node_as<DialogConatiner>("GUI/Dialog/BattleEndDialog")->visible());
    EXPECT_TRUE(b->gui().battleEndDialog->currentIsOpend);
    EXPECT_TRUE(b->gui().battleEndDialog->success_bg()->visible());
    EXPECT_FALSE(b->gui().battleEndDialog->fail_bg()->visible());
}

// Without the task's rewards only the gathered amounts are added: coin 100 + 7 = 107 and "5002" 2
// + 5 = 7. The task stays on the board to be tried again.
TEST_F(EndLoop, ADefeatKeepsTheTaskButTheGatheredRewardsStillGoHome) {
    start_run();
    LogCapture logs;
    b->gui().battleEndDialog->open_battle_end_dialog(false);
    // The dialog's clips play (the defeat's background grows in).
    s.seconds(0.5);
    EXPECT_EQ(logs.count(dl::LogLevel::Error), 0);
    const Record after = stored_game();
    EXPECT_EQ(after["scene"], "home");
    EXPECT_EQ(after["task"], Record::array({"1992", "1991"}));
    EXPECT_EQ(after["battleEndTaskInfo"]["isSuccess"], false);
    EXPECT_EQ(after["battleEndTaskInfo"]["taskId"], "1992");
    EXPECT_EQ(after["baseStoreProps"],
              (Record{{"coin", 107}, {"5001", 1}, {"5002", 7}, {"5003", 3}}));
    // Only coin and "5002" are above zero, as no reward raises "5001" here.
    EXPECT_EQ(cell_ids().size(), 2U);
    EXPECT_EQ(after["reduceRestTime"], 0); // a defeat in fewer than three fights
}

// The end of a run stays until the camp replaces the battle: the cancel
// key closes what was opened over it (the bag), never the end dialog itself.
TEST_F(EndLoop, TheCancelKeyPassesOverTheEndOfTheRun) {
    // The cancel key is handled by the LoadManager, so one is put in the tree and in the services
    // before the battle is entered.
    auto* load = s.root()->make_child<LoadManager>();
    services().load = load;
    start_run();
    b->gui().battleEndDialog->open_battle_end_dialog(false);
    s.seconds(0.5);
    b->gui().bagDialog->open_dialog();
    s.seconds(0.5);
    // One press is enough for the bag; the further ones find only the end dialog on top and must
    // pass over it.
    for (int i = 0; i < 3; ++i) {
        load->_check_to_close_dialog();
        s.seconds(0.5);
    }
    EXPECT_FALSE(b->gui().bagDialog->visible());
    EXPECT_TRUE(b->get_node_as<DialogConatiner>("GUI/Dialog/BattleEndDialog")->visible());
    EXPECT_TRUE(b->gui().battleEndDialog->currentIsOpend);
}

TEST_F(EndLoop, NothingGatheredShowsTheEmptyTip) {
    start_run();
    for (const char* key : BattleRewards::KEYS)
        b->gui().rewards->set_realNum(key, 0);
    // Replaced after the run has started: the end looks the task up by its index in the list, so
    // it now finds "1994", which pays nothing.
    dm.game_data["task"][0] = "1994"; // a task without rewards
    b->gui().battleEndDialog->open_battle_end_dialog(true);
    EXPECT_TRUE(cell_ids().empty());
    EXPECT_TRUE(b->gui().battleEndDialog->empty_tips()->visible());
    // The grid and the empty tip exclude each other.
    EXPECT_FALSE(b->gui().battleEndDialog->prop_list()->visible());
}

// A run from "4004" takes its task id from that record and not from the board, so index 0 means
// "1952" here. The two roles of the party get their medal, the one who stayed at camp does not,
// and the announced count remains 0 all the same.
TEST_F(EndLoop, ACarriageVictoryGivesMedalsButAnnouncesNone) {
    dm.game_data["4004"] =
        Record::array({{{"id", "1952"}, {"state", "normal"}, {"bossData", Record::array()}}});
    start_run("4004", 0);
    battle.battle_data["currentBattleSceneIdx"] = 2;
    b->gui().battleEndDialog->open_battle_end_dialog(true);
    const Record after = stored_game();
    EXPECT_EQ(after["battleEndTaskInfo"]["taskId"], "1952");
    EXPECT_EQ(after["roleList"][0]["advMedal"], true);
    EXPECT_EQ(after["roleList"][1]["advMedal"], true);
    EXPECT_EQ(after["roleList"][2]["advMedal"], false);
    EXPECT_EQ(after["roleList"][0]["blessMedal"], false);
    EXPECT_EQ(after["battleEndRewarsList"]["advMedalNum"], 0);
    EXPECT_EQ(after["battleEndRewarsList"]["map"], 0);
    // The board's tasks are untouched; the route keeps its id (no steps).
    EXPECT_EQ(after["task"], Record::array({"1992", "1991"}));
    EXPECT_EQ(after["4004"][0]["id"], "1952");
}

// Cards found in a run: after more than three fights with the workshop
// open, one card cell for every whole card the workshop has never seen,
// after the gathered rewards; five cells make the dialog one row taller.
struct FoundCardsCase {
    int64_t battleNum;
    int64_t workshop; // bottomMenu "4006"
    // Expected number of card cells, 0 when the fights or the workshop do not qualify.
    size_t cardCells;
};

struct EndFoundCards : EndLoop, testing::WithParamInterface<FoundCardsCase> {};

// Four cards are worn and two count: "2201" and "2204". "2203" is broken and "2202" has been seen
// before. The run ends in defeat, so found cards do not depend on a victory.
TEST_P(EndFoundCards, TheGridAddsACellPerUnseenWholeCard) {
    const FoundCardsCase& c = GetParam();
    start_run();
    b->gui().rewards->set_realNum("5001", 1); // coin, 5001, 5002: three cells
    // Replaces the two fights set by start_run() with the count of this case.
    battle.battle_data["statisticData"]["battleNum"] = c.battleNum;
    dm.game_data["bottomMenu"]["4006"] = c.workshop;
    // State -1 marks a card the workshop has never seen; 0 marks one it knows.
    auto entry = [](int64_t state) { return Record{{"type", "sacred"}, {"workshopState", state}}; };
    dm.game_data["4006"] = {
        {"2201", entry(-1)}, {"2202", entry(0)}, {"2203", entry(-1)}, {"2204", entry(-1)}};
    auto wear = [](const char* id, bool broken) {
        return Record{{"sacredId", id}, {"sacredType", "sacred"}, {"isBroken", broken}};
    };
    // Counts the party members met in the loop. Without the check after it, a battle missing a
    // role would quietly wear fewer cards and make the expected cells misleading.
    int roles = 0;
    for (UnitBattle* u : b->roles()->units()) {
        auto* role = dynamic_cast<RoleBattle*>(u);
        // The unit list can hold enemies and units that are not roles; those wear nothing here.
        if (!role || role->is_enemy()) continue;
        ++roles;
        if (role->role_pid() == 1) {
            role->roleSacredEquipment["eq1"] = wear("2201", false); // counted
            role->roleSacredEquipment["eq2"] = wear("2203", true);  // broken
        } else {
            role->roleSacredEquipment["eq1"] = wear("2202", false); // seen before
            role->roleSacredEquipment["eq3"] = wear("2204", false); // counted
        }
    }
    ASSERT_EQ(roles, 2);
    BattleEndDialogContent* end = b->gui().battleEndDialog;
    end->open_battle_end_dialog(false);
    std::vector<std::string> want = {"coin", "5001", "5002"};
    want.insert(want.end(), c.cardCells, "prop-icon-card");
    const std::vector<std::string> got = cell_ids();
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NE(got[i].find(want[i]), std::string::npos) << i << ": " << got[i];
        PropItem* cell = end->cells()[i];
        // Five cells to a row, 17 apart, with rows 16 apart: cell 3 stands at (51, 0), cell 4 at
        // (68, 0), and a sixth would start the next row at (0, 16).
        EXPECT_EQ(cell->position(),
                  (dl::Vec2{17.0 * static_cast<double>(i % 5), 16.0 * static_cast<double>(i / 5)}))
            << i;
        // Rewards show their amount alone, inside the cell; cards none.
        EXPECT_EQ(cell->num_label_1()->visible(), i < 3) << i;
        EXPECT_FALSE(cell->num_label_2()->visible()) << i;
        if (i < 3) {
            EXPECT_EQ(cell->num_label_1()->text(), i == 0 ? "7" : i == 1 ? "1" : "5");
        }
        ASSERT_TRUE(cell->border()->texture());
        EXPECT_NE(cell->border()->texture()->name().find("prop-border2"), std::string::npos)
            << "a defeat's border";
    }
    // The extra row comes with the fifth cell already, although that cell still stands in the
    // first row.
    EXPECT_EQ(end->size().y, BattleEndDialogContent::HEIGHT + (want.size() >= 5 ? 16.0 : 0.0));
    const Record after = stored_game();
    // The hand-over marks the counted cards found, and only them.
    EXPECT_EQ(after["4006"]["2201"]["workshopState"], c.cardCells ? 0 : -1);
    // A broken card stays unseen in every case, so it can still count when found whole later.
    EXPECT_EQ(after["4006"]["2203"]["workshopState"], -1);
}

// The first case meets both conditions. Each of the others drops one: three fights are not more
// than three, and workshop 0 is not open yet.
INSTANTIATE_TEST_SUITE_P(EndLoop, EndFoundCards,
                         testing::Values(FoundCardsCase{4, 1, 2}, FoundCardsCase{3, 1, 0},
                                         FoundCardsCase{4, 0, 0}));

// "test" is neither the board nor the carriage, so no task can be looked up. The error is logged,
// and the player must still get home instead of being stuck in the battle.
TEST_F(EndLoop, AnUnknownTaskSourceIsReportedAndTheRunStillEnds) {
    start_run("test", 0);
    // Started after the run is set up, so that only messages from the end of the run are captured.
    LogCapture logs;
    b->gui().battleEndDialog->open_battle_end_dialog(false);
    EXPECT_TRUE(logs.has(dl::LogLevel::Error, "[BattleEndDialog] taskSource 错误"));
    EXPECT_EQ(stored_game()["scene"], "home");
}

} // namespace
