/*
 * Parses the unit id as a number and tests it against fixed ranges; an id that fails to parse is
 * logged and answers false to both queries.
 */
#include "Scripts/Method/BattleRoleMth.h"

#include <optional>

#include "Scripts/Global/TableRows.h"
#include "engine/core/log.h"

namespace {
std::optional<int64_t> unit_number(std::string_view id, const char* op) {
    auto n = id_number(id);
    if (!n) dl::log::error(dl::str("[BattleRoleMth] ", op, " 单位id有误: ", id));
    return n;
}
} // namespace

bool BattleRoleMth::is_boss_role(std::string_view professionId) const {
    auto n = unit_number(professionId, "is_boss_role");
    return n && *n > 8900 && *n < 9000;
}

bool BattleRoleMth::is_static_role(std::string_view professionId) const {
    auto n = unit_number(professionId, "is_static_role");
    // 9000 itself is neither boss nor static.
    return n && *n > 9000;
}
