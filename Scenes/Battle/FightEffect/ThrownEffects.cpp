#include "Scenes/Battle/FightEffect/ThrownEffects.h"

#include <algorithm>
#include <cmath>

#include "Components/Dialog/MessageBox.h"
#include "Scenes/Battle/FightEffect/EffectTimings.h"
#include "Scenes/Battle/FightEffectContainer.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Utils.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace et = effect_timings;
using dl::Record;
using dl::Vec2;

LaneSlot throw_distance_target(int64_t s, int64_t d) {
    int64_t r = s - d;
    if (r <= 0) r -= 1;
    r = std::clamp<int64_t>(r, -DataManager::BATTLE_MAX_POSI, DataManager::BATTLE_MAX_POSI);
    return r > 0 ? LaneSlot{true, r} : LaneSlot{false, -r};
}

namespace {

bool lane_slot(int64_t slot) {
    return slot >= 1 && slot <= DataManager::BATTLE_MAX_POSI;
}

dl::TextureRef bottle_picture() {
    dl::Image img(et::BOTTLE_W, et::BOTTLE_H, 0);
    img.fill_rect(2, 0, 1, 2, 0xff8a6a4a); // cork
    img.fill_rect(0, 2, et::BOTTLE_W, et::BOTTLE_H - 2, 0xff5fc46a);
    img.fill_rect(1, 3, 1, 2, 0xffc8f5c8); // shine
    return dl::make_texture(std::move(img), "Enemy_8002_11");
}

dl::TextureRef spear_picture(const char* name) {
    dl::Image img(et::SPEAR_W, et::SPEAR_H, 0);
    img.fill_rect(0, 1, et::SPEAR_W - 3, 1, 0xff9a7650); // shaft
    img.fill_rect(et::SPEAR_W - 3, 0, 3, 3, 0xffd0d4dc); // head, pointing right
    return dl::make_texture(std::move(img), name);
}

// An object in an arc: from its start towards a target x, landing back at
// the start's height. Its motion is integrated over the effect's own time,
// which runs at the battle speed.
class ThrownEffect : public FightEffect {
public:
    ThrownEffect(std::string name, dl::TextureRef picture) : FightEffect(std::move(name)) {
        sprite_ = make_child<dl::Sprite>("Sprite");
        sprite_->set_texture(std::move(picture));
    }
    bool needs_actor() const override { return true; }

protected:
    // Starts the flight; `xSpeed` times the x distance per second.
    void launch(Vec2 start, double targetX, double xSpeed, double gravity, bool turned) {
        set_position(start);
        startY_ = start.y;
        velocity_ = {(targetX - start.x) * xSpeed, et::THROW_START_VY};
        gravity_ = gravity;
        turned_ = turned;
        if (turned_)
            spin_ = dl::rng().range_real(et::SPIN_MIN, et::SPIN_MAX) * (velocity_.x < 0 ? -1 : 1);
        flying_ = true;
        face();
    }
    // Back at the start's height.
    virtual void landed() = 0;
    // Whether the object keeps falling after landing, down to this y.
    double fallTo_ = 0;
    bool falling_ = false;

    void advance(double delta) override {
        if (!flying_ && !falling_) return;
        velocity_.y += gravity_ * delta;
        Vec2 p = position() + velocity_ * delta;
        set_position(p);
        face();
        if (turned_) sprite_->set_rotation(sprite_->rotation() + spin_ * delta);
        if (flying_ && velocity_.y > 0 && p.y >= startY_) {
            flying_ = false;
            set_position({p.x, startY_});
            landed();
        } else if (falling_ && p.y >= fallTo_) {
            falling_ = false;
            set_position({p.x, fallTo_});
            on_fallen();
        }
    }
    virtual void on_fallen() {}
    // From now on the object points along its flight.
    void stop_spinning() { turned_ = false; }
    // The frame time of a process delta that runs at the effect's speed.
    double frame_time(double delta) const {
        double scale = effective_time_scale();
        return scale > 0 ? delta / scale : delta;
    }

    double slot_x(bool isEnemy, int64_t slot) const {
        RoleContainer* l = lane();
        return Utils().get_fight_idx_real_posi(isEnemy, slot, l ? l->view_offset() : 0.0);
    }

