// Contents of the fight room tables and the task table, re-derived from the
// counts and invariants that the game's design states for them.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/support/world_tables_fixture.h"

using world_test::get;

namespace {

// Checks the fight room tables and the task table by flattening nested records into short strings
// and comparing these with literals written in each test. The helpers turn values, lists, layouts
// and whole maps into text, so one failed comparison prints a whole cell or map. Some tests hold
// totals and rules against all rows, others compare chosen rows or tasks column by column. Field
// order counts as well, because keys are joined in the order in which items() yields them. No test
// changes a table, so the tests don't depend on the order they run in.
std::string str_of(const Record& r) {
    return r.is_string() ? r.get<std::string>() : r.dump();
}

// "8001:1 8001:5" for enemies, "19008:120 19002:300" for ground props.
std::string pairs(const Record& list, const char* a, const char* b) {
    // The separator is added only once s has content, so there is no leading or trailing space and
    // an empty list gives "", which the case tables use for "none".
    std::string s;
    for (const auto& e : list)
        s += (s.empty() ? "" : " ") + str_of(e[a]) + ":" + str_of(e[b]);
    return s;
}

// Keeps only the "cmd" of each step, in list order; other fields of a step don't take part in the
// comparisons made with this.
std::string commands(const Record& ctx) {
    std::string s;
    for (const auto& c : ctx)
        s += (s.empty() ? "" : " ") + c["cmd"].get<std::string>();
    return s;
}

// Numbers go through dump() in str_of, so a list holding 1 and 0.5 becomes "1 0.5", while strings
// are joined without quotes.
std::string texts(const Record& list) {
    std::string s;
    for (const auto& e : list)
        s += (s.empty() ? "" : " ") + str_of(e);
    return s;
}

// Gives "road X_n", "weather X_n", both joined by a comma, or "-" when the row has neither field.
// The type and the level must both be strings, since they are read with get<std::string>().
std::string layout_of(const Record& row) {
    std::string s;
    if (row.contains("initRoad"))
        s += "road " + row["initRoad"]["type"].get<std::string>() + "_" +
             row["initRoad"]["level"].get<std::string>();
    if (row.contains("initWeather"))
        s += (s.empty() ? "" : ", ") + std::string("weather ") +
             row["initWeather"]["type"].get<std::string>() + "_" +
             row["initWeather"]["level"].get<std::string>();
    return s.empty() ? "-" : s;
}

// Looks an id up in the normal, boss and special tables in turn and returns the first hit. An
// unknown id yields a null record, so the caller has to test is_object() before it reads a field.
const Record& room_row(const std::string& id) {
    for (const char* t : {"ROOM_ENEMY_NORMAL_DATA", "ROOM_ENEMY_BOSS_DATA", "ROOM_ENEMY_SPEC_DATA"})
        if (get(t).contains(id)) return get(t)[id];
    // Static because the function returns a reference, which has to outlive the call.
    static const Record none;
    return none;
}

// One room record of a fixed map, written short: "Sj:15006", "Sw[2201,2203]",
// "Sd{50,50,0,0}", "Zy{500,50,50,10}".
std::string room_sig(const Record& r) {
    std::string type = r["type"].get<std::string>();
    std::string s = type;
    // These types print their specId. For the others it is left out here;
    // RoomRecordsCarryTheTemplateFields checks that they hold "-1".
    if (type == "Mas" || type == "TsMas" || type == "Sj" || type == "Boss")
        s += ":" + r["specId"].get<std::string>();
    // The brackets are written even for an empty card list, so "Sw[]" means a card room without
    // fixed cards.
    if (type == "Sw") {
        std::string cards;
        for (const auto& c : r["cardList"])
            cards += (cards.empty() ? "" : ",") + c["id"].get<std::string>();
        s += "[" + cards + "]";
    }
    // A null probabilityRule adds no braces, which is how "Sd" and "Sd{50,50,0,0}" differ in task
    // 1991. The numbers run from legendary down to common.
    if ((type == "Sw" || type == "Sd") && r["probabilityRule"].is_object()) {
        const Record& p = r["probabilityRule"];
        s += "{" + p["legendary"].dump() + "," + p["epic"].dump() + "," + p["rare"].dump() + "," +
             p["common"].dump() + "}";
    }
    if (type == "Zy") {
        const Record& p = r["propNum"];
        s += "{" + p["coin"].dump() + "," + p["5001"].dump() + "," + p["5002"].dump() + "," +
             p["5003"].dump() + "}";
    }
    return s;
}

// Rooms are joined by spaces and scenes by " / ", so "Ts Hf / Ts" stands for two scenes, the first
// with two rooms. A task without maps gives "".
std::string map_sig(const Record& maps) {
    std::string s;
    for (const auto& scene : maps) {
        if (!s.empty()) s += " / ";
        std::string rooms;
        for (const auto& r : scene)
            rooms += (rooms.empty() ? "" : " ") + room_sig(r);
        s += rooms;
    }
    return s;
}

} // namespace

