#pragma once
// Pictures of the front end that the build makes itself while no art files
// ship: the title card of the first screen and the main menu, the main
// menu's ball and the frames of its birds. Each is made once and shared.
// A real file at the same asset path takes precedence.

#include "engine/render/texture.h"

namespace menu_art {

// "DEWLANE" in large pixel letters with a shadow, on a transparent ground.
dl::TextureRef title_card();
// The ball the party stands on: a shaded disc `diameter` pixels wide.
dl::TextureRef ball(int diameter);
// A bird's frame: kind 1 or 2 (two colours), wing position 0 up, 1 down.
dl::TextureRef bird(int kind, int wing);

} // namespace menu_art
