// FlowManager: the saved changes of a battle run.
//
// The run's working record belongs to the battle-run service, which hands it
// to these saves; they edit the game record (and the handbook) held by
// DataManager and write the archive.
//
// A refused write is not rolled back here, unlike the saves of the camp and
// the settings: the run in memory has already moved on (a fight was fought,
// the units' hit points are in the working run) and the battle goes on from
// it, so putting the game record back would only make memory disagree with
// the run being played. Every run save writes the whole of what it covers
// again (the after-fight save copies every part of the working run that a
// fight changes), so the next save that succeeds writes what a refused one
// missed; until then the file holds the state of the last successful save,
// which is also what a restart goes back to. A save refused at once answers
// false; one refused when the writer is done is told to the player.
//
// The end of a fight and the end of a run write the game record and the
// handbook record in one write, so a game stopped at any moment keeps a
// fight with its handbook counts, or neither.

#include <algorithm>
#include <string>

#include "Scripts/Global/BattleUnits.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/FlowRecordEdit.h"
#include "Scripts/Global/GameIds.h"
#include "Scripts/Global/RecordShapes.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TableRows.h"
#include "engine/core/log.h"

using dl::Record;
using dl::str;

namespace {

constexpr const char* kSlotKeys[] = {"eq1", "eq2", "eq3", "eq4"};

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
    return data().to_save_game_data(flow_edit::told_when_refused(data()));
}