// Counts rows per level and ties the id of a normal room to its scene and level. The windows hold
// 19, 44 and 14 ids and the level counts add up to 77 as well, so with unique ids no number in a
// window is missing.
TEST(FightRooms, RowsPerLevelAndIdRanges) {
    std::map<int, int> normal, boss;
    for (const auto& [id, row] : get("ROOM_ENEMY_NORMAL_DATA").items()) {
        ++normal[row["level"].get<int>()];
        int n = std::stoi(id);
        EXPECT_TRUE((n >= 10002 && n <= 10020) || (n >= 11001 && n <= 11044) ||
                    (n >= 12001 && n <= 12014))
            << id;
        // Scene-1 rooms are of levels 1-3, scene-2 rooms 4-6, scene-3 rooms 7-8.
        int level = row["level"].get<int>();
        // Integer division gives the scene from the thousands of the id: 10002 / 1000 - 9 = 1,
        // 11044 gives 2 and 12014 gives 3.
        int scene = n / 1000 - 9;
        EXPECT_TRUE((scene == 1 && level <= 3) || (scene == 2 && level >= 4 && level <= 6) ||
                    (scene == 3 && level >= 7 && level <= 8))
            << id;
    }
    EXPECT_EQ(normal, (std::map<int, int>{
                          {1, 3}, {2, 7}, {3, 9}, {4, 11}, {5, 20}, {6, 13}, {7, 7}, {8, 7}}));
    // operator[] starts a missing level at 0, so the map ends up with exactly the levels that
    // occur and an unexpected one fails the comparison.
    for (const auto& [id, row] : get("ROOM_ENEMY_BOSS_DATA").items())
        ++boss[row["level"].get<int>()];
    EXPECT_EQ(boss, (std::map<int, int>{{3, 1}, {6, 1}, {9, 1}}));

    // A vector, not a set, so the order of the rows in the table is checked together with their
    // ids.
    std::vector<std::string> ids;
    for (const auto& [id, row] : get("ROOM_ENEMY_BOSS_DATA").items())
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<std::string>{"13501", "13601", "13701"}));
    ids.clear();
    for (const auto& [id, row] : get("ROOM_ENEMY_SPEC_DATA").items())
        ids.push_back(id);
    EXPECT_EQ(ids,
              (std::vector<std::string>{"14001", "14002", "14003", "14004", "14501", "14502"}));
}

