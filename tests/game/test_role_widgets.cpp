// Role widgets: stat and resistance labels by level and their growth form,
// medals with their sparkles and toasts, the paged role picker, heads and
// the camp figure window.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Components/Common/BaseButton.h"
#include "Components/Role/RoleHeadIcon.h"
#include "Components/Role/RoleMedal.h"
#include "Components/Role/RoleResistanceLabels.h"
#include "Components/Role/RoleSelectList.h"
#include "Components/Role/RoleWindow.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StaticTables.h"
#include "Scripts/Global/ToastQueue.h"
#include "engine/animation/animation.h"
#include "engine/core/input.h"
#include "engine/render/sprite.h"
#include "engine/text/translation.h"
#include "tests/support/headless.h"
#include "tests/support/log_capture.h"
#include "tests/support/role_tables_fixture.h"

using dl::Record;
using dl::Vec2;

namespace {

// Stands in for the real toast queue: each requested key is recorded in order, so a test can
// compare exactly which toasts a press asked for. It reports itself as not opened at all times.
struct Toasts : ToastQueue {
    std::vector<std::string> keys;
    void add_toast_info(const std::string& key) override { keys.push_back(key); }
    bool is_opened() const override { return false; }
};

// Builds one entry for roleList. A fightIdx of -1 means the role has no place in the party, while
// 1 and up is its place. The level is a string, and both special medals are unearned unless asked
// for.
Record role(int64_t pid, const char* professionId, const char* level, int64_t fightIdx,
            bool adv = false, bool bless = false) {
    return Record{{"pid", pid},           {"level", level},  {"professionId", professionId},
                  {"fightIdx", fightIdx}, {"advMedal", adv}, {"blessMedal", bless}};
}

// Points the global services at members of the fixture, so they must be detached in TearDown,
// before those members are destroyed. The headless tree is declared first and therefore destroyed
// last, after the tables and data the widgets read.
struct RoleWidgets : ::testing::Test {
    testing_support::Headless h;
    StaticTables tables = role_tables();
    StaticTables* before = nullptr;
    DataManager dm;
    Toasts toasts;

    void SetUp() override {
        // Saved before the assertion below, because gtest runs TearDown even when SetUp fails
        // fatally, and TearDown puts this pointer back.
        before = services().tables;
        ASSERT_TRUE(dl::load_translations());
        // The expected label texts, such as "HP: 78", are the English ones.
        dl::set_locale("en");
        services().tables = &tables;
        services().data = &dm;
        services().toasts = &toasts;
        dm.game_data = Record{{"type", "game"}, {"scene", "home"}, {"roleList", Record::array()}};
    }
    void TearDown() override {
        dl::set_locale("zh");
        services().tables = before;
        services().data = nullptr;
        services().toasts = nullptr;
    }
    // Replaces the whole list rather than adding to it, so a test may call it once per case. The
    // order of the records matters: the picker fills its pages and counts its indices by it.
    void roles(std::vector<Record> list) {
        dm.game_data["roleList"] = Record::array();
        for (auto& r : list)
            dm.game_data["roleList"].push_back(std::move(r));
    }
    // Presses and releases at the centre of the control's canvas rectangle: a position of (10, 20)
    // and a size of (8, 6) give (14, 23). A frame runs after each event, so the press has been
    // handled before the release arrives.
    void tap(dl::Control* c) {
        const dl::Rect2 r = c->canvas_rect();
        const Vec2 at = r.position + r.size * 0.5;
        h.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchPress, at));
        h.frames(1);
        h.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchRelease, at));
        h.frames(1);
    }
    // The shown cells and their texts, in layout order.
    static std::vector<std::string> shown(const RoleResistanceLabels& labels) {
        std::vector<std::string> out;
        // A visible cell without text still counts, which is how the spacer turns up as "empty1=".
        for (const auto& n : RoleResistanceLabels::cell_names())
            if (labels.cell(n)->visible()) out.push_back(n + "=" + labels.cell(n)->text());
        return out;
    }
};

