#pragma once
// Settings of the edition, chosen when the program is built (CMake cache
// entries): whether this is the demo edition, and the three addresses of
// its link buttons on the main menu (a store page, a video-site page and a
// social account). An empty address hides its button.

#include <string>

namespace edition {

bool is_demo();
const std::string& store_link();
const std::string& video_link();
const std::string& social_link();

} // namespace edition
