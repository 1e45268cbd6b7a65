/*
 * Hands one registry to the registration function of each effect family in turn, so a new family
 * needs its include and its call here to be registered along with the others.
 */
#include "Scenes/Battle/BattleEffects.h"

#include "Scenes/Battle/FXEffect/SmokeEffects.h"
#include "Scenes/Battle/FightEffect/AreaStrikeEffects.h"
#include "Scenes/Battle/FightEffect/BattlePropEffect.h"
#include "Scenes/Battle/FightEffect/ThrownEffects.h"
#include "Scenes/Battle/Road/RoadEffects.h"
#include "Scenes/Battle/Weather/WeatherPanel.h"

void register_battle_effects(dl::SceneRegistry& registry) {
    register_thrown_effects(registry);
    register_area_strike_effects(registry);
    register_smoke_effects(registry);
    register_road_effects(registry);
    register_weather_effects(registry);
    register_battle_prop_effect(registry);
}
