#pragma once
// The battle speed switch (`GUI/SpeedMultiplier`): a button that toggles the
// saved battle speed (`battlegamespeed` of the archive root) between 1.0
// and 2.0, with the face `BG1` for normal and `BG2` for double speed. Each
// press saves once (`save_battle_game_speed`); showing the saved speed when
// the scene starts saves nothing.
//
// It is also the one source of the speed the battle really runs at,
// `currentBattleGameSpeed`: while the fight's timeline plays, the saved
// speed times the aiming factor (`battleUsedSkillSpeed`, 0.1 while a skill
// or a bag prop is held), so 1.0, 2.0, 0.1 or 0.2; outside fights 1.0. The
// timeline, the units' clips and moves and the fight effects take it from
// here, each capped by its kind (BattleSpeed.h). A saved value other than
// 1.0 or 2.0 counts as 1.0, with one warning.

#include <functional>

#include "Scenes/Battle/BattleSpeed.h"
#include "engine/ui/controls.h"

class BaseButton;
class TimeLineSchedule;

class SpeedMultiplier : public dl::Control {
public:
    static constexpr double NORMAL = 1.0;
    static constexpr double DOUBLE = 2.0;

    SpeedMultiplier();
    const char* class_name() const override { return "SpeedMultiplier"; }

    // How a new speed is saved (FlowManager::save_battle_game_speed unless
    // a test hands its own).
    std::function<void(double)> saveSpeed;

    // Whether the fight's timeline plays (null: never).
    void set_schedule(const TimeLineSchedule* schedule) { schedule_ = schedule; }

    // The speed of this frame, worked out afresh at each call.
    double currentBattleGameSpeed() const;
    // The saved speed, 1.0 for a bad value.
    double saved_speed() const;

    // The button: 1.0 becomes 2.0, anything else 1.0.
    void _on_BaseButton_pressed();
    // Shows the face of `speed` and saves it when it differs from the saved one.
    void set_speed(double speed);

    dl::TextureRect* bg1() const { return bg1_; }
    dl::TextureRect* bg2() const { return bg2_; }
    BaseButton* button() const { return button_; }

    void _enter_tree() override;

private:
    void show_face(double speed);

    const TimeLineSchedule* schedule_ = nullptr;
    mutable BattleSpeedSetting setting_;
    dl::TextureRect* bg1_;
    dl::TextureRect* bg2_;
    BaseButton* button_;
};
