#pragma once
// The behaviour of a battle unit: the child named "Role" (roles) or "Enemy"
// (enemies) that holds the unit's clips ("AnimationPlayer"), its picture
// ("Sprite"), its talk list and the fields of the action under way. It is
// the only code that differs from one enemy kind or profession to the next:
// it decides what an attack or a skill does (targets, hurt entries, where
// the unit walks) and answers the hooks the unit calls at fixed points of
// every action. The unit owns the stats, buffs, cards and damage.
//
// Three templates, each with the defaults of its variant:
//   `RoleBehaviour`    the professions; attacks with the attack it is given;
//   `EnemyBehaviour`   enemies (ids below 9000): the standard enemy attack,
//                      the per-frame skill decision (`process_decision`),
//                      the victory check when its death clip ends;
//   `StaticBehaviour`  enemy-side objects (ids from 9001): never act, a
//                      silent talk list, the ground-prop picture name.
// A new kind is one class derived from its template and one line
// `register_unit_behaviour("8001", [] { return std::make_unique<...>(); })`;
// the skeleton to copy is in Config/script_templates.
//
// Clips are built from the unit kind's clip table (UnitClips.h); their keys
// call operations by name on the unit (path "..") or on the behaviour
// itself (path "."), so a unit, its behaviour and its clips reach each other
// only through registered operations. A behaviour's own keyed methods are
// registered with `register_op` in its constructor.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/record.h"
#include "engine/render/canvas_item.h"

namespace dl {
class AnimationPlayer;
class Sprite;
} // namespace dl
class UnitBattle;
class RoleContainer;
struct UnitClipSpec;
struct HitRecord;

class UnitBehaviour : public dl::Node2D {
public:
    // `talkTemplate`: the side's talk template (deep-copied).
    UnitBehaviour(std::string name, const dl::Record& talkTemplate);
    const char* class_name() const override { return "UnitBehaviour"; }

    dl::AnimationPlayer* player() const { return player_; }
    dl::Sprite* sprite() const { return sprite_; }
    // The unit this behaviour belongs to (its parent), or null.
    UnitBattle* unit() const;
    // The unit's container, or null.
    RoleContainer* container() const;

    // Builds the clips of the table into the player (after edit_clips).
    void build_clips(const std::vector<UnitClipSpec>& clips);
    // A kind whose clips call its own methods changes its kind's clip table
    // here (redirect_clip_calls) and registers the methods with
    // register_clip_op.
    virtual void edit_clips(std::vector<UnitClipSpec>& /*clips*/) const {}
    void register_clip_op(const std::string& name, std::function<void()> fn);
    bool has_clip(const std::string& name) const;
    // Plays a clip; a clip already playing keeps running.
    void play(const std::string& name);

    // ---- fields the unit reads and clears ----
    std::string posIdxMoveActiveId;
    std::string attackId;
    std::string attackLevel;
    std::string skillId;
    std::string skillLevel;
    dl::Record privateData = dl::Record::object();
    dl::Record privateDataTemplate = dl::Record::object();
    // Talk key -> {prob, content}.
    dl::Record talkDataList;
    // Extra slot bodies: the eid of the main unit (0 otherwise).
    int64_t parentEid = 0;

    // Clears the per-action fields; privateData becomes a copy of its
    // template. An enemy's attackLevel is kept (`keepsAttackLevel`).
    void reset_action_fields();

    // ---- what the variant has ----
    virtual bool is_static_behaviour() const { return false; }
    // Only static objects name a ground-prop picture.
    virtual const std::string* ground_prop_asset() const { return nullptr; }
    virtual bool has_sleep_start_hook() const { return false; }
    virtual bool has_sleep_end_hook() const { return false; }

