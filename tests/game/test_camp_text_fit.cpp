// The camp's texts fit their places in both languages: the stat cells of the
// role panel and of the run preparation never run into their neighbours, a
// profession's description stays above what follows it, and the bottom
// bar's building titles (or their "repair" label) keep clear of each other.
// The English texts are longer than the Chinese ones, so a layout that only
// fits Chinese fails here. The player's way there, the language chosen in
// the main menu, is tests/scenarios/camp/english_camp.txt.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Components/Bag/PropItem.h"
#include "Components/Common/BaseButton.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Components/Role/RoleMedal.h"
#include "Components/Role/RoleResistanceLabels.h"
#include "Scenes/Home/Dialog/CampTrade.h"
#include "Scenes/Home/Dialog/GetRewardSuccessDialog.h"
#include "Scenes/Home/Dialog/Hostel.h"
#include "Scenes/Home/Dialog/PrepareEquipmentDialog.h"
#include "Scenes/Home/Dialog/RolePanel.h"
#include "Scenes/Home/Dialog/TaskBoard.h"
#include "Scenes/Home/Home.h"
#include "Scenes/Home/HomeBottombar.h"
#include "Scenes/Overlays/TestTool/TestTool.h"
#include "engine/text/translation.h"
#include "engine/ui/controls.h"
#include "engine/ui/rich_text.h"
#include "tests/support/camp_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/scenario_run.h"
#include "tests/support/tool_cover.h"

using dl::Record;

namespace {

constexpr const char* PROFESSIONS[] = {"101", "102", "103", "107", "108"};
constexpr const char* LANGUAGES[] = {"zh", "en"};

struct CampTextFit : camp_test::CampFixture {
    void shape_slot(Record& game) override {
        // One role of each profession a player can recruit, all awake, and
        // every building of the bar in the record.
        for (size_t i = 0; i < game["roleList"].size(); ++i) {
            game["roleList"][i]["professionId"] = PROFESSIONS[i];
            game["roleList"][i]["diedRestTime"] = 0;
        }
        game["bottomMenu"] = {{"4001", 1}, {"4003", 1}, {"4004", 1},
                              {"4005", 0}, {"4006", 1}, {"4007", 0}};
    }
    // The texts are loaded before the camp is built, so that every label
    // shows its text from the start; the table found is put back after.
    void SetUp() override {
        saved_ = dl::translations();
        ASSERT_TRUE(dl::load_translations());
        CampFixture::SetUp();
    }
    void TearDown() override {
        dl::set_locale("zh");
        dl::translations() = saved_;
        CampFixture::TearDown();
    }
    dl::TranslationTable saved_;
};

double shown_width(const dl::Label& l) {
    return l.text_width(l.shown_text());
}

// Cells of one row (same y), left to right: each one's text ends before the
// next cell begins.
void expect_cells_apart(const RoleResistanceLabels& attrs, const std::string& where) {
    std::map<double, std::vector<const dl::Label*>> rows;
    for (const std::string& name : RoleResistanceLabels::cell_names()) {
        const dl::Label* c = attrs.cell(name);
        if (c && c->visible() && !c->shown_text().empty()) rows[c->position().y].push_back(c);
    }
    ASSERT_FALSE(rows.empty()) << where;
    for (auto& [y, row] : rows) {
        std::sort(row.begin(), row.end(), [](const dl::Label* a, const dl::Label* b) {
            return a->position().x < b->position().x;
        });
        for (size_t i = 0; i + 1 < row.size(); ++i)
            EXPECT_LT(row[i]->position().x + shown_width(*row[i]), row[i + 1]->position().x)
                << where << ": \"" << row[i]->shown_text() << "\" runs into \""
                << row[i + 1]->shown_text() << "\"";
    }
}

} // namespace

