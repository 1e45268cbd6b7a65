/*
 * Draws drifting, pulsing lights whose state is computed afresh from the pattern number and the
 * elapsed time. Only the clock advances per frame; light() derives place and glow from it, and
 * _draw paints the result, so nothing is stored per light.
 */
#include "ComponentsEffect/FireFlyBackgroundEffect.h"

#include <cmath>

#include "engine/render/renderer.h"

namespace {

constexpr double TAU = 6.283185307179586;
// Drift of a light around its home, in px.
constexpr double DRIFT_X = 9;
constexpr double DRIFT_Y = 5;
const dl::Color CORE{1.0, 0.95, 0.55, 1};
const dl::Color HALO{0.85, 1.0, 0.45, 0.35};

// A fraction 0..1 from a whole number: a small integer hash, so pieces of
// different patterns scatter their lights differently.
double unit(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    // The low 24 bits divided by 2^24 give 0 up to, but not including, 1.
    return static_cast<double>(v & 0xffffffU) / static_cast<double>(0x1000000U);
}

} // namespace

FireFlyBackgroundEffect::FireFlyBackgroundEffect(uint32_t pattern, std::string name)
    : dl::Node2D(std::move(name)), pattern_(pattern) {
    set_process(true);
}

FireFlyBackgroundEffect::Light FireFlyBackgroundEffect::light(int i) const {
    // Each light reads k + 1 to k + 5, so a step of 7 keeps lights apart: pattern 0 uses 1 to 5,
    // then 8 to 12. Its last light ends at 61, below the 131 where pattern 1 begins.
    const uint32_t k = pattern_ * 131U + static_cast<uint32_t>(i) * 7U;
    // Homes spread across the width (one band each) at random heights.
    const double homeX = WIDTH * (static_cast<double>(i) + unit(k + 1)) / FIREFLIES;
    // Homes lie between 5 and 105, so a 5 px drift stays within the height of 110.
    const double homeY = DRIFT_Y + (HEIGHT - 2 * DRIFT_Y) * unit(k + 2);
    const double speed = 0.25 + 0.35 * unit(k + 3);
    const double phase = TAU * unit(k + 4);
    // One sideways swing takes 4 / speed seconds, about 6.7 to 16.
    const double t = time_ * speed * TAU / 4;
    const dl::Vec2 at{homeX + DRIFT_X * std::sin(t + phase),
                      homeY + DRIFT_Y * std::sin(t * 1.7 + phase * 2)};
    const double pulse = 0.5 + 0.5 * std::sin(time_ * (1.1 + unit(k + 5)) + phase * 3);
    // Squaring keeps lights dim for longer: a half pulse glows at 0.25.
    return {at, pulse * pulse};
}

void FireFlyBackgroundEffect::_process(double delta) {
    time_ += delta;
}

void FireFlyBackgroundEffect::_draw(const dl::DrawState& state) {
    if (!state.renderer) return;
    for (int i = 0; i < FIREFLIES; ++i) {
        const Light l = light(i);
        if (l.glow < 0.05) continue;
        // Whole-pixel positions keep the one-pixel core centred in its 3 x 3 halo.
        const dl::Vec2 p{std::round(l.at.x), std::round(l.at.y)};
        dl::Color halo = HALO * state.modulate;
        halo.a *= l.glow;
        state.renderer->fill_rect(state.transform, {p - dl::Vec2{1, 1}, {3, 3}}, halo);
        dl::Color core = CORE * state.modulate;
        core.a *= l.glow;
        state.renderer->fill_rect(state.transform, {p, {1, 1}}, core);
    }
}
