#pragma once
// Queries on battle units. For now only the kinds that a unit id's range
// gives. Stateless; each caller keeps its own instance.

#include <string_view>

class BattleRoleMth {
public:
    // True for the bosses: ids above 8900 and below 9000.
    bool is_boss_role(std::string_view professionId) const;
    // True for the static objects of the lane: ids above 9000.
    bool is_static_role(std::string_view professionId) const;
};