TEST_F(CampTextFit, RolePanelAndPreparationShowEveryProfessionReadably) {
    RolePanelContent& panel = *home->role_panel();
    PrepareEquipmentDialogContent& prepare = *home->prepare();
    panel.dialog()->open_dialog("default");
    s.seconds(0.6);
    for (const char* lang : LANGUAGES) {
        dl::set_locale(lang);
        for (int idx = 0; idx < 5; ++idx) {
            const std::string where = dl::str(lang, " ", PROFESSIONS[idx]);
            SCOPED_TRACE(where);
            // Away and back, so that both redraw in the language now set.
            panel.set_activeRoleIdx(idx == 0 ? 1 : 0);
            panel.set_activeRoleIdx(idx);
            prepare.set_activeRoleIdx(idx == 0 ? 1 : 0);
            prepare.set_activeRoleIdx(idx);

            expect_cells_apart(*panel.attrs(), "role panel " + where);
            const dl::Label& desc = *panel.desc_label();
            EXPECT_LE(desc.position().y + desc.text_size().y, panel.medals()->position().y)
                << "the role panel's description runs into the medals: " << desc.shown_text();

            expect_cells_apart(*prepare.attrs(), "preparation " + where);
            const dl::Label& pdesc = *prepare.desc_label();
            EXPECT_LE(pdesc.position().y + pdesc.text_size().y, prepare.attrs()->position().y)
                << "the preparation's description runs into the stats: " << pdesc.shown_text();
        }
    }
}

TEST_F(CampTextFit, BottomBarTitlesKeepClearOfTheirNeighbours) {
    const std::vector<BottombarItem*> items = home->bottombar()->items();
    ASSERT_EQ(items.size(), 6u);
    for (const char* lang : LANGUAGES) {
        dl::set_locale(lang);
        SCOPED_TRACE(lang);
        // The widest text an item may show: its title when open, the repair
        // label when it can be repaired.
        std::vector<double> half;
        for (BottombarItem* item : items) {
            const auto* title = item->get_node_as<dl::Label>("Title/Label");
            const auto* repair = item->get_node_as<dl::Label>("RepairLable");
            ASSERT_NE(title, nullptr);
            ASSERT_NE(repair, nullptr);
            const std::string name =
                dl::tr(dl::str("DataInfo_HomeBottomDist_", item->bottomItemId, "_Name"));
            half.push_back(std::max(title->text_width(name), shown_width(*repair)) / 2);
        }
        for (size_t i = 0; i + 1 < items.size(); ++i) {
            const double a = items[i]->position().x + items[i]->size().x / 2;
            const double b = items[i + 1]->position().x + items[i + 1]->size().x / 2;
            // Two titles read apart with nearly three letters between them
            // (two were reported as one name: "Carriage Repair").
            EXPECT_GE(b - a, half[i] + half[i + 1] + 11)
                << items[i]->bottomItemId << " and " << items[i + 1]->bottomItemId << " overlap";
        }
    }
}

TEST_F(CampTextFit, TaskCardsShowTheirWholeTitleAndDescription) {
    // Every task of the table whose texts are keys stands on the board once.
    Record ids = Record::array();
    for (const auto& [id, row] : dm.tables().get("TASK_DATA").items())
        if (dl::rec_str(row, "title", "").rfind("DataInfo_", 0) == 0) ids.push_back(id);
    ASSERT_FALSE(ids.empty());
    dm.game_data["task"] = ids;
    TaskBoardContent& board = *home->task_board();
    for (const char* lang : LANGUAGES) {
        dl::set_locale(lang);
        board.create_task_list();
        s.frames(1);
        for (Task* card : board.cards()) {
            SCOPED_TRACE(dl::str(lang, " task ", card->taskId));
            const auto& title = *card->get_node_as<dl::Label>("Title");
            const auto& desc = *card->get_node_as<dl::Label>("Desc");
            // Both keep their boxes and would end in "…" if they did not fit.
            EXPECT_FALSE(title.shortened()) << title.shown_text();
            EXPECT_FALSE(desc.shortened()) << "shortened: " << desc.shown_text();
            EXPECT_LE(shown_width(title), title.size().x) << title.shown_text();
            EXPECT_LE(desc.text_size().y, desc.size().y) << "cut: " << desc.shown_text();
        }
    }
}

