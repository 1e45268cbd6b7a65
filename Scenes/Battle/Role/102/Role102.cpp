/*
 * Pushes the enemy line about and buffs the role whenever it is moved itself. The cast handlers
 * store the ids, pick a target and start the approach; the clip's keys and the hit later come back
 * through the toss steps and handle_damage_spec, which choose their work by the stored skillId.
 * Work for after the return is left as flags in privateData, which role_tween_go_back_skill_hook
 * takes and clears. Slot changes pass first through role_pos_move_tween_before_hook, which notes
 * the direction and starts the passive, and then through one of the two after-move handlers, which
 * stop its clip.
 */
#include "Scenes/Battle/Role/102/Role102.h"

#include <algorithm>

#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scenes/Battle/UnitClips.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

using dl::Record;

namespace {

// A negative offset stops short of the target and a positive one goes past it.
constexpr double ATTACK_OFFSET = -12;
constexpr double SKILL_11_OFFSET = -12;
constexpr double SKILL_12_OFFSET = 9;
constexpr double SKILL_13_OFFSET = -9;
constexpr int64_t KNOCK_SLOTS = 2;
constexpr double SLEEP_102_12 = 1.0;
constexpr double SLEEP_102_12_WITH_2612 = 0.2;
constexpr double TIRED_102_13 = 4;
// The passive's buffs.
constexpr double SPEED_102_14 = 5;
constexpr double SPEED_TIME_102_14 = 4.0;
constexpr double SKILL_DAMAGE_2622 = 2;
constexpr double SKILL_DAMAGE_TIME_2622 = 2.0;
constexpr double ARMOUR_2623 = 4;
// The toss of "102-13": the height steps of its keys (y grows downward),
// at these times of the clip; the hit comes at the top.
constexpr double TOSS_UP_1 = -4;
constexpr double TOSS_UP_2 = -12;
constexpr double TOSS_UP_3 = -4;
// The steps up add to 20 px and this one gives back 16, so the target is still 4 px high until the
// fifth key restores its height. From y 100 it goes 96, 84, 80, 96 and then 100.
constexpr double TOSS_DOWN_4 = 16;
// Entry i belongs to the step handler numbered i + 1; edit_clips counts on exactly five entries.
constexpr double TOSS_KEYS[5] = {0.15, 0.25, 0.35, 0.55, 0.7};

constexpr const char* SPEC_BACK_TO_SLEEP = "specBackToSleep";
constexpr const char* MOVE_DIRECTION = "moveDirection";
constexpr const char* MOVE_AGAIN = "moveAgain";

} // namespace

Role102Behaviour::Role102Behaviour() {
    // With both flags false and the direction "stay", a return to the slot before any skill or
    // move asks for nothing.
    privateDataTemplate = {
        {SPEC_BACK_TO_SLEEP, false}, {MOVE_DIRECTION, "stay"}, {MOVE_AGAIN, false}};
    privateData = privateDataTemplate;
    // These names must match the ones edit_clips builds from its counter, or the keys of the toss
    // would find no handler.
    register_clip_op("handle_spec_102_13_1", [this] { handle_spec_102_13_1(); });
    register_clip_op("handle_spec_102_13_2", [this] { handle_spec_102_13_2(); });
    register_clip_op("handle_spec_102_13_3", [this] { handle_spec_102_13_3(); });
    register_clip_op("handle_spec_102_13_4", [this] { handle_spec_102_13_4(); });
    register_clip_op("handle_spec_102_13_5", [this] { handle_spec_102_13_5(); });
}

void Role102Behaviour::edit_clips(std::vector<UnitClipSpec>& clips) const {
    for (int i = 0; i < 5; ++i)
        add_clip_call(clips, "102-13", TOSS_KEYS[i], dl::str("handle_spec_102_13_", i + 1));
    // The passive's clip plays while the role slides and ends with the
    // slide; it calls nothing.
    for (UnitClipSpec& spec : clips)
        if (spec.name == "102-14") {
            spec.keys.clear();
            // Looping lets the clip last as long as the slide does; _set_102_14_stop_anim replaces
            // it with Idle on arrival.
            spec.loop = true;
        }
}

