#pragma once
// The paths under which the screens are registered (Scenes/Screens.cpp) and
// switched to (`LoadManager::goto_scene`). A screen that leads to another
// names it here, so the screens meet through the loading service and never
// include each other; each screen's class keeps its own path as `PATH`.

inline constexpr const char* FRIST_SCREEN_PATH = "Scenes/FristScreen/FristScreen";
inline constexpr const char* MAIN_MENU_PATH = "Scenes/MainMenu/MainMenu";
inline constexpr const char* HOME_PATH = "Scenes/Home/Home";
inline constexpr const char* BATTLE_PATH = "Scenes/Battle/Battle";
// The developer's gallery (--gallery): registered only then.
inline constexpr const char* GALLERY_PATH = "Scenes/Gallery/Gallery";
