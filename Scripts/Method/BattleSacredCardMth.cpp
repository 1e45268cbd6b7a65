/*
 * Types card ids by number, finds their rows in SACRED_CARD_DATA and builds the random card supply
 * of a run. generate_battle_sacred_card_pool turns the party's professions, levels and skills into
 * a shuffled list of ids; get_random_sacred_card_info draws offers from the list under the run's
 * "sacredPool", or from a whole table section for types other than "sacred". Both work on rarity
 * groups indexed as in RARITY_LIST. Neither changes the run it is given, so storing a pool or an
 * offer is left to the caller. Both take their draws from dl::rng(), so adding or reordering a
 * draw shifts the later ones.
 */
#include "Scripts/Method/BattleSacredCardMth.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "Scripts/Global/BattleUnits.h"
#include "Scripts/Global/StaticTables.h"
#include "Scripts/Global/TableRows.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

using dl::Record;

namespace {

// Each row used below adds up to 100, so a weight reads as a percentage; the draw itself works
// with any positive total.
Record weights(int legendary, int epic, int rare, int common) {
    return Record{{"legendary", legendary}, {"epic", epic}, {"rare", rare}, {"common", common}};
}

constexpr const char* kSlotKeys[] = {"eq1", "eq2", "eq3", "eq4"};

// The position doubles as the index into a rarity group: 0 is the best, 3 is common, and -1 marks
// an unknown name that callers must handle before indexing.
int rarity_index(std::string_view rarity) {
    for (size_t i = 0; i < BattleSacredCardMth::RARITY_LIST.size(); ++i)
        if (BattleSacredCardMth::RARITY_LIST[i] == rarity) return static_cast<int>(i);
    return -1;
}

const Record& card_section(const StaticTables& tables, std::string_view type) {
    return dl::rec_get(tables.get("SACRED_CARD_DATA"), type);
}

// Points into the table rather than copying, so the result is valid only as long as the section
// is; null when the section is no object or has no such id.
const Record* section_row(const Record& section, std::string_view id) {
    if (!section.is_object()) return nullptr;
    auto it = section.find(id);
    return it == section.end() ? nullptr : &*it;
}

// Ids grouped by rarity, best first, each group in input order.
using RarityGroups = std::array<std::vector<std::string>, 4>;

RarityGroups group_by_rarity(const std::vector<std::string>& ids, const Record& section) {
    RarityGroups groups;
    for (const auto& id : ids) {
        const Record* row = section_row(section, id);
        int r = row ? rarity_index(dl::rec_str(*row, "rarity", "")) : -1;
        // A card without a row and a card with an unknown rarity end the same way: logged and left
        // out, so the groups may hold fewer ids than came in.
        if (r < 0) {
            dl::log::error(dl::str("[BattleSacredCardMth] 卡牌稀有度有误: ", id));
            continue;
        }
        groups[static_cast<size_t>(r)].push_back(id);
    }
    return groups;
}

} // namespace

// Normal quotas add up to 30 and role quotas to 40, so a generated pool holds at most 70 cards.
// Passing a shortfall down a rarity moves places between quotas but never raises these sums.
const Record BattleSacredCardMth::SACRED_POOL_RULE = {
    {"normal_legendary", 2}, {"normal_epic", 4}, {"normal_rare", 10}, {"normal_common", 14},
    {"role_legendary", 6},   {"role_epic", 8},   {"role_rare", 10},   {"role_common", 16},
};

// One row per scene index, 0 to 2; the draw clamps its index to this range, so removing a row
// would need the clamp changed too.
const Record BattleSacredCardMth::MAP_ITEM_SACRED_RULE =
    Record::array({weights(35, 65, 0, 0), weights(50, 50, 0, 0), weights(80, 20, 0, 0)});

const Record BattleSacredCardMth::MAP_ITEM_BUSINESS_RULE =
    Record::array({weights(0, 15, 35, 50), weights(10, 20, 30, 40), weights(15, 25, 35, 25)});

