#pragma once
// The global service that holds the run under way: the working battle-run
// record `battle_data` (a deep copy of the game record's battleData, taken
// whenever a battle scene is entered), the fight's working copy of the skill
// table, the cards taken off a slot during the run, and the slow-down factor
// used while the player aims.
//
// The battle reads and changes `battle_data` directly; FlowManager's run
// saves, handed `battle_data`, write it back into the game record and fold
// it into the camp at the end of the run. This service calls FlowManager,
// never the other way round.

#include <cstdint>
#include <optional>
#include <string>

#include "Scripts/Method/BattleSacredCardMth.h"
#include "engine/core/record.h"

class BattleManager {
public:
    BattleManager();

    // The empty run (base_battle_data(), Scripts/Global/RecordShapes.h),
    // copied whenever the run is reset.
    const dl::Record battle_data_base;

    // The run under way (the base record when there is none).
    dl::Record battle_data;
    // {cardId, cardType} of the cards taken off a slot by a replacement since
    // the last fight ended; the card offers leave them out.
    dl::Record remove_sacred_cache_list = dl::Record::array();
    // The fight's working copy of ROLE_SKILL_DATA, which the cards rewrite;
    // none between fights.
    std::optional<dl::Record> battle_role_skill_cache;
    // Factor on battle time: 0.1 while a skill or a bag prop is held selected.
    double battleUsedSkillSpeed = 1.0;

    // Builds a new run from the party (copies of the camp's role records with
    // fightIdx already raised to the lane slot), the map and the bosses:
    // resets the party's run state, numbers the rooms across the whole run,
    // moves the camp's bag into the run, draws the card pool, saves the run
    // and initialises `battle_data` from the saved record. A map without a
    // scene is refused: false, and nothing is built, saved or changed. A
    // failed write of the archive is logged by the data service; the run
    // then goes on from the records in memory.
    bool set_battle_game_data_frist_in_scene(const std::string& taskSource, int64_t taskIdx,
                                             const dl::Record& roleList, const dl::Record& mapData,
                                             const dl::Record& bossData);
    // Makes `battle_data` a fresh copy of the saved run and reopens the
    // current scene's first room in that copy.
    void init_battle_data();
    // Folds the run into the camp's record (FlowManager::save_battle_end_data)
    // and resets the run.
    void set_battle_end_data(bool isSuccess);
    // Stores the cards and wares drawn for a room; saves them at once when
    // `hasSaveData`, else they reach the file with the next save of the run.
    void set_battle_map_init_sacred_data(int64_t mapId, const dl::Record& mapCacheData,
                                         bool hasSaveData);

    // What the card offers of the run's rooms are drawn against: the tables,
    // this run, the run as last saved and the cards taken off a slot.
    BattleSacredCardMth::OfferSources card_offer_sources() const;

    // A fresh copy of ROLE_SKILL_DATA for the fight.
    void reset_role_skill_cache();
    void destroy_role_skill_cache();
    void reset_battle_data();
};

// The skill table in force (RoleSkillMth::get_role_skill): the fight's
// working copy while one exists and the slot is in a battle, else
// ROLE_SKILL_DATA itself.
const dl::Record& skill_table_in_force();
