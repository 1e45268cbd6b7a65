// Start-up loading of the unit, skill, card, camp and prop tables: a copy of
// the tables with one fault stops the load with a message that names the
// file and the row; a lookup of an absent row logs and gives nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Scripts/Global/TableRows.h"
#include "tests/support/role_tables_fixture.h"

using dl::Record;
namespace fs = std::filesystem;

namespace {

// A copy of the tables' files in a folder of its own, removed afterwards.
class TableCopy {
public:
    // The process id in the folder's name keeps test programs that run at the same time apart.
    // Within one process the name alone tells copies apart, so two that live at once need
    // different names. The old folder is removed first because copy_file fails on a file that
    // already exists, as one left by an aborted run would.
    explicit TableCopy(const std::string& name)
        : root_(fs::temp_directory_path() / dl::str("dewlane_tables_", name, "_", ::getpid())) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "Data");
        // Only the files named by the specs are copied. A test that loads a further table has to
        // write its file itself, as the dialogue test does.
        for (const auto& spec : table_specs_roles_skills_cards_camp())
            fs::copy_file(fs::path(DEWLANE_RESOURCE_DIR) / (spec.asset + ".json"),
                          file(spec.asset));
    }
    ~TableCopy() { fs::remove_all(root_); }

    // Asset names carry their folder but no ending: "Data/notice" becomes Data/notice.json under
    // the copy's root. The result need not exist, so write() can use it to make a new file.
    fs::path file(const std::string& asset) const { return root_ / (asset + ".json"); }
    const fs::path& root() const { return root_; }

    // Reads the copied file, lets the caller change the parsed table and writes it back. A failed
    // ASSERT_TRUE leaves only this method, not the calling test, and the file then stays as it was
    // copied.
    void edit(const std::string& asset, const std::function<void(Record&)>& change) const {
        Record table;
        std::string why;
        ASSERT_TRUE(read_table_file(file(asset), table, &why)) << why;
        change(table);
        write(asset, dl::rec_dump(table, 2));
    }
    // Replaces the whole file, or creates it, and takes the text as it is, so that a test can also
    // store something that is not JSON. The temporary stream is closed before the method returns,
    // and a load may follow at once.
    void write(const std::string& asset, const std::string& text) const {
        std::ofstream(file(asset), std::ios::binary) << text;
    }

private:
    fs::path root_;
};

// Loads into new StaticTables on each call, so rows of an earlier load can't hide a fault. An
// empty spec list stands for the usual tables, and "" is returned when the load succeeds.
std::string load_error(const TableCopy& copy, std::vector<TableSpec> specs = {}) {
    if (specs.empty()) specs = table_specs_roles_skills_cards_camp();
    StaticTables tables;
    std::string error;
    bool ok = tables.load(specs, copy.root(), &error);
    return ok ? "" : error;
}

} // namespace

// Shows that an unchanged copy loads without a fault, which the tests below rely on: what they see
// reported is then due to their own edit.
TEST(TableLoading, TheShippedTablesPassTheirChecks) {
    TableCopy copy("clean");
    EXPECT_EQ(load_error(copy), "");
}

