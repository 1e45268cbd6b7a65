/*
 * Sends out short bursts of leaves from a single emitter that moving and walking share. The
 * constructor sets up everything but the picture, which is chosen on entering the tree, so a
 * changed scene type shows only after the node enters again.
 */
#include "ComponentsEffect/LeafEffect.h"

#include "Scripts/Global/Services.h"
#include "Scripts/Global/Utils.h"
#include "engine/render/particles.h"

LeafEffect::LeafEffect(std::string name) : dl::Node2D(std::move(name)) {
    particles_ = make_child<dl::ParticleEmitter>("Particles");
    // A short burst kicked up and sideways, falling back and fading.
    particles_->set_one_shot(true);
    particles_->set_emitting(false);
    particles_->set_amount(LEAF_AMOUNT);
    particles_->set_lifetime(0.7);
    particles_->set_explosiveness(0.6);
    particles_->set_emission_shape(dl::ParticleEmitter::Shape::Box);
    particles_->set_box_extents({6, 1});
    particles_->set_direction({0, -1});
    particles_->set_spread(70);
    particles_->set_initial_velocity(18, 36);
    particles_->set_gravity({0, 70});
    particles_->set_damping(10, 20);
    particles_->set_scale_range(0.6, 1.0);
    particles_->set_color_ramp(
        {{0.0, dl::Color(1, 1, 1, 1)}, {0.6, dl::Color(1, 1, 1, 1)}, {1.0, dl::Color(1, 1, 1, 0)}});
}

void LeafEffect::_enter_tree() {
    // The scene type is read from the run through the services alone.
    Utils own;
    // Without a shared Utils the local one answers, so a type is still found; it outlives the
    // pointer's use here.
    const Utils* utils = services().utils ? services().utils : &own;
    const std::string type = utils->get_current_battle_scene_type();
    particles_->set_texture_path("Assets/Particles/leaf-" + type);
}

// A request made during a burst is dropped, not queued: walking cannot cut a burst of 12 down to
// 5, nor can moving raise 5 to 12.
void LeafEffect::emit(int amount) {
    if (particles_->emitting()) return;
    if (particles_->amount() != amount) particles_->set_amount(amount);
    particles_->set_emitting(true);
}

void LeafEffect::play_leaf() {
    emit(LEAF_AMOUNT);
}

void LeafEffect::play_walk_leaf() {
    emit(WALK_LEAF_AMOUNT);
}

void LeafEffect::stop_leaf() {
    // Only ends the sending out of leaves.
    if (particles_->emitting()) particles_->set_emitting(false);
}

void LeafEffect::set_particles_local_coords(bool isFollowParent) {
    particles_->set_local_coords(isFollowParent);
}
