/*
 * Hits the enemy line and gives armour to the role or an ally. A cast stores its ids, chooses whom
 * it concerns and starts the movement; the effects follow later, from handle_damage_spec when a
 * hit lands or from the keys that edit_clips puts into the clips. "103-12" is split this way: the
 * cast leaves a slot in privateData and the key takes it out again. Its skill end depends on who
 * was served, so it is called either at the key or in handle_after_posi_changed.
 */
#include "Scenes/Battle/Role/103/Role103.h"

#include <algorithm>

#include "Scenes/Battle/BattleUnitTimeline.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/Topbar/TimeLineSchedule.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scenes/Battle/UnitClips.h"
#include "engine/core/log.h"

using dl::Record;

namespace {

constexpr double ATTACK_OFFSET = -14;
constexpr double SKILL_11_OFFSET = -14;
constexpr double SKILL_13_OFFSET = -6;
// "103-14" strikes from the centre of the 288 px design width.
constexpr double LANE_CENTRE_X = 144;
constexpr int64_t PUSH_CHANCE_103_11 = 90;
constexpr double TIRED_103_11 = 2;
constexpr double SHAKE_103_14 = 0.5;
constexpr double SKILL_DAMAGE_2712 = 2;
constexpr double SKILL_DAMAGE_TIME_2712 = 2.0;
// The key of "103-12" when its clip has no hit to take the time of.
constexpr double ARMOUR_KEY_103_12 = 0.45;

// The slot lies one level down, in a record under this key; cached_ally_slot and set_ally_cache do
// the unpacking and packing.
constexpr const char* ALLY_CACHE = "skill_103_12_cache";

} // namespace

Role103Behaviour::Role103Behaviour() {
    privateDataTemplate = {{ALLY_CACHE, {{"rolePosIdx", -1}, {"skIsEnemy", false}}}};
    privateData = privateDataTemplate;
    register_clip_op("handle_103_12_skill_add_armor", [this] { handle_103_12_skill_add_armor(); });
    register_clip_op("_shake_camera_103_14", [this] { _shake_camera_103_14(); });
}

void Role103Behaviour::edit_clips(std::vector<UnitClipSpec>& clips) const {
    // "103-12" neither hits nor ends: its key serves the ally and ends the
    // skill (or has the ally's move end it).
    double key = clip_call_time(clips, "103-12", "hurt_role", ARMOUR_KEY_103_12);
    // Must follow the reading of the key time above: once the hit is dropped, clip_call_time would
    // find none and give the fallback.
    drop_clip_calls(clips, "103-12", "hurt_role");
    // If the clip still ended the skill itself, that end would come on top of the one made by the
    // key or by the move.
    drop_clip_calls(clips, "103-12", "skill_end");
    add_clip_call(clips, "103-12", key, "handle_103_12_skill_add_armor");
    // The blow of "103-14" shakes the camera as it lands.
    add_clip_call(clips, "103-14", clip_call_time(clips, "103-14", "hurt_role", ARMOUR_KEY_103_12),
                  "_shake_camera_103_14");
}

int64_t Role103Behaviour::cached_ally_slot() const {
    return dl::rec_int(dl::rec_get(privateData, ALLY_CACHE), "rolePosIdx", -1);
}

void Role103Behaviour::set_ally_cache(int64_t posIdx) {
    privateData[ALLY_CACHE] = {{"rolePosIdx", posIdx}, {"skIsEnemy", false}};
}

// ---------------- the attack ----------------

void Role103Behaviour::handle_attack(const std::string& atkId, const std::string& atkLevel) {
    attackId = atkId;
    attackLevel = atkLevel;
    // An empty attack id is turned into a null target, so no enemy is looked up for it.
    strike(atkId.empty() ? nullptr : front_enemy(), "goAttack", ATTACK_OFFSET, atkId, atkLevel);
}

// ---------------- the skills ----------------

