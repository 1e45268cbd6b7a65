#include "Scenes/Screens.h"

#include "Scenes/Battle/BattleUnitKinds.h"
#include "Scenes/FristScreen/FristScreen.h"
#include "Scenes/MainMenu/MainMenu.h"
#include "Scenes/PlaceholderScreen.h"
#include "Scripts/Global/Services.h"
#include "engine/io/scene_registry.h"

void register_game_screens(dl::SceneRegistry& registry) {
    registry.register_path(FristScreen::PATH, FristScreen::factory());
    registry.register_path(MainMenu::PATH, MainMenu::factory());
    // The camp and the battle stand as plain screens until they are built.
    registry.register_path("Scenes/Home/Home",
                           PlaceholderScreen::factory("Home", "Placeholder_Home_Title",
                                                      "Scenes/MainMenu/MainMenu",
                                                      "Placeholder_Home_Next"));
    if (!registry.exists("Scenes/Battle/Battle"))
        registry.register_path("Scenes/Battle/Battle",
                               PlaceholderScreen::factory("Battle", "Placeholder_Battle_Title",
                                                          "Scenes/MainMenu/MainMenu",
                                                          "Placeholder_Home_Next"));
    // The battle's units, one path per unit id of the unit table.
    if (services().tables) register_battle_units(registry, *services().tables);
}
