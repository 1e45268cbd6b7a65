// Saved changes of the global settings, the handbook's tutorial counts, the
// story key, the task board, the workshop list on entering a slot, the
// camp's roles and the records that carry the end of a run to the camp.

#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/FlowRecordEdit.h"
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

// Sets one key of the archive root and saves the root; the root in memory
// changes only when the save succeeds.
bool save_root_key(DataManager& dm, const char* key, Record value) {
    Record root = dm.archivedGameDataList;
    root[key] = std::move(value);
    return dm.to_save_root_data(root);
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
    DataManager& dm = data();
    Record* entry = nullptr;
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
    Record before = dm.handbook_data;
    (*entry)["now"] = dl::rec_int(dl::rec_get(*entry, "now"), 0) + 1;
    // In a battle the count reaches the file with the next handbook save.
    if (dl::rec_str(dm.game_data, "scene", "") != "home") return true;
    return commit_handbook(dm, std::move(before));
}

bool FlowManager::save_current_story_key(const std::string& storyKey) {
    DataManager& dm = data();
    if (!game_entered(dm, "save_current_story_key")) return false;
    std::string stored = dl::rec_str(dm.game_data, "currectStoryKey", "");
    if (stored == storyKey) return false;
    if (!stored.empty()) {
        warn(str("[FlowManager] save_current_story_key 当前已存在key ", stored, " / ", storyKey));
        return false;
    }
    Record before = dm.game_data;
    dm.game_data["currectStoryKey"] = storyKey;
    return commit_game(dm, std::move(before));
}

bool FlowManager::clear_current_story_key(const std::string& storyKey) {
    DataManager& dm = data();
    if (!game_entered(dm, "clear_current_story_key")) return false;
    std::string stored = dl::rec_str(dm.game_data, "currectStoryKey", "");
    if (stored != storyKey) {
        warn(str("[FlowManager] clear_current_story_key 需要清除的key与当前存储的不一致 ", stored,
                 " / ", storyKey));
        return false;
    }
    Record before = dm.game_data;
    dm.game_data["currectStoryKey"] = "";
    return commit_game(dm, std::move(before));
}

bool FlowManager::save_add_battle_task(const std::string& taskId) {
    DataManager& dm = data();
    if (!game_entered(dm, "save_add_battle_task")) return false;
    Record before = dm.game_data;
    Record* tasks = list_at(dm.game_data, "task", "save_add_battle_task");
    if (!tasks) return false;
    tasks->push_back(taskId); // the same task may stand twice
    return commit_game(dm, std::move(before));
}

// ---------------- global settings ----------------

bool FlowManager::save_battle_game_speed(double speed) {
    if (!DataManager::valid_battle_game_speed(Record(speed))) {
        warn(str("[FlowManager] save_battle_game_speed 速度设置有误: ", speed));
        return false;
    }
    return save_root_key(data(), "battlegamespeed", speed);
}

bool FlowManager::save_main_menu_audio_sounds(int64_t val) {
    if (!DataManager::valid_sound(Record(val))) {
        warn(str("[FlowManager] save_main_menu_audio_sounds: sound level ", val, " is outside 0..",
                 DataManager::MAX_SOUND_LEVEL, "; nothing is changed"));
        return false;
    }
    if (!save_root_key(data(), "sound", val)) return false;
    if (services().reset_audio_sound_level) services().reset_audio_sound_level();
    return true;
}

bool FlowManager::save_main_menu_show_mod(int64_t val) {
    if (!DataManager::valid_show_mod(Record(val))) {
        warn(str("[FlowManager] save_main_menu_show_mod: window mode ", val,
                 " is not 1, 2 or 3; nothing is changed"));
        return false;
    }
    DataManager& dm = data();
    if (!save_root_key(dm, "showMod", val)) return false;
    if (services().utils) services().utils->set_game_show_mod(dm.setting_show_mod());
    return true;
}

bool FlowManager::save_main_menu_resolution(const std::string& val) {
    if (!DataManager::valid_resolution(Record(val))) {
        warn(str("[FlowManager] save_main_menu_resolution: \"", val,
                 "\" is not a window size (width x height); nothing is changed"));
        return false;
    }
    DataManager& dm = data();
    if (!save_root_key(dm, "resolution", val)) return false;
    if (services().utils) services().utils->set_game_resolution(dm.setting_resolution());
    return true;
}

