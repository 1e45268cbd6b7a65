#pragma once
// One piece of a firefly background: FIREFLIES small lights drifting over
// a WIDTH x HEIGHT area to the right of and below the piece's origin, each
// on its own slow loop, glowing up and fading in turn. The battle's
// firefly strip lays pieces side by side and renews them as the view pans.
//
// The lights' places and rhythms come from the piece's `pattern` number
// alone (no draw from the game's random source), so adding a piece to a
// screen never changes what a seeded fight does. Drawn as small squares, a
// few fills a frame; it only shows.

#include <cstdint>

#include "engine/render/canvas_item.h"

class FireFlyBackgroundEffect : public dl::Node2D {
public:
    static constexpr double WIDTH = 288;
    static constexpr double HEIGHT = 110;
    static constexpr int FIREFLIES = 9;

    explicit FireFlyBackgroundEffect(uint32_t pattern = 0,
                                     std::string name = "FireFlyBackgroundEffect");
    const char* class_name() const override { return "FireFlyBackgroundEffect"; }

    // Where light i is and how bright (0..1) at the piece's present time.
    struct Light {
        dl::Vec2 at;
        double glow;
    };
    Light light(int i) const;
    uint32_t pattern() const { return pattern_; }

    void _process(double delta) override;
    void _draw(const dl::DrawState& state) override;

private:
    uint32_t pattern_;
    double time_ = 0;
};