// Unit 101 with two level steps: into level 2 more hp, armour and slow
// resistance; into level 3 more SP (both), AV and speed.
Record units_with_steps(const StaticTables& tables) {
    Record units = tables.get("ROLE_FIGHT_DIST_DATA");
    // The entry at index i is the step into level i + 2, so two entries cover levels 2 and 3. The
    // slow gain of 0 in the second one is deliberate: a gain of zero must not be listed by the
    // growth form. The needProps and spec keys have no cell of their own.
    units["101"]["upLevel"] = Record::array({Record{{"needProps", {{"coin", 10}}},
                                                    {"hp", 10},
                                                    {"armor", 2},
                                                    {"resistance", {{"slow", 5}}}},
                                             Record{{"spec", {{"unlockSkill", "101-14"}}},
                                                    {"sp", 10},
                                                    {"initSp", 5},
                                                    {"av", 1},
                                                    {"speed", 3},
                                                    {"resistance", {{"slow", 0}}}}});
    return units;
}

} // namespace

// Steps add up on top of the base row. At level 3, hp is 78 + 10 = 88 from the first step, while
// SP goes from 15/100 to 20/110 (initSp + 5, sp + 10) and speed from 34 to 37 through the second.
// Slow is 22 + 5 + 0 = 27%.
TEST_F(RoleWidgets, StatLabelsByLevel) {
    tables.set("ROLE_FIGHT_DIST_DATA", units_with_steps(tables));
    auto* labels = h.root()->make_child<RoleResistanceLabels>();
    labels->set_render_num_len(false, 31, 5, 3);
    // No step touches these four resistances, so they are expected unchanged at every level.
    const std::vector<std::string> resist = {"displacement=Push: 12%", "bleed=Bleed: 12%",
                                             "tired=Tired: 10%", "sleep=Sleep: 10%"};
    const struct {
        const char* level;
        std::vector<std::string> cells;
    } cases[] = {
        {"1",
         {"hp=HP: 78", "sp=SP: 15/100", "av=AV: 2/5", "empty1=", "armor=Armour: 31",
          "speed=Speed: 34", "slow=Slow: 22%"}},
        {"2",
         {"hp=HP: 88", "sp=SP: 15/100", "av=AV: 2/5", "empty1=", "armor=Armour: 33",
          "speed=Speed: 34", "slow=Slow: 27%"}},
        {"3",
         {"hp=HP: 88", "sp=SP: 20/110", "av=AV: 2/6", "empty1=", "armor=Armour: 33",
          "speed=Speed: 37", "slow=Slow: 27%"}},
        // A level beyond the steps shows the base row.
        {"4",
         {"hp=HP: 78", "sp=SP: 15/100", "av=AV: 2/5", "empty1=", "armor=Armour: 31",
          "speed=Speed: 34", "slow=Slow: 22%"}},
    };
    // The same labels serve all cases, so the level 4 case also proves that the values of level 3
    // don't linger.
    for (const auto& c : cases) {
        SCOPED_TRACE(dl::str("level ", c.level));
        labels->parser_role_attr("101", c.level);
        std::vector<std::string> want = c.cells;
        want.insert(want.end(), resist.begin(), resist.end());
        std::vector<std::string> got = shown(*labels);
        // The wanted list isn't written in layout order (displacement comes before slow on
        // screen), so both sides are sorted. The layout itself has its own test below.
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want);
        for (const auto& n : RoleResistanceLabels::cell_names())
            EXPECT_FALSE(labels->arrow(n)->visible()) << n;
    }
}

