/*
 * Builds the room map and boss list of a run and answers look-ups on such maps. A generator sorts
 * table rows into pools, then fills each scene group by group; an entry is a drawn fight, a drawn
 * event or a copy of a fixed template. Each group is shuffled before it joins the scene, so the
 * groups keep their order and only the rooms inside them change places. Draws take ids out of the
 * pools, which all scenes of one call share. An empty pool fails the whole generation with nullopt
 * instead of giving a shorter map.
 */
#include "Scripts/Method/BattleMapMth.h"

#include "Scripts/Global/GameIds.h"

#include "Scripts/Global/MapDialogItems.h"
#include "Scripts/Global/StaticTables.h"
#include "Scripts/Global/TableRows.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

using dl::Record;

namespace {

Record prop(const char* id, int posX) {
    return Record{{"id", id}, {"posX", posX}};
}

// Rooms that come from no table carry `specId` "-1"; drawn fights and events carry the id of their
// row there.
Record opening_room(Record propPos) {
    return Record{{"specId", "-1"},
                  {"type", "Ts"},
                  {"dialogue", Record::array()},
                  {"enemyList", Record::array()},
                  {"propPos", std::move(propPos)},
                  {"ctx", Record::array({Record{{"cmd", "OpenFristMap"}}})}};
}

// Row ids of a table grouped by their level, as text.
std::map<std::string, std::vector<std::string>> by_level(const Record& table) {
    // Levels are read as text because the generators ask for them as text ("1", "2" ...). A row
    // without a level lands under the empty key, which no generator here asks for.
    std::map<std::string, std::vector<std::string>> out;
    if (table.is_object())
        for (const auto& [id, row] : table.items())
            out[dl::rec_str(row, "level", "")].push_back(id);
    return out;
}

// A random entry of `ids`, taken out of it; false when it is empty.
bool take_random(std::vector<std::string>& ids, std::string& out) {
    if (ids.empty()) return false;
    // Both bounds can be drawn, hence the size less one; the check for an empty list above keeps
    // the range valid.
    int64_t at = dl::rng().range_int(0, static_cast<int64_t>(ids.size()) - 1);
    out = ids[static_cast<size_t>(at)];
    ids.erase(ids.begin() + at);
    return true;
}

bool is_carriage_task(std::string_view taskId) {
    // Exactly the four digits of a route id ("1951".."1954").
    if (taskId.size() != 4) return false;
    auto id = id_number(taskId);
    return id && is_carriage_route(*id);
}

} // namespace

// The opening rooms are constants that the generators copy, so changes to the rooms of one map do
// not reach the next.
const Record BattleMapMth::DEFAULT_FRIST_MAP_TEMPLATE_SCENE_1 =
    opening_room(Record::array({prop("19002", 60), prop("19008", 120), prop("19005", 190)}));
const Record BattleMapMth::DEFAULT_FRIST_MAP_TEMPLATE_SCENE_2 =
    opening_room(Record::array({prop("19053", 55), prop("19051", 145), prop("19404", 190),
                                prop("19404", 200), prop("19404", 205)}));
const Record BattleMapMth::DEFAULT_FRIST_MAP_TEMPLATE_SCENE_3 =
    opening_room(Record::array({prop("19103", 65), prop("19105", 130), prop("19404", 170),
                                prop("19102", 200), prop("19404", 225)}));
const Record BattleMapMth::DEFAULT_SD_MAP_TEMPLATE = {
    {"specId", "-1"}, {"type", "Sd"}, {"probabilityRule", nullptr}};
const Record BattleMapMth::DEFAULT_SW_MAP_TEMPLATE = {
    {"specId", "-1"}, {"type", "Sw"}, {"probabilityRule", nullptr}, {"cardList", Record::array()}};
const Record BattleMapMth::DEFAULT_HF_MAP_TEMPLATE = {{"specId", "-1"}, {"type", "Hf"}};

