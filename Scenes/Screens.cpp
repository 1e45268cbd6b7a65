#include "Scenes/Screens.h"

#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/BattleUnitKinds.h"
#include "Scenes/Home/Home.h"
#include "Scenes/PlaceholderScreen.h"
#include "Scripts/Global/Services.h"
#include "engine/io/scene_registry.h"

void register_game_screens(dl::SceneRegistry& registry) {
    // The main menu stands as a plain screen until it is built.
    registry.register_path("Scenes/MainMenu/MainMenu",
                           PlaceholderScreen::factory("MainMenu", "Placeholder_MainMenu_Title",
                                                      "Scenes/Home/Home",
                                                      "Placeholder_MainMenu_Next"));
    Home::register_screen(registry);
    Battle::register_screen(registry);
    // The battle's units, one path per unit id of the unit table.
    if (services().tables) register_battle_units(registry, *services().tables);
}
