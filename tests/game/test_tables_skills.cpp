// The skill table as loaded from Data/role_skills.json, and the skill
// queries of RoleSkillMth.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Scripts/Method/RoleSkillMth.h"
#include "engine/core/node.h"
#include "tests/support/no_services.h"
#include "tests/support/role_tables_fixture.h"

using dl::Record;

namespace {

// Holds the skill table against rules on ids, fields, text keys and known values, then runs the
// queries of RoleSkillMth on that table and on small inline inputs. A skill id is an owner and a
// number joined by a hyphen; the helpers split it, and the number decides whether the row is an
// attack, a skill or a move. The table tests use RoleSkillMth themselves to get the kind and to
// parse targets, so a change in that class can fail them as well. Where a log message is expected,
// the LogCapture is created before the call that should write it.
const Record& skills() {
    return role_table("ROLE_SKILL_DATA");
}

// Cuts at the first hyphen. Without one, find() gives npos and the whole id is returned.
std::string owner_of(const std::string& id) {
    return id.substr(0, id.find('-'));
}

// "101-01" gives 1, because stoi drops the leading zero. Without a hyphen npos + 1 wraps to 0 and
// the whole text is parsed, so "101" would give 101.
int number_of(const std::string& id) {
    return std::stoi(id.substr(id.find('-') + 1));
}

// Owners such as 101 and the guest 501 lie below 1000, and units such as 8001 above. The tests
// expect a move only from the former.
bool is_player(const std::string& owner) {
    return std::stoi(owner) < 1000;
}

} // namespace

TEST(SkillTable, EveryOwnerHasOneAttackNumberedSkillsAndAMoveIfPlayer) {
    // Grouping by owner still keeps the table order within each vector, which the checks on the
    // first and last number rely on.
    std::map<std::string, std::vector<int>> numbers; // owner -> numbers in table order
    for (const auto& [id, rec] : skills().items())
        numbers[owner_of(id)].push_back(number_of(id));
    const Record& units = role_table("ROLE_FIGHT_DIST_DATA");
    for (const auto& [owner, nums] : numbers) {
        SCOPED_TRACE(owner);
        EXPECT_TRUE(units.contains(owner));
        ASSERT_FALSE(nums.empty());
        EXPECT_EQ(nums.front(), 1); // the one attack comes first
        // A player's last entry is the move, so it is held back from the run of skills checked
        // below.
        size_t moves = is_player(owner) ? 1 : 0;
        EXPECT_EQ(nums.size() >= 1 + moves, true);
        // Owner 108 has 1, 11, 12, 13, 14, 41: i runs from 1 to 4 and expects 11 to 14, leaving 41
        // to the check after the loop. Writing i + moves on the left avoids subtracting from an
        // unsigned size.
        for (size_t i = 1; i + moves < nums.size(); ++i)
            EXPECT_EQ(nums[i], 10 + static_cast<int>(i)); // skills numbered from 11
        if (moves) {
            EXPECT_EQ(nums.back(), 41);
        }
    }
    // Every profession and the guest own skills; camp figures and static objects none.
    for (const char* owner : {"101", "102", "103", "107", "108", "501"})
        EXPECT_TRUE(numbers.count(owner)) << owner;
    // count() looks up without inserting. The operator[] below would add a missing owner with an
    // empty vector, whose size of 0 then fails the check.
    for (const char* owner : {"104", "901", "902", "9001", "9004"})
        EXPECT_FALSE(numbers.count(owner)) << owner;
    EXPECT_EQ(numbers["8921"].size(), 5u);
    EXPECT_EQ(numbers["8601"].size(), 1u);
    EXPECT_EQ(numbers["8603"].size(), 1u);
    EXPECT_EQ(skills().size(), 94u);
}

