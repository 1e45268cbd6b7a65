#pragma once
// What the game asks of the window: its mode, size and place. The platform
// layer provides the real window; without one (headless, tests) a caller
// may leave it unset and the window settings do nothing.

#include "engine/core/math.h"

class GameWindow {
public:
    virtual ~GameWindow() = default;
    virtual bool is_fullscreen() const = 0;
    virtual void set_fullscreen(bool on) = 0;
    virtual bool is_borderless() const = 0;
    virtual void set_borderless(bool on) = 0;
    virtual dl::Vec2 size() const = 0;
    virtual void set_size(dl::Vec2 size) = 0;
    virtual void set_position(dl::Vec2 position) = 0;
    virtual dl::Vec2 screen_size() const = 0;
};
