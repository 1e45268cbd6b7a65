#include "Scripts/Method/BattleSacredCardMth.h"

#include "Scripts/Global/Services.h"
#include "Scripts/Global/TableRows.h"
#include "engine/log.h"

using dl::Record;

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

const Record* BattleSacredCardMth::get_sacred_card_info(std::string_view cardId,
                                                        std::string_view cardType) const {
    std::string type = cardType.empty() ? get_sacred_card_type(cardId) : std::string(cardType);
    const Record& cards = table("SACRED_CARD_DATA");
    const Record& section = dl::rec_get(cards, type);
    if (section.is_object()) {
        auto it = section.find(cardId);
        if (it != section.end()) return &*it;
    }
    dl::log::error(
        dl::str("[BattleSacredCardMth] SACRED_CARD_DATA 未找到卡牌: ", type, " ", cardId));
    return nullptr;
}
