/*
 * Gives two goblins their fighting decisions on top of a shared base that puffs smoke as they
 * move. The spear thrower draws a throw distance when it announces, keeps it in privateData and
 * aims from it again at each slot change during the wait; the spear its clip releases carries the
 * same distance. The charger's skill is a displacement to the front, closed by the slot-change
 * hook or, if nothing moved, on the spot. Both leave the common skill steps to
 * standard_skill_decision and supply only what differs.
 */
#include "Scenes/Battle/Enemy/Goblin/GoblinBehaviours.h"

#include <memory>
#include <vector>

#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/FightEffect/ThrownEffects.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scenes/Battle/UnitClips.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

using dl::Record;

namespace {

constexpr double kGoblinAttackOffset = 14;

class GoblinBehaviour : public EnemyBehaviour {
public:
    void role_tween_before_go_hook(const std::string& moveType, double posX) override {
        go_move_smoke(moveType, posX);
    }
};

// ---------------- 8011: the spear thrower ----------------

constexpr const char* kSpearKey = "8011-11";
constexpr const char* kSpearCache = "skill_8011_11_cache";
constexpr double kSpearWait = 1.5;

class Enemy8011Behaviour : public GoblinBehaviour {
public:
    Enemy8011Behaviour() {
        privateDataTemplate = {{kSpearCache, -1}};
        privateData = privateDataTemplate;
        register_clip_op("_add_fly_spear", [this] { add_fly_spear(); });
        register_clip_op("_handle_8011_11_anim_complated", [this] { anim_complated(); });
    }
    const char* class_name() const override { return "Enemy8011Behaviour"; }

    void edit_clips(std::vector<UnitClipSpec>& clips) const override {
        // The clip throws the spear at its hit; the spear ends the skill.
        redirect_clip_calls(clips, kSpearKey, "hurt_role", ClipKeyTarget::Behaviour,
                            "_add_fly_spear");
        redirect_clip_calls(clips, kSpearKey, "skill_end", ClipKeyTarget::Behaviour,
                            "_handle_8011_11_anim_complated");
    }

    void handle_attack(const std::string&, const std::string&) override {
        standard_attack(AttackForm::FrontOrNext, kGoblinAttackOffset);
    }

    // The arrow goes both when sp runs short and just before the cast, but the cached distance is
    // kept, because the clip reads it later, when the spear leaves.
    void process_decision() override {
        SkillDecision d = skill_decision(kSpearKey, kSpearWait);
        d.onLackingSp = [this] { remove_arrow(); };
        d.onAnnounce = [this] { announce(); };
        d.beforeUse = [this] { remove_arrow(); };
        standard_skill_decision(d);
    }

    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t,
                           bool) override {
        in_place_skill(skId, skLevel);
    }

    void role_pos_move_tween_before_hook(int64_t currentPosIdx, int64_t toPosIdx) override {
        slot_move_smoke(currentPosIdx, toPosIdx);
        // Only a pending announcement has an arrow to re-aim. It is aimed from the destination
        // slot, as the move is only about to start.
        if (skillWaitTime > 0) reset_skill_arrow_tip(toPosIdx);
    }

    // The throw distance d (-1: unset).
    int64_t distance() const { return dl::rec_int(privateData, kSpearCache, -1); }

private:
    void announce() {
        UnitBattle* self = unit();
        RoleContainer* c = container();
        if (!self || !c) return;
        std::vector<int64_t> slots;
        for (UnitBattle* u : c->units())
            if (!u->is_enemy() && !u->is_died()) slots.push_back(u->posIdx);
        // The distance counts lane steps between thrower and target: from enemy slot 2 to a role
        // in slot 3 it is 3 + 2 - 1 = 4, and the two front slots are 1 apart. With no living role
        // it is the distance to role slot 2, since 2 + posIdx - 1 equals posIdx + 1.
        int64_t d = self->posIdx + 1;
        if (!slots.empty())
            d = slots[static_cast<size_t>(dl::rng().pick_index(slots.size()))] + self->posIdx - 1;
        privateData[kSpearCache] = d;
        reset_skill_arrow_tip(self->posIdx);
    }

