/*
 * Gives three enemy kinds their attack and skill, and registers a factory for each under its id. A
 * skill starts in process_decision, which hands a SkillDecision to the template's
 * standard_skill_decision. When the command comes back, handle_role_skill starts a move, or a miss
 * if its target is gone. The effect itself follows later, in handle_damage_spec or in an op called
 * from the clip, and reads skillId and skillLevel, so these must be set before the move begins.
 */
#include "Scenes/Battle/Enemy/Slime/SlimeBehaviours.h"

#include <limits>
#include <memory>
#include <vector>

#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scenes/Battle/UnitClips.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TutorialControl.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

using dl::Record;

namespace {

// In front of the target's slot, on the enemies' side.
constexpr double kSlimeAttackOffset = 10;
// Where the slowing hit strikes from.
constexpr double kSlowHitOffset = 10;
// The debuff of 8001's skill.
constexpr double kSlowTime = 3;
constexpr int64_t kSlowProbability = 125;

// What the three slimes share.
class SlimeBehaviour : public EnemyBehaviour {
public:
    void role_tween_before_go_hook(const std::string& moveType, double posX) override {
        go_move_smoke(moveType, posX);
    }

protected:
    // The decision of the kind's one skill with the slimes' wait.
    static SkillDecision slime_skill(const std::string& id, bool skIsEnemy) {
        return skill_decision(id, kSlimeWait, skIsEnemy);
    }
    static constexpr double kSlimeWait = 0.5;
};

// ---------------- 8001: the slowing hit ----------------

class Enemy8001Behaviour : public SlimeBehaviour {
public:
    const char* class_name() const override { return "Enemy8001Behaviour"; }

    void handle_attack(const std::string&, const std::string&) override {
        standard_attack(AttackForm::FrontOrNext, kSlimeAttackOffset);
    }

    void process_decision() override { _handle_use_8001_11(); }

    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t /*slot*/,
                           bool skIsEnemy) override {
        skillId = skId;
        skillLevel = skLevel;
        UnitBattle* self = unit();
        RoleContainer* c = container();
        if (!self || !c) return;
        BattleRoleMth mth;
        UnitBattle* front = mth.get_role_real_frist_pos(*c, false);
        if (!front) {
            go_miss();
            return;
        }
        // The front role and the living roles one and two slots behind it.
        std::vector<UnitBattle*> candidates = {front};
        // With the front role on slot 2 this looks at slots 3 and 4. Empty slots add nothing, so
        // the list holds one to three units; the front role is already in it, so the pick below
        // never sees an empty list.
        for (int64_t step = 1; step <= 2; ++step)
            if (UnitBattle* u = mth.get_real_pos_idx_role(*c, false, front->posIdx + step))
                candidates.push_back(u);
        UnitBattle* chosen =
            candidates[static_cast<size_t>(dl::rng().pick_index(candidates.size()))];
        // The chosen unit is looked up again by slot, on the side the command names. This kind's
        // decision passes false, the roles' side, so it matches the side the candidates came from;
        // a lookup that finds nobody ends as a miss.
        UnitBattle* target = mth.get_real_pos_idx_role(*c, skIsEnemy, chosen->posIdx);
        if (!target) {
            go_miss();
            return;
        }
        self->set_role_battle_to_move("goSkill", slot_x(false, target->posIdx) + kSlowHitOffset);
        push_hurt_entry(*target, skId, skLevel);
    }

    // Adds the slow on top of the damage. The id test keeps it to hits made while "8001-11" is the
    // stored skill, and only the first record's unit receives it; a record without a unit gives
    // nothing.
    void handle_damage_spec(std::vector<HitRecord>& hurtList) override {
        if (skillId != "8001-11" || hurtList.empty()) return;
        if (UnitBattle* target = hurtList.front().node.get())
            target->role_buff_add(unit(), "slow", kSlowTime, 0, true, kSlowProbability);
    }

