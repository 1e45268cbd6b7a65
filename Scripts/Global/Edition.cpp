#include "Scripts/Global/Edition.h"

// The build gives these to this file alone, so changing them rebuilds
// nothing else.
#ifndef DEWLANE_DEMO
#define DEWLANE_DEMO 1
#endif
#ifndef DEWLANE_LINK_STORE
#define DEWLANE_LINK_STORE ""
#endif
#ifndef DEWLANE_LINK_VIDEO
#define DEWLANE_LINK_VIDEO ""
#endif
#ifndef DEWLANE_LINK_SOCIAL
#define DEWLANE_LINK_SOCIAL ""
#endif

namespace edition {

bool is_demo() {
    return DEWLANE_DEMO != 0;
}

const std::string& store_link() {
    static const std::string s = DEWLANE_LINK_STORE;
    return s;
}

const std::string& video_link() {
    static const std::string s = DEWLANE_LINK_VIDEO;
    return s;
}

const std::string& social_link() {
    static const std::string s = DEWLANE_LINK_SOCIAL;
    return s;
}

} // namespace edition
