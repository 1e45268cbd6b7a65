/*
 * Defines four enemy behaviours and registers a factory for each under its unit id. A frame's
 * process_decision announces a skill, waits and queues it; handle_role_skill then starts it, and
 * the clip operations deliver the hits. 8201 strikes the front role directly, 8202 throws a volley
 * at cached distances, 8203 chooses between a tweened charge and a slot move, and 8204 drops
 * delayed strikes on slots. Targets chosen early are kept in privateData or hurt_roles until the
 * clip needs them, so cached values must outlive the announcement.
 */
#include "Scenes/Battle/Enemy/Murloc/MurlocBehaviours.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Components/Dialog/MessageBox.h"
#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/BattleUnitTimeline.h"
#include "Scenes/Battle/Enemy/KindBehaviour.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/Topbar/TimeLineSchedule.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scenes/Battle/UnitClips.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

using dl::Record;

namespace {

// Shared by the normal attacks of 8201 and 8202; 8203 has its own, shorter offset.
constexpr double kMurlocAttackOffset = 14;

// The bleed of a murloc's hit on the first unit hit.
void bleed_first(std::vector<HitRecord>& hurtList, UnitBattle* source, double time,
                 int64_t probability) {
    // A hit list can be empty, and the node of its first record can be gone, so both are tested
    // before the buff is added. Later records get no bleed.
    if (hurtList.empty()) return;
    if (UnitBattle* target = hurtList.front().node.get())
        target->role_buff_add(source, "bleed", time, 0, true, probability);
}

// ---------------- 8201: the bleeding lunge ----------------

class Enemy8201Behaviour : public KindBehaviour {
public:
    const char* class_name() const override { return "Enemy8201Behaviour"; }

    void handle_attack(const std::string&, const std::string&) override {
        standard_attack(AttackForm::FrontOrNext, kMurlocAttackOffset);
    }

    // The inherited decision runs the whole cycle here, with a wait of 0.5 s and no hooks of its
    // own.
    void process_decision() override { standard_skill_decision(skill_decision("8201-11", 0.5)); }

    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t,
                           bool) override {
        // The id and level are stored before the strike because handle_damage_spec later reads
        // skillId to choose the bleed.
        skillId = skId;
        skillLevel = skLevel;
        strike_front_role("goSkill", kLungeOffset, skId, skLevel);
    }

    // attackId is tested first, so the skill's branch is reached only when attackId is not
    // "8201-01". The attack passes time 2 at probability 80, the skill time 5 at probability 100.
    void handle_damage_spec(std::vector<HitRecord>& hurtList) override {
        if (attackId == "8201-01")
            bleed_first(hurtList, unit(), 2, 80);
        else if (skillId == "8201-11")
            bleed_first(hurtList, unit(), 5, 100);
    }

    // The slots offered are worked out from posIdx at the moment this hook runs, so the unit's
    // current slot is the one left out.
    void role_tween_go_skill_hook() override { queue_back_reposition(); }

private:
    // Added to the target's slot x, like the attack offset, so the lunge stops 2 px closer than
    // the 14 px attack.
    static constexpr double kLungeOffset = 12;
};

// ---------------- 8202: the arrow volley ----------------

constexpr const char* kVolleyKey = "8202-11";
constexpr const char* kVolleyCache = "skill_8202_11_cache";
// Serves both as the decision's wait and as the time the intent arrows stand; using one constant
// keeps the arrows' countdown in step with the moment of use.
constexpr double kVolleyWait = 1.5;

// The kind decides when to announce and what to aim at; VolleyKind does the rest, from the clip
// operations to moving the arrows. The two sides meet in the array under kVolleyCache.
class Enemy8202Behaviour : public VolleyKind<KindBehaviour> {
public:
    Enemy8202Behaviour()
        : VolleyKind({.key = kVolleyKey,
                      .cache = kVolleyCache,
                      .effect = "Enemy_8202_11",
                      .extra = Record::object(),
                      .endOp = "_handle_8202_11_anim_complated",
                      .origin = "[Enemy8202]",
                      .wait = kVolleyWait}) {
        // The array is empty until the first announcement fills it; a volley clip played before
        // that would throw nothing and end through end_volley_clip.
        privateDataTemplate = {{kVolleyCache, Record::array()}};
        privateData = privateDataTemplate;
    }
    const char* class_name() const override { return "Enemy8202Behaviour"; }