    // ---- hooks, in the order the unit knows them ----
    // 1. The unit's attack turn (state already "Attack"): set attackId and
    //    attackLevel, start exactly one move ("goAttack" or "goMiss") and put
    //    one hurt entry per target. A role is given its taken attack; an
    //    enemy is given empty texts. Default: an immediate miss.
    virtual void handle_attack(const std::string& atkId, const std::string& atkLevel);
    // 2. After "BeforeSkill": store skillId/skillLevel, then move, start a
    //    slot move of its own, or end the skill. Default: a miss.
    virtual void handle_role_skill(const std::string& skId, const std::string& skLevel,
                                   int64_t rolePosIdx, bool skIsEnemy);
    // 3. An active slot move of the unit has ended.
    virtual void handle_after_posi_changed() {}
    // 4. The unit was moved by another.
    virtual void handle_after_posi_passive_changed(bool /*isMoved*/) {}
    // 5. The unit's death clip has ended.
    virtual void handle_enemy_died() {}
    // 6. A support has walked to its slot.
    virtual void handle_to_be_walk();
    // 7. A summoned unit has arrived.
    virtual void handle_to_be_minion();
    // 8. Plays a clip of the player.
    virtual void play_role_anim(const std::string& animName);
    // 9. The rolled hit records {node, hpDamage, spDamage, addSp, addAv}
    //    before the cards and the injuries; may change them.
    virtual void handle_damage_spec(std::vector<HitRecord>& /*hurtList*/) {}
    // 10. The per-frame decision (enemies); the unit skips it once "Died".
    virtual void process_decision() {}
    // 11. A fight starts, after the cache reset and the starting values.
    virtual void role_fight_start_hook() {}
    // 12./13. Optional: called only when has_sleep_*_hook() says so.
    virtual void role_sleep_start_hook() {}
    virtual void role_sleep_end_hook() {}
    // 14. Before a slot move (posIdx still the old slot). Default: the
    //     trailing smoke.
    virtual void role_pos_move_tween_before_hook(int64_t currentPosIdx, int64_t toPosIdx) {
        slot_move_smoke(currentPosIdx, toPosIdx);
    }
    // 15. Before every action move. Default: the trailing smoke.
    virtual void role_tween_before_go_hook(const std::string& /*moveType*/, double posX) {
        action_move_smoke(posX);
    }
    // 16./17. Arrival at the attack / skill spot, after its clip started.
    virtual void role_tween_go_attack_hook() {}
    virtual void role_tween_go_skill_hook() {}
    // 18./19. Back at the slot after an attack / a skill (ids cleared, "Idle").
    virtual void role_tween_go_back_attack_hook() {}
    virtual void role_tween_go_back_skill_hook() {}

    // Whether reset_action_fields keeps attackLevel (enemies).
    virtual bool keepsAttackLevel() const { return false; }

    // ---- effects ----
    // A fight effect carried by this unit (the container's
    // play_fight_effect). Without a container it is logged and the action
    // the effect would have ended is ended here.
    void play_fight_effect(const std::string& effectName, const dl::Record& effectParam);
    // A small effect at the unit's x on the ground line; nothing without a
    // container.
    void play_fx_effect(const std::string& effectName, bool isToLeft);
    // The trailing smoke ("Small_Smoke") behind a unit that changes slot or
    // makes an action move; it faces left when the unit moves right. Enemy
    // slots count rightwards from the lane's centre, role slots leftwards.
    void slot_move_smoke(int64_t currentPosIdx, int64_t toPosIdx);
    void action_move_smoke(double posX);
    // The battle camera's shake, through the fight-effect container's
    // ports (nothing without a container).
    void shake_camera(double sTime = 1.0);

    // The row of a skill at a level in the skill table in force (null
    // record when there is none).
    static const dl::Record& skill_row(const std::string& id, const std::string& level);
    // A draw from the hp range of that row (0 without one).
    static int64_t draw_skill_hp(const std::string& id, const std::string& level);

    // One hurt entry on the unit's hurt_roles from level `level` of skill
    // `id` of the skill table in force, aimed at `target` (also what a
    // thrown fight effect queues on its thrower).
    void push_hurt_entry(UnitBattle& target, const std::string& id, const std::string& level);

protected:
    // The x of a slot of a side with the room's view offset.
    double slot_x(bool isEnemy, int64_t slot) const;
    // A "goMiss" move toward the lane's centre (144 px from the lane's left
    // edge, in view).
    void go_miss();

private:
    dl::AnimationPlayer* player_;
    dl::Sprite* sprite_;
};

// The role template: attacks the opposing front unit with the attack it is
// given (its row of the skill table), walks to just in front of it.
class RoleBehaviour : public UnitBehaviour {
public:
    RoleBehaviour();
    const char* class_name() const override { return "RoleBehaviour"; }
    void handle_attack(const std::string& atkId, const std::string& atkLevel) override;
    void handle_after_posi_changed() override;
    void handle_enemy_died() override;
    // Px short of the target's slot where the role stops to strike.
    double attackOffset = 14;
};

// The enemy template.
class EnemyBehaviour : public UnitBehaviour {
public:
    EnemyBehaviour();
    const char* class_name() const override { return "EnemyBehaviour"; }

    // Battle time at which the pending skill was announced (0: none).
    double skillWaitTime = 0.0;
    // From queuing a skill until the back-from-skill hook.
    bool isSkilling = false;

    bool keepsAttackLevel() const override { return true; }
    // The standard enemy attack, front-or-next form.
    void handle_attack(const std::string& atkId, const std::string& atkLevel) override;
    void handle_enemy_died() override;
    void role_tween_go_back_skill_hook() override { isSkilling = false; }

