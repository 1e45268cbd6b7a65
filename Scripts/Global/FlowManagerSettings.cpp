// Saved changes of the global settings, the handbook's tutorial counts, the
// story key, the task board, the workshop list on entering a slot, the
// camp's roles and the records that carry the end of a run to the camp.

#include <functional>

#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/FlowRecordEdit.h"
#include "Scripts/Global/GameIds.h"
#include "Scripts/Global/RecordShapes.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TableRows.h"
#include "Scripts/Global/Utils.h"
#include "Scripts/Method/RoleSkillMth.h"
#include "engine/core/log.h"

using dl::Record;
using dl::str;
using dl::log::error;
using dl::log::warn;
using namespace flow_edit;

namespace {

// Sets one key of the archive root and saves the root (the root in memory
// holds no slot: the copy is small). The new value is in force at once; when
// the write is refused the key goes back to what it was, `reapply` applies
// that value again (the window, the sound) and the player is told.
bool save_root_key(DataManager& dm, const char* key, Record value,
                   std::function<void()> reapply = {}) {
    // The edit is made on a copy that is handed over whole; the live root is touched in this
    // function only by the refusal branch.
    Record root = dm.archivedGameDataList;
    // Presence is kept apart from the old value, because a key that was missing must be erased on
    // refusal; putting back a null would leave a key that was not there before.
    const bool had = root.contains(key);
    Record old = had ? root[key] : Record();
    root[key] = std::move(value);
    // The answer may come after this call has returned, so the key is copied into a string and the
    // old value moved into the callback. `dm` is held by reference and must outlive the pending
    // write.
    return dm.to_save_root_data(
        root, [&dm, key = std::string(key), had, old = std::move(old), reapply](bool written) {
            if (written) return;
            // Only this key goes back, not the whole old root, so changes made to other keys while
            // the write was pending survive.
            if (had)
                dm.archivedGameDataList[key] = old;
            else
                dm.archivedGameDataList.erase(key);
            // This must follow the restore: the window callers read the setting from `dm` when
            // they run, and would otherwise apply the refused value again.
            if (reapply) reapply();
            tell_refused(dm);
        });
}

// The first entry of a list equal to the text `value`, or the end.
Record::iterator find_text(Record& list, const std::string& value) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->is_string() && *it == value) return it;
    return list.end();
}

} // namespace

// ---------------- handbook, story, task board ----------------

bool FlowManager::save_tutorial_handbook_data(const std::string& tutorialKey) {
    // Counts one more showing of a tutorial in memory and writes the handbook only while the scene
    // is "home". True in a battle therefore means counted, not written; false means an unknown
    // tutorial or a save refused at once.
    DataManager& dm = data();
    Record* entry = nullptr;
    // Each level is searched with find and checked for its kind, as operator[] would insert a
    // missing tutorial. `entry` then points into the live handbook, and the count below changes it
    // in place.
    if (dm.handbook_data.is_object()) {
        auto t = dm.handbook_data.find("tutorial");
        if (t != dm.handbook_data.end() && t->is_object()) {
            auto e = t->find(tutorialKey);
            if (e != t->end() && e->is_object()) entry = &*e;
        }
    }
    if (!entry) {
        warn(str("[FlowManager] save_tutorial_handbook_data: no tutorial \"", tutorialKey,
                 "\" in the handbook; nothing is counted"));
        return false;
    }
    // The image has to be taken before the count goes up, since it is what commit_handbook puts
    // back on a refusal. A missing "now" counts as 0, so the first call stores 1.
    dl::MemberImages before = dm.handbook_members({"tutorial"});
    (*entry)["now"] = dl::rec_int(dl::rec_get(*entry, "now"), 0) + 1;
    // In a battle the count reaches the file with the next handbook save.
    if (dl::rec_str(dm.game_data, "scene", "") != "home") return true;
    return commit_handbook(dm, std::move(before));
}

// Stores a story key only while none is stored. To go from "a" to "b",
// clear_current_story_key("a") has to succeed first; until then "b" is refused with a warning and
// "a" stays.
bool FlowManager::save_current_story_key(const std::string& storyKey) {
    return edit_game(
        data(), "save_current_story_key", {"currectStoryKey"}, [&](Record& game, const char* op) {
            std::string stored = dl::rec_str(game, "currectStoryKey", "");
            // Tested before the conflict below, so that asking again for the stored key is refused
            // without a warning. False thus does not tell the caller whether the key is in place.
            if (stored == storyKey) return false;
            if (!stored.empty()) {
                warn(str("[FlowManager] ", op, " 当前已存在key ", stored, " / ", storyKey));
                return false;
            }
            game["currectStoryKey"] = storyKey;
            return true;
        });
}

