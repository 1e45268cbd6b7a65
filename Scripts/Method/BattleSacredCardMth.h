#pragma once
// Queries on sacred cards: the type (table section) of a card id and the
// card's row. Stateless; each caller keeps its own instance.

#include <array>
#include <string>
#include <string_view>

#include "engine/record.h"

class BattleSacredCardMth {
public:
    // Rarities from the best to the worst; the next rarity is one step worse.
    static constexpr std::array<std::string_view, 4> RARITY_LIST = {"legendary", "epic", "rare",
                                                                    "common"};

    // "-1" below 2000 (no card), "once" to 2050, "speconce" to 2100, "spec"
    // to 2200, "sacred" above. An id that is not a number logs an error and
    // gives "-1".
    std::string get_sacred_card_type(std::string_view cardId) const;

    // The card's row in SACRED_CARD_DATA, in the section given or, when
    // `cardType` is empty, in the section that its id gives. Null (with an
    // error naming the table and the id) when there is no such card.
    const dl::Record* get_sacred_card_info(std::string_view cardId,
                                           std::string_view cardType = "") const;
};
