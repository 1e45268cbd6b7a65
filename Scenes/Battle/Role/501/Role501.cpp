/*
 * Fights by dashing and leaping between the ends of the lane. Its skills do not end with their
 * clips: edit_clips hands the keys to this behaviour, each skill finishes with an own move, and
 * handle_after_posi_changed ends it on arrival, told by posIdxMoveActiveId which one it was.
 * "501-12" adds a stage: the cast queues a scaled hit, the clip's key starts a tween toward the
 * enemy, and the tween's completion deals the hit and sends the role to slot 1.
 */
#include "Scenes/Battle/Role/501/Role501.h"

#include <algorithm>
#include <cmath>

#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scenes/Battle/UnitClips.h"
#include "Scripts/Global/Utils.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"

namespace {

// Shared by the attack, "501-11" and the end of the dash.
constexpr double STRIKE_OFFSET = -9;
constexpr double SHAKE_501_12 = 1.0;
// The dash shakes the camera from the slots behind this one.
constexpr int64_t SHAKE_FROM_SLOT = 3;
constexpr double CLIP_501_41 = 0.5;

} // namespace

Role501Behaviour::Role501Behaviour() {
    dash_ = make_child<dl::Tween>("Tweem_501_12");
    // Connected once here; the same tween serves each dash, so this handler must not be connected
    // again at a cast.
    dash_->tween_all_completed.connect(this, "_on_Tweem_501_12_tween_all_completed",
                                       [this] { _on_Tweem_501_12_tween_all_completed(); });
    register_clip_op("_handle_501_11_skill_end", [this] { _handle_501_11_skill_end(); });
    register_clip_op("_handle_501_12_skill_start", [this] { _handle_501_12_skill_start(); });
}

void Role501Behaviour::edit_clips(std::vector<UnitClipSpec>& clips) const {
    // "501-11" leaps to the rear instead of ending; "501-12" only starts
    // the dash, whose end hits.
    redirect_clip_calls(clips, "501-11", "skill_end", ClipKeyTarget::Behaviour,
                        "_handle_501_11_skill_end");
    redirect_clip_calls(clips, "501-12", "hurt_role", ClipKeyTarget::Behaviour,
                        "_handle_501_12_skill_start");
    // The clip may be over before the dash is; the skill has to stay open until the role has hit
    // and reached slot 1.
    drop_clip_calls(clips, "501-12", "skill_end");
    // Played during the slide of the move skill; it calls nothing.
    clips.push_back({"501-41", CLIP_501_41, false, {}});
}

// Multiplies both bounds by the slot number less one, but at least by 1: "3-5" stays as it is on
// slots 1 and 2, becomes "9-15" on slot 4 and "12-20" on slot 5. A text that does not parse comes
// back unchanged.
std::string Role501Behaviour::scaled_501_12_range(const std::string& range, int64_t posIdx) {
    int64_t lo = 0;
    int64_t hi = 0;
    if (!Utils::parse_damage_range(range, lo, hi)) return range;
    int64_t m = std::max<int64_t>(1, posIdx - 1);
    return dl::str(lo * m, "-", hi * m);
}

// Slots 1 and 2 lead to 4, slots 3 to 5 lead to 2, so within the lane the destination is never the
// slot it stands on.
int64_t Role501Behaviour::move_501_41_destination(int64_t posIdx) {
    return posIdx >= 3 ? 2 : 4;
}

void Role501Behaviour::handle_attack(const std::string& atkId, const std::string& atkLevel) {
    attackId = atkId;
    attackLevel = atkLevel;
    strike(atkId.empty() ? nullptr : front_enemy(), "goAttack", STRIKE_OFFSET, atkId, atkLevel);
}

