#include "Scripts/Global/HeadlessWindow.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"

HeadlessWindow::HeadlessWindow(dl::Vec2 size, std::function<void(int, int)> resize)
    : size_(size), resize_(std::move(resize)) {}

namespace {
// The largest picture made: an 8K screen each way (a window size in the
// archive can be any six-digit number).
constexpr double MOST = 8192;
} // namespace

void HeadlessWindow::set_size(dl::Vec2 size) {
    if (size.x > MOST || size.y > MOST)
        dl::log::warn(dl::str("[HeadlessWindow] a window of ", size.x, "x", size.y,
                              " is drawn at most ", MOST, " pixels each way"));
    const int w = static_cast<int>(std::lround(std::clamp(size.x, 1.0, MOST)));
    const int h = static_cast<int>(std::lround(std::clamp(size.y, 1.0, MOST)));
    size_ = {static_cast<double>(w), static_cast<double>(h)};
    if (resize_) resize_(w, h);
}
