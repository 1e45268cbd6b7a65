/*
 * Two fight effects built on FightEffect: start() reads the parameters and sets the scene,
 * advance() moves things by the time step, and finish() ends the effect. The leaf burst is a mere
 * look of fixed length. The seed has a result: on landing it ends its thrower's action and lays a
 * road through the lane's road panel. Both take the slot's x from the same helper and the lane's
 * view offset. They are registered by name at the end.
 */
#include "Scenes/Battle/Road/RoadEffects.h"

#include <cmath>
#include <memory>

#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/FightEffectContainer.h"
#include "Scenes/Battle/Road/RoadPanel.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/Utils.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"

using dl::Record;

namespace {

// Scatters leaf sprites from one point and pulls them down until its time is up. It needs no
// thrower, so it can be played with a null unit.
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
        // Without the helper the bare view offset serves as x, and the leaf type falls back to
        // "1".
        double x = utils ? utils->get_fight_idx_real_posi(isEnemy, posi, offset) : offset;
        set_position({x, 127});
        std::string type = utils ? utils->get_current_battle_scene_type() : "1";
        dl::Random& r = dl::rng();
        for (int i = 0; i < road_timings::LEAF_COUNT; ++i) {
            auto* leaf = make_child<dl::Sprite>(dl::str("Leaf", i));
            leaf->set_texture_path("Assets/Particles/leaf-" + type);
            leaf->set_scale({0.5, 0.5});
            // y points down, so the negative range throws the leaves upwards, at differing speeds
            // and to either side.
            leaves_.push_back({leaf, {r.range_real(-30, 30), r.range_real(-50, -20)}});
        }
    }
    void advance(double delta) override {
        age_ += delta;
        for (Leaf& l : leaves_) {
            // Gravity goes into the velocity before the move. A leaf thrown at -40 px/s comes to
            // rest after 40 / 80 = 0.5 s, just as the burst ends, so the slower ones are already
            // falling by then.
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

// The thrown road seed: flies from its thrower to a slot and lays a road
// there. Its motion runs on the effect's own time (the battle speed), so at
// any speed it follows the same arc.
class RoadSeed : public FightEffect {
public:
    RoadSeed() : FightEffect("Normal_battle_road_seed") {
        // Drawn for each seed, but it turns the picture only when isTurned is set.
        spin_ = dl::rng().range_real(road_timings::SEED_SPIN_MIN, road_timings::SEED_SPIN_MAX);
        sprite_ = make_child<dl::Sprite>("Sprite");
    }
    const char* class_name() const override { return "RoadSeed"; }
    Record default_param() const override {
        return {{"roadType", "thistlesRoad"}, {"level", 1},
                {"roadDuration", 8},          {"toPosIdx", 1},
                {"isEnemy", false},           {"isTurned", false}};
    }
    // start() uses the thrower's side and position without a check and relies on this being true.
    bool needs_actor() const override { return true; }

protected:
    void start() override {
        UnitBattle* owner = selfNode.get();
        roadType_ = dl::rec_str(effectParam, "roadType", "");
        if (!roadType_.empty())
            sprite_->set_texture_path("Assets/Images/Battle/FightEffect/" + roadType_);
        toPosIdx_ = dl::rec_int(effectParam, "toPosIdx", 1);
        isEnemy_ = dl::rec_bool(effectParam, "isEnemy", false);
        turned_ = dl::rec_bool(effectParam, "isTurned", false);
        // 8 px in front of the thrower (towards the other side) and 8 px up.
        double toward = owner->is_enemy() ? -1 : 1;
        dl::Vec2 startPos = owner->position() + dl::Vec2{toward * road_timings::SEED_START_X,
                                                         -road_timings::SEED_START_UP};
        set_position(startPos);
        // Kept as the ground line: the flight ends when the seed is back at this height.
        startY_ = startPos.y;
        Utils* utils = services().utils;
        RoleContainer* l = lane();
        double offset = l ? l->view_offset() : 0.0;
        double targetX =
            utils ? utils->get_fight_idx_real_posi(isEnemy_, toPosIdx_, offset) : startPos.x;
        // The seed is aloft for 2 * 90 / 200 = 0.9 s. A slot 100 px away gives 100 px/s and a
        // landing 90 px out. The road still goes to toPosIdx_, whatever x the seed comes down at.
        velocity_ = {targetX - startPos.x, road_timings::SEED_START_VY};
        if (velocity_.x < 0) {
            // For a throw to the left the picture is mirrored and the spin reversed, so both match
            // the direction of flight.
            spin_ = -spin_;
            sprite_->set_scale({-1, 1});
        }
        flying_ = true;
    }
    void advance(double delta) override {
        // Holds the seed still before start() and after the landing, so landed() runs once.
        if (!flying_) return;
        velocity_.y += road_timings::SEED_GRAVITY * delta;
        dl::Vec2 p = position() + velocity_ * delta;
        set_position(p);
        // A turned seed tumbles at spin_ radians per second; any other points along its path. A
        // left throw has a mirrored picture, so the angle is taken with the x speed made positive
        // and then negated: (-100, -90) gives -42 degrees, turned into +42, which points up and
        // left.
        if (turned_)
            sprite_->set_rotation(sprite_->rotation() + spin_ * delta);
        else
            sprite_->set_rotation(std::atan2(velocity_.y, std::abs(velocity_.x)) *
                                  (velocity_.x < 0 ? -1 : 1));
        // The flight begins at startY_, so height alone could pass for a landing; the seed must
        // also be on its way down.
        if (velocity_.y > 0 && p.y >= startY_) {
            flying_ = false;
            // A step can carry the seed below the ground line, so it is put back on it.
            set_position({p.x, startY_});
            landed();
        }
    }

private:
    void landed() {
        // Only a thrower still in its skill is made to end it; the road is
        // laid all the same.
        end_actor_action();
        RoleContainer* l = lane();
        // The panel is reached through the lane. If either is missing, no road is laid, but the
        // effect still finishes.
        RoadPanel* roads = l ? l->unit_ports().road_panel() : nullptr;
        if (roads)
            roads->generate_new_road_buff(roadType_, dl::rec_int(effectParam, "level", 1),
                                          dl::rec_real(effectParam, "roadDuration", 8.0), toPosIdx_,
                                          isEnemy_);
        else
            dl::log::warn(dl::str("[Normal_battle_road_seed] 未找到 RoadPanel: ", roadType_));
        finish();
    }

    dl::Sprite* sprite_;
    std::string roadType_;
    int64_t toPosIdx_ = 1;
    bool isEnemy_ = false;
    bool turned_ = false;
    bool flying_ = false;
    double spin_ = 0;
    double startY_ = 0;
    dl::Vec2 velocity_;
};

} // namespace

// The names are the keys the effects are played by; the road tiles ask for "Road_normal" by this
// very text.
void register_road_effects(dl::SceneRegistry& registry) {
    register_fight_effect(registry, "Road_normal",
                          [] { return std::make_unique<RoadLeafBurst>(); });
    register_fight_effect(registry, "Normal_battle_road_seed",
                          [] { return std::make_unique<RoadSeed>(); });
}