// Counts over all 86 rows, taken from the room list: a slip in a cell shows
// up in one of them.
TEST(FightRooms, TagsLayoutsAndTotals) {
    // The tag counts add up to the 86 rows. The layout counts add up to 95, because a row with
    // both road and weather is counted under each: nine rows have both.
    std::map<std::string, int> tags, layouts;
    int enemies = 0, props = 0;
    long sumX = 0;
    std::set<std::string> fields;
    for (const char* t :
         {"ROOM_ENEMY_NORMAL_DATA", "ROOM_ENEMY_BOSS_DATA", "ROOM_ENEMY_SPEC_DATA"}) {
        for (const auto& [id, row] : get(t).items()) {
            // The whole tag list is one key, so "murloc pig" is counted apart from "murloc" and
            // from "pig", and the order of the tags matters.
            ++tags[texts(row["tags"])];
            if (row.contains("initRoad"))
                ++layouts[row["initRoad"]["type"].get<std::string>() + "_" +
                          row["initRoad"]["level"].get<std::string>()];
            if (row.contains("initWeather"))
                ++layouts[row["initWeather"]["type"].get<std::string>() + "_" +
                          row["initWeather"]["level"].get<std::string>()];
            // Rows with neither field get a bucket of their own, so losing a road or weather cell
            // raises this count as well as lowering the other.
            if (layout_of(row) == "-") ++layouts["-"];
            enemies += int(row["enemyList"].size());
            // The number of props alone would miss a changed position, which is why their posX
            // values are summed too.
            props += int(row["propPos"].size());
            for (const auto& p : row["propPos"])
                sumX += p["posX"].get<int>();
            // The fields of a row, in order; road and weather stand between
            // dialogue and enemyList.
            std::string order;
            for (const auto& [k, v] : row.items())
                order += k + " ";
            // Collects each distinct field order once. The comparison below works both ways: a new
            // shape fails, and so does one of the four that no row has any more.
            fields.insert(order);
        }
    }
    EXPECT_EQ(tags, (std::map<std::string, int>{{"slime", 11},
                                                {"goblin", 10},
                                                {"murloc", 14},
                                                {"murloc pig", 25},
                                                {"pig", 6},
                                                {"shadow", 15},
                                                {"slime goblin", 4},
                                                {"light", 1}}));
    EXPECT_EQ(layouts, (std::map<std::string, int>{{"-", 49},
                                                   {"thistlesRoad_1", 16},
                                                   {"thistlesRoad_2", 6},
                                                   {"fireRoad_1", 7},
                                                   {"fireRoad_2", 5},
                                                   {"firestore_1", 6},
                                                   {"firestore_2", 6}}));
    EXPECT_EQ(enemies, 219);
    EXPECT_EQ(props, 223);
    EXPECT_EQ(sumX, 46706);
    EXPECT_EQ(fields, (std::set<std::string>{
                          "level tags dialogue enemyList propPos ctx ",
                          "level tags dialogue initRoad enemyList propPos ctx ",
                          "level tags dialogue initWeather enemyList propPos ctx ",
                          "level tags dialogue initRoad initWeather enemyList propPos ctx "}));
}

// Each table has one usual command list, and the two rows that differ are named by id in the loop,
// so a further exception needs its own branch there.
TEST(FightRooms, CommandsAndDialoguesByInvariant) {
    struct Case {
        const char* table;
        const char* ctx;
    } cases[] = {{"ROOM_ENEMY_NORMAL_DATA", "Fight OpenMap"},
                 {"ROOM_ENEMY_BOSS_DATA", "Fight Complate"},
                 {"ROOM_ENEMY_SPEC_DATA", "Fight OpenMap"}};
    for (const auto& c : cases) {
        for (const auto& [id, row] : get(c.table).items()) {
            // Row 14001 plays its dialogue before the fight; every other row must match the
            // command list of its table.
            std::string expectCtx = id == "14001" ? "PlayDialogue Fight OpenMap" : c.ctx;
            EXPECT_EQ(commands(row["ctx"]), expectCtx) << id;
            // Only 14001 and the boss row 13701 have dialogue ids. For the rest the empty string
            // demands an empty list.
            std::string dialogue = id == "14001" ? "20801 20802" : id == "13701" ? "20803" : "";
            EXPECT_EQ(texts(row["dialogue"]), dialogue) << id;
        }
    }
}

