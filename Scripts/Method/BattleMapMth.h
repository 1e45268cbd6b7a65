#pragma once
// The run map: generation of a run's rooms and bosses by difficulty (tasks
// of the task board) or by carriage route ("1951".."1954"), the default room
// templates, and small queries over the map. Stateless; each caller keeps
// its own instance. Every draw goes through the game's one random source.
// It reads only what it is handed: the tables (the fight rooms, the events
// and the bosses) and the run record.
//
// A run map is a list of scenes, each a list of room records in the order
// the map offers them; the boss list holds the boss room of each scene.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/record.h"

class MapDialogItems;
class StaticTables;
namespace dl {
class Node;
}

class BattleMapMth {
public:
    // Opening rooms of scenes 1 to 3 and the rooms the map dialog adds.
    static const dl::Record DEFAULT_FRIST_MAP_TEMPLATE_SCENE_1;
    static const dl::Record DEFAULT_FRIST_MAP_TEMPLATE_SCENE_2;
    static const dl::Record DEFAULT_FRIST_MAP_TEMPLATE_SCENE_3;
    static const dl::Record DEFAULT_SD_MAP_TEMPLATE;
    static const dl::Record DEFAULT_SW_MAP_TEMPLATE;
    static const dl::Record DEFAULT_HF_MAP_TEMPLATE;

    // {mapData, bossData} for a difficulty; only 1 < difficulty <= 2 is
    // built. Nothing (with an error) for any other difficulty.
    std::optional<dl::Record> gen_random_battle_map_by_difficulty(const StaticTables& tables,
                                                                  double difficultyLevel) const;
    std::optional<dl::Record> gen_ramdom_battle_boss_by_difficulty(const StaticTables& tables,
                                                                   double difficultyLevel) const;
    // {mapData, bossData} of a carriage route's three scenes; nothing (with an
    // error) for a task id other than "1951".."1954".
    std::optional<dl::Record> gen_random_battle_map_by_taskid(const StaticTables& tables,
                                                              std::string_view taskId) const;
    std::optional<dl::Record> gen_ramdom_battle_boss_by_taskid(const StaticTables& tables,
                                                               std::string_view taskId) const;

    // The map item of the map dialog that shows room `mapId`, or null.
    dl::Node* get_map_item_by_mapid(const MapDialogItems* mapDialog, int64_t mapId) const;
    // The position of room `mapId` in the current scene of the run
    // `battleData`, or -1.
    int64_t get_map_item_data_index_by_id(const dl::Record& battleData, int64_t mapId) const;
    // The fight rooms ("Mas", "TsMas", "Boss") of `rooms` still open.
    int64_t get_map_data_enemy_num(const dl::Record& rooms) const;

    // A table's row ids by each entry of their sceneType list, in table order.
    std::map<std::string, std::vector<std::string>>
    _classify_to_data_scene_type(const dl::Record& table) const;

private:
    struct Pools;
    struct Slot;
    // Makes a group's rooms in listed order (each fight or event drawn then),
    // shuffles the group and appends it to `scene`. False when a pool ran dry.
    bool _append_group(Pools& pools, dl::Record& scene, std::initializer_list<Slot> slots) const;
    // Each draw returns false (with an error) when its pool is empty.
    bool _gen_mas_map_info(Pools& pools, const std::string& level, dl::Record& room) const;
    bool _gen_sj_map_info(Pools& pools, const std::string& sceneType, dl::Record& room) const;
    static dl::Record _gen_zy_map_info(int64_t coin, int64_t a, int64_t b, int64_t d);
    // Moves every item of `items` to the result in a random order; `items`
    // is left empty.
    static dl::Record _disrupt_array(dl::Record& items);

    std::optional<dl::Record> _gen_difficulty_level_2_room(const StaticTables& tables) const;
    std::optional<dl::Record> _gen_difficulty_level_2_boss(const StaticTables& tables) const;
    std::optional<dl::Record> _gen_carriage_room_by_task_id(const StaticTables& tables) const;
    std::optional<dl::Record> _gen_carriage_boss_by_task_id(const StaticTables& tables,
                                                            std::string_view taskId) const;
};
