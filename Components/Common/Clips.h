#pragma once
// The clips that widgets open, close and shake with, built from a few
// figures instead of key lists written out each time.
//
// A pop-in grows the node at `path` from `scale` to 1 over the clip (cubic,
// ease-out, unless told otherwise), optionally passing a larger scale on the
// way (an overshoot that settles back to 1), while it fades in from
// transparent. A pop-out is the reverse: from 1 to `scale`, fading out. The
// fade is linear over the clip, over its first `fade` seconds (a pop-in) or
// its last (a pop-out), or absent with `fade` 0. Keys that a clip calls go on
// a method track of the returned clip as usual:
//
//     auto open = clips::pop_in("open", {.length = 0.2, .scale = {0.9, 0.9}});
//     open->method_track(".").call(0.1, [this] { _check_open_private_role(); });
//     player->add_animation(open);
//
// A shake turns the node (rotation_degrees) to -d, d, -d/2 and back to 0 at
// even steps over the clip.

#include <memory>
#include <string>

#include "engine/animation/animation.h"

namespace clips {

struct Pop {
    double length = 0.2;
    dl::Vec2 scale{0.9, 0.9}; // the small end
    double fade = -1;         // seconds of the fade; -1: the whole clip; 0: none
    bool eased_fade = false;  // the fade eases like the scale instead of being linear
    dl::Trans trans = dl::Trans::Cubic;
    dl::Ease ease = dl::Ease::Out;
    // A pop-in may pass `overshoot` at `peak` seconds and settle to 1 by the
    // end (0: straight to 1).
    double overshoot = 0;
    double peak = 0;
    std::string path = ".";
};

std::shared_ptr<dl::Animation> pop_in(std::string name, const Pop& pop);
std::shared_ptr<dl::Animation> pop_out(std::string name, const Pop& pop);
std::shared_ptr<dl::Animation> shake(std::string name, double length, double degrees,
                                     std::string path = ".");

} // namespace clips