void Role501Behaviour::handle_role_skill(const std::string& skId, const std::string& skLevel,
                                         int64_t /*rolePosIdx*/, bool /*skIsEnemy*/) {
    skillId = skId;
    skillLevel = skLevel;
    UnitBattle* self = unit();
    if (!self) return;
    if (skId == "501-11") {
        strike(front_enemy(), "goSkill", STRIKE_OFFSET, skId, skLevel);
    } else if (skId == "501-12") {
        UnitBattle* target = front_enemy();
        if (!target) {
            go_miss();
            return;
        }
        in_place_move();
        push_hurt_entry(*target, skId, skLevel);
        // The entry to scale is the one just queued, hence the last; the check covers a list left
        // empty. Scaling happens at the cast, so the slot held then counts, not the one at the
        // hit.
        if (!self->hurt_roles.empty()) {
            HurtEntry& e = self->hurt_roles.back();
            e.hp = scaled_501_12_range(e.hp, self->posIdx);
        }
    } else if (skId == "501-41") {
        // The id and the clip are set before the slide starts, so the animation covers it from the
        // beginning.
        posIdxMoveActiveId = "501-41";
        play_role_anim("501-41");
        own_move("501-41", move_501_41_destination(self->posIdx));
    } else {
        dl::log::warn(dl::str("[Role501] 未知技能: ", skId));
        go_miss();
    }
}

void Role501Behaviour::_handle_501_11_skill_end() {
    play_role_anim("Idle");
    // No skill_end here: arrival at the last slot brings it, through handle_after_posi_changed.
    own_move("501-11", MAX_POSI);
}

void Role501Behaviour::_handle_501_12_skill_start() {
    UnitBattle* self = unit();
    if (!self) return;
    // Looked up again, because the front enemy may have died or moved between the cast and this
    // key.
    UnitBattle* target = front_enemy();
    if (!target) {
        // Nobody left to dash to: the hit is dropped and the skill ends.
        self->hurt_roles.clear();
        self->skill_end();
        return;
    }
    // The hit lands on the unit the role dashes to.
    for (HurtEntry& e : self->hurt_roles)
        e.node = target;
    // With the target's slot at x 200 the dash ends at 191. The slot's place is used, not the
    // unit's current position.
    double toX = slot_x(true, target->posIdx) + STRIKE_OFFSET;
    dl::Vec2 from = self->position();
    // The time grows with the distance, whichever way the dash goes, and a very short one still
    // takes the minimum.
    double time = std::max(std::abs(toX - from.x) / DASH_SPEED, DASH_MIN_TIME);
    // The behaviour runs at the clip speed of the battle; the dash does not.
    dash_->set_speed_scale(time_scale() > 0 ? 1.0 / time_scale() : 1.0);
    // Drops the tracks of the previous dash, which would otherwise run again beside the new one.
    dash_->remove_all();
    dash_->interpolate_property(self, "position", from, dl::Vec2{toX, from.y}, time,
                                dl::Trans::Quad, dl::Ease::Out);
    dash_->start();
}

void Role501Behaviour::_on_Tweem_501_12_tween_all_completed() {
    UnitBattle* self = unit();
    // A role that died on the way neither hits nor moves on.
    if (!self || self->is_died()) return;
    self->hurt_role();
    // Slots 4 and 5 shake. This has to come before own_move, while posIdx is still the slot the
    // dash started from.
    if (self->posIdx > SHAKE_FROM_SLOT) shake_camera(SHAKE_501_12);
    play_role_anim("Idle");
    own_move("501-12", 1);
}

void Role501Behaviour::handle_after_posi_changed() {
    UnitBattle* self = unit();
    if (!self) return;
    if (posIdxMoveActiveId == "501-41") {
        // The skill-damage bonus is rounded down before it is added: a draw of 6 with a bonus of
        // 2.7 gives 8 armour. A negative sum is raised to 0, and an empty level is read as "1".
        double bonus =
            self->buff_manage() ? self->buff_manage()->get_phy_arr_buff_num("skillDamage") : 0.0;
        int64_t armour =
            std::max<int64_t>(draw_skill_hp("501-41", skillLevel.empty() ? "1" : skillLevel) +
                                  static_cast<int64_t>(std::floor(bonus)),
                              0);
        self->role_buff_add(self, "armor", 0, static_cast<double>(armour), false, 100);
        self->skill_end();
    } else if (posIdxMoveActiveId == "501-11" || posIdxMoveActiveId == "501-12") {
        // The leap and the dash have done their work before the move, so arrival just ends the
        // skill.
        self->skill_end();
    }
}

void Role501Behaviour::role_tween_before_go_hook(const std::string& /*moveType*/, double posX) {
    action_move_smoke(posX);
}

void register_role_501_behaviour() {
    register_unit_behaviour("501", [] { return std::make_unique<Role501Behaviour>(); });
}