    dl::Sprite* sprite_ = nullptr;

private:
    // Points along its velocity unless it spins.
    void face() {
        if (!turned_) sprite_->set_rotation(std::atan2(velocity_.y, velocity_.x));
    }
    Vec2 velocity_;
    double gravity_ = 0;
    double startY_ = 0;
    double spin_ = 0;
    bool turned_ = false;
    bool flying_ = false;
};

// "Enemy_8002_11": the healing bottle of slime 8002.
class HealBottleEffect : public ThrownEffect {
public:
    HealBottleEffect() : ThrownEffect("Enemy_8002_11", bottle_picture()) {}
    const char* class_name() const override { return "HealBottleEffect"; }
    Record default_param() const override {
        return {{"hpNum", 0}, {"toPosIdx", 1}, {"isEnemy", false}, {"isTurned", false}};
    }

protected:
    void start() override {
        UnitBattle* owner = selfNode.get();
        toPosIdx_ = dl::rec_int(effectParam, "toPosIdx", 0);
        isEnemy_ = dl::rec_bool(effectParam, "isEnemy", false);
        hpNum_ = dl::rec_int(effectParam, "hpNum", 0);
        if (!lane_slot(toPosIdx_)) {
            dl::log::error(dl::str("[", name(), "] toPosIdx 有误: ", toPosIdx_));
            finish();
            return;
        }
        // 8 px up and 8 px towards the other side.
        double toward = owner->is_enemy() ? -1 : 1;
        Vec2 start = owner->position() + Vec2{toward * et::BOTTLE_START_X, -et::BOTTLE_START_UP};
        launch(start, slot_x(isEnemy_, toPosIdx_), et::BOTTLE_X_SPEED, et::BOTTLE_GRAVITY,
               dl::rec_bool(effectParam, "isTurned", false));
    }
    void landed() override {
        end_actor_action();
        RoleContainer* l = lane();
        if (hpNum_ > 0 && l) {
            if (UnitBattle* unit = BattleRoleMth().get_real_pos_idx_role(*l, isEnemy_, toPosIdx_))
                unit->role_recovery("hp", hpNum_);
        }
        finish();
    }

private:
    int64_t toPosIdx_ = 0;
    bool isEnemy_ = false;
    int64_t hpNum_ = 0;
};

// What differs between the spear and the arrows.
struct ProjectileKind {
    const char* name;
    const char* skillId;   // the default row
    bool spins;            // with `isTurned` from the caller
    bool bleedsFirstEntry; // the first pending entry's unit bleeds at the landing
};

// "Enemy_8011_11" (the spear of goblins 8011 and 8602), "Enemy_8202_11"
// (the arrows of 8202, the first entry's unit bleeding) and "Enemy_8213_11"
// (the spinning arrows of 8213).
class ProjectileEffect : public ThrownEffect {
public:
    explicit ProjectileEffect(const ProjectileKind& kind)
        : ThrownEffect(kind.name, spear_picture(kind.name)), kind_(kind) {}
    const char* class_name() const override { return "ProjectileEffect"; }
    Record default_param() const override {
        Record r{{"skillId", kind_.skillId}, {"skillLevel", "1"}, {"damgPosIdx", 1}};
        if (kind_.spins) r["isTurned"] = false;
        return r;
    }

protected:
    void start() override {
        UnitBattle* owner = selfNode.get();
        int64_t d = dl::rec_int(effectParam, "damgPosIdx", 0);
        slot_ = throw_distance_target(owner->posIdx, d);
        RoleContainer* l = lane();
        UnitBattle* target =
            l ? BattleRoleMth().get_real_pos_idx_role(*l, slot_.isEnemy, slot_.slot) : nullptr;
        if (target) {
            target_ = target;
            hasTarget_ = true;
            owner->behaviour()->push_hurt_entry(*target, dl::rec_str(effectParam, "skillId", ""),
                                                dl::rec_str(effectParam, "skillLevel", ""));
        }
        Vec2 start = owner->position() + Vec2{-et::SPEAR_START_X, -et::SPEAR_START_UP};
        launch(start, slot_x(slot_.isEnemy, slot_.slot), et::SPEAR_X_SPEED, et::SPEAR_GRAVITY,
               kind_.spins && dl::rec_bool(effectParam, "isTurned", false));
    }
    void landed() override {
        UnitBattle* owner = selfNode.get();
        // The thrower's skill ends; a spinning arrow points along its flight
        // from then on.
        if (owner && owner->state() == ActionState::Skill) stop_spinning();
        end_actor_action();
        if (hasTarget_ && owner && slot_.isEnemy == owner->is_enemy()) {
            if (UnitBattle* target = target_.get())
                target->message_box()->play_message("msgmoji:anger");
            owner->message_box()->play_message("msgmoji:sweat");
        }
        if (kind_.bleedsFirstEntry && owner && !owner->hurt_roles.empty())
            if (UnitBattle* first = owner->hurt_roles.front().node.get())
                first->role_buff_add(owner, "bleed", et::ARROW_BLEED_TIME, 0, true, 100);
        if (owner) owner->hurt_role();
        if (hasTarget_) {
            finish();
            return;
        }
        // Nobody there: it falls on, lies on the ground and fades.
        stop_spinning();
        fallTo_ = position().y + et::SPEAR_MISS_FALL;
        falling_ = true;
    }
    void on_fallen() override {
        lieLeft_ = et::SPEAR_LIE_TIME;
        fadeLeft_ = et::SPEAR_FADE_TIME;
        lying_ = true;
    }
    void advance(double delta) override {
        ThrownEffect::advance(delta);
        if (!lying_) return;
        // Lying and fading run on the frame clock, whatever the battle speed.
        const double t = frame_time(delta);
        if (lieLeft_ > 0) {
            lieLeft_ -= t;
            return;
        }
        fadeLeft_ -= t;
        set_modulate({1, 1, 1, std::max(0.0, fadeLeft_ / et::SPEAR_FADE_TIME)});
        if (fadeLeft_ <= 0) {
            lying_ = false;
            finish();
        }
    }

private:
    ProjectileKind kind_;
    LaneSlot slot_;
    dl::Ref<UnitBattle> target_;
    bool hasTarget_ = false;
    bool lying_ = false;
    double lieLeft_ = 0;
    double fadeLeft_ = 0;
};

constexpr ProjectileKind kSpear{"Enemy_8011_11", "8011-11", false, false};
constexpr ProjectileKind kArrow8202{"Enemy_8202_11", "8202-11", false, true};
constexpr ProjectileKind kArrow8213{"Enemy_8213_11", "8213-11", true, false};

} // namespace

void register_thrown_effects(dl::SceneRegistry& registry) {
    register_fight_effect(registry, "Enemy_8002_11",
                          [] { return std::make_unique<HealBottleEffect>(); });
    for (const ProjectileKind* kind : {&kSpear, &kArrow8202, &kArrow8213})
        register_fight_effect(registry, kind->name,
                              [kind] { return std::make_unique<ProjectileEffect>(*kind); });
}
