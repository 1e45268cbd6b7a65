#pragma once
// The game's window settings without a window (--headless): the picture the
// frames are drawn into stands in for the window, so the archive's window
// size decides the size of a window screenshot as it decides the window's
// size on a desktop. There is no screen: its size is unknown (0 x 0, so the
// settings dialog offers every size), and the window modes are only kept, a
// fullscreen picture keeping the size it has.

#include <functional>

#include "Scripts/Global/GameWindow.h"

class HeadlessWindow : public GameWindow {
public:
    // `resize` makes the drawn picture that many pixels wide and high.
    HeadlessWindow(dl::Vec2 size, std::function<void(int, int)> resize);

    bool is_fullscreen() const override { return fullscreen_; }
    void set_fullscreen(bool on) override { fullscreen_ = on; }
    bool is_borderless() const override { return borderless_; }
    void set_borderless(bool on) override { borderless_ = on; }
    dl::Vec2 size() const override { return size_; }
    // Whole pixels, from 1 to 8192 each way.
    void set_size(dl::Vec2 size) override;
    void set_position(dl::Vec2) override {}
    dl::Vec2 screen_size() const override { return {0, 0}; }

private:
    dl::Vec2 size_;
    std::function<void(int, int)> resize_;
    bool fullscreen_ = false;
    bool borderless_ = false;
};
