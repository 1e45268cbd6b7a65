/*
 * Routines the enemy kinds call from their decisions and clip operations. The scene parts are
 * reached from container() through ports() or timeline(), with the null passed on, so a caller
 * gets null, 0.0, -1 or no effect when a link is missing. A volley lives in privateData: a kind
 * stores its distances under a cache key, show_volley_arrows draws them, throw_volley launches one
 * effect per distance at the clip's hit, and end_volley_clip decides who ends the skill.
 * redirect_volley_clip must have edited the clips for those last two to be called.
 */
#include "Scenes/Battle/Enemy/KindBehaviour.h"

#include <algorithm>

#include "Components/Dialog/MessageBox.h"
#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/BattleUnitTimeline.h"
#include "Scenes/Battle/FightEffect/ThrownEffects.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scenes/Battle/Weather/WeatherPanel.h"
#include "engine/core/log.h"

using dl::Record;

namespace {
// The last slot of a side; unit_behind looks no further than this.
constexpr int64_t kMaxPos = 5;
}

BattleUnitPorts* KindBehaviour::ports() const {
    RoleContainer* c = container();
    return c ? &c->unit_ports() : nullptr;
}

BattleUnitTimeline* KindBehaviour::timeline() const {
    RoleContainer* c = container();
    return c ? c->timeline() : nullptr;
}

RoadPanel* KindBehaviour::road_panel() const {
    BattleUnitPorts* p = ports();
    return p ? p->road_panel() : nullptr;
}

WeatherPanel* KindBehaviour::weather_panel() const {
    BattleUnitPorts* p = ports();
    return p ? p->weather_panel() : nullptr;
}

// Also 0.0 when there is no timeline, so a caller that stores this as a start time must not let it
// pass for "no announcement", which skillWaitTime marks with 0.
double KindBehaviour::battle_time() const {
    BattleUnitTimeline* t = timeline();
    return t ? t->battle_time() : 0.0;
}

std::string KindBehaviour::used_skill_id() const {
    return dl::rec_str(privateData, "has_used_skill_id", "");
}

void KindBehaviour::set_used_skill_id(const std::string& id) {
    privateData["has_used_skill_id"] = id;
}

// A positive skillWaitTime marks the pending announcement. It is read before it is cleared, so a
// bubble shown for another reason stays open when nothing was announced.
void KindBehaviour::withdraw_announcement() {
    UnitBattle* self = unit();
    if (self && skillWaitTime > 0) self->message_box()->stop_message();
    skillWaitTime = 0.0;
    set_used_skill_id("");
}

std::vector<int64_t> KindBehaviour::living_role_slots() const {
    std::vector<int64_t> slots;
    if (RoleContainer* c = container())
        for (UnitBattle* u : c->units())
            if (!u->is_enemy() && !u->is_died()) slots.push_back(u->posIdx);
    return slots;
}

UnitBattle* KindBehaviour::front_role() const {
    RoleContainer* c = container();
    if (!c) return nullptr;
    BattleRoleMth mth;
    return mth.get_parent_node(*c, mth.get_role_real_frist_pos(*c, false));
}

// The target is fixed at this call: the move aims at its slot x plus the offset, and the hurt
// entry names the same unit. A null result tells the caller that the miss is already under way and
// no follow-up entry should be added.
UnitBattle* KindBehaviour::strike_front_role(const std::string& moveType, double offset,
                                             const std::string& id, const std::string& level) {
    UnitBattle* self = unit();
    UnitBattle* target = front_role();
    if (!self || !target) {
        go_miss();
        return nullptr;
    }
    self->set_role_battle_to_move(moveType, slot_x(false, target->posIdx) + offset);
    push_hurt_entry(*target, id, level);
    return target;
}

// A target in slot 2 asks for slot 3; one in slot 5 has nobody behind. The lookup can return the
// target itself when its own body also fills the next slot, and that must not be struck twice,
// hence the last comparison.
UnitBattle* KindBehaviour::unit_behind(UnitBattle& target) const {
    RoleContainer* c = container();
    if (!c || target.posIdx + 1 > kMaxPos) return nullptr;
    UnitBattle* behind =
        BattleRoleMth().find_role_by_posidx(*c, target.posIdx + 1, target.is_enemy());
    return behind && behind != &target ? behind : nullptr;
}

// back() is taken to be the entry just pushed, so nothing else may be pushed between the two
// steps. Only the gains are zeroed; the damage of the row stays.
void KindBehaviour::push_follow_up_entry(UnitBattle& target, const std::string& id,
                                         const std::string& level) {
    UnitBattle* self = unit();
    UnitBattle* behind = unit_behind(target);
    if (!self || !behind) return;
    push_hurt_entry(*behind, id, level);
    if (self->hurt_roles.empty()) return;
    self->hurt_roles.back().addSp = 0;
    self->hurt_roles.back().addAv = 0;
}

void KindBehaviour::queue_random_reposition(const Record& slots, int64_t probability) {
    UnitBattle* self = unit();
    BattleUnitTimeline* t = timeline();
    if (self && t)
        t->set_role_random_displacement_cache(self->unit_id(), self->is_enemy(), slots,
                                              probability);
}