// Here the cells hold the bare new value, not the gain and without the stat's name: into level 2,
// hp shows 88, not 10. Into level 3 hp is absent, since that step doesn't raise it. The lists are
// compared unsorted, so the order of the cells counts too.
TEST_F(RoleWidgets, TheGrowthFormListsOnlyTheGainsIntoTheNextLevel) {
    tables.set("ROLE_FIGHT_DIST_DATA", units_with_steps(tables));
    auto* labels = h.root()->make_child<RoleResistanceLabels>();
    labels->set_render_num_len(false, 25, 8, 1);
    const struct {
        const char* unit;
        const char* next;
        std::vector<std::string> cells;
    } cases[] = {
        {"101", "2", {"hp=88", "armor=33", "slow=27%"}},
        {"101", "3", {"sp=20/110", "av=2/6", "speed=37"}},
        {"101", "4", {}}, // no step leads there
        {"101", "1", {}},
        {"102", "2", {}}, // an empty upLevel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(dl::str(c.unit, " into ", c.next));
        // The last argument is the offset at which every cell's arrow is placed.
        labels->parser_role_up_level_attr(c.unit, c.next, {-18, -1});
        EXPECT_EQ(shown(*labels), c.cells);
        for (const auto& n : RoleResistanceLabels::cell_names()) {
            // Arrows are expected even in the cases that show no cell at all, so an arrow's own
            // flag doesn't tell whether a gain is listed; the cell's visibility does.
            EXPECT_TRUE(labels->arrow(n)->visible());
            EXPECT_EQ(labels->arrow(n)->position(), (Vec2{-18, -1}));
        }
    }
}

// Cell i sits at x = (i % cols) * w and y = (i / cols) * hgt + 1. For a role, sleep has index 10,
// which in three columns of 31 by 5 gives (31, 16). The enemy layout skips sp, av and empty1 when
// counting, so sleep becomes index 7 and moves to (31, 11).
TEST_F(RoleWidgets, CellsAreLaidOutInColumnsAndTheEnemyLayoutLeavesNoGap) {
    auto* labels = h.root()->make_child<RoleResistanceLabels>();
    const struct {
        bool enemy;
        double w, hgt;
        int cols;
        std::vector<std::pair<const char*, Vec2>> places;
    } cases[] = {
        {false,
         31,
         5,
         3,
         {{"hp", {0, 1}},
          {"sp", {31, 1}},
          {"av", {62, 1}},
          {"empty1", {0, 6}},
          {"armor", {31, 6}},
          {"sleep", {31, 16}}}},
        {true,
         31,
         5,
         3,
         {{"hp", {0, 1}},
          {"armor", {31, 1}},
          {"speed", {62, 1}},
          {"displacement", {0, 6}},
          {"tired", {0, 11}},
          {"sleep", {31, 11}}}},
        {false, 25, 8, 1, {{"hp", {0, 1}}, {"sp", {0, 9}}, {"sleep", {0, 81}}}},
    };
    // The labels go from role to enemy and back to role, so the last case also checks that the
    // three hidden cells return.
    for (const auto& c : cases) {
        SCOPED_TRACE(dl::str(c.enemy ? "enemy " : "role ", c.cols, " columns"));
        labels->set_render_num_len(c.enemy, c.w, c.hgt, c.cols);
        for (const auto& [name, at] : c.places)
            EXPECT_EQ(labels->cell(name)->position(), at) << name;
        for (const char* n : {"sp", "av", "empty1"})
            EXPECT_EQ(labels->cell(n)->visible(), !c.enemy) << n;
    }
    // Enemy stats at level 1, without SP and AV.
    labels->set_render_num_len(true, 31, 5, 3);
    labels->parser_role_attr("8001");
    // Filling in the stats must not bring back cells that the enemy layout has hidden.
    EXPECT_FALSE(labels->cell("sp")->visible());
    EXPECT_EQ(labels->cell("hp")->text(), "HP: 90");
    EXPECT_EQ(labels->cell("bleed")->text(), "Bleed: 20%");
    // An unknown unit shows blank cells (the stats report it).
    LogCapture log;
    labels->parser_role_attr("7777");
    EXPECT_EQ(labels->cell("hp")->text(), "");
    // Exactly one error for the whole row, not one for each blank cell.
    EXPECT_EQ(log.count(dl::LogLevel::Error), 1);
}

