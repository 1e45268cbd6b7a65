/*
 * Runs the fight behaviour of unit "101": it picks targets for the attack and the five skills,
 * hands the hits to the shared strike code and adds the effects of held cards. A skill starts in
 * handle_role_skill, which stores its id and level; later callbacks (clip keys, the damage hook,
 * the slot change, the walk back) read that state to finish the work. Skills end along different
 * paths, so each branch needs its own way to reach skill_end.
 */
#include "Scenes/Battle/Role/101/Role101.h"

#include <algorithm>
#include <cmath>

#include "Scenes/Battle/FightEffectContainer.h"
#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scripts/Global/Utils.h"
#include "Scripts/Method/BattleSacredCardMth.h"
#include "Scripts/Method/RoleSkillMth.h"
#include "engine/animation/animation.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

using dl::Record;

namespace {

// Offsets of the strikes from the target's slot x.
constexpr double ATTACK_OFFSET = -9;
constexpr double SKILL_11_OFFSET = -9;
constexpr double SKILL_13_OFFSET = 10;
constexpr double SKILL_14_OFFSET = -6;
constexpr double SHAKE_101_14 = 0.2;
constexpr const char* SPEC_BACK_TO_SLEEP = "specBackToSleep";
// The clip of the throw: the bottle leaves at the key, the figure rests at
// the end (the last bottle's landing ends the skill).
constexpr double CLIP_101_12 = 0.6;
constexpr double THROW_AT_101_12 = 0.3;
constexpr double CLIP_101_14 = 0.8;

} // namespace

Role101Behaviour::Role101Behaviour() {
    // The template holds the starting values and privateData is the working copy, so a new key
    // belongs in the template first.
    privateDataTemplate = {{SPEC_BACK_TO_SLEEP, false}};
    privateData = privateDataTemplate;
    // These names let the handlers be called by string; the clips built in ensure_own_clips call
    // the same methods directly. The handlers give no result, hence the empty Record.
    register_op("handle_101_12_skill_add_bottle", [this](const Record&) {
        handle_101_12_skill_add_bottle();
        return Record();
    });
    register_op("handle_101_12_skill_ani_end", [this](const Record&) {
        handle_101_12_skill_ani_end();
        return Record();
    });
    register_op("_shake_camera_101_14", [this](const Record&) {
        _shake_camera_101_14();
        return Record();
    });
}

// ---------------- the attack ----------------

void Role101Behaviour::handle_attack(const std::string& atkId, const std::string& atkLevel) {
    attackId = atkId;
    attackLevel = atkLevel;
    RoleContainer* c = container();
    UnitBattle* front = front_enemy();
    UnitBattle* target = front;
    if (front && c) {
        // The second candidate is the unit one slot behind the front enemy. The roll is drawn only
        // when that is a different unit, so a lone enemy uses up no random number.
        UnitBattle* behind =
            main_of(BattleRoleMth().get_real_pos_idx_role(*c, true, front->posIdx + 1));
        if (behind && behind != front && dl::rng().range_int(0, 1) == 1) target = behind;
    }
    // An attack without an id still goes through strike, but with no target.
    if (atkId.empty()) target = nullptr;
    strike(target, "goAttack", ATTACK_OFFSET, atkId, atkLevel);
}

// ---------------- the skills ----------------

std::string Role101Behaviour::scaled_101_11_range(const std::string& range, bool asleep, bool tired,
                                                  double skillDamage) {
    // Both ends are multiplied and rounded down, then skillDamage is added for the part of the
    // factor above 1. With "10-20", asleep and tired, and skillDamage 5, m is 3 and the bonus 10,
    // which gives "40-70". Tired alone turns "5-7" without skillDamage into "7-10". Text that
    // doesn't parse comes back unchanged.
    int64_t lo = 0, hi = 0;
    if (!Utils::parse_damage_range(range, lo, hi)) return range;
    double m = 1;
    if (asleep) m *= 2;
    if (tired) m *= 1.5;
    auto bonus = static_cast<int64_t>(std::floor(skillDamage * (m - 1)));
    auto scaled = [&](int64_t v) {
        return static_cast<int64_t>(std::floor(static_cast<double>(v) * m)) + bonus;
    };
    return dl::str(scaled(lo), "-", scaled(hi));
}

int64_t Role101Behaviour::move_101_41_destination(int64_t posIdx) {
    // From the rear the unit steps one slot forward, otherwise two back: 1 to 3, 2 to 4, 3 to 5, 4
    // to 3, 5 to 4, before the clamp to MAX_POSI.
    int64_t to = posIdx >= 4 ? posIdx - 1 : posIdx + 2;
    return std::clamp<int64_t>(to, 1, MAX_POSI);
}