    void handle_attack(const std::string&, const std::string&) override {
        standard_attack(AttackForm::FrontOrNext, kMurlocAttackOffset);
    }

    // Both removals take away the arrows only and leave the cached distances alone. That matters
    // for beforeUse: the clip throws later and reads the same cache at its hit.
    void process_decision() override {
        SkillDecision d = skill_decision(kVolleyKey, kVolleyWait);
        d.onLackingSp = [this] { remove_arrows(kVolleyKey); };
        d.onAnnounce = [this] { announce(); };
        d.beforeUse = [this] { remove_arrows(kVolleyKey); };
        standard_skill_decision(d);
    }

    // Only the normal attack bleeds; the volley's hits add nothing here.
    void handle_damage_spec(std::vector<HitRecord>& hurtList) override {
        if (attackId == "8202-01") bleed_first(hurtList, unit(), 2, 80);
    }

    void role_tween_go_skill_hook() override { queue_back_reposition(); }

protected:
    // While this holds, a slot move redraws the arrows from the new slot with the old distances. A
    // distance of 3 aimed from slot 3 reaches role slot 1, but after a push back to slot 4 it
    // falls one slot short of it.
    bool volley_pending() const override { return skillWaitTime > 0; }

private:
    // From slot 3, a first role in slot 2 gives distance 2 + 3 - 1 = 4, and a second pick of slot
    // 4 gives 6. The first slot is that of a living role, while the second is drawn by number and
    // may be empty.
    void announce() {
        UnitBattle* self = unit();
        if (!self) return;
        const int64_t s = self->posIdx;
        std::vector<int64_t> roles = living_role_slots();
        // Used as it stands when no role is alive, so the volley still has two arrows.
        Record cache = Record::array({1, 2});
        if (!roles.empty()) {
            int64_t r = roles[static_cast<size_t>(dl::rng().pick_index(roles.size()))];
            std::vector<int64_t> others;
            // Slot 5 is not a candidate for the second arrow. The list keeps three entries, or
            // four when r is 5, so it is never empty for the draw below, and the two distances
            // always differ.
            for (int64_t k = 1; k <= 4; ++k)
                if (k != r) others.push_back(k);
            int64_t r2 = others[static_cast<size_t>(dl::rng().pick_index(others.size()))];
            cache = Record::array({distance_to_role_slot(r, s), distance_to_role_slot(r2, s)});
        }
        // Must be stored before the arrows are shown, since show_volley_from reads the distances
        // back from privateData.
        privateData[kVolleyCache] = cache;
        show_volley_from(s);
    }
};

// ---------------- 8203: the charge and the dash ----------------

constexpr const char* kChargeKey = "8203-11";
constexpr const char* kDashKey = "8203-12";
// Used for the decision's wait and for the arrow's countdown, which must end together.
constexpr double kChargeWait = 1.5;
// The charge stops this far past the front unit's slot.
constexpr double kChargeOffset = 12;
// The charge's pace: px per second, and its shortest run.
constexpr double kChargeSpeed = 400;
// A run of 200 px takes 0.5 s; below 40 px the computed time would drop under 0.1 s, so this floor
// takes over, also for a run of no length.
constexpr double kChargeMinTime = 0.1;
// Clip lengths of the charge's run and its landing.
constexpr double kChargeLoopTime = 0.3;
// The landing clip's only key sits at this time and ends the skill, so this is how long the murloc
// stays in the skill after the blow.
constexpr double kChargeEndTime = 0.4;

