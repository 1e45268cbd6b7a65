#pragma once
// Sacred cards of a run: the type (table section) of a card id and its row,
// who holds a card, the run's card pool drawn from the party, and the
// weighted offers of card-choice rooms and shops. Stateless; each caller
// keeps its own instance.
//
// It reads only what it is handed: the tables (SACRED_CARD_DATA), the run
// record, and for the offers the run as last saved and the cards taken off a
// slot since the last fight (`OfferSources`); a unit's card slots through
// BattleUnit.

#include <array>
#include <string>
#include <string_view>

#include "engine/core/record.h"

class BattleUnit;
class StaticTables;

class BattleSacredCardMth {
public:
    // Rarities from the best to the worst; the next rarity is one step worse.
    static constexpr std::array<std::string_view, 4> RARITY_LIST = {"legendary", "epic", "rare",
                                                                    "common"};

    // Pool quotas: cards of each kind and rarity in a run's pool.
    static const dl::Record SACRED_POOL_RULE;
    // Offer weights (legendary, epic, rare, common) by scene index 0, 1, 2:
    // card-choice rooms and shops.
    static const dl::Record MAP_ITEM_SACRED_RULE;
    static const dl::Record MAP_ITEM_BUSINESS_RULE;

    // "-1" below 2000 (no card), "once" to 2050, "speconce" to 2100, "spec"
    // to 2200, "sacred" above. An id that is not a number logs an error and
    // gives "-1".
    std::string get_sacred_card_type(std::string_view cardId) const;

    // The card's row in SACRED_CARD_DATA, in the section given or, when
    // `cardType` is empty, in the section that its id gives. Null (with an
    // error naming the table and the id) when there is no such card.
    const dl::Record* get_sacred_card_info(const StaticTables& tables, std::string_view cardId,
                                           std::string_view cardType = "") const;

    // {"legendary": [...], "epic": [...], "rare": [...], "common": [...]}:
    // the "sacred" ids by rarity, in input order. Ids without a row are
    // logged and left out.
    dl::Record to_classify_sacred_by_rarity(const StaticTables& tables,
                                            const dl::Record& cardList) const;

    // Whether one of the unit's four slots holds `cardId` (broken or not).
    bool has_sacred_card_from_role(const BattleUnit& unit, std::string_view cardId) const;
    // The same for a slot map {"eq1": {sacredId, ...}, ...}.
    static bool slots_hold_card(const dl::Record& roleSacredEquipment, std::string_view cardId);
    // Whether any role record of the run `battleData`, fallen ones included,
    // holds `sacredId` in a slot.
    bool check_roles_has_sacred(const dl::Record& battleData, std::string_view sacredId) const;

    // The run's pool: "sacred" card ids drawn from the party's professions,
    // levels and taken skills by the quotas, leaving out the cards the party
    // wears and those fixed in the map's card-choice rooms; shuffled.
    dl::Record generate_battle_sacred_card_pool(const StaticTables& tables,
                                                const dl::Record& battleRoleList,
                                                const dl::Record& battleMaps) const;

    // What the offers are drawn against.
    struct OfferSources {
        const StaticTables& tables;
        // The run under way: its pool, its party and its scene index.
        const dl::Record& battleData;
        // The run as last saved (the game record's battleData): the offers
        // other rooms hold are those of its room offer cache.
        const dl::Record& savedBattleData;
        // {cardId, cardType} of the cards taken off a slot since the last
        // fight ended.
        const dl::Record& removedCards;
    };

    // `cardNum` card offers of `cardType` drawn by rarity weights (the given
    // rule, or the scene's default for `source` "sacred" or any other
    // source), leaving out cards held, offered by other rooms or removed
    // during the fight. Fewer candidates than asked: all of them, undrawn.
    dl::Record get_random_sacred_card_info(const OfferSources& from, std::string_view source,
                                           std::string_view cardType, int64_t cardNum,
                                           const dl::Record& probabilityRule) const;

    // The offer record of a card: its row's fields, its id and type and
    // hasBuy false.
    static dl::Record make_card_offer(const std::string& id, const std::string& type,
                                      const dl::Record& row);
};
