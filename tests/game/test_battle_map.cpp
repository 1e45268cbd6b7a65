// Run map generation: the layouts by difficulty and by carriage route, the
// pools that keep fights and events from repeating, the bosses, the map
// queries and the shop's prop offers. The libraries are handed tables of the
// test's own and records made here; no service is set.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Scripts/Global/MapDialogItems.h"
#include "Scripts/Method/BattleBagPropMth.h"
#include "Scripts/Method/BattleMapMth.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "tests/support/game_tables.h"
#include "tests/support/log_capture.h"
#include "tests/support/no_services.h"

using dl::Record;

class RunMap : public ::testing::Test {
protected:
    // Tests that do not seed for themselves start from this fixed seed. Their draws, and so the
    // counts compared with a tolerance, are the same on every run.
    void SetUp() override { dl::rng().seed_with(20240611); }
    NoServices none;
    // A copy of its own for each test, because several replace whole tables with set(). The
    // helpers below read the shared loaded() tables instead, which these changes do not reach.
    StaticTables tables = test_tables::own_copy();
    Record run = Record::object();
};

namespace {

using Group = std::vector<std::string>;
using SceneLayout = std::vector<Group>;

// What a room is, for comparing layouts: "Mas<level>" for a fight, else its
// type.
std::string kind(const Record& room) {
    // For a fight the level is looked up through the specId, so two different fights of level 2
    // both read "Mas2". A row without a level gives "Mas?", which matches no layout.
    std::string type = room["type"];
    if (type == "Mas") {
        const Record& row =
            test_tables::loaded().get("ROOM_ENEMY_NORMAL_DATA")[room["specId"].get<std::string>()];
        return "Mas" + dl::rec_str(row, "level", "?");
    }
    return type;
}

// A multiset forgets the order but keeps duplicates. The range from..from + n must lie inside the
// scene; expect_scene makes sure of that by comparing the sizes first.
std::multiset<std::string> kinds(const Record& scene, size_t from, size_t n) {
    std::multiset<std::string> out;
    for (size_t i = from; i < from + n; ++i)
        out.insert(kind(scene[i]));
    return out;
}

// Fourteen rooms with four events and five fights. Levels 2 and 3 are needed twice each, so their
// pools must hold at least two fights, or no map comes out.
const SceneLayout kDifficultyScene = {
    {"Ts"},  {"Sw", "Mas1", "Sj"}, {"Mas2", "Sj", "Sd"}, {"Mas2", "Mas3", "Sj"}, {"Hf", "Sd", "Sj"},
    {"Mas3"}};

// One layout per scene with 11, 12 and 9 rooms. Level 3 appears twice and level 8 once, in the
// last group of the third scene.
const std::vector<SceneLayout> kCarriageScenes = {
    {{"Ts"}, {"Sw", "Mas2", "Sj"}, {"Mas3", "Sj", "Sd"}, {"Mas3", "Sj", "Hf"}, {"Sd"}},
    {{"Ts"}, {"Zy"}, {"Sw", "Mas4", "Sj"}, {"Mas5", "Sj", "Sd"}, {"Mas6", "Sj", "Hf"}, {"Sd"}},
    {{"Ts"}, {"Zy"}, {"Sw", "Mas7", "Sj"}, {"Mas8", "Sj", "Sd", "Hf"}},
};

// Checks a scene against its layout: each group's rooms in any order, in
// the group's place; every event of `sceneType`; templates as they stand.
void expect_scene(const Record& scene, const SceneLayout& layout, const std::string& sceneType,
                  const Record& opening) {
    size_t total = 0;
    for (const auto& g : layout)
        total += g.size();
    // Stops this helper before the indexing below could run past the end of the scene. It leaves
    // only the helper; the calling test goes on.
    ASSERT_EQ(scene.size(), total);
    size_t at = 0;
    for (const auto& g : layout) {
        EXPECT_EQ(kinds(scene, at, g.size()), std::multiset<std::string>(g.begin(), g.end()))
            << "group at " << at;
        at += g.size();
    }
    // The opening room is compared as a whole record, not just by type, since each scene has its
    // own template.
    EXPECT_EQ(scene[0], opening);
    for (const Record& room : scene) {
        std::string type = room["type"];
        if (type == "Sj") {
            const Record& row =
                test_tables::loaded().get("ROOM_EVENT_DATA")[room["specId"].get<std::string>()];
            // sceneType is a list: an event may belong to several scenes, and it is enough that
            // this one is among them.
            const Record& types = row["sceneType"];
            EXPECT_NE(std::find(types.begin(), types.end(), sceneType), types.end()) << room.dump();
        }
        // Whole records again, so a generator that wrote into a template or filled in a field
        // would be noticed.
        if (type == "Sw") {
            EXPECT_EQ(room, BattleMapMth::DEFAULT_SW_MAP_TEMPLATE);
        } else if (type == "Sd") {
            EXPECT_EQ(room, BattleMapMth::DEFAULT_SD_MAP_TEMPLATE);
        } else if (type == "Hf") {
            EXPECT_EQ(room, BattleMapMth::DEFAULT_HF_MAP_TEMPLATE);
        }
        // Generated rooms carry no mapId yet, so code that looks rooms up by mapId cannot work on
        // this result as it stands.
        EXPECT_FALSE(room.contains("mapId"));
    }
}

// No fight and no event twice in one map.
void expect_no_repeats(const Record& map) {
    // The key is type plus specId, so a fight and an event with the same number would not be taken
    // for a repeat.
    std::set<std::string> seen;
    for (const Record& scene : map)
        for (const Record& room : scene) {
            std::string type = room["type"];
            // The other rooms come from fixed templates and do repeat, such as the two "Sd" rooms
            // of the difficulty map.
            if (type != "Mas" && type != "Sj") continue;
            EXPECT_TRUE(seen.insert(type + room["specId"].get<std::string>()).second)
                << room.dump();
        }
}

// The order of a scene's rooms as text, to compare draws.
std::string order(const Record& map) {
    // Unlike kinds(), this keeps the order and the exact ids, so two maps give the same text only
    // if draws and shuffles agree.
    std::string out;
    for (const Record& scene : map)
        for (const Record& room : scene)
            out += room["type"].get<std::string>() + room["specId"].get<std::string>() + " ";
    return out;
}

} // namespace

