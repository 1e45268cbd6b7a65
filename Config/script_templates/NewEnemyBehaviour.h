#pragma once
// Skeleton of a new enemy behaviour: copy both files next to the unit's
// other code (Scenes/Battle/Enemy/<id>/), rename the class and the id, keep
// the hooks you change and delete the rest (each has its template default).
// Not built: this folder is outside the game's sources.
// A profession derives from RoleBehaviour, a lane object from
// StaticBehaviour, the same way.

#include "Scenes/Battle/UnitBehaviour.h"

class Enemy8xxxBehaviour : public EnemyBehaviour {
public:
    Enemy8xxxBehaviour();
    const char* class_name() const override { return "Enemy8xxxBehaviour"; }

    // The unit's attack turn (default: the standard attack, front or next).
    void handle_attack(const std::string& atkId, const std::string& atkLevel) override;
    // After "BeforeSkill": the skill's move and hurt entries.
    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t rolePosIdx,
                           bool skIsEnemy) override;
    // Each frame: the skill decision.
    void process_decision() override;
};