// The pools of one generation call, built afresh from the tables.
struct BattleMapMth::Pools {
    // A drawn id leaves its pool, so no fight or event comes up twice within one generation call.
    // The next call starts with full pools again.
    std::map<std::string, std::vector<std::string>> fights; // by level
    std::map<std::string, std::vector<std::string>> events; // by scene type
};

// An event listed for scene types 1 and 2 goes into both pools, which is why `_gen_sj_map_info`
// has to take a drawn id out of every pool and not just the one it drew from.
std::map<std::string, std::vector<std::string>>
BattleMapMth::_classify_to_data_scene_type(const Record& table) const {
    std::map<std::string, std::vector<std::string>> out;
    if (!table.is_object()) return out;
    for (const auto& [id, row] : table.items()) {
        const Record& types = dl::rec_get(row, "sceneType");
        if (!types.is_array()) continue;
        for (const Record& t : types)
            out[dl::rec_str(t, "")].push_back(id);
    }
    return out;
}

// Shuffles by moving random entries over until none is left. The moved-from entry is erased at
// once, so it cannot be drawn again, and the caller's array ends up empty.
Record BattleMapMth::_disrupt_array(Record& items) {
    Record out = Record::array();
    while (items.is_array() && !items.empty()) {
        int64_t at = dl::rng().range_int(0, static_cast<int64_t>(items.size()) - 1);
        out.push_back(std::move(items[static_cast<size_t>(at)]));
        items.erase(static_cast<size_t>(at));
    }
    return out;
}

bool BattleMapMth::_gen_mas_map_info(Pools& pools, const std::string& level, Record& room) const {
    std::string id;
    // Indexing with a level that the table lacks creates an empty pool, so an absent level ends in
    // the same error as a used-up one.
    if (!take_random(pools.fights[level], id)) {
        dl::log::error(dl::str("[BattleMapMth] _gen_mas_map_info 房间池为空: level ", level));
        return false;
    }
    room = Record{{"specId", id}, {"type", "Mas"}};
    return true;
}

bool BattleMapMth::_gen_sj_map_info(Pools& pools, const std::string& sceneType,
                                    Record& room) const {
    std::string id;
    // As with fights, a scene type without events gives an empty pool and the error below. `room`
    // is written only after a successful draw.
    if (!take_random(pools.events[sceneType], id)) {
        dl::log::error(
            dl::str("[BattleMapMth] _gen_sj_map_info 事件池为空: sceneType ", sceneType));
        return false;
    }
    // An event of several scene types is drawn once per call.
    for (auto& [type, ids] : pools.events)
        std::erase(ids, id);
    room = Record{{"specId", id}, {"type", "Sj"}};
    return true;
}

// Takes the amounts of coin and of the ids 5001, 5002 and 5003, in this order. Nothing is drawn
// here, so the room is the same in each run.
Record BattleMapMth::_gen_zy_map_info(int64_t coin, int64_t a, int64_t b, int64_t d) {
    return Record{{"specId", "-1"},
                  {"type", "Zy"},
                  {"propNum", Record{{"coin", coin}, {"5001", a}, {"5002", b}, {"5003", d}}}};
}

// One entry of a group: a fight of a level, an event of a scene type, or a
// copy of a template.
struct BattleMapMth::Slot {
    enum Kind { Fight, Event, Template } kind;
    std::string arg;
    // Points at the template without owning it, so the template must outlive the slot. It stays
    // null for fights and events, which use `arg` instead.
    const Record* tpl = nullptr;

    static Slot fight(const char* level) { return {Fight, level}; }
    static Slot event(const char* sceneType) { return {Event, sceneType}; }
    static Slot room(const Record& tpl) { return {Template, "", &tpl}; }
};

