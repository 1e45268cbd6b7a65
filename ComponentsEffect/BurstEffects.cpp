/*
 * Runs short particle effects that remove themselves. A derived constructor adds its emitters
 * switched off, then hands make_player a clip named "start" whose method calls switch them on.
 * Entering the tree plays that clip, and the emitters' finished signals are counted until the node
 * queues its own deletion.
 */
#include "ComponentsEffect/BurstEffects.h"

#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/animation.h"
#include "engine/render/particles.h"

dl::ParticleEmitter* BurstEffect::add_emitter(const std::string& name) {
    auto* e = make_child<dl::ParticleEmitter>(name);
    // A one-shot emitter comes to an end and reports it; the count in emitter_finished depends on
    // that.
    e->set_one_shot(true);
    e->set_emitting(false);
    e->finished.connect(this, &BurstEffect::emitter_finished);
    emitters_.push_back(e);
    return e;
}

void BurstEffect::make_player(std::shared_ptr<dl::Animation> clip) {
    anim_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    anim_->add_animation(std::move(clip));
}

void BurstEffect::_ready() {
    // An effect that built no player skips the clip but still gets its _on_started call.
    if (anim_) anim_->play("start");
    _on_started();
}

// Counts reports, whichever emitter sends them: fireworks go on the third, smoke on the first. An
// emitter that was added but never started would keep the node alive.
void BurstEffect::emitter_finished() {
    // Freed when every burst has ended.
    if (++finished_ >= emitters_.size()) queue_free();
}

// ---------------- smoke ----------------

SmokeParticlesEffect::SmokeParticlesEffect(std::string name) : BurstEffect(std::move(name)) {
    dl::ParticleEmitter* smoke = add_emitter("Smoke");
    smoke->set_texture_path("Assets/Particles/smoke");
    smoke->set_amount(14);
    smoke->set_lifetime(0.6);
    smoke->set_explosiveness(0.9);
    smoke->set_emission_shape(dl::ParticleEmitter::Shape::Box);
    smoke->set_box_extents({4, 3});
    smoke->set_direction({0, -1});
    smoke->set_spread(180);
    smoke->set_initial_velocity(12, 28);
    // Y grows downwards, so this negative pull makes the smoke rise.
    smoke->set_gravity({0, -12});
    smoke->set_damping(20, 30);
    smoke->set_scale_range(0.8, 1.3);
    smoke->set_scale_curve({{0, 0.6}, {0.4, 1.2}, {1, 1.6}});
    smoke->set_color(dl::Color(0.85, 0.85, 0.85, 1));
    smoke->set_color_ramp({{0.0, dl::Color(1, 1, 1, 0.9)}, {1.0, dl::Color(1, 1, 1, 0)}});
    auto clip = std::make_shared<dl::Animation>("start", 0.6);
    // The emitter and the player are children of the same effect, so the captured pointer is used
    // only within that effect's own clip.
    clip->method_track(".").call(0, [smoke] { smoke->set_emitting(true); });
    make_player(clip);
}

void SmokeParticlesEffect::_on_started() {
    // With no audio service the smoke simply plays silently.
    if (AudioManager* a = services().audio) a->play_once_repeat_effect("SmokeBomb");
}

// ---------------- fireworks ----------------

FireworksParticlesEffect::FireworksParticlesEffect(std::string name)
    : BurstEffect(std::move(name)) {
    // Each burst: where it stands and its two colours.
    const struct {
        dl::Vec2 at;
        dl::Color from, to;
    } bursts[BURSTS] = {
        {{-20, -10}, dl::Color(1.0, 0.85, 0.3), dl::Color(1.0, 0.35, 0.2)},
        {{18, -22}, dl::Color(0.55, 0.9, 1.0), dl::Color(0.35, 0.45, 1.0)},
        {{2, 4}, dl::Color(1.0, 0.6, 0.9), dl::Color(0.7, 1.0, 0.5)},
    };
    // The clip lasts 0.75 s, yet the last burst starts at 0.5 s with particles living 0.9 s. The
    // clip's end therefore cannot serve as the moment to free the node.
    auto clip = std::make_shared<dl::Animation>("start", BURST_GAP * BURSTS);
    for (int i = 0; i < BURSTS; ++i) {
        const std::string name_i = "Burst" + std::to_string(i + 1);
        dl::ParticleEmitter* e = add_emitter(name_i);
        e->set_position(bursts[i].at);
        e->set_amount(24);
        e->set_lifetime(0.9);
        e->set_explosiveness(1.0);
        e->set_spread(180);
        e->set_initial_velocity(25, 45);
        e->set_gravity({0, 30});
        e->set_damping(25, 35);
        e->set_scale_range(1, 2);
        // The second colour is reached at 60% of a particle's life; the last stop keeps it and
        // drops only the alpha, so the fade does not shift the hue.
        e->set_color_ramp(
            {{0.0, bursts[i].from}, {0.6, bursts[i].to}, {1.0, bursts[i].to.with_alpha(0)}});
        e->set_blend_mode(dl::BlendMode::Add);
        // Bursts start at 0, 0.25 and 0.5 s. Capturing by value gives each call the emitter of its
        // own pass.
        clip->method_track(".").call(BURST_GAP * i, [e] { e->set_emitting(true); });
    }
    make_player(clip);
}
