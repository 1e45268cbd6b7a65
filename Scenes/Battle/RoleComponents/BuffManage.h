#pragma once
// A unit's buffs: the part named "BuffManage". For now it holds the unit's
// debuff resistances and takes the armour that a fight start gives; the buff
// model fills it with its states, rolls and timings. Meanwhile every other
// key is kept as the sum of its amounts, so the damage bonuses, reduction,
// rebound and silence of the action sequence can be given and read.

#include <map>
#include <string>
#include <string_view>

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

    // The sum of a buff's amounts ("attackDamage", "skillDamage",
    // "reduceDamageHp", "reboundDamage" ...); 0 without it.
    virtual double get_phy_arr_buff_num(std::string_view buffKey) const;
    virtual bool has_buff(std::string_view buffKey) const;
    // A counted or timed key loses `delta`; until the buff model a key
    // present is taken off whole (true), an absent one gives false.
    bool reduce_buff_time_by_buff_key(std::string_view bKey, double delta);
    // Attack- or skill-counted buffs count down ("attack" / "skill").
    virtual void reduce_attack_skill_buff(const std::string& type) { (void)type; }

private:
    UnitBattle* owner() const;
    // Until the buff model: every buff other than armour is its key and the
    // sum of the amounts given.
    std::map<std::string, double, std::less<>> amounts_;
};
