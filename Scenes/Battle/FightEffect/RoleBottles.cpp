/*
 * Flies a sprite along a gravity arc and, once it sinks back to its start height, first settles
 * the thrower's action and then puts buffs on whoever stands in the target slot. The base class
 * owns the motion and this landing order; the derived classes supply three hooks: how the throw
 * ends, how many layers it carries and which buffs it applies. start() sets position, velocity and
 * the launched_ flag, advance() integrates them frame by frame, and land() uses the hooks and
 * frees the effect.
 */
#include "Scenes/Battle/FightEffect/RoleBottles.h"

#include <algorithm>
#include <cmath>

#include "Scenes/Battle/FightEffectContainer.h"
#include "Scenes/Battle/RoleComponents/SacredManage.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scripts/Global/Utils.h"
#include "Scripts/Method/BattleSacredCardMth.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"

using dl::Record;
using dl::Vec2;

namespace {

// What tells the two bottles apart in flight.
struct BottleFlight {
    const char* name;
    Vec2 startOffset; // x toward the opposing side, y up (negative)
    double startVy;
};

// Under GRAVITY a start speed of -100 peaks 100 * 100 / (2 * 200) = 25 px above the start height,
// and -90 peaks about 20 px above it.
constexpr BottleFlight FLIGHT_101_12{"Role_101_12", {8, -16}, -100};
constexpr BottleFlight FLIGHT_107_12{"Role_107_12", {8, -8}, -90};
constexpr double GRAVITY = 200;
// "Role_107_12" pulls the unit it hits this many slots forward.
constexpr int64_t PULL_SLOTS = 2;

// A bottle in an arc from its thrower to a lane slot; what it does there is
// the kind's own.
class RoleBottle : public FightEffect {
public:
    // The flight's name serves both as the node name and as the texture folder. turnedPower is the
    // spin in radians per second and is read only when the caller sets isTurned.
    RoleBottle(const BottleFlight& flight, double turnedPower)
        : FightEffect(flight.name), flight_(flight), turnedPower_(turnedPower) {
        sprite_ = make_child<dl::Sprite>("Sprite");
        sprite_->set_texture_path(
            dl::str("Assets/Images/Battle/FightEffect/", flight.name, "/bottle"));
    }
    bool needs_actor() const override { return true; }

protected:
    // The target x is fixed here, but the unit to hit is looked up at the landing: one that leaves
    // the slot during the flight is missed, and one that steps in is hit.
    void start() override {
        UnitBattle* thrower = selfNode.get();
        if (!thrower) return;
        const bool towardEnemies = !thrower->is_enemy();
        Vec2 start = thrower->position() +
                     Vec2{towardEnemies ? flight_.startOffset.x : -flight_.startOffset.x,
                          flight_.startOffset.y};
        RoleContainer* l = lane();
        const double targetX = Utils().get_fight_idx_real_posi(
            dl::rec_bool(effectParam, "isEnemy", false), dl::rec_int(effectParam, "toPosIdx", 1),
            l ? l->view_offset() : 0.0);
        set_position(start);
        startY_ = start.y;
        // The x speed is the whole distance per second: a throw from x 100 to x 260 moves at 160
        // px/s, and a throw to the left gets a negative speed.
        velocity_ = {targetX - start.x, flight_.startVy};
        sprite_->set_flip_h(velocity_.x < 0);
        turned_ = dl::rec_bool(effectParam, "isTurned", false);
        launched_ = true;
    }

    // `delta` runs at the battle speed already.
    void advance(double delta) override {
        if (!launched_) return;
        // Velocity changes before position, so a first step of 0.1 s from -100 gives -80 and moves
        // the bottle 8 px up.
        velocity_.y += GRAVITY * delta;
        Vec2 p = position() + velocity_ * delta;
        set_position(p);
        if (turned_) {
            // The sign follows the flight direction, so the spin reverses for a throw to the left.
            sprite_->set_rotation(sprite_->rotation() +
                                  delta * turnedPower_ * (velocity_.x < 0 ? -1 : 1));
        } else {
            sprite_->set_rotation(std::atan2(velocity_.y, velocity_.x));
        }
        // The test for downward speed matters at the start: a frame with delta 0 leaves the bottle
        // exactly at startY_, which would otherwise count as a landing.
        if (p.y - startY_ >= 0 && velocity_.y > 0) {
            // Cleared before land() so that no later frame can land the same bottle again.
            launched_ = false;
            land();
        }
    }