TEST_F(RunMap, DifficultyMapsFollowTheirLayout) {
    BattleMapMth m;
    // Both difficulties run the same 40 seeds and may give the same maps for them. More than 30
    // different texts therefore leaves room for coincidences.
    std::set<std::string> orders;
    for (double difficulty : {1.5, 2.0}) {
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            dl::rng().seed_with(seed);
            auto run = m.gen_random_battle_map_by_difficulty(tables, difficulty);
            ASSERT_TRUE(run) << difficulty;
            const Record& map = (*run)["mapData"];
            ASSERT_EQ(map.size(), 1u);
            expect_scene(map[0], kDifficultyScene, "1",
                         BattleMapMth::DEFAULT_FRIST_MAP_TEMPLATE_SCENE_1);
            expect_no_repeats(map);
            EXPECT_EQ((*run)["bossData"], Record::array({"13501"}));
            orders.insert(order(map));
        }
    }
    // The draws and the shuffles do vary with the seed.
    EXPECT_GT(orders.size(), 30u);
}

TEST_F(RunMap, CarriageMapsFollowTheirLayoutOnEveryRoute) {
    BattleMapMth m;
    const Record openings[] = {BattleMapMth::DEFAULT_FRIST_MAP_TEMPLATE_SCENE_1,
                               BattleMapMth::DEFAULT_FRIST_MAP_TEMPLATE_SCENE_2,
                               BattleMapMth::DEFAULT_FRIST_MAP_TEMPLATE_SCENE_3};
    // The four routes share one layout.
    for (const char* route : {"1951", "1952", "1953", "1954"}) {
        for (uint64_t seed = 1; seed <= 25; ++seed) {
            dl::rng().seed_with(seed);
            auto run = m.gen_random_battle_map_by_taskid(tables, route);
            ASSERT_TRUE(run) << route;
            const Record& map = (*run)["mapData"];
            ASSERT_EQ(map.size(), 3u);
            size_t rooms = 0;
            for (size_t s = 0; s < 3; ++s) {
                expect_scene(map[s], kCarriageScenes[s], std::to_string(s + 1), openings[s]);
                rooms += map[s].size();
            }
            // 11 + 12 + 9 rooms from the three layouts.
            EXPECT_EQ(rooms, 32u);
            expect_no_repeats(map);
            // The "Zy" room is alone in its group, so shuffling cannot move it and it always has
            // index 1 in the second and third scene.
            EXPECT_EQ(map[1][1]["propNum"],
                      (Record{{"coin", 120}, {"5001", 10}, {"5002", 10}, {"5003", 1}}));
            EXPECT_EQ(map[2][1]["propNum"],
                      (Record{{"coin", 160}, {"5001", 14}, {"5002", 14}, {"5003", 2}}));
            // One boss room per level in the table: the drawn bosses are the
            // fixed ones.
            EXPECT_EQ((*run)["bossData"], Record::array({"13501", "13601", "13701"}));
        }
    }
}

