#include "Scenes/Screens.h"

#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/BattleUnitKinds.h"
#include "Scenes/FristScreen/FristScreen.h"
#include "Scenes/MainMenu/MainMenu.h"
#include "Scenes/PlaceholderScreen.h"
#include "Scripts/Global/Services.h"
#include "engine/io/scene_registry.h"

void register_game_screens(dl::SceneRegistry& registry) {
    registry.register_path(FristScreen::PATH, FristScreen::factory());
    registry.register_path(MainMenu::PATH, MainMenu::factory());
    // The camp stands as a plain screen until it is built.
    registry.register_path("Scenes/Home/Home",
                           PlaceholderScreen::factory("Home", "Placeholder_Home_Title",
                                                      "Scenes/MainMenu/MainMenu",
                                                      "Placeholder_Home_Next"));
    Battle::register_screen(registry);
    // The battle's units, one path per unit id of the unit table.
    if (services().tables) register_battle_units(registry, *services().tables);
}
