#include "Scripts/Autoplay/AutoplayChoices.h"

#include <algorithm>
#include <array>

#include "Scripts/Global/Utils.h"

namespace {

// The number after the last hyphen ("103-13" is 13), -1 when there is none.
int64_t trailing_number(const std::string& id) {
    const size_t dash = id.rfind('-');
    if (dash == std::string::npos || dash + 1 >= id.size()) return -1;
    int64_t n = 0;
    for (size_t i = dash + 1; i < id.size(); ++i) {
        if (id[i] < '0' || id[i] > '9') return -1;
        n = n * 10 + (id[i] - '0');
    }
    return n;
}

// How many enemy units a target list reaches: its unit forms of the enemy
// side ("front-enemy-2", "back-enemy-1"); road tiles and the role side none.
int64_t enemy_reach(const dl::Record& targets) {
    int64_t n = 0;
    if (!targets.is_array()) return 0;
    for (const dl::Record& t : targets) {
        const std::string d = dl::rec_str(t, "");
        if (d.rfind("road-", 0) == 0 || d.rfind("self", 0) == 0) continue;
        if (d.find("-enemy-") != std::string::npos) ++n;
    }
    return n;
}

} // namespace

std::vector<size_t> bot_party(const dl::Record& roleList, const dl::Record& unitTable,
                              size_t most) {
    std::vector<size_t> free;
    if (!roleList.is_array()) return free;
    for (size_t i = 0; i < roleList.size(); ++i)
        if (dl::rec_int(roleList[i], "diedRestTime", 0) <= 0) free.push_back(i);
    auto level = [&](size_t i) {
        return trailing_number("-" + dl::rec_str(roleList[i], "level", "1"));
    };
    auto sturdiness = [&](size_t i) {
        const dl::Record& row =
            dl::rec_get(unitTable, dl::rec_str(roleList[i], "professionId", ""));
        return dl::rec_int(row, "hp", 0) + dl::rec_int(row, "armor", 0);
    };
    std::stable_sort(free.begin(), free.end(), [&](size_t a, size_t b) {
        if (level(a) != level(b)) return level(a) > level(b);
        return sturdiness(a) > sturdiness(b);
    });
    if (free.size() > most) free.resize(most);
    return free;
}

double bot_skill_damage(const dl::Record& levelRow, int64_t livingEnemies) {
    int64_t low = 0, high = 0;
    if (!Utils::parse_damage_range(dl::rec_str(levelRow, "hp", "0-0"), low, high) || high <= 0)
        return 0.0;
    const int64_t reach = std::min(enemy_reach(dl::rec_get(levelRow, "list")), livingEnemies);
    if (reach <= 0) return 0.0;
    const int64_t hits = std::max<int64_t>(1, dl::rec_int(levelRow, "num", 1));
    return (double(low) + double(high)) / 2.0 * double(hits) * double(reach);
}

double bot_skill_worth(const dl::Record& levelRow, int64_t livingEnemies) {
    const int64_t cost = std::max<int64_t>(1, dl::rec_int(levelRow, "cutSp", 0));
    return bot_skill_damage(levelRow, livingEnemies) / double(cost);
}

double bot_skill_damage_on(const dl::Record& levelRow, const std::vector<BotLaneEnemy>& enemies) {
    int64_t low = 0, high = 0;
    if (!Utils::parse_damage_range(dl::rec_str(levelRow, "hp", "0-0"), low, high) || high <= 0 ||
        enemies.empty())
        return 0.0;
    const int64_t hits = std::max<int64_t>(1, dl::rec_int(levelRow, "num", 1));
    const double perUnit = (double(low) + double(high)) / 2.0 * double(hits);
    int64_t front = 6, back = 0;
    for (const BotLaneEnemy& e : enemies) {
        front = std::min(front, e.posIdx);
        back = std::max(back, e.posIdx + e.volume - 1);
    }
    std::vector<const BotLaneEnemy*> reached;
    const dl::Record& targets = dl::rec_get(levelRow, "list");
    for (const dl::Record& t : targets.is_array() ? targets : dl::Record::array()) {
        const std::string d = dl::rec_str(t, "");
        int64_t slot = 0;
        if (d.rfind("front-enemy-", 0) == 0)
            slot = front + trailing_number(d) - 1;
        else if (d.rfind("back-enemy-", 0) == 0)
            slot = back - trailing_number(d) + 1;
        else
            continue;
        for (const BotLaneEnemy& e : enemies)
            if (slot >= e.posIdx && slot < e.posIdx + e.volume &&
                std::find(reached.begin(), reached.end(), &e) == reached.end())
                reached.push_back(&e);
    }
    double damage = 0.0;
    for (const BotLaneEnemy* e : reached)
        damage +=
            std::min(perUnit, double(std::max<int64_t>(e->hp, 0))) * (e->counts ? 1.0 : 1.0 / 3.0);
    return damage;
}