bool FlowManager::save_main_menu_translation(const std::string& val) {
    if (!DataManager::valid_trans(Record(val))) {
        warn(str("[FlowManager] save_main_menu_translation: \"", val,
                 "\" is not a language of the game (zh, en); nothing is changed"));
        return false;
    }
    return save_root_key(data(), "trans", val);
}

bool FlowManager::save_main_menu_game_notice() {
    DataManager& dm = data();
    const Record& notices = dm.tables().get("NOTICE_INFO_DATA");
    // Only the newest notice, the first of the table, is looked at.
    if (!notices.is_object() || notices.empty()) return false;
    const std::string newest = notices.begin().key();
    if (dl::rec_str(dm.archivedGameDataList, "notice", "") == newest) return false;
    return save_root_key(dm, "notice", newest);
}

// ---------------- workshop list on entering a slot ----------------

bool FlowManager::save_main_menu_sync_4006_sacred_card_info() {
    DataManager& dm = data();
    if (!game_entered(dm, "save_main_menu_sync_4006_sacred_card_info")) return false;
    const Record& cards = dm.tables().get("SACRED_CARD_DATA");
    const Record& current = dl::rec_get(dm.game_data, "4006");
    Record next = Record::object();
    if (cards.is_object())
        for (const auto& [type, section] : cards.items()) {
            if (type == "once" || type == "speconce" || !section.is_object()) continue;
            for (const auto& [id, row] : section.items()) {
                const Record& kept = dl::rec_get(current, id);
                next[id] = kept.is_null() ? Record{{"type", type}, {"workshopState", -1}} : kept;
            }
        }
    Record before = dm.game_data;
    dm.game_data["4006"] = std::move(next);
    return commit_game(dm, std::move(before));
}

// ---------------- roles ----------------

