#pragma once
// Queries on skills: the kind of a skill from its id, the skill table in
// force, the skills of one unit and the target descriptors of skills and
// battle props. Stateless; each caller keeps its own instance. It reads only
// what it is handed: the tables and, in a fight, the fight's working copy of
// the skill table (BattleManager's `skill_table_in_force` hands both).

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/record.h"

class StaticTables;
namespace dl {
class Node;
}

class RoleSkillMth {
public:
    // "attack" (number after the first hyphen below 10), "skill" (11 to 19)
    // or "move" (41 to 49); the empty text for every other number, which
    // stands for "no kind". An id without a number after a hyphen logs an
    // error and has no kind.
    std::string get_skill_type(std::string_view skillId) const;

    // The skill table in force: `fightCopy`, the fight's working copy, when
    // one is given (during a fight), else ROLE_SKILL_DATA of `tables`.
    const dl::Record& get_role_skill(const StaticTables& tables,
                                     const dl::Record* fightCopy = nullptr) const;

    // [{skId, skInfo}] for every skill of `skills` (a skill table) whose
    // owner (the id text before the first hyphen) is `roleProfessionId`, in
    // table order. Logs an error and gives an empty list when the unit has
    // no skill.
    dl::Record get_role_skill_list(const dl::Record& skills,
                                   std::string_view roleProfessionId) const;

    // {skillId, level} of the first entry of a role's skill map (skill id ->
    // {level, take}), in map order, that is an attack and is taken; nothing
    // when there is none. A map with two attacks taken gives the first.
    std::optional<dl::Record> get_role_take_attack(const dl::Record& skillData) const;

    // How many child items of a skill list widget are taken: children whose
    // property "take" is true. The camp's skill choice allows two.
    int get_role_take_skill_num(const dl::Node* skillContainerNode) const;

    // One target record {direction, isEnemy, isSelf, isRoad, idx} per
    // descriptor, in order ("self" has no direction). A descriptor that does
    // not follow the grammar is logged and skipped.
    dl::Record handle_role_skill_list(const dl::Record& listData) const;

    // The target record of one descriptor, or nothing when the text does not
    // follow the grammar.
    static std::optional<dl::Record> parse_target_descriptor(std::string_view text);
};