// Role 1 has earned the level and adv medals but not bless; role 2 has only the level medal. Pid 9
// is in neither record, so init_medal_list refuses it and the medals stay without a role.
TEST_F(RoleWidgets, MedalsShowTheirStateSparkleAtRandomAndToastOnPress) {
    roles({role(1, "103", "2", -1, true, false), role(2, "102", "1", -1)});
    auto* medals = h.root()->make_child<RoleMedal>();
    h.frames(1);
    EXPECT_FALSE(medals->init_medal_list(9));
    tap(medals->lvMedal().image);
    EXPECT_TRUE(toasts.keys.empty()) << "no role, no toast";

    ASSERT_TRUE(medals->init_medal_list(1));
    EXPECT_EQ(medals->lvMedal().image->texture()->name(), "Assets/Images/GUI/medal/medal-lv-2");
    EXPECT_EQ(medals->advMedal().image->texture()->name(),
              "Assets/Images/GUI/medal/medal-adv-unlock");
    EXPECT_EQ(medals->blessMedal().image->texture()->name(),
              "Assets/Images/GUI/medal/medal-bless-lock");
    // One timer for each earned medal: level and adv. The locked bless medal gets none.
    EXPECT_EQ(medals->pending_sparkles(), 2u);
    int sparkled[3] = {0, 0, 0};
    const RoleMedal::Medal* all[] = {&medals->lvMedal(), &medals->advMedal(),
                                     &medals->blessMedal()};
    // Counts clips that have played to their end, which is separate from the first moment a
    // sparkle becomes visible, recorded below.
    for (int i = 0; i < 3; ++i)
        all[i]->sparkle->animation_finished.connect(nullptr, [&sparkled, i] { ++sparkled[i]; });
    // Each earned medal first sparkles after its own pause of 3 to 6 s; its
    // clip (six frames at 12 a second) has ended by 6.5 s whatever was drawn.
    const double clip = 0.5;
    const double latest = RoleMedal::SPARKLE_PAUSE + RoleMedal::SPARKLE_RANDOM;
    // -1 stands for "not seen yet", so only the first appearance is kept. Just the two earned
    // medals are tracked.
    double shown_at[2] = {-1, -1};
    // Runs to a little past the latest possible end of a first clip: 6 + 0.5 + 0.1 s at 60 frames
    // a second is about 396 frames.
    for (int f = 1; f <= static_cast<int>((latest + clip + 0.1) * 60); ++f) {
        h.frames(1);
        for (int i = 0; i < 2; ++i)
            if (shown_at[i] < 0 && all[i]->sparkle->visible()) shown_at[i] = f / 60.0;
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(shown_at[i], RoleMedal::SPARKLE_PAUSE) << i;
        // One frame of slack, because a pause can only be seen to have ended on a whole frame.
        EXPECT_LE(shown_at[i], latest + 1 / 60.0) << i;
    }
    EXPECT_NE(shown_at[0], shown_at[1]) << "each medal draws its own pause";
    EXPECT_GE(sparkled[0], 1);
    EXPECT_GE(sparkled[1], 1);
    EXPECT_EQ(sparkled[2], 0) << "an unearned medal never sparkles";
    EXPECT_FALSE(medals->blessMedal().sparkle->visible());

    tap(medals->lvMedal().image);
    tap(medals->advMedal().image);
    // The third tap adds no key: an unearned medal stays silent. The key of the level medal
    // carries the role's level, hence Lv_2.
    tap(medals->blessMedal().image);
    EXPECT_EQ(toasts.keys,
              (std::vector<std::string>{"ToastInfo_Medal_Info_Lv_2", "ToastInfo_Medal_Info_Adv"}));

    // Another role replaces the timers of the former one.
    ASSERT_TRUE(medals->init_medal_list(2));
    // Role 2 has only its level medal, so one timer is left. Had the two of role 1 survived, this
    // would be 3.
    EXPECT_EQ(medals->pending_sparkles(), 1u);
    EXPECT_EQ(medals->advMedal().image->texture()->name(),
              "Assets/Images/GUI/medal/medal-adv-lock");
    // A pid that is not in the slot changes nothing.
    EXPECT_FALSE(medals->init_medal_list(9));
    EXPECT_EQ(dl::rec_int(medals->roleInfo, "pid", 0), 2);
}

