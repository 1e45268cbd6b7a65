/*
 * Builds the clip tables of battle units as plain data and lets a kind reroute single calls in
 * them. unit_clip_table() lists the shared clips first, then one clip per attack id and per skill
 * id, with hit and end keys from hit_keys(). redirect_clip_calls() edits a finished table in
 * place, so it has to run after the table is built.
 */
#include "Scenes/Battle/UnitClips.h"

#include <algorithm>

namespace {

// Lengths in seconds at battle speed 1, and the time of the hit.
constexpr double kIdle = 1.0;
constexpr double kWalk = 0.6;
constexpr double kAttack = 0.6;
constexpr double kAttackHit = 0.3;
constexpr double kSkill = 0.8;
constexpr double kSkillHit = 0.45;
constexpr double kBeforeSkill = 0.4;
constexpr double kMiss = 0.5;
constexpr double kInjured = 0.3;
constexpr double kDied = 0.6;
constexpr double kMinion = 0.5;

UnitClipKey on_unit(double time, const char* op) {
    return {time, ClipKeyTarget::Unit, op};
}

// The keys of an attack or skill clip: `n` hits from `firstHit`, 0.1 s
// apart, then the end call.
std::vector<UnitClipKey> hit_keys(double firstHit, double length, int n, const char* endOp) {
    // An attack with four hits gets keys at 0.3, 0.4, 0.5 and 0.55 s, then its end call at 0.6 s.
    // The cap 0.05 s before the end keeps every hit ahead of the end call, so further hits share
    // the capped time. A count of zero or less still gives one hit.
    std::vector<UnitClipKey> keys;
    for (int i = 0; i < std::max(1, n); ++i)
        keys.push_back(on_unit(std::min(firstHit + 0.1 * i, length - 0.05), "hurt_role"));
    keys.push_back(on_unit(length, endOp));
    return keys;
}

int hits_of(const std::map<std::string, int>& hits, const std::string& id) {
    auto it = hits.find(id);
    // An id without an entry counts as one hit.
    return it == hits.end() ? 1 : it->second;
}

} // namespace

std::vector<UnitClipSpec> unit_clip_table(const std::vector<std::string>& attackIds,
                                          const std::vector<std::string>& skillIds,
                                          const std::map<std::string, int>& hits) {
    std::vector<UnitClipSpec> clips = {
        {"Idle", kIdle, true, {}},
        {"Walk", kWalk, true, {}},
        {"Sleep", kIdle, true, {}},
        {"BeforeSkill", kBeforeSkill, false, {on_unit(kBeforeSkill, "role_to_skill_ready_end")}},
        {"Miss", kMiss, false, {on_unit(kMiss, "miss_end")}},
        {"Injured", kInjured, false, {on_unit(kInjured, "role_injured_completed")}},
        {"Died", kDied, false, {on_unit(kDied, "role_died_anim_complated")}},
        {"Minion", kMinion, false, {on_unit(kMinion, "_role_to_minion_end")}},
    };
    for (const std::string& id : attackIds)
        clips.push_back(
            {id, kAttack, false, hit_keys(kAttackHit, kAttack, hits_of(hits, id), "attack_end")});
    for (const std::string& id : skillIds)
        clips.push_back(
            {id, kSkill, false, hit_keys(kSkillHit, kSkill, hits_of(hits, id), "skill_end")});
    return clips;
}

std::vector<UnitClipSpec> big_item_clip_table() {
    return {{"Idle", kIdle, true, {}}};
}

bool redirect_clip_calls(std::vector<UnitClipSpec>& clips, const std::string& name,
                         const std::string& from, ClipKeyTarget target, const std::string& to) {
    // The scan goes on after a match, so clips sharing the name and repeated keys are all changed.
    bool found = false;
    for (UnitClipSpec& clip : clips) {
        if (clip.name != name) continue;
        for (UnitClipKey& key : clip.keys) {
            if (key.op != from) continue;
            key.target = target;
            key.op = to;
            found = true;
        }
    }
    return found;
}
