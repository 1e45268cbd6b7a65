/*
 * Forwards each window setting to the platform's main window, fetched again on each call, so the
 * object keeps no state of its own; fractional sizes and positions become whole numbers on the
 * way.
 */
#include "Scripts/Global/DesktopWindow.h"

#include <cmath>

#include "engine/platform/window.h"

bool DesktopWindow::is_fullscreen() const {
    return dl::Window::main().is_fullscreen();
}
void DesktopWindow::set_fullscreen(bool on) {
    dl::Window::main().set_fullscreen(on);
}
bool DesktopWindow::is_borderless() const {
    return dl::Window::main().is_borderless();
}
void DesktopWindow::set_borderless(bool on) {
    dl::Window::main().set_borderless(on);
}
dl::Vec2 DesktopWindow::size() const {
    return dl::Window::main().size();
}
// Rounds to the nearest whole number: 1279.6 becomes 1280, where a bare cast would cut it to 1279.
void DesktopWindow::set_size(dl::Vec2 s) {
    dl::Window::main().set_size(static_cast<int>(std::lround(s.x)),
                                static_cast<int>(std::lround(s.y)));
}
// Floor goes to the lower number on both sides of zero: -0.5 gives -1, where a cast would give 0.
void DesktopWindow::set_position(dl::Vec2 p) {
    dl::Window::main().set_position(static_cast<int>(std::floor(p.x)),
                                    static_cast<int>(std::floor(p.y)));
}
dl::Vec2 DesktopWindow::screen_size() const {
    return dl::Window::main().screen_size();
}
