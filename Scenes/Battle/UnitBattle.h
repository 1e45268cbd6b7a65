#pragma once
// The generic battle unit: the body on the lane that holds a fighter's stats,
// its action state and its slot. `RoleBattle` (the party, left half of the
// lane) and `EnemyBattle` (enemies, static objects of the lane and the extra
// slot bodies of big enemies, right half) derive from it; what they share
// lives here, what differs (the names of the maxima, the bars their setters
// move) in the two classes.
//
// Children, reached by name:
//   "Role" / "Enemy"      the behaviour (UnitBehaviour): animation player
//                         "AnimationPlayer" and picture "Sprite";
//   "BuffManage" (its icon grid "BuffListContainer" and its tips below it),
//   "SacredManage", "MessageBox", "LeafEffect";
//   "HaloEffect", "SKillUsedEffect", "SleepBubbleParticles" (UnitFeedback.h);
//   "CollisionShape"      its half-height places the damage numbers;
//   "Tween", "PosIdxTween" the action-move and slot-move tweens;
// and per class: the enemy hp bars, the role revive effect.
//
// Stats: every write goes through a setter (`set_hp` ...). Roles clamp and
// move their role control in the bottom bar; enemies store and move their own
// hp bars. The values are plain whole numbers; the stats of a unit kind come
// from a typed row (`UnitStats`) made from the checked unit table, never from
// a table lookup during the fight.
//
// Action state (`isActionPlaying`): "Idle" at start; "Died" is final — once
// dead, no other state is ever set and most operations return at once.
//
// Each frame (`_process`), a unit that is not an extra slot body: sets its
// clip speeds from the battle speed (tweens at most 1.2); a dead unit stops
// there; hp at 0 or less makes it "Died" (clip "Died", timeline head marked,
// a role's control locked); z index 1 while "Injured", 2 while "Attack" or
// "Skill"; only in "Idle" and "Support", and not while it slides between
// slots, it walks toward `newPosX` at 40 px/s
// (ends within 1.5 px, or within 6 px once past the point) and plays "Walk"
// or "Idle". Walking is not scaled by the battle speed. The lane floor is the
// line y = 127: a unit below it stands on it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Scenes/Battle/Topbar/TimeLineSchedule.h"
#include "Scripts/Global/BattleUnits.h"
#include "Scripts/Method/TransStaticDataMth.h"
#include "engine/core/object.h"
#include "engine/core/record.h"
#include "engine/physics/collision.h"

class UnitBehaviour;
class BuffManage;
class SacredManage;
class MessageBox;
class LeafEffect;
class BuffListContainer;
class HaloEffect;
class SKillUsedEffect;
class SleepBubbleParticles;
class RoleContainer;
class UnitBattle;
namespace dl {
class Tween;
}

// The collision layer of the units' bodies: the overlap areas of the lane
// (the ground props' wave parts) look at it. Units still block nothing.
inline constexpr int UNIT_BODY_LAYER_BIT = 11;

// The action states, in the order of their table; stored and shown by name.
enum class ActionState {
    Idle,
    Attack,
    Skill,
    Injured,
    Sleep,
    PosIdxMoveActive,
    PosIdxMovePassive,
    Support,
    Minion,
    Wait,
    Died,
};
std::string_view action_state_name(ActionState state);
// The state of a name; nothing for an unknown name.
std::optional<ActionState> action_state_from_name(std::string_view name);

// A unit kind's stats at a level, read once from the unit table.
struct UnitStats {
    int64_t hp = 0;
    int64_t sp = 0;
    int64_t initSp = 0;
    int64_t av = 0;
    int64_t initAv = 0;
    int64_t armor = 0;
    int64_t speed = 0;
    int64_t volume = 1; // lane slots (enemy rows; roles fill one)
    // Resistance per debuff key ("displacement", "slow", "bleed", ...).
    dl::Record resistance = dl::Record::object();
    // The colour of its hit particles ("#rrggbb"; empty: the default).
    std::string bleedColor;

    // From a row of ROLE_FIGHT_DIST_DATA or a record of get_role_real_data;
    // absent fields stay 0 (volume 1).
    static UnitStats from_record(const dl::Record& row);
};

// One pending hit that a behaviour queued on its unit (hurt_roles): the
// target by handle, its hp and sp damage ranges ("least-greatest", "0-0"
// for none), the attacker's gains per hit and the hits it takes part in.
struct HurtEntry {
    dl::Ref<UnitBattle> node;
    std::string hp = "0-0";
    std::string sp = "0-0";
    int64_t addSp = 0;
    int64_t addAv = 0;
    int64_t num = 1;
};

