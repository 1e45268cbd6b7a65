#pragma once
// "Normal_battle_prop": the thrown bottle of a bag prop. The bag dialog
// starts it when the timeline dispatches a queued prop, with no actor and
// {battlePropId, pid, isEnemy, toPosIdx}.
//
// Flight: from (16, 57) of the effect container towards the lane x of the
// aimed slot (or of the aimed unit's present slot, when it still lives, so
// the bottle follows a unit that moved since the aiming), with a start
// velocity of (target x - 16, -50) and a fall of 200 px/s^2, both in battle
// seconds (the effect's time runs at the battle speed: at speed 2 it lands
// in half the time on the same curve). It spins at a random 4..13 rad/s,
// mirrored when flying left. It lands in the first frame at y >= 125, after
// about 1.1 battle seconds, 1.1 times the distance to the target x away.
//
// Landing, with the aimed unit found again by its id (the main unit of a
// big one; none when it died or is gone):
//   "smallHealBottle"  the unit recovers 15 hp
//   "fireRoadBottle"   the unit loses 1 hp (no attacker); a "fireRoad" of
//                      level 2 for 6 battle seconds on the aimed slot
//   "worm"             the aimed slot's road is removed
//   "sunnyDoll"        every weather announced over the aimed slot goes
// Any other id: the warning "[Normal_battle_prop] _handle_play_effect_end
// battlePropId有误: <id>" and no effect. Every way out (also an effect freed
// before it landed, at the end of a fight) tells the bag that the prop is
// no longer in use, so the timeline never stays held.

#include <cstdint>
#include <string>

#include "engine/io/scene_registry.h"

// What the landing bottle acts on beyond the units: the bag dialog's flag,
// the road tiles and the weather (the battle's bag dialog implements it).
class BattlePropPorts {
public:
    virtual ~BattlePropPorts() = default;
    virtual void battle_prop_landed() = 0;
    virtual void generate_new_road_buff(const std::string& buffType, int64_t roadLevel,
                                        double roadDuration, int64_t roadPosIdx, bool isEnemy) = 0;
    virtual void remove_road_buff(int64_t roadPosIdx, bool isEnemy) = 0;
    virtual void remove_all_weather_from_posidx(int64_t posIdx, bool isEnemy) = 0;
};

namespace battle_prop_flight {
inline constexpr double START_X = 16, START_Y = 57;
inline constexpr double LAND_Y = 125;
inline constexpr double START_VY = -50;
inline constexpr double GRAVITY = 200;
inline constexpr int64_t SPIN_MIN = 4, SPIN_MAX = 13;
inline constexpr int64_t HEAL = 15;
inline constexpr int64_t FIRE_HURT = 1;
inline constexpr int64_t FIRE_ROAD_LEVEL = 2;
inline constexpr double FIRE_ROAD_TIME = 6.0;
} // namespace battle_prop_flight

void register_battle_prop_effect(dl::SceneRegistry& registry);