    // ---- the shared routines of the enemy kinds ----
    enum class AttackForm { FrontOrNext, FrontOnly };
    // Px in front of the target's slot (positive: on the enemies' side).
    double attackOffset = 14;
    void standard_attack(AttackForm form, double offset);

    // One skill of the standard decision.
    struct SkillDecision {
        std::string skillId;
        // Announce only when this holds (always when empty).
        std::function<bool()> condition;
        double wait = 0.5;      // battle seconds between bubble and use
        int64_t posIdx = -1;    // the command's target slot
        bool skIsEnemy = false; // and its side
        // Intent arrows: the descriptors ("front-role-2" ...); none when empty.
        dl::Record arrowTargets = dl::Record::array();
        // What a kind adds to the steps (each optional): every frame the
        // unit lacks the sp; at the announcement, before the bubble; at the
        // use, after the bubble closed and before the cost is paid. And the
        // command's slot worked out when it is queued (else `posIdx`).
        std::function<void()> onLackingSp;
        std::function<void()> onAnnounce;
        std::function<void()> beforeUse;
        std::function<int64_t()> targetSlot;
    };
    // The plainest decision: skill `id` after `wait` s, its command on no
    // particular slot (-1) of the side `skIsEnemy`.
    static SkillDecision skill_decision(const std::string& id, double wait,
                                        bool skIsEnemy = false) {
        SkillDecision d;
        d.skillId = id;
        d.wait = wait;
        d.skIsEnemy = skIsEnemy;
        return d;
    }
    // The standard enemy skill decision for one skill, run each frame.
    void standard_skill_decision(const SkillDecision& skill);
    // The victory check: a non-minion whose side has no counted unit left
    // reports victory.
    void enemy_victory_check();

protected:
    // cutSp of level "1" of the skill's row (0 when there is none).
    int64_t skill_cost(const std::string& skillId) const;
    // The unit's own skill command (level "1", aimed at `posIdx` on the side
    // `skIsEnemy`) joins the timeline.
    void queue_skill_cmd(const std::string& skillId, int64_t posIdx = -1, bool skIsEnemy = false);
    // The use of an announced skill: the unit pays `cost` sp, then queues it.
    void pay_and_queue_skill(const std::string& skillId, int64_t cost, int64_t posIdx = -1,
                             bool skIsEnemy = false);
    // An attack or skill done where the unit stands: a move to its own x
    // less 1 px (the minimum 0.1 s).
    void in_place_move(const std::string& moveType);
    // A skill done where the unit stands: its id and level kept, the
    // in-place "goSkill" move.
    void in_place_skill(const std::string& skId, const std::string& skLevel) {
        skillId = skId;
        skillLevel = skLevel;
        in_place_move("goSkill");
    }
    // The smoke of hook 15 as most kinds narrow it: only "goAttack" and
    // "goSkill" moves longer than 3 px.
    void go_move_smoke(const std::string& moveType, double posX);
};

// The static-object template: never acts, says nothing, decides nothing.
class StaticBehaviour : public UnitBehaviour {
public:
    StaticBehaviour();
    const char* class_name() const override { return "StaticBehaviour"; }
    bool is_static_behaviour() const override { return true; }
    const std::string* ground_prop_asset() const override { return &groundPropAsset; }
    void handle_attack(const std::string&, const std::string&) override {}
    void handle_role_skill(const std::string&, const std::string&, int64_t, bool) override {}
    // A static object never moves by itself: no smoke.
    void role_pos_move_tween_before_hook(int64_t, int64_t) override {}
    void role_tween_before_go_hook(const std::string&, double) override {}
    double skillWaitTime = 0.0;
    std::string groundPropAsset = "icon.png";
};

// The templates' old names.
using DefaultRoleBehaviour = RoleBehaviour;
using DefaultEnemyBehaviour = EnemyBehaviour;

// The behaviour for a unit id and side: an override set for the id, else
// the class registered for it, else the template of its kind (static
// objects from 9001, else its side's).
using UnitBehaviourMaker = std::function<std::unique_ptr<UnitBehaviour>()>;
std::unique_ptr<UnitBehaviour> make_unit_behaviour(const std::string& unitId, bool isEnemy);
// Registers the behaviour class of one id (the professions and enemy kinds
// register theirs with the unit kinds); replaces an earlier one.
void register_unit_behaviour(const std::string& unitId, UnitBehaviourMaker maker);
// A behaviour that takes the place of the id's class until cleared (null
// maker): what a test or a tool puts in for one kind.
void set_unit_behaviour_override(const std::string& unitId, UnitBehaviourMaker maker);
// Ids that fell back to a template, each reported once (what a test reads).
bool unit_behaviour_registered(const std::string& unitId);
