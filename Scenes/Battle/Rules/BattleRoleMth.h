#pragma once
// The battle's units and the lane: creation of units from records and the
// questions about who stands where. Stateless; each caller keeps its own
// instance (BATTLE_ROLE_METHODS).
//
// The lane has slots 1..BATTLE_MAX_POSI (5) a side; slot 1 is the front.
// "Living" means an action state other than "Died". Queries answer in the
// container's order (the order units were added) unless they sort, and give
// null when nothing matches.
//
// Slot arguments below 1 (a lane slot, a place in the sorted list, a move
// target) are refused: a warning naming the operation, and the answer is
// null or false. Nothing is moved.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/record.h"

class RoleContainer;
class UnitBattle;
class RoleBattle;
class EnemyBattle;
class RoleControlPort;
class NormalControlPort;
namespace dl {
class Node;
}

class BattleRoleMth {
public:
    // True for the bosses: ids above 8900 and below 9000.
    bool is_boss_role(std::string_view professionId) const;
    // True for the static objects of the lane: ids above 9000.
    bool is_static_role(std::string_view professionId) const;

    // ---- creation ----
    // A role unit from a battle role record, at `posi`, joined to the
    // container (it takes posIdx = fightIdx). Null, with one error naming the
    // field and the id, for a record with an unknown professionId or a
    // fightIdx outside 1..5.
    RoleBattle* generate_role(RoleContainer& nodeContainer, const dl::Record& roleData,
                              dl::Vec2 posi) const;
    // An enemy {id, idx, eid} at `posi`, joined to the container, and for a
    // big enemy its extra slot bodies (16 px apart, eid x 4 + 90 + k). Null,
    // with one error, for an unknown id or a slot outside 1..5.
    EnemyBattle* generate_enemy(RoleContainer& nodeContainer, const dl::Record& enemyData,
                                dl::Vec2 posi) const;

    // ---- lane queries ----
    std::vector<UnitBattle*> get_all_roles(const RoleContainer& nodeContainer, bool isEnemy) const;
    std::vector<UnitBattle*> get_all_roles_by_sort(const RoleContainer& nodeContainer,
                                                   bool isEnemy) const;
    UnitBattle* get_role_from_real_pos(const RoleContainer& nodeContainer, bool isEnemy,
                                       int64_t realPos) const;
    UnitBattle* get_role_real_frist_pos(const RoleContainer& nodeContainer, bool isEnemy) const;
    UnitBattle* get_role_real_last_pos(const RoleContainer& nodeContainer, bool isEnemy) const;
    UnitBattle* get_real_pos_idx_role(const RoleContainer& nodeContainer, bool isEnemy,
                                      int64_t posIdx) const;
    UnitBattle* find_role_by_posidx(const RoleContainer& nodeContainer, int64_t posIdx,
                                    bool isEnemy) const;
    UnitBattle* find_role_by_id(const RoleContainer& nodeContainer, int64_t pid,
                                bool isEnemy) const;
    UnitBattle* find_role_by_professionid(const RoleContainer& nodeContainer,
                                          std::string_view professionId) const;
    UnitBattle* get_current_front_role(const RoleContainer& nodeContainer, int64_t currentPosIdx,
                                       bool currentIsEnemy) const;
    std::vector<int64_t> get_all_empty_pos_idx(const RoleContainer& nodeContainer,
                                               bool isEnemy) const;
    bool check_role_all_died(const RoleContainer& nodeContainer, bool isEnemy) const;
    // The take flag of the skill in the run's role record with that pid.
    bool check_role_taked_skill(int64_t pid, std::string_view skillId) const;
    // The first child of the normal panel whose rolePid is `pid`.
    NormalControlPort* get_role_normal_control(const dl::Node* nodeContainer, int64_t pid) const;
    // The first child of the fight panel whose pid is `pid`.
    RoleControlPort* get_role_self_control(const dl::Node* nodeContainer, int64_t pid) const;
    // The main unit of an extra slot body (get_parent_node), the unit itself
    // otherwise; null when the main unit is gone.
    UnitBattle* get_parent_node(const RoleContainer& nodeContainer, UnitBattle* unit) const;

    // ---- slot move ----
    // Moves the unit in `posIdx` to `toPosIdx` and shifts the others of its
    // side one slot each, stepping over a big unit as a whole. The target is
    // lowered to the last slot the unit fits; a target below 1 is refused
    // (false). True when a move was made.
    bool handle_role_pos_move(RoleContainer& nodeContainer, UnitBattle* needMoveRoleNode,
                              bool isEnemy, int64_t posIdx, int64_t toPosIdx) const;
};
