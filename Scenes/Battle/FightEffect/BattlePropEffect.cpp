/*
 * Flies a thrown prop along an arc and applies its result where it comes down. Entering the tree
 * picks the picture, the start reads the parameters and fixes the velocity, and the steps after
 * that move the effect until it reaches the landing height. The aimed unit is looked up by id at
 * the throw and again at the landing, and not held in between, so it may move, die or vanish
 * during the flight. Landed or freed early, the effect marks the prop as done once and tells the
 * bag through its ports.
 */
#include "Scenes/Battle/FightEffect/BattlePropEffect.h"

#include "Scenes/Battle/FightEffectContainer.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/Utils.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"

namespace pf = battle_prop_flight;
using dl::Record;
using dl::Vec2;

namespace {

constexpr const char* NAME = "Normal_battle_prop";

void play_sound(const char* name) {
    if (AudioManager* audio = services().audio) audio->play_once_repeat_effect(name);
}

class BattlePropEffect : public FightEffect {
public:
    BattlePropEffect() : FightEffect(NAME) { sprite_ = make_child<dl::Sprite>("Sprite"); }
    const char* class_name() const override { return "BattlePropEffect"; }
    Record default_param() const override {
        return {{"battlePropId", ""}, {"pid", -1}, {"isEnemy", false}, {"toPosIdx", 1}};
    }

protected:
    // Reads effectParam directly because propId_ is not filled before start(); the parameters have
    // to be in place when the effect enters the tree.
    void _enter_tree() override {
        FightEffect::_enter_tree();
        std::string id = dl::rec_str(effectParam, "battlePropId", "");
        if (!id.empty()) sprite_->set_texture_path("Assets/Images/GUI/bag/SacredProps/" + id);
    }

    void start() override {
        propId_ = dl::rec_str(effectParam, "battlePropId", "");
        pid_ = dl::rec_int(effectParam, "pid", -1);
        isEnemy_ = dl::rec_bool(effectParam, "isEnemy", false);
        toPosIdx_ = dl::rec_int(effectParam, "toPosIdx", 1);
        turnedPower_ = static_cast<double>(dl::rng().range_int(pf::SPIN_MIN, pf::SPIN_MAX));

        RoleContainer* l = lane();
        double offset = l ? l->view_offset() : 0.0;
        int64_t slot = toPosIdx_;
        // Sends the bottle to where the unit stands now, while toPosIdx_ keeps the aimed slot,
        // which land() uses for roads and weather.
        if (UnitBattle* unit = aimed_unit()) slot = unit->posIdx;
        double targetX = Utils().get_fight_idx_real_posi(isEnemy_, slot, offset);
        set_position({pf::START_X, pf::START_Y});
        // The horizontal speed is the distance per second: a target at x 116 gives 100 px/s, so
        // after about 1.1 s the bottle has covered about 110 px.
        velocity_ = {targetX - pf::START_X, pf::START_VY};
        sprite_->set_flip_h(velocity_.x < 0);
        flying_ = true;
        play_sound("BottleOpen");
    }

    // `delta` runs at the battle speed: x moves at its start speed, the fall
    // grows by the gravity, both per battle second.
    void advance(double delta) override {
        if (!flying_) return;
        velocity_.y += pf::GRAVITY * delta;
        Vec2 p = position() + velocity_ * delta;
        set_position(p);
        sprite_->set_rotation(sprite_->rotation() +
                              delta * turnedPower_ * (velocity_.x < 0 ? -1 : 1));
        if (p.y >= pf::LAND_Y) land();
    }

    void _exit_tree() override {
        // Freed before it landed (the fight ended): the bag is free again.
        if (!done_) release_bag();
        FightEffect::_exit_tree();
    }

private:
    // The unit aimed at, when it still lives (the main unit of a big one).
    UnitBattle* aimed_unit() const {
        RoleContainer* l = lane();
        // A pid of -1 means that no unit was aimed at, just a slot.
        if (pid_ == -1 || !l) return nullptr;
        BattleRoleMth m;
        UnitBattle* unit = m.find_role_by_id(*l, pid_, isEnemy_);
        if (unit) unit = m.get_parent_node(*l, unit);
        return unit && !unit->is_died() ? unit : nullptr;
    }

    BattlePropPorts* ports() const {
        FightEffectContainer* c = container();
        return c ? c->prop_ports() : nullptr;
    }

    void release_bag() {
        // Set before the port is called, so that leaving the tree afterwards does not report the
        // prop a second time.
        done_ = true;
        if (BattlePropPorts* p = ports()) p->battle_prop_landed();
    }

    // Unit and ports are tested separately: with the unit dead, the fire bottle still lays its
    // road, while the heal does nothing. The bag is released after the effect has been applied,
    // and for an unknown id as well.
    void land() {
        flying_ = false;
        UnitBattle* target = aimed_unit();
        play_sound("BottleSplash");
        BattlePropPorts* p = ports();
        if (propId_ == "smallHealBottle") {
            if (target) target->role_recovery("hp", pf::HEAL);
        } else if (propId_ == "fireRoadBottle") {
            if (target) target->role_injured(pf::FIRE_HURT, 0, -1, false);
            if (p)
                p->generate_new_road_buff("fireRoad", pf::FIRE_ROAD_LEVEL, pf::FIRE_ROAD_TIME,
                                          toPosIdx_, isEnemy_);
        } else if (propId_ == "worm") {
            if (p) p->remove_road_buff(toPosIdx_, isEnemy_);
        } else if (propId_ == "sunnyDoll") {
            if (p) p->remove_all_weather_from_posidx(toPosIdx_, isEnemy_);
        } else {
            dl::log::warn(dl::str("[Normal_battle_prop] _handle_play_effect_end battlePropId有误: ",
                                  propId_));
        }
        release_bag();
        finish();
    }

    dl::Sprite* sprite_;
    std::string propId_;
    int64_t pid_ = -1;
    bool isEnemy_ = false;
    int64_t toPosIdx_ = 1;
    double turnedPower_ = 4;
    Vec2 velocity_;
    bool flying_ = false;
    bool done_ = false;
};

} // namespace

void register_battle_prop_effect(dl::SceneRegistry& registry) {
    register_fight_effect(registry, NAME, [] { return std::make_unique<BattlePropEffect>(); });
}
