// The settings service's window sizes: the list a screen can show in a
// window (its own size and larger ones left out), with the 4K size spelt
// as it is.

#include <gtest/gtest.h>

#include "Scenes/Overlays/SettingManager/SettingManager.h"

TEST(SettingManagerSizes, AScreenOffersOnlyTheSizesSmallerThanItself) {
    using List = std::vector<std::string>;
    const struct {
        int w, h;
        List expected;
    } cases[] = {
        {1920, 1080, {"1600x900", "1366x768", "1280x720", "800x450"}},
        {3840, 2160, {"2560x1440", "1920x1080", "1600x900", "1366x768", "1280x720", "800x450"}},
        {5120,
         2880,
         {"3840x2160", "2560x1440", "1920x1080", "1600x900", "1366x768", "1280x720", "800x450"}},
        // A tall screen narrower than a size leaves it out too.
        {1440, 2560, {"1366x768", "1280x720", "800x450"}},
        {800, 450, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingManager::resolutions_for_screen(c.w, c.h), c.expected)
            << c.w << "x" << c.h;
}
