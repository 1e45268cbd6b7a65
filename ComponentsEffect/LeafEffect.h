#pragma once
// Leaves stirred up under a unit's feet when it moves (12) or walks (5).
// The leaf picture follows the scene: "Assets/Particles/leaf-<scene type>",
// chosen when the effect enters the screen.

#include "engine/render/canvas_item.h"

namespace dl {
class ParticleEmitter;
}

class LeafEffect : public dl::Node2D {
public:
    static constexpr int LEAF_AMOUNT = 12;
    static constexpr int WALK_LEAF_AMOUNT = 5;

    explicit LeafEffect(std::string name = "LeafEffect");
    const char* class_name() const override { return "LeafEffect"; }

    // Nothing while leaves are being sent out.
    void play_leaf();
    void play_walk_leaf();
    void stop_leaf();
    // True: the leaves move with their owner; false: they stay where they
    // were sent out.
    void set_particles_local_coords(bool isFollowParent);

    dl::ParticleEmitter* particles() const { return particles_; }
    void _enter_tree() override;

private:
    void emit(int amount);
    dl::ParticleEmitter* particles_;
};