    // Re-aims the arrow from slot s, keeping its countdown.
    void reset_skill_arrow_tip(int64_t s) {
        UnitBattle* self = unit();
        RoleContainer* c = container();
        if (!self || !c) return;
        LaneSlot to = throw_distance_target(s, distance());
        BattleUnitPorts& ports = c->unit_ports();
        // Removal comes first because it hands back the time already counted, which the new arrow
        // takes over: a move 0.6 s into the 1.5 s wait leaves 0.9 s to run.
        double elapsed = ports.delete_one_arrow_by_delay_type(kSpearKey, self->unit_id(), true);
        std::string target = dl::str(to.isEnemy ? "front-enemy-" : "front-role-", to.slot);
        ports.add_skill_arrow(kSpearKey, self->unit_id(), true, kSpearWait, Record::array({target}),
                              elapsed);
    }

    void remove_arrow() {
        UnitBattle* self = unit();
        RoleContainer* c = container();
        if (self && c)
            c->unit_ports().delete_one_arrow_by_delay_type(kSpearKey, self->unit_id(), true);
    }

    // damgPosIdx carries the throw distance here, not a slot number, so it means nothing without
    // the thrower's own slot.
    void add_fly_spear() {
        play_fight_effect(
            "Enemy_8011_11",
            {{"skillId", skillId}, {"skillLevel", skillLevel}, {"damgPosIdx", distance()}});
    }

    // Stands in for the clip's skill_end, so it must leave the skill open: it only returns the
    // figure to "Idle" while the spear finishes the job.
    void anim_complated() {
        if (distance() != -1) play_role_anim("Idle");
    }
};

// ---------------- 8012: the charger ----------------

constexpr const char* kChargeId = "8012-11";
// The charge is announced only from the back of the lane.
constexpr int64_t kChargeFromAfter = 3;

class Enemy8012Behaviour : public GoblinBehaviour {
public:
    const char* class_name() const override { return "Enemy8012Behaviour"; }

    // The level of the charge while it moves the unit (never reset).
    std::string posIdxMoveActiveLevel;

    void handle_attack(const std::string&, const std::string&) override {
        standard_attack(AttackForm::FrontOnly, kGoblinAttackOffset);
    }

    void process_decision() override {
        SkillDecision d = skill_decision(kChargeId, 0.5, true);
        d.condition = [this] {
            UnitBattle* self = unit();
            return self && self->posIdx > kChargeFromAfter;
        };
        standard_skill_decision(d);
    }

    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t,
                           bool) override {
        skillId = skId;
        skillLevel = skLevel;
        UnitBattle* self = unit();
        if (!self) return;
        posIdxMoveActiveId = kChargeId;
        posIdxMoveActiveLevel = skLevel;
        // Cleared, like the id and level above, before the displacement starts: the slot change
        // may reach handle_after_posi_changed before role_buff_add returns, and that hook relies
        // on all three.
        chargeEnded_ = false;
        // The skill by active slot move: to slot 1, the lane shifts the
        // others back.
        self->role_buff_add(self, "displacement", 0, 1, false, 100);
        // A displacement that started no move would leave the skill open:
        // end the charge where the unit stands.
        if (!chargeEnded_ && self->state() == ActionState::Skill) {
            dl::log::warn(dl::str("[Enemy8012] 冲锋未移动, 原地结束: ", self->unit_id()));
            end_charge();
        }
    }

    void handle_after_posi_changed() override {
        if (posIdxMoveActiveId == kChargeId) end_charge();
    }

private:
    void end_charge() {
        UnitBattle* self = unit();
        if (!self || chargeEnded_) return;
        // Raised before the calls below, so that a further slot change cannot grant the armour or
        // end the skill a second time. A negative draw counts as 0 armour.
        chargeEnded_ = true;
        int64_t amount = std::max<int64_t>(draw_skill_hp(kChargeId, posIdxMoveActiveLevel), 0);
        self->role_buff_add(self, "armor", 0, static_cast<double>(amount), false, 100);
        self->skill_end();
    }

    // Starts true, so a slot change before the first charge grants nothing.
    bool chargeEnded_ = true;
};

} // namespace

// The factories build a new object at each call, so two goblins of one kind do not share
// privateData or charge state.
void register_goblin_behaviours() {
    register_unit_behaviour("8011", [] { return std::make_unique<Enemy8011Behaviour>(); });
    register_unit_behaviour("8012", [] { return std::make_unique<Enemy8012Behaviour>(); });
}
