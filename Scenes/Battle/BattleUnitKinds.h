#pragma once
// The unit kinds of the battle, made once from the checked unit and skill
// tables: per unit id its side, its stats row (enemies; roles add their level
// steps at creation), its clip table and its figure. `register_battle_units`
// walks the unit table and registers every kind's path with the object
// registry:
//   roles    "Scenes/Battle/Role/<id>/<id>"   (ids below 8000 with stats)
//   enemies  "Scenes/Battle/Enemy/<id>/<id>"  (ids 8001 and above)
//   and "Scenes/Battle/Enemy/EnemyBattleBigItem", the extra slot body.
// The camp figures of the table (rows without stats) have no unit.

#include <string>
#include <vector>

#include "Scenes/Battle/UnitBattle.h"
#include "Scenes/Battle/UnitClips.h"

class StaticTables;
namespace dl {
class SceneRegistry;
}

inline constexpr const char* ROLE_UNIT_PATH = "Scenes/Battle/Role/";
inline constexpr const char* ENEMY_UNIT_PATH = "Scenes/Battle/Enemy/";
inline constexpr const char* BIG_ITEM_PATH = "Scenes/Battle/Enemy/EnemyBattleBigItem";

struct BattleUnitKind {
    std::string id;
    bool isEnemy = false;
    UnitStats stats; // the table row (level 1)
    std::vector<UnitClipSpec> clips;
};

// The path of a unit id's object.
std::string unit_path(const std::string& id, bool isEnemy);
// The kinds of every unit id of the tables, in table order.
std::vector<BattleUnitKind> battle_unit_kinds(const StaticTables& tables);
// Registers every unit kind's path (and the extra slot body's); returns the
// number of unit ids registered.
int register_battle_units(dl::SceneRegistry& registry, const StaticTables& tables);
