#pragma once
// An enemy on the lane (right half): enemies, bosses, static objects of the
// lane (ids above 9000) and the extra slot bodies of big enemies
// ("Scenes/Battle/Enemy/EnemyBattleBigItem", `isBigChild`). The maxima are
// `maxHp`, `maxSp`, `maxAv`.
//
// Setters: hp is stored unclamped (only recovery and injury clamp it); 0 or
// less hides `HpProgressBar`; otherwise, once the unit is in the scene, the
// bar's value is tweened to the new value in 0.2 s and, 0.25 s later, the
// trailing `ProgressBarBg` follows in 0.2 s (before that both take the value
// at once). maxHp sets the maximum of both bars; sp, av, armour are plain.
//
// Registered as "Scenes/Battle/Enemy/<id>/<id>" for every enemy id of the
// unit table, and the extra slot body under its own path.

#include <cstdint>
#include <string>

#include "Scenes/Battle/UnitBattle.h"

namespace dl {
class ProgressBar;
class Tween;
} // namespace dl

class EnemyBattle : public UnitBattle {
public:
    static constexpr double BAR_TWEEN_TIME = 0.2;
    static constexpr double BAR_TRAIL_DELAY = 0.25;

    explicit EnemyBattle(std::string name = "EnemyBattle",
                         std::unique_ptr<UnitBehaviour> behaviour = nullptr);
    const char* class_name() const override { return "EnemyBattle"; }

    int64_t eid = 0;
    std::string professionId;
    int64_t initSp = 0;
    int64_t initAv = 0;
    int64_t speed_ = 0;

    int64_t unit_id() const override { return eid; }
    const std::string& profession_id() const override { return professionId; }
    int64_t role_pid() const override { return -1; }
    const dl::Record& role_sacred_equipment() const override;

    void set_hp(int64_t value) override;
    void set_sp(int64_t value) override { sp_ = value; }
    void set_av(int64_t value) override { av_ = value; }
    void set_armor(int64_t value) override { armor_ = value; }
    int64_t maxHp() const { return maxHp_; }
    void set_maxHp(int64_t value);
    int64_t maxSp = 0;
    int64_t maxAv = 0;
    int64_t max_hp() const override { return maxHp_; }
    int64_t max_sp() const override { return maxSp; }
    int64_t max_av() const override { return maxAv; }
    int64_t init_sp() const override { return initSp; }
    int64_t init_av() const override { return initAv; }
    int64_t speed() const override { return speed_; }
    void set_speed(int64_t value) { speed_ = value; }

    // End of the "Died" clip: a big enemy's extra slot bodies die with it,
    // the slot's marks and arrows are cleared, the behaviour's hook runs
    // while a role still lives, then the unit frees itself. Once only.
    void role_died_anim_complated() override;
    dl::ProgressBar* hp_bar() const { return hpBar_; }
    dl::ProgressBar* hp_bar_bg() const { return hpBarBg_; }

protected:
    // Takes its rest point and sizes the trailing bar to the hp bar.
    void on_join() override;

private:
    int64_t maxHp_ = 0;
    dl::ProgressBar* hpBar_ = nullptr;
    dl::ProgressBar* hpBarBg_ = nullptr;
    dl::Tween* hpBarTween_ = nullptr;
    dl::Tween* hpBarBgTween_ = nullptr;
};