TEST_F(RunMap, GroupsAreShuffledEvenly) {
    // The first group of the difficulty map holds a card choice, a fight and
    // an event: every order of the three shows up about as often.
    BattleMapMth m;
    std::map<std::string, int> seen;
    // Six orders of 200 maps each are expected. The tolerance is 30 percent, so a count from 140
    // to 260 passes.
    const int n = 1200;
    // No new seed inside the loop: the generator must run on, or each round would give the same
    // map.
    for (int i = 0; i < n; ++i) {
        auto run = m.gen_random_battle_map_by_difficulty(tables, 2);
        ASSERT_TRUE(run);
        const Record& scene = (*run)["mapData"][0];
        // Index 0 is the opening room, so the first shuffled group is at 1 to 3.
        seen[scene[1]["type"].get<std::string>() + scene[2]["type"].get<std::string>() +
             scene[3]["type"].get<std::string>()]++;
    }
    // The loop below only looks at orders that occurred, so one that never came up has to be
    // caught here.
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [o, count] : seen)
        EXPECT_NEAR(count, n / 6, n / 6 * 0.3) << o;
}

TEST_F(RunMap, TheSameSeedGivesTheSameMap) {
    BattleMapMth m;
    dl::rng().seed_with(99);
    auto a = m.gen_random_battle_map_by_taskid(tables, "1954");
    // The first map has moved the generator on, so it is set back to the same seed before the
    // second.
    dl::rng().seed_with(99);
    auto b = m.gen_random_battle_map_by_taskid(tables, "1954");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
}