// Compares chosen rows from all three tables column by column. Enemies read as id:slot and props
// as id:posX, both in list order, so swapping two entries fails even when the totals above still
// agree.
TEST(FightRooms, SampleRowsInFull) {
    struct Case {
        const char* id;
        int level;
        const char* tags;
        const char* enemies;
        const char* props;
        const char* layout;
    } cases[] = {
        {"10002", 1, "slime", "8001:1 8001:5", "19008:120 19002:300", "-"},
        {"10009", 3, "slime", "8003:1 8001:2 8002:4", "19401:150 19005:205 19003:240 19002:300",
         "-"},
        {"10020", 3, "slime goblin", "8003:1 8011:2 8011:3",
         "19401:140 19007:190 19009:245 19004:295", "-"},
        {"11001", 4, "murloc", "8201:2 8202:4", "19051:110 19053:180 19056:245 19051:305",
         "road thistlesRoad_1"},
        {"11019", 5, "murloc", "8203:1 8201:2 8201:3", "19053:200 19105:255",
         "road thistlesRoad_2"},
        {"11036", 6, "murloc pig", "8212:1 8211:3 8204:5", "19055:235", "-"},
        {"11044", 6, "murloc pig", "8211:1 8211:2 8202:4", "19105:105 19006:180 19052:245", "-"},
        {"12002", 7, "shadow", "8404:1 8403:4", "19404:120 19103:230 19105:300",
         "weather firestore_2"},
        {"12011", 8, "shadow", "8404:1 8404:3 8403:5", "19404:105 19103:165 19104:235",
         "road fireRoad_2, weather firestore_1"},
        {"12014", 8, "shadow", "8401:1 8404:2 8404:4", "19101:175 19103:240",
         "road fireRoad_1, weather firestore_1"},
        {"14001", 2, "goblin", "9001:1 8601:3", "", "-"},
        {"14002", 1, "slime", "8011:2 8011:3 8011:4", "", "road fireRoad_1, weather firestore_1"},
        {"14003", 0, "goblin", "8011:1 8011:3", "19403:240", "-"},
        {"14004", 0, "slime", "8001:2", "19402:110 19401:175", "-"},
        {"14502", 8, "shadow", "8401:1 8402:2 8403:5", "19102:120 19103:210 19104:290", "-"},
        {"13501", 3, "slime", "8001:1 8901:4", "19401:190 19402:240 19002:270", "-"},
        {"13601", 6, "murloc", "8921:3", "19056:130 19056:170 19056:210 19056:250 19056:290", "-"},
        {"13701", 9, "light", "9004:1 8941:3 9005:4", "", "-"},
    };
    for (const auto& c : cases) {
        const Record& row = room_row(c.id);
        // ASSERT stops the test here, since room_row returns a null record for an unknown id and
        // the reads below need an object.
        ASSERT_TRUE(row.is_object()) << c.id;
        EXPECT_EQ(row["level"], c.level) << c.id;
        EXPECT_EQ(texts(row["tags"]), c.tags) << c.id;
        EXPECT_EQ(pairs(row["enemyList"], "id", "idx"), c.enemies) << c.id;
        EXPECT_EQ(pairs(row["propPos"], "id", "posX"), c.props) << c.id;
        EXPECT_EQ(layout_of(row), c.layout) << c.id;
        // Ids are text, slots and positions whole numbers.
        for (const auto& e : row["enemyList"])
            EXPECT_TRUE(e["id"].is_string() && e["idx"].is_number_integer()) << c.id;
        // pairs prints the text "19002" and the number 19002 alike, so the comparisons above can't
        // tell them apart; these type checks do.
        for (const auto& p : row["propPos"])
            EXPECT_TRUE(p["id"].is_string() && p["posX"].is_number_integer()) << c.id;
    }
}

// The banner and the carriage map take the first unit in the boss range.
TEST(FightRooms, EveryBossRowHoldsItsBoss) {
    // Maps each boss row to the first enemy whose number lies from 8901 to 8999. In 13501 the scan
    // passes 8001 and takes 8901; in 13701 it passes 9004 and takes 8941.
    std::map<std::string, std::string> first;
    for (const auto& [id, row] : get("ROOM_ENEMY_BOSS_DATA").items())
        for (const auto& e : row["enemyList"]) {
            int u = std::stoi(e["id"].get<std::string>());
            if (u > 8900 && u < 9000) {
                first[id] = e["id"].get<std::string>();
                // Ends the scan of this row only, so a later unit in the range can't replace the
                // first. A row without such a unit gets no entry, and the comparison fails.
                break;
            }
        }
    EXPECT_EQ(first, (std::map<std::string, std::string>{
                         {"13501", "8901"}, {"13601", "8921"}, {"13701", "8941"}}));
}