// The ranges join without gaps: 2000 to 2050 is "once", 2051 to 2100 "speconce", 2101 to 2200
// "spec", and anything higher "sacred". So 2050 gives "once" and 2051 "speconce". Ids below 2000
// give "-1" without a log line, while an id that is no number gives "-1" with one.
std::string BattleSacredCardMth::get_sacred_card_type(std::string_view cardId) const {
    auto n = id_number(cardId);
    if (!n) {
        dl::log::error(dl::str("[BattleSacredCardMth] get_sacred_card_type 卡牌id有误: ", cardId));
        return "-1";
    }
    if (*n < 2000) return "-1";
    if (*n <= 2050) return "once";
    if (*n <= 2100) return "speconce";
    if (*n <= 2200) return "spec";
    return "sacred";
}

const Record* BattleSacredCardMth::get_sacred_card_info(const StaticTables& tables,
                                                        std::string_view cardId,
                                                        std::string_view cardType) const {
    // An explicit cardType wins over the id's range, so a card is looked up only in the section
    // the caller names; an empty one means the type is derived from the number.
    std::string type = cardType.empty() ? get_sacred_card_type(cardId) : std::string(cardType);
    const Record& cards = tables.get("SACRED_CARD_DATA");
    const Record& section = dl::rec_get(cards, type);
    if (section.is_object()) {
        auto it = section.find(cardId);
        if (it != section.end()) return &*it;
    }
    dl::log::error(
        dl::str("[BattleSacredCardMth] SACRED_CARD_DATA 未找到卡牌: ", type, " ", cardId));
    return nullptr;
}

// Only the "sacred" section is consulted, so ids of other card types are logged and dropped. A
// cardList that is no array yields the four rarity keys with empty lists.
Record BattleSacredCardMth::to_classify_sacred_by_rarity(const StaticTables& tables,
                                                         const Record& cardList) const {
    std::vector<std::string> ids;
    if (cardList.is_array())
        for (const Record& id : cardList)
            ids.push_back(dl::rec_str(id, ""));
    RarityGroups groups = group_by_rarity(ids, card_section(tables, "sacred"));
    Record out = Record::object();
    for (size_t i = 0; i < RARITY_LIST.size(); ++i) {
        Record list = Record::array();
        for (const auto& id : groups[i])
            list.push_back(id);
        out[std::string(RARITY_LIST[i])] = std::move(list);
    }
    return out;
}

bool BattleSacredCardMth::slots_hold_card(const Record& roleSacredEquipment,
                                          std::string_view cardId) {
    // Without this check a query for "-1" would match any empty or missing slot, since the lookup
    // below uses "-1" as its default.
    if (cardId == "-1") return false; // the mark of an empty slot is no card
    for (const char* key : kSlotKeys)
        if (dl::rec_str(dl::rec_get(roleSacredEquipment, key), "sacredId", "-1") == cardId)
            return true;
    return false;
}

bool BattleSacredCardMth::has_sacred_card_from_role(const BattleUnit& unit,
                                                    std::string_view cardId) const {
    return slots_hold_card(unit.role_sacred_equipment(), cardId);
}

// True as soon as one role wears the card; a run without a role list counts as holding nothing.
bool BattleSacredCardMth::check_roles_has_sacred(const Record& battleData,
                                                 std::string_view sacredId) const {
    const Record& roles = dl::rec_get(battleData, "roleList");
    if (!roles.is_array()) return false;
    for (const Record& role : roles)
        if (slots_hold_card(dl::rec_get(role, "roleSacredEquipment"), sacredId)) return true;
    return false;
}

