#include "Scenes/Battle/FightEffect/RoleBottles.h"

#include <algorithm>
#include <cmath>

#include "Scenes/Battle/FightEffectContainer.h"
#include "Scenes/Battle/RoleComponents/SacredManage.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scripts/Global/Utils.h"
#include "Scripts/Method/BattleRoleMth.h"
#include "Scripts/Method/BattleSacredCardMth.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"

using dl::Record;
using dl::Vec2;

namespace {

constexpr Vec2 START_OFFSET{8, -16};
constexpr double START_VY = -100;
constexpr double GRAVITY = 200;

class Role10112Bottle : public FightEffect {
public:
    Role10112Bottle() : FightEffect("Role_101_12") {
        sprite_ = make_child<dl::Sprite>("Sprite");
        sprite_->set_texture_path("Assets/Images/Battle/FightEffect/Role_101_12/bottle");
        turnedPower_ = static_cast<double>(dl::rng().range_int(4, 13));
    }
    bool needs_actor() const override { return true; }
    Record default_param() const override {
        return {{"toPosIdx", 1},
                {"isEnemy", false},
                {"isTurned", false},
                {"isLastBottle", true},
                {"bleedNum", 0}};
    }

protected:
    void start() override {
        UnitBattle* thrower = selfNode.get();
        if (!thrower) return;
        const bool towardEnemies = !thrower->is_enemy();
        Vec2 start = thrower->position() +
                     Vec2{towardEnemies ? START_OFFSET.x : -START_OFFSET.x, START_OFFSET.y};
        RoleContainer* l = lane();
        const double targetX = Utils().get_fight_idx_real_posi(
            dl::rec_bool(effectParam, "isEnemy", false), dl::rec_int(effectParam, "toPosIdx", 1),
            l ? l->view_offset() : 0.0);
        set_position(start);
        startY_ = start.y;
        velocity_ = {targetX - start.x, START_VY};
        sprite_->set_flip_h(velocity_.x < 0);
        turned_ = dl::rec_bool(effectParam, "isTurned", false);
        launched_ = true;
    }

    // `delta` runs at the battle speed already.
    void advance(double delta) override {
        if (!launched_) return;
        velocity_.y += GRAVITY * delta;
        Vec2 p = position() + velocity_ * delta;
        set_position(p);
        if (turned_) {
            sprite_->set_rotation(sprite_->rotation() +
                                  delta * turnedPower_ * (velocity_.x < 0 ? -1 : 1));
        } else {
            sprite_->set_rotation(std::atan2(velocity_.y, velocity_.x));
        }
        if (p.y - startY_ >= 0 && velocity_.y > 0) {
            launched_ = false;
            land();
        }
    }

private:
    void land() {
        UnitBattle* thrower = selfNode.get();
        if (dl::rec_bool(effectParam, "isLastBottle", true)) {
            end_actor_action();
        } else {
            give_up_action();
        }
        RoleContainer* l = lane();
        const int64_t slot = dl::rec_int(effectParam, "toPosIdx", 1);
        const bool isEnemy = dl::rec_bool(effectParam, "isEnemy", false);
        const int64_t bleed = dl::rec_int(effectParam, "bleedNum", 0);
        UnitBattle* hit = l ? BattleRoleMth().get_real_pos_idx_role(*l, isEnemy, slot) : nullptr;
        if (hit && bleed > 0 && thrower) {
            BattleSacredCardMth cards;
            SacredManage* tips = thrower->sacred_manage();
            if (cards.has_sacred_card_from_role(*thrower, "2513")) {
                hit->role_buff_add(thrower, "tired", 4, 0, true, 100);
                if (tips) tips->sacredTipList.push_back("2513");
            } else {
                hit->role_buff_add(thrower, "bleed", static_cast<double>(bleed), 0, true, 100);
            }
            if (cards.has_sacred_card_from_role(*thrower, "2514")) {
                hit->role_buff_add(thrower, "displacement", 0,
                                   static_cast<double>(std::max<int64_t>(1, slot - 2)), true, 100);
                if (tips) tips->sacredTipList.push_back("2514");
            }
        }
        finish();
    }

    dl::Sprite* sprite_;
    Vec2 velocity_;
    double startY_ = 0;
    double turnedPower_ = 4;
    bool turned_ = false;
    bool launched_ = false;
};

} // namespace

void register_role_bottles(dl::SceneRegistry& registry) {
    register_fight_effect(registry, "Role_101_12",
                          [] { return std::make_unique<Role10112Bottle>(); });
}