TEST_F(RunMap, BossListsOfTheRoutes) {
    BattleMapMth m;
    // Route 1951 keeps the fixed list and draws nothing; each later route
    // draws one more boss.
    struct Case {
        const char* route;
        int draws;
    } cases[] = {{"1951", 0}, {"1952", 1}, {"1953", 2}, {"1954", 3}};
    for (const auto& c : cases) {
        // A copy of the generator is taken before the call and then moved on by the expected
        // number of draws. If both give the same next number, the call drew exactly that often. It
        // relies on range_int using up a draw even when the range holds a single value.
        dl::Random before = dl::rng();
        auto bosses = m.gen_ramdom_battle_boss_by_taskid(tables, c.route);
        ASSERT_TRUE(bosses) << c.route;
        EXPECT_EQ(*bosses, Record::array({"13501", "13601", "13701"})) << c.route;
        for (int i = 0; i < c.draws; ++i)
            before.range_int(0, 0);
        EXPECT_EQ(before.next_u64(), dl::rng().next_u64()) << c.route;
    }

    // With two level-6 boss rooms, route 1953 draws its second boss among them
    // and keeps the first of 1951.
    Record bosses = tables.get("ROOM_ENEMY_BOSS_DATA");
    // The copied row keeps the level of the first, which makes two candidates where the table had
    // one.
    bosses["13602"] = bosses["13601"];
    tables.set("ROOM_ENEMY_BOSS_DATA", bosses);
    std::set<std::string> second;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        dl::rng().seed_with(seed);
        auto list = m.gen_ramdom_battle_boss_by_taskid(tables, "1953");
        ASSERT_TRUE(list);
        EXPECT_EQ((*list)[2], "13701");
        second.insert((*list)[1].get<std::string>());
        // The same seed again for route 1952. Its second boss stays "13601" for all 40 seeds, so
        // its single draw does not touch that place, whereas 1953 reaches both candidates.
        dl::rng().seed_with(seed);
        EXPECT_EQ((*m.gen_ramdom_battle_boss_by_taskid(tables, "1952"))[1], "13601");
    }
    EXPECT_EQ(second, (std::set<std::string>{"13601", "13602"}));
}

TEST_F(RunMap, GenerationRefusesUnknownDifficultiesAndTasks) {
    BattleMapMth m;
    struct Case {
        double difficulty;
        const char* mapMessage;
        const char* bossMessage;
    } cases[] = {
        {1.0, "当前难度房间开发中", "当前难度房间开发中"},
        {0.5, "当前难度房间开发中", "当前难度房间开发中"},
        {2.5, "[BattleMapMth] gen_random_battle_map_by_difficulty 难度错误",
         "[BattleMapMth] gen_ramdom_battle_boss_by_difficulty 难度错误"},
    };
    for (const auto& c : cases) {
        // A new capture for each row, so that messages of an earlier row cannot satisfy the
        // checks.
        LogCapture log;
        EXPECT_FALSE(m.gen_random_battle_map_by_difficulty(tables, c.difficulty)) << c.difficulty;
        EXPECT_TRUE(log.has(dl::LogLevel::Error, c.mapMessage)) << c.difficulty;
        EXPECT_FALSE(m.gen_ramdom_battle_boss_by_difficulty(tables, c.difficulty)) << c.difficulty;
        EXPECT_TRUE(log.has(dl::LogLevel::Error, c.bossMessage)) << c.difficulty;
    }
    // The neighbours on both sides of the valid range, a task of another kind, an empty id, and
    // "19511", which begins with a valid id: the whole text has to match.
    for (const char* task : {"1950", "1955", "1001", "", "19511"}) {
        LogCapture log;
        EXPECT_FALSE(m.gen_random_battle_map_by_taskid(tables, task)) << task;
        EXPECT_TRUE(log.has("[BattleMapMth] gen_random_battle_map_by_taskid 任务id错误"));
        EXPECT_FALSE(m.gen_ramdom_battle_boss_by_taskid(tables, task)) << task;
        EXPECT_TRUE(log.has("[BattleMapMth] gen_ramdom_battle_boss_by_taskid 任务id错误"));
    }
}

TEST_F(RunMap, AnEventOfTwoSceneTypesIsDrawnOncePerMap) {
    // Four events of type 1, four of type 2; "16001" stands in both lists.
    Record events = Record::object();
    // An existing event serves as the pattern, so the rows made here have the fields the generator
    // expects and differ in sceneType alone.
    Record row = tables.get("ROOM_EVENT_DATA")["15002"];
    auto add = [&](const char* id, Record types) {
        row["sceneType"] = std::move(types);
        events[id] = row;
    };
    // Scene one takes three of its four events. If "16001" is among them, scene two is left with
    // exactly the three it needs. Scene three uses both of type 3. One event fewer in any list
    // could leave a scene short.
    add("16001", Record::array({"1", "2"}));
    for (const char* id : {"16002", "16003", "16004"})
        add(id, Record::array({"1"}));
    for (const char* id : {"16005", "16006", "16007"})
        add(id, Record::array({"2"}));
    for (const char* id : {"16008", "16009"})
        add(id, Record::array({"3"}));
    tables.set("ROOM_EVENT_DATA", events);

    BattleMapMth m;
    int drawnInSceneOne = 0;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        dl::rng().seed_with(seed);
        auto run = m.gen_random_battle_map_by_taskid(tables, "1952");
        ASSERT_TRUE(run);
        int count = 0;
        for (size_t s = 0; s < 3; ++s)
            for (const Record& room : (*run)["mapData"][s])
                if (room["specId"] == "16001") {
                    ++count;
                    if (s == 0) ++drawnInSceneOne;
                }
        EXPECT_LE(count, 1) << seed;
        expect_no_repeats((*run)["mapData"]);
    }
    // Scene one draws three of its four events: it takes the shared one often.
    EXPECT_GT(drawnInSceneOne, 20);
}

