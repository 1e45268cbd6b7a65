#pragma once
// A unit's buffs: the part named "BuffManage". For now it holds the unit's
// debuff resistances; the buff model fills it with its states and rules.

#include "engine/core/node.h"
#include "engine/core/record.h"

class BuffManage : public dl::Node {
public:
    explicit BuffManage(std::string name = "BuffManage") : dl::Node(std::move(name)) {}
    const char* class_name() const override { return "BuffManage"; }

    // Resistance per debuff key, a copy of the unit's stats.
    dl::Record debuffResistance = dl::Record::object();
};