// Five roles make a full page of four and a second page with one. The indices sent count from 0
// across the whole list, not within the page, whereas page numbers start at 1.
TEST_F(RoleWidgets, ThePickerShowsPagesOfFourAndTellsTheChosenRole) {
    roles({role(1, "101", "1", 1), role(2, "102", "1", -1), role(3, "103", "1", -1),
           role(4, "104", "1", -1), role(5, "101", "1", 2)});
    auto* list = h.root()->make_child<RoleSelectList>();
    // Set before reset_list, so the heads are built with their party marks turned on.
    list->hasShowFightIdx = true;
    std::vector<int> sent;
    list->changed_role_head_idx.connect(nullptr, [&](int i) { sent.push_back(i); });
    h.frames(1);

    list->reset_list();
    EXPECT_EQ(sent, std::vector<int>{0}) << "sent at once, before the heads appear";
    EXPECT_TRUE(list->heads().empty());
    // Long enough for two heads but not for all four; the half second after it lets the rest of
    // the page appear.
    h.seconds(0.12);
    EXPECT_EQ(list->heads().size(), 2u) << "heads come one after the other";
    h.seconds(0.5);
    auto heads = list->heads();
    ASSERT_EQ(heads.size(), 4u);
    EXPECT_TRUE(heads[0]->isActive());
    // The mask covers the heads that are not chosen, so the active one is the one without it.
    EXPECT_FALSE(heads[0]->mask()->visible());
    EXPECT_TRUE(heads[1]->mask()->visible());
    EXPECT_EQ(heads[3]->professionId, "104");
    EXPECT_TRUE(list->left_button()->disabled());
    EXPECT_FALSE(list->right_button()->disabled());
    // The first party mark came while "init" ran: its shake was dropped.
    EXPECT_TRUE(heads[0]->fight_label()->visible());
    EXPECT_EQ(heads[0]->fight_label()->text(), "1");
    EXPECT_FALSE(heads[1]->fight_label()->visible());

    tap(heads[0]->button()); // the selected head: nothing
    tap(heads[2]->button());
    EXPECT_EQ(sent, (std::vector<int>{0, 2}));
    EXPECT_TRUE(heads[2]->isActive());
    EXPECT_FALSE(heads[0]->isActive());

    tap(list->right_button());
    // Turning the page also chooses its first role: page 2 starts at index (2 - 1) * 4 = 4. Going
    // back sends 0 in the same way.
    EXPECT_EQ(sent, (std::vector<int>{0, 2, 4}));
    h.seconds(0.3);
    ASSERT_EQ(list->heads().size(), 1u);
    EXPECT_EQ(list->heads()[0]->rolePid, 5);
    EXPECT_TRUE(list->right_button()->disabled());
    EXPECT_FALSE(list->left_button()->disabled());
    tap(list->left_button());
    EXPECT_EQ(sent.back(), 0);

    // A page left before its timers ran never shows its heads.
    list->set_pageIdx(1);
    // No time passes between the two calls, so the timers of page 1 are still waiting when page 2
    // takes over. One head, that of pid 5, shows that none of them added to the new page.
    list->set_pageIdx(2);
    h.seconds(0.5);
    ASSERT_EQ(list->heads().size(), 1u);
    EXPECT_EQ(list->heads()[0]->rolePid, 5);

    // Party places after a change: every head with a place shows it and
    // shakes; a head whose role left the party hides its number.
    list->set_pageIdx(1);
    h.seconds(0.5);
    // The data is changed behind the picker's back: role 1 gives up place 1 and role 4 takes place
    // 3. The heads are brought in line by the explicit call that follows.
    dm.game_data["roleList"][0]["fightIdx"] = -1;
    dm.game_data["roleList"][3]["fightIdx"] = 3;
    list->update_role_head_state_team();
    // Fetched anew, since the earlier vector holds the heads of a page that has been left since.
    heads = list->heads();
    EXPECT_FALSE(heads[0]->fight_label()->visible());
    EXPECT_EQ(heads[3]->fight_label()->text(), "3");
    EXPECT_EQ(heads[3]->animation_player()->current_animation(), "shake");
}