// Slots 1 to 5 lead to 2, 3, 2, 3 and 4, so repeated moves end up swapping between 2 and 3. The
// clamp changes nothing for a slot already in the lane.
int64_t Role102Behaviour::move_102_41_destination(int64_t posIdx) {
    int64_t to = posIdx >= 3 ? posIdx - 1 : posIdx + 1;
    return std::clamp<int64_t>(to, 1, MAX_POSI);
}

// A target on slot 2 is pushed to 4 or pulled to 1, since 0 is held to the lane. One pushed from
// slot 5 gets 5 again, its own slot.
int64_t Role102Behaviour::knock_102_11_destination(int64_t targetPosIdx, bool pullsRearmost) {
    int64_t to = pullsRearmost ? targetPosIdx - KNOCK_SLOTS : targetPosIdx + KNOCK_SLOTS;
    return std::clamp<int64_t>(to, 1, MAX_POSI);
}

void Role102Behaviour::role_fight_start_hook() {
    // Until "102-13" finds a target in the new fight, the toss steps have nothing to move.
    specEnemyNode = nullptr;
    specEnemyNodePos = {};
}

// ---------------- the attack ----------------

void Role102Behaviour::handle_attack(const std::string& atkId, const std::string& atkLevel) {
    attackId = atkId;
    attackLevel = atkLevel;
    UnitBattle* target = atkId.empty() ? nullptr : front_enemy();
    // The draw is made only when there is a unit behind; otherwise the front enemy stays the
    // target and no random number is used up.
    if (UnitBattle* behind = unit_behind(target); behind && dl::rng().range_int(0, 1) == 1)
        target = behind;
    strike(target, "goAttack", ATTACK_OFFSET, atkId, atkLevel);
}

// ---------------- the skills ----------------

void Role102Behaviour::handle_role_skill(const std::string& skId, const std::string& skLevel,
                                         int64_t rolePosIdx, bool skIsEnemy) {
    // Stored before the early exit and kept after the cast, because handle_damage_spec reads it
    // when the hit lands.
    skillId = skId;
    skillLevel = skLevel;
    UnitBattle* self = unit();
    if (!self) return;
    // The chosen slot counts only with the card held and a slot above 0. If that slot yields no
    // unit the result is null; there is no second try with the front enemy.
    auto chosen_or_front = [&](const char* card) {
        return holds_card(card) && rolePosIdx > 0 ? unit_on_slot(rolePosIdx, skIsEnemy)
                                                  : front_enemy();
    };
    if (skId == "102-11") {
        strike(chosen_or_front("2606"), "goSkill", SKILL_11_OFFSET, skId, skLevel);
    } else if (skId == "102-12") {
        UnitBattle* front = front_enemy();
        strike(front, "goSkill", SKILL_12_OFFSET, skId, skLevel);
        if (!front) return;
        if (UnitBattle* behind = unit_behind(front)) push_hurt_entry(*behind, skId, skLevel);
        // Reached only with a target, so a miss costs no sleep. The flag waits here until the role
        // is back at its slot.
        privateData[SPEC_BACK_TO_SLEEP] = true;
    } else if (skId == "102-13") {
        UnitBattle* target = main_of(chosen_or_front("2617"));
        strike(target, "goSkill", SKILL_13_OFFSET, skId, skLevel);
        if (!target) return;
        specEnemyNode = target;
        // Taken at the cast, before the first key lifts the target, so that the last key has the
        // standing height to return to.
        specEnemyNodePos = target->position();
    } else if (skId == "102-41") {
        int64_t to = holds_card("2626") && rolePosIdx > 0 ? rolePosIdx
                                                          : move_102_41_destination(self->posIdx);
        own_move("102-41", to);
    } else {
        dl::log::warn(dl::str("[Role102] 未知技能: ", skId));
        go_miss();
    }
}

