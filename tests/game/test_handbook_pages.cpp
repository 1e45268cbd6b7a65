// The handbook pages of the in-game menu, headless with fixed frames: the
// catalog's tabs and cells by the slot's handbook counts, the enemy detail,
// the road cells' levels, and the tutorial page, which lists the tutorials
// seen and reads them again without counting.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Components/Card/SkillDescItem.h"
#include "Components/Common/BaseButton.h"
#include "Components/Common/Build.h"
#include "Components/Common/SwiperHead.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Road/RoadBuffContainer.h"
#include "Scenes/Battle/Weather/WeatherPanel.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/SettingManager/HandbookPages.h"
#include "Scripts/Global/TutorialManager/TutorialManager.h"
#include "engine/io/scene_registry.h"
#include "engine/text/translation.h"
#include "engine/ui/containers.h"
#include "engine/ui/rich_text.h"
#include "tests/support/game_tables.h"
#include "tests/support/handbook_fixture.h"
#include "tests/support/headless.h"
#include "tests/support/log_capture.h"

using dl::Record;

namespace {

// The catalog, the enemy detail and their dialogs come from the base world, and this adds the
// tutorial page next to them. The tests write dm.handbook_data first and open a dialog afterwards,
// then read what the page built from it.
struct Handbook : handbook_test::HandbookWorld {
    TutorialPageContent* page = nullptr;

