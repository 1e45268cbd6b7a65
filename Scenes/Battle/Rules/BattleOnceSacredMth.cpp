/*
 * Looks a one-use card id up in a small table and carries out that row's effect: heal one role,
 * heal the living party, or bring a fallen role back. `handle_once_sacred` is the entry and hands
 * the row's amount to one of three helpers. Their result goes straight back to the caller, so each
 * helper checks whether the card has a use before it changes anything.
 */
#include "Scenes/Battle/Rules/BattleOnceSacredMth.h"

#include <algorithm>
#include <vector>

#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scripts/Global/DataManager.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

using dl::Record;

namespace {

enum class OnceUse { HealOne, HealAll, Revive };

struct OnceCard {
    const char* id;
    OnceUse use;
    // Hp healed per role, or the hp a revived role comes back with.
    int64_t amount;
};

constexpr OnceCard kOnceCards[] = {
    {"2001", OnceUse::HealOne, 15}, {"2002", OnceUse::HealOne, 30}, {"2003", OnceUse::HealOne, 55},
    {"2004", OnceUse::Revive, 35},  {"2051", OnceUse::HealOne, 60}, {"2052", OnceUse::HealAll, 25},
    {"2053", OnceUse::Revive, 40},
};

// Refuses an empty target, an enemy, a dead role and one at full hp, so the card is not spent on
// them.
bool heal_one(UnitBattle* role, int64_t amount) {
    if (!role || role->is_enemy() || role->is_died() || role->hp() >= role->max_hp()) return false;
    role->role_recovery("hp", amount);
    return true;
}

bool heal_all(RoleContainer& roles, int64_t amount) {
    std::vector<UnitBattle*> living = BattleRoleMth().get_all_roles(roles, false);
    bool anyHurt = std::any_of(living.begin(), living.end(),
                               [](const UnitBattle* u) { return u->hp() < u->max_hp(); });
    if (!anyHurt) return false;
    // Those at full hp recover too (a heal of nothing, which the cards see).
    for (UnitBattle* u : living)
        u->role_recovery("hp", amount);
    return true;
}

bool revive(RoleContainer& roles, Record& battleData, int64_t aliveHp) {
    Record& list = battleData["roleList"];
    if (!list.is_array()) return false;
    // Indexes into `roleList`, so the pick below edits the run's own record and not a copy.
    std::vector<size_t> fallen;
    for (size_t i = 0; i < list.size(); ++i)
        if (dl::rec_bool(list[i], "isDied", false)) fallen.push_back(i);
    if (fallen.empty()) return false;

    std::vector<int64_t> taken;
    for (UnitBattle* u : BattleRoleMth().get_all_roles(roles, false))
        taken.push_back(u->posIdx);
    // With at most two living roles here, a lane of five slots still has a free one for the search
    // below.
    if (taken.size() >= 3) return false;

    Record& record = list[fallen[static_cast<size_t>(dl::rng().pick_index(fallen.size()))]];
    auto isTaken = [&](int64_t slot) {
        return std::find(taken.begin(), taken.end(), slot) != taken.end();
    };
    int64_t slot = dl::rec_int(record, "fightIdx", -1);
    // Example: fightIdx 2 while living roles hold slots 1 and 2 gives slot 3. A missing fightIdx
    // reads as -1 and takes the same search.
    if (slot < 1 || slot > DataManager::BATTLE_MAX_POSI || isTaken(slot)) {
        slot = -1;
        for (int64_t k = 1; k <= DataManager::BATTLE_MAX_POSI && slot < 0; ++k)
            if (!isTaken(k)) slot = k;
    }
    record["isDied"] = false;
    if (!roles.alive_role_in_pos_idx(record, slot, aliveHp)) {
        // The role could not be made: it stays fallen and the card unspent.
        record["isDied"] = true;
        dl::log::error(dl::str("[BattleSacredCardMth] 复活失败: ", dl::rec_int(record, "pid", -1)));
        return false;
    }
    return true;
}

} // namespace

bool BattleOnceSacredMth::handle_once_sacred(RoleContainer& roles, UnitBattle* roleNode,
                                             std::string_view cardId, Record& battleData) const {
    for (const OnceCard& card : kOnceCards) {
        // `cardId` is a string_view, so this compares the text and not the pointers.
        if (card.id != cardId) continue;
        switch (card.use) {
        case OnceUse::HealOne:
            return heal_one(roleNode, card.amount);
        case OnceUse::HealAll:
            return heal_all(roles, card.amount);
        case OnceUse::Revive:
            return revive(roles, battleData, card.amount);
        }
    }
    dl::log::error(dl::str("[BattleSacredCardMth] 此cardId 暂不支持: ", cardId));
    return false;
}