double bot_skill_worth_on(const dl::Record& levelRow, const std::vector<BotLaneEnemy>& enemies) {
    const int64_t cost = std::max<int64_t>(1, dl::rec_int(levelRow, "cutSp", 0));
    return bot_skill_damage_on(levelRow, enemies) / double(cost);
}

bool bot_saves_points(double paidWorth, double waitingWorth) {
    constexpr double SAVE_FOR_SHARE = 1.2;
    return waitingWorth > SAVE_FOR_SHARE * paidWorth;
}

std::vector<std::string> bot_skill_choice(const dl::Record& role, const dl::Record& skillTable) {
    struct Option {
        std::string id;
        double worth;
        size_t order;
    };
    std::vector<Option> options;
    const dl::Record& skills = dl::rec_get(role, "skill");
    if (!skills.is_object()) return {};
    size_t order = 0;
    for (const auto& [id, entry] : skills.items()) {
        ++order;
        const int64_t n = trailing_number(id);
        const std::string level = dl::rec_str(entry, "level", "0");
        if (n < 11 || n > 19 || level == "0") continue;
        const dl::Record& row = dl::rec_get(dl::rec_get(skillTable, id), level);
        options.push_back({id, bot_skill_worth(row, 3), order});
    }
    std::stable_sort(options.begin(), options.end(),
                     [](const Option& a, const Option& b) { return a.worth > b.worth; });
    if (options.size() > 2) options.resize(2);
    std::sort(options.begin(), options.end(),
              [](const Option& a, const Option& b) { return a.order < b.order; });
    std::vector<std::string> out;
    for (const Option& o : options)
        out.push_back(o.id);
    return out;
}

namespace {

struct RecoveryValues {
    int64_t one = 0, all = 0, back = 0;
};

RecoveryValues recovery_values(const std::vector<BotLaneRole>& living, int64_t fallen) {
    constexpr int64_t ONE = 60, ALL = 25, BACK = 40;
    RecoveryValues v;
    for (const BotLaneRole& r : living) {
        const int64_t missing = std::max<int64_t>(0, r.maxHp - r.hp);
        v.one = std::max(v.one, std::min(ONE, missing));
        v.all += std::min(ALL, missing);
    }
    // A role back on the lane is worth more than the hp it returns with: it
    // fights again.
    v.back = fallen > 0 && living.size() < 3 ? 2 * BACK : 0;
    return v;
}

} // namespace

int64_t bot_recovery_value(const std::vector<BotLaneRole>& living, int64_t fallen) {
    const RecoveryValues v = recovery_values(living, fallen);
    return std::max({v.one, v.all, v.back});
}

double bot_event_choice_worth(const dl::Record& btnInfo, const std::vector<BotLaneRole>& living) {
    const dl::Record& param = dl::rec_get(btnInfo, "param");
    double worth = 0.0;
    for (const dl::Record& c : dl::rec_get(btnInfo, "cmd")) {
        const std::string cmd = dl::rec_str(c, "");
        const dl::Record& p = dl::rec_get(param, cmd);
        if (cmd == "addHp") {
            const int64_t num = dl::rec_int(p, "num", 0);
            for (const BotLaneRole& r : living)
                worth += double(std::min(num, std::max<int64_t>(0, r.maxHp - r.hp)));
        } else if (cmd == "damageHp") {
            const dl::Record& at = dl::rec_get(p, "realPos");
            const int64_t hit =
                at.is_array() ? std::min<int64_t>(int64_t(at.size()), int64_t(living.size())) : 1;
            worth -= double(dl::rec_int(p, "num", 0) * hit);
        } else if (cmd == "toFight") {
            worth -= 40.0;
        } else if (cmd == "toRoleCard") {
            worth += 25.0;
        } else if (cmd == "getRewards") {
            worth += 10.0 * double(p.is_object() ? p.size() : 1);
        } else if (cmd == "addMapItem") {
            worth += 15.0;
        } else if (cmd == "goNext" || cmd == "rdmNext") {
            worth += 5.0;
        }
    }
    return worth;
}

BotRoomChoice bot_room_choice(const std::string& type, bool shopVisited, const BotMapState& map) {
    constexpr int64_t MUCH = 40; // the recovery is worth a room now
    constexpr int64_t FULL = 60; // about all a recovery card mends
    if (type == "Zy") return {false, 100};
    if (type == "Hf") {
        // Mending nearly all it can, the room is worth as much now as later.
        if (map.recovery >= FULL) return {false, 95};
        // Before the boss of the run's last scene nothing comes after it.
        if (map.recovery > 0 && (map.leaving || (map.bossOffered && map.lastScene)))
            return {false, 95};
        // Before an earlier boss it waits: after the boss it mends more.
        if (map.recovery >= MUCH && !map.bossOffered) return {false, 95};
        // Kept for later (it mends more after the next fight), and skipped
        // only when nothing else is left.
        return {true, 1};
    }
    if (type == "Sw") return {false, 80};
    if (type == "Sd") {
        if (shopVisited) return {true, 90};
        // After the scene's fights, whose dew it spends, and before its boss.
        return map.dew >= map.cheapestWare ? BotRoomChoice{false, 35} : BotRoomChoice{true, 2};
    }
    if (type == "Sj") return {false, 50};
    if (type == "Mas" || type == "TsMas") return {false, 40};
    if (type == "Boss") return {false, 30};
    if (type == "NewScene") return {false, 20};
    return {false, 10};
}

