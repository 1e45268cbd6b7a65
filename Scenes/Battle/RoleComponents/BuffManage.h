#pragma once
// A unit's buffs: the part named "BuffManage". For now it holds the unit's
// debuff resistances and takes the armour that a fight start gives; the buff
// model fills it with its states, rolls and timings.

#include <string>

#include "engine/core/node.h"
#include "engine/core/record.h"

class UnitBattle;

class BuffManage : public dl::Node {
public:
    explicit BuffManage(std::string name = "BuffManage") : dl::Node(std::move(name)) {}
    const char* class_name() const override { return "BuffManage"; }

    // Resistance per debuff key, a copy of the unit's stats.
    dl::Record debuffResistance = dl::Record::object();

    // Puts a buff on the unit. Until the buff model exists only "armor" has
    // an effect: its amount is added to the unit's armour.
    virtual void to_set_buff(UnitBattle* source, const std::string& buffKey, double time,
                             double amount, bool isPassive, int64_t probability);
    virtual void remove_buff_state(const std::string& buffKey);
    // Back to no buffs at the end of a fight.
    virtual void reset_buff_data();

private:
    UnitBattle* owner() const;
};