bool FlowManager::save_home_role_skill_taked(int64_t rolePid, const std::string& roleSkillId,
                                             bool isTake) {
    DataManager& dm = data();
    if (!game_entered(dm, "save_home_role_skill_taked")) return false;
    Record before = dm.game_data;
    Record* role = find_role(dm.game_data, rolePid);
    if (!role) {
        warn(str("[FlowManager] save_home_role_skill_taked: no role with pid ", rolePid));
        return false;
    }
    auto skills = role->find("skill");
    if (skills == role->end() || !skills->is_object() || !skills->contains(roleSkillId) ||
        !(*skills)[roleSkillId].is_object()) {
        warn(str("[FlowManager] save_home_role_skill_taked: role ", rolePid, " has no skill ",
                 roleSkillId));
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
    return commit_game(dm, std::move(before));
}

std::optional<int64_t>
FlowManager::save_home_invite_role_success_data(const std::string& roleProfessionId) {
    DataManager& dm = data();
    constexpr const char* OP = "save_home_invite_role_success_data";
    if (!game_entered(dm, OP)) return std::nullopt;
    Record before = dm.game_data;
    Record* hostel = list_at(dm.game_data, "4005", OP);
    Record* roles = list_at(dm.game_data, "roleList", OP);
    if (!hostel || !roles) return std::nullopt;
    auto waiting = find_text(*hostel, roleProfessionId);
    if (!hostel->empty() && waiting == hostel->end()) {
        error("[FlowManager] save_home_invite_role_success_data 未找到 role professionId");
        return std::nullopt;
    }
    if (!_update_home_base_store_props()) return std::nullopt;
    // The lists are still where they were: the store is another key.
    hostel = &dm.game_data["4005"];
    roles = &dm.game_data["roleList"];
    waiting = find_text(*hostel, roleProfessionId);

    int64_t pid = 0;
    bool any = false;
    for (const Record& r : *roles) {
        const Record& p = dl::rec_get(r, "pid");
        if (!p.is_number()) continue;
        int64_t v = dl::rec_int(p, 0);
        if (!any || v + 1 > pid) pid = v + 1;
        any = true;
    }
    const std::string& P = roleProfessionId;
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
    role["skill"] = Record{{P + "-01", skill("1", true)},  {P + "-11", skill("1", true)},
                           {P + "-12", skill("1", true)},  {P + "-13", skill("1", false)},
                           {P + "-14", skill("0", false)}, {P + "-41", skill("1", true)}};
    role["roleSacredEquipment"] = Record{
        {"eq1", emptySlot()}, {"eq2", emptySlot()}, {"eq3", emptySlot()}, {"eq4", emptySlot()}};
    roles->push_back(std::move(role));
    if (waiting != hostel->end()) hostel->erase(waiting);
    if (!commit_game(dm, std::move(before))) return std::nullopt;
    return pid;
}

bool FlowManager::save_home_uplevel_role(int64_t rolePid, const std::string& roleLevel) {
    DataManager& dm = data();
    if (!game_entered(dm, "save_home_uplevel_role")) return false;
    auto level = id_number(roleLevel);
    if (!level || *level < 1) {
        warn(str("[FlowManager] save_home_uplevel_role: \"", roleLevel,
                 "\" is not a level (a whole number from 1)"));
        return false;
    }
    if (!find_role(dm.game_data, rolePid)) {
        warn(str("[FlowManager] save_home_uplevel_role: no role with pid ", rolePid));
        return false;
    }
    Record before = dm.game_data;
    if (!_update_home_base_store_props()) return false;
    (*find_role(dm.game_data, rolePid))["level"] = roleLevel;
    return commit_game(dm, std::move(before));
}

bool FlowManager::save_home_unlock_role_skill(const std::string& skillId) {
    DataManager& dm = data();
    if (!game_entered(dm, "save_home_unlock_role_skill")) return false;
    const std::string profession = skillId.substr(0, skillId.find('-'));
    Record before = dm.game_data;
    Record* role = nullptr;
    if (Record* roles = list_at(dm.game_data, "roleList", "save_home_unlock_role_skill"))
        for (Record& r : *roles)
            if (r.is_object() && dl::rec_str(r, "professionId", "") == profession) {
                role = &r;
                break;
            }
    if (!role) {
        warn(str("[FlowManager] save_home_unlock_role_skill 未找到角色: ", profession));
        return false;
    }
    auto skills = role->find("skill");
    if (skills == role->end() || !skills->is_object() || !skills->contains(skillId) ||
        !(*skills)[skillId].is_object()) {
        warn(str("[FlowManager] save_home_unlock_role_skill: the role of profession ", profession,
                 " has no skill ", skillId));
        return false;
    }
    Record& skill = (*skills)[skillId];
    if (dl::rec_int(dl::rec_get(skill, "level"), 0) > 0) {
        warn(str("[FlowManager] save_home_unlock_role_skill 技能之前已解锁: ", skillId));
        return false;
    }
    skill["level"] = "1";
    RoleSkillMth skillMth;
    int taken = 0;
    for (const auto& [id, s] : skills->items())
        if (skillMth.get_skill_type(id) == "skill" && dl::rec_bool(s, "take", false)) ++taken;
    if (taken < 2) skill["take"] = true;
    return commit_game(dm, std::move(before));
}

bool FlowManager::save_home_reset_reduce_rest_time() {
    DataManager& dm = data();
    if (!game_entered(dm, "save_home_reset_reduce_rest_time")) return false;
    Record before = dm.game_data;
    dm.game_data["reduceRestTime"] = 0;
    return commit_game(dm, std::move(before));
}

bool FlowManager::save_home_revive_role(int64_t rolePid) {
    DataManager& dm = data();
    if (!game_entered(dm, "save_home_revive_role")) return false;
    if (!find_role(dm.game_data, rolePid)) {
        warn("[FlowManager] save_home_revive_role 未找到角色");
        return false;
    }
    Record before = dm.game_data;
    // A paid revival has taken its coins from the top bar.
    if (!_update_home_base_store_props()) return false;
    (*find_role(dm.game_data, rolePid))["diedRestTime"] = 0;
    return commit_game(dm, std::move(before));
}

// ---------------- end of a task at the camp ----------------

bool FlowManager::reset_home_success_task_id() {
    DataManager& dm = data();
    if (!game_entered(dm, "reset_home_success_task_id")) return false;
    Record before = dm.game_data;
    dm.game_data["battleEndTaskInfo"] =
        Record{{"taskSource", ""}, {"taskId", "-1"}, {"isSuccess", false}, {"battleNum", 0}};
    return commit_game(dm, std::move(before));
}

bool FlowManager::clear_anim_effect_list() {
    DataManager& dm = data();
    if (!game_entered(dm, "clear_anim_effect_list")) return false;
    Record before = dm.game_data;
    dm.game_data["battleEndRewarsList"] =
        Record{{"coin", 0}, {"5001", 0},        {"5002", 0},          {"5003", 0},
               {"map", 0},  {"advMedalNum", 0}, {"blessMedalNum", 0}, {"sacred", Record::array()}};
    return commit_game(dm, std::move(before));
}