// Draws the slots in the order given, shuffles them and adds them to the end of `scene`. The scene
// is touched only after the whole group has been made, so a failure leaves it as it was, though
// ids already drawn stay out of the pools.
bool BattleMapMth::_append_group(Pools& pools, Record& scene,
                                 std::initializer_list<Slot> slots) const {
    Record group = Record::array();
    for (const Slot& s : slots) {
        Record r;
        if (s.kind == Slot::Fight) {
            if (!_gen_mas_map_info(pools, s.arg, r)) return false;
        } else if (s.kind == Slot::Event) {
            if (!_gen_sj_map_info(pools, s.arg, r)) return false;
        } else {
            // A copy, as the room is moved onward below while later groups use the same template
            // again.
            r = *s.tpl;
        }
        group.push_back(std::move(r));
    }
    for (Record& r : _disrupt_array(group))
        scene.push_back(std::move(r));
    return true;
}

// ---------------- generation ----------------

std::optional<Record> BattleMapMth::_gen_difficulty_level_2_room(const StaticTables& tables) const {
    // The result is one scene of 14 rooms: the opening, four shuffled groups of three and the
    // closing fight. The tables must hold at least one fight of level 1, two each of levels 2 and
    // 3, and four events of scene type 1; otherwise the answer is nullopt.
    Pools pools{by_level(tables.get("ROOM_ENEMY_NORMAL_DATA")),
                _classify_to_data_scene_type(tables.get("ROOM_EVENT_DATA"))};
    Record scene = Record::array();
    scene.push_back(DEFAULT_FRIST_MAP_TEMPLATE_SCENE_1);
    // The chain stops at the first group that fails, so nothing more is drawn for a map that will
    // be thrown away.
    if (!_append_group(pools, scene,
                       {Slot::room(DEFAULT_SW_MAP_TEMPLATE), Slot::fight("1"), Slot::event("1")}) ||
        !_append_group(pools, scene,
                       {Slot::fight("2"), Slot::event("1"), Slot::room(DEFAULT_SD_MAP_TEMPLATE)}) ||
        !_append_group(pools, scene, {Slot::fight("2"), Slot::fight("3"), Slot::event("1")}) ||
        !_append_group(pools, scene,
                       {Slot::room(DEFAULT_HF_MAP_TEMPLATE), Slot::room(DEFAULT_SD_MAP_TEMPLATE),
                        Slot::event("1")}))
        return std::nullopt;
    // The last room is always a fight of level 3.
    Record last;
    // Added outside the groups, so no shuffle can move it from the end. It draws from the same
    // level 3 pool as the third group and so cannot repeat that fight.
    if (!_gen_mas_map_info(pools, "3", last)) return std::nullopt;
    scene.push_back(std::move(last));
    return Record::array({std::move(scene)});
}

// The single id is wrapped in an array, giving one boss for the one scene, as the carriage routes
// give three for their three scenes.
std::optional<Record> BattleMapMth::_gen_difficulty_level_2_boss(const StaticTables& tables) const {
    auto bosses = by_level(tables.get("ROOM_ENEMY_BOSS_DATA"));
    std::string id;
    if (!take_random(bosses["3"], id)) {
        dl::log::error("[BattleMapMth] _gen_difficulty_level_2_boss 首领房间池为空: level 3");
        return std::nullopt;
    }
    return Record::array({id});
}