    // The content's ownership passes to the dialog, so page is only a pointer for looking at it
    // and must not be deleted here. The attach call needs the dialog, hence it comes last.
    void add_parts() override {
        auto* td = build::dialog(layer, "TutorialPage", {{24, 10}, {240, 142}});
        page = td->set_content(std::make_unique<TutorialPageContent>());
        page->attach(td);
    }
    // Half a second of fixed frames passes after the call, so the tests look at a dialog that has
    // had time to open.
    void open(DialogConatiner* d) {
        d->open_dialog("center");
        s.seconds(0.5);
    }
    // The index counts from 0 while the tab keys count from 1: with three tabs shown, index 2
    // picks SwiperHead3. The two frames let the page change its cells before they are read.
    void choose_tab(SwiperHead* swiper, int idx) {
        swiper->set_activedSwiperIdx(idx);
        s.frames(2);
    }
};

// Tabs 1 and 2 need no tutorial, and the others each wait for theirs. They stand in the order of
// their numbers, not in the order of reading: the last case sees the buff tutorial before the
// ground one and still expects 3 before 4.
TEST_F(Handbook, TheTabsFollowTheTutorialsSeen) {
    struct Case {
        std::vector<std::string> seen;
        std::vector<int> tabs; // the numbers of the shown tab keys
    } cases[] = {
        {{}, {1, 2}},
        {{"battleWeatherIntro"}, {1, 2, 5}},
        {{"battleGroundIntro", "battleBuffIntro"}, {1, 2, 3, 4}},
        {{"battleBuffIntro", "battleGroundIntro", "battleWeatherIntro"}, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        // A fresh handbook each round keeps the tutorials of the case before from adding their
        // tabs to this one.
        dm.handbook_data = dm.build_new_handbook(0);
        for (const auto& k : c.seen)
            see_tutorial(k);
        open(catalog->dialog());
        std::vector<std::string> want;
        for (int t : c.tabs)
            want.push_back("GlobalInfo_CatalogDialog_SwiperHead" + std::to_string(t));
        // The number of tutorials seen differs in each case (0, 1, 2, 3), so it is enough to tell
        // which one failed.
        EXPECT_EQ(catalog->tabs(), want) << c.seen.size();
        catalog->dialog()->close_dialog();
        s.seconds(0.5);
        EXPECT_TRUE(catalog->cells().empty());
    }
    // A tutorial the handbook does not know counts as seen.
    dm.handbook_data = dm.build_new_handbook(0);
    // In a new handbook this tutorial is unseen, as the first case shows with its two tabs, so the
    // answer true can only come from the erased entry.
    dm.handbook_data["tutorial"].erase("battleBuffIntro");
    EXPECT_TRUE(handbook_tutorial_seen("battleBuffIntro"));
}

// An enemy is complete once "now" reaches "max". 8901 has 2 of 1 and must count as complete too,
// so the comparison cannot be for equality.
TEST_F(Handbook, EnemiesShowByTheirCountsAndOnlyCompleteOnesOpen) {
    Record enemies = Record::object();
    const char* ids[] = {"8001", "8002", "8003", "8011", "8012",
                         "8201", "8202", "8203", "8204", "8901"};
    for (const char* id : ids)
        enemies[id] = {{"now", 0}, {"max", 1}};
    enemies["8002"]["now"] = 1;
    enemies["8901"]["now"] = 2;
    dm.handbook_data["enemy"] = enemies;
    open(catalog->dialog());
    const std::vector<CatalogCell*> cells = catalog->cells();
    ASSERT_EQ(cells.size(), 10U);
    // Ten cells: a row of nine and one more; the list is 2 × 29 + 3 high.
    EXPECT_EQ(cells[9]->position(), (dl::Vec2{1, 29}));
    // A cell stands at x = 1 + column × 29 and y = row × 29: index 8 is column 8 of row 0, so x is
    // 233, and index 9 wraps to column 0 of row 1.
    EXPECT_EQ(cells[8]->position(), (dl::Vec2{1 + 8 * 29, 0}));
    EXPECT_DOUBLE_EQ(catalog->list()->min_size().y, 61);
    // A blank enemy keeps the border of its kind and only its head is replaced, by the picture of
    // id -1.
    struct Case {
        int cell;
        const char* frame;
        const char* icon;
    } cases[] = {
        {0, "Assets/Images/Home/GUI/4002/enemy-border", "Assets/Images/Battle/Enemy/-1/head"},
        {1, "Assets/Images/Home/GUI/4002/enemy-border", "Assets/Images/Battle/Enemy/8002/head"},
        {9, "Assets/Images/Home/GUI/4002/boss-border", "Assets/Images/Battle/Enemy/8901/head"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cells[c.cell]->frame()->texture()->name(), c.frame) << c.cell;
        EXPECT_EQ(cells[c.cell]->icon()->texture()->name(), c.icon) << c.cell;
    }
    // A blank one opens nothing; a complete one its detail.
    cells[0]->button()->pressed.emit();
    // The wait comes before the negative check as well, so a dialog that opened late would still
    // be noticed.
    s.seconds(0.5);
    EXPECT_FALSE(enemyDialog->visible());
    cells[1]->button()->pressed.emit();
    s.seconds(0.5);
    EXPECT_TRUE(enemyDialog->visible());
    EXPECT_EQ(enemy->enemyId, "8002");
}

// The detail has four card places. 8001 fills two of them and the rest must report themselves null
// instead of keeping an old skill.
TEST_F(Handbook, AnEnemysDetailShowsItsSkillsAndEmptyCards) {
    LogCapture log;
    enemy->render_handbook_item_detail("8001");
    std::vector<std::string> faces;
    for (SkillDescItem* card : enemy->skill_cards())
        faces.push_back(card->isNull() ? "empty" : card->skillId);
    EXPECT_EQ(faces, (std::vector<std::string>{"8001-01", "8001-11", "empty", "empty"}));
    EXPECT_EQ(enemy->head()->texture()->name(), "Assets/Images/Battle/Enemy/8001/head");
    EXPECT_EQ(enemy->head_frame()->texture()->name(), "Assets/Images/Home/GUI/4002/enemy-border");
    // A boss with five skills shows the first four.
    enemy->render_handbook_item_detail("8921");
    // The same content is rendered a second time, so the two places left empty by 8001 have to
    // fill up again.
    int shown = 0;
    for (SkillDescItem* card : enemy->skill_cards())
        shown += card->isNull() ? 0 : 1;
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(enemy->head_frame()->texture()->name(), "Assets/Images/Home/GUI/4002/boss-border");
    // The capture was made before the first rendering, so neither the empty places nor the fifth
    // skill may log an error.
    EXPECT_EQ(log.count(dl::LogLevel::Error), 0);
}

// A card with "now" at 0 shows only its back, with the icon hidden; at 1 it shows the front and
// its own picture.
TEST_F(Handbook, CardsShowTheirBackUntilFound) {
    dm.handbook_data["sacred"] = {{"2201", {{"now", 0}, {"max", 1}}},
                                  {"2202", {{"now", 1}, {"max", 1}}}};
    open(catalog->dialog());
    choose_tab(catalog->swiper(), 1);
    const std::vector<CatalogCell*> cells = catalog->cells();
    ASSERT_EQ(cells.size(), 2U);
    EXPECT_EQ(cells[0]->frame()->texture()->name(), "Assets/Images/Home/GUI/card-border-back");
    EXPECT_FALSE(cells[0]->icon()->visible());
    EXPECT_EQ(cells[1]->frame()->texture()->name(), "Assets/Images/Home/GUI/card-border");
    EXPECT_EQ(cells[1]->icon()->texture()->name(), "Assets/Images/Battle/SacredProps/2202");
    EXPECT_EQ(cells[1]->position(), (dl::Vec2{30, 0}));
}

TEST_F(Handbook, RoadLevelsShowTheirValuesAndTheLastingTime) {
    see_tutorial("battleGroundIntro");
    open(catalog->dialog());
    ASSERT_EQ(catalog->tabs().size(), 3U);
    choose_tab(catalog->swiper(), 2);
    CatalogCell* water = nullptr;
    CatalogCell* fire = nullptr;
    // The two roads are found by key, so the test does not depend on their rows.
    for (CatalogCell* c : catalog->cells()) {
        if (c->key == "waterRoad") water = c;
        if (c->key == "fireRoad") fire = c;
    }
    ASSERT_TRUE(water && fire);
    // Only the roads the handbook shows are listed, one a row.
    EXPECT_EQ(catalog->cells().size(), 4U);
    EXPECT_EQ(catalog->cells()[1]->position(), (dl::Vec2{1, 45}));
    // Water lasts at each of its three levels, so the text must stay when the level changes.
    for (int level : {1, 2, 3}) {
        water->select_level(level);
        // The lasting text in the language in force (the key itself when no
        // table is loaded, as in most tests of this process).
        EXPECT_NE(water->time_line()->text().find(
                      dl::tr("GlobalInfo_CatalogGroundDetail_ExecutePerpetual")),
                  std::string::npos)
            << level;
    }
    // Only the part from the colon on is searched, which leaves the label before it free to be in
    // any language. Fire has not been touched yet; its value is 2 here and 6 once LevelBtn3 is
    // pressed.
    EXPECT_NE(fire->time_line()->text().find(": 0.8"), std::string::npos);
    EXPECT_NE(fire->value_line()->text().find(": 2"), std::string::npos);
    fire->level_buttons()->get_node_as<BaseButton>("LevelBtn3")->pressed.emit();
    EXPECT_EQ(fire->currentSelectLevel, 3);
    EXPECT_NE(fire->value_line()->text().find(": 6"), std::string::npos);
}

TEST_F(Handbook, TheTutorialPageListsTheSeenDialogTutorialsByTab) {
    // A new slot: both tabs empty.
    open(page->dialog());
    EXPECT_TRUE(page->empty_label()->visible());
    choose_tab(page->swiper(), 1);
    EXPECT_TRUE(page->empty_label()->visible());
    page->dialog()->close_dialog();
    s.seconds(0.5);

    // The map tutorial is seen before the operator one on purpose: the list below expects them the
    // other way round.
    see_tutorial("battleMapDialog-Mas");
    see_tutorial("battleOprDialog-1");
    see_tutorial("home4003Dialog");
    see_tutorial("fristGameBattleInfo"); // a black panel: never listed
    // This entry exists but its count is 0, so tab 1 must leave it out and show home4003Dialog
    // alone.
    dm.handbook_data["tutorial"]["homeReviveDialog"] = {{"now", 0}, {"max", 1}};
    // The page was closed while on tab 1, so this opening also shows that the chosen tab is not
    // remembered.
    open(page->dialog());
    // Opening starts on tab 0, in the handbook's order.
    EXPECT_EQ(page->currentSwiperIdx(), 0);
    std::vector<std::string> keys;
    for (TutorialListItem* e : page->entries())
        keys.push_back(e->currentTutorialKey);
    EXPECT_EQ(keys, (std::vector<std::string>{"battleOprDialog-1", "battleMapDialog-Mas"}));
    EXPECT_FALSE(page->empty_label()->visible());
    choose_tab(page->swiper(), 1);
    ASSERT_EQ(page->entries().size(), 1U);
    EXPECT_EQ(page->entries()[0]->currentTutorialKey, "home4003Dialog");
}

// The whole handbook is compared before and after, so a count changed in some other entry would
// fail the test as well. The comparison waits until the tutorial is closed, in case closing were
// to count.
TEST_F(Handbook, ReadingATutorialAgainCountsNothing) {
    see_tutorial("battleOprDialog-1");
    const Record before = dm.handbook_data;
    open(page->dialog());
    ASSERT_EQ(page->entries().size(), 1U);
    page->entries()[0]->button()->pressed.emit();
    s.seconds(0.5);
    EXPECT_TRUE(page->tutorial_dialog()->visible());
    EXPECT_EQ(page->tutorial_content()->currentTutorialInfo["title"],
              "DataInfo_TutorialInfo_battleOprDialog-1_Title");
    page->tutorial_content()->_on_CloseBtn_pressed();
    s.seconds(0.5);
    EXPECT_FALSE(page->tutorial_dialog()->visible());
    EXPECT_EQ(dm.handbook_data, before);
}

} // namespace