// One rolled hit of a call of hurt_role (an element of hurtList).
struct HitRecord {
    dl::Ref<UnitBattle> node;
    int64_t hpDamage = 0;
    int64_t spDamage = 0;
    int64_t addSp = 0;
    int64_t addAv = 0;
};

// The skill being prepared (skillInfoCache).
struct SkillInfoCache {
    std::string skillId;
    std::string skillLevel;
    int64_t rolePosIdx = -1; // the picked slot, -1 for none
    bool skIsEnemy = false;  // the picked slot's side
};

// The kind flag of battle units: lists of units walk a container's children
// often (the timeline asks every frame), so they find units without a cast.
inline constexpr unsigned KIND_BATTLE_UNIT = dl::Node::KIND_FIRST_GAME;

class UnitBattle : public dl::MovingBody,
                   public BattleUnit,
                   public SacredTextUnit,
                   public TimeLineUnit {
public:
    static constexpr double GROUND_Y = 127;
    static constexpr int MAX_SPEED = 40;         // walking, px/s
    static constexpr double WALK_END_NEAR = 1.5; // px
    static constexpr double WALK_END_PASSED = 6; // px

    // Builds the parts; `behaviour` becomes the child named "Role" (roles)
    // or "Enemy" (enemies).
    UnitBattle(std::string name, bool isEnemy, std::unique_ptr<UnitBehaviour> behaviour);
    ~UnitBattle() override;
    const char* class_name() const override { return "UnitBattle"; }

    // ---- identity ----
    bool is_enemy() const override { return isEnemy_; }
    bool is_big_child() const override { return isBigChild; }
    // The unit's id: a role's roleInfo.pid, an enemy's eid.
    int64_t unit_id() const override = 0;
    // The profession id (roles) or enemy id.
    virtual const std::string& profession_id() const = 0;

    int64_t roleVolume = 1;
    bool isBigChild = false;
    bool isStaticProp = false;
    bool isMinion = false;
    std::string moveStateCache = "goAttack";
    std::vector<HurtEntry> hurt_roles;
    std::optional<SkillInfoCache> skillInfoCache;
    // Lane slot 1..5 (roles -1 until they join, enemies 0 until created).
    int64_t posIdx = 0;
    double newPosX = 0;
    int playerDirection = 1;
    int maxSpeed = MAX_SPEED;
    int64_t initArmor = 0;
    // The stats row of the unit's kind (the table row, level 1), set when
    // the unit's object is made.
    UnitStats kindStats;

    // ---- action state ----
    ActionState state() const { return state_; }
    std::string_view isActionPlaying() const { return action_state_name(state_); }
    bool is_died() const { return state_ == ActionState::Died; }
    // Sets the state; refused (false) on a dead unit, "Died" being final.
    bool set_action_state(ActionState state);

    // ---- stats (every write runs the setter of its class) ----
    int64_t hp() const override { return hp_; }
    int64_t sp() const { return sp_; }
    int64_t av() const { return av_; }
    int64_t armor() const { return armor_; }
    virtual void set_hp(int64_t value) = 0;
    virtual void set_sp(int64_t value) = 0;
    virtual void set_av(int64_t value) = 0;
    virtual void set_armor(int64_t value) = 0;
    // The maxima under either class's names (hpMax / maxHp ...).
    virtual int64_t max_hp() const = 0;
    virtual int64_t max_sp() const = 0;
    virtual int64_t max_av() const = 0;
    // The fight-start values and the timeline speed (roles: roleInfo).
    virtual int64_t init_sp() const = 0;
    virtual int64_t init_av() const = 0;
    virtual int64_t speed() const = 0;

    // ---- parts ----
    UnitBehaviour* behaviour() const { return behaviour_; }
    BuffManage* buff_manage() const { return buffManage_; }
    SacredManage* sacred_manage() const { return sacredManage_; }
    MessageBox* message_box() const { return messageBox_; }
    LeafEffect* leaf_effect() const { return leafEffect_; }
    BuffListContainer* buff_icons() const { return buffIcons_; }
    HaloEffect* halo_effect() const { return haloEffect_; }
    SKillUsedEffect* skill_used_effect() const { return skillUsedEffect_; }
    SleepBubbleParticles* sleep_bubble_particles() const { return sleepBubbles_; }
    dl::CollisionShape* collision_shape() const { return shape_; }
    // The container the unit stands in, or null outside one.
    RoleContainer* role_container() const;
    // The unit has joined the battle (is in the tree under its container).
    bool in_scene() const;

    // ---- operations ----
    // Fight start: clears the behaviour's per-action fields, gives initSp
    // (through role_recovery), initAv and the armour buff, then the
    // behaviour's fight-start hook.
    void init_fight_start_data();
    // Clears the behaviour's per-action fields.
    void reset_cache_state();
    // Stops an action move under way (toward a target, the lane centre or
    // back), so that it neither plays a clip nor ends an action on arrival;
    // the unit then walks to its rest point as an idle unit. The fight's end
    // calls it for every living role, after clearing the action it served.
    void call_off_action_move();
    // The rest point: the unit walks there while "Idle" or "Support".
    void set_role_to_move(double posX);
    // The targeting outline on the behaviour's picture: vType 0 the role
    // whose skill is held, 1 a unit that can be picked, 2 a unit that will be
    // hit.
    void set_role_highlight_visible(bool hVisible, int vType = 0);
    // A talk bubble by chance from the behaviour's talk list (extra slot
    // bodies say nothing).
    void to_execute_talk_hook(const std::string& hookType, bool isCover = false,
                              double talkTime = 1.2);
    // Gains: "hp", "sp" or "av", never above the maximum. A dead unit and an
    // extra slot body ignore it here.
    void role_recovery(std::string_view recType, int64_t recNum);
    // Hands a buff to BuffManage (to_set_buff); an extra slot body forwards
    // to its main unit, a dead unit ignores it.
    void role_buff_add(UnitBattle* source, const std::string& buffKey, double time, double amount,
                       bool isPassive, int64_t probability);
    // Removes a buff (remove_buff_state); roles: not on a dead unit.
    void role_buff_remove(const std::string& buffKey);
    // A static object of the lane becomes a ground prop of the room (its
    // picture: the behaviour's groundPropAsset, else "icon.png", in the
    // enemy's image folder, at the unit's x plus its picture's) and is
    // removed as a death.
    virtual void handle_static_to_ground_prop();

    // ---- slot moves ----
    // Slot move: to the own slot only the end of a move runs (not moved).
    // Otherwise the behaviour's before-hook (not for extra slot bodies),
    // "roleLeave" to the road tile left, posIdx takes the new slot at once
    // and PosIdxTween slides the unit to (slot x, 127) in 0.5 s for up to
    // two slots, else 0.7 s, quadratic ease-out, at the capped battle
    // speed, with the leaf particles; its end is role_after_move(true).
    static constexpr double SLOT_MOVE_NEAR_TIME = 0.5;
    static constexpr double SLOT_MOVE_FAR_TIME = 0.7;
    virtual void role_pos_move(int64_t toPosIdx);
    // End of a slot move: newPosX becomes the slot x; a dead unit stops
    // there. Moved: "roleEnter" to the new tile, and after a displacement
    // the cards' "displacementEnd", then a tired unit sleeps 0.1 s per
    // stack and loses "tired". Then by state: an own move ("PosIdxMoveActive")
    // becomes "Sleep"/"Idle" unless it is a move skill, and the behaviour's
    // handle_after_posi_changed runs; a push ("PosIdxMovePassive") becomes
    // "Sleep"/"Idle" and handle_after_posi_passive_changed runs; a unit
    // only shifted by another keeps its state.
    // A move skill whose unit falls asleep here still ends first (end
    // hooks, "skill" decay, head restored, fields cleared), so nothing of
    // the skill is left half-done under the sleep.
    void role_after_move(bool isMoved);
    // The displacement buff's start: "PosIdxMovePassive" (pushed) or
    // "PosIdxMoveActive" (own), then the lane move of the unit's side to
    // `toPosIdx`. A move the lane refuses ends at once as "not moved".
    void start_displacement(int64_t toPosIdx, bool isPassive);
    // A random slot: one of `displacementList` (slots; empty: every other
    // slot) put on the unit as a passive displacement with `probability`.
    void to_random_displacement(const dl::Record& displacementList, int64_t probability) override;
    // A support arrives: "Support", rest point at its slot's x; it walks
    // there (holding the timeline) and gets its head on arrival.
    void role_to_supported();
    // A summoned unit: "Minion", isMinion, clip "Minion", a timeline head.
    void role_to_minioned();
    // The slot x of `slot` on the unit's side with the room's view offset.
    double slot_x(int64_t slot) const;

    // ---- the action sequence ----
    // The timeline's starts: nothing on a dead unit; a sleeping unit parks
    // the action with the timeline; otherwise "Attack" and the behaviour's
    // handle_attack (roles pass their taken attack), or "Skill", the
    // enlarged head and the "BeforeSkill" clip.
    void role_to_attack() override;
    void role_to_skill(const std::string& skillId, const std::string& skillLevel,
                       int64_t rolePosIdx, bool skIsEnemy) override;
    // The action move: hook 15, then x tweened to posX in
    // max(|dx| / 280, 0.1) s, quadratic ease-out; on arrival the step of
    // the move type ("goAttack", "goSkill", "goMiss", "back...").
    static constexpr double ACTION_MOVE_SPEED = 280; // px/s
    static constexpr double ACTION_MOVE_MIN_TIME = 0.1;
    void set_role_battle_to_move(const std::string& moveType, double posX);
    // Plays "Idle" and moves back to the slot x of posIdx ("back" + type).
    void move_back(const std::string& type);
    // Enlarges / restores the unit's timeline head (not for a dead unit,
    // an extra slot body or a static object).
    void to_amplified_timeline_item();
    void to_reduction_timeline_item();
    void to_used_skill_effect(const std::string& skillId);

    // ---- injury, recovery, death ----
    // Damage; hurtRolePid -1 for none. A unit already "Died" takes nothing.
    // A negative amount counts as 0 (with a warning).
    void role_injured(int64_t injHp, int64_t injSp, int64_t hurtRolePid, bool hurtRoleIsEnemy);
    // The sleep buff started (true) or ended on a sleeping unit (false):
    // the behaviour's sleep hook, then the cards' "sleepStartHook" /
    // "sleepEndHook".
    void to_execute_sleep_hook(bool isStart);

    // Keyed operations of the clips, registered by name.
    virtual void role_injured_completed();
    virtual void role_died_anim_complated();
    virtual void _role_to_minion_end();
    virtual void role_to_skill_ready_end();
    virtual void hurt_role();
    virtual void attack_end();
    virtual void skill_end();
    virtual void miss_end();

    // ---- TimeLineUnit ----
    bool is_static_prop() const override { return isStaticProp; }
    // The head's buff queries and decay go to BuffManage.
    bool has_buff(std::string_view key) const override;
    double buff_time(std::string_view key) const override;
    double get_phy_arr_buff_num(std::string_view key) const override;
    void reduce_buff_time(std::string_view type, double d) override;
    void reduce_phy_arr_buff_time(double d) override;
    std::string_view action_state() const override { return isActionPlaying(); }
    int64_t head_speed() const override { return speed(); }
    int64_t pos_idx() const override { return posIdx; }
    std::string head_picture_id() const override { return profession_id(); }

    // ---- SacredTextUnit ----
    int64_t get_pid() const override { return unit_id(); }
    bool time_line_playing() const override;
    const dl::Record* sacred_store(std::string_view name) const override;
    const dl::Record* run_perpetual_store() const override;

    void _process(double delta) override;

protected:
    // The unit joins its container (once, when first added to it).
    void _parent_changed() override;
    virtual void on_join() {}
    // Per class: a dead unit's bookkeeping of the death frame.
    virtual void on_died_frame() {}
    // Per class: the attack a turn passes to handle_attack (roles: the
    // taken attack; enemies: none).
    virtual std::pair<std::string, std::string> taken_attack() const { return {}; }
    // The bookkeeping at the end of the "Died" clip; true when done (once).
    bool begin_death_completion();
    // The unit's container answers (the shared bits of both classes).
    void clear_slot_marks_and_arrows();
    // The battle speed of the fight (1.0 without a container).
    double battle_speed() const;
    // What the step calls to walk; roles add gravity.
    virtual void walk_step(double delta);
    void play_clip_if_present(const std::string& name);

    int64_t hp_ = 0;
    int64_t sp_ = 0;
    int64_t av_ = 0;
    int64_t armor_ = 0;

private:
    void register_unit_ops();
    void died_frame();
    void on_move_arrived();
    void handle_attack_end();
    void handle_skill_end();
    void tell_road(const char* hook);

    bool isEnemy_;
    bool joined_ = false;
    ActionState state_ = ActionState::Idle;
    UnitBehaviour* behaviour_ = nullptr;
    BuffManage* buffManage_ = nullptr;
    SacredManage* sacredManage_ = nullptr;
    MessageBox* messageBox_ = nullptr;
    LeafEffect* leafEffect_ = nullptr;
    BuffListContainer* buffIcons_ = nullptr;
    HaloEffect* haloEffect_ = nullptr;
    SKillUsedEffect* skillUsedEffect_ = nullptr;
    SleepBubbleParticles* sleepBubbles_ = nullptr;
    dl::CollisionShape* shape_ = nullptr;
    dl::Tween* moveTween_ = nullptr;
    dl::Tween* posIdxTween_ = nullptr;
    bool deathCompleted_ = false;
};