// Four roles fill one page exactly, so there must be no empty second page to turn to. An empty
// list gives no heads and both buttons disabled.
TEST_F(RoleWidgets, PickerEdges) {
    const struct {
        const char* what;
        int roles;
        bool marks;
        size_t heads;
        bool rightDisabled;
    } cases[] = {
        {"exactly four", 4, true, 4, true},
        {"none", 0, true, 0, true},
        {"no party marks", 3, false, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Record> list;
        // The first three roles get places 1 to 3 and a fourth gets -1. In the case without marks
        // all three roles do have a place, so their hidden labels are due to the switch alone.
        for (int i = 0; i < c.roles; ++i)
            list.push_back(role(i + 1, "102", "1", i < 3 ? i + 1 : -1));
        roles(list);
        auto* picker = h.root()->make_child<RoleSelectList>();
        picker->hasShowFightIdx = c.marks;
        picker->reset_list();
        h.seconds(0.5);
        EXPECT_EQ(picker->heads().size(), c.heads);
        EXPECT_TRUE(picker->left_button()->disabled());
        EXPECT_EQ(picker->right_button()->disabled(), c.rightDisabled);
        for (RoleHeadItem* head : picker->heads())
            EXPECT_EQ(head->fight_label()->visible(), c.marks && head->fightIdx() > 0);
        // queue_free defers the removal, so a frame is run to have this picker gone before the
        // next case adds its own.
        picker->queue_free();
        h.frames(1);
    }
}

TEST_F(RoleWidgets, HeadsMedalsAndTheFigureWindow) {
    auto* head = h.root()->make_child<RoleHeadIcon>();
    head->show_role_head_icon("102", false);
    EXPECT_EQ(head->head()->texture()->name(), "Assets/Images/Role/102/head");
    // The second argument of show_role_head_icon ends up in the effect parameter "visible" of the
    // head sprite; the icon itself is still shown.
    EXPECT_EQ(std::get<bool>(head->head()->effect_param("visible")), false);
    head->hide_role_head_icon();
    EXPECT_FALSE(head->visible());
    // Showing a head after hiding it makes the icon visible again. "-1" is an ordinary id here,
    // with an image of its own.
    head->show_role_head_icon("-1");
    EXPECT_TRUE(head->visible());
    EXPECT_EQ(head->head()->texture()->name(), "Assets/Images/Role/-1/head");
    {
        LogCapture log;
        // Asked for twice on purpose: an unknown id is reported once only, and the image shown
        // before stays in place.
        head->show_role_head_icon("7777");
        head->show_role_head_icon("7777");
        EXPECT_EQ(head->head()->texture()->name(), "Assets/Images/Role/-1/head");
        EXPECT_EQ(log.count(dl::LogLevel::Error, "7777"), 1);
    }
    auto* medal = h.root()->make_child<LevelMedal>();
    medal->render_level_medal("3");
    EXPECT_EQ(medal->texture()->name(), "Assets/Images/GUI/medal/medal-lv-3");

    // Two roles share professionId 103 and one has 102, which matches the figure counts expected
    // below.
    roles({role(1, "103", "1", -1), role(2, "102", "1", -1), role(3, "103", "2", 1)});
    auto* window = h.root()->make_child<RoleWindow>();
    window->gen_role("103");
    auto figures = window->figures();
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_EQ(dynamic_cast<dl::Node2D*>(figures[1])->position(), RoleWindow::FIGURE_POSITION);
    // Each call replaces the figures of the one before: 1 is left here, not 2 + 1 = 3.
    window->gen_role("102");
    EXPECT_EQ(window->figures().size(), 1u);
    LogCapture log;
    // An id without a figure still clears the window, so the figure of 102 is gone, and a warning
    // is logged.
    window->gen_role("999");
    EXPECT_TRUE(window->figures().empty());
    EXPECT_TRUE(log.has(dl::LogLevel::Warning, "[RoleWindow] gen_role 暂不支持"));
    // Puts a figure back first, as the window is empty at this point and clear_role would
    // otherwise have nothing to remove.
    window->gen_role("102");
    window->clear_role();
    EXPECT_TRUE(window->figures().empty());
}
