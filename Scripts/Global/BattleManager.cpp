/*
 * Keeps the run under way as a working record apart from the saved one. A new run is built from
 * the party, the map and the bosses, saved through FlowManager, and then read back by
 * init_battle_data, so that a new run and a resumed one start by the same path. The battle changes
 * the working copy, and the end of the run hands it to FlowManager before it is reset. The fight's
 * own copy of the skill table lives beside it and is chosen by skill_table_in_force.
 */
#include "Scripts/Global/BattleManager.h"

#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/RecordShapes.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StaticTables.h"
#include "Scripts/Method/RoleSkillMth.h"
#include "engine/core/log.h"

using dl::Record;

// battle_data is copied from battle_data_base, which works because the class declares the base
// first and members are initialised in that order.
BattleManager::BattleManager()
    : battle_data_base(base_battle_data()), battle_data(battle_data_base) {}

bool BattleManager::set_battle_game_data_frist_in_scene(const std::string& taskSource,
                                                        int64_t taskIdx, const Record& roleList,
                                                        const Record& mapData,
                                                        const Record& bossData) {
    // The party starts whole: alive, full hp, every card slot unbroken.
    Record roles = roleList.is_array() ? roleList : Record::array();
    for (Record& role : roles) {
        if (!role.is_object()) continue;
        role["isDied"] = false;
        role["wasDied"] = false;
        // The whole member is replaced, so nothing else an earlier run left in it survives.
        role["currentRoleData"] = Record{{"currentHp", -1}};
        Record& slots = role["roleSacredEquipment"];
        if (slots.is_object())
            for (auto& [key, slot] : slots.items())
                if (slot.is_object()) slot["isBroken"] = false;
    }

    Record map = mapData;
    // Refused before a service is used; the resets above touched only the local copy of the party.
    if (!map.is_array() || map.empty()) {
        dl::log::error("[MapDialog] 地图信息有误");
        return false;
    }
    DataManager* data = services().data;
    FlowManager* flow = services().flow;
    if (!data || !flow) {
        dl::log::error("[BattleManager] set_battle_game_data_frist_in_scene: no data or flow "
                       "service; the run is not built");
        return false;
    }

    // One count across the whole run, scene after scene, room after room.
    int64_t mapId = 1;
    for (Record& scene : map) {
        if (!scene.is_array()) continue;
        for (Record& room : scene) {
            if (!room.is_object()) continue;
            // With scenes of 3 and 2 rooms the numbers are 1 to 3 and 4 to 5. As text, the number
            // is the room's key in "mapInitSacredData", so it must be unique over the run.
            room["mapId"] = mapId++;
            room["closed"] = false;
        }
    }

    Record bag = dl::rec_get(data->game_data, "battleBagData");
    if (!bag.is_array()) bag = Record::array();

    // Drawn from the party as reset and the rooms as numbered above, so it comes after both loops.
    Record pool =
        BattleSacredCardMth().generate_battle_sacred_card_pool(data->tables(), roles, map);

    flow->save_battle_frist_start_data(
        taskSource, taskIdx, 0, roles, map, bossData.is_array() ? bossData : Record::array(),
        battle_data_base["rewardsData"], bag, pool, battle_data_base["statisticData"]);
    // Reads the run back from the game record, so it must follow the save that puts it there.
    init_battle_data();
    return true;
}

BattleSacredCardMth::OfferSources BattleManager::card_offer_sources() const {
    // Stands for the run as last saved when there is no data service.
    static const Record none = Record::object();
    const DataManager* data = services().data;
    return {static_tables(), battle_data, data ? dl::rec_get(data->game_data, "battleData") : none,
            remove_sacred_cache_list};
}

void BattleManager::init_battle_data() {
    // Done before the saved run is looked up, so that the early return below leaves the empty run
    // and not the previous one.
    reset_battle_data();
    destroy_role_skill_cache();
    DataManager* data = services().data;
    const Record* saved = data ? &dl::rec_get(data->game_data, "battleData") : nullptr;
    if (!saved || !saved->is_object()) {
        dl::log::error("[BattleManager] init_battle_data: the game record holds no run; the "
                       "empty run is used");
        return;
    }
    battle_data = *saved;

    // The current scene's first room is entered again.
    Record& scenes = battle_data["mapData"];
    // With an index outside the scenes the saved run stays in force; only the reopening of the
    // room is skipped.
    int64_t idx = dl::rec_int(battle_data, "currentBattleSceneIdx", 0);
    if (!scenes.is_array() || idx < 0 || idx >= static_cast<int64_t>(scenes.size())) {
        dl::log::error(dl::str("[BattleManager] init_battle_data 场景索引有误: ", idx));
        return;
    }
    Record& scene = scenes[static_cast<size_t>(idx)];
    if (scene.is_array() && !scene.empty() && scene[0].is_object() &&
        dl::rec_bool(scene[0], "closed", false))
        scene[0]["closed"] = false;
}

void BattleManager::set_battle_end_data(bool isSuccess) {
    if (FlowManager* flow = services().flow)
        flow->save_battle_end_data(battle_data, isSuccess);
    else
        dl::log::error("[BattleManager] set_battle_end_data: no flow service; the run's end is "
                       "not saved");
    // Must follow the save, which reads battle_data. The run is reset even when no service was
    // there to save it.
    reset_battle_data();
}

void BattleManager::set_battle_map_init_sacred_data(int64_t mapId, const Record& mapCacheData,
                                                    bool hasSaveData) {
    Record& cache = battle_data["mapInitSacredData"];
    if (!cache.is_object()) cache = Record::object();
    // Drawing again for the same room replaces its entry.
    cache[std::to_string(mapId)] = mapCacheData;
    if (!hasSaveData) return;
    if (FlowManager* flow = services().flow)
        flow->save_battle_update_map_sacred_data(mapId, mapCacheData);
}

void BattleManager::reset_role_skill_cache() {
    // A copy, so what the cards rewrite during the fight never reaches the table itself.
    battle_role_skill_cache = table("ROLE_SKILL_DATA");
}

void BattleManager::destroy_role_skill_cache() {
    battle_role_skill_cache.reset();
}

// Leaves the skill table's copy alone; init_battle_data drops that separately.
void BattleManager::reset_battle_data() {
    battle_data = battle_data_base;
    remove_sacred_cache_list = Record::array();
    battleUsedSkillSpeed = 1.0;
}

// The result may refer to the fight's copy, so do not hold it across reset_role_skill_cache or
// destroy_role_skill_cache.
const Record& skill_table_in_force() {
    const Services& s = services();
    const Record* fightCopy = nullptr;
    if (s.battle && s.data && s.battle->battle_role_skill_cache &&
        dl::rec_str(s.data->game_data, "scene", "") == "battle")
        fightCopy = &*s.battle->battle_role_skill_cache;
    return RoleSkillMth().get_role_skill(static_tables(), fightCopy);
}