// Two skills share one skillWaitTime, and has_used_skill_id says which of them owns it. While it
// names one skill, the decision of the other is not run. The charge goes through clip start,
// tween, arrival and landing clip; the dash ends when its slot move does.
class Enemy8203Behaviour : public KindBehaviour {
public:
    Enemy8203Behaviour() {
        // A posIdx of -1 in fristRoleInfo means that no charge arrow is shown; otherwise the
        // record holds the slot and side the arrow points at.
        privateDataTemplate = {{"has_used_skill_id", ""},
                               {"fristRoleInfo", {{"isEnemy", false}, {"posIdx", -1}}}};
        privateData = privateDataTemplate;
        chargeTween_ = make_child<dl::Tween>("Tweem_8203_11");
        // The tween's end, not a clip key, triggers the blow, since the length of the run depends
        // on the distance.
        chargeTween_->tween_all_completed.connect(this, "_on_Tweem_8203_11_tween_all_completed",
                                                  [this] { charge_arrived(); });
        register_clip_op("_handle_8203_11_skill_start", [this] { charge_start(); });
        register_clip_op("_handle_8203_11_skill_end", [this] { charge_end(); });
    }
    const char* class_name() const override { return "Enemy8203Behaviour"; }

    void edit_clips(std::vector<UnitClipSpec>& clips) const override {
        // "8203-11" only starts the charge; its landing clip ends the skill.
        if (UnitClipSpec* clip = find_clip(clips, kChargeKey)) {
            // The start key takes the time of the clip's first key, or 0 when it has none. The
            // other keys are dropped, the one ending the skill among them, or the skill could end
            // while the murloc is still running.
            double at = clip->keys.empty() ? 0.0 : clip->keys.front().time;
            clip->keys = {{at, ClipKeyTarget::Behaviour, "_handle_8203_11_skill_start"}};
        }
        // This clip has no key and repeats until charge_arrived plays the landing clip, so it
        // covers a run of whatever length.
        add_clip(clips, "8203-11-loop", kChargeLoopTime, true);
        add_clip(clips, "8203-11-end", kChargeEndTime, false, "_handle_8203_11_skill_end");
    }

    void handle_attack(const std::string&, const std::string&) override {
        if (!unit()) return;
        attackId = "8203-01";
        attackLevel = "1";
        // The unit behind the front role is struck with the same row, but only when there was a
        // front role; after a miss nothing is added.
        if (UnitBattle* target =
                strike_front_role("goAttack", kAttackOffset, attackId, attackLevel))
            push_follow_up_entry(*target, attackId, attackLevel);
    }

    // The id is read again because charge_decision may have changed it. If the charge has just
    // been announced, the dash is skipped; if it was withdrawn for lack of sp, the id is empty and
    // the dash gets its chance in the same call.
    void process_decision() override {
        std::string used = used_skill_id();
        if (used.empty() || used == kChargeKey) charge_decision();
        used = used_skill_id();
        if (used.empty() || used == kDashKey) dash_decision();
    }

    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t,
                           bool) override {
        skillId = skId;
        skillLevel = skLevel;
        UnitBattle* self = unit();
        RoleContainer* c = container();
        if (!self || !c) return;
        // The dash leaves before a target is sought: it pushes no hurt entry and cannot miss.
        if (skId == kDashKey) {
            dash();
            return;
        }
        UnitBattle* target = front_unit();
        if (!target) {
            go_miss();
            return;
        }
        in_place_move("goSkill");
        // The unit to be struck is fixed here, before the run begins; charge_arrived finds it as
        // the first entry of hurt_roles.
        push_hurt_entry(*target, skId, skLevel);
    }

    // Slot moves also come from pushes and other displacements, so the id is compared to let only
    // the dash's own move end the skill.
    void handle_after_posi_changed() override {
        if (posIdxMoveActiveId == kDashKey) end_dash();
    }

    // Once the skill is over the id is cleared, which lets process_decision consider both skills
    // again. Without this the last used skill would go on shutting out the other.
    void role_tween_go_back_skill_hook() override {
        KindBehaviour::role_tween_go_back_skill_hook();
        set_used_skill_id("");
        privateData["fristRoleInfo"]["posIdx"] = -1;
    }

