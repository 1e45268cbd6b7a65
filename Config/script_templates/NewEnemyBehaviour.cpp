#include "Scenes/Battle/Enemy/Family/FamilyBehaviours.h"

#include <memory>
#include <string>
#include <vector>

#include "Scenes/Battle/Enemy/KindBehaviour.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scenes/Battle/UnitClips.h"

using dl::Record;

namespace {

constexpr double kAttackOffset = 14;

// What the family's kinds share (a weapon, a decision rule); keep only what
// two kinds or more use.
class FamilyBehaviour : public KindBehaviour {};

// ---------------- 8xx1: <what its skill is> ----------------
// Keep the hooks the kind changes and delete the rest: each falls back to
// the enemy template.

constexpr const char* kSkill8xx1 = "8xx1-11";

class Enemy8xx1Behaviour : public FamilyBehaviour {
public:
    Enemy8xx1Behaviour() {
        // Per-fight scratch values, put back at the start of every fight.
        privateDataTemplate = {{"count", 0}};
        privateData = privateDataTemplate;
        // Operations the unit's clips call by name at their keys.
        register_clip_op("_handle_8xx1_11_hit", [this] { hit(); });
    }
    const char* class_name() const override { return "Enemy8xx1Behaviour"; }

    // The unit's attack turn (default: the standard attack, front or next).
    void handle_attack(const std::string&, const std::string&) override {
        standard_attack(AttackForm::FrontOrNext, kAttackOffset);
    }

    // Each frame: whether to announce the skill, and when to use it.
    void process_decision() override {
        SkillDecision skill;
        skill.skillId = kSkill8xx1;
        skill.wait = 0.5;
        standard_skill_decision(skill);
    }

    // After "BeforeSkill": the skill's move; its clip (named by the skill
    // id) deals the hits at its keys.
    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t,
                           bool) override {
        in_place_skill(skId, skLevel);
    }

    // The clips built from the tables, before the unit gets them: move, add
    // or redirect keys (find_clip, add_clip).
    void edit_clips(std::vector<UnitClipSpec>& clips) const override {
        (void)find_clip(clips, kSkill8xx1);
    }

    // The hits of an attack or a skill, before they land: buffs, pushes.
    void handle_damage_spec(std::vector<HitRecord>& hurtList) override { (void)hurtList; }

private:
    void hit() { strike_front_role("goSkill", kAttackOffset, kSkill8xx1, "1"); }
};

} // namespace

void register_family_behaviours() {
    register_unit_behaviour("8xx1", [] { return std::make_unique<Enemy8xx1Behaviour>(); });
}
