/*
 * Supplies a thrown arrow and a splash for enemy skills whose effect is not yet in the registry.
 * Both queue hurt entries on the acting unit at the start and let that unit's hurt_role apply them
 * on impact. The arrow ends the skill when it lands, then frees itself or, with nobody found,
 * drops a little further, lies and fades. The splash hands the skill over to the boss's landing
 * clip. Both count on the actor being there at the start, which needs_actor declares.
 */
#include "Scenes/Battle/FightEffect/EnemyStandInEffects.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Components/Dialog/MessageBox.h"
#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/FightEffect/EffectTimings.h"
#include "Scenes/Battle/FightEffect/ThrownEffects.h"
#include "Scenes/Battle/FightEffectContainer.h"
#include "Scenes/Battle/Road/RoadPanel.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scripts/Global/Utils.h"
#include "Scripts/Method/BattleRoleMth.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace et = effect_timings;
using dl::Record;
using dl::Vec2;

namespace {

dl::TextureRef arrow_picture(const std::string& name) {
    // Ten px by 3, with an 8 px shaft and the head at the right end, so rotation 0 points along +x
    // and the atan2 angle in advance() turns the head into the flight.
    dl::Image img(et::SPEAR_W - 4, et::SPEAR_H, 0);
    img.fill_rect(0, 1, et::SPEAR_W - 6, 1, 0xff8a6a4a);
    img.fill_rect(et::SPEAR_W - 6, 0, 2, 3, 0xffd0d4dc);
    return dl::make_texture(std::move(img), name);
}

double lane_x(const RoleContainer* l, bool isEnemy, int64_t slot) {
    return Utils().get_fight_idx_real_posi(isEnemy, slot, l ? l->view_offset() : 0.0);
}

// An arrow thrown over a distance: its slot worked out from the thrower's
// slot at the throw, a hurt entry queued on the thrower for the unit
// standing there, applied by the thrower's hurt_role when it lands (after
// the skill's end); one that finds nobody lies on the ground and fades.
class ArrowEffect : public FightEffect {
public:
    ArrowEffect(std::string name, bool bleeds) : FightEffect(name), bleeds_(bleeds) {
        sprite_ = make_child<dl::Sprite>("Sprite");
        sprite_->set_texture(arrow_picture(name));
    }
    const char* class_name() const override { return "ArrowEffect"; }
    bool needs_actor() const override { return true; }
    Record default_param() const override {
        return {{"skillId", name() == "Enemy_8213_11" ? "8213-11" : "8202-11"},
                {"skillLevel", "1"},
                {"damgPosIdx", 1},
                {"isTurned", false}};
    }

protected:
    void start() override {
        UnitBattle* owner = selfNode.get();
        slot_ = throw_distance_target(owner->posIdx, dl::rec_int(effectParam, "damgPosIdx", 1));
        RoleContainer* l = lane();
        if (UnitBattle* target =
                l ? BattleRoleMth().get_real_pos_idx_role(*l, slot_.isEnemy, slot_.slot)
                  : nullptr) {
            target_ = target;
            // Kept apart from target_, which can go empty during the flight: landed() then still
            // frees the arrow instead of letting it lie.
            hasTarget_ = true;
            owner->behaviour()->push_hurt_entry(*target, dl::rec_str(effectParam, "skillId", ""),
                                                dl::rec_str(effectParam, "skillLevel", "1"));
        }
        Vec2 start = owner->position() + Vec2{-et::SPEAR_START_X, -et::SPEAR_START_UP};
        set_position(start);
        startY_ = start.y;
        // Rising at 90 px/s against a fall of 300 px/s^2, the arrow is back at its start height
        // after 2 x 90 / 300 = 0.6 s. At 1.5 times the distance per second it has then covered
        // about 90 px towards a slot 100 px away.
        velocity_ = {(lane_x(l, slot_.isEnemy, slot_.slot) - start.x) * et::SPEAR_X_SPEED,
                     et::THROW_START_VY};
        turned_ = dl::rec_bool(effectParam, "isTurned", false);
        if (turned_)
            spin_ = dl::rng().range_real(et::SPIN_MIN, et::SPIN_MAX) * (velocity_.x < 0 ? -1 : 1);
        flying_ = true;
    }

    // Works through flying, falling (on a miss) and lying in that order; the flags are swapped at
    // the transitions, so no two phases run together.
    void advance(double delta) override {
        if (lying_) {
            lie(delta);
            return;
        }
        if (!flying_ && !falling_) return;
        velocity_.y += et::SPEAR_GRAVITY * delta;
        Vec2 p = position() + velocity_ * delta;
        set_position(p);
        if (turned_)
            sprite_->set_rotation(sprite_->rotation() + spin_ * delta);
        else
            sprite_->set_rotation(std::atan2(velocity_.y, velocity_.x));
        // The test for downward speed keeps a step of zero length from landing the arrow at the
        // throw, when p.y equals startY_ and velocity_.y is still -90.
        if (flying_ && velocity_.y > 0 && p.y >= startY_) {
            flying_ = false;
            set_position({p.x, startY_});
            landed();
        } else if (falling_ && p.y >= startY_ + et::SPEAR_MISS_FALL) {
            falling_ = false;
            lying_ = true;
            left_ = et::SPEAR_LIE_TIME + et::SPEAR_FADE_TIME;
        }
    }

private:
    void landed() {
        end_actor_action();
        UnitBattle* owner = selfNode.get();
        if (owner) {
            // The arrow struck the thrower's own side: the unit hit, if still there, shows anger
            // and the thrower sweat.
            if (hasTarget_ && slot_.isEnemy == owner->is_enemy()) {
                if (UnitBattle* target = target_.get())
                    target->message_box()->play_message("msgmoji:anger");
                owner->message_box()->play_message("msgmoji:sweat");
            }
            // Looks at the front of the thrower's queue before hurt_role runs; the unit of that
            // entry may be gone by now.
            if (bleeds_ && !owner->hurt_roles.empty())
                if (UnitBattle* first = owner->hurt_roles.front().node.get())
                    first->role_buff_add(owner, "bleed", 4, 0, true, 100);
            owner->hurt_role();
        }
        if (hasTarget_) {
            finish();
            return;
        }
        // The fall goes on with the same velocity for 10 px, down to the thrower's own height at
        // the throw, as the arrow started 10 px above it.
        falling_ = true;
    }