void Role103Behaviour::handle_role_skill(const std::string& skId, const std::string& skLevel,
                                         int64_t rolePosIdx, bool /*skIsEnemy*/) {
    skillId = skId;
    skillLevel = skLevel;
    UnitBattle* self = unit();
    RoleContainer* c = container();
    if (!self || !c) return;
    BattleRoleMth mth;
    if (skId == "103-11") {
        strike(front_enemy(), "goSkill", SKILL_11_OFFSET, skId, skLevel);
    } else if (skId == "103-12") {
        // Without a chosen slot, 2711 falls back on the front role. That may be the role itself, a
        // case the key treats separately.
        UnitBattle* ally = holds_card("2711") && rolePosIdx > 0
                               ? unit_on_slot(rolePosIdx, false)
                               : main_of(mth.get_role_real_frist_pos(*c, false));
        if (!ally) {
            go_miss();
            return;
        }
        // Written before the clip can reach its key, which reads the slot back. A miss returns
        // above and leaves the cache as it was.
        set_ally_cache(ally->posIdx);
        in_place_move();
    } else if (skId == "103-13") {
        UnitBattle* front = front_enemy();
        strike(front, "goSkill", SKILL_13_OFFSET, skId, skLevel);
        // The unit behind is queued after strike has dealt with the front enemy, so the front one
        // keeps the first place.
        if (UnitBattle* behind = unit_behind(front)) push_hurt_entry(*behind, skId, skLevel);
    } else if (skId == "103-14") {
        UnitBattle* front = front_enemy();
        if (!front) {
            go_miss();
            return;
        }
        // The view offset shifts the design centre to where the lane is drawn: with an offset of
        // 10 the role goes to x 154.
        self->set_role_battle_to_move("goSkill", LANE_CENTRE_X + c->view_offset());
        if (holds_card("2723")) {
            push_hurt_entry(*front, skId, skLevel);
        } else {
            for (UnitBattle* u : mth.get_all_roles(*c, true))
                push_hurt_entry(*u, skId, skLevel);
        }
    } else if (skId == "103-41") {
        // Without 2727 a role already on slot 1 gets its own slot as the destination.
        int64_t to = 1;
        if (holds_card("2727") && self->posIdx == 1) {
            to = 2;
            card_tip("2727");
        }
        own_move("103-41", to);
    } else {
        dl::log::warn(dl::str("[Role103] 未知技能: ", skId));
        go_miss();
    }
}

void Role103Behaviour::handle_damage_spec(std::vector<HitRecord>& hurtList) {
    UnitBattle* self = unit();
    if (!self || hurtList.empty()) return;
    // Both ids keep their last value, so the state decides which of them is current; without it an
    // attack could repeat the push of an earlier "103-11".
    if (self->state() == ActionState::Attack && attackId == "103-01") {
        // Half the rolled damage (bonus included, before cards and the
        // target's defences) as armour.
        int64_t armour = std::max<int64_t>(hurtList.front().hpDamage, 0) / 2;
        // A rolled 7 gives 3 armour; a negative roll counts as 0. Only the first record of the hit
        // is read.
        self->role_buff_add(self, "armor", 0, static_cast<double>(armour), false, 100);
    } else if (self->state() == ActionState::Skill && skillId == "103-11") {
        UnitBattle* target = hurtList.front().node.get();
        if (!target) return;
        // The value is a destination slot: a target on 4 is sent to 5, and one already on the last
        // slot is given that same slot.
        target->role_buff_add(self, "displacement", 0,
                              static_cast<double>(std::min<int64_t>(target->posIdx + 1, MAX_POSI)),
                              true, PUSH_CHANCE_103_11);
        target->role_buff_add(self, "tired", TIRED_103_11, 0, true, PUSH_CHANCE_103_11);
    }
}

void Role103Behaviour::handle_103_12_skill_add_armor() {
    UnitBattle* self = unit();
    RoleContainer* c = container();
    if (!self) return;
    int64_t slot = cached_ally_slot();
    // Emptied as soon as it is read, so a second run of this key would serve nobody and just end
    // the skill.
    set_ally_cache(-1);
    UnitBattle* ally = slot > 0 ? unit_on_slot(slot, false) : nullptr;
    if (!ally) {
        // The ally has left its slot: nothing to serve, the skill still ends.
        self->skill_end();
        return;
    }
    int64_t armour = std::max<int64_t>(draw_skill_hp(skillId, skillLevel), 0);
    ally->role_buff_add(self, "armor", 0, static_cast<double>(armour), false, 100);
    bool itself = ally->unit_id() == self->unit_id();
    if (itself) {
        // Set before the displacement is given, because handle_after_posi_changed compares this id
        // on arrival and would otherwise not end the skill.
        posIdxMoveActiveId = "103-12";
    } else {
        self->skill_end();
    }
    // The destination is the last slot, wherever the ally stands. The flag is false for the role's
    // own move and true when another unit is moved.
    ally->role_buff_add(self, "displacement", 0, static_cast<double>(MAX_POSI), !itself,
                        ALLY_CHANCE);
    if (holds_card("2712")) {
        ally->role_buff_add(self, "skillDamage", SKILL_DAMAGE_TIME_2712, SKILL_DAMAGE_2712, false,
                            100);
        card_tip("2712");
    }
    if (holds_card("2713")) {
        // The extra turn goes to the served ally, not to the caster, and is skipped when there is
        // no timeline; the tip is shown either way.
        if (c && c->timeline()) c->timeline()->add_fight_cmd({ally->unit_id(), -1, false});
        card_tip("2713");
    }
}

void Role103Behaviour::_shake_camera_103_14() {
    shake_camera(SHAKE_103_14);
}

// The id "103-12" is set here only when the role served itself. When an ally slides, the skill has
// already ended at the key.
void Role103Behaviour::handle_after_posi_changed() {
    UnitBattle* self = unit();
    if (self && (posIdxMoveActiveId == "103-41" || posIdxMoveActiveId == "103-12"))
        self->skill_end();
}

void register_role_103_behaviour() {
    register_unit_behaviour("103", [] { return std::make_unique<Role103Behaviour>(); });
}