void Role102Behaviour::handle_damage_spec(std::vector<HitRecord>& hurtList) {
    UnitBattle* self = unit();
    // skillId outlives its skill, so without the state check a plain attack after "102-11" would
    // knock its target too.
    if (!self || hurtList.empty() || self->state() != ActionState::Skill) return;
    UnitBattle* target = hurtList.front().node.get();
    if (!target) return;
    if (skillId == "102-11") {
        bool pulls = false;
        if (holds_card("2606")) {
            UnitBattle* rear = rearmost_enemy();
            // With enemies on slots 1 and 3, a chosen target on 3 is the rearmost and is pulled to
            // 1, while one on 1 is pushed to 3. A lone enemy counts as the rearmost and is pulled.
            pulls = rear && rear->posIdx == target->posIdx;
        }
        int64_t chance = 100;
        if (holds_card("2610")) {
            chance += 50;
            card_tip("2610");
        }
        // The value handed over is the destination slot itself, not the number of slots to move.
        target->role_buff_add(self, "displacement", 0,
                              static_cast<double>(knock_102_11_destination(target->posIdx, pulls)),
                              true, chance);
    } else if (skillId == "102-13") {
        // For "tired" the layers go in the third argument and the fourth stays 0, unlike
        // "displacement", which carries its value in the fourth.
        double layers = TIRED_102_13 + (holds_card("2616") ? TIRED_102_13 : 0);
        int64_t chance = holds_card("2620") ? 150 : 100;
        target->role_buff_add(self, "tired", layers, 0, true, chance);
    }
}

// ---------------- the toss of "102-13" ----------------

void Role102Behaviour::toss_by(double dy) {
    // The step is relative and keeps the current x, so a sideways move during the toss is not
    // undone.
    if (UnitBattle* u = specEnemyNode.get())
        u->set_position({u->position().x, u->position().y + dy});
}

void Role102Behaviour::handle_spec_102_13_1() {
    toss_by(TOSS_UP_1);
}

void Role102Behaviour::handle_spec_102_13_2() {
    toss_by(TOSS_UP_2);
}

void Role102Behaviour::handle_spec_102_13_3() {
    toss_by(TOSS_UP_3);
}

void Role102Behaviour::handle_spec_102_13_4() {
    toss_by(TOSS_DOWN_4);
}

void Role102Behaviour::handle_spec_102_13_5() {
    // Back at exactly the height it stood at; a unit removed meanwhile is
    // simply forgotten.
    if (UnitBattle* u = specEnemyNode.get()) u->set_position({u->position().x, specEnemyNodePos.y});
    // Forgotten once set down, so a toss key arriving later moves nobody before the next cast.
    specEnemyNode = nullptr;
    specEnemyNodePos = {};
}

// ---------------- moves, the passive and the returns ----------------

bool Role102Behaviour::takes_passive() const {
    UnitBattle* self = unit();
    return self && BattleRoleMth().check_role_taked_skill(self->unit_id(), "102-14");
}

// The role is named as the giver even when an ally receives the buffs, and the cards asked for are
// the role's own, not the ally's. Timed buffs pass the time first and then the amount: speed is 4
// s and then 5.
void Role102Behaviour::_add_102_14_buff_effect(UnitBattle& roleNode) {
    UnitBattle* self = unit();
    roleNode.role_buff_add(self, "speedAddition", SPEED_TIME_102_14, SPEED_102_14, false, 100);
    if (holds_card("2622")) {
        roleNode.role_buff_add(self, "skillDamage", SKILL_DAMAGE_TIME_2622, SKILL_DAMAGE_2622,
                               false, 100);
        card_tip("2622");
    }
    if (holds_card("2623")) {
        roleNode.role_buff_add(self, "armor", 0, ARMOUR_2623, false, 100);
        card_tip("2623");
    }
}

