// The unit table as loaded from Data/role_fight_dist.json: its rows, their
// forms and the values that the unit kinds and behaviours rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "tests/support/role_tables_fixture.h"

using dl::Record;

namespace {

const Record& units() {
    return role_table("ROLE_FIGHT_DIST_DATA");
}

// Appends the lists in the order of the arguments by a fold over the comma operator, which runs
// from left to right. The order of the result counts, because it is compared with the row order of
// the table.
template <class... L> std::vector<std::string> join(const L&... lists) {
    std::vector<std::string> out;
    (out.insert(out.end(), lists.begin(), lists.end()), ...);
    return out;
}

// The fields in the order in which a row must hold them, since the comparison is by position as
// well as by name. Roles and the guest have a profession name and a dialogue but no dew, volume or
// handbook count.
const std::vector<std::string> kRoleFields = {"nickname",
                                              "professionname",
                                              "bleedColor",
                                              "desc",
                                              "inviteDialogueId",
                                              "hp",
                                              "sp",
                                              "initSp",
                                              "av",
                                              "initAv",
                                              "armor",
                                              "speed",
                                              "resistance",
                                              "upLevel"};
// The form of every row that is neither a role nor a camp figure, so static objects follow it as
// well as enemies and bosses.
const std::vector<std::string> kEnemyFields = {
    "nickname", "bleedColor", "desc", "hp",     "sp",          "initSp",     "av",     "initAv",
    "armor",    "speed",      "dew",  "volume", "handbookMax", "resistance", "upLevel"};
// The order serves twice: as the key order inside "resistance", and as the meaning of the
// positions in the short lists of ValuesNamedByTheUnitsThatUseThem. There {0, 15, 20} stands for
// displacement 0, slow 15 and bleed 20.
const std::vector<std::string> kResistances = {"displacement", "slow", "bleed", "tired", "sleep"};

// Answers which form a row has, not whether it is playable: the empty row 104 and the guest 501
// count too. The id must begin with a number, or std::stoi throws.
bool is_role_id(const std::string& id) {
    int n = std::stoi(id);
    return (n >= 101 && n <= 108) || n == 501;
}

// These rows hold only a nickname and a description. Tests that read stats with at() have to leave
// them out first, as at() throws on a missing key.
bool is_camp_id(const std::string& id) {
    return id == "901" || id == "902";
}

} // namespace

TEST(UnitTable, RowsStandInTableOrderGroupedByKind) {
    // Roles (with the added professions 107 and 108 after the empty row 104),
    // the guest, the camp figures, enemies, bosses and static objects.
    std::vector<std::string> enemies =
        join(std::vector<std::string>{"8001", "8002", "8003", "8011", "8012"}, ids(8201, 8204),
             ids(8211, 8213), ids(8401, 8404), ids(8601, 8603));
    // Makes 37 rows: 9 roles and camp figures, 19 enemies, 4 bosses and 5 static objects. The
    // bounds given to ids() are both included, so ids(8201, 8204) stands for four ids.
    std::vector<std::string> expected = join(
        std::vector<std::string>{"101", "102", "103", "104", "107", "108", "501", "901", "902"},
        enemies, std::vector<std::string>{"8901", "8921", "8941", "8991"}, ids(9001, 9005));
    EXPECT_EQ(keys_of(units()), expected);
}

TEST(UnitTable, EveryRowHasTheFieldsOfItsFormInOrder) {
    const std::vector<std::string> camp = {"nickname", "desc"};
    for (const auto& [id, row] : units().items()) {
        // What is neither camp figure nor role falls through to the enemy form, so a row of a new
        // kind is held to that form until it gets a branch here.
        const auto& fields = is_camp_id(id) ? camp : is_role_id(id) ? kRoleFields : kEnemyFields;
        EXPECT_EQ(keys_of(row), fields) << id;
        // Camp figures have no resistance and skip this part. For the others the level steps must
        // be an empty list, not a missing key or null.
        if (row.contains("resistance")) {
            EXPECT_EQ(keys_of(row.at("resistance")), kResistances) << id;
            EXPECT_EQ(row.at("upLevel"), Record::array()) << id;
        }
        for (const auto& [field, value] : row.items()) {
            // Texts, lists and objects are passed over. A number written as 50.0 is a number but
            // not an integer one, and fails here even though its value is whole.
            if (value.is_number()) {
                EXPECT_TRUE(value.is_number_integer()) << id << " " << field;
            }
        }
    }
}

TEST(UnitTable, HandbookListsTheNineteenEnemiesWithACount) {
    std::vector<std::string> listed;
    // The default 0 keeps out rows without the field, such as roles and camp figures, along with
    // those that state 0. What remains is 16 enemies and 3 bosses; 8601 to 8603 and 8991 are not
    // among them.
    for (const auto& [id, row] : units().items())
        if (dl::rec_int(row, "handbookMax", 0) > 0) listed.push_back(id);
    std::vector<std::string> expected = {"8001", "8002", "8003", "8011", "8012", "8201", "8202",
                                         "8203", "8204", "8211", "8212", "8213", "8401", "8402",
                                         "8403", "8404", "8901", "8921", "8941"};
    EXPECT_EQ(listed, expected);
}

