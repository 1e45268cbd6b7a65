// FlowManager: the saved changes of a battle run.

#include <algorithm>
#include <string>

#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/BattleUnits.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TableRows.h"
#include "engine/core/log.h"

using dl::Record;
using dl::str;

namespace {

constexpr const char* kSlotKeys[] = {"eq1", "eq2", "eq3", "eq4"};

// The working run record, or null (with an error naming the caller) when no
// battle-run service exists.
Record* working_run(const char* caller) {
    if (BattleManager* battle = services().battle) return &battle->battle_data;
    dl::log::error(str("[FlowManager] ", caller, ": no battle-run service"));
    return nullptr;
}

// The member `key` of a dictionary, or null; nothing is added.
Record* find_member(Record& r, const char* key) {
    if (!r.is_object()) return nullptr;
    auto it = r.find(key);
    return it == r.end() ? nullptr : &*it;
}

// A dictionary member of `r`, made a dictionary when it is anything else.
Record& object_member(Record& r, const char* key) {
    Record& m = r[key];
    if (!m.is_object()) m = Record::object();
    return m;
}

Record* find_role_by_pid(Record& roles, int64_t pid) {
    if (!roles.is_array()) return nullptr;
    for (Record& role : roles)
        if (role.is_object() && dl::rec_int(role, "pid", -1) == pid) return &role;
    return nullptr;
}

// Looks up without inserting: a handbook without the section, or without
// the entry, stays as it is.
void add_handbook_count(Record& handbook, const char* section, const std::string& id, int64_t num) {
    if (!handbook.is_object()) return;
    auto map = handbook.find(section);
    if (map == handbook.end() || !map->is_object()) return;
    auto it = map->find(id);
    if (it == map->end() || !it->is_object()) return;
    (*it)["now"] = dl::rec_int(*it, "now", 0) + num;
}

} // namespace

bool FlowManager::save_battle_frist_start_data(const std::string& taskSource, int64_t taskIdx,
                                               int64_t dew, const Record& roleList,
                                               const Record& mapData, const Record& bossData,
                                               const Record& rewardsData, const Record& bagData,
                                               const Record& sacredPool,
                                               const Record& statisticData) {
    Record& game = data().game_data;
    game["scene"] = "battle";
    Record& run = object_member(game, "battleData");
    run["taskSource"] = taskSource;
    run["taskIdx"] = taskIdx;
    run["dew"] = dew;
    run["roleList"] = roleList;
    run["mapData"] = mapData;
    run["bossData"] = bossData;
    run["rewardsData"] = rewardsData;
    run["statisticData"] = statisticData;
    run["bagData"] = bagData;
    run["sacredPool"] = sacredPool;
    run["currentBattleSceneIdx"] = 0;
    run["mapInitSacredData"] = Record::object();
    run["battleSacredPerpetualData"] = Record::object();
    _save_home_to_battle_reset_bag_and_shop();
    return data().to_save_game_data();
}

bool FlowManager::save_battle_one_fight_end_game_data() {
    Record& game = data().game_data;
    if (dl::rec_str(game, "scene", "") != "battle") {
        dl::log::warn("[FlowManager] save_battle_one_fight_end_game_data 调用场景有误");
        return false;
    }
    Record* working = working_run("save_battle_one_fight_end_game_data");
    if (!working) return false;

    // Each living role's hp and card slots, from its unit.
    if (BattleUnitHolder* holder = services().battle_units) {
        Record& roles = (*working)["roleList"];
        for (const BattleUnit* unit : holder->battle_units()) {
            if (!unit || unit->is_enemy() || unit->is_big_child()) continue;
            Record* role = find_role_by_pid(roles, unit->role_pid());
            if (!role) {
                dl::log::warn(str("[FlowManager] save_battle_one_fight_end_game_data 未找到角色: ",
                                  unit->role_pid()));
                continue;
            }
            (*role)["roleSacredEquipment"] = unit->role_sacred_equipment();
            object_member(*role, "currentRoleData")["currentHp"] = unit->hp();
        }
    } else {
        dl::log::warn("[FlowManager] save_battle_one_fight_end_game_data: no battle units; the "
                      "role records are saved as they are");
    }

    Record& run = object_member(game, "battleData");
    for (const char* key : {"dew", "roleList", "mapData", "mapInitSacredData", "bossData",
                            "bagData", "rewardsData", "statisticData", "battleSacredPerpetualData"})
        run[key] = dl::rec_get(*working, key);
    bool saved = data().to_save_game_data();
    return data().to_save_handbook_data() && saved;
}

