#pragma once
// The game's window settings on the platform's real window.

#include "Scripts/Global/GameWindow.h"

class DesktopWindow : public GameWindow {
public:
    bool is_fullscreen() const override;
    void set_fullscreen(bool on) override;
    bool is_borderless() const override;
    void set_borderless(bool on) override;
    dl::Vec2 size() const override;
    void set_size(dl::Vec2 size) override;
    void set_position(dl::Vec2 position) override;
    dl::Vec2 screen_size() const override;
};
