#pragma once
// What a unit's card engine and its cards ask of the battle beyond the lane:
// the running battle-run record (run-long card values, the party's records),
// the fight's working skill table (cards rewrite skill entries for a fight)
// and the top bar's rewards counters (cards that give dew). The battle
// units' ports (BattleUnitPorts) carry these, so a test hands one object for
// everything; the defaults read the battle-run service and the rewards bar
// registered while a battle screen is shown, and answer null without them.

#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "engine/core/record.h"

class BattleRewardsPort;
class UnitBattle;

class SacredCardPorts {
public:
    virtual ~SacredCardPorts() = default;
    // `battle_data` of the battle-run service; null without one.
    virtual dl::Record* battle_run_record();
    // The fight's copy of the skill table (battle_role_skill_cache); null
    // between fights.
    virtual dl::Record* working_skill_table();
    // The rewards counters of the battle's top bar; null without a screen.
    virtual BattleRewardsPort* battle_rewards();
    // The size of the battle screen in pixels.
    virtual dl::Vec2 screen_size();
    // A delayed weather strike of `kind` at `level` on lane slot `slot` of a
    // side, with the kind's own delay and its level's amount, that gives
    // `holder` nothing when it falls (the weather panel's
    // generate_new_weather). Nothing until the weather panel answers.
    virtual void delayed_weather_strike(const std::string& /*kind*/, int64_t /*level*/,
                                        int64_t /*slot*/, bool /*isEnemy*/,
                                        UnitBattle& /*holder*/) {}
};