// Each case makes one edit in one table, but the whole set is loaded, since many rules tie tables
// together, such as a card to a skill or a skill to its unit. Rows of a sectioned table are named
// "section/id", as in "sacred/2502". The shop template is a list, and its entry t[2] is expected
// as row "3".
TEST(TableLoading, AFaultyRowStopsTheLoadNamingFileRowAndField) {
    struct Case {
        const char* what;
        const char* asset;
        // Gets the whole parsed table by reference, so a case can change a field, add or drop a
        // row, or replace the table by a value of another shape.
        std::function<void(Record&)> change;
        std::vector<std::string> named; // all must appear in the message
    } cases[] = {
        {"missing stat",
         "Data/role_fight_dist",
         [](Record& t) { t["8001"].erase("hp"); },
         {"Data/role_fight_dist", "row \"8001\"", "field \"hp\"", "missing"}},
        {"stat as text",
         "Data/role_fight_dist",
         [](Record& t) { t["8404"]["volume"] = "2"; },
         {"Data/role_fight_dist", "row \"8404\"", "field \"volume\"", "whole number"}},
        {"real stat",
         "Data/role_fight_dist",
         [](Record& t) { t["103"]["armor"] = 50.0; },
         {"row \"103\"", "field \"armor\""}},
        {"volume out of range",
         "Data/role_fight_dist",
         [](Record& t) { t["8901"]["volume"] = 3; },
         {"row \"8901\"", "field \"volume\""}},
        {"unit id out of every range",
         "Data/role_fight_dist",
         [](Record& t) { t["7000"] = t["8001"]; },
         {"row \"7000\"", "not a unit id"}},
        {"bad resistance",
         "Data/role_fight_dist",
         [](Record& t) { t["102"]["resistance"].erase("sleep"); },
         {"row \"102\"", "field \"resistance.sleep\""}},
        {"unknown power of a level step",
         "Data/role_fight_dist",
         [](Record& t) {
             // Builds a list with one level step, {"spec": {"unlockSkill": "101-77"}}, which the
             // message names as upLevel[0]. The shipped rows have an empty upLevel, so the rule
             // for steps is only put to work by an edit like this.
             t["101"]["upLevel"] = Record::array({{{"spec", {{"unlockSkill", "101-77"}}}}});
         },
         {"row \"101\"", "upLevel[0].spec.unlockSkill", "101-77"}},
        {"skill list missing",
         "Data/role_skills",
         [](Record& t) { t["101-11"]["1"].erase("list"); },
         {"Data/role_skills", "row \"101-11\"", "field \"1.list\"", "missing"}},
        {"skill of an absent unit",
         "Data/role_skills",
         [](Record& t) { t["777-01"] = t["101-01"]; },
         {"row \"777-01\"", "owner \"777\""}},
        {"skill number without a kind",
         "Data/role_skills",
         [](Record& t) { t["101-25"] = t["101-11"]; },
         {"row \"101-25\"", "no skill kind"}},
        {"misspelt target",
         "Data/role_skills",
         [](Record& t) { t["8001-11"]["1"]["list"][0] = "front-enmey-1"; },
         {"row \"8001-11\"", "1.list", "front-enmey-1"}},
        {"damage range the wrong way round",
         "Data/role_skills",
         [](Record& t) { t["102-12"]["1"]["hp"] = "9-8"; },
         {"row \"102-12\"", "1.hp"}},
        {"unknown use type",
         "Data/role_skills",
         [](Record& t) { t["107-13"]["1"]["type"] = "drag"; },
         {"row \"107-13\"", "1.type"}},
        {"card bound to an absent skill",
         "Data/sacred_card",
         [](Record& t) { t["sacred"]["2502"]["scParam"]["skillId"] = "101-99"; },
         {"Data/sacred_card", "row \"sacred/2502\"", "scParam.skillId", "101-99"}},
        {"card bound to another profession's skill",
         "Data/sacred_card",
         [](Record& t) { t["sacred"]["2601"]["scParam"]["skillId"] = "101-01"; },
         {"row \"sacred/2601\"", "scParam.skillId"}},
        {"card in the wrong section",
         "Data/sacred_card",
         [](Record& t) {
             // The row moves to the other section unchanged, so its section is the only thing
             // wrong with it. It is copied before the erase, which would otherwise destroy the
             // source, and erased afterwards so that the id doesn't stand in two sections.
             t["spec"]["2201"] = t["sacred"]["2201"];
             t["sacred"].erase("2201");
         },
         {"row \"spec/2201\"", "section \"spec\""}},
        {"unknown hook",
         "Data/sacred_card",
         [](Record& t) { t["sacred"]["2201"]["hook"][0] = "fightStartHook"; },
         {"row \"sacred/2201\"", "field \"hook\"", "fightStartHook"}},
        {"role card without its binding",
         "Data/sacred_card",
         [](Record& t) { t["sacred"]["2703"].erase("scParam"); },
         {"row \"sacred/2703\"", "field \"scParam\"", "missing"}},
        {"missing section",
         "Data/sacred_card",
         [](Record& t) { t.erase("once"); },
         {"row \"once\"", "section is missing"}},
        {"unknown rarity",
         "Data/sacred_card",
         [](Record& t) { t["sacred"]["2401"]["rarity"] = "mythic"; },
         {"row \"sacred/2401\"", "field \"rarity\"", "mythic"}},
        {"rarity without its cost",
         "Data/sacred_card_rarity",
         [](Record& t) { t["epic"].erase("rarityProp"); },
         {"row \"epic\"", "rarityProp"}},
        {"prop price as a number",
         "Data/battle_prop",
         [](Record& t) { t["worm"]["dew"] = 15; },
         {"Data/battle_prop", "row \"worm\"", "\"dew\""}},
        {"shop slot of an absent prop",
         "Data/battle_prop_shop_tpl",
         [](Record& t) { t[2]["battlePropId"] = "bigHealBottle"; },
         {"Data/battle_prop_shop_tpl", "row \"3\"", "bigHealBottle"}},
        {"shop template short of a slot",
         "Data/battle_prop_shop_tpl",
         [](Record& t) { t.erase(t.size() - 1); },
         {"12 slots"}},
        {"camp scene type missing",
         "Data/game_scene_info",
         [](Record& t) { t.erase("-1"); },
         {"Data/game_scene_info", "row \"-1\""}},
        {"repair adds an absent ground prop",
         "Data/home_bottom_dist",
         [](Record& t) { t["4005"]["repairSuccessAddPropId"] = "3999"; },
         {"Data/home_bottom_dist", "row \"4005\"", "3999"}},
        {"unknown building state",
         "Data/home_bottom_dist",
         [](Record& t) { t["4006"]["defaultState"] = "open"; },
         {"row \"4006\"", "defaultState"}},
        {"ground prop without position",
         "Data/home_ground_dist",
         [](Record& t) { t["3104"].erase("posX"); },
         {"row \"3104\"", "posX"}},
        {"no notice",
         "Data/notice",
         [](Record& t) { t = Record::object(); },
         {"Data/notice", "holds no notice"}},
        {"text item without its key",
         "Data/notice",
         [](Record& t) { t["2024.05.26"]["contentArr"][0].erase("info"); },
         {"row \"2024.05.26\"", "contentArr[0].info"}},
        {"real revival price",
         "Data/revive_prop",
         [](Record& t) { t["3"]["coin"] = 2.5; },
         {"Data/revive_prop", "row \"3\"", "field \"coin\""}},
        {"table of the wrong shape",
         "Data/revive_prop",
         [](Record& t) { t = Record::array(); },
         {"Data/revive_prop", "(table)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The name is the same in every pass. That works because the copy is destroyed at the end
        // of the pass, folder and all, before the next one is made; it also gives each case
        // unedited files to start from.
        TableCopy copy("fault");
        copy.edit(c.asset, c.change);
        std::string error = load_error(copy);
        // Stops at the first fault that the load lets through, because the searches below would
        // only repeat that failure for each part.
        ASSERT_FALSE(error.empty());
        for (const auto& part : c.named)
            EXPECT_NE(error.find(part), std::string::npos) << "missing \"" << part << "\" in\n"
                                                           << error;
    }
}

// Covers faults found before a row can be checked, so the message has to name the file by its full
// path in the copy instead of a row.
TEST(TableLoading, AMissingOrUnreadableFileStopsTheLoadNamingIt) {
    struct Case {
        const char* what;
        const char* asset;
        const char* text; // null: the file is removed
        const char* named;
    } cases[] = {
        {"missing file", "Data/game_scene_info", nullptr, "file is missing"},
        {"not JSON", "Data/revive_prop", "{\"1\": {\"coin\": 20,", "not valid JSON"},
        {"empty file", "Data/sacred_card", "", "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TableCopy copy("file");
        // Tests the pointer, not the text: "" is a valid case that leaves a file of zero length,
        // while null takes the file away. The two are expected to give different messages.
        if (c.text)
            copy.write(c.asset, c.text);
        else
            fs::remove(copy.file(c.asset));
        std::string error = load_error(copy);
        EXPECT_NE(error.find(copy.file(c.asset).string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

// Role 101 invites with dialogue "20001". The two texts written here differ in that key alone, so
// it decides between the fault and the clean load. The other roles hold "-1", which is in neither
// text and still passes the second load, so it needs no dialogue.
TEST(TableLoading, HostelInvitationMustNameALoadedDialogue) {
    TableCopy copy("dialogue");
    std::vector<TableSpec> specs = table_specs_roles_skills_cards_camp();
    specs.push_back({"DIALOGUE_DATA", "Data/dialogue", nullptr});
    copy.write("Data/dialogue", R"({"20105": {}})");
    std::string error = load_error(copy, specs);
    EXPECT_NE(error.find("row \"101\" field \"inviteDialogueId\""), std::string::npos) << error;
    // Overwrites the file of the first load. The same copy can be used again because load_error
    // keeps nothing between calls.
    copy.write("Data/dialogue", R"({"20001": {}, "20105": {}})");
    EXPECT_EQ(load_error(copy, specs), "");
}

TEST(TableRows, LookupOfAnAbsentRowLogsTheTableAndTheId) {
    // Called for its effect, with the result unused: the lookups below go by table name alone and
    // need the tables to be loaded already.
    role_tables();
    struct Case {
        const char* table;
        const char* id;
        bool found;
    } cases[] = {
        {"ROLE_FIGHT_DIST_DATA", "8001", true},
        {"ROLE_FIGHT_DIST_DATA", "105", false},
        {"ROLE_SKILL_DATA", "108-14", true},
        {"ROLE_SKILL_DATA", "8601-11", false},
        {"REVIVE_PROP_DATA", "5", true},
        {"REVIVE_PROP_DATA", "6", false},
        {"BATTLE_PROP_DATA", "smallHealBottle", true},
        {"BATTLE_PROP_SHOP_TPL_DATA", "1", false}, // a list, not a keyed table
    };
    for (const auto& c : cases) {
        // A new capture for every case, so that the message of one absent row can't be taken for
        // that of the next.
        LogCapture log;
        const Record* row = find_table_row(c.table, c.id);
        EXPECT_EQ(row != nullptr, c.found) << c.table << " " << c.id;
        // Checks both directions: an absent row must log exactly this table and id, and a row that
        // was found must not log that message.
        EXPECT_EQ(log.has(dl::str("[DataManager] ", c.table, " 未找到 id: ", c.id)), !c.found);
    }
}

// The whole text has to be a number: digits with at most a minus sign in front. Leading zeros are
// accepted, so "007" gives 7, but a plus sign, a space or a trailing letter gives nothing. Twenty
// nines don't fit into int64_t and also give nothing, not a value cut to the limit.
TEST(TableRows, IdNumbersAreReadStrictly) {
    struct Case {
        const char* text;
        // Empty when the text is no id number. This keeps a failed reading apart from the valid
        // results 0 and -1.
        std::optional<int64_t> value;
    } cases[] = {
        {"8901", 8901},
        {"0", 0},
        {"-1", -1},
        {"007", 7},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+5", std::nullopt},
        {" 12", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(id_number(c.text), c.value) << "\"" << c.text << "\"";
}