bool FlowManager::save_battle_one_fight_end_game_data(Record& working) {
    Record& game = data().game_data;
    if (dl::rec_str(game, "scene", "") != "battle") {
        dl::log::warn("[FlowManager] save_battle_one_fight_end_game_data 调用场景有误");
        return false;
    }

    // Each living role's hp and card slots, from its unit.
    if (BattleUnitHolder* holder = services().battle_units) {
        Record& roles = working["roleList"];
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

    // Only what the fight changed is copied (the rooms of a run are many and
    // a fight closes one), and the walk that copies pictures the run for the
    // save.
    return data().to_save_game_and_handbook_data_copying(
        "battleData", working,
        {"dew", "roleList", "mapData", "mapInitSacredData", "bossData", "bagData", "rewardsData",
         "statisticData", "battleSacredPerpetualData"},
        flow_edit::told_when_refused(data()));
}

bool FlowManager::save_battle_go_next_scene(Record& working) {
    Record& run = object_member(data().game_data, "battleData");
    const Record& scenes = dl::rec_get(run, "mapData");
    int64_t next = dl::rec_int(run, "currentBattleSceneIdx", 0) + 1;
    if (!scenes.is_array() || next >= static_cast<int64_t>(scenes.size())) {
        dl::log::error("[FlowManager] save_battle_go_next_scene mapData 有误");
        return false;
    }
    run["mapInitSacredData"] = Record::object();
    working["mapInitSacredData"] = Record::object();
    run["currentBattleSceneIdx"] = next;
    return save_battle_one_fight_end_game_data(working);
}

bool FlowManager::save_battle_update_map_sacred_data(int64_t mapId, const Record& mapCacheData) {
    Record& run = object_member(data().game_data, "battleData");
    object_member(run, "mapInitSacredData")[std::to_string(mapId)] = mapCacheData;
    return data().to_save_game_data(flow_edit::told_when_refused(data()));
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
    if (taskIdx == 0 && dl::rec_int(routes[0], "id", 0) >= CARRIAGE_ROUTE_LAST) {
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

// ---------------- the end of a run ----------------
// The steps of save_battle_end_data, in their order.

namespace {

// This run's rest: none after a defeat in fewer than three fights.
int64_t run_rest_time(bool isSuccess, int64_t battleNum) {
    return (!isSuccess && battleNum < 3) ? 0 : 1;
}

// The new rewards list keeps the carriage steps and the medal counts.
Record fresh_end_rewards(const Record& oldRewards) {
    Record rewards = empty_battle_end_rewards();
    for (const char* key : {"map", "advMedalNum", "blessMedalNum"})
        rewards[key] = dl::rec_int(oldRewards, key, 0);
    return rewards;
}

// Roles that fell rest (their level's revival time plus this run's rest) and
// lose the cards they wore: each such card is known again in the workshop.
void rest_fallen_roles(Record& campRoles, const Record& runRoles, Record& workshop,
                       int64_t restTime) {
    if (!runRoles.is_array()) return;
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
            int64_t state = dl::rec_int(*entry, "workshopState", stored(WorkshopState::Unseen));
            if (state == stored(WorkshopState::Made) || state == stored(WorkshopState::Equipped))
                (*entry)["workshopState"] = stored(WorkshopState::Known);
            else
                dl::log::warn(str("[FlowManager] save_battle_end_data 卡片状态有误: ", id));
            slot["sacredId"] = "-1";
            slot["sacredType"] = "";
        }
    }
}

// Cards found: whole cards worn by the run's roles that the workshop had
// never seen become new there and join the rewards list.
void find_worn_cards(const Record& runRoles, Record& workshop, Record& rewards) {
    if (!runRoles.is_array()) return;
    for (const Record& runRole : runRoles) {
        const Record& slots = dl::rec_get(runRole, "roleSacredEquipment");
        for (const char* key : kSlotKeys) {
            const Record& slot = dl::rec_get(slots, key);
            std::string id = dl::rec_str(slot, "sacredId", "-1");
            if (id == "-1" || dl::rec_bool(slot, "isBroken", false)) continue;
            auto entry = workshop.find(id);
            if (entry == workshop.end() || !entry->is_object()) continue;
            if (dl::rec_int(*entry, "workshopState", 0) != stored(WorkshopState::Unseen)) continue;
            (*entry)["workshopState"] = stored(WorkshopState::New);
            rewards["sacred"].push_back(
                Record{{"cardId", id}, {"cardType", dl::rec_get(*entry, "type")}});
        }
    }
}

// Carriage progress moves the route of the finished task on by the steps
// counted, kept within the carriage's routes.
void advance_carriage(Record& game, const Record& savedRun, int64_t steps) {
    const Record& taskInfo = dl::rec_get(game, "battleEndTaskInfo");
    if (steps <= 0 || dl::rec_str(taskInfo, "taskSource", "") != "4004") return;
    int64_t routeId = dl::rec_int(taskInfo, "taskId", 0);
    int64_t routeIdx = dl::rec_int(savedRun, "taskIdx", -1);
    int64_t newId = routeId + steps;
    if (is_carriage_route(routeId) && !is_carriage_route(newId)) {
        newId = std::clamp<int64_t>(newId, CARRIAGE_ROUTE_FIRST, CARRIAGE_ROUTE_LAST);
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

// Back at the camp with a neutral saved run (no task source).
void neutral_saved_run(Record& savedRun) {
    const Record base = base_battle_data();
    savedRun["taskSource"] = "";
    savedRun["taskIdx"] = -1;
    savedRun["currentBattleSceneIdx"] = 0;
    savedRun["dew"] = 0;
    for (const char* key : {"roleList", "mapData", "bossData", "bagData", "sacredPool"})
        savedRun[key] = Record::array();
    savedRun["mapInitSacredData"] = Record::object();
    savedRun["battleSacredPerpetualData"] = Record::object();
    savedRun["statisticData"] = base["statisticData"];
}

// The run's coin and materials go to the camp's store and the rewards list.
void store_run_rewards(Record& store, const Record& gained, Record& rewards) {
    if (!gained.is_object()) return;
    for (const auto& [key, amount] : gained.items()) {
        int64_t n = dl::rec_int(amount, 0);
        store[key] = dl::rec_int(store, key, 0) + n;
        rewards[key] = dl::rec_int(rewards, key, 0) + n;
    }
}

} // namespace

bool FlowManager::save_battle_end_data(const Record& working, bool isSuccess) {
    Record& game = data().game_data;
    // Every member written below exists before any reference into the record
    // is taken (adding a member moves the others).
    for (const char* key : {"scene", "roleList", "4004", "4006", "battleData", "baseStoreProps",
                            "battleEndRewarsList", "reduceRestTime"})
        if (!game.contains(key)) game[key] = nullptr;
    const int64_t battleNum = dl::rec_int(dl::rec_get(working, "statisticData"), "battleNum", 0);
    const int64_t restTime = run_rest_time(isSuccess, battleNum);
    Record rewards = fresh_end_rewards(dl::rec_get(game, "battleEndRewarsList"));
    Record& workshop = object_member(game, "4006");
    const Record& runRoles = dl::rec_get(working, "roleList");

    rest_fallen_roles(game["roleList"], runRoles, workshop, restTime);
    game["reduceRestTime"] = restTime;
    // Cards are found only in a run of more than three fights, once the
    // workshop is open.
    if (battleNum > 3 &&
        dl::rec_int(dl::rec_get(game, "bottomMenu"), "4006", stored(BuildingState::Locked)) >
            stored(BuildingState::Repairable))
        find_worn_cards(runRoles, workshop, rewards);
    Record& savedRun = object_member(game, "battleData");
    advance_carriage(game, savedRun, dl::rec_int(rewards, "map", 0));
    game["scene"] = "home";
    neutral_saved_run(savedRun);
    store_run_rewards(object_member(game, "baseStoreProps"), dl::rec_get(working, "rewardsData"),
                      rewards);
    savedRun["rewardsData"] = base_battle_data()["rewardsData"];
    game["battleEndRewarsList"] = std::move(rewards);

    return data().to_save_game_and_handbook_data(flow_edit::told_when_refused(data()));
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
