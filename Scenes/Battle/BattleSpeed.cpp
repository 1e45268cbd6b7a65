/*
 * Turns the saved setting into a fight speed and that speed into a time scale per kind. The caps
 * are upper limits only, so slow speeds pass unchanged.
 */
#include "Scenes/Battle/BattleSpeed.h"

#include <algorithm>

#include "engine/core/log.h"

double battle_speed_scale(BattleSpeedKind kind, double speed) {
    switch (kind) {
    case BattleSpeedKind::BattleClock:
    case BattleSpeedKind::UnitMove:
        return std::min(BATTLE_CLOCK_MAX_SPEED, speed);
    case BattleSpeedKind::WeatherStrike:
        return std::min(WEATHER_STRIKE_MAX_SPEED, speed);
    case BattleSpeedKind::UnitClip:
    case BattleSpeedKind::FightEffect:
        break;
    }
    return speed;
}

double current_battle_game_speed(double savedSetting, double usedSkillSpeed, bool fightRunning) {
    if (!fightRunning) return 1.0;
    // Setting 2.0 while aiming at 0.1 gives 0.2, below both caps; without aiming, 2.0 becomes 1.2
    // for the battle clock.
    return savedSetting * usedSkillSpeed;
}

double BattleSpeedSetting::read(const dl::Record& archiveRoot) {
    const dl::Record* value = nullptr;
    if (archiveRoot.is_object()) {
        auto it = archiveRoot.find("battlegamespeed");
        if (it != archiveRoot.end()) value = &*it;
    }
    if (value && value->is_number()) {
        double speed = value->get<double>();
        if (speed == 1.0 || speed == 2.0) return speed;
    }
    dl::Record bad = value ? *value : dl::Record();
    // A missing value equals the initial lastBad_, so warned_ is what lets the first one be
    // logged.
    if (!warned_ || bad != lastBad_) {
        dl::log::warn(
            dl::str("[SpeedMultiplier] battlegamespeed 有误，按 1.0 计: ", dl::rec_dump(bad)));
        warned_ = true;
        lastBad_ = std::move(bad);
    }
    return 1.0;
}
