/*
 * Paints dust puffs pixel by pixel and hands them to the small-effect base class as variants.
 * Constructing an effect walks the blob table and turns each entry into a run of frames, from
 * small and dense to wide and faint, held by its own hidden animated sprite. No code here shows or
 * plays a variant. The small and the big puff share everything but their name and the sizes
 * registered for them.
 */
#include "Scenes/Battle/FXEffect/SmokeEffects.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Scenes/Battle/FightEffect/EffectTimings.h"
#include "Scenes/Battle/RoleFXContainer.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace et = effect_timings;

namespace {

// Filled by position in the registrations, so the order width, height, start radius, end radius
// matters.
struct PuffLook {
    int width;
    int height;
    double r0;
    double r1;
};

// One puff of a variant: its centre as a share of the picture and its size
// as a share of the frame's radius.
struct Blob {
    double x, y, size;
};

// The variants: one big blob trailing a smaller one, two side by side, a
// cluster of three. Drawn facing right: the trail is on the left.
const std::vector<std::vector<Blob>>& variant_blobs() {
    static const std::vector<std::vector<Blob>> blobs = {
        {{0.6, 0.6, 1.0}, {0.3, 0.7, 0.6}},
        {{0.55, 0.55, 0.9}, {0.3, 0.6, 0.8}},
        {{0.6, 0.6, 0.8}, {0.4, 0.45, 0.6}, {0.25, 0.7, 0.5}},
    };
    return blobs;
}

dl::Image puff_frame(const PuffLook& look, const std::vector<Blob>& blobs, double t) {
    dl::Image img(look.width, look.height, 0);
    double r = look.r0 + (look.r1 - look.r0) * t;
    // Halfway, at t = 0.5, alpha is 210 x 0.575 = 120.75, rounded to 121.
    auto alpha = static_cast<uint32_t>(std::lround(210 * (1.0 - 0.85 * t)));
    uint32_t grey = (alpha << 24) | 0xd8d2c4u;
    for (const Blob& b : blobs) {
        double cx = b.x * look.width;
        double cy = b.y * look.height - 1.5 * t; // rises a little
        double br = r * b.size;
        // The loops stay inside the picture, so a blob reaching past an edge is cut off there.
        for (int y = 0; y < look.height; ++y)
            for (int x = 0; x < look.width; ++x) {
                double dx = x + 0.5 - cx;
                double dy = y + 0.5 - cy;
                if (dx * dx + dy * dy <= br * br) img.set(x, y, grey);
            }
    }
    return img;
}

class SmokeEffect : public FXBase {
public:
    SmokeEffect(std::string name, const PuffLook& look) : FXBase(std::move(name)) {
        int v = 0;
        for (const std::vector<Blob>& blobs : variant_blobs()) {
            // The shorter of the blob table and SMOKE_VARIANTS decides how many variants exist.
            if (v >= et::SMOKE_VARIANTS) break;
            auto frames = std::make_shared<dl::SpriteFrames>();
            frames->add_animation("default", et::SMOKE_FPS, false);
            for (int f = 0; f < et::SMOKE_FRAMES; ++f) {
                // Five frames give t = 0, 0.25, 0.5, 0.75 and 1; the max keeps a single-frame
                // setting from dividing by zero.
                double t = static_cast<double>(f) / std::max(1, et::SMOKE_FRAMES - 1);
                frames->add_frame("default", dl::make_texture(puff_frame(look, blobs, t)));
            }
            dl::AnimatedSprite* sprite = add_variant(dl::str("AnimatedSprite", ++v));
            sprite->set_frames(frames);
            // Standing on the ground line.
            sprite->set_offset({0, -look.height / 2.0});
            sprite->hide();
        }
    }
    const char* class_name() const override { return "SmokeEffect"; }
};

} // namespace

void register_smoke_effects(dl::SceneRegistry& registry) {
    register_fx_effect(registry, "Small_Smoke", [] {
        return std::make_unique<SmokeEffect>(
            "Small_Smoke",
            PuffLook{et::SMALL_SMOKE_W, et::SMALL_SMOKE_H, et::SMALL_SMOKE_R0, et::SMALL_SMOKE_R1});
    });
    register_fx_effect(registry, "Big_Smoke", [] {
        return std::make_unique<SmokeEffect>(
            "Big_Smoke",
            PuffLook{et::BIG_SMOKE_W, et::BIG_SMOKE_H, et::BIG_SMOKE_R0, et::BIG_SMOKE_R1});
    });
}
