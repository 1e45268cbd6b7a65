#pragma once
// The unit holder and the unit type the battle scene and its room build on,
// and the two creations they call (BattleRoleMth, which logs one error
// naming the field and the id for a unit it cannot make).

#include "Scenes/Battle/Enemy/EnemyBattle.h"
#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"

using BattleLane = RoleContainer;
using BattleLaneUnit = UnitBattle;

inline BattleLaneUnit* lane_generate_role(BattleLane& lane, const dl::Record& roleData,
                                          dl::Vec2 posi) {
    return BattleRoleMth().generate_role(lane, roleData, posi);
}
inline BattleLaneUnit* lane_generate_enemy(BattleLane& lane, const dl::Record& enemyData,
                                           dl::Vec2 posi) {
    return BattleRoleMth().generate_enemy(lane, enemyData, posi);
}