TEST(UnitTable, StatsFollowTheRulesOfEachKind) {
    for (const auto& [id, row] : units().items()) {
        if (is_camp_id(id)) continue;
        int n = std::stoi(id);
        // The guest is taken out of "role" because its action values differ, although its row has
        // the role form. Enemies and bosses are what is left when the three flags are false.
        bool statik = n > 9000, guest = n == 501, role = is_role_id(id) && !guest;
        SCOPED_TRACE(id);
        EXPECT_EQ(row.at("sp"), statik ? 0 : 100);
        EXPECT_EQ(row.at("av"), role ? 5 : guest ? 6 : 1);
        // Gives 2 for the roles and the guest and 0 for the rest. Row 104 counts as a role, with
        // "av" 5 like the others, but starts at 0 because it is the empty row.
        EXPECT_EQ(row.at("initAv"), (role && id != "104") || guest ? 2 : 0);
        // Role 101 is the only one with a dialogue of its own; the other roles and the guest hold
        // "-1". Enemies, bosses and static objects don't have the field, and for them the lookup
        // is expected to equal an empty Record.
        EXPECT_EQ(dl::rec_get(row, "inviteDialogueId"),
                  role || guest ? Record(id == "101" ? "20001" : "-1") : Record());
        // Enemies, bosses and static objects alike, as the lowest enemy id is 8001. The rows below
        // have no volume, and at() would throw on them.
        if (n > 8000) {
            EXPECT_EQ(row.at("armor"), 0);
            EXPECT_TRUE(row.at("volume") == 1 || row.at("volume") == 2);
        }
        if (statik) {
            EXPECT_EQ(row.at("speed"), 0);
            for (const auto& r : kResistances)
                EXPECT_EQ(row.at("resistance").at(r), 999);
        }
    }
}

// Values that the behaviours and rooms of these units state on their own.
TEST(UnitTable, ValuesNamedByTheUnitsThatUseThem) {
    struct Case {
        const char* id;
        int hp, speed, dew, volume, initSp;
        std::vector<int> resistance; // empty: not stated
    } cases[] = {
        {"8001", 90, 28, 8, 1, 10, {0, 15, 20}},
        {"8002", 80, 26, 8, 1, 10, {0, 15, 20}},
        {"8003", 115, 24, 10, 1, 10, {15, 15, 20}},
        {"8011", 100, 30, 12, 1, 10, {0, 10, 0}},
        {"8012", 130, 24, 14, 1, 10, {30, 10, 10}},
        {"8601", 25, 15, 0, 1, 10, {0, 0, 0}},
        {"8602", 100, 21, 6, 1, 10, {0, 10, 10}},
        {"8603", 80, 26, 6, 1, 10, {0, 10, 0}},
        {"8401", 200, 25, 18, 1, 10, {}},
        {"8402", 170, 32, 18, 1, 10, {}},
        {"8403", 140, 27, 17, 1, 10, {}},
        {"8404", 225, 41, 28, 2, 10, {}},
        {"8901", 300, 28, 34, 2, 10, {}},
        {"8921", 300, 34, 48, 1, 10, {}},
        {"8941", 400, 44, 64, 1, 10, {100, 0, 30, 80, 80}},
        {"8991", 6888, 32, 999, 2, 0, {500, 500, 500, 500, 500}},
        {"9001", 140, 0, 0, 2, 0, {999, 999, 999, 999, 999}},
        {"9002", 110, 0, 0, 2, 0, {999, 999, 999, 999, 999}},
    };
    for (const auto& c : cases) {
        const Record& row = units().at(c.id);
        SCOPED_TRACE(c.id);
        EXPECT_EQ(row.at("hp"), c.hp);
        EXPECT_EQ(row.at("speed"), c.speed);
        EXPECT_EQ(row.at("dew"), c.dew);
        EXPECT_EQ(row.at("volume"), c.volume);
        EXPECT_EQ(row.at("initSp"), c.initSp);
        // Runs over the stated values only, so a list of three checks the first three resistances
        // and an empty list checks none.
        for (size_t i = 0; i < c.resistance.size(); ++i)
            EXPECT_EQ(row.at("resistance").at(kResistances[i]), c.resistance[i]) << kResistances[i];
    }
    // A room whose starting enemies are 8001 and 8002 is worth 16 dew.
    EXPECT_EQ(units().at("8001").at("dew").get<int>() + units().at("8002").at("dew").get<int>(),
              16);
}