std::optional<Record>
BattleMapMth::_gen_carriage_room_by_task_id(const StaticTables& tables) const {
    // One set of pools serves all three scenes: an event listed for scene types 1 and 2 that comes
    // up in the first scene is gone from the second.
    Pools pools{by_level(tables.get("ROOM_ENEMY_NORMAL_DATA")),
                _classify_to_data_scene_type(tables.get("ROOM_EVENT_DATA"))};
    const Record& sw = DEFAULT_SW_MAP_TEMPLATE;
    const Record& sd = DEFAULT_SD_MAP_TEMPLATE;
    const Record& hf = DEFAULT_HF_MAP_TEMPLATE;

    // Eleven rooms: the opening, three shuffled groups of three and one Sd room. That room forms a
    // group of its own, which keeps it at the end.
    Record scene1 = Record::array({DEFAULT_FRIST_MAP_TEMPLATE_SCENE_1});
    if (!_append_group(pools, scene1, {Slot::room(sw), Slot::fight("2"), Slot::event("1")}) ||
        !_append_group(pools, scene1, {Slot::fight("3"), Slot::event("1"), Slot::room(sd)}) ||
        !_append_group(pools, scene1, {Slot::fight("3"), Slot::event("1"), Slot::room(hf)}) ||
        !_append_group(pools, scene1, {Slot::room(sd)}))
        return std::nullopt;

    Record scene2 = Record::array({DEFAULT_FRIST_MAP_TEMPLATE_SCENE_2});
    // Pushed straight into the scene, so this room stays second, ahead of the shuffled groups.
    // With them and the closing Sd room the scene has twelve rooms.
    scene2.push_back(_gen_zy_map_info(120, 10, 10, 1));
    if (!_append_group(pools, scene2, {Slot::room(sw), Slot::fight("4"), Slot::event("2")}) ||
        !_append_group(pools, scene2, {Slot::fight("5"), Slot::event("2"), Slot::room(sd)}) ||
        !_append_group(pools, scene2, {Slot::fight("6"), Slot::event("2"), Slot::room(hf)}) ||
        !_append_group(pools, scene2, {Slot::room(sd)}))
        return std::nullopt;

    // Nine rooms: the opening, the Zy room, a group of three and a group of four. No single room
    // follows, so any of the last four can end the scene.
    Record scene3 = Record::array({DEFAULT_FRIST_MAP_TEMPLATE_SCENE_3});
    scene3.push_back(_gen_zy_map_info(160, 14, 14, 2));
    if (!_append_group(pools, scene3, {Slot::room(sw), Slot::fight("7"), Slot::event("3")}) ||
        !_append_group(pools, scene3,
                       {Slot::fight("8"), Slot::event("3"), Slot::room(sd), Slot::room(hf)}))
        return std::nullopt;

    return Record::array({std::move(scene1), std::move(scene2), std::move(scene3)});
}

std::optional<Record> BattleMapMth::_gen_carriage_boss_by_task_id(const StaticTables& tables,
                                                                  std::string_view taskId) const {
    Record bosses = Record::array({"13501", "13601", "13701"});
    // A text that is no number becomes 0, which lies below all limits and keeps the fixed list.
    int64_t id = id_number(taskId).value_or(0);
    auto pool = by_level(tables.get("ROOM_ENEMY_BOSS_DATA"));
    // Later routes draw their bosses; the first route keeps the fixed list.
    const std::pair<int64_t, const char*> draws[] = {{1951, "3"}, {1952, "6"}, {1953, "9"}};
    // A place is drawn when the id lies above its limit: 1951 keeps all three bosses, 1952 draws
    // the first, 1953 the first two and 1954 all three, from levels 3, 6 and 9 in turn.
    for (size_t i = 0; i < 3; ++i) {
        if (id <= draws[i].first) continue;
        std::string boss;
        if (!take_random(pool[draws[i].second], boss)) {
            dl::log::error(
                dl::str("[BattleMapMth] _gen_carriage_boss_by_task_id 首领房间池为空: level ",
                        draws[i].second));
            return std::nullopt;
        }
        bosses[i] = boss;
    }
    return bosses;
}

std::optional<Record>
BattleMapMth::gen_random_battle_map_by_difficulty(const StaticTables& tables,
                                                  double difficultyLevel) const {
    // Values up to 1 and values above 2 are refused, so 1.5 gets the same kind of map as 2.
    if (difficultyLevel <= 1) {
        dl::log::error("当前难度房间开发中");
        return std::nullopt;
    }
    if (difficultyLevel > 2) {
        dl::log::error("[BattleMapMth] gen_random_battle_map_by_difficulty 难度错误");
        return std::nullopt;
    }
    auto map = _gen_difficulty_level_2_room(tables);
    if (!map) return std::nullopt;
    auto bosses = gen_ramdom_battle_boss_by_difficulty(tables, difficultyLevel);
    // A map without its bosses is dropped: the caller gets both parts or nothing.
    if (!bosses) return std::nullopt;
    return Record{{"mapData", std::move(*map)}, {"bossData", std::move(*bosses)}};
}