TEST_F(CampTextFit, ATestTasksPlainTextsShowAsTheyStandAndKeysAreLookedUp) {
    // The test tasks hold plain texts, the others keys.
    std::string plainId, keyId;
    for (const auto& [id, row] : dm.tables().get("TASK_DATA").items()) {
        const bool isKey = dl::rec_str(row, "title", "").rfind("DataInfo_", 0) == 0;
        (isKey ? keyId : plainId) = id;
    }
    ASSERT_FALSE(plainId.empty());
    ASSERT_FALSE(keyId.empty());
    dm.game_data["task"] = Record::array({plainId, keyId});
    TaskBoardContent& board = *home->task_board();
    LogCapture log;
    board.create_task_list();
    s.frames(1);
    ASSERT_EQ(board.cards().size(), 2u);
    for (Task* card : board.cards()) {
        const Record& row = dl::rec_get(dm.tables().get("TASK_DATA"), card->taskId);
        for (const char* field : {"title", "desc"}) {
            const std::string text = dl::rec_str(row, field, "");
            const std::string shown =
                card->get_node_as<dl::Label>(field == std::string("title") ? "Title" : "Desc")
                    ->shown_text();
            EXPECT_EQ(shown, card->taskId == plainId ? text : dl::tr(text))
                << "task " << card->taskId << " " << field;
        }
    }
    EXPECT_FALSE(log.has(dl::LogLevel::Warning, "no zh text for key"))
        << "a plain text was looked up as a key";
}

TEST_F(CampTextFit, RewardNoticeDescriptionsStayInsideTheNotice) {
    // The texts a notice shows under its picture: the unlocked skills', the
    // recruited professions', the repaired buildings' and the fixed ones.
    std::vector<std::string> keys = {"HomeScene_GetRewardSuccess_CarriageType_Desc",
                                     "HomeScene_GetRewardSuccess_MakeSacredType_Desc",
                                     "HomeScene_GetRewardSuccess_NewSacredType_Desc"};
    for (const char* table : {"HOME_BOTTOM_DIST_DATA", "ROLE_FIGHT_DIST_DATA"})
        for (const auto& [id, row] : dm.tables().get(table).items())
            keys.push_back(dl::rec_str(row, "desc", ""));
    for (const auto& [id, row] : dm.tables().get("ROLE_SKILL_DATA").items())
        keys.push_back(dl::rec_str(row, "desc", ""));
    ASSERT_GT(keys.size(), 30u);
    dl::RichTextLabel& desc = *home->reward_notices()->desc_label();
    const double room = GetRewardSuccessDialogContent::HEIGHT - desc.position().y;
    for (const char* lang : LANGUAGES) {
        dl::set_locale(lang);
        for (const std::string& key : keys) {
            if (key.empty()) continue;
            desc.set_text("[center]" + dl::tr(key));
            EXPECT_LE(desc.content_height(desc.size().x), room) << lang << " " << key;
        }
    }
}

TEST_F(CampTextFit, TavernPlacesShowEveryRecruitsWholeNameAndDescription) {
    // Every profession a player can meet in the tavern.
    const std::vector<std::string> recruits(std::begin(PROFESSIONS), std::end(PROFESSIONS));
    HostelContent& hostel = *home->hostel();
    for (const char* lang : LANGUAGES) {
        dl::set_locale(lang);
        // The tavern seats four at a time: each profession once in a place.
        for (size_t first = 0; first < recruits.size(); first += HostelContent::PLACES) {
            Record seated = Record::array();
            for (size_t i = first; i < recruits.size() && i < first + HostelContent::PLACES; ++i)
                seated.push_back(recruits[i]);
            dm.game_data["4005"] = seated;
            hostel.render_hostel();
            for (size_t i = 0; i < seated.size(); ++i) {
                const HostelItem& place = *hostel.place(static_cast<int>(i));
                SCOPED_TRACE(dl::str(lang, " ", place.roleProfessionId));
                const dl::Label& name = *place.name_label();
                const dl::Label& desc = *place.desc_label();
                EXPECT_FALSE(name.shortened()) << name.shown_text();
                EXPECT_FALSE(desc.shortened()) << "shortened: " << desc.shown_text();
                EXPECT_LE(desc.position().y + desc.text_size().y, HostelItem::HEIGHT)
                    << desc.shown_text();
                // The description stands under the drink button, the name beside it.
                const dl::Rect2 drink = place.drink_button()->rect();
                EXPECT_GE(desc.position().y, drink.position.y + drink.size.y);
                EXPECT_LE(name.position().x + shown_width(name), drink.position.x);
            }
        }
    }
}

