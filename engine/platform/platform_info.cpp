/*
 * Settles the name at compile time; the TARGET_OS_IPHONE test must come before the plain Apple
 * one, since __APPLE__ is defined on both.
 */
#include "engine/platform/platform_info.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace dl {

std::string platform_name() {
#if defined(__EMSCRIPTEN__)
    return "HTML5";
#elif defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    return "iOS";
#elif defined(__APPLE__)
    return "macOS";
#elif defined(_WIN32)
    return "Windows";
#else
    return "Linux";
#endif
}

} // namespace dl
