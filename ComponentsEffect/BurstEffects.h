#pragma once
// Effects that are created for a moment: a puff of smoke with its sound,
// and a burst of fireworks. Each starts its clip "start" when it enters
// the screen and frees itself once its last particle has died.

#include <memory>
#include <vector>

#include "engine/render/canvas_item.h"

namespace dl {
class Animation;
class AnimationPlayer;
class ParticleEmitter;
} // namespace dl

class BurstEffect : public dl::Node2D {
public:
    explicit BurstEffect(std::string name) : dl::Node2D(std::move(name)) {}
    const char* class_name() const override { return "BurstEffect"; }

    dl::AnimationPlayer* animation_player() const { return anim_; }
    const std::vector<dl::ParticleEmitter*>& emitters() const { return emitters_; }
    void _ready() override;

protected:
    // Adds a one-shot emitter that waits for the clip to start it.
    dl::ParticleEmitter* add_emitter(const std::string& name);
    // Builds the clip "start" (after the emitters were added).
    void make_player(std::shared_ptr<dl::Animation> clip);
    // What the start does besides the clip (a sound).
    virtual void _on_started() {}

private:
    void emitter_finished();
    std::vector<dl::ParticleEmitter*> emitters_;
    dl::AnimationPlayer* anim_ = nullptr;
    size_t finished_ = 0;
};

// A puff of smoke that rises and fades, with the sound "SmokeBomb".
class SmokeParticlesEffect : public BurstEffect {
public:
    explicit SmokeParticlesEffect(std::string name = "SmokeParticlesEffect");
    const char* class_name() const override { return "SmokeParticlesEffect"; }

protected:
    void _on_started() override;
};

// Three bursts of sparks in turn, each in its own colours.
class FireworksParticlesEffect : public BurstEffect {
public:
    static constexpr int BURSTS = 3;
    static constexpr double BURST_GAP = 0.25;

    explicit FireworksParticlesEffect(std::string name = "FireworksParticlesEffect");
    const char* class_name() const override { return "FireworksParticlesEffect"; }
};
