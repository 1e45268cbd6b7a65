#pragma once
// The unit holder and the unit type the battle scene and its room build on,
// and the two creations they call. One place to switch when the lane's own
// classes take over from the stand-in.

#include "Scenes/Battle/LaneStandIn.h"

using BattleLane = LaneStandIn;
using BattleLaneUnit = StandInUnit;

inline BattleLaneUnit* lane_generate_role(BattleLane& lane, const dl::Record& roleData,
                                          dl::Vec2 posi) {
    return standin_generate_role(lane, roleData, posi);
}
inline BattleLaneUnit* lane_generate_enemy(BattleLane& lane, const dl::Record& enemyData,
                                           dl::Vec2 posi) {
    return standin_generate_enemy(lane, enemyData, posi);
}