TEST_F(CampTextFit, TradeCountsStandClearOfTheirIconsAndNeighbours) {
    // Counts of one to three digits, on every material the trader deals in.
    dm.game_data["4007"] =
        Record::array({Record{{"propId", "5001"}, {"propNum", 8}, {"needPropId", "5003"}},
                       Record{{"propId", "coin"}, {"propNum", 250}, {"needPropId", "5001"}},
                       Record{{"propId", "5002"}, {"propNum", 3}, {"needPropId", "coin"}},
                       Record{{"propId", "5003"}, {"propNum", 1}, {"needPropId", "coin"}},
                       Record{{"propId", "coin"}, {"propNum", 20}, {"needPropId", "5002"}}});
    CampTradeContent& trade = *home->trade();
    for (const char* lang : LANGUAGES) {
        dl::set_locale(lang);
        trade.render_offers();
        for (int i = 0; i < 5; ++i) {
            const TradeOfferItem& row = *trade.row(i);
            SCOPED_TRACE(dl::str(lang, " row ", i));
            const dl::Label& forLabel = *row.for_label();
            const double forStart =
                forLabel.position().x + (forLabel.size().x - shown_width(forLabel)) / 2;
            const double buttonStart = row.trade_button()->position().x;
            const struct {
                const PropItem* item;
                double next; // where the next thing on the row begins
            } sides[] = {{row.goods(), forStart}, {row.price(), buttonStart}};
            for (const auto& side : sides) {
                const dl::Label& count = *side.item->num_label_2();
                ASSERT_TRUE(count.visible());
                // The icon's outline takes one pixel past the picture; the
                // count keeps at least one more between.
                EXPECT_GE(count.position().x, side.item->icon_size() + 2) << count.shown_text();
                EXPECT_LT(side.item->position().x + count.position().x + shown_width(count),
                          side.next)
                    << count.shown_text();
            }
        }
    }
}

TEST_F(CampTextFit, TheTestToolsRateAndButtonCoverNoTextNorButtonOfTheCamp) {
    // The tool of the test build stands over every screen: over the camp,
    // the run preparation and each building's dialog, in both languages.
    TestTool tool;
    for (const char* lang : LANGUAGES) {
        dl::set_locale(lang);
        const struct {
            const char* where;
            DialogConatiner* dialog;
        } screens[] = {{"the camp", nullptr},
                       {"the run preparation", home->prepare()->dialog()},
                       {"the role panel", home->building_dialog("4001")},
                       {"the task board", home->building_dialog("4003")},
                       {"the carriage map", home->building_dialog("4004")},
                       {"the hostel", home->building_dialog("4005")},
                       {"the workshop", home->building_dialog("4006")},
                       {"the trader", home->building_dialog("4007")}};
        for (const auto& screen : screens) {
            if (screen.dialog) screen.dialog->open_dialog("default");
            s.seconds(0.6);
            const std::string where = dl::str(lang, " ", screen.where);
            tool_cover::expect_tool_clear_of(tool, *home, where);
            if (screen.dialog) screen.dialog->close_dialog();
            s.seconds(0.6);
        }
    }
}

TEST(CampTextFitScenario, APlayerWhoChoosesEnglishSeesTheCampsTextsClearOfEachOther) {
    const std::filesystem::path dir = scenario::fresh_dir("english_camp");
    ASSERT_TRUE(scenario::write_camp_archive(dir));
    const std::filesystem::path script = scenario::script_path("camp/english_camp.txt");
    const scenario::Played run = scenario::play(dir, script);
    EXPECT_TRUE(run.ok()) << run.log;
    scenario::expect_screenshots(dir,
                                 {"english_slots.png", "english_camp.png", "english_role_panel.png",
                                  "english_task_board.png", "english_preparation.png"});
    scenario::expect_tree_lines(script, run.log);
    // The choice is the archive's.
    EXPECT_EQ(scenario::decoded_root(dir)["trans"], "en");
    std::filesystem::remove_all(dir);
}