Record BattleSacredCardMth::generate_battle_sacred_card_pool(const StaticTables& tables,
                                                             const Record& battleRoleList,
                                                             const Record& battleMaps) const {
    // 1. One profile per profession: its level and the skills taken at a
    // level above 0. A later role of the same profession replaces it.
    struct Profile {
        int64_t level = 0;
        std::set<std::string> skills;
    };
    std::map<std::string, Profile> profiles;
    if (battleRoleList.is_array()) {
        for (const Record& role : battleRoleList) {
            Profile p;
            p.level = dl::rec_int(role, "level", 0);
            const Record& skills = dl::rec_get(role, "skill");
            // A skill must be both taken and above level 0 to count; one that is taken but still
            // at level 0 unlocks no role card.
            if (skills.is_object())
                for (const auto& [id, entry] : skills.items())
                    if (dl::rec_bool(entry, "take", false) && dl::rec_int(entry, "level", 0) > 0)
                        p.skills.insert(id);
            profiles[dl::rec_str(role, "professionId", "")] = std::move(p);
        }
    }

    // 2. Candidates in table order, normal and role cards apart.
    const Record& section = card_section(tables, "sacred");
    std::vector<std::string> normal, role;
    if (section.is_object()) {
        for (const auto& [id, row] : section.items()) {
            std::string scType = dl::rec_str(row, "scType", "");
            if (scType == "normal") {
                normal.push_back(id);
            } else if (scType == "role") {
                const Record& param = dl::rec_get(row, "scParam");
                auto it = profiles.find(dl::rec_str(param, "professionId", ""));
                // A role card needs its profession in the party, that profession's level at or
                // above unlockLevel, and its skill learnt. With unlockLevel 5, a level 4 role
                // fails and a level 5 role passes. The skillId "normal" stands for no skill
                // requirement.
                if (it == profiles.end()) continue;
                if (it->second.level < dl::rec_int(param, "unlockLevel", 0)) continue;
                std::string skillId = dl::rec_str(param, "skillId", "");
                if (skillId != "normal" && !it->second.skills.count(skillId)) continue;
                role.push_back(id);
            }
        }
    } else {
        dl::log::error("[BattleSacredCardMth] SACRED_CARD_DATA 无 sacred 卡牌");
    }

    // 3. Cards the party wears and cards fixed in card-choice rooms: one
    // occurrence out per excluded occurrence.
    auto exclude = [&](const std::string& id) {
        const Record* row = section_row(section, id);
        if (!row) return;
        std::string scType = dl::rec_str(*row, "scType", "");
        std::vector<std::string>* list =
            scType == "normal" ? &normal : (scType == "role" ? &role : nullptr);
        if (!list) return;
        auto it = std::find(list->begin(), list->end(), id);
        if (it != list->end()) list->erase(it);
    };
    if (battleRoleList.is_array())
        for (const Record& r : battleRoleList) {
            const Record& slots = dl::rec_get(r, "roleSacredEquipment");
            if (!slots.is_object()) continue;
            for (const auto& [key, slot] : slots.items()) {
                std::string id = dl::rec_str(slot, "sacredId", "-1");
                if (id != "-1" && dl::rec_str(slot, "sacredType", "") == "sacred") exclude(id);
            }
        }
    if (battleMaps.is_array())
        for (const Record& scene : battleMaps) {
            if (!scene.is_array()) continue;
            for (const Record& room : scene) {
                // Only "Sw" rooms carry a fixed cardList that matters here; leaving those cards in
                // the pool would let the same card turn up a second time elsewhere.
                if (dl::rec_str(room, "type", "") != "Sw") continue;
                const Record& fixed = dl::rec_get(room, "cardList");
                if (!fixed.is_array()) continue;
                for (const Record& card : fixed)
                    if (dl::rec_str(card, "type", "") == "sacred")
                        exclude(dl::rec_str(card, "id", ""));
            }
        }

    // 4., 5. Quotas by rarity; a shortfall passes to the next rarity (not
    // beyond common), a surplus is removed at random.
    Record quota = SACRED_POOL_RULE;
    Record pool = Record::array();
    for (auto [kind, ids] :
         {std::pair<const char*, std::vector<std::string>*>{"normal", &normal}, {"role", &role}}) {
        // The groups run from best to worst, and each quota is read only after the better rarity
        // has passed its shortfall on, so the order of this loop matters.
        RarityGroups groups = group_by_rarity(*ids, section);
        for (size_t i = 0; i < RARITY_LIST.size(); ++i) {
            std::string key = dl::str(kind, "_", RARITY_LIST[i]);
            int64_t want = dl::rec_int(quota, key, 0);
            auto& group = groups[i];
            int64_t held = static_cast<int64_t>(group.size());
            // With 1 normal legendary held against a quota of 2, the epic quota grows from 4 to 5;
            // if only 3 epics are held, rare then grows from 10 to 12. A shortfall in common is
            // not carried anywhere, and the pool simply ends up smaller.
            if (held < want && i + 1 < RARITY_LIST.size()) {
                std::string next = dl::str(kind, "_", RARITY_LIST[i + 1]);
                quota[next] = dl::rec_int(quota, next, 0) + (want - held);
            }
            // Drops random cards one at a time until the quota is met; range_int is used with both
            // ends included, hence the size minus 1.
            while (static_cast<int64_t>(group.size()) > want) {
                int64_t at = dl::rng().range_int(0, static_cast<int64_t>(group.size()) - 1);
                group.erase(group.begin() + at);
            }
        }
        for (const auto& group : groups)
            for (const auto& id : group)
                pool.push_back(id);
    }

    // 6. Shuffled.
    std::vector<Record> items(pool.begin(), pool.end());
    // Up to here the pool lists normal cards before role cards and better rarities first; the
    // shuffle removes that order.
    dl::rng().shuffle(items);
    return Record(items);
}

