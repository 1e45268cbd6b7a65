#pragma once
// Scenery other families compose their pictures from.

#include <string>

#include "tools/assetgen/canvas.h"

namespace assetgen {

// A battle scene's backdrop, 288 x 162: its sky, far and near layers (the
// lane's floor from y 118), as the battle shows them behind the units.
Canvas scene_backdrop(const std::string& type);

// A part of a backdrop, `w` x `h`, its top left corner at (x, y).
Canvas backdrop_window(const std::string& type, int x, int y, int w, int h);

} // namespace assetgen
