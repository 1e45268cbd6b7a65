#pragma once
// The global utility service, reached everywhere as UTILS_METHODS: the
// platform kind and the window settings, and the shared arithmetic of the
// lane, damage ranges and unit stats.

#include <string>

#include "engine/record.h"

class GameWindow;

class Utils {
public:
    // "mobile" on Android and iOS, "web" in a browser, else "pc".
    std::string get_current_os() const;
    // The platform kind for a platform name ("Android", "HTML5", "Linux" ...).
    static std::string os_kind(const std::string& platformName);

    // Window mode: 1 fullscreen, 2 borderless, anything else an ordinary
    // window. Does nothing unless on "pc" with a window.
    void set_game_show_mod(int64_t val);
    // "<width>x<height>": sets the window size and centres it on the screen.
    // A text of another form logs a warning and leaves the window as it is.
    void set_game_resolution(const std::string& val);
    // Reads "<width>x<height>" with positive whole numbers.
    static bool parse_resolution(const std::string& val, int& width, int& height);

    // The window the settings act on (none when headless).
    void set_window(GameWindow* window) { window_ = window; }
    GameWindow* window() const { return window_; }
    // The platform name used for the kind; the build's platform by default.
    void set_platform_name(std::string name) { platform_ = std::move(name); }

private:
    GameWindow* window_ = nullptr;
    std::string platform_;
};
