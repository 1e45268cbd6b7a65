#pragma once
// The small icons other families draw inside their pictures too (a card
// shows its skill, a shop its prop, a map card the rewards of its room):
// drawn by interface.cpp, where each has its own asset path as well.

#include <string>

#include "tools/assetgen/canvas.h"

namespace assetgen {

// A battle prop by id (a potion, a worm, a doll...), s x s.
Canvas battle_prop(const std::string& id, int s);
// Coins and the three materials ("coin", "5001", "5002", "5003"), s x s.
Canvas material(const std::string& id, int s);
// The run's currency, a drop of dew, s x s.
Canvas dew(int s);
// A skill's icon (16 x 16): a symbol for its kind, coloured by its owner.
Canvas skill_icon(const std::string& skillId);
// A status icon by buff key, s x s.
Canvas buff_icon(const std::string& key, int s);
// The colour of a road by its key and element.
Argb road_colour(const std::string& key, const std::string& element);
Canvas road_icon(const std::string& key, const std::string& element, int s);
Canvas weather_icon(const std::string& key, const std::string& element, int s);

} // namespace assetgen
