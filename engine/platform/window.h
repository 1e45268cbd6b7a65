#pragma once
// The game's window on desktops: size, position, fullscreen and borderless
// modes, the screen size. In a headless run, or before the window exists,
// every operation does nothing and says so once.

#include <string>

#include "engine/core/math.h"

struct SDL_Window;

namespace dl {

enum class WindowMode { Windowed, Fullscreen, Borderless };

class Window {
public:
    // The one window of the game.
    static Window& main();

    bool is_open() const { return window_ != nullptr; }

    Vec2 size() const;
    void set_size(int width, int height);
    Vec2 position() const;
    void set_position(int x, int y);
    // Places the window in the middle of its screen: (screen - window) / 2.
    void center();
    // The size of the screen the window is on (the desktop mode).
    Vec2 screen_size() const;

    bool is_fullscreen() const;
    void set_fullscreen(bool on);
    bool is_borderless() const;
    void set_borderless(bool on);
    WindowMode mode() const;
    void set_mode(WindowMode mode);
    void set_title(const std::string& title);

    // ---- engine ----
    SDL_Window* native() const { return window_; }
    void attach(SDL_Window* window) { window_ = window; }

private:
    bool check(const char* what) const;
    SDL_Window* window_ = nullptr;
};

} // namespace dl