// A unit in slot 4 offers 3 and 5, while one in slot 1 or 2 offers all three. The list is
// therefore never empty, which would mean a move to any other slot.
void KindBehaviour::queue_back_reposition() {
    UnitBattle* self = unit();
    if (!self) return;
    Record slots = Record::array();
    for (int64_t s : {3, 4, 5})
        if (s != self->posIdx) slots.push_back(s);
    queue_random_reposition(slots);
}

void KindBehaviour::shake_camera(double sTime) {
    if (BattleUnitPorts* p = ports()) p->shake_camera(sTime);
}

// An unknown delayRow is no failure: the strike is then created with a delay of 0. The row gives
// only the delay, while kind and level choose the strike itself.
int64_t KindBehaviour::add_weather(const std::string& kind, int64_t level, int64_t posIdx,
                                   bool isEnemy, const std::string& delayRow, int64_t num,
                                   const Record& customParam) {
    WeatherPanel* weather = weather_panel();
    if (!weather) return -1;
    const Record* row = WeatherPanel::weather_row(delayRow);
    double delay = row ? dl::rec_real(*row, "executeTime", 0.0) : 0.0;
    return weather->generate_new_weather(kind, level, posIdx, isEnemy, delay, num, customParam);
}

// The cached distances are not changed here, only the slots they reach from fromSlot. The old
// arrows must go before the new ones are added, because their removal returns the elapsed time
// that keeps the countdown running instead of starting it again.
void KindBehaviour::show_volley_arrows(const std::string& arrowKey, const std::string& cacheKey,
                                       int64_t fromSlot, double duration) {
    UnitBattle* self = unit();
    BattleUnitPorts* p = ports();
    if (!self || !p) return;
    Record targets = Record::array();
    for (const Record& d : dl::rec_get(privateData, cacheKey)) {
        if (!d.is_number()) continue;
        LaneSlot to = throw_distance_target(fromSlot, d.get<int64_t>());
        targets.push_back(dl::str(to.isEnemy ? "front-enemy-" : "front-role-", to.slot));
    }
    double elapsed = p->delete_one_arrow_by_delay_type(arrowKey, self->unit_id(), true);
    p->add_skill_arrow(arrowKey, self->unit_id(), true, duration, targets, elapsed);
}

void KindBehaviour::remove_arrows(const std::string& arrowKey) {
    UnitBattle* self = unit();
    if (BattleUnitPorts* p = ports(); p && self)
        p->delete_one_arrow_by_delay_type(arrowKey, self->unit_id(), true);
}

// Entries that are not numbers are dropped, so an empty result means that there is nothing to
// throw.
std::vector<int64_t> KindBehaviour::volley_distances(const std::string& cacheKey) const {
    std::vector<int64_t> out;
    for (const Record& d : dl::rec_get(privateData, cacheKey))
        if (d.is_number()) out.push_back(d.get<int64_t>());
    return out;
}

// The distances are copied out first, so the loop does not depend on the cache while effects are
// being played. extra is written last and wins over skillId, skillLevel or damgPosIdx when it
// holds the same key.
void KindBehaviour::throw_volley(const std::string& cacheKey, const std::string& effect,
                                 const Record& extra) {
    for (int64_t d : volley_distances(cacheKey)) {
        Record param = {{"skillId", skillId}, {"skillLevel", skillLevel}, {"damgPosIdx", d}};
        for (const auto& [key, value] : extra.items())
            param[key] = value;
        play_fight_effect(effect, param);
    }
}

void KindBehaviour::end_volley_clip(const std::string& cacheKey, const char* origin) {
    if (!volley_distances(cacheKey).empty()) {
        play_role_anim("Idle");
        return;
    }
    // Nothing was thrown, so no arrow will end the skill.
    UnitBattle* self = unit();
    // The state is checked so that a unit which has already left the skill, for example by an
    // interruption, does not end it a second time.
    if (self && self->state() == ActionState::Skill) {
        dl::log::warn(dl::str(origin, " 无箭可射, 结束技能: ", self->unit_id()));
        self->skill_end();
    }
}

void KindBehaviour::redirect_volley_clip(std::vector<UnitClipSpec>& clips,
                                         const std::string& clipName, const std::string& throwOp,
                                         const std::string& endOp) {
    redirect_clip_calls(clips, clipName, "hurt_role", ClipKeyTarget::Behaviour, throwOp);
    redirect_clip_calls(clips, clipName, "skill_end", ClipKeyTarget::Behaviour, endOp);
}

// The pointer refers into the vector, so finish the edit before add_clip: its push_back may move
// the clips and leave the pointer dangling.
UnitClipSpec* KindBehaviour::find_clip(std::vector<UnitClipSpec>& clips, const std::string& name) {
    for (UnitClipSpec& clip : clips)
        if (clip.name == name) return &clip;
    return nullptr;
}

void KindBehaviour::add_clip(std::vector<UnitClipSpec>& clips, const std::string& name,
                             double length, bool loop, const std::string& endOp) {
    UnitClipSpec clip{name, length, loop, {}};
    // The key sits exactly at the clip's length, so a 0.4 s clip calls its operation at 0.4 s.
    if (!endOp.empty()) clip.keys.push_back({length, ClipKeyTarget::Behaviour, endOp});
    clips.push_back(std::move(clip));
}