// Spells out each task in full. The cases also serve as the expected list of ids, so adding,
// removing or moving a task in the table means changing them here in the same order.
TEST(Tasks, EveryTaskAsListed) {
    struct Case {
        const char* id;
        const char* title;
        const char* desc;
        const char* sceneType;
        const char* difficulty;
        const char* reward;
        const char* boss;
        const char* map;
    } cases[] = {
        {"1001", "DataInfo_Task_1001_Title", "DataInfo_Task_1001_Desc", "4", "1", "", "", "Ts"},
        {"1002", "DataInfo_Task_1002_Title", "DataInfo_Task_1002_Desc", "1", "1",
         "coin:180 5001:20 5002:20", "",
         "Ts Sw[2201,2203,2208] Hf Sj:15006 TsMas:14004 TsMas:14003"},
        {"1951", "", "", "1 2 3 4", "1", "coin:220 5001:20 5002:20 5003:4", "", ""},
        {"1952", "", "", "1 2 3 4", "1", "coin:220 5001:20 5002:20 5003:4", "", ""},
        {"1953", "", "", "1 2 3 4", "1", "coin:220 5001:20 5002:20 5003:4", "", ""},
        {"1954", "", "", "1 2 3 4", "1", "coin:220 5001:20 5002:20 5003:4", "", ""},
        // The cards 2511, 2537, 2603 and 2738 have no card row and stay out.
        {"1991", "商店、圣物台测试", "商店、圣物台测试", "1", "1 0.5", "", "",
         "Ts Sd{50,50,0,0} Sw[] Mas:10002 Sw[] Sw[] Sw[2534] Sw[2539,2636] Sw[2707,2723,2736] "
         "Sw[2739,2741] Hf Sd Mas:10002 Mas:10002 Mas:10002"},
        {"1992", "胜利失败弹窗测试", "胜利失败弹窗测试", "1", "1", "coin:20 5001:1 5002:3", "13701",
         "Ts Mas:10002 Hf"},
        {"1993", "事件测试弹窗", "事件测试弹窗", "1", "1 1", "coin:20", "",
         "Ts Sj:15005 Sj:15007 Sj:15008 Sj:15009 Sj:15010 Sj:15011 Mas:10002 Mas:10002"},
        {"1994", "多层房间测试", "多层房间测试", "1 2", "1", "", "13501 13501",
         "Ts NewScene Sw[] Sd Mas:10002 / Ts Sw[] Sd Mas:10002"},
        {"1995", "地形与天气测试", "随机rogue关卡测试", "2", "1", "", "",
         "Ts Zy{500,50,50,10} TsMas:14002 Mas:10002 Mas:10002"},
    };
    const Record& tasks = get("TASK_DATA");
    std::vector<std::string> order;
    for (const auto& [id, t] : tasks.items())
        order.push_back(id);
    // Built from the cases rather than written twice, so the id list and the details can't drift
    // apart.
    std::vector<std::string> expectOrder;
    for (const auto& c : cases)
        expectOrder.push_back(c.id);
    EXPECT_EQ(order, expectOrder);
    for (const auto& c : cases) {
        const Record& t = tasks[c.id];
        EXPECT_EQ(t["title"], c.title) << c.id;
        EXPECT_EQ(t["desc"], c.desc) << c.id;
        EXPECT_EQ(texts(t["sceneType"]), c.sceneType) << c.id;
        EXPECT_EQ(texts(t["difficulty"]), c.difficulty) << c.id;
        // Rewards read as propId:propNum, for example "coin:180 5001:20", in the order of the
        // list.
        EXPECT_EQ(pairs(t["reward"], "propId", "propNum"), c.reward) << c.id;
        EXPECT_EQ(texts(t["boss"]), c.boss) << c.id;
        EXPECT_EQ(map_sig(t["maps"]), c.map) << c.id;
        // Joins the keys with a trailing space after each, so the expected text ends in a space
        // too. A renamed, added or moved field changes it.
        std::string fields;
        for (const auto& [k, v] : t.items())
            fields += k + " ";
        EXPECT_EQ(fields, "title desc sceneType difficulty reward boss maps ") << c.id;
    }
}