// Clears the key only when the caller names the one that is stored, so a late call for an earlier
// story cannot wipe the current one.
bool FlowManager::clear_current_story_key(const std::string& storyKey) {
    return edit_game(data(), "clear_current_story_key", {"currectStoryKey"},
                     [&](Record& game, const char* op) {
                         std::string stored = dl::rec_str(game, "currectStoryKey", "");
                         if (stored != storyKey) {
                             warn(str("[FlowManager] ", op, " 需要清除的key与当前存储的不一致 ",
                                      stored, " / ", storyKey));
                             return false;
                         }
                         // The member stays in the record as an empty text, which
                         // save_current_story_key reads the same way as a missing one: free to be
                         // set.
                         game["currectStoryKey"] = "";
                         return true;
                     });
}

bool FlowManager::save_add_battle_task(const std::string& taskId) {
    return edit_game(data(), "save_add_battle_task", {"task"}, [&](Record& game, const char* op) {
        // The list is not created here: a record whose "task" is missing or not a list refuses the
        // task, and list_at has logged the reason.
        Record* tasks = list_at(game, "task", op);
        if (!tasks) return false;
        tasks->push_back(taskId); // the same task may stand twice
        return true;
    });
}

// ---------------- global settings ----------------

bool FlowManager::save_battle_game_speed(double speed) {
    if (!DataManager::valid_battle_game_speed(Record(speed))) {
        warn(str("[FlowManager] save_battle_game_speed 速度设置有误: ", speed));
        return false;
    }
    // No `reapply` is passed: a refused write puts the stored speed back, and nothing in this
    // function sets the speed of a running battle.
    return save_root_key(data(), "battlegamespeed", speed);
}

bool FlowManager::save_main_menu_audio_sounds(int64_t val) {
    if (!DataManager::valid_sound(Record(val))) {
        warn(str("[FlowManager] save_main_menu_audio_sounds: sound level ", val, " is outside 0..",
                 DataManager::MAX_SOUND_LEVEL, "; nothing is changed"));
        return false;
    }
    // The call carries no level, so it may run only once the root holds the right one: after
    // save_root_key has taken the new value, and again from its refusal branch when the old value
    // is back.
    auto apply = [] {
        if (services().reset_audio_sound_level) services().reset_audio_sound_level();
    };
    // False here is a save refused at once. A refusal that comes later cannot change the true
    // already returned; it shows only through the restored value and the toast.
    if (!save_root_key(data(), "sound", val, apply)) return false;
    apply();
    return true;
}

bool FlowManager::save_main_menu_show_mod(int64_t val) {
    if (!DataManager::valid_show_mod(Record(val))) {
        warn(str("[FlowManager] save_main_menu_show_mod: window mode ", val,
                 " is not 1, 2 or 3; nothing is changed"));
        return false;
    }
    DataManager& dm = data();
    // The mode is read from `dm` at the time of the call and `val` is not captured, so one
    // function serves both directions. Going from 1 to 3, the call below sets 3; if the write is
    // then refused, the root goes back to 1 and the same function sets 1.
    auto apply = [&dm] {
        if (services().utils) services().utils->set_game_show_mod(dm.setting_show_mod());
    };
    if (!save_root_key(dm, "showMod", val, apply)) return false;
    apply();
    return true;
}

bool FlowManager::save_main_menu_resolution(const std::string& val) {
    if (!DataManager::valid_resolution(Record(val))) {
        warn(str("[FlowManager] save_main_menu_resolution: \"", val,
                 "\" is not a window size (width x height); nothing is changed"));
        return false;
    }
    DataManager& dm = data();
    // Reads the size back from `dm` for the same reason as the window mode: after a refusal it
    // must apply the old size, not `val`.
    auto apply = [&dm] {
        if (services().utils) services().utils->set_game_resolution(dm.setting_resolution());
    };
    if (!save_root_key(dm, "resolution", val, apply)) return false;
    apply();
    return true;
}