    // The template's own return step runs first. The tutorial service is optional, so without it
    // the skill still finishes in the usual way.
    void role_tween_go_back_skill_hook() override {
        SlimeBehaviour::role_tween_go_back_skill_hook();
        // The first slowing hit of a save introduces buffs (the service
        // shows a tutorial once).
        if (TutorialControl* tutorials = services().tutorials)
            tutorials->check_and_open_tutorial("battleBuffIntro");
    }

    void handle_enemy_died() override {
        dl::log::print("【8001】Died");
        enemy_victory_check();
    }

private:
    void _handle_use_8001_11() { standard_skill_decision(slime_skill("8001-11", false)); }
};

// ---------------- 8002: the healing bottle ----------------

constexpr const char* kBottleCache = "skill_8002_11_cache";

// A cast passes through the cache in three steps: handle_role_skill writes the target, the clip's
// hit key runs add_bottle, which uses it up, and the clip's end key runs skill_ani_end. A cached
// slot of -1 means there is nothing to throw.
class Enemy8002Behaviour : public SlimeBehaviour {
public:
    Enemy8002Behaviour() {
        // The template and the live copy both start with slot -1, so add_bottle throws nothing
        // before a first cast has filled the cache.
        privateDataTemplate = {{kBottleCache, {{"rolePosIdx", -1}, {"skIsEnemy", false}}}};
        privateData = privateDataTemplate;
        register_clip_op("handle_8002_11_skill_add_bottle", [this] { add_bottle(); });
        register_clip_op("handle_8002_11_skill_ani_end", [this] { skill_ani_end(); });
    }
    const char* class_name() const override { return "Enemy8002Behaviour"; }

    void edit_clips(std::vector<UnitClipSpec>& clips) const override {
        // The clip throws the bottle at its hit and plays "Idle" at its end;
        // the bottle ends the skill.
        redirect_clip_calls(clips, "8002-11", "hurt_role", ClipKeyTarget::Behaviour,
                            "handle_8002_11_skill_add_bottle");
        redirect_clip_calls(clips, "8002-11", "skill_end", ClipKeyTarget::Behaviour,
                            "handle_8002_11_skill_ani_end");
    }

    void handle_attack(const std::string&, const std::string&) override {
        standard_attack(AttackForm::FrontOrNext, kSlimeAttackOffset);
    }

    void process_decision() override {
        SkillDecision d = slime_skill("8002-11", true);
        // Both callbacks scan the lane afresh when called. A heal between the two calls can
        // therefore turn a found slot into -1, which the second one replaces with 1.
        d.condition = [this] { return most_hurt_slot() > 0; };
        d.targetSlot = [this] {
            int64_t slot = most_hurt_slot();
            return slot > 0 ? slot : int64_t{1};
        };
        standard_skill_decision(d);
    }

    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t rolePosIdx,
                           bool skIsEnemy) override {
        skillId = skId;
        skillLevel = skLevel;
        RoleContainer* c = container();
        // The unit may have left its slot since the command was queued. A miss returns before the
        // cache is written, so no bottle is aimed at an empty slot.
        if (!c || !BattleRoleMth().get_real_pos_idx_role(*c, skIsEnemy, rolePosIdx)) {
            go_miss();
            return;
        }
        privateData[kBottleCache] = {{"rolePosIdx", rolePosIdx}, {"skIsEnemy", skIsEnemy}};
        in_place_move("goSkill");
    }