bool FlowManager::save_battle_go_next_scene() {
    Record& run = object_member(data().game_data, "battleData");
    const Record& scenes = dl::rec_get(run, "mapData");
    int64_t next = dl::rec_int(run, "currentBattleSceneIdx", 0) + 1;
    if (!scenes.is_array() || next >= static_cast<int64_t>(scenes.size())) {
        dl::log::error("[FlowManager] save_battle_go_next_scene mapData 有误");
        return false;
    }
    run["mapInitSacredData"] = Record::object();
    if (BattleManager* battle = services().battle)
        battle->battle_data["mapInitSacredData"] = Record::object();
    run["currentBattleSceneIdx"] = next;
    return save_battle_one_fight_end_game_data();
}

bool FlowManager::save_battle_update_map_sacred_data(int64_t mapId, const Record& mapCacheData) {
    Record& run = object_member(data().game_data, "battleData");
    object_member(run, "mapInitSacredData")[std::to_string(mapId)] = mapCacheData;
    return data().to_save_game_data();
}

bool FlowManager::save_battle_update_4004_add_map_data(int64_t taskIdx) {
    Record& game = data().game_data;
    const Record& run = dl::rec_get(game, "battleData");
    if (dl::rec_str(run, "taskSource", "") != "4004") {
        dl::log::error("[FlowManager] save_battle_update_4004_add_map_data taskSource 有误");
        return false;
    }
    const Record& routes = dl::rec_get(game, "4004");
    if (!routes.is_array() || taskIdx < 0 || static_cast<int64_t>(routes.size()) <= taskIdx) {
        dl::log::error("[FlowManager] save_battle_update_4004_add_map_data 马车地图长度有误");
        return false;
    }
    if (taskIdx == 0 && dl::rec_int(routes[0], "id", 0) >= 1954) {
        dl::log::error("[FlowManager] save_battle_update_4004_add_map_data 马车地图1信息有误");
        return false;
    }
    Record& rewards = object_member(game, "battleEndRewarsList");
    rewards["map"] = dl::rec_int(rewards, "map", 0) + 1;
    return true;
}

void FlowManager::save_battle_add_enemy_handbook(const std::string& enemyId, int64_t num) {
    add_handbook_count(data().handbook_data, "enemy", enemyId, num);
}

void FlowManager::save_battle_add_sacred_handbook(const std::string& sacredId, int64_t num) {
    add_handbook_count(data().handbook_data, "sacred", sacredId, num);
}

