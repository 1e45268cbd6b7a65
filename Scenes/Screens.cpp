#include "Scenes/Screens.h"

#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/BattleUnitKinds.h"
#include "Scenes/Battle/GroundProps/GroundProp.h"
#include "Scenes/Battle/Road/RoadBuffContainer.h"
#include "Scenes/FristScreen/FristScreen.h"
#include "Scenes/Home/Home.h"
#include "Scenes/MainMenu/MainMenu.h"
#include "Scripts/Global/Services.h"
#include "engine/io/scene_registry.h"

void register_game_screens(dl::SceneRegistry& registry) {
    registry.register_path(FristScreen::PATH, FristScreen::factory());
    registry.register_path(MainMenu::PATH, MainMenu::factory());
    Home::register_screen(registry);
    Battle::register_screen(registry);
    // The battle's units, one path per unit id of the unit table.
    if (services().tables) register_battle_units(registry, *services().tables);
    // The rooms' ground props, one path per prop id the tables name.
    if (services().tables) register_ground_props(registry, *services().tables);
    // The road animations, one path per road key.
    if (services().tables) register_road_buff_effects(registry, *services().tables);
}
