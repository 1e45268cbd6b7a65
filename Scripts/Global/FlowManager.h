#pragma once
// The global service through which every persisted change of a game under
// way passes. Each `save_` operation edits the game record, the handbook
// record or the archive root held by DataManager and then hands the save to
// the archive's writer (DataManager.h), which writes it off the frame. A
// guard that finds the input or the state wrong logs a warning or an error
// and returns without a change and without a save.
//
// What an answer of true means: the change is made and its save is on its
// way. The write may still be refused when the writer is done (a full disk, a
// folder made read-only); then the player is told once, and the operations
// of the camp and the settings put their change back (the run's keep theirs,
// see FlowManagerRun.cpp). An operation that took something from the player
// for the save (a payment from the camp's top bar) hands what gives it back
// to `give_back_if_refused`. An answer of false means the change was refused
// at once, and nothing stays of it.
//
// The operations are grouped by what they change; each group is defined in
// its own source file.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Scripts/Global/GameIds.h"
#include "engine/core/record.h"

class DataManager;

class FlowManager {
public:
    // ---- settings, handbook, story and roles (FlowManagerSettings.cpp) ----
    //
    // Each gives true when it took effect (the record changed and, where the
    // operation saves, the save is on its way). A refused call changes nothing
    // and saves nothing; a refused write puts the record back as it was. The
    // operations after a payment at the camp (recruiting, level-up, revival)
    // are refused while the camp's top bar is not shown, and on a refusal the
    // camp gives the cost back.

    // One more view of a tutorial; saved at once only at the camp.
    bool save_tutorial_handbook_data(const std::string& tutorialKey);
    // The story under way; false when the same key is already stored.
    bool save_current_story_key(const std::string& storyKey);
    bool clear_current_story_key(const std::string& storyKey);
    bool save_add_battle_task(const std::string& taskId);
    // Global settings in the archive root; impossible values are refused.
    bool save_battle_game_speed(double speed);
    bool save_main_menu_audio_sounds(int64_t val);
    bool save_main_menu_show_mod(int64_t val);
    bool save_main_menu_resolution(const std::string& val);
    bool save_main_menu_translation(const std::string& val);
    // True when the newest notice was not seen yet (it is now recorded).
    bool save_main_menu_game_notice();
    // The workshop's card list brought up to date with the card table.
    bool save_main_menu_sync_4006_sacred_card_info();
    bool save_home_role_skill_taked(int64_t rolePid, const std::string& roleSkillId, bool isTake);
    // The new role's pid, or nothing when refused.
    std::optional<int64_t> save_home_invite_role_success_data(const std::string& roleProfessionId);
    bool save_home_uplevel_role(int64_t rolePid, const std::string& roleLevel);
    bool save_home_unlock_role_skill(const std::string& skillId);
    bool save_home_reset_reduce_rest_time();
    bool save_home_revive_role(int64_t rolePid);
    bool reset_home_success_task_id();
    bool clear_anim_effect_list();

    // ---- the camp (FlowManagerCamp.cpp) ----
    //
    // Each gives true when it took effect, as above. The three building
    // operations warn about an unexpected starting state and apply the new
    // state all the same. The operations after a payment (repair, making a
    // card, a trade offer, buying and selling) are refused while the camp's
    // top bar is not shown. Shop and bag slots and trade offers are indexed
    // from 0, card slots from 1 to 4.

    bool save_home_bottom_menu_unlock(const std::string& btmId);
    bool save_home_bottom_menu_can_repair(const std::string& btmId);
    bool save_home_repair_bottom_success_data(const std::string& btmId);
    bool _set_building_state(const char* op, const std::string& btmId, BuildingState expected,
                             BuildingState newState, const char* message, bool paid);
    bool save_home_add_ground_prop(const std::string& groundPropId);
    bool save_home_destroy_ground_prop(const std::string& groundPropId);
    bool save_home_unlock_4004_scene(const std::string& carriageId);
    bool save_home_add_4004_task_boss(const std::string& taskId, const dl::Record& bossList);
    bool save_home_clear_4004_all_task_boss();
    bool save_home_push_can_invite_role(const std::string& professionId);
    bool save_home_4006_make_sacred_card(const std::string& sacredCardId);
    bool save_home_4006_update_new_state(const std::string& sacredCardId);
    bool save_home_4006_equip_eq(int64_t rolePid, int64_t roleEqIdx,
                                 const std::string& sacredCardId);
    bool save_home_4006_unequip_eq(int64_t rolePid, const std::string& sacredCardId);
    bool save_home_update_4007_shop_props_list(const dl::Record& propDataList);
    bool save_home_charge_4007_shop_props(int64_t cardIdx);
    bool save_home_buy_battle_prop(int64_t fromIdx, int64_t toIdx);
    bool save_home_sell_battle_prop(int64_t fromIdx, int64_t toIdx);
    bool _move_battle_prop(const char* op, const char* fromKey, int64_t fromIdx, const char* toKey,
                           int64_t toIdx, const char* badFrom, const char* badTo);

    // ---- a battle run (FlowManagerRun.cpp) ----
    // Each returns true when its change was made and the save it ends with
    // is on its way; a refused guard changes nothing and gives false. The
    // run's working record (`BattleManager::battle_data`) is handed in by
    // the caller. A refused write is not rolled back: the run goes on from
    // memory and its next successful save writes the change (see
    // FlowManagerRun.cpp for why).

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
    // and the handbook record in one write. Only in a battle.
    bool save_battle_one_fight_end_game_data(dl::Record& working);
    // The passage to the next scene: empties the rooms' offer caches, moves
    // the saved run one scene on and saves as after a fight.
    bool save_battle_go_next_scene(dl::Record& working);
    // Stores the cards and wares drawn for a room in the saved run and saves.
    bool save_battle_update_map_sacred_data(int64_t mapId, const dl::Record& mapCacheData);
    // Counts one carriage step for the end of the run (nothing is saved).
    bool save_battle_update_4004_add_map_data(int64_t taskIdx);
    // Handbook counts during a run; written by the next handbook save.
    void save_battle_add_enemy_handbook(const std::string& enemyId, int64_t num = 1);
    void save_battle_add_sacred_handbook(const std::string& sacredId, int64_t num = 1);
    // The end of the run: rest times, lost and found cards, carriage
    // progress, rewards into the camp's store; the slot returns "home".
    bool save_battle_end_data(const dl::Record& working, bool isSuccess);
    // Empties every camp bag slot and refills the "normal" shop slots from
    // the shop template (the caller saves).
    void _save_home_to_battle_reset_bag_and_shop();

    // ---- shared by the groups above (FlowManager.cpp) ----

    // For an operation that took something from the player before it saved
    // (a payment from the camp's top bar): `giveBack` runs at once when the
    // operation answered false, or later, when the writer reports that the
    // save the operation asked for was refused. Call it right after the
    // operation, with its answer, which it returns.
    bool give_back_if_refused(bool answer, std::function<void()> giveBack);
    // The same for what follows the save either way: `then(true)` once the
    // writer has written it (at once when no save is on its way),
    // `then(false)` at once when the operation answered false, or when the
    // write is refused. A screen shows the change at once and keeps its
    // thanks (a toast, an effect, a notice) for the written save.
    bool when_answered(bool answer, std::function<void(bool written)> then);

    // Copies the camp's live counts (the camp's top bar) into baseStoreProps
    // of the game record. False, with an error, when the camp is not shown.
    bool _update_home_base_store_props();

private:
    DataManager& data() const;
};
