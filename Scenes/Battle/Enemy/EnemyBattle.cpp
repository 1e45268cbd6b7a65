/*
 * Keeps an enemy's hit points together with the two bars that show them, and takes the unit off
 * the lane when its death clip ends. In the scene, a change to a positive hp starts the front bar
 * at once and the trailing bar after a delay, through a timer owned by the battle scene and not by
 * the unit. The death step has a fixed order: extra bodies, slot marks, behaviour hook, then
 * release.
 */
#include "Scenes/Battle/Enemy/EnemyBattle.h"

#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "engine/animation/tween.h"
#include "engine/core/timer.h"
#include "engine/ui/controls.h"

using dl::Record;

namespace {
// The hp bar over the figure.
constexpr dl::Vec2 kBarPosition{-10, -38};
constexpr dl::Vec2 kBarSize{20, 2};
} // namespace

EnemyBattle::EnemyBattle(std::string name, std::unique_ptr<UnitBehaviour> behaviour)
    : UnitBattle(std::move(name), true,
                 behaviour ? std::move(behaviour) : std::make_unique<DefaultEnemyBehaviour>()) {
    posIdx = 0;
    // The trailing bar lies under the hp bar and shows a loss for a moment.
    hpBarBg_ = make_child<dl::ProgressBar>("ProgressBarBg");
    hpBarBg_->set_position(kBarPosition);
    hpBarBg_->set_fill_color(dl::Color::from8(0xe8, 0xd8, 0xb0));
    hpBarBgTween_ = hpBarBg_->make_child<dl::Tween>("Tween");
    hpBar_ = make_child<dl::ProgressBar>("HpProgressBar");
    hpBar_->set_position(kBarPosition);
    hpBar_->set_size(kBarSize);
    // A clear background, so that the emptied part of this bar lets the trailing bar beneath show
    // through.
    hpBar_->set_background_color({0, 0, 0, 0});
    hpBarTween_ = hpBar_->make_child<dl::Tween>("Tween");
}

const Record& EnemyBattle::role_sacred_equipment() const {
    static const Record none = Record::object();
    return none;
}

void EnemyBattle::on_join() {
    newPosX = position().x;
    hpBarBg_->set_size(hpBar_->size());
}

void EnemyBattle::set_maxHp(int64_t value) {
    maxHp_ = value;
    hpBar_->set_max_value(static_cast<double>(value));
    hpBarBg_->set_max_value(static_cast<double>(value));
}

void EnemyBattle::set_hp(int64_t value) {
    hp_ = value;
    if (value <= 0) {
        hpBar_->hide();
        return;
    }
    double v = static_cast<double>(value);
    if (!in_scene()) {
        hpBar_->set_value(v);
        hpBarBg_->set_value(v);
        return;
    }
    hpBarTween_->interpolate_to(hpBar_, "value", v, BAR_TWEEN_TIME);
    hpBarTween_->start();
    // The trailing bar follows later, from a timer of the battle scene so a
    // unit freed meanwhile is never reached.
    RoleContainer* c = role_container();
    auto* timer = c->battle_scene()->make_child<dl::Timer>("HpTrailTimer");
    timer->set_one_shot(true);
    dl::Ref<dl::ProgressBar> bg(hpBarBg_);
    dl::Ref<dl::Tween> tween(hpBarBgTween_);
    dl::Ref<dl::Timer> self(timer);
    // v is copied into the callback, so each hit keeps its own target: hp going to 80 and then to
    // 50 sends the trailing bar to 80 first, then to 50. If the unit is gone the references are
    // empty, and the timer still removes itself.
    timer->timeout.connect(timer, [bg, tween, self, v] {
        if (bg && tween) {
            tween->interpolate_to(bg.get(), "value", v, BAR_TWEEN_TIME);
            tween->start();
        }
        if (self) self->queue_free();
    });
    timer->start(BAR_TRAIL_DELAY);
}

void EnemyBattle::role_died_anim_complated() {
    if (!begin_death_completion()) return;
    RoleContainer* c = role_container();
    BattleRoleMth mth;
    if (c) {
        // roleVolume includes the enemy's own slot: at slot 1 with volume 2 only slot 2 is
        // visited, with volume 1 none. The isBigChild test spares a separate enemy standing there.
        for (int64_t slot = posIdx + 1; slot <= posIdx + roleVolume - 1; ++slot) {
            UnitBattle* body = mth.get_real_pos_idx_role(*c, true, slot);
            if (body && body->isBigChild) {
                body->set_action_state(ActionState::Died);
                body->queue_free();
            }
        }
    }
    clear_slot_marks_and_arrows();
    if (c && !mth.check_role_all_died(*c, false)) behaviour()->handle_enemy_died();
    queue_free();
}
