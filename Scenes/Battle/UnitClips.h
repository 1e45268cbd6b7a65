#pragma once
// The clips of the battle units, declared as data: one table per unit kind
// (name, length, looping, and the keys with the operation each calls), from
// which the behaviour's animation player is built. A key's operation is
// looked up by name when it fires, so a test checks that every key of every
// table names an operation that the unit or its behaviour registers.
//
// Every kind has "Idle", "Walk", "Sleep", "Injured", "Died", "BeforeSkill",
// "Minion" and "Miss"; roles and enemies add one clip per attack and skill of their
// skill list, named by the skill id ("101-01", "8001-11"). Extra slot bodies
// have "Idle" only. Keys:
//   attack clip   hurt_role at each hit, attack_end at its end;
//   skill clip    hurt_role at each hit, skill_end at its end;
//   "BeforeSkill" role_to_skill_ready_end at its end;
//   "Miss"        miss_end at its end;
//   "Injured"     role_injured_completed at its end;
//   "Died"        role_died_anim_complated at its end;
//   "Minion"      _role_to_minion_end at its end.

#include <map>
#include <string>
#include <vector>

// Where a key's operation lives: on the unit or on its behaviour.
enum class ClipKeyTarget { Unit, Behaviour };

struct UnitClipKey {
    double time;
    ClipKeyTarget target;
    std::string op;
};

struct UnitClipSpec {
    std::string name;
    double length;
    bool loop = false;
    std::vector<UnitClipKey> keys;
};

// The clip table of a unit kind. `skillIds`: the unit's attack and skill ids
// (kinds "attack" and "skill"), in table order. `hits`: how many hurt_role
// keys the clip of an id has, spread over its first half (1 when absent),
// so every hit of a hurt entry's `num` lands within one clip.
std::vector<UnitClipSpec> unit_clip_table(const std::vector<std::string>& attackIds,
                                          const std::vector<std::string>& skillIds,
                                          const std::map<std::string, int>& hits = {});
// The clip table of an extra slot body of a big enemy.
std::vector<UnitClipSpec> big_item_clip_table();
// In clip `name`, every key that calls `from` calls `to` on `target`
// instead, at the same time (a kind whose clip calls its own methods at the
// hit or at the end). False when the clip has no such key.
bool redirect_clip_calls(std::vector<UnitClipSpec>& clips, const std::string& name,
                         const std::string& from, ClipKeyTarget target, const std::string& to);