TEST(UnitTable, TextKeysFollowTheirPatternWithTheListedExceptions) {
    // Static objects carry their name as plain text in the table, where the other rows hold a text
    // key.
    struct Plain {
        const char* id;
        const char* nickname;
    } statics[] = {{"9001", "巨石"},
                   {"9002", "损毁的船只"},
                   {"9003", "可怜哥布林（头着地）"},
                   {"9004", "日之塔"},
                   {"9005", "月之塔"}};
    for (const auto& [id, row] : units().items()) {
        SCOPED_TRACE(id);
        // Row 8602 uses the keys of 8902, so its nickname is
        // "DataInfo_RoleFightDist_8902_Nickname". A key built from its own id would not match the
        // table.
        std::string keyId = id == "8602" ? "8902" : id;
        auto key = [&](const char* field) {
            return dl::str("DataInfo_RoleFightDist_", keyId, "_", field);
        };
        bool empty = id == "104";
        // The guest has a nickname and a profession name but no description, so it is listed here
        // and not under "empty".
        bool noDesc = empty || id == "501" || is_camp_id(id) || std::stoi(id) > 9000;
        // Set to the key first and then replaced for the static objects, whose ids are in the list
        // above.
        std::string nickname = empty ? "" : key("Nickname");
        for (const auto& s : statics)
            if (id == s.id) nickname = s.nickname;
        EXPECT_EQ(row.at("nickname"), nickname);
        EXPECT_EQ(row.at("desc"), noDesc ? "" : key("Desc"));
        if (is_role_id(id)) {
            EXPECT_EQ(row.at("professionname"), empty ? "" : key("Professionname"));
        }
    }
}

// Each value of 107 and 108 must lie between the lowest and the highest value of 101 to 103, both
// included. Where the three agree, nothing else is allowed: their "sp" is 100, so it must be 100
// here too. Row 104 is no neighbour, because its empty row would widen the range.
TEST(UnitTable, AddedProfessionsFitBetweenTheirNeighbours) {
    const char* neighbours[] = {"101", "102", "103"};
    for (const char* id : {"107", "108"}) {
        const Record& row = units().at(id);
        SCOPED_TRACE(id);
        EXPECT_EQ(row.at("bleedColor"), "#272720");
        for (const char* stat : {"hp", "sp", "initSp", "av", "initAv", "armor", "speed"}) {
            // Start values outside the range of the stats, 2^30 above and -1 below, so that the
            // first neighbour sets both bounds.
            int lo = 1 << 30, hi = -1;
            for (const char* n : neighbours) {
                lo = std::min(lo, units().at(n).at(stat).get<int>());
                hi = std::max(hi, units().at(n).at(stat).get<int>());
            }
            EXPECT_GE(row.at(stat).get<int>(), lo) << stat;
            EXPECT_LE(row.at(stat).get<int>(), hi) << stat;
        }
        for (const auto& r : kResistances) {
            // The bounds are taken anew for each resistance, so a high value in one can't make
            // room for a high value in another.
            int lo = 1 << 30, hi = -1;
            for (const char* n : neighbours) {
                lo = std::min(lo, units().at(n).at("resistance").at(r).get<int>());
                hi = std::max(hi, units().at(n).at("resistance").at(r).get<int>());
            }
            EXPECT_GE(row.at("resistance").at(r).get<int>(), lo) << r;
            EXPECT_LE(row.at("resistance").at(r).get<int>(), hi) << r;
        }
    }
}

// The cases sit on the edges of the ranges: 8900 and 9000 belong to neither kind, bosses lie
// between them, and static objects begin at 9001 with no upper end, as 12000 shows. An id that
// isn't a number gets false from both questions and an error in the log.
TEST(BattleRoleMth, UnitKindsFromTheIdRange) {
    struct Case {
        const char* id;
        bool boss, statik, error;
    } cases[] = {
        {"101", false, false, false}, {"8900", false, false, false}, {"8901", true, false, false},
        {"8991", true, false, false}, {"8999", true, false, false},  {"9000", false, false, false},
        {"9001", false, true, false}, {"9005", false, true, false},  {"12000", false, true, false},
        {"89x1", false, false, true}, {"", false, false, true},      {" 8901", false, false, true},
    };
    BattleRoleMth m;
    for (const auto& c : cases) {
        // Made anew for each case, so that the error logged for "89x1" doesn't count for the ids
        // after it. A well-formed id must log nothing under this tag, even when both answers are
        // false.
        LogCapture log;
        EXPECT_EQ(m.is_boss_role(c.id), c.boss) << c.id;
        EXPECT_EQ(m.is_static_role(c.id), c.statik) << c.id;
        EXPECT_EQ(log.has("[BattleRoleMth]"), c.error) << c.id;
    }
    // Every row of the table agrees with its kind.
    for (const auto& [id, row] : units().items()) {
        int n = std::stoi(id);
        EXPECT_EQ(m.is_boss_role(id), n > 8900 && n < 9000) << id;
        EXPECT_EQ(m.is_static_role(id), n > 9000) << id;
    }
}
