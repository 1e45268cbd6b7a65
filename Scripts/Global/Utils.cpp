#include "Scripts/Global/Utils.h"

#include <charconv>

#include "Scripts/Global/GameWindow.h"
#include "engine/log.h"
#include "engine/platform_info.h"

std::string Utils::os_kind(const std::string& name) {
    if (name == "Android" || name == "iOS") return "mobile";
    if (name == "HTML5") return "web";
    return "pc";
}

std::string Utils::get_current_os() const {
    return os_kind(platform_.empty() ? dl::platform_name() : platform_);
}

void Utils::set_game_show_mod(int64_t val) {
    if (get_current_os() != "pc" || !window_) return;
    if (val == 1) {
        if (window_->is_borderless()) window_->set_borderless(false);
        window_->set_fullscreen(true);
    } else if (val == 2) {
        if (window_->is_fullscreen()) window_->set_fullscreen(false);
        window_->set_borderless(true);
    } else {
        if (window_->is_fullscreen()) window_->set_fullscreen(false);
        if (window_->is_borderless()) window_->set_borderless(false);
    }
}

bool Utils::parse_resolution(const std::string& val, int& width, int& height) {
    size_t x = val.find('x');
    if (x == std::string::npos || val.find('x', x + 1) != std::string::npos) return false;
    auto read = [](std::string_view s, int& out) {
        if (s.empty() || s.size() > 6) return false;
        for (char c : s)
            if (c < '0' || c > '9') return false;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size() && out > 0;
    };
    std::string_view sv(val);
    return read(sv.substr(0, x), width) && read(sv.substr(x + 1), height);
}

void Utils::set_game_resolution(const std::string& val) {
    if (get_current_os() != "pc") return;
    int w = 0, h = 0;
    if (!parse_resolution(val, w, h)) {
        dl::log::warn(dl::str("[Utils] set_game_resolution: not a window size: \"", val, "\""));
        return;
    }
    if (!window_) return;
    dl::Vec2 size{static_cast<double>(w), static_cast<double>(h)};
    window_->set_size(size);
    dl::Vec2 screen = window_->screen_size();
    window_->set_position((screen - size) * 0.5);
}
