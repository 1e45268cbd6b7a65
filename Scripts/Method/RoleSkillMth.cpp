/*
 * Sorts skill ids by the number after their hyphen, picks skills out of a table or a role's skill
 * map, and turns hyphenated target texts into records. Parsing a target list goes item by item
 * through one grammar check that splits the text at its hyphens and accepts only certain part
 * counts and leading words. Bad input is not fatal: it ends in an empty result or a skipped item,
 * in several cases with a logged error. The methods share no state and need no call order.
 */
#include "Scripts/Method/RoleSkillMth.h"

#include <vector>

#include "Scripts/Global/StaticTables.h"
#include "Scripts/Global/TableRows.h"
#include "engine/core/log.h"
#include "engine/core/node.h"

using dl::Record;

namespace {
// The parts are views into `text`, so they must not outlive it. Empty parts are kept: "front--1"
// gives "front", "" and "1", which lets the parser reject doubled, leading or trailing hyphens.
std::vector<std::string_view> split_hyphens(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t pos = text.find('-', start);
        if (pos == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

bool is_word(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

// Zero is accepted; a negative number or a text that is no number gives nothing.
std::optional<int64_t> slot_count(std::string_view s) {
    auto n = id_number(s);
    if (!n || *n < 0) return std::nullopt;
    return n;
}
} // namespace

std::string RoleSkillMth::get_skill_type(std::string_view skillId) const {
    size_t hyphen = skillId.find('-');
    std::optional<int64_t> n;
    if (hyphen != std::string_view::npos) n = id_number(skillId.substr(hyphen + 1));
    if (!n || *n < 0) {
        dl::log::error(dl::str("[RoleSkillMth] get_skill_type 技能id有误: ", skillId));
        return "";
    }
    // The bounds leave gaps: 10, 20 to 40, and 50 upwards have no kind and are not logged. So
    // "101-11" is a "skill", while "101-10" gives the empty text.
    if (*n < 10) return "attack";
    if (*n > 10 && *n < 20) return "skill";
    if (*n > 40 && *n < 50) return "move";
    return "";
}

const Record& RoleSkillMth::get_role_skill(const StaticTables& tables,
                                           const Record* fightCopy) const {
    if (fightCopy) return *fightCopy;
    return tables.get("ROLE_SKILL_DATA");
}

Record RoleSkillMth::get_role_skill_list(const Record& skills,
                                         std::string_view roleProfessionId) const {
    Record list = Record::array();
    if (skills.is_object()) {
        for (const auto& [skId, skInfo] : skills.items()) {
            std::string_view id = skId;
            // Comparing the whole owner part keeps "1011-3" out of the list of "101". An id
            // without a hyphen is compared as a whole.
            if (id.substr(0, id.find('-')) != roleProfessionId) continue;
            list.push_back(Record{{"skId", skId}, {"skInfo", skInfo}});
        }
    }
    if (list.empty()) dl::log::error("[RoleSkillMth] get_role_skill_list 未找到技能");
    return list;
}

std::optional<Record> RoleSkillMth::parse_target_descriptor(std::string_view text) {
    // The bare word must be handled before the split, because the "self" branch below demands four
    // parts.
    if (text == "self")
        return Record{{"isEnemy", false}, {"isSelf", true}, {"isRoad", false}, {"idx", 0}};
    auto parts = split_hyphens(text);
    for (auto p : parts)
        if (p.empty()) return std::nullopt;
    // For example, "self-road-front-2" gives direction "front", isRoad true and idx 2; any other
    // kind word leaves isRoad false.
    if (parts[0] == "self") {
        // self, a kind word, front or back, and a distance
        if (parts.size() != 4 || !is_word(parts[1])) return std::nullopt;
        if (parts[2] != "front" && parts[2] != "back") return std::nullopt;
        auto n = slot_count(parts[3]);
        if (!n) return std::nullopt;
        return Record{{"direction", std::string(parts[2])},
                      {"isEnemy", false},
                      {"isSelf", true},
                      {"isRoad", parts[1] == "road"},
                      {"idx", *n}};
    }
    if (parts.size() != 3 || !is_word(parts[1])) return std::nullopt;
    auto n = slot_count(parts[2]);
    if (!n) return std::nullopt;
    // A road target has no direction word of its own, so it gets "front": "road-enemy-2" gives
    // isEnemy true and idx 2.
    if (parts[0] == "road")
        return Record{{"direction", "front"},
                      {"isEnemy", parts[1] == "enemy"},
                      {"isSelf", false},
                      {"isRoad", true},
                      {"idx", *n}};
    if (parts[0] != "front" && parts[0] != "back") return std::nullopt;
    return Record{{"direction", std::string(parts[0])},
                  {"isEnemy", parts[1] == "enemy"},
                  {"isSelf", false},
                  {"isRoad", false},
                  {"idx", *n}};
}

Record RoleSkillMth::handle_role_skill_list(const Record& listData) const {
    Record out = Record::array();
    if (!listData.is_array()) {
        dl::log::error(dl::str("[RoleSkillMth] handle_role_skill_list 目标列表有误: ",
                               dl::rec_dump(listData)));
        return out;
    }
    for (const auto& item : listData) {
        std::optional<Record> target;
        if (item.is_string()) target = parse_target_descriptor(item.get_ref<const std::string&>());
        // An item that is not a string also lands here. Skipped items leave no gap, so positions
        // in the result may differ from those in `listData`.
        if (!target) {
            dl::log::error(dl::str("[RoleSkillMth] handle_role_skill_list 目标描述有误: ",
                                   dl::rec_dump(item)));
            continue;
        }
        out.push_back(std::move(*target));
    }
    return out;
}

std::optional<Record> RoleSkillMth::get_role_take_attack(const Record& skillData) const {
    if (!skillData.is_object()) return std::nullopt;
    for (const auto& [skillId, entry] : skillData.items()) {
        // Testing `take` first means that a malformed id logs an error only when its entry is
        // taken.
        if (!entry.is_object() || !dl::rec_bool(entry, "take", false)) continue;
        if (get_skill_type(skillId) != "attack") continue;
        return Record{{"skillId", skillId}, {"level", dl::rec_str(entry, "level", "1")}};
    }
    return std::nullopt;
}

int RoleSkillMth::get_role_take_skill_num(const dl::Node* skillContainerNode) const {
    if (!skillContainerNode) return 0;
    int taken = 0;
    for (const auto& child : skillContainerNode->children()) {
        dl::Value take;
        bool on = false;
        if (child->get_property("take", take) && dl::value_get(take, on) && on) ++taken;
    }
    return taken;
}