// Each kind of skill has one exact field list, compared in order. The kind comes from
// get_skill_type, so the number in the id decides which fields the row must have.
TEST(SkillTable, LevelRecordsHoldTheFieldsOfTheirKind) {
    RoleSkillMth m;
    const std::vector<std::string> attack = {"type", "hp", "sp", "addSp", "addAv", "num", "list"};
    const std::vector<std::string> skill = {"type", "hp",    "sp",    "addSp", "addAv",
                                            "num",  "cutSp", "cutAv", "list"};
    const std::vector<std::string> move = {"type", "cutSp", "cutAv", "list"};
    // Row 501-41 is the one move that also has hp, and it costs 3 cutAv where the other moves cost
    // 2.
    const std::vector<std::string> guestMove = {"type", "hp", "cutSp", "cutAv", "list"};
    for (const auto& [id, rec] : skills().items()) {
        SCOPED_TRACE(id);
        // Besides its two texts a row holds the record of level "1" and nothing else, so adding a
        // second level means changing this line.
        EXPECT_EQ(keys_of(rec), (std::vector<std::string>{"title", "desc", "1"}));
        const Record& lv = rec.at("1");
        std::string kind = m.get_skill_type(id);
        bool player = is_player(owner_of(id));
        if (kind == "attack") {
            EXPECT_EQ(keys_of(lv), attack);
            EXPECT_EQ(lv.at("type"), "normal");
            // A player's attack gives 1 addAv, and that of any other unit gives 0.
            EXPECT_EQ(lv.at("addAv"), player ? 1 : 0);
        } else if (kind == "skill") {
            EXPECT_EQ(keys_of(lv), skill);
            EXPECT_EQ(lv.at("addAv"), 0);
            EXPECT_EQ(lv.at("cutAv"), 0);
            // The types of player skills aren't limited here; the "click" and "passive" ones are
            // checked by the value test below.
            if (!player) {
                EXPECT_TRUE(lv.at("type") == "normal" || lv.at("type") == "passive");
            }
        } else {
            // Numbers outside the three ranges give an empty kind, so a row numbered 10 or 20
            // stops the test here.
            ASSERT_EQ(kind, "move");
            EXPECT_EQ(keys_of(lv), id == "501-41" ? guestMove : move);
            EXPECT_EQ(lv.at("cutAv"), id == "501-41" ? 3 : 2);
            EXPECT_EQ(lv.at("cutSp"), 0);
            EXPECT_EQ(lv.at("list"), Record::array({"self"}));
        }
        // Moves have no sp field, and at() needs the key to exist.
        if (lv.contains("sp")) {
            EXPECT_EQ(lv.at("sp"), "0-0");
        }
        // Every target text in the table must be one the parser accepts, so a misspelt descriptor
        // fails here under the id of its row.
        for (const auto& d : lv.at("list"))
            EXPECT_TRUE(RoleSkillMth::parse_target_descriptor(d.get<std::string>())) << d;
    }
}

TEST(SkillTable, TextKeysFollowThePatternWithTheListedExceptions) {
    // These rows borrow the texts of another row. For 8202-12 the alias 8201-12 leads to the title
    // key DataInfo_RoleSkills_8201_12_Title.
    const std::map<std::string, std::string> alias = {
        {"8202-12", "8201-12"}, {"8204-12", "8201-12"}, {"8921-14", "8201-12"},
        {"8212-01", "8211-01"}, {"8212-12", "8211-13"}, {"8213-12", "8211-13"},
        {"8602-11", "8011-11"}, {"8603-01", "8011-01"}};
    for (const auto& [id, rec] : skills().items()) {
        std::string keyId = alias.count(id) ? alias.at(id) : id;
        // Changes the hyphen of the copied id into the underscore that the text keys use.
        keyId[keyId.find('-')] = '_';
        EXPECT_EQ(rec.at("title"), "DataInfo_RoleSkills_" + keyId + "_Title") << id;
        EXPECT_EQ(rec.at("desc"), "DataInfo_RoleSkills_" + keyId + "_Desc") << id;
    }
}

