// The camp's role panel ("4001") and its level-up dialog, headless with
// fixed frames: full level with this build's unit table, the medal gates,
// the cost lines against the top bar's counts, a paid level-up handed to the
// notices, a refused one that gives back what it took, and the skill tabs'
// slots arriving one after another.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Components/Card/SkillDescItem.h"
#include "Components/Common/BaseButton.h"
#include "Components/Common/SwiperHead.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Components/Role/RoleHeadIcon.h"
#include "Components/Role/RoleResistanceLabels.h"
#include "Components/Role/RoleSelectList.h"
#include "Components/Role/RoleWindow.h"
#include "Scenes/Home/Dialog/RolePanel.h"
#include "Scenes/Home/HomeRoles.h"
#include "Scenes/Home/HomeTopbar.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "engine/ui/containers.h"
#include "tests/support/camp_fixture.h"

using dl::Record;

namespace {

// These tests drive the camp's role panel and its level-up dialog the way a player would, then
// read back button states, cost lines, toasts, top bar counts and the stored record. The usual
// order is to edit the unit table or a role in `dm`, open the panel, tap its button and let frames
// run so the dialog can settle. The helpers turn the slots and cost lines into plain strings, so a
// test can compare a whole list, order included. Tests that change the top bar's counts also wait
// for its rolling counters.
struct RolePanel : camp_test::CampFixture {
    RolePanelContent& panel() const { return *home->role_panel(); }
    UpRoleLevelDialogContent& up() const { return *home->up_role_level(); }
    // Pairs of notice kind and payload. It stays empty unless a test installs a `queue_notice`
    // that fills it.
    std::vector<std::pair<std::string, Record>> notices;

