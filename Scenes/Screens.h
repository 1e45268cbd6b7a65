#pragma once
// Registers every screen of the game under its path.

namespace dl {
class SceneRegistry;
}

void register_game_screens(dl::SceneRegistry& registry);
