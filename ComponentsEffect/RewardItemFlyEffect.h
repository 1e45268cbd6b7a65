#pragma once
// One reward item flying in an arc to its counter: launched from the start
// point with a random push, pulled by a constant acceleration chosen so that
// it reaches the target, spinning, with a trail of particles in the reward's colour. On
// arrival the counter plays its clip "toBig" with a sound, and the item
// frees itself.

#include <string>

#include "engine/core/record.h"
#include "engine/render/canvas_item.h"

namespace dl {
class ParticleEmitter;
class Sprite;
} // namespace dl

class RewardItemFlyEffect : public dl::Node2D {
public:
    // The flight of an item whose target is within a pixel of its own height
    // and that is not pushed down: it would otherwise arrive at once, see
    // launch().
    static constexpr double MIN_FLIGHT_TIME = 0.4;

    explicit RewardItemFlyEffect(std::string name = "RewardItemFlyEffect");
    const char* class_name() const override { return "RewardItemFlyEffect"; }

    std::string rewardType;
    bool isTurned = true;
    double turnedPower = 0;
    dl::Vec2 launchPower;
    double xa = 0, ya = 0;
    bool launched = false;
    dl::Vec2 velocity;
    dl::Vec2 startedPosi, targetPosi;

    // The trail colour of a reward type; false for a type the effect does
    // not know.
    static bool trail_color(const std::string& type, dl::Color& out);
    // The picture of a type ("sacred" shows the card figure instead).
    static std::string image_path(const std::string& type);

    void play_effect(const std::string& type, dl::Node* counter, dl::Vec2 start, dl::Vec2 target,
                     const dl::Record& params = dl::Record::object());
    // Launches with a given push (play_effect draws one).
    void launch(dl::Vec2 push);
    double flight_time() const { return flight_time_; }
    dl::Node* rewardNode() const { return rewardNode_.get(); }
    dl::Color trail() const { return trail_; }
    dl::ParticleEmitter* trail_emitter() const { return trail_emitter_; }

    void step(double dt);
    void _process(double dt) override { step(dt); }
    void _enter_tree() override;

private:
    void arrive();

    dl::Ref<dl::Node> rewardNode_;
    dl::ParticleEmitter* trail_emitter_;
    dl::Sprite* image_;
    dl::Sprite* card_;
    dl::Color trail_{1, 1, 1, 1};
    double flight_time_ = 0;
    double flown_ = 0;
    bool approach_from_below_ = true;
    bool adjusted_ = false;
};
