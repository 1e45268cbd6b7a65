#pragma once
// The name of the platform the program was built for, as the game asks it:
// "Windows", "macOS", "Linux", "Android", "iOS" or "HTML5".

#include <string>

namespace dl {

std::string platform_name();

} // namespace dl