int64_t bot_task_weight(const dl::Record& bossIds, const dl::Record& bossTable, size_t scenes) {
    int64_t highest = 0;
    for (const auto& [id, row] : bossTable.items())
        highest = std::max(highest, dl::rec_int(row, "level", 0));
    int64_t weight = 0;
    size_t listed = 0;
    for (const dl::Record& id : bossIds.is_array() ? bossIds : dl::Record::array()) {
        ++listed;
        const dl::Record& row = dl::rec_get(bossTable, dl::rec_str(id, ""));
        weight += row.is_object() ? dl::rec_int(row, "level", highest) : highest;
    }
    if (scenes > listed) weight += static_cast<int64_t>(scenes - listed) * highest;
    return weight;
}

namespace {

// The cards the party's play makes worth more (or less) than their price
// says, about in hp a fight. The enemies of the later scenes strike often
// for 7 to 17, so a point less damage taken saves about 15 hp a fight;
// armour at a fight's start is worth its amount; a skill bonus counts by the
// casts of the skill it raises.
struct CardWorth {
    const char* id;
    int64_t worth;
    bool guards; // it keeps its wearer's hp
};
constexpr CardWorth CARD_WORTHS[] = {
    {"2413", 60, true},  // damage taken -3
    {"2219", 50, true},  // once a fight below 20 hp: heal 20
    {"2742", 70, false}, // in slot 1 or 2 at the start: armour 8 for every role
    {"2739", 40, false}, // once a fight below 25 hp: armour 24
    {"2736", 35, false}, // below 40 hp: damage taken -4
    {"2733", 25, false}, // damage taken -1
    {"2641", 40, false}, // armour 16 at the start, sleeps 0.5 s longer
    {"2631", 35, false}, // armour 8 at the start, speed +4
    {"2410", 30, true},  // asleep 2 s at the start, then 6 hp, 12 sp, armour 14
    {"2202", 15, true},  // damage taken -2 while asleep
    {"2208", 30, true},  // armour from the attack's hits
    {"2716", 35, false}, // armour 10 when 103-13 hits two
    {"2708", 20, false}, // armour 6 after 103-11
    {"2509", 40, false}, // 101-11 deals 10 more
    {"2703", 35, false}, // 103-01 deals 8 more
    {"2612", 30, false}, // 102-12 naps 0.2 s instead of 1 s
    {"2506", 25, false}, // 101-11 costs 5 sp less
    {"2718", 25, false}, // 103-13 costs 5 sp less
    {"2531", 25, false}, // speed +7
    {"2201", 20, false}, // speed +5
    {"2204", 5, false},  // skill damage +4, damage taken +4
    {"2205", 5, false},  // speed +9, damage taken +2
    {"2724", 10, false}, // 103-14 deals 8 more, damage taken +2
    {"2704", 5, false},  // damage taken +1
    {"2206", 5, false},  // speed -8
    {"2221", 0, false},  // speed -4 until 20 moves in the run
    {"2602", 10, false}, // speed -8
    {"2707", 0, false},  // 103-11 no longer by hand
    {"2502", 0, false},  // the attack deals 1 a hit
    {"2701", 10, false}, // the attack deals nothing
};

const CardWorth* card_worth_row(const std::string& cardId) {
    for (const CardWorth& c : CARD_WORTHS)
        if (cardId == c.id) return &c;
    return nullptr;
}

} // namespace

int64_t bot_card_worth(const std::string& cardId, int64_t dew) {
    const CardWorth* row = card_worth_row(cardId);
    return row ? row->worth : dew / 2;
}

bool bot_card_guards(const std::string& cardId) {
    const CardWorth* row = card_worth_row(cardId);
    return row && row->guards;
}

std::vector<size_t> bot_best_cards(const std::vector<int64_t>& worths) {
    std::vector<size_t> out;
    for (size_t i = 0; i < worths.size(); ++i) {
        if (!out.empty() && worths[i] < worths[out.front()]) continue;
        if (!out.empty() && worths[i] > worths[out.front()]) out.clear();
        out.push_back(i);
    }
    return out;
}