private:
    static constexpr double kAttackOffset = 3;

    // Whoever stands in front of the murloc: the nearest living ally in a
    // lower slot, else the front living role (main units for extra bodies).
    UnitBattle* front_unit() const {
        // The result can be an ally, and callers must look at is_enemy() before turning its slot
        // into a position or an arrow name, since both sides number their slots alike.
        UnitBattle* self = unit();
        RoleContainer* c = container();
        if (!self || !c) return nullptr;
        BattleRoleMth mth;
        return mth.get_parent_node(*c, mth.get_current_front_role(*c, self->posIdx, true));
    }

    // Written out instead of using standard_skill_decision, because the arrow has to follow the
    // front unit during the wait. The order of the steps matters: the sp check comes first, so an
    // announcement whose cost can no longer be paid is withdrawn even while the murloc sleeps.
    void charge_decision() {
        UnitBattle* self = unit();
        RoleContainer* c = container();
        if (!self || !c) return;
        const int64_t cost = skill_cost(kChargeKey);
        // 1. Lacking sp: the announcement and its arrow are withdrawn.
        if (self->sp() < cost) {
            withdraw_announcement();
            remove_arrows(kChargeKey);
            privateData["fristRoleInfo"]["posIdx"] = -1;
            return;
        }
        const double now = battle_time();
        // 2. Announce only with no ally in front; the arrow follows next frame.
        if (skillWaitTime == 0.0 && !isSkilling) {
            // For a murloc in slot 3, a living ally in slot 1 or 2 blocks the announcement, while
            // one in slot 4 does not. An ally that steps in front later does not cancel it; the
            // arrow then turns to that ally.
            for (UnitBattle* u : c->units())
                if (u->is_enemy() && u != self && !u->is_died() && !u->isBigChild &&
                    u->posIdx < self->posIdx)
                    return;
            // Holds the start time, not the time left. 0.0 means that nothing is announced, so a
            // start at battle time 0 is stored as a tiny positive number; otherwise the skill
            // would be announced again on the next call.
            skillWaitTime = now > 0 ? now : 1e-9;
            set_used_skill_id(kChargeKey);
            self->message_box()->play_message(dl::str("msgskill:", kChargeKey), true, -1);
            return;
        }
        // Placed before the sleep check, so the arrow goes on following the front unit while the
        // murloc sleeps.
        if (!isSkilling) aim_charge_arrow();
        // 3. Asleep: the announcement stays.
        if (self->state() == ActionState::Sleep) return;
        // 4. The wait is over: pay and queue.
        if (!isSkilling && now - skillWaitTime >= kChargeWait) use(kChargeKey, cost);
    }

    void dash_decision() {
        UnitBattle* self = unit();
        if (!self) return;
        SkillDecision d = skill_decision(kDashKey, 0.5, true);
        // Announced only from slot 4 or 5, so a dash to slot 1 or 2 always leads forward.
        d.condition = [self] { return self->posIdx > 3; };
        // Gives up the claim on has_used_skill_id, so the charge can be considered on the next
        // call.
        d.onLackingSp = [this] { set_used_skill_id(""); };
        d.onAnnounce = [this] { set_used_skill_id(kDashKey); };
        standard_skill_decision(d);
    }

    // unit() is used untested because charge_decision has already checked it. The wait is cleared
    // and isSkilling set before the payment, so a later decision finds the charge in progress and
    // neither announces nor pays again.
    void use(const std::string& id, int64_t cost) {
        skillWaitTime = 0.0;
        isSkilling = true;
        unit()->message_box()->stop_message();
        remove_arrows(id);
        privateData["fristRoleInfo"]["posIdx"] = -1;
        pay_and_queue_skill(id, cost);
    }

    // The charge's arrow over whoever stands in front, moved when that
    // changes (keeping its countdown).
    void aim_charge_arrow() {
        if (used_skill_id() != kChargeKey) return;
        UnitBattle* self = unit();
        BattleUnitPorts* p = ports();
        if (!self || !p) return;
        Record& info = privateData["fristRoleInfo"];
        UnitBattle* front = front_unit();
        if (!front) {
            remove_arrows(kChargeKey);
            info["posIdx"] = -1;
            return;
        }
        // The arrow is rebuilt only when slot or side has changed. Both are compared because enemy
        // slot 2 and role slot 2 share the number 2.
        if (dl::rec_int(info, "posIdx", -1) == front->posIdx &&
            dl::rec_bool(info, "isEnemy", false) == front->is_enemy())
            return;
        // Remove first, then add: the removal returns the time already counted, which the new
        // arrow takes over. If the front unit changes after 0.6 s, the new arrow has 0.9 s left.
        double elapsed = p->delete_one_arrow_by_delay_type(kChargeKey, self->unit_id(), true);
        std::string target =
            dl::str(front->is_enemy() ? "front-enemy-" : "front-role-", front->posIdx);
        p->add_skill_arrow(kChargeKey, self->unit_id(), true, kChargeWait, Record::array({target}),
                           elapsed);
        info["posIdx"] = front->posIdx;
        info["isEnemy"] = front->is_enemy();
    }

    // The clip has reached its start key: the run to the front unit, at
    // its own pace whatever the battle speed.
    void charge_start() {
        UnitBattle* self = unit();
        if (!self) return;
        UnitBattle* front = front_unit();
        // With nobody in front the goal is the murloc's own x. The tween still runs for its
        // shortest time, so the arrival and the end of the skill follow as usual.
        double toX =
            front ? slot_x(front->is_enemy(), front->posIdx) + kChargeOffset : self->position().x;
        double time = std::max(std::abs(toX - self->position().x) / kChargeSpeed, kChargeMinTime);
        double scale = effective_time_scale();
        // Cancels the battle speed: at scale 2 the tween runs at 0.5, so the run keeps its length.
        // A scale of zero or less falls back to 1.0, which avoids the division by zero.
        chargeTween_->set_speed_scale(scale > 0 ? 1.0 / scale : 1.0);
        chargeTween_->interpolate_property(self, "position", self->position(),
                                           dl::Vec2{toX, self->position().y}, time, dl::Trans::Quad,
                                           dl::Ease::Out);
        chargeTween_->start();
        play_role_anim("8203-11-loop");
    }

    void charge_arrived() {
        UnitBattle* self = unit();
        if (!self) return;
        // The bubbles are settled before the blow, so an ally that this hit kills still counts as
        // alive here. They appear only when the charge runs into the murloc's own side.
        if (!self->hurt_roles.empty()) {
            UnitBattle* hit = self->hurt_roles.front().node.get();
            if (hit && !hit->is_died() && hit->is_enemy() == self->is_enemy()) {
                hit->message_box()->play_message("msgmoji:anger");
                self->message_box()->play_message("msgmoji:sweat");
            }
        }
        self->hurt_role();
        shake_camera();
        play_role_anim("8203-11-end");
    }

    void charge_end() {
        if (UnitBattle* self = unit()) self->skill_end();
    }

    // The skill by active slot move: to slot 1, or 2 when an ally holds 1.
    void dash() {
        UnitBattle* self = unit();
        RoleContainer* c = container();
        // The id and the flag are set before the displacement is requested, because the move may
        // already finish inside that call and handle_after_posi_changed must then recognise it.
        posIdxMoveActiveId = kDashKey;
        dashEnded_ = false;
        int64_t to = BattleRoleMth().find_role_by_posidx(*c, 1, true) ? 1 : 2;
        self->role_buff_add(self, "displacement", 0, static_cast<double>(to), false, 100);
        // A displacement that started no move would leave the skill open.
        if (!dashEnded_ && self->state() == ActionState::Skill) {
            dl::log::warn(dl::str("[Enemy8203] 冲刺未移动, 原地结束: ", self->unit_id()));
            end_dash();
        }
    }

    void end_dash() {
        UnitBattle* self = unit();
        if (!self || dashEnded_) return;
        // Set before skill_end(), so a call coming back here through it does nothing. Both the
        // finished move and the fallback in dash() may reach this method, and the skill must end
        // once.
        dashEnded_ = true;
        self->skill_end();
    }

    dl::Tween* chargeTween_ = nullptr;
    // Starts as true, so a slot move before the first dash cannot end a skill.
    bool dashEnded_ = true;
};

