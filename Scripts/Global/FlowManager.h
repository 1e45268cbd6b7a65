#pragma once
// The global service through which every persisted change of a game under
// way passes. Each `save_` operation edits the game record, the handbook
// record or the archive root held by DataManager and then writes the
// archive. A guard that finds the input or the state wrong logs a warning or
// an error and returns without a change and without a save.
//
// The operations are grouped by what they change; each group is defined in
// its own source file.

#include <string>

#include "engine/record.h"

class DataManager;

class FlowManager {
public:
    // ---- settings, handbook, story and roles (FlowManagerSettings.cpp) ----

    // ---- the camp (FlowManagerCamp.cpp) ----

    // ---- a battle run (FlowManagerRun.cpp) ----
    // Each returns true when its change was made and the save(s) it ends
    // with succeeded; a refused guard changes nothing and gives false.

    // Saves a new run prepared by BattleManager: the slot enters "battle",
    // the run starts at scene 0 with empty card data, the camp's bag is
    // emptied and the camp's shop refilled.
    bool save_battle_frist_start_data(const std::string& taskSource, int64_t taskIdx, int64_t dew,
                                      const dl::Record& roleList, const dl::Record& mapData,
                                      const dl::Record& bossData, const dl::Record& rewardsData,
                                      const dl::Record& bagData, const dl::Record& sacredPool,
                                      const dl::Record& statisticData);
    // After a fight: takes each living role's hp and card slots from its
    // unit, copies the working run into the saved run, saves the game record
    // and then the handbook record. Only in a battle.
    bool save_battle_one_fight_end_game_data();
    // The passage to the next scene: empties the rooms' offer caches, moves
    // the saved run one scene on and saves as after a fight.
    bool save_battle_go_next_scene();
    // Stores the cards and wares drawn for a room in the saved run and saves.
    bool save_battle_update_map_sacred_data(int64_t mapId, const dl::Record& mapCacheData);
    // Counts one carriage step for the end of the run (nothing is saved).
    bool save_battle_update_4004_add_map_data(int64_t taskIdx);
    // Handbook counts during a run; written by the next handbook save.
    void save_battle_add_enemy_handbook(const std::string& enemyId, int64_t num = 1);
    void save_battle_add_sacred_handbook(const std::string& sacredId, int64_t num = 1);
    // The end of the run: rest times, lost and found cards, carriage
    // progress, rewards into the camp's store; the slot returns "home".
    bool save_battle_end_data(bool isSuccess);
    // Empties every camp bag slot and refills the "normal" shop slots from
    // the shop template (the caller saves).
    void _save_home_to_battle_reset_bag_and_shop();

    // ---- shared by the groups above (FlowManager.cpp) ----

    // Copies the camp's live counts (the camp's top bar) into baseStoreProps
    // of the game record. False, with an error, when the camp is not shown.
    bool _update_home_base_store_props();

private:
    DataManager& data() const;
};