void Role102Behaviour::_set_102_14_move(int64_t currentPosIdx, int64_t toPosIdx) {
    UnitBattle* self = unit();
    RoleContainer* c = container();
    if (!self || !c) return;
    // Only the role's own displacement counts, not a shuffle aside.
    ActionState s = self->state();
    // Tested before anything is given, so being shuffled aside brings neither buffs nor the clip.
    if (s != ActionState::PosIdxMoveActive && s != ActionState::PosIdxMovePassive) return;
    if (!takes_passive()) return;
    // The allies on the slots passed over, read before anyone has moved.
    std::vector<UnitBattle*> passedOver;
    if (holds_card("2621")) {
        // The destination counts as passed over and the starting slot does not: moving from 4 to 2
        // takes in the allies on 3 and 2. Ordering the bounds makes it work in both directions.
        int64_t lo = std::min(currentPosIdx, toPosIdx);
        int64_t hi = std::max(currentPosIdx, toPosIdx);
        for (UnitBattle* u : BattleRoleMth().get_all_roles(*c, self->is_enemy()))
            if (u != self && u->posIdx >= lo && u->posIdx <= hi && u->posIdx != currentPosIdx)
                passedOver.push_back(u);
    }
    _add_102_14_buff_effect(*self);
    // The tip is shown once for each ally served, and not at all when nobody was passed.
    for (UnitBattle* ally : passedOver) {
        card_tip("2621");
        _add_102_14_buff_effect(*ally);
    }
    self->to_used_skill_effect("102-14");
    play_role_anim("102-14");
}

// Also run after changes that never started the clip, such as a shuffle aside; a role without the
// passive keeps the animation it has.
void Role102Behaviour::_set_102_14_stop_anim() {
    if (takes_passive()) play_role_anim("Idle");
}

void Role102Behaviour::role_pos_move_tween_before_hook(int64_t currentPosIdx, int64_t toPosIdx) {
    slot_move_smoke(currentPosIdx, toPosIdx);
    // Written for shuffles and forced moves too, so the second step of 2627 follows the latest
    // slot change, whichever caused it.
    privateData[MOVE_DIRECTION] = toPosIdx < currentPosIdx ? "front" : "back";
    _set_102_14_move(currentPosIdx, toPosIdx);
}

void Role102Behaviour::handle_after_posi_changed() {
    UnitBattle* self = unit();
    _set_102_14_stop_anim();
    // Arrivals of other moves stop here, so they do not end a skill.
    if (!self || posIdxMoveActiveId != "102-41") return;
    self->skill_end();
    // This only requests the second step; role_tween_go_back_skill_hook carries it out.
    if (holds_card("2627")) privateData[MOVE_AGAIN] = true;
}

// A move forced on the role ends no skill of its own; just the sliding clip has to stop.
void Role102Behaviour::handle_after_posi_passive_changed(bool /*isMoved*/) {
    _set_102_14_stop_anim();
}

void Role102Behaviour::role_tween_go_back_skill_hook() {
    UnitBattle* self = unit();
    if (!self) return;
    // Sleep comes first and returns, so a pending second step is not looked at in the same call.
    if (dl::rec_bool(privateData, SPEC_BACK_TO_SLEEP, false)) {
        privateData[SPEC_BACK_TO_SLEEP] = false;
        double time = SLEEP_102_12;
        if (holds_card("2612")) {
            time = SLEEP_102_12_WITH_2612;
            card_tip("2612");
        }
        self->role_buff_add(self, "sleep", time, 0, false, 100);
        return;
    }
    if (!dl::rec_bool(privateData, MOVE_AGAIN, false)) return;
    // Cleared before the checks below, so a step that proves impossible is dropped and not kept
    // for a later return.
    privateData[MOVE_AGAIN] = false;
    std::string direction = dl::rec_str(privateData, MOVE_DIRECTION, "stay");
    if (direction == "stay") return;
    // A role that went from 3 to 2 has "front" and goes on to 1; one that went from 1 to 2 goes on
    // to 3. At the end of the lane the clamp returns its own slot, and it stays without a tip.
    int64_t to = std::clamp<int64_t>(self->posIdx + (direction == "front" ? -1 : 1), 1, MAX_POSI);
    if (to == self->posIdx) return;
    // The skill has ended: this step is a plain own move.
    self->role_buff_add(self, "displacement", 0, static_cast<double>(to), false, 100);
    card_tip("2627");
}

void register_role_102_behaviour() {
    // The factory builds a new object on each call, so flags and toss target are not shared
    // between units.
    register_unit_behaviour("102", [] { return std::make_unique<Role102Behaviour>(); });
}
