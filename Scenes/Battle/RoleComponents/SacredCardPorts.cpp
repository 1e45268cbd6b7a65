#include "Scenes/Battle/RoleComponents/SacredCardPorts.h"

#include "Scenes/Battle/BattleInterfacePorts.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/BattleRewardCounts.h"
#include "Scripts/Global/Services.h"
#include "engine/core/scene_tree.h"

dl::Record* SacredCardPorts::battle_run_record() {
    BattleManager* battle = services().battle;
    return battle ? &battle->battle_data : nullptr;
}

dl::Record* SacredCardPorts::working_skill_table() {
    BattleManager* battle = services().battle;
    return battle && battle->battle_role_skill_cache ? &*battle->battle_role_skill_cache : nullptr;
}

BattleRewardsPort* SacredCardPorts::battle_rewards() {
    // The battle screen's rewards bar registers its counters as a service;
    // the same object is the bar that plays the fly-in.
    return dynamic_cast<BattleRewardsPort*>(services().battle_rewards);
}

dl::Vec2 SacredCardPorts::screen_size() {
    return services().tree ? services().tree->canvas_size() : dl::Vec2{};
}