private:
    // The slot of the unit of its side below full hp with the lowest
    // ratio (dying units count at 0), -1 when none is hurt.
    int64_t most_hurt_slot() const {
        RoleContainer* c = container();
        if (!c) return -1;
        // Starting at 1.0 with a strict comparison leaves out units at full hp and keeps the first
        // unit on a tie. For example, 30 of 40 hp gives 0.75 and 10 of 20 gives 0.5, so the second
        // unit's slot is returned. A unit whose maximum is 0 counts as full unless it is dying.
        double lowest = 1.0;
        int64_t slot = -1;
        for (UnitBattle* u : c->units()) {
            if (!u->is_enemy() || u->isStaticProp || u->isBigChild) continue;
            double ratio = u->max_hp() > 0 ? static_cast<double>(std::max<int64_t>(0, u->hp())) /
                                                 static_cast<double>(u->max_hp())
                                           : 1.0;
            // Overrides the ratio even when hp still reads above 0. Nothing can be lower, so the
            // first dying unit found keeps the choice.
            if (u->is_died()) ratio = 0;
            if (ratio < lowest) {
                lowest = ratio;
                slot = u->posIdx;
            }
        }
        return slot;
    }

    void add_bottle() {
        Record& cache = privateData[kBottleCache];
        int64_t slot = dl::rec_int(cache, "rolePosIdx", -1);
        // Leaves before bottleThrown_ is set, so skill_ani_end knows that it has to end the skill
        // itself.
        if (slot == -1) return;
        bottleThrown_ = true;
        // The heal is drawn once, here at the throw, and travels with the effect as "hpNum".
        play_fight_effect("Enemy_8002_11", {{"hpNum", draw_skill_hp(skillId, skillLevel)},
                                            {"toPosIdx", slot},
                                            {"isEnemy", dl::rec_bool(cache, "skIsEnemy", true)},
                                            {"isTurned", true}});
        // Uses the target up: a second call in the same cast finds -1 and throws no second bottle.
        cache["rolePosIdx"] = -1;
    }

    void skill_ani_end() {
        play_role_anim("Idle");
        // A clip that threw nothing would leave the skill open: end it.
        UnitBattle* self = unit();
        // After a throw the skill must stay open until the bottle lands. The state test avoids
        // ending a skill the unit has already left.
        if (!bottleThrown_ && self && self->state() == ActionState::Skill) self->skill_end();
        bottleThrown_ = false;
    }

    // True from the throw until the end of the same clip, where it is reset for the next cast.
    bool bottleThrown_ = false;
};

// ---------------- 8003: the self-armour ----------------

class Enemy8003Behaviour : public SlimeBehaviour {
public:
    Enemy8003Behaviour() {
        register_clip_op("handle_8003_11", [this] { add_armor(); });
    }
    const char* class_name() const override { return "Enemy8003Behaviour"; }

    void edit_clips(std::vector<UnitClipSpec>& clips) const override {
        // The hit key calls add_armor instead of the usual hurt call, so this skill damages
        // nobody.
        redirect_clip_calls(clips, "8003-11", "hurt_role", ClipKeyTarget::Behaviour,
                            "handle_8003_11");
    }

    void handle_attack(const std::string&, const std::string&) override {
        standard_attack(AttackForm::FrontOnly, kSlimeAttackOffset);
    }

    void process_decision() override { standard_skill_decision(slime_skill("8003-11", true)); }

    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t,
                           bool) override {
        in_place_skill(skId, skLevel);
    }

private:
    void add_armor() {
        UnitBattle* self = unit();
        if (!self) return;
        // A negative draw is raised to 0, so the buff can never take armour away. With the row's
        // "10-12", a draw of 11 gives 11 armour.
        int64_t amount = std::max<int64_t>(draw_skill_hp(skillId, skillLevel), 0);
        self->role_buff_add(self, "armor", 0, static_cast<double>(amount), false, 100);
    }
};

} // namespace

// Each factory call builds a new object, so two units of one kind share neither the bottle cache
// nor the thrown flag.
void register_slime_behaviours() {
    register_unit_behaviour("8001", [] { return std::make_unique<Enemy8001Behaviour>(); });
    register_unit_behaviour("8002", [] { return std::make_unique<Enemy8002Behaviour>(); });
    register_unit_behaviour("8003", [] { return std::make_unique<Enemy8003Behaviour>(); });
}