// Copies the shown fields out of the table row, so an offer can be stored and marked as bought
// without touching the table. hasBuy starts false and is what later decides whether a shop ware
// still blocks its card.
Record BattleSacredCardMth::make_card_offer(const std::string& id, const std::string& type,
                                            const Record& row) {
    Record offer = Record::object();
    offer["id"] = id;
    offer["type"] = type;
    for (const char* key : {"name", "desc", "story", "rarity", "scType", "scParam", "dew", "hook"})
        offer[key] = dl::rec_get(row, key);
    offer["hasBuy"] = false;
    return offer;
}

Record BattleSacredCardMth::get_random_sacred_card_info(const OfferSources& from,
                                                        std::string_view source,
                                                        std::string_view cardType, int64_t cardNum,
                                                        const Record& probabilityRule) const {
    const Record& run = from.battleData;
    const Record& section = card_section(from.tables, cardType);
    std::string type(cardType);

    // 1. Candidates: the run's pool for "sacred" cards, else the whole
    // section, each id once.
    std::vector<std::string> ids;
    if (type == "sacred") {
        const Record& pool = dl::rec_get(run, "sacredPool");
        if (pool.is_array())
            for (const Record& id : pool)
                ids.push_back(dl::rec_str(id, ""));
    } else if (section.is_object()) {
        for (const auto& [id, row] : section.items())
            ids.push_back(id);
    }
    // An index of the section by id, holding pointers to the table's rows instead of copies. Ids
    // in the pool that have no row in the section are dropped without a message.
    std::unordered_map<std::string_view, const Record*> rows;
    if (section.is_object())
        for (const auto& [id, row] : section.items())
            rows.emplace(id, &row);
    std::vector<std::pair<std::string, const Record*>> candidates;
    std::set<std::string> seen;
    for (const auto& id : ids) {
        // A repeated id counts once, otherwise one call could hand out the same card twice.
        if (!seen.insert(id).second) continue;
        auto it = rows.find(id);
        if (it != rows.end()) candidates.emplace_back(id, it->second);
    }
    if (candidates.empty()) dl::log::error("[BattleSacredCardMth] cardType有误, 请重新传入");

    // 2. Cards held, offered by other rooms (as last saved) or removed since
    // the last fight ended.
    if (type != "once" && type != "speconce") {
        std::set<std::string> out;
        const Record& roles = dl::rec_get(run, "roleList");
        if (roles.is_array())
            for (const Record& role : roles) {
                const Record& slots = dl::rec_get(role, "roleSacredEquipment");
                if (!slots.is_object()) continue;
                for (const auto& [key, slot] : slots.items()) {
                    std::string id = dl::rec_str(slot, "sacredId", "-1");
                    if (id != "-1" && dl::rec_str(slot, "sacredType", "") == type) out.insert(id);
                }
            }
        const Record& saved = dl::rec_get(from.savedBattleData, "mapInitSacredData");
        if (saved.is_object())
            for (const auto& [mapId, cache] : saved.items()) {
                // Rooms not yet initialised have offered nothing and block nothing. An unbought
                // shop ware blocks its card, while a bought one does not by itself: the card is
                // then blocked only if a role holds it or it is listed as removed.
                if (!dl::rec_bool(cache, "isinit", false)) continue;
                const Record& offered = dl::rec_get(cache, "sacred");
                if (offered.is_array())
                    for (const Record& o : offered)
                        if (dl::rec_str(o, "type", "") == type)
                            out.insert(dl::rec_str(o, "id", ""));
                const Record& wares = dl::rec_get(dl::rec_get(cache, "business"), "sacred");
                if (wares.is_array())
                    for (const Record& o : wares)
                        if (dl::rec_str(o, "type", "") == type && !dl::rec_bool(o, "hasBuy", false))
                            out.insert(dl::rec_str(o, "id", ""));
            }
        if (from.removedCards.is_array())
            for (const Record& removed : from.removedCards)
                if (dl::rec_str(removed, "cardType", "") == type)
                    out.insert(dl::rec_str(removed, "cardId", ""));
        std::erase_if(candidates, [&](const auto& c) { return out.count(c.first) > 0; });
    }

    // 3., 4. Each candidate stands for its offer; offers are made only for
    // the cards handed out.
    if (static_cast<int64_t>(candidates.size()) < cardNum) {
        dl::log::error("[BattleSacredCardMth] card 数量不足");
        Record all = Record::array();
        for (const auto& [id, row] : candidates)
            all.push_back(make_card_offer(id, type, *row));
        return all;
    }

    // 5. The weights.
    int64_t sceneIdx = std::clamp<int64_t>(dl::rec_int(run, "currentBattleSceneIdx", 0), 0, 2);
    const Record& fallback =
        (source == "sacred" ? MAP_ITEM_SACRED_RULE
                            : MAP_ITEM_BUSINESS_RULE)[static_cast<size_t>(sceneIdx)];
    const Record* rule =
        (probabilityRule.is_object() && !probabilityRule.empty()) ? &probabilityRule : &fallback;
    std::vector<std::pair<int, int64_t>> walk; // rarity index, weight
    int64_t total = 0;
    // Unknown rarities are skipped and negative weights count as 0, so total is always the sum of
    // the weights in walk; the roll below relies on that.
    auto read_rule = [&](const Record& r) {
        walk.clear();
        total = 0;
        for (const auto& [rarity, weight] : r.items()) {
            int idx = rarity_index(rarity);
            if (idx < 0) {
                dl::log::warn(dl::str("[BattleSacredCardMth] 稀有度有误: ", rarity));
                continue;
            }
            int64_t w = std::max<int64_t>(0, dl::rec_int(weight, 0));
            walk.emplace_back(idx, w);
            total += w;
        }
    };
    read_rule(*rule);
    // A given rule whose weights are all 0 would leave nothing to roll on, so the scene's default
    // row is read instead.
    if (total <= 0 && rule != &fallback) {
        dl::log::warn("[BattleSacredCardMth] probabilityRule 权重有误, 使用默认权重");
        read_rule(fallback);
    }

    // 6., 7. Draw by rarity; an empty rarity falls to worse ones only.
    std::array<std::vector<std::pair<std::string, const Record*>>, 4> groups;
    for (auto& c : candidates) {
        int idx = rarity_index(dl::rec_str(*c.second, "rarity", ""));
        // A candidate with an unknown rarity is treated as common here, whereas group_by_rarity
        // drops it.
        groups[static_cast<size_t>(idx < 0 ? 3 : idx)].push_back(std::move(c));
    }
    Record result = Record::array();
    for (int64_t n = 0; n < cardNum; ++n) {
        // The roll runs from 1 to total and picks the first entry whose running sum reaches it.
        // With weights 15, 35 and 50 walked in that order, a roll of 15 takes the first, 16 to 50
        // the second, and 51 or more the third. An entry of weight 0 never raises the sum, so it
        // is never picked by the roll.
        int64_t r = dl::rng().range_int(1, total);
        int chosen = 3;
        int64_t sum = 0;
        for (const auto& [idx, w] : walk) {
            sum += w;
            if (sum >= r) {
                chosen = idx;
                break;
            }
        }
        // A rolled rarity with no cards left moves on to the next worse one, so a rarity of weight
        // 0 can still be reached this way.
        while (groups[static_cast<size_t>(chosen)].empty() && chosen < 3)
            ++chosen;
        auto& group = groups[static_cast<size_t>(chosen)];
        // Reached when the rolled rarity and every worse one are empty. The draw ends here even if
        // better cards remain, so the result can be shorter than cardNum.
        if (group.empty()) {
            dl::log::warn("[BattleSacredCardMth] get_random_sacred_card_info sacred pool 已耗尽");
            break;
        }
        int64_t at = dl::rng().range_int(0, static_cast<int64_t>(group.size()) - 1);
        const auto& [id, row] = group[static_cast<size_t>(at)];
        // id and row refer to the entry inside the group, so the offer has to be made before that
        // entry is erased. The erase keeps the card from being drawn again in this call.
        result.push_back(make_card_offer(id, type, *row));
        group.erase(group.begin() + at);
    }
    return result;
}