TEST_F(RunMap, APoolThatRunsDryYieldsNoMap) {
    // Only one fight of level 8 is needed and none is left; the difficulty
    // map needs none of them.
    Record fights = tables.get("ROOM_ENEMY_NORMAL_DATA");
    // No step in the loop head, because erase already returns the next entry. Stepping after an
    // erase would skip one.
    for (auto it = fights.begin(); it != fights.end();)
        it = dl::rec_int(*it, "level", 0) == 8 ? fights.erase(it) : std::next(it);
    tables.set("ROOM_ENEMY_NORMAL_DATA", fights);
    BattleMapMth m;
    {
        LogCapture log;
        // The third scene is the one that needs a level 8 fight. The earlier scenes could be
        // filled, yet the whole result is empty rather than a shorter map.
        EXPECT_FALSE(m.gen_random_battle_map_by_taskid(tables, "1951"));
        EXPECT_TRUE(log.has(dl::LogLevel::Error, "[BattleMapMth] _gen_mas_map_info"));
    }
    // This layout uses levels 1 to 3, so a gap in a pool it does not draw from has no effect.
    EXPECT_TRUE(m.gen_random_battle_map_by_difficulty(tables, 2));

    // Three events of type 1 are fewer than the difficulty map's four.
    Record events = tables.get("ROOM_EVENT_DATA");
    events.erase("15002");
    tables.set("ROOM_EVENT_DATA", events);
    LogCapture log;
    EXPECT_FALSE(m.gen_random_battle_map_by_difficulty(tables, 2));
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "[BattleMapMth] _gen_sj_map_info"));
}

namespace {

// Stands in for the dialog with three items. Data and nodes with the same index belong together,
// and the references and pointers handed out stay valid as long as the dialog lives.
struct FakeMapDialog : MapDialogItems {
    Record data[3];
    dl::Node items[3];
    // Counts from 1, while map_item below counts from 0: container 2 and item 1 are the same
    // entry.
    const Record& map_item_contaienr_data(int n) const override { return data[n - 1]; }
    dl::Node* map_item(int i) const override { return const_cast<dl::Node*>(&items[i]); }
};

// Rooms are open unless the third argument says otherwise.
Record room(int64_t mapId, const char* type, bool closed = false) {
    return {{"mapId", mapId}, {"closed", closed}, {"specId", "-1"}, {"type", type}};
}

} // namespace