// ---------------- 8204: the delayed strikes ----------------

constexpr const char* kStrikeKind = "8204-01";
constexpr const char* kStrikeCache = "skill_8204_01_cache";

// Both the attack and the skill strike slots, not units: the clip's hit creates weather strikes
// that land after a delay. The attack's slot is chosen when it begins and waits in kStrikeCache;
// the skill's slots are fixed.
class Enemy8204Behaviour : public KindBehaviour {
public:
    Enemy8204Behaviour() {
        privateDataTemplate = {{kStrikeCache, {{"posIdx", -1}, {"skIsEnemy", false}}}};
        privateData = privateDataTemplate;
        register_clip_op("_handle_8204_01_skill_add_weather", [this] { attack_strike(); });
        register_clip_op("_handle_8204_11_skill_add_weather", [this] { skill_strikes(); });
    }
    const char* class_name() const override { return "Enemy8204Behaviour"; }

    // Only the hit calls are redirected, and the other keys stay, so these clips still end the
    // action themselves, unlike the volley and charge clips.
    void edit_clips(std::vector<UnitClipSpec>& clips) const override {
        redirect_clip_calls(clips, kStrikeKind, "hurt_role", ClipKeyTarget::Behaviour,
                            "_handle_8204_01_skill_add_weather");
        redirect_clip_calls(clips, "8204-11", "hurt_role", ClipKeyTarget::Behaviour,
                            "_handle_8204_11_skill_add_weather");
    }

