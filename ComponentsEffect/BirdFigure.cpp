/*
 * Builds the nodes of a small bird and switches between its flying and perched looks. The struct
 * keeps plain pointers to children that the owner node holds, so it is usable only while that
 * owner lives.
 */
#include "ComponentsEffect/BirdFigure.h"

#include <memory>
#include <string>

#include "engine/animation/animation.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/assets.h"
#include "engine/render/sprite.h"

namespace {

constexpr const char* FOLDER = "Assets/Images/Home/Effect/";
constexpr int FLY_FRAMES = 2;
constexpr double FLY_FPS = 8.0;

std::shared_ptr<dl::SpriteFrames> bird_frames() {
    auto frames = std::make_shared<dl::SpriteFrames>();
    for (int clip = 1; clip <= 2; ++clip) {
        // Clip 2, frame 1 loads "brid-fly-2-1".
        const std::string name = dl::str("fly-", clip);
        frames->add_animation(name, FLY_FPS, true);
        for (int f = 0; f < FLY_FRAMES; ++f)
            frames->add_frame(name, dl::assets::image(dl::str(FOLDER, "brid-", name, "-", f)));
    }
    return frames;
}

} // namespace

BirdFigure BirdFigure::build(dl::Node2D& owner) {
    BirdFigure f;
    f.fly = owner.make_child<dl::AnimatedSprite>("FlySprite");
    f.fly->set_frames(bird_frames());
    f.still = owner.make_child<dl::Sprite>("StillSprite");
    f.still->set_texture_path(std::string(FOLDER) + "brid-still");
    // The lift sits in the offset because the perching clips write position:y and would overwrite
    // a lift placed there.
    f.still->set_offset({0, -3});
    f.still->hide();
    f.perch = owner.make_child<dl::AnimationPlayer>("AnimationPlayer");
    for (int k = 1; k <= PERCH_CLIPS; ++k) {
        // Clips last from 0.8 s (k = 1) to 1.6 s (k = 5).
        const double len = 0.6 + 0.2 * k;
        auto clip = std::make_shared<dl::Animation>(dl::str("init-", k), len);
        clip->set_loop(true);
        // The hop peaks at 30% of the clip; k % 3 makes it 1, 2, 0, 1 and 2 px for k = 1 to 5.
        clip->value_track("StillSprite", "position:y")
            .key(0, 0.0)
            .key(len * 0.3, -(k % 3) * 1.0)
            .key(len * 0.6, 0.0);
        // Odd k tilts negative and even k positive: -10, 20, 0, 10 and -20 degrees for k = 1 to 5.
        clip->value_track("StillSprite", "rotation_degrees")
            .key(0, 0.0)
            .key(len * 0.5, (k % 2 == 0 ? 1 : -1) * 10.0 * (k % 3))
            .key(len, 0.0);
        f.perch->add_animation(clip);
    }
    return f;
}

// Takes one draw from the shared random source and does not unhide the sprite; after perching,
// show_flying is needed too.
void BirdFigure::play_random_fly() const {
    fly->play(dl::rng().next_u64() % 2 == 0 ? "fly-1" : "fly-2");
}

void BirdFigure::perch_with(int k) const {
    fly->stop();
    fly->hide();
    still->show();
    perch->play(dl::str("init-", k));
}

void BirdFigure::show_flying() const {
    fly->show();
    still->hide();
    perch->stop(false);
}
