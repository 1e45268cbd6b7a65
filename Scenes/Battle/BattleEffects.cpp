#include "Scenes/Battle/BattleEffects.h"

#include "Scenes/Battle/FXEffect/SmokeEffects.h"
#include "Scenes/Battle/FightEffect/ThrownEffects.h"

void register_battle_effects(dl::SceneRegistry& registry) {
    register_thrown_effects(registry);
    register_smoke_effects(registry);
}