    // Ends (or leaves) the thrower's action at the landing.
    virtual void end_throw() = 0;
    // What the bottle puts on `hit`, the living unit in its slot.
    virtual void splash(UnitBattle& hit, UnitBattle& thrower, int64_t slot) = 0;
    // The layers it carries; nothing is put on anyone without them.
    virtual int64_t layers() const = 0;

private:
    void land() {
        // The hook must settle the action before finish(), which would otherwise end any action
        // still carried, even for a bottle that should leave it alone.
        end_throw();
        // Taken again after the action has ended, and checked below, because the buffs need a
        // living reference as their source.
        UnitBattle* thrower = selfNode.get();
        RoleContainer* l = lane();
        const int64_t slot = dl::rec_int(effectParam, "toPosIdx", 1);
        const bool isEnemy = dl::rec_bool(effectParam, "isEnemy", false);
        UnitBattle* hit = l ? BattleRoleMth().get_real_pos_idx_role(*l, isEnemy, slot) : nullptr;
        if (hit && layers() > 0 && thrower) splash(*hit, *thrower, slot);
        finish();
    }

    BottleFlight flight_;
    dl::Sprite* sprite_;
    Vec2 velocity_;
    double startY_ = 0;
    double turnedPower_;
    bool turned_ = false;
    bool launched_ = false;
};

// "Role_101_12": the bottle of skill "101-12".
class Role10112Bottle : public RoleBottle {
public:
    Role10112Bottle()
        : RoleBottle(FLIGHT_101_12, static_cast<double>(dl::rng().range_int(4, 13))) {}
    Record default_param() const override {
        return {{"toPosIdx", 1},
                {"isEnemy", false},
                {"isTurned", false},
                {"isLastBottle", true},
                {"bleedNum", 0}};
    }

protected:
    void end_throw() override {
        // A bottle that is not the last gives the action up, so neither finish() nor leaving the
        // tree ends the throw while others are still to land.
        if (dl::rec_bool(effectParam, "isLastBottle", true)) {
            end_actor_action();
        } else {
            give_up_action();
        }
    }
    int64_t layers() const override { return dl::rec_int(effectParam, "bleedNum", 0); }
    void splash(UnitBattle& hit, UnitBattle& thrower, int64_t slot) override {
        BattleSacredCardMth cards;
        // May be null, in which case the card effects still apply and only their tips are left
        // out.
        SacredManage* tips = thrower.sacred_manage();
        // The card swaps the buff rather than adding one: the value 4 is fixed, and the layer
        // count then only decides whether splash() runs at all.
        if (cards.has_sacred_card_from_role(thrower, "2513")) {
            hit.role_buff_add(&thrower, "tired", 4, 0, true, 100);
            if (tips) tips->sacredTipList.push_back("2513");
        } else {
            hit.role_buff_add(&thrower, "bleed", static_cast<double>(layers()), 0, true, 100);
        }
        if (cards.has_sacred_card_from_role(thrower, "2514")) {
            // The value is a destination slot, not a distance: slot 5 gives 3, while slots 1 to 3
            // all give 1 because of the lower bound.
            hit.role_buff_add(&thrower, "displacement", 0,
                              static_cast<double>(std::max<int64_t>(1, slot - PULL_SLOTS)), true,
                              100);
            if (tips) tips->sacredTipList.push_back("2514");
        }
    }
};

// "Role_107_12": a bottle that bleeds the unit it hits and pulls it two
// slots forward; every bottle ends a thrower's skill (an attack ends by
// its own clip).
class Role10712Bottle : public RoleBottle {
public:
    Role10712Bottle() : RoleBottle(FLIGHT_107_12, dl::rng().range_real(10, 15)) {}
    Record default_param() const override {
        return {{"toPosIdx", 1}, {"isEnemy", false}, {"isTurned", false}, {"num", 0}};
    }

protected:
    void end_throw() override {
        UnitBattle* thrower = selfNode.get();
        // The state is read at the landing. For a thrower in any other state the action is given
        // up, so that finish() does not call attack_end on an attack that is still running.
        if (thrower && thrower->state() == ActionState::Skill) {
            end_actor_action();
        } else {
            give_up_action();
        }
    }
    int64_t layers() const override { return dl::rec_int(effectParam, "num", 0); }
    void splash(UnitBattle& hit, UnitBattle& thrower, int64_t slot) override {
        // The bleed goes on before the pull, while the unit is still in the slot where it was
        // found.
        hit.role_buff_add(&thrower, "bleed", static_cast<double>(layers()), 0, true, 100);
        hit.role_buff_add(&thrower, "displacement", 0,
                          static_cast<double>(std::max<int64_t>(1, slot - PULL_SLOTS)), true, 100);
    }
};

} // namespace

// Each factory call builds a new bottle, so the random spin is drawn anew for each throw.
void register_role_bottles(dl::SceneRegistry& registry) {
    register_fight_effect(registry, "Role_101_12",
                          [] { return std::make_unique<Role10112Bottle>(); });
    register_fight_effect(registry, "Role_107_12",
                          [] { return std::make_unique<Role10712Bottle>(); });
}
