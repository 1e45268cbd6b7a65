/*
 * Builds key-framed animations for opening, closing and shaking a widget from a few figures. The
 * pop clips share the Pop settings and the same rule for the fade time, and put alpha and scale on
 * separate tracks, so that either can be timed alone. The caller adds the returned clip to a
 * player.
 */
#include "Components/Common/Clips.h"

namespace clips {

namespace {
// Any negative fade means the whole clip: length 0.2 with fade -1 gives 0.2, while 0 stays 0 and
// leaves the alpha track out.
double fade_time(const Pop& pop) {
    return pop.fade < 0 ? pop.length : pop.fade;
}
} // namespace

std::shared_ptr<dl::Animation> pop_in(std::string name, const Pop& pop) {
    auto clip = std::make_shared<dl::Animation>(std::move(name), pop.length);
    const dl::Vec2 one{1, 1};
    if (const double fade = fade_time(pop); fade > 0) {
        auto& alpha = clip->value_track(pop.path, "modulate:a");
        if (pop.eased_fade)
            alpha.key(0, 0.0, pop.trans, pop.ease);
        else
            alpha.key(0, 0.0);
        alpha.key(fade, 1.0);
    }
    auto& scale = clip->value_track(pop.path, "scale");
    scale.key(0, pop.scale, pop.trans, pop.ease);
    // The peak must lie between 0 and the length. With scale 0.9, overshoot 1.1, peak 0.12 and
    // length 0.2, the node goes 0.9, 1.1 at 0.12, then 1 at 0.2.
    if (pop.overshoot > 0)
        scale.key(pop.peak, dl::Vec2{pop.overshoot, pop.overshoot}, pop.trans, pop.ease);
    scale.key(pop.length, one);
    return clip;
}

std::shared_ptr<dl::Animation> pop_out(std::string name, const Pop& pop) {
    auto clip = std::make_shared<dl::Animation>(std::move(name), pop.length);
    if (const double fade = fade_time(pop); fade > 0) {
        auto& alpha = clip->value_track(pop.path, "modulate:a");
        const double from = pop.length - fade;
        // Holds the node opaque until a late fade: length 0.3 and fade 0.1 give alpha 1 at 0 and
        // 0.2, then 0 at 0.3. A fade over the whole clip starts at 0 and needs no second key
        // there.
        if (from > 0) alpha.key(0, 1.0);
        if (pop.eased_fade)
            alpha.key(from, 1.0, pop.trans, pop.ease);
        else
            alpha.key(from, 1.0);
        alpha.key(pop.length, 0.0);
    }
    clip->value_track(pop.path, "scale")
        .key(0, dl::Vec2{1, 1}, pop.trans, pop.ease)
        .key(pop.length, pop.scale);
    return clip;
}

std::shared_ptr<dl::Animation> shake(std::string name, double length, double degrees,
                                     std::string path) {
    auto clip = std::make_shared<dl::Animation>(std::move(name), length);
    // Length 0.4 and 8 degrees give -8 at 0.1, 8 at 0.2, -4 at 0.3 and 0 at 0.4.
    const double step = length / 4;
    clip->value_track(std::move(path), "rotation_degrees")
        .key(0, 0.0)
        .key(step, -degrees)
        .key(2 * step, degrees)
        .key(3 * step, -degrees / 2)
        .key(length, 0.0);
    return clip;
}

} // namespace clips