    // left_ counts down from 3.5 + 1.5 = 5 s. The clamp keeps the arrow opaque until 1.5 s remain;
    // at 0.75 s it is at half strength.
    void lie(double delta) {
        left_ -= delta;
        set_modulate({1, 1, 1, std::clamp(left_ / et::SPEAR_FADE_TIME, 0.0, 1.0)});
        if (left_ <= 0) finish();
    }

    bool bleeds_;
    dl::Sprite* sprite_;
    LaneSlot slot_;
    dl::Ref<UnitBattle> target_;
    bool hasTarget_ = false;
    bool flying_ = false;
    bool falling_ = false;
    bool lying_ = false;
    bool turned_ = false;
    double spin_ = 0;
    double startY_ = 0;
    double left_ = 0;
    Vec2 velocity_;
};

// The slime boss's splash over role slots N and N + 1: the hits queued at
// its start, at its hit the camera shakes, the hits land and water roads
// are laid; at its end the boss's landing clip plays.
class SplashEffect : public FightEffect {
public:
    static constexpr double HIT = 0.5;
    static constexpr double LENGTH = 0.9;
    static constexpr double WATER_TIME = 3;

    SplashEffect() : FightEffect("Enemy_8901_11") {
        auto* sprite = make_child<dl::Sprite>("Sprite");
        dl::Image img(40, 12, 0);
        img.fill_rect(0, 4, 40, 8, 0xc05a8fd6);
        img.fill_rect(6, 0, 28, 4, 0xc08fbff0);
        sprite->set_texture(dl::make_texture(std::move(img), "Enemy_8901_11"));
        sprite->set_position({20, -6});
    }
    const char* class_name() const override { return "SplashEffect"; }
    bool needs_actor() const override { return true; }
    Record default_param() const override { return {{"damgFrontPosIdx", 1}}; }

protected:
    void start() override {
        UnitBattle* owner = selfNode.get();
        RoleContainer* l = lane();
        // Keeps front_ + 1 at 5 or below: a parameter of 5 becomes 4, and slots 4 and 5 are
        // struck.
        front_ = std::clamp<int64_t>(dl::rec_int(effectParam, "damgFrontPosIdx", 1), 1, 4);
        set_position({lane_x(l, false, front_) - 9, UnitBattle::GROUND_Y});
        // A slot without a unit gets no entry, while land() lays water on both slots regardless.
        for (int64_t slot : {front_, front_ + 1})
            if (UnitBattle* u =
                    l ? BattleRoleMth().get_real_pos_idx_role(*l, false, slot) : nullptr)
                owner->behaviour()->push_hurt_entry(*u, "8901-11", "1");
    }

    void advance(double delta) override {
        age_ += delta;
        // hit_ lets the impact through once; a step long enough to pass both marks lands the hits
        // before the end clip starts.
        if (!hit_ && age_ >= HIT) {
            hit_ = true;
            land();
        }
        if (age_ >= LENGTH) {
            if (UnitBattle* owner = selfNode.get())
                owner->behaviour()->play_role_anim("8901-11-end");
            give_up_action();
            finish();
        }
    }

private:
    void land() {
        UnitBattle* owner = selfNode.get();
        RoleContainer* l = lane();
        if (l) l->unit_ports().shake_camera(1.0);
        if (owner) owner->hurt_role();
        RoadPanel* roads = l ? l->unit_ports().road_panel() : nullptr;
        // Without a lane or a road panel the hits have still been applied, and just the water is
        // left out.
        if (!roads) return;
        for (int64_t slot : {front_, front_ + 1})
            roads->generate_new_road_buff("waterRoad", 1, WATER_TIME, slot, false);
    }

    int64_t front_ = 1;
    double age_ = 0;
    bool hit_ = false;
};

// Leaves an already registered path alone, so registrations meant to take precedence have to run
// earlier.
void register_if_missing(dl::SceneRegistry& registry, const std::string& name,
                         std::function<std::unique_ptr<FightEffect>()> make) {
    if (!registry.exists(fight_effect_path(name)))
        register_fight_effect(registry, name, std::move(make));
}

} // namespace

void register_enemy_stand_in_effects(dl::SceneRegistry& registry) {
    register_if_missing(registry, "Enemy_8202_11",
                        [] { return std::make_unique<ArrowEffect>("Enemy_8202_11", true); });
    register_if_missing(registry, "Enemy_8213_11",
                        [] { return std::make_unique<ArrowEffect>("Enemy_8213_11", false); });
    // The area strikes register this same name; when they have done so first, the splash is not
    // used.
    register_if_missing(registry, "Enemy_8901_11", [] { return std::make_unique<SplashEffect>(); });
}