std::optional<Record>
BattleMapMth::gen_ramdom_battle_boss_by_difficulty(const StaticTables& tables,
                                                   double difficultyLevel) const {
    // Tests the range itself, so a direct call for bosses alone follows the same limits as the map
    // generator.
    if (difficultyLevel <= 1) {
        dl::log::error("当前难度房间开发中");
        return std::nullopt;
    }
    if (difficultyLevel > 2) {
        dl::log::error("[BattleMapMth] gen_ramdom_battle_boss_by_difficulty 难度错误");
        return std::nullopt;
    }
    return _gen_difficulty_level_2_boss(tables);
}

std::optional<Record> BattleMapMth::gen_random_battle_map_by_taskid(const StaticTables& tables,
                                                                    std::string_view taskId) const {
    // Other ids are turned away before anything is drawn.
    if (!is_carriage_task(taskId)) {
        dl::log::error("[BattleMapMth] gen_random_battle_map_by_taskid 任务id错误");
        return std::nullopt;
    }
    // The rooms do not depend on the route; the task id affects the bosses alone.
    auto map = _gen_carriage_room_by_task_id(tables);
    if (!map) return std::nullopt;
    auto bosses = gen_ramdom_battle_boss_by_taskid(tables, taskId);
    if (!bosses) return std::nullopt;
    return Record{{"mapData", std::move(*map)}, {"bossData", std::move(*bosses)}};
}

std::optional<Record>
BattleMapMth::gen_ramdom_battle_boss_by_taskid(const StaticTables& tables,
                                               std::string_view taskId) const {
    if (!is_carriage_task(taskId)) {
        dl::log::error("[BattleMapMth] gen_ramdom_battle_boss_by_taskid 任务id错误");
        return std::nullopt;
    }
    return _gen_carriage_boss_by_task_id(tables, taskId);
}

// ---------------- queries ----------------

dl::Node* BattleMapMth::get_map_item_by_mapid(const MapDialogItems* mapDialog,
                                              int64_t mapId) const {
    if (!mapDialog) return nullptr;
    // The containers are asked for by 1 to 3 but the items by 0 to 2, hence the n - 1 below. A
    // container without a room record is passed over.
    for (int n = 1; n <= 3; ++n) {
        const Record& slot = mapDialog->map_item_contaienr_data(n);
        const Record& room = dl::rec_get(slot, "mapData");
        if (!room.is_object()) continue;
        if (dl::rec_int(room, "mapId", -1) == mapId) return mapDialog->map_item(n - 1);
    }
    return nullptr;
}

// Searches the current scene alone, so the answer is an index into that scene's rooms and not into
// the whole map. A missing scene index reads as 0, and -1 stands for a bad scene index as well as
// for a room not found.
int64_t BattleMapMth::get_map_item_data_index_by_id(const Record& battleData, int64_t mapId) const {
    const Record& run = battleData;
    const Record& scenes = dl::rec_get(run, "mapData");
    int64_t idx = dl::rec_int(run, "currentBattleSceneIdx", 0);
    if (!scenes.is_array() || idx < 0 || idx >= static_cast<int64_t>(scenes.size())) return -1;
    const Record& scene = scenes[static_cast<size_t>(idx)];
    if (!scene.is_array()) return -1;
    for (size_t i = 0; i < scene.size(); ++i)
        if (scene[i].is_object() && dl::rec_int(scene[i], "mapId", -1) == mapId)
            return static_cast<int64_t>(i);
    return -1;
}

// Counts the fights still open. A room without a `closed` mark counts as open: an open Mas, a
// closed Boss and a Hf room give 1. Anything but an array gives 0.
int64_t BattleMapMth::get_map_data_enemy_num(const Record& rooms) const {
    int64_t n = 0;
    if (!rooms.is_array()) return 0;
    for (const Record& room : rooms) {
        std::string type = dl::rec_str(room, "type", "");
        if ((type == "Mas" || type == "TsMas" || type == "Boss") &&
            !dl::rec_bool(room, "closed", false))
            ++n;
    }
    return n;
}
