#include "Scenes/Battle/BattleUnitKinds.h"

#include <algorithm>
#include <map>

#include "Scenes/Battle/BattleEffects.h"
#include "Scenes/Battle/Enemy/EnemyBattle.h"
#include "Scenes/Battle/Enemy/EnemyBehaviours.h"
#include "Scenes/Battle/FightEffect/RoleBottles.h"
#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scenes/Battle/Role/RoleBehaviours.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scenes/Battle/UnitSheet.h"
#include "Scripts/Global/StaticTables.h"
#include "Scripts/Global/TableRows.h"
#include "Scripts/Method/RoleSkillMth.h"
#include "engine/io/scene_registry.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls.h"

using dl::Record;

namespace {

// Ids from here on are enemies (bosses and static objects of the lane too).
constexpr int64_t kFirstEnemyId = 8000;

// The owner of a skill id: the text before the first hyphen.
std::string_view skill_owner(std::string_view skillId) {
    return skillId.substr(0, skillId.find('-'));
}

// The figure (the unit's sheet standing on the unit's origin) comes before
// the clips, which step through its frames when it is a sheet.
template <class Unit> std::unique_ptr<dl::Node> make_unit_object(const BattleUnitKind& kind) {
    auto unit = std::make_unique<Unit>(kind.id, make_unit_behaviour(kind.id, kind.isEnemy));
    unit->kindStats = kind.stats;
    apply_unit_sheet(*unit->behaviour()->sprite(), kind.id, kind.isEnemy);
    unit->behaviour()->build_clips(kind.clips);
    return unit;
}

std::unique_ptr<dl::Node> make_big_item() {
    auto body = std::make_unique<EnemyBattle>("EnemyBattleBigItem",
                                              std::make_unique<DefaultEnemyBehaviour>());
    body->isBigChild = true;
    body->behaviour()->build_clips(big_item_clip_table());
    // The main unit's figure covers its slots; a body shows nothing itself.
    body->hp_bar()->hide();
    body->hp_bar_bg()->hide();
    return body;
}

} // namespace

std::string unit_path(const std::string& id, bool isEnemy) {
    return dl::str(isEnemy ? ENEMY_UNIT_PATH : ROLE_UNIT_PATH, id, "/", id);
}

std::vector<BattleUnitKind> battle_unit_kinds(const StaticTables& tables) {
    const Record& units = tables.get("ROLE_FIGHT_DIST_DATA");
    const Record& skills = tables.get("ROLE_SKILL_DATA");
    RoleSkillMth skillMth;
    std::vector<BattleUnitKind> kinds;
    for (const auto& [id, row] : units.items()) {
        auto number = id_number(id);
        // Rows without stats (the camp figures) never stand on the lane.
        if (!number || !row.is_object() || !row.contains("hp")) continue;
        BattleUnitKind kind;
        kind.id = id;
        kind.isEnemy = *number > kFirstEnemyId;
        kind.stats = UnitStats::from_record(row);
        std::vector<std::string> attacks;
        std::vector<std::string> skillIds;
        std::map<std::string, int> hits;
        for (const auto& [skillId, skill] : skills.items()) {
            if (skill_owner(skillId) != id) continue;
            std::string type = skillMth.get_skill_type(skillId);
            if (type == "attack") attacks.push_back(skillId);
            if (type == "skill") skillIds.push_back(skillId);
            // The clip hits as often as the most hits of any level.
            int most = 1;
            if (skill.is_object())
                for (const auto& level : skill)
                    if (level.is_object())
                        most = std::max(most, static_cast<int>(dl::rec_int(level, "num", 1)));
            hits[skillId] = most;
        }
        kind.clips = unit_clip_table(attacks, skillIds, hits);
        kinds.push_back(std::move(kind));
    }
    return kinds;
}

int register_battle_units(dl::SceneRegistry& registry, const StaticTables& tables) {
    // The kinds' own behaviour classes, before any unit is made.
    register_enemy_behaviours();
    int count = 0;
    for (BattleUnitKind& kind : battle_unit_kinds(tables)) {
        std::string path = unit_path(kind.id, kind.isEnemy);
        bool isEnemy = kind.isEnemy;
        registry.register_path(path, [kind = std::move(kind), isEnemy] {
            dl::SceneBuild build;
            build.root =
                isEnemy ? make_unit_object<EnemyBattle>(kind) : make_unit_object<RoleBattle>(kind);
            return build;
        });
        ++count;
    }
    // The effects the behaviours start are created by name too.
    register_battle_effects(registry);
    register_role_bottles(registry);
    register_role_behaviours();
    registry.register_path(BIG_ITEM_PATH, [] {
        dl::SceneBuild build;
        build.root = make_big_item();
        return build;
    });
    return count;
}
