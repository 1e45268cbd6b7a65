/*
 * Fills a strip with rows of grass tufts, each a sprite with its own picture and sway.
 */
#include "Components/Common/Ground.h"

#include <cmath>

#include "engine/core/random.h"

GroundGrass::GroundGrass(std::string name) : dl::Sprite(std::move(name)) {
    set_centered(false);
    set_effect("sway");
}

void GroundGrass::set_tuft(int k) {
    set_texture_path("Assets/Images/MainMenu/Ground/menu-ground-" + std::to_string(k));
    // With centring off, lifting the picture by its full height puts its foot on the node's
    // position; without a texture the offset is 0.
    set_offset({0, texture() ? -static_cast<double>(texture()->height()) : 0.0});
}

Ground::Ground(std::string name) : dl::Node2D(std::move(name)) {}

void Ground::render_grass() {
    dl::Random& rng = dl::rng();
    for (int r = 0; r < ROWS; ++r) {
        for (int n = 0; n < GrassLineNumber; ++n) {
            auto* tuft = make_child<GroundGrass>(dl::str("GroundGrass_", r, "_", n));
            // Row 2, tuft 10 stands at x = 5.2 + 78 = 83.2 and y = 2, so the rows interleave
            // instead of lining up.
            tuft->set_position({ROW_SHIFT * r + STEP * n, static_cast<double>(r)});
            tuft->set_tuft(static_cast<int>(rng.range_int(1, 9)));
            // Neighbours sway out of step.
            tuft->set_effect_param("offset", rng.range_real(0, 2 * M_PI));
            tuft->set_effect_param("speed", rng.range_real(1, 2));
        }
    }
}