// Only stores the language. There is no apply step, so a caller that wants visible texts to change
// has to see to that itself.
bool FlowManager::save_main_menu_translation(const std::string& val) {
    if (!DataManager::valid_trans(Record(val))) {
        warn(str("[FlowManager] save_main_menu_translation: \"", val,
                 "\" is not a language of the game (zh, en); nothing is changed"));
        return false;
    }
    return save_root_key(data(), "trans", val);
}

// True means that a notice not noted before has now been noted. False covers an empty table, a
// notice already noted and a save refused at once, so it is not by itself a sign of failure.
bool FlowManager::save_main_menu_game_notice() {
    DataManager& dm = data();
    const Record& notices = dm.tables().get("NOTICE_INFO_DATA");
    // Only the newest notice, the first of the table, is looked at.
    if (!notices.is_object() || notices.empty()) return false;
    const std::string newest = notices.begin().key();
    // With "n1" stored and "n2" first in the table, "n2" is saved; the next call finds them equal
    // and returns without a write. A root with no notice yet reads as an empty text.
    if (dl::rec_str(dm.archivedGameDataList, "notice", "") == newest) return false;
    return save_root_key(dm, "notice", newest);
}

// ---------------- workshop list on entering a slot ----------------

bool FlowManager::save_main_menu_sync_4006_sacred_card_info() {
    const Record& cards = data().tables().get("SACRED_CARD_DATA");
    // Rebuilds the workshop map from the card table instead of patching it. If the table lists A
    // and B while the record holds A as Made and C, the result is A unchanged, B with state -1,
    // and C gone.
    return edit_game(
        data(), "save_main_menu_sync_4006_sacred_card_info", {"4006"},
        [&](Record& game, const char*) {
            // This refers into the map that is replaced at the end, so `next` must be complete
            // before it is assigned.
            const Record& current = dl::rec_get(game, "4006");
            Record next = Record::object();
            if (cards.is_object())
                for (const auto& [type, section] : cards.items()) {
                    // Cards of these two sections get no workshop entry, and an entry the record
                    // still holds for one of them is dropped with the rebuild.
                    if (type == "once" || type == "speconce" || !section.is_object()) continue;
                    for (const auto& [id, row] : section.items()) {
                        // rec_get does not insert, so a new card shows up as null. An entry that
                        // exists is carried over whole, with whatever other members it has.
                        const Record& kept = dl::rec_get(current, id);
                        next[id] = kept.is_null()
                                       ? Record{{"type", type},
                                                {"workshopState", stored(WorkshopState::Unseen)}}
                                       : kept;
                    }
                }
            game["4006"] = std::move(next);
            return true;
        });
}

// ---------------- roles ----------------

bool FlowManager::save_home_role_skill_taked(int64_t rolePid, const std::string& roleSkillId,
                                             bool isTake) {
    return edit_game(
        data(), "save_home_role_skill_taked", {"roleList"}, [&](Record& game, const char* op) {
            Record* role = find_role(game, rolePid);
            if (!role) {
                warn(str("[FlowManager] ", op, ": no role with pid ", rolePid));
                return false;
            }
            // The skill has to be in the role's dictionary already; the checks come before
            // operator[], which would otherwise create an entry holding nothing but "take".
            auto skills = role->find("skill");
            if (skills == role->end() || !skills->is_object() || !skills->contains(roleSkillId) ||
                !(*skills)[roleSkillId].is_object()) {
                warn(str("[FlowManager] ", op, ": role ", rolePid, " has no skill ", roleSkillId));
                return false;
            }
            RoleSkillMth skillMth;
            const std::string kind = skillMth.get_skill_type(roleSkillId);
            if (kind == "skill") {
                // Several skills of this kind may be taken; the run preparation
                // limits how many.
                (*skills)[roleSkillId]["take"] = isTake;
            } else {
                // Exactly one attack and one move are taken, whatever isTake says.
                for (auto& [id, skill] : skills->items())
                    if (skill.is_object() && skillMth.get_skill_type(id) == kind)
                        skill["take"] = (id == roleSkillId);
            }
            return true;
        });
}