std::string bot_recovery_card(const std::vector<BotLaneRole>& living, int64_t fallen) {
    const RecoveryValues v = recovery_values(living, fallen);
    const int64_t best = std::max({v.one, v.all, v.back});
    if (best <= 0) return "";
    if (best == v.back) return "2053";
    return best == v.one ? "2051" : "2052";
}

int64_t bot_move_target(const std::string& professionId, int64_t slot) {
    int64_t to = 0;
    if (professionId == "101") to = slot >= 4 ? slot - 1 : slot + 2;
    if (professionId == "102") to = slot >= 3 ? slot - 1 : slot + 1;
    if (professionId == "103") to = 1;
    return to >= 1 && to <= 5 && to != slot ? to : 0;
}

std::vector<int64_t> bot_slots_after_move(const std::vector<int64_t>& roleSlots, int64_t from,
                                          int64_t to) {
    std::array<bool, 7> taken{};
    for (int64_t s : roleSlots)
        if (s >= 1 && s <= 5) taken[static_cast<size_t>(s)] = true;
    if (from < 1 || from > 5 || !taken[static_cast<size_t>(from)] || to < 1 || to > 5 || to == from)
        return roleSlots;
    taken[static_cast<size_t>(from)] = false;
    // The units from the target towards the old slot each step one slot
    // that way: in the end the first free slot on that way is taken.
    const int64_t step = from > to ? 1 : -1;
    int64_t at = to;
    while (taken[static_cast<size_t>(at)])
        at += step;
    taken[static_cast<size_t>(at)] = true;
    taken[static_cast<size_t>(to)] = true;
    std::vector<int64_t> out;
    for (int64_t s = 1; s <= 5; ++s)
        if (taken[static_cast<size_t>(s)]) out.push_back(s);
    return out;
}

std::vector<int64_t> bot_roles_after_move(const std::vector<int64_t>& roleSlots, size_t mover,
                                          int64_t to) {
    std::vector<int64_t> out = roleSlots;
    if (mover >= out.size() || to < 1 || to > 5 || to == out[mover]) return out;
    const int64_t step = out[mover] > to ? 1 : -1;
    out[mover] = 0; // off the lane while the others make way
    // The units from the target towards the old slot each step one slot
    // that way, as far as the first free slot.
    std::vector<size_t> way;
    for (int64_t at = to; at >= 1 && at <= 5; at += step) {
        auto it = std::find(out.begin(), out.end(), at);
        if (it == out.end()) break;
        way.push_back(static_cast<size_t>(it - out.begin()));
    }
    for (size_t i : way)
        out[i] += step;
    out[mover] = to;
    return out;
}

int64_t bot_dodge_first(const std::vector<int64_t>& roleSlots,
                        const std::vector<std::string>& professions,
                        const std::vector<bool>& canMove, const std::vector<int64_t>& aimed) {
    auto hit = [&aimed](const std::vector<int64_t>& slots) {
        int64_t n = 0;
        for (int64_t s : slots)
            n += std::count(aimed.begin(), aimed.end(), s) > 0 ? 1 : 0;
        return n;
    };
    const size_t n = std::min({roleSlots.size(), professions.size(), canMove.size()});
    const int64_t now = hit(roleSlots);
    int64_t best = -1;
    int64_t fewest = now;
    for (size_t first = 0; first < n; ++first) {
        const int64_t to =
            canMove[first] ? bot_move_target(professions[first], roleSlots[first]) : 0;
        if (to <= 0) continue;
        const std::vector<int64_t> after = bot_roles_after_move(roleSlots, first, to);
        // The first move may leave as many on the strike as now, never more.
        if (hit(after) > now) continue;
        for (size_t second = 0; second < n; ++second) {
            const int64_t next = second != first && canMove[second]
                                     ? bot_move_target(professions[second], after[second])
                                     : 0;
            if (next <= 0) continue;
            const int64_t left = hit(bot_roles_after_move(after, second, next));
            if (left < fewest) {
                fewest = left;
                best = static_cast<int64_t>(first);
            }
        }
    }
    return best;
}

int64_t bot_dodge_move(const std::vector<int64_t>& roleSlots, const std::vector<int64_t>& aimed,
                       const std::vector<std::pair<int64_t, int64_t>>& moves) {
    auto hit = [&aimed](const std::vector<int64_t>& slots) {
        int64_t n = 0;
        for (int64_t s : slots)
            n += std::count(aimed.begin(), aimed.end(), s) > 0 ? 1 : 0;
        return n;
    };
    int64_t best = -1;
    int64_t fewest = hit(roleSlots);
    for (size_t i = 0; i < moves.size(); ++i) {
        const int64_t n = hit(bot_slots_after_move(roleSlots, moves[i].first, moves[i].second));
        if (n < fewest) {
            fewest = n;
            best = static_cast<int64_t>(i);
        }
    }
    return best;
}