bool FlowManager::save_battle_end_data(bool isSuccess) {
    Record* workingPtr = working_run("save_battle_end_data");
    if (!workingPtr) return false;
    const Record& working = *workingPtr;
    Record& game = data().game_data;
    // Every member written below exists before any reference into the record
    // is taken (adding a member moves the others).
    for (const char* key : {"scene", "roleList", "4004", "4006", "battleData", "baseStoreProps",
                            "battleEndRewarsList", "reduceRestTime"})
        if (!game.contains(key)) game[key] = nullptr;
    const Record& statistic = dl::rec_get(working, "statisticData");
    int64_t battleNum = dl::rec_int(statistic, "battleNum", 0);

    // 1. This run's rest.
    int64_t restTime = (!isSuccess && battleNum < 3) ? 0 : 1;

    // 2. The new rewards list keeps the carriage steps and the medal counts.
    const Record& oldRewards = dl::rec_get(game, "battleEndRewarsList");
    Record rewards = Record::object();
    for (const char* key : {"coin", "5001", "5002", "5003"})
        rewards[key] = 0;
    for (const char* key : {"map", "advMedalNum", "blessMedalNum"})
        rewards[key] = dl::rec_int(oldRewards, key, 0);
    rewards["sacred"] = Record::array();

    Record& workshop = object_member(game, "4006");
    const Record& runRoles = dl::rec_get(working, "roleList");

    // 3. Roles that fell rest and lose the cards they wore.
    Record& campRoles = game["roleList"];
    if (runRoles.is_array()) {
        for (const Record& runRole : runRoles) {
            if (!dl::rec_bool(runRole, "wasDied", false)) continue;
            Record* campRole = find_role_by_pid(campRoles, dl::rec_int(runRole, "pid", -1));
            if (!campRole) continue; // a guest of the run
            std::string level = dl::rec_str(*campRole, "level", "1");
            const Record* revive = find_table_row("REVIVE_PROP_DATA", level);
            int64_t levelRest = revive ? dl::rec_int(*revive, "restTime", 0) : 0;
            (*campRole)["diedRestTime"] =
                dl::rec_int(*campRole, "diedRestTime", 0) + levelRest + restTime;
            Record& slots = (*campRole)["roleSacredEquipment"];
            if (!slots.is_object()) continue;
            for (auto& [key, slot] : slots.items()) {
                std::string id = dl::rec_str(slot, "sacredId", "-1");
                if (id == "-1") continue;
                auto entry = workshop.find(id);
                if (entry == workshop.end() || !entry->is_object()) continue;
                int64_t state = dl::rec_int(*entry, "workshopState", -1);
                if (state == 2 || state == 3)
                    (*entry)["workshopState"] = 1;
                else
                    dl::log::warn(str("[FlowManager] save_battle_end_data 卡片状态有误: ", id));
                slot["sacredId"] = "-1";
                slot["sacredType"] = "";
            }
        }
    }

    // 4.
    game["reduceRestTime"] = restTime;

    // 5. Cards found: whole cards worn at the end of a run of more than three
    // fights, once the workshop is open.
    const Record& bottomMenu = dl::rec_get(game, "bottomMenu");
    if (battleNum > 3 && dl::rec_int(bottomMenu, "4006", -1) > 0 && runRoles.is_array()) {
        for (const Record& runRole : runRoles) {
            const Record& slots = dl::rec_get(runRole, "roleSacredEquipment");
            for (const char* key : kSlotKeys) {
                const Record& slot = dl::rec_get(slots, key);
                std::string id = dl::rec_str(slot, "sacredId", "-1");
                if (id == "-1" || dl::rec_bool(slot, "isBroken", false)) continue;
                auto entry = workshop.find(id);
                if (entry == workshop.end() || !entry->is_object()) continue;
                if (dl::rec_int(*entry, "workshopState", 0) != -1) continue;
                (*entry)["workshopState"] = 0;
                rewards["sacred"].push_back(
                    Record{{"cardId", id}, {"cardType", dl::rec_get(*entry, "type")}});
            }
        }
    }

    // 6. Carriage progress moves the route on.
    Record& savedRun = object_member(game, "battleData");
    const Record& taskInfo = dl::rec_get(game, "battleEndTaskInfo");
    int64_t steps = dl::rec_int(rewards, "map", 0);
    if (steps > 0 && dl::rec_str(taskInfo, "taskSource", "") == "4004") {
        int64_t routeId = dl::rec_int(taskInfo, "taskId", 0);
        int64_t routeIdx = dl::rec_int(savedRun, "taskIdx", -1);
        int64_t newId = routeId + steps;
        if (routeId >= 1951 && routeId <= 1954 && (newId < 1951 || newId > 1954)) {
            newId = std::clamp<int64_t>(newId, 1951, 1954);
            dl::log::warn(str("[FlowManager] save_battle_end_data 地图范围有误: ", newId));
        }
        Record& routes = game["4004"];
        if (routes.is_array() && routeIdx >= 0 && routeIdx < static_cast<int64_t>(routes.size()) &&
            routes[static_cast<size_t>(routeIdx)].is_object()) {
            routes[static_cast<size_t>(routeIdx)]["id"] = std::to_string(newId);
        } else {
            dl::log::error(str("[FlowManager] save_battle_end_data 马车地图索引有误: ", routeIdx));
        }
    }

    // 7. Back at the camp with a neutral saved run.
    game["scene"] = "home";
    const Record base = BattleManager::base_battle_data();
    savedRun["taskSource"] = "";
    savedRun["taskIdx"] = -1;
    savedRun["currentBattleSceneIdx"] = 0;
    savedRun["dew"] = 0;
    for (const char* key : {"roleList", "mapData", "bossData", "bagData", "sacredPool"})
        savedRun[key] = Record::array();
    savedRun["mapInitSacredData"] = Record::object();
    savedRun["battleSacredPerpetualData"] = Record::object();
    savedRun["statisticData"] = base["statisticData"];

    // 8. The run's coin and materials go to the camp's store.
    Record& store = object_member(game, "baseStoreProps");
    const Record& gained = dl::rec_get(working, "rewardsData");
    if (gained.is_object()) {
        for (const auto& [key, amount] : gained.items()) {
            int64_t n = dl::rec_int(amount, 0);
            store[key] = dl::rec_int(store, key, 0) + n;
            rewards[key] = dl::rec_int(rewards, key, 0) + n;
        }
    }
    savedRun["rewardsData"] = base["rewardsData"];

    // 9., 10.
    game["battleEndRewarsList"] = std::move(rewards);
    bool saved = data().to_save_game_data();
    return data().to_save_handbook_data() && saved;
}

void FlowManager::_save_home_to_battle_reset_bag_and_shop() {
    Record& game = data().game_data;
    if (Record* bag = find_member(game, "battleBagData"); bag && bag->is_array())
        for (Record& slot : *bag)
            if (slot.is_object()) slot["battlePropId"] = "-1";
    Record* shop = find_member(game, "4007shop");
    const Record& tpl = table("BATTLE_PROP_SHOP_TPL_DATA");
    if (!shop || !shop->is_array() || !tpl.is_array()) return;
    for (size_t i = 0; i < shop->size(); ++i) {
        Record& slot = (*shop)[i];
        if (!slot.is_object() || dl::rec_str(slot, "type", "") != "normal") continue;
        if (i >= tpl.size()) {
            dl::log::error(str("[FlowManager] _save_home_to_battle_reset_bag_and_shop: the shop "
                               "template has no slot ",
                               i));
            continue;
        }
        slot["battlePropId"] = dl::rec_str(tpl[i], "battlePropId", "-1");
    }
}
