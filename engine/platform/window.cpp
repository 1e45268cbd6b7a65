/*
 * Wraps the one SDL window behind calls that the game can make at any time, even when there is no
 * window. The pointer is borrowed: the platform attaches it after creating the window and clears
 * it before destroying it. Sizes, positions and modes are asked of SDL on every call instead of
 * being stored, so changes made by the user show up too.
 */
#include "engine/platform/window.h"

#include <SDL.h>

#include <cstring>

#include "engine/core/log.h"

namespace dl {

Window& Window::main() {
    static Window w;
    return w;
}

// Guards the operations below. The log key holds the operation's name, so calling size() every
// frame without a window gives one line, and a later set_title still gets its own.
bool Window::check(const char* what) const {
    if (window_) return true;
    if (log::once(str("window:", what)))
        log::print(str("[Window] no window (headless run): ", what, " does nothing"));
    return false;
}

Vec2 Window::size() const {
    if (!check("size")) return {};
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {double(w), double(h)};
}

void Window::set_size(int width, int height) {
    if (!check("set_size")) return;
    if (width < 1 || height < 1) {
        log::warn(str("[Window] refused size ", width, "x", height));
        return;
    }
    SDL_SetWindowSize(window_, width, height);
}

Vec2 Window::position() const {
    if (!check("position")) return {};
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    return {double(x), double(y)};
}

void Window::set_position(int x, int y) {
    if (!check("set_position")) return;
    SDL_SetWindowPosition(window_, x, y);
}

Vec2 Window::screen_size() const {
    if (!check("screen_size")) return {};
    int display = SDL_GetWindowDisplayIndex(window_);
    SDL_DisplayMode mode;
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) return {};
    return {double(mode.w), double(mode.h)};
}

// Starts from the display's origin, which matters with several screens: on a second screen at x =
// 1920, 1920 wide, a window of 800 goes to 1920 + 560 = 2480.
void Window::center() {
    if (!check("center")) return;
    int display = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect bounds{0, 0, 0, 0};
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return;
    Vec2 s = size();
    SDL_SetWindowPosition(window_, bounds.x + (bounds.w - int(s.x)) / 2,
                          bounds.y + (bounds.h - int(s.y)) / 2);
}

bool Window::is_fullscreen() const {
    if (!check("is_fullscreen")) return false;
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Uses the desktop kind of fullscreen, which covers the screen without changing its video mode.
void Window::set_fullscreen(bool on) {
    if (!check("set_fullscreen")) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log::warn(str("[Window] fullscreen ", on ? "on" : "off", " failed: ", SDL_GetError()));
}

bool Window::is_borderless() const {
    if (!check("is_borderless")) return false;
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_BORDERLESS) != 0;
}

void Window::set_borderless(bool on) {
    if (!check("set_borderless")) return;
    SDL_SetWindowBordered(window_, on ? SDL_FALSE : SDL_TRUE);
}

// Returns Windowed silently when there is no window. Fullscreen is tested first, so it wins if
// both flags are set.
WindowMode Window::mode() const {
    if (!window_) return WindowMode::Windowed;
    if (is_fullscreen()) return WindowMode::Fullscreen;
    if (is_borderless()) return WindowMode::Borderless;
    return WindowMode::Windowed;
}

// Leaves the other special mode before entering the new one, so that the two flags do not pile up
// and returning to Windowed finds a plain window.
void Window::set_mode(WindowMode mode) {
    if (!check("set_mode")) return;
    switch (mode) {
    case WindowMode::Fullscreen:
        if (is_borderless()) set_borderless(false);
        set_fullscreen(true);
        break;
    case WindowMode::Borderless:
        if (is_fullscreen()) set_fullscreen(false);
        set_borderless(true);
        break;
    case WindowMode::Windowed:
        if (is_fullscreen()) set_fullscreen(false);
        if (is_borderless()) set_borderless(false);
        break;
    }
}

void Window::set_title(const std::string& title) {
    if (!check("set_title")) return;
    SDL_SetWindowTitle(window_, title.c_str());
}

} // namespace dl