    // The strike falls on the front role's slot (slot 1 with none): the
    // attack never misses and pushes no hurt entry.
    void handle_attack(const std::string&, const std::string&) override {
        attackId = kStrikeKind;
        attackLevel = "1";
        UnitBattle* target = front_role();
        // The slot is noted now and read at the clip's hit. A role that changes slot in between is
        // not followed.
        privateData[kStrikeCache] = {{"posIdx", target ? target->posIdx : 1}, {"skIsEnemy", false}};
        in_place_move("goAttack");
    }

    void process_decision() override { standard_skill_decision(skill_decision("8204-11", 0.5)); }

    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t,
                           bool) override {
        in_place_skill(skId, skLevel);
    }

    void role_tween_go_skill_hook() override { queue_back_reposition(); }

private:
    void attack_strike() {
        UnitBattle* self = unit();
        if (!self) return;
        // The damage is drawn at the clip's hit, not when the strike lands. The strike also
        // carries the unit's id and isAttack true, which sets it apart from the skill's strikes.
        const Record& cache = privateData[kStrikeCache];
        add_weather(kStrikeKind, 1, dl::rec_int(cache, "posIdx", 1),
                    dl::rec_bool(cache, "skIsEnemy", false), kStrikeKind,
                    draw_skill_hp(kStrikeKind, "1"),
                    {{"isAttack", true}, {"currentRoleNode", self->unit_id()}});
    }

    void skill_strikes() {
        int64_t level = 1;
        // stoll throws on text without a leading number and on values out of range, and both give
        // level 1. The parsed number goes to the strike, while the damage draw below uses
        // skillLevel as text.
        try {
            level = std::stoll(skillLevel);
        } catch (...) {
            level = 1;
        }
        // The first and last role slots are struck whether or not somebody stands there. Each
        // strike has its own damage draw from the "8204-11" row, though its kind and delay come
        // from the attack's row.
        for (int64_t slot : {1, 5})
            add_weather(kStrikeKind, level, slot, false, kStrikeKind,
                        draw_skill_hp("8204-11", skillLevel), {{"isAttack", false}});
    }
};

} // namespace

// Each factory call makes a new object, so two murlocs of one kind share neither cached targets
// nor the charge's tween. The ids must be registered before units with them are created.
void register_murloc_behaviours() {
    register_unit_behaviour("8201", [] { return std::make_unique<Enemy8201Behaviour>(); });
    register_unit_behaviour("8202", [] { return std::make_unique<Enemy8202Behaviour>(); });
    register_unit_behaviour("8203", [] { return std::make_unique<Enemy8203Behaviour>(); });
    register_unit_behaviour("8204", [] { return std::make_unique<Enemy8204Behaviour>(); });
}