namespace {

// The record of a role who has just joined: level 1, its profession's basic
// skills, empty card slots.
Record new_role(int64_t pid, const std::string& P) {
    auto skill = [](const char* level, bool take) {
        return Record{{"level", level}, {"take", take}};
    };
    auto emptySlot = [] { return Record{{"sacredId", "-1"}, {"sacredType", ""}}; };
    Record role = Record::object();
    role["pid"] = pid;
    role["level"] = "1";
    role["professionId"] = P;
    role["fightIdx"] = -1;
    role["diedRestTime"] = 0;
    role["advMedal"] = false;
    role["blessMedal"] = false;
    // The part before the dash is the profession, which save_home_unlock_role_skill cuts off again
    // to find the role. Level "0" marks a skill still to be unlocked, so -14 starts locked, while
    // -13 is unlocked but not taken.
    role["skill"] = Record{{P + "-01", skill("1", true)},  {P + "-11", skill("1", true)},
                           {P + "-12", skill("1", true)},  {P + "-13", skill("1", false)},
                           {P + "-14", skill("0", false)}, {P + "-41", skill("1", true)}};
    role["roleSacredEquipment"] = Record{
        {"eq1", emptySlot()}, {"eq2", emptySlot()}, {"eq3", emptySlot()}, {"eq4", emptySlot()}};
    return role;
}

// One more than the highest pid of the roles (0 for none).
int64_t next_pid(const Record& roles) {
    int64_t pid = 0;
    bool any = false;
    for (const Record& r : roles) {
        const Record& p = dl::rec_get(r, "pid");
        // An entry without a numeric pid is passed over and does not count as a role here.
        if (!p.is_number()) continue;
        int64_t v = dl::rec_int(p, 0);
        // Pids 0 and 2 give 3: a gap is not filled. `any` lets the first pid count whatever its
        // value; without it the starting 0 would win over a result below 0, such as -4 for a lone
        // -5.
        if (!any || v + 1 > pid) pid = v + 1;
        any = true;
    }
    return pid;
}

} // namespace

std::optional<int64_t>
FlowManager::save_home_invite_role_success_data(const std::string& roleProfessionId) {
    // Kept outside the edit because edit_game answers only whether the save was accepted. The pid
    // is returned before the writer is done, and a later refusal takes the new role out of the
    // list again.
    int64_t pid = 0;
    // "baseStoreProps" is named for the store helper called inside the edit; without its image a
    // refused save would bring back the lists but not the coins and materials.
    bool ok = edit_game(
        data(), "save_home_invite_role_success_data", {"4005", "roleList", "baseStoreProps"},
        [&](Record& game, const char* op) {
            Record* hostel = list_at(game, "4005", op);
            Record* roles = list_at(game, "roleList", op);
            if (!hostel || !roles) return false;
            // An empty hostel list lets any profession join; only a list with entries has to name
            // it. That is why the removal further down checks again whether an entry was found.
            if (!hostel->empty() && find_text(*hostel, roleProfessionId) == hostel->end()) {
                error(str("[FlowManager] ", op, " 未找到 role professionId"));
                return false;
            }
            // Called after the checks and before the role is added. If it fails, edit_game puts
            // the named members back, so no role joins without the store being settled.
            if (!_update_home_base_store_props()) return false;
            // The lists are still where they were: the store is another key.
            hostel = &game["4005"];
            roles = &game["roleList"];
            pid = next_pid(*roles);
            roles->push_back(new_role(pid, roleProfessionId));
            // Only the first match is removed, so a profession that waits twice can be invited a
            // second time.
            if (auto waiting = find_text(*hostel, roleProfessionId); waiting != hostel->end())
                hostel->erase(waiting);
            return true;
        });
    if (!ok) return std::nullopt;
    return pid;
}

bool FlowManager::save_home_uplevel_role(int64_t rolePid, const std::string& roleLevel) {
    return edit_game(data(), "save_home_uplevel_role", {"roleList", "baseStoreProps"},
                     [&](Record& game, const char* op) {
                         // The number serves the check only; the level is stored as the text that
                         // was passed, the same form new_role uses. "0" is refused.
                         auto level = id_number(roleLevel);
                         if (!level || *level < 1) {
                             warn(str("[FlowManager] ", op, ": \"", roleLevel,
                                      "\" is not a level (a whole number from 1)"));
                             return false;
                         }
                         if (!find_role(game, rolePid)) {
                             warn(str("[FlowManager] ", op, ": no role with pid ", rolePid));
                             return false;
                         }
                         // The role is looked up again after this call, so that no pointer into
                         // the record is held across a helper that changes it.
                         if (!_update_home_base_store_props()) return false;
                         (*find_role(game, rolePid))["level"] = roleLevel;
                         return true;
                     });
}

