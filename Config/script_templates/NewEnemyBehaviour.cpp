#include "NewEnemyBehaviour.h"

#include "Scenes/Battle/UnitBattle.h"

// One registration line per kind, run with the unit kinds' registration.
// register_unit_behaviour("8xxx", [] { return std::make_unique<Enemy8xxxBehaviour>(); });

Enemy8xxxBehaviour::Enemy8xxxBehaviour() {
    // privateDataTemplate = {{"count", 0}};   // per-fight scratch values
}

void Enemy8xxxBehaviour::handle_attack(const std::string&, const std::string&) {
    standard_attack(AttackForm::FrontOnly, attackOffset);
}

void Enemy8xxxBehaviour::handle_role_skill(const std::string& skId, const std::string& skLevel,
                                           int64_t, bool) {
    skillId = skId;
    skillLevel = skLevel;
    UnitBattle* self = unit();
    // In place: 1 px beside the unit; the clip named skillId deals the hits.
    self->set_role_battle_to_move("goSkill", self->position().x - 1);
    // push_hurt_entry(*target, skId, skLevel);
}

void Enemy8xxxBehaviour::process_decision() {
    SkillDecision skill;
    skill.skillId = "8xxx-11";
    standard_skill_decision(skill);
}