// Checks what map_sig leaves out, the contents of the first room in each scene. Tasks 1951 to 1954
// have no rooms and so no case, while 1994 has two because it has two scenes.
TEST(Tasks, OpeningRoomsAsListed) {
    struct Case {
        const char* task;
        size_t scene;
        const char* dialogue;
        const char* enemies;
        const char* props;
        const char* ctx;
    } cases[] = {
        {"1001", 0, "20101 20102", "8991:1", "", "Wait PlayDialogue Fight Complate"},
        {"1002", 0, "", "", "19001:25 19004:80 19005:135 19002:220", "OpenMapIcon"},
        {"1991", 0, "", "", "19001:60 19003:15 19005:120", "OpenFristMap"},
        {"1992", 0, "", "", "19404:210 19404:200 19404:215", "OpenFristMap"},
        {"1993", 0, "", "", "", "OpenFristMap"},
        {"1994", 0, "", "", "", "OpenFristMap"},
        {"1994", 1, "", "", "", "OpenFristMap"},
        {"1995", 0, "", "", "", "OpenFristMap"},
    };
    for (const auto& c : cases) {
        // Takes the task, then the scene by index, then room 0 of that scene, which is the "Ts"
        // room in the maps listed above.
        const Record& ts = get("TASK_DATA")[c.task]["maps"][c.scene][0];
        EXPECT_EQ(ts["specId"], "-1") << c.task;
        EXPECT_EQ(texts(ts["dialogue"]), c.dialogue) << c.task;
        EXPECT_EQ(pairs(ts["enemyList"], "id", "idx"), c.enemies) << c.task;
        EXPECT_EQ(pairs(ts["propPos"], "id", "posX"), c.props) << c.task;
        EXPECT_EQ(commands(ts["ctx"]), c.ctx) << c.task;
        // An opening room must have neither field at all; a field that is present but null would
        // fail as well.
        EXPECT_FALSE(ts.contains("initRoad") || ts.contains("initWeather")) << c.task;
    }
}

// Room records without a table row carry "-1" and the fields of the map
// generator's templates; records with a row carry only its id and type.
TEST(Tasks, RoomRecordsCarryTheTemplateFields) {
    // Lists the exact field orders allowed for each room type. The value is a set because "Sd"
    // occurs with and without a card list. A new room type has to be added here before a task can
    // use it.
    const std::map<std::string, std::set<std::string>> fieldsByType = {
        {"Ts", {"specId type dialogue enemyList propPos ctx "}},
        {"Mas", {"specId type "}},
        {"TsMas", {"specId type "}},
        {"Sj", {"specId type "}},
        {"Hf", {"specId type "}},
        {"Sw", {"specId type probabilityRule cardList "}},
        // A card list on a shop or on the passage is read by nothing (task 1994).
        {"Sd", {"specId type probabilityRule ", "specId type probabilityRule cardList "}},
        {"NewScene", {"specId type cardList "}},
        {"Zy", {"specId type propNum "}},
    };
    for (const auto& [id, t] : get("TASK_DATA").items()) {
        for (const auto& scene : t["maps"]) {
            for (const auto& room : scene) {
                std::string type = room["type"].get<std::string>();
                std::string fields;
                for (const auto& [k, v] : room.items())
                    fields += k + " ";
                // Comes before at(), which would throw for a type that isn't a key.
                ASSERT_TRUE(fieldsByType.count(type)) << id << " " << type;
                EXPECT_TRUE(fieldsByType.at(type).count(fields))
                    << id << " " << type << ": " << fields;
                bool hasRow = type == "Mas" || type == "TsMas" || type == "Sj";
                // Checks both directions at once: a type with a table row must not hold "-1", and
                // the others must.
                EXPECT_EQ(room["specId"] == "-1", !hasRow) << id << " " << type;
                if (type == "Sw" || type == "Sd") {
                    // Only task 1991 may set the odds of a card room or shop. It doesn't have to,
                    // and some of its rooms leave the rule null.
                    EXPECT_TRUE(room["probabilityRule"].is_null() || id == "1991") << id;
                }
                // "NewScene" needs a card list according to the table above, so this also confines
                // that type to task 1994.
                if (room.contains("cardList") && type != "Sw") {
                    EXPECT_EQ(id, "1994");
                }
                if (type == "Sw") {
                    for (const auto& c : room["cardList"])
                        EXPECT_EQ(c["type"], "sacred") << id;
                }
            }
        }
    }
}

// Cards without a row in the card table are not listed by any task.
TEST(Tasks, CardsWithoutARowAreLeftOut) {
    // Searches the gathered texts of the whole task table instead of only the card lists, so one
    // of these ids in another field would be found too.
    std::vector<std::string> all;
    world_test::collect_texts(get("TASK_DATA"), all);
    // The count compares whole strings, so an id that is merely part of a longer text doesn't
    // match.
    for (const char* id : {"2511", "2537", "2603", "2738"})
        EXPECT_EQ(std::count(all.begin(), all.end(), id), 0) << id;
}