TEST_F(RunMap, MapQueries) {
    BattleMapMth m;
    FakeMapDialog dialog;
    // The first item has no "mapData" at all. The search must pass over it to reach the other two.
    dialog.data[0] = Record::object();
    dialog.data[1] = {{"mapData", room(7, "Mas")}};
    dialog.data[2] = {{"mapData", room(9, "Sd")}};
    EXPECT_EQ(m.get_map_item_by_mapid(&dialog, 7), &dialog.items[1]);
    EXPECT_EQ(m.get_map_item_by_mapid(&dialog, 9), &dialog.items[2]);
    EXPECT_EQ(m.get_map_item_by_mapid(&dialog, 8), nullptr);
    EXPECT_EQ(m.get_map_item_by_mapid(nullptr, 7), nullptr);

    run["mapData"] =
        Record::array({Record::array({room(1, "Ts"), room(2, "Mas")}),
                       Record::array({room(3, "Ts"), room(4, "Sj"), room(10005, "Boss")})});
    // Counted from 0, so 1 is the second scene. The index returned is the place within that scene:
    // room 10005 is third and gives 2.
    run["currentBattleSceneIdx"] = 1;
    EXPECT_EQ(m.get_map_item_data_index_by_id(run, 10005), 2);
    EXPECT_EQ(m.get_map_item_data_index_by_id(run, 3), 0);
    EXPECT_EQ(m.get_map_item_data_index_by_id(run, 2), -1); // a room of another scene
    // There is no sixth scene. An index past the end gives -1, the same answer as a room that is
    // not found.
    run["currentBattleSceneIdx"] = 5;
    EXPECT_EQ(m.get_map_item_data_index_by_id(run, 3), -1);

    // Counts the fights still open: "Mas", "TsMas" and "Boss" rooms that are not closed. In the
    // third row two of three are closed, leaving 1. The last row holds the types that never count.
    struct Case {
        Record rooms;
        int64_t open;
    } cases[] = {
        {Record::array(), 0},
        {Record::array({room(1, "Mas"), room(2, "TsMas"), room(3, "Boss")}), 3},
        {Record::array({room(1, "Mas", true), room(2, "Boss", true), room(3, "TsMas")}), 1},
        {Record::array({room(1, "Sj"), room(2, "Sd"), room(3, "Zy"), room(4, "Sw"), room(5, "Hf"),
                        room(6, "Ts"), room(7, "NewScene")}),
         0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m.get_map_data_enemy_num(c.rooms), c.open) << c.rooms.dump();
}

TEST_F(RunMap, ShopPropOffers) {
    BattleBagPropMth m;
    std::vector<std::string> all;
    // Collected in table order, which is the order the offers must have when the whole table is
    // shown.
    for (const auto& [id, row] : tables.get("BATTLE_PROP_DATA").items())
        all.push_back(id);
    ASSERT_EQ(all.size(), 4u);

    // With more wanted than the table holds: every prop, in table order.
    for (int n : {4, 5}) {
        // Asking for 5 gives the same four offers as asking for 4: the list is never filled up
        // with repeats.
        Record offers = m.get_random_bag_props_info(tables, n);
        ASSERT_EQ(offers.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(offers[i], (Record{{"propId", all[i]}, {"hasBuy", false}}));
    }
    EXPECT_TRUE(m.get_random_bag_props_info(tables, 0).empty());

    // Three of four: "smallHealBottle" first, then two different props, one
    // of which may be "smallHealBottle" again.
    int twice = 0;
    std::set<std::string> drawn;
    for (int i = 0; i < 300; ++i) {
        Record offers = m.get_random_bag_props_info(tables, 3);
        ASSERT_EQ(offers.size(), 3u);
        EXPECT_EQ(offers[0]["propId"], "smallHealBottle");
        // The two drawn props differ from each other, but not necessarily from the first one.
        EXPECT_NE(offers[1]["propId"], offers[2]["propId"]);
        for (const Record& o : offers)
            EXPECT_EQ(o["hasBuy"], false);
        // Two of four props make six pairs, and three of them contain "smallHealBottle". That
        // gives 150 of 300, and the tolerance of 40 accepts 110 to 190.
        if (offers[1]["propId"] == "smallHealBottle" || offers[2]["propId"] == "smallHealBottle")
            ++twice;
        // The first offer is left out, since it is fixed and would hide whether "smallHealBottle"
        // can be drawn as well.
        drawn.insert(offers[1]["propId"].get<std::string>());
        drawn.insert(offers[2]["propId"].get<std::string>());
    }
    EXPECT_EQ(drawn.size(), 4u);
    EXPECT_NEAR(twice, 150, 40); // two draws of four: half the time
}