// Values that the behaviours of the units state for the rows they read.
TEST(SkillTable, ValuesNamedByTheBehavioursThatReadThem) {
    // The sentinels mark columns that aren't compared: "" for hp and -1 for the numbers. Zero is a
    // real expectation, so 8602-12 with cutSp 0 is checked while 8601-01 with -1 is not.
    struct Case {
        const char* id;
        const char* hp;        // "" when the row has none or it is not stated
        int num, addSp, cutSp; // -1 when not stated
        const char* type;
    } cases[] = {
        {"101-01", "3-5", 2, 10, -1, "normal"},    {"101-11", "21-22", 1, 0, -1, "click"},
        {"101-12", "6-6", 1, 0, -1, "click"},      {"101-13", "14-16", 1, 0, -1, "click"},
        {"101-14", "5-6", 4, 0, -1, "click"},      {"102-01", "10-12", 1, 22, -1, "normal"},
        {"102-11", "12-14", 1, 0, -1, "click"},    {"102-12", "8-9", 3, 0, -1, "click"},
        {"102-13", "15-16", 1, 0, -1, "click"},    {"102-14", "", -1, -1, -1, "passive"},
        {"103-01", "6-7", 1, 18, -1, "normal"},    {"103-11", "12-14", 1, 0, -1, "click"},
        {"103-12", "7-8", -1, 0, -1, "click"},     {"103-13", "16-16", 1, 0, -1, "click"},
        {"103-14", "22-22", 1, 0, -1, "click"},    {"501-01", "99-111", 3, 12, -1, "normal"},
        {"501-11", "342-365", 1, 0, -1, "click"},  {"501-12", "168-188", 1, 0, -1, "click"},
        {"501-41", "336-346", -1, -1, 0, "click"}, {"8001-01", "4-6", 1, 8, -1, "normal"},
        {"8001-11", "7-8", 1, 0, 20, "normal"},    {"8002-01", "3-4", 1, 8, -1, "normal"},
        {"8002-11", "8-10", 1, 0, 16, "normal"},   {"8003-01", "6-8", 1, 8, -1, "normal"},
        {"8003-11", "10-12", 1, 0, 18, "normal"},  {"8011-01", "6-8", 1, 10, -1, "normal"},
        {"8011-11", "14-16", 1, 0, 20, "normal"},  {"8012-01", "6-8", 1, 8, -1, "normal"},
        {"8012-11", "12-14", 1, 0, 16, "normal"},  {"8601-01", "7-7", 1, 0, -1, "normal"},
        {"8602-01", "0-0", 1, 30, -1, "normal"},   {"8602-11", "14-16", 1, 0, 20, "normal"},
        {"8602-12", "14-16", 1, 0, 0, "normal"},   {"8603-01", "6-8", 1, 0, -1, "normal"},
        {"8401-01", "10-12", 1, 0, -1, "normal"},  {"8401-11", "", -1, -1, 0, "passive"},
        {"8402-01", "10-11", 1, 20, -1, "normal"}, {"8402-11", "15-17", 1, 0, 28, "normal"},
        {"8403-01", "", -1, 20, -1, "normal"},     {"8403-11", "", -1, -1, 30, "normal"},
        {"8404-01", "13-15", 1, 15, -1, "normal"}, {"8404-11", "", -1, -1, 28, "normal"},
        {"8901-01", "10-12", 1, 20, -1, "normal"}, {"8901-11", "23-23", 1, 0, 45, "normal"},
        {"8901-12", "", -1, -1, 0, "passive"},     {"8921-01", "18-18", -1, 20, -1, "normal"},
        {"8921-11", "4-4", -1, 0, 18, "normal"},   {"8921-12", "18-18", -1, 0, 24, "normal"},
        {"8921-13", "", -1, -1, 0, "passive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const Record& lv = skills().at(c.id).at("1");
        EXPECT_EQ(lv.at("type"), c.type);
        // Tests the first character, so an empty string skips the comparison. The hp itself is
        // stored as text, for example "3-5".
        if (*c.hp) {
            EXPECT_EQ(lv.at("hp"), c.hp);
        }
        if (c.num >= 0) {
            EXPECT_EQ(lv.at("num"), c.num);
        }
        if (c.addSp >= 0) {
            EXPECT_EQ(lv.at("addSp"), c.addSp);
        }
        if (c.cutSp >= 0) {
            EXPECT_EQ(lv.at("cutSp"), c.cutSp);
        }
    }
}

// Pins the edges of the ranges: 00 to 09 is an attack, 11 to 19 a skill, 41 to 49 a move. The
// numbers 10, 20, 40, 50 and 99 give an empty kind without a message, while a missing or malformed
// number gives an empty kind and logs one.
TEST(RoleSkillMth, SkillKindFromTheNumberAfterTheHyphen) {
    struct Case {
        const char* id;
        const char* kind;
        bool error;
    } cases[] = {
        {"101-00", "attack", false},
        {"101-01", "attack", false},
        {"101-09", "attack", false},
        {"101-10", "", false},
        {"101-11", "skill", false},
        {"8921-14", "skill", false},
        {"101-19", "skill", false},
        {"101-20", "", false},
        {"101-40", "", false},
        {"101-41", "move", false},
        {"101-49", "move", false},
        {"101-50", "", false},
        {"101-99", "", false},
        {"101", "", true},
        {"101-", "", true},
        {"101-1a", "", true},
        {"", "", true},
    };
    RoleSkillMth m;
    for (const auto& c : cases) {
        // A capture for each case keeps the message of one id out of the check of the next.
        LogCapture log;
        EXPECT_EQ(m.get_skill_type(c.id), c.kind) << c.id;
        EXPECT_EQ(log.has("[RoleSkillMth] get_skill_type"), c.error) << c.id;
    }
}

TEST(RoleSkillMth, SkillTableInForceIsTheFightsCopyWhenGivenElseTheTable) {
    const StaticTables& tables = role_tables();
    NoServices none;
    // Compares addresses, so the query must hand back the table itself and not an equal copy.
    EXPECT_EQ(&RoleSkillMth().get_role_skill(tables), &tables.get("ROLE_SKILL_DATA"));
    // The copy has the same content as the table, so only its address shows which of the two was
    // returned.
    const Record fightCopy = tables.get("ROLE_SKILL_DATA");
    EXPECT_EQ(&RoleSkillMth().get_role_skill(tables, &fightCopy), &fightCopy);
}

TEST(RoleSkillMth, SkillListOfAUnitIsItsOwnSkillsInTableOrder) {
    const Record& table = skills();
    NoServices none;
    RoleSkillMth m;
    struct Case {
        const char* owner;
        std::vector<std::string> ids;
    } cases[] = {
        {"8921", {"8921-01", "8921-11", "8921-12", "8921-13", "8921-14"}},
        {"108", {"108-01", "108-11", "108-12", "108-13", "108-14", "108-41"}},
        {"8601", {"8601-01"}},
        // The owner is the whole text before the hyphen, not a prefix of it.
        {"10", {}},
        {"80", {}},
        {"999", {}},
    };
    for (const auto& c : cases) {
        LogCapture log;
        Record list = m.get_role_skill_list(table, c.owner);
        // ASSERT, because the loop below indexes the list up to the expected size.
        ASSERT_EQ(list.size(), c.ids.size()) << c.owner;
        for (size_t i = 0; i < c.ids.size(); ++i) {
            EXPECT_EQ(list[i].at("skId"), c.ids[i]);
            EXPECT_EQ(list[i].at("skInfo"), skills().at(c.ids[i]));
        }
        // The "not found" message must appear exactly when the list is empty, so a unit that has
        // skills must not log it.
        EXPECT_EQ(log.has("[RoleSkillMth] get_role_skill_list 未找到技能"), c.ids.empty())
            << c.owner;
    }
}

// Expected records are compared as dumped text, so key order counts too. Plain "self" has no
// direction and idx 0; "road-enemy-3" names no side and gets "front".
TEST(RoleSkillMth, TargetDescriptorsTurnIntoTargetRecords) {
    struct Case {
        const char* text;
        const char* record; // "" when the descriptor is refused
    } cases[] = {
        {"self", R"({"isEnemy":false,"isSelf":true,"isRoad":false,"idx":0})"},
        {"front-enemy-1",
         R"({"direction":"front","isEnemy":true,"isSelf":false,"isRoad":false,"idx":1})"},
        {"back-enemy-1",
         R"({"direction":"back","isEnemy":true,"isSelf":false,"isRoad":false,"idx":1})"},
        {"front-role-5",
         R"({"direction":"front","isEnemy":false,"isSelf":false,"isRoad":false,"idx":5})"},
        {"road-enemy-3",
         R"({"direction":"front","isEnemy":true,"isSelf":false,"isRoad":true,"idx":3})"},
        {"road-role-2",
         R"({"direction":"front","isEnemy":false,"isSelf":false,"isRoad":true,"idx":2})"},
        {"self-road-front-1",
         R"({"direction":"front","isEnemy":false,"isSelf":true,"isRoad":true,"idx":1})"},
        {"self-road-back-1",
         R"({"direction":"back","isEnemy":false,"isSelf":true,"isRoad":true,"idx":1})"},
        {"self-role-back-2",
         R"({"direction":"back","isEnemy":false,"isSelf":true,"isRoad":false,"idx":2})"},
        {"front-enemy", ""},
        {"front-enemy-x", ""},
        {"side-enemy-1", ""},
        {"self-road-up-1", ""},
        {"road--1", ""},
        {"", ""},
    };
    RoleSkillMth m;
    Record list = Record::array();
    std::vector<std::string> accepted;
    for (const auto& c : cases) {
        // The result is empty for a refused descriptor and is turned into "" below, to match the
        // case table.
        auto r = RoleSkillMth::parse_target_descriptor(c.text);
        EXPECT_EQ(r ? dl::rec_dump(*r) : "", c.record) << c.text;
        // The list gets all 15 texts, refused ones included, while accepted keeps only the 9
        // records that should come out of it.
        list.push_back(c.text);
        if (*c.record) accepted.push_back(c.record);
    }
    // The list form keeps the order and skips (and logs) refused descriptors.
    LogCapture log;
    Record records = m.handle_role_skill_list(list);
    ASSERT_EQ(records.size(), accepted.size());
    for (size_t i = 0; i < accepted.size(); ++i)
        EXPECT_EQ(dl::rec_dump(records[i]), accepted[i]);
    EXPECT_TRUE(log.has("[RoleSkillMth] handle_role_skill_list"));
}

// Among the entries whose take is true, the first with an attack number wins. In the first case
// 101-11 is passed over as a skill and 101-03 comes before 101-01, so it is chosen despite its
// higher number.
TEST(RoleSkillMth, TheTakenAttackIsTheFirstTakenAttackInMapOrder) {
    struct Case {
        const char* skillMap;
        const char* taken; // "" for none
    } cases[] = {
        // The map's order counts, not the id's number.
        {R"({"101-11":{"level":"2","take":true},"101-03":{"level":"2","take":true},
             "101-01":{"level":"1","take":true}})",
         R"({"skillId":"101-03","level":"2"})"},
        {R"({"101-01":{"level":"1","take":false},"101-02":{"level":"3","take":true}})",
         R"({"skillId":"101-02","level":"3"})"},
        // Skills and moves that are taken are not attacks.
        {R"({"101-11":{"level":"1","take":true},"101-41":{"level":"1","take":true}})", ""},
        {R"({"101-01":{"level":"1","take":false}})", ""},
        {R"({})", ""},
        {R"([])", ""},
    };
    RoleSkillMth m;
    for (const auto& c : cases) {
        auto taken = m.get_role_take_attack(Record::parse(c.skillMap));
        // The result holds only the id and the level, which stays text as in the map. An empty
        // array is accepted and gives none, like an empty object.
        EXPECT_EQ(taken ? dl::rec_dump(*taken) : "", c.taken) << c.skillMap;
    }
}

namespace {
// A skill list item as the camp's skill choice has them: a "take" property.
struct TakeItem : dl::Node {
    // The getter captures the flag by value, since it is called long after the constructor's
    // argument is gone.
    explicit TakeItem(bool take) {
        add_property(
            "take", [take] { return dl::Value(take); }, nullptr);
    }
};
} // namespace

TEST(RoleSkillMth, TakenSkillsOfAListWidgetAreCountedByTheirTakeProperty) {
    dl::Node list("SkillList");
    list.make_child<TakeItem>(true);
    list.make_child<TakeItem>(false);
    list.make_child<TakeItem>(true);
    list.make_child<dl::Node>("Decoration"); // no take property: not a skill item
    RoleSkillMth m;
    // Of the four children, two have a take that is true; the one with false and the plain node
    // don't count.
    EXPECT_EQ(m.get_role_take_skill_num(&list), 2);
    // A null list is valid input and counts as zero taken skills.
    EXPECT_EQ(m.get_role_take_skill_num(nullptr), 0);
}
