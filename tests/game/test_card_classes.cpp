// What each card class declares beside its effect: the hooks it acts on,
// checked against the card table's rows at start-up, and the values it keeps
// for a fight and for the run, from which the card engine's starting records
// are gathered.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Scenes/Battle/RoleComponents/SacredCard.h"
#include "Scenes/Battle/RoleComponents/SacredManage.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/GameIds.h"
#include "Scripts/Global/StaticTables.h"
#include "tests/support/card_case_table.h"
#include "tests/support/game_tables.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using dl::Record;

namespace {

std::vector<std::string> class_check_errors(const Record& cardTable) {
    TableCheck check("Data/sacred_card");
    sacred_card_class_check().check(cardTable, test_tables::loaded(), check);
    return check.errors();
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

} // namespace

TEST(CardClasses, EveryClassActsOnTheHooksItsRowListsAndEveryHookedRowHasAClass) {
    const std::vector<std::string> errors =
        class_check_errors(test_tables::loaded().get("SACRED_CARD"));
    EXPECT_TRUE(errors.empty()) << joined(errors);
}

TEST(CardClasses, AClassAndARowThatDifferAreReportedWithTheCardsId) {
    const struct {
        const char* what;
        std::function<void(Record& table)> change;
        const char* error; // the whole message after the row and field
    } cases[] = {
        {"the hooks in another order",
         [](Record& t) {
             t["sacred"]["2202"]["hook"] = Record::array({"sleepEndHook", "sleepStartHook"});
         },
         "Data/sacred_card: row \"sacred/2202\" field \"hook\": card 2202: its class acts on "
         "[sleepStartHook, sleepEndHook], its row lists [sleepEndHook, sleepStartHook]"},
        {"a hook the class does not act on",
         [](Record& t) { t["sacred"]["2201"]["hook"].push_back("fightEndHook"); },
         "Data/sacred_card: row \"sacred/2201\" field \"hook\": card 2201: its class acts on "
         "[fightAttrHook], its row lists [fightAttrHook, fightEndHook]"},
        {"a row without the hooks its class acts on",
         [](Record& t) { t["sacred"]["2502"]["hook"] = Record::array(); },
         "Data/sacred_card: row \"sacred/2502\" field \"hook\": card 2502: its class acts on "
         "[fightAttrHook, hurtStartHook], its row lists []"},
        {"hooks and no class", [](Record& t) { t["sacred"]["2299"] = t["sacred"]["2201"]; },
         "Data/sacred_card: row \"sacred/2299\" field \"hook\": card 2299 lists the hooks "
         "[fightAttrHook] but no card class acts on them"},
        {"a class and no row", [](Record& t) { t["sacred"].erase("2224"); },
         "Data/sacred_card: row \"2224\" field \"\": card 2224 has a card class but no row"},
    };
    for (const auto& c : cases) {
        Record table = test_tables::loaded().get("SACRED_CARD");
        c.change(table);
        EXPECT_EQ(class_check_errors(table), std::vector<std::string>{c.error}) << c.what;
    }
    // A card acting inside its profession's behaviour lists no hooks and has
    // no class: nothing to report.
    Record table = test_tables::loaded().get("SACRED_CARD");
    ASSERT_TRUE(table["sacred"]["2507"]["hook"].empty());
    EXPECT_TRUE(class_check_errors(table).empty());
}

// A branch of a card's effect for a hook its class does not name would never
// run: the engine registers the card only under its row's hooks, which the
// start-up check holds equal to the class's. Each card, handed every other
// hook with a parameter that would tempt such a branch, changes nothing.
TEST(CardClasses, ACardDoesNothingOnAHookItsClassDoesNotName) {
    int cards = 0;
    for (const auto& [section, rows] : test_tables::loaded().get("SACRED_CARD").items())
        for (const auto& [id, row] : rows.items()) {
            const SacredCard* card = find_sacred_card(id);
            if (!card) continue;
            ++cards;
            const Record& param = dl::rec_get(row, "scParam");
            const std::string profession = dl::rec_str(param, "professionId", "101");
            std::string skill = dl::rec_str(param, "skillId", "normal");
            if (skill == "normal") skill = profession + "-01";
            card_test::CardLane lane;
            RoleBattle* holder = lane.profession_role(1, 2, {id}, profession);
            lane.card_role(2, 1, {});
            EnemyBattle* enemy = lane.enemy("8001", 1);
            lane.start_fight();
            holder->behaviour()->skillId = skill;
            std::vector<HitRecord> hits(1);
            hits[0].node = enemy;
            hits[0].hpDamage = 5;
            SacredHookArgs args;
            args.param = {{"type", "PosIdxMoveActive"}, {"skillId", skill},
                          {"skillLevel", "1"},          {"attackId", skill},
                          {"buffType", "armor"},        {"buffNum", 3.0},
                          {"hurtRolePid", 1},           {"hurtRoleIsEnemy", true}};
            args.hurtList = &hits;
            args.node = enemy;

            const card_test::Snapshot before = card_test::snapshot(lane, profession, &hits);
            for (size_t h = 0; h < CARD_HOOK_NAMES.size(); ++h) {
                const auto hook = static_cast<CardHook>(h);
                const auto& named = card->hooks();
                if (std::find(named.begin(), named.end(), hook) != named.end()) continue;
                SacredCardCall call(*holder->sacred_manage(), *holder, id, hook, args);
                card->on_hook(hook, call);
            }
            EXPECT_EQ(card_test::changes(before, card_test::snapshot(lane, profession, &hits)), "")
                << "card " << id;
        }
    EXPECT_GT(cards, 100);
}

TEST(CardClasses, ACardThatDiffersFromItsClassStopsStartUp) {
    TempFolder root;
    fs::create_directories(root / "Data");
    for (const auto& e : fs::directory_iterator(fs::path(DEWLANE_RESOURCE_DIR) / "Data"))
        fs::copy_file(e.path(), fs::path(root / "Data") / e.path().filename());
    Record cards = test_tables::loaded().get("SACRED_CARD");
    cards["sacred"]["2213"]["hook"] = Record::array({"killedHook"});
    std::ofstream(root / "Data/sacred_card.json", std::ios::binary) << dl::rec_dump(cards, 1);

    DataManager dm;
    std::string error;
    ASSERT_TRUE(dm.load_tables(DEWLANE_RESOURCE_DIR, &error, {sacred_card_class_check()})) << error;
    EXPECT_FALSE(dm.load_tables(root.path(), &error, {sacred_card_class_check()}));
    EXPECT_NE(error.find("Data/sacred_card: row \"sacred/2213\" field \"hook\": card 2213: its "
                         "class acts on [beInjuredHook], its row lists [killedHook]"),
              std::string::npos)
        << error;
}

// The engine's starting records are those the run keeps and the card texts
// read: their keys, values (whole or real) and order are what the archives
// hold, so a card class may not change them unnoticed.
TEST(CardClasses, TheEnginesStartingRecordsAreGatheredFromTheClassesInIdOrder) {
    EXPECT_EQ(SacredManage::privitePropsTemplate().dump(),
              Record({{"2210", {{"isFristSleep", false}}},
                      {"2212", {{"attackNum", 0}}},
                      {"2219", {{"isUsed", false}}},
                      {"2220", {{"isUsed", false}}},
                      {"2221", {{"isUsed", false}}},
                      {"2407", {{"isAdd", false}}},
                      {"2408", {{"isAdd", false}}},
                      {"2409", {{"isAdd", false}}},
                      {"2410", {{"isFristSleep", false}}},
                      {"2601", {{"isAdd", false}}},
                      {"2615", {{"isUsed", false}}},
                      {"2707", {{"hurtNum", 0.0}}},
                      {"2723", {{"armorNum", 0}, {"damage", 0}}},
                      {"2736", {{"isAdd", false}}},
                      {"2737", {{"hurtNum", 0}}},
                      {"2739", {{"isAdd", false}}},
                      {"2741", {{"isAdd", false}}}})
                  .dump());
    EXPECT_EQ(SacredManage::privitePerpetualPropsTemplate().dump(),
              Record({{"2220", {{"killNum", 0}}},
                      {"2221", {{"moveNum", 0}}},
                      {"2222", {{"beHurtNum", 0}}},
                      {"2534", {{"skillDmg", 0}}},
                      {"2539", {{"speedNum", 0}}},
                      {"2636", {{"time", 0.0}}}})
                  .dump());

    // A class registered later (here a stand-in for "2224") brings its values in.
    struct Counting : SacredCard {
        Counting() : SacredCard({CardHook::FightEnd}, {{"given", 0}}, Record::object()) {}
        void on_hook(CardHook, SacredCardCall&) const override {}
    };
    auto before = register_sacred_card("2224", std::make_shared<Counting>());
    EXPECT_EQ(SacredManage::privitePropsTemplate()["2224"], (Record{{"given", 0}}));
    EXPECT_EQ(SacredManage::privitePropsTemplate().size(), 18u);
    register_sacred_card("2224", before);
    EXPECT_FALSE(SacredManage::privitePropsTemplate().contains("2224"));
}
