#include "Scenes/Battle/Road/RoadEffects.h"

#include <memory>

#include "Scenes/Battle/FightEffectContainer.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/Utils.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"

using dl::Record;

namespace {

class RoadLeafBurst : public FightEffect {
public:
    RoadLeafBurst() : FightEffect("Road_normal") {}
    Record default_param() const override { return {{"posi", 1}, {"isEnemy", false}}; }

protected:
    void start() override {
        Utils* utils = services().utils;
        RoleContainer* l = lane();
        double offset = l ? l->view_offset() : 0.0;
        int64_t posi = dl::rec_int(effectParam, "posi", 1);
        bool isEnemy = dl::rec_bool(effectParam, "isEnemy", false);
        double x = utils ? utils->get_fight_idx_real_posi(isEnemy, posi, offset) : offset;
        set_position({x, 127});
        std::string type = utils ? utils->get_current_battle_scene_type() : "1";
        dl::Random& r = dl::rng();
        for (int i = 0; i < road_timings::LEAF_COUNT; ++i) {
            auto* leaf = make_child<dl::Sprite>(dl::str("Leaf", i));
            leaf->set_texture_path("Assets/Particles/leaf-" + type);
            leaf->set_scale({0.5, 0.5});
            leaves_.push_back({leaf, {r.range_real(-30, 30), r.range_real(-50, -20)}});
        }
    }
    void advance(double delta) override {
        age_ += delta;
        for (Leaf& l : leaves_) {
            l.velocity.y += 80 * delta;
            l.sprite->set_position(l.sprite->position() + l.velocity * delta);
        }
        if (age_ >= road_timings::LEAF_BURST_TIME) finish();
    }

private:
    struct Leaf {
        dl::Sprite* sprite;
        dl::Vec2 velocity;
    };
    std::vector<Leaf> leaves_;
    double age_ = 0;
};

} // namespace

void register_road_effects(dl::SceneRegistry& registry) {
    register_fight_effect(registry, "Road_normal",
                          [] { return std::make_unique<RoadLeafBurst>(); });
}
