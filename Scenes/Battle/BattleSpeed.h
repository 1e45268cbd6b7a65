#pragma once
// How fast each kind of thing in a fight runs, given the battle speed.
//
// The battle speed (`currentBattleGameSpeed`) is the saved speed setting
// (1.0 or 2.0) times the aiming factor (`battleUsedSkillSpeed`: 0.1 while a
// skill button or a bag prop is held, else 1.0) while a fight's timeline
// runs, and 1.0 outside fights. Not everything follows it fully: the fast
// setting doubles the unit clips but only speeds the battle clock and the
// action moves by 1.2, so a fight stays readable; weather strikes stop at
// 1.5. This file is the one place that decides those caps: code that sets a
// time scale asks `battle_speed_scale` for its kind and never takes a min()
// of its own.
//
// Damage numbers, widget tweens and tips run in real time (scale 1) and are
// not a kind here.

#include "engine/core/record.h"

enum class BattleSpeedKind {
    BattleClock,   // the timeline's battle time: min(1.2, speed)
    UnitMove,      // a unit's action moves and slot moves: min(1.2, speed)
    UnitClip,      // a unit's clips and its skill-used effect: speed
    FightEffect,   // fight effects (their clips and flights): speed
    WeatherStrike, // weather strike and wind clips: min(1.5, speed)
};

// Cap of the battle clock and of the action moves.
inline constexpr double BATTLE_CLOCK_MAX_SPEED = 1.2;
// Cap of the weather strikes' clips.
inline constexpr double WEATHER_STRIKE_MAX_SPEED = 1.5;
// The aiming factor while a skill button or a bag prop is held.
inline constexpr double AIMING_SPEED_FACTOR = 0.1;

// The time scale of `kind` at battle speed `speed`.
double battle_speed_scale(BattleSpeedKind kind, double speed);

// `currentBattleGameSpeed`: the setting times the aiming factor while the
// fight's timeline runs, else 1.0.
double current_battle_game_speed(double savedSetting, double usedSkillSpeed, bool fightRunning);

// Reads the saved speed setting (`battlegamespeed` of the archive root). The
// switch offers 1.0 and 2.0 only; any other value (missing, not a number, 0
// or below, or a speed the switch never sets) is taken as 1.0, with one
// warning per bad value seen.
class BattleSpeedSetting {
public:
    double read(const dl::Record& archiveRoot);

private:
    bool warned_ = false;
    dl::Record lastBad_;
};
