#pragma once
// The one-use cards of the card library ("once" 2001..2050, "speconce"
// 2051..2100): dropped on a role's card slot outside a fight, a card acts at
// once and is spent. It acts on the lane's units, so it lives beside the
// battle rather than in the card library. Stateless; each caller keeps its
// own instance.

#include <string_view>

#include "engine/core/record.h"

class RoleContainer;
class UnitBattle;

class BattleOnceSacredMth {
public:
    // "2001", "2002", "2003", "2051" heal `roleNode` by 15, 30, 55, 60 hp (no
    // use at full hp); "2052" heals every living role by 25 (no use when none
    // lacks hp); "2004", "2053" bring a fallen role of the run (`roleList` of
    // `battleData`, picked at random) back with 35, 40 hp, on its own slot
    // when free, else on the first free slot (no use without a fallen role
    // or with three living ones). True when the card acted and is spent.
    // Any other id is logged and has no use.
    bool handle_once_sacred(RoleContainer& roles, UnitBattle* roleNode, std::string_view cardId,
                            dl::Record& battleData) const;
};