    // The wait covers the staggered arrival of the first tab's four slots as well, so a caller may
    // read `slot_faces()` straight after this.
    void open_panel() {
        panel().dialog()->open_dialog("default");
        s.seconds(0.6);
    }
    // Gives profession 101 one level step (level 1 → 2).
    void give_step(const Record& needProps, const Record& spec = Record::object()) {
        Record units = dm.tables().get("ROLE_FIGHT_DIST_DATA");
        // One entry means one step: entry 0 leads from level 1 to 2, and a role already at level 2
        // has nothing further. `hp` and `speed` are fixed because no test here reads them.
        units["101"]["upLevel"] =
            Record::array({{{"needProps", needProps}, {"spec", spec}, {"hp", 5}, {"speed", 1}}});
        dm.tables().set("ROLE_FIGHT_DIST_DATA", units);
    }
    // `idx` is the place in `roleList`, not the pid: index 0 holds pid 1. Call it before the panel
    // shows the role.
    void set_role(int idx, const char* key, const Record& value) {
        dm.game_data["roleList"][idx][key] = value;
    }
    // Each slot becomes "empty", "lock:" plus its id, or the bare id. Items queued for deletion
    // are skipped, since they can remain children until the frame ends and a test reads the list
    // right after a tab switch, before any frame has run.
    std::vector<std::string> slot_faces() const {
        std::vector<std::string> out;
        for (const auto& c : panel().skill_container()->children()) {
            auto* item = dynamic_cast<SkillDescItem*>(c.get());
            if (!item || c->is_queued_for_deletion()) continue;
            out.push_back(item->isNull()   ? "empty"
                          : item->isLock() ? "lock:" + item->skillId
                                           : item->skillId);
        }
        return out;
    }
    // Gives each line as "needed / held " with its trailing space, for example "30 / 100 ".
    std::vector<std::string> cost_lines() const {
        std::vector<std::string> out;
        for (const auto& c : up().need_props()->children())
            if (auto* li = dynamic_cast<PropLi*>(c.get()); li && !c->is_queued_for_deletion())
                out.push_back(li->label()->text());
        return out;
    }
};

TEST_F(RolePanel, WithThisBuildsTableEveryRoleIsAtFullLevel) {
    open_panel();
    for (int idx : {0, 2, 4}) {
        panel().set_activeRoleIdx(idx);
        EXPECT_TRUE(panel().up_button()->disabled()) << idx;
        EXPECT_EQ(panel().up_button()->text(), "HomeScene_4001_UpLevelBtn_FullLevel") << idx;
    }
    // The dialog's button without a step logs both warnings and closes.
    up().rolePid = 1;
    // The panel's button is disabled at full level and cannot open the dialog, so the test fills
    // in its fields by hand.
    up().roleInfo = dm.game_data["roleList"][0];
    up().roleUpToLevel = "2";
    up().dialog()->open_dialog("center");
    s.seconds(0.5);
    LogCapture log;
    up()._on_UpLevelButton_pressed();
    // The messages say that the level-up failed, and that the level list has length 0 while level
    // 1 was asked for.
    EXPECT_TRUE(log.has("_on_UpLevelButton_pressed 升级失败"));
    EXPECT_TRUE(log.has("等级列表长度: 0 | 升级需求等级: 1"));
    s.seconds(0.5);
    EXPECT_FALSE(up().dialog()->visible());
}

// Both cases leave the blessing medal out, which shows that level 1 asks for the other medal
// alone.
TEST_F(RolePanel, TheMedalOfTheLevelGatesTheLevelUpDialog) {
    give_step({{"coin", 30}});
    struct Case {
        const char* level;
        bool adv, bless;
        const char* toast; // "" = the dialog opens
    } cases[] = {
        {"1", false, false, "ToastInfo_Uplevel_Fail_No_Adv"},
        {"1", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + (c.adv ? " adv" : "") + (c.bless ? " bless" : ""));
        // All cases share one scene, so a toast from an earlier pass would break the whole-list
        // comparison below.
        toasts.shown.clear();
        set_role(0, "level", c.level);
        set_role(0, "advMedal", c.adv);
        set_role(0, "blessMedal", c.bless);
        open_panel();
        // A missing medal does not disable the button; the refusal comes as a toast when it is
        // pressed.
        EXPECT_FALSE(panel().up_button()->disabled());
        EXPECT_EQ(panel().up_button()->text(), "HomeScene_4001_RoleBtnContainer_PowerUp");
        tap(*panel().up_button());
        s.seconds(0.5);
        EXPECT_EQ(up().dialog()->visible(), std::string(c.toast).empty());
        if (*c.toast) {
            EXPECT_EQ(toasts.shown, std::vector<std::string>{c.toast});
        }
        up().dialog()->close_dialog();
        panel().dialog()->close_dialog();
        s.seconds(0.5);
    }
}

TEST_F(RolePanel, ABlessingMedalIsNeededAtLevelTwo) {
    // A second step makes level 2 one that leads on.
    Record units = dm.tables().get("ROLE_FIGHT_DIST_DATA");
    // A cost of one coin is well within the 100 held, so the missing medal is what this case is
    // about.
    Record step = {{"needProps", {{"coin", 1}}}, {"spec", Record::object()}};
    units["101"]["upLevel"] = Record::array({step, step});
    dm.tables().set("ROLE_FIGHT_DIST_DATA", units);
    set_role(0, "level", "2");
    set_role(0, "advMedal", true);
    open_panel();
    tap(*panel().up_button());
    s.seconds(0.5);
    EXPECT_EQ(toasts.shown, std::vector<std::string>{"ToastInfo_Uplevel_Fail_No_Bless"});
    EXPECT_FALSE(up().dialog()->visible());
}

TEST_F(RolePanel, TheDialogShowsBothMedalsWhatTheLevelBringsAndTheCost) {
    give_step({{"coin", 30}, {"5001", 1}}, {{"unlockSkill", "101-14"}});
    set_role(0, "advMedal", true);
    s.seconds(3); // the top bar's counters roll up to the stored counts
    open_panel();
    tap(*panel().up_button());
    s.seconds(0.5);
    ASSERT_TRUE(up().dialog()->visible());
    EXPECT_EQ(up().roleUpToLevel, "2");
    EXPECT_EQ(up().level_medal(1)->texture()->name(), "Assets/Images/GUI/medal/medal-lv-1");
    EXPECT_EQ(up().level_medal(2)->texture()->name(), "Assets/Images/GUI/medal/medal-lv-2");
    // "Skill" and "Empty" are alternatives: a step whose `spec` names an `unlockSkill` shows the
    // first, with that skill's icon.
    auto* skill = up().up_skill_content()->get_node_as<dl::Control>("Skill");
    EXPECT_TRUE(skill->visible());
    EXPECT_FALSE(up().up_skill_content()->get_node_as<dl::Control>("Empty")->visible());
    EXPECT_EQ(skill->get_node_as<dl::TextureRect>("SkillIcon")->texture()->name(),
              "Assets/Images/GUI/Skill/101-14");
    EXPECT_FALSE(up().role_window(1)->figures().empty());
    // 100 coin and one 5001 in the top bar.
    EXPECT_EQ(cost_lines(), (std::vector<std::string>{"30 / 100 ", "1 / 1 "}));
    EXPECT_FALSE(up().up_button()->disabled());
}

TEST_F(RolePanel, ACostAboveTheShownCountIsDimmedAndDisablesTheButton) {
    give_step({{"coin", 30}});
    set_role(0, "advMedal", true);
    // 100 - 80 leaves 20, below the 30 that the step asks for.
    home->topbar()->reduce_props("coin", 80);
    s.seconds(3); // the counter rolls down to 20
    open_panel();
    tap(*panel().up_button());
    s.seconds(0.5);
    EXPECT_EQ(cost_lines(), std::vector<std::string>{"30 / 20 "});
    auto* li = dynamic_cast<PropLi*>(up().need_props()->child(0));
    ASSERT_NE(li, nullptr);
    // 0x66 is 102, so the expected alpha is 102 / 255 = 0.4; the tolerance absorbs float rounding.
    EXPECT_NEAR(li->label()->font_color().a, 0x66 / 255.0, 1e-6);
    EXPECT_TRUE(up().up_button()->disabled());
}

TEST_F(RolePanel, ALevelUpPaysAndQueuesTheNotice) {
    give_step({{"coin", 30}, {"5001", 1}});
    set_role(0, "advMedal", true);
    // Replaces the fixture's handler, so the payload can be inspected here; the next test keeps
    // that handler to check the saving.
    up().queue_notice = [this](const std::string& kind, const Record& p) {
        notices.emplace_back(kind, p);
        return true;
    };
    open_panel();
    tap(*panel().up_button());
    s.seconds(0.5);
    tap(*up().up_button());
    s.seconds(0.5);
    EXPECT_EQ(home->topbar()->get_prop_num("coin"), 70);
    EXPECT_EQ(home->topbar()->get_prop_num("5001"), 0);
    // Has to be an ASSERT, because the lines below index `notices[0]`.
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_EQ(notices[0].first, "uplevel");
    EXPECT_EQ(notices[0].second["pid"], 1);
    EXPECT_EQ(notices[0].second["level"], "2");
    EXPECT_EQ(notices[0].second["upInfo"]["needProps"]["coin"], 30);
    EXPECT_FALSE(up().dialog()->visible());
}

TEST_F(RolePanel, TheCampsNoticeSavesTheNewLevelWithTheCounts) {
    give_step({{"coin", 30}});
    set_role(0, "advMedal", true);
    open_panel();
    tap(*panel().up_button());
    s.seconds(0.5);
    tap(*up().up_button());
    s.seconds(0.5);
    // Read from the store, not from the panel: the new level and the reduced count must both have
    // been saved.
    const Record game = stored_game();
    EXPECT_EQ(game["roleList"][0]["level"], "2");
    EXPECT_EQ(game["baseStoreProps"]["coin"], 70);
}

TEST_F(RolePanel, ACostThatFallsShortAtThePressGivesBackWhatWasTaken) {
    give_step({{"coin", 30}, {"5001", 1}});
    set_role(0, "advMedal", true);
    open_panel();
    tap(*panel().up_button());
    s.seconds(0.5);
    // The counts change after the dialog drew its lines.
    home->topbar()->reduce_props("5001", 1);
    LogCapture log;
    // The button was enabled when the dialog drew "1 / 1", so the press still gets through and the
    // shortage is found only then.
    tap(*up().up_button());
    s.seconds(0.5);
    EXPECT_TRUE(log.has("_on_UpLevelButton_pressed 材料不足升级失败"));
    // Keeping the 30 coin would leave 70. A refused level-up must cost nothing, and the dialog
    // stays open, unlike after a paid one.
    EXPECT_EQ(home->topbar()->get_prop_num("coin"), 100);
    EXPECT_TRUE(up().dialog()->visible());
    EXPECT_EQ(stored_game()["roleList"][0]["level"], "1");
}

TEST_F(RolePanel, TabSlotsArriveOneAfterAnotherAndASwitchDropsTheWaitingOnes) {
    open_panel();
    // The skill tab: -11, -12, -13 and the locked -14.
    EXPECT_EQ(slot_faces(),
              (std::vector<std::string>{"101-11", "101-12", "101-13", "lock:101-14"}));
    panel().swiper()->set_activedSwiperIdx(1);
    // No frame has run since the switch, so the old slots must go at once and not with the first
    // new arrival.
    EXPECT_TRUE(slot_faces().empty());
    const std::vector<std::string> attack = {"101-01", "empty", "empty", "empty"};
    // Slot n arrives 0.1 + 0.05 × n s after the switch: looked at 0.02 s later.
    int frames = 0;
    for (size_t n = 1; n <= 4; ++n) {
        // `n` counts from 1 but the delay from 0: slot 1 is checked at 0.12 s and slot 4 at 0.1 +
        // 0.15 + 0.02 = 0.27 s.
        const double at = 0.1 + 0.05 * static_cast<double>(n - 1) + 0.02;
        // `frames` carries over between passes, so `at` is measured from the switch and not from
        // the previous slot.
        for (; frames * testing_support::Headless::FRAME < at; ++frames)
            s.frames(1);
        EXPECT_EQ(slot_faces(), std::vector<std::string>(attack.begin(), attack.begin() + n)) << n;
    }
    // A switch before all are added shows only the new tab's slots.
    panel().swiper()->set_activedSwiperIdx(1);
    s.seconds(0.17);
    panel().swiper()->set_activedSwiperIdx(2);
    // The last slot is due 0.25 s after a switch, so 0.5 s also gives a leftover slot of the
    // previous tab time to show up and fail the comparison.
    s.seconds(0.5);
    EXPECT_EQ(slot_faces(), (std::vector<std::string>{"101-41", "empty", "empty", "empty"}));
    // Another role goes back to the first tab.
    panel().set_activeRoleIdx(1);
    s.seconds(0.5);
    EXPECT_EQ(panel().activeSwiperIdx(), 0);
    EXPECT_EQ(slot_faces().size(), 4U);
    // Closing returns to the first role.
    panel().dialog()->close_dialog();
    s.seconds(0.5);
    EXPECT_EQ(panel().activeRoleIdx(), 0);
    EXPECT_TRUE(panel().role_window()->figures().empty());
}

TEST_F(RolePanel, TheFramedFigureIsTheCampsOwnFigureStandingStill) {
    open_panel();
    auto figures = panel().role_window()->figures();
    ASSERT_FALSE(figures.empty());
    auto* figure = dynamic_cast<RoleHome*>(figures[0]);
    ASSERT_NE(figure, nullptr) << "a camp figure, not a still picture";
    EXPECT_EQ(figure->roleType, "prepareEquip");
    EXPECT_EQ(figure->pid(), dl::rec_int(dm.game_data["roleList"][0], "pid", -1));
    // Idle turns come and go; the figure keeps its place in the frame.
    s.seconds(8);
    // An exact comparison, so any drift during those seconds fails.
    EXPECT_EQ(figure->position(), RoleWindow::FIGURE_POSITION);
}

TEST_F(RolePanel, TheStatLabelsOfEveryProfessionFitTheirColumnsInBothLanguages) {
    // The widths mean something only for the translated texts, so the test stops if these cannot
    // be loaded.
    ASSERT_TRUE(dl::load_translations());
    const char* professions[] = {"101", "102", "103", "104"};
    for (int i = 0; i < 4; ++i)
        set_role(i, "professionId", professions[i]);
    for (const char* lang : {"zh", "en"}) {
        dl::set_locale(lang);
        open_panel();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(dl::str(lang, " ", professions[i]));
            panel().set_activeRoleIdx(i);
            s.seconds(0.3);
            std::vector<dl::Label*> shown;
            for (const auto& name : RoleResistanceLabels::cell_names())
                if (dl::Label* l = panel().attrs()->cell(name); l->visible()) shown.push_back(l);
            // With no visible label the loops below would pass without checking anything.
            ASSERT_FALSE(shown.empty());
            // A label's text ends before the next label of its row begins.
            for (dl::Label* a : shown)
                for (dl::Label* b : shown) {
                    // Keeps only pairs on one row with `b` to the right of `a`. Every label
                    // further right is compared, which includes the nearest.
                    if (a == b || a->position().y != b->position().y ||
                        b->position().x <= a->position().x)
                        continue;
                    const double end =
                        a->position().x + dl::Font::main().text_width(a->text(), a->font_size());
                    // Strictly less: a text from x 10 that is 30 wide ends at 40, and a neighbour
                    // starting at 40 already fails.
                    EXPECT_LT(end, b->position().x) << a->text() << " | " << b->text();
                }
        }
        panel().dialog()->close_dialog();
        s.seconds(0.5);
    }
    // The locale is shared beyond this fixture, so it is set back from "en" for the tests that
    // follow.
    dl::set_locale("zh");
}

} // namespace
