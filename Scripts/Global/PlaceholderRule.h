#pragma once
// The game's rule for the placeholders that stand in for its missing
// pictures, handed to the engine (`dl::assets::set_placeholder_rule`) at
// start-up. By path, the first that matches (case ignored); other paths are
// left to the engine's rule (backgrounds, panels, buttons, icons, pictures):
//
//   | path                                   | kind       | size    |
//   |----------------------------------------|------------|---------|
//   | last part "head" or ending "-head"     | head       | 16x16   |
//   | ".../Role/<id>..." or ".../Enemy/<id>" | unit       | 24x32   |
//   |   the same with a boss id              | boss       | 40x48   |
//   |   the same with a static object's id   | lane prop  | 20x20   |
//   | "/Particles/"                          | particle   | 6x6     |
//   | "/Skill/"                              | icon       | 16x16   |
//   | "Battle/SacredProps/"                  | card       | 24x32   |
//   | "SacredProps/", "/Props/", "/bag/"     | prop       | 16x16   |
//
// A unit's id (GameIds.h ranges) labels it and gives its colour; ids from
// the enemies' range on, and any under an "Enemy" folder, look left.

#include <optional>
#include <string_view>

#include "engine/render/assets.h"

std::optional<dl::assets::PlaceholderInfo> game_placeholder_info(std::string_view path);

// Hands game_placeholder_info to the engine.
void install_game_placeholder_rule();
