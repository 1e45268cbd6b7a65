#pragma once
// What the run's saves and card queries read of the battle's units: the
// unit holder ("Battle/RoleContainer") and each unit in it. The battle scene
// registers its holder in `services().battle_units` while it is shown.

#include <cstdint>
#include <vector>

#include "engine/core/record.h"

class BattleUnit {
public:
    virtual ~BattleUnit() = default;
    // isEnemy: an enemy unit (its own minions and static objects included).
    virtual bool is_enemy() const = 0;
    // isBigChild: an extra slot body of a big unit.
    virtual bool is_big_child() const = 0;
    // The pid of the unit's roleInfo (roles only).
    virtual int64_t role_pid() const = 0;
    // Card slots "eq1".."eq4", each {sacredId, sacredType, isBroken}.
    virtual const dl::Record& role_sacred_equipment() const = 0;
    // Current hit points.
    virtual int64_t hp() const = 0;
};

class BattleUnitHolder {
public:
    virtual ~BattleUnitHolder() = default;
    // The units of the current room, in the holder's order. A role that fell
    // has left the holder.
    virtual std::vector<const BattleUnit*> battle_units() const = 0;
};