void Role101Behaviour::handle_role_skill(const std::string& skId, const std::string& skLevel,
                                         int64_t rolePosIdx, bool skIsEnemy) {
    // Stored before any branch, because handle_damage_spec and the bottle throw read them after
    // this call has returned.
    skillId = skId;
    skillLevel = skLevel;
    UnitBattle* self = unit();
    RoleContainer* c = container();
    if (!self || !c) return;
    BattleRoleMth mth;
    if (skId == "101-11") {
        UnitBattle* target = front_enemy();
        // strike must come first: the card "2507" bonus below rewrites the newest entry of
        // hurt_roles, and an empty list means there is nothing to scale.
        strike(target, "goSkill", SKILL_11_OFFSET, skId, skLevel);
        if (!target || self->hurt_roles.empty() || !holds_card("2507")) return;
        BuffManage* buffs = target->buff_manage();
        bool asleep = buffs && buffs->has_buff("sleep");
        bool tired = buffs && buffs->has_buff("tired");
        if (!asleep && !tired) return;
        card_tip("2507");
        double bonus =
            self->buff_manage() ? self->buff_manage()->get_phy_arr_buff_num("skillDamage") : 0.0;
        HurtEntry& e = self->hurt_roles.back();
        e.hp = scaled_101_11_range(e.hp, asleep, tired, bonus);
    } else if (skId == "101-12") {
        // From its own slot: a one-pixel move starts the throw.
        in_place_move();
    } else if (skId == "101-13") {
        UnitBattle* target = nullptr;
        // With card "2516" a chosen slot, on whichever side was passed in, replaces the last
        // enemy; a slot of 0 or less counts as no choice.
        if (holds_card("2516") && rolePosIdx > 0) {
            target = mth.find_role_by_posidx(*c, rolePosIdx, skIsEnemy);
        } else {
            target = main_of(mth.get_role_real_last_pos(*c, true));
        }
        strike(target, "goSkill", SKILL_13_OFFSET, skId, skLevel);
    } else if (skId == "101-14") {
        UnitBattle* target = front_enemy();
        strike(target, "goSkill", SKILL_14_OFFSET, skId, skLevel);
        // Only noted here; the sleep is applied in role_tween_go_back_skill_hook. Without a target
        // the flag stays as it was.
        if (target) privateData[SPEC_BACK_TO_SLEEP] = true;
    } else if (skId == "101-41") {
        int64_t to = holds_card("2526") && rolePosIdx > 0 ? rolePosIdx
                                                          : move_101_41_destination(self->posIdx);
        to = std::clamp<int64_t>(to, 1, MAX_POSI);
        // Set before the displacement is added, since handle_after_posi_changed ends the skill
        // only when it finds this id.
        posIdxMoveActiveId = "101-41";
        self->role_buff_add(self, "displacement", 0, static_cast<double>(to), false, 100);
    } else {
        dl::log::warn(dl::str("[Role101] 未知技能: ", skId));
        go_miss();
    }
}

void Role101Behaviour::handle_damage_spec(std::vector<HitRecord>& hurtList) {
    UnitBattle* self = unit();
    // Only "101-13" has extra effects, and they go to the first hit of the list alone.
    if (!self || skillId != "101-13" || hurtList.empty()) return;
    UnitBattle* target = hurtList.front().node.get();
    if (!target) return;
    int64_t layers = 5;
    if (holds_card("2520")) {
        layers += 3;
        card_tip("2520");
    }
    // Card "2517" swaps the tired stacks for sleep at a tenth of their number: 5 layers give 0.5,
    // and 8 with card "2520" give 0.8.
    if (holds_card("2517")) {
        card_tip("2517");
        target->role_buff_add(self, "sleep", static_cast<double>(layers) / 10.0, 0, true, 100);
    } else {
        target->role_buff_add(self, "tired", static_cast<double>(layers), 0, true, 100);
    }
    // Pushes the target two slots lower but never below 1: from 5 to 3, from 2 to 1.
    if (holds_card("2519")) {
        card_tip("2519");
        target->role_buff_add(self, "displacement", 0,
                              static_cast<double>(std::max<int64_t>(1, target->posIdx - 2)), true,
                              100);
    }
}