bool FlowManager::save_home_unlock_role_skill(const std::string& skillId) {
    return edit_game(
        data(), "save_home_unlock_role_skill", {"roleList"}, [&](Record& game, const char* op) {
            // "101-14" gives "101". Without a dash, find returns npos and substr keeps the whole
            // text, which then has to equal a profession.
            const std::string profession = skillId.substr(0, skillId.find('-'));
            Record* role = nullptr;
            if (Record* roles = list_at(game, "roleList", op))
                for (Record& r : *roles)
                    if (r.is_object() && dl::rec_str(r, "professionId", "") == profession) {
                        // Should two roles share the profession, the first in the list gets the
                        // skill.
                        role = &r;
                        break;
                    }
            if (!role) {
                // A missing role list ends here too, after list_at has logged its own warning.
                warn(str("[FlowManager] ", op, " 未找到角色: ", profession));
                return false;
            }
            auto skills = role->find("skill");
            if (skills == role->end() || !skills->is_object() || !skills->contains(skillId) ||
                !(*skills)[skillId].is_object()) {
                warn(str("[FlowManager] ", op, ": the role of profession ", profession,
                         " has no skill ", skillId));
                return false;
            }
            Record& skill = (*skills)[skillId];
            if (dl::rec_int(dl::rec_get(skill, "level"), 0) > 0) {
                warn(str("[FlowManager] ", op, " 技能之前已解锁: ", skillId));
                return false;
            }
            skill["level"] = "1";
            RoleSkillMth skillMth;
            // Counts the taken skills of kind "skill" over the whole role; attack and move are
            // left out, as their choice is exclusive and has no bearing on this limit.
            int taken = 0;
            for (const auto& [id, s] : skills->items())
                if (skillMth.get_skill_type(id) == "skill" && dl::rec_bool(s, "take", false))
                    ++taken;
            // With none or one taken, the new skill is taken at once. With two, its "take" stays
            // as stored and the player chooses through save_home_role_skill_taked.
            if (taken < 2) skill["take"] = true;
            return true;
        });
}

bool FlowManager::save_home_reset_reduce_rest_time() {
    // Goes through edit_game even for a plain zero, so that a refused write brings the previous
    // number back.
    return edit_game(data(), "save_home_reset_reduce_rest_time", {"reduceRestTime"},
                     [](Record& game, const char*) {
                         game["reduceRestTime"] = 0;
                         return true;
                     });
}

bool FlowManager::save_home_revive_role(int64_t rolePid) {
    return edit_game(data(), "save_home_revive_role", {"roleList", "baseStoreProps"},
                     [&](Record& game, const char* op) {
                         // Checked before the store helper runs, so an unknown pid is turned away
                         // without touching the coins.
                         if (!find_role(game, rolePid)) {
                             warn(str("[FlowManager] ", op, " 未找到角色"));
                             return false;
                         }
                         // A paid revival has taken its coins from the top bar.
                         if (!_update_home_base_store_props()) return false;
                         (*find_role(game, rolePid))["diedRestTime"] = 0;
                         return true;
                     });
}

// ---------------- end of a task at the camp ----------------

bool FlowManager::reset_home_success_task_id() {
    return edit_game(
        data(), "reset_home_success_task_id", {"battleEndTaskInfo"}, [](Record& game, const char*) {
            // The record is replaced as a whole, so nothing of the finished task remains. "-1" is
            // a text here, like the other ids.
            game["battleEndTaskInfo"] = Record{
                {"taskSource", ""}, {"taskId", "-1"}, {"isSuccess", false}, {"battleNum", 0}};
            return true;
        });
}

bool FlowManager::clear_anim_effect_list() {
    return edit_game(data(), "clear_anim_effect_list", {"battleEndRewarsList"},
                     [](Record& game, const char*) {
                         // The previous rewards live on in the image held by the pending save, and
                         // come back if the write is refused.
                         game["battleEndRewarsList"] = empty_battle_end_rewards();
                         return true;
                     });
}