void Role101Behaviour::handle_101_12_skill_add_bottle() {
    UnitBattle* self = unit();
    RoleContainer* c = container();
    if (!self || !c) return;
    BattleRoleMth mth;
    std::vector<UnitBattle*> targets;
    // Card "2512" takes precedence over "2514". Shuffling before cutting the list to two makes the
    // choice random; with one or two enemies all are kept.
    if (holds_card("2512")) {
        targets = mth.get_all_roles(*c, true);
        dl::rng().shuffle(targets);
        while (targets.size() > 2)
            targets.erase(targets.begin());
    } else if (UnitBattle* t = holds_card("2514") ? main_of(mth.get_role_real_last_pos(*c, true))
                                                  : front_enemy()) {
        targets.push_back(t);
    }
    if (targets.empty()) {
        // Nobody to throw at: the skill still ends.
        self->skill_end();
        return;
    }
    const std::string range = dl::rec_str(skill_row(skillId, skillLevel), "hp", "0-0");
    // Each bottle rolls its own bleedNum and carries a slot and side instead of a unit. Exactly
    // one, the final entry, has isLastBottle set.
    for (size_t i = 0; i < targets.size(); ++i) {
        Record param = {{"isLastBottle", i + 1 == targets.size()},
                        {"bleedNum", Utils().get_random_number(range)},
                        {"toPosIdx", targets[i]->posIdx},
                        {"isEnemy", targets[i]->is_enemy()},
                        {"isTurned", true}};
        play_fight_effect("Role_101_12", param);
    }
}

void Role101Behaviour::handle_101_12_skill_ani_end() {
    // Changes the pose only; calling skill_end here would finish the skill without waiting for the
    // bottles.
    play_role_anim("Idle");
}

void Role101Behaviour::_shake_camera_101_14() {
    shake_camera(SHAKE_101_14);
}

// ---------------- moves and returns ----------------

void Role101Behaviour::handle_after_posi_changed() {
    UnitBattle* self = unit();
    // Other slot changes also arrive here, so the id check keeps them from ending a skill.
    if (self && posIdxMoveActiveId == "101-41") self->skill_end();
}

void Role101Behaviour::role_pos_move_tween_before_hook(int64_t currentPosIdx, int64_t toPosIdx) {
    slot_move_smoke(currentPosIdx, toPosIdx);
}

void Role101Behaviour::role_tween_go_back_skill_hook() {
    UnitBattle* self = unit();
    if (!self || !dl::rec_bool(privateData, SPEC_BACK_TO_SLEEP, false)) return;
    // Cleared before the cards are looked at, so one "101-14" leads to at most one sleep. Card
    // "2521" cancels it outright, even when "2524", which doubles the time to 2, is held too.
    privateData[SPEC_BACK_TO_SLEEP] = false;
    if (holds_card("2521")) {
        card_tip("2521");
        return;
    }
    double time = 1.0;
    if (holds_card("2524")) {
        time = 2.0;
        card_tip("2524");
    }
    self->role_buff_add(self, "sleep", time, 0, false, 100);
}

// ---------------- clips ----------------

void Role101Behaviour::ensure_own_clips() {
    // Builds the clips once per behaviour. Their keys capture this, so they may only play while
    // this object lives.
    if (clipsReady_) return;
    clipsReady_ = true;
    // "101-12" throws at its key and only rests at its end.
    auto throwClip = std::make_shared<dl::Animation>("101-12", CLIP_101_12);
    throwClip->method_track(".").call(THROW_AT_101_12,
                                      [this] { handle_101_12_skill_add_bottle(); });
    throwClip->method_track(".").call(CLIP_101_12, [this] { handle_101_12_skill_ani_end(); });
    player()->add_animation(throwClip);
    // "101-14": four hits, each shaking the camera, then the end.
    auto flurry = std::make_shared<dl::Animation>("101-14", CLIP_101_14);
    for (int i = 0; i < 4; ++i) {
        // The hits fill the first half of the clip, at 0.1, 0.2, 0.3 and 0.4 s; the rest passes
        // before skill_end at 0.8 s. The unit is looked up afresh at every key, as it may be null
        // by then.
        double t = CLIP_101_14 * 0.5 * (i + 1) / 4.0;
        flurry->method_track(".").call(t, [this] {
            if (UnitBattle* self = unit()) self->hurt_role();
            _shake_camera_101_14();
        });
    }
    flurry->method_track(".").call(CLIP_101_14, [this] {
        if (UnitBattle* self = unit()) self->skill_end();
    });
    player()->add_animation(flurry);
}

void Role101Behaviour::play_role_anim(const std::string& animName) {
    // Must run before the base call, so that the clips exist when they are asked for by name.
    ensure_own_clips();
    RoleBehaviour::play_role_anim(animName);
}

void register_role_101_behaviour() {
    // The factory makes a new object per call, so privateData and clipsReady_ are not shared
    // between units.
    register_unit_behaviour("101", [] { return std::make_unique<Role101Behaviour>(); });
}
