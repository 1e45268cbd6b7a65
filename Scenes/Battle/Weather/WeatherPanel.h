#pragma once
// The weather of a fight ("GUI/WeatherPanel"): strikes on one lane slot that
// are announced first and fall later. An announced strike shows warning
// arrows with its countdown over its slot (and over the further slots of
// its kind's `moreArrow`); when the countdown has run out on the battle
// clock it is handed to the timeline's delayed queue, which plays it as the
// fight effect "Weather_<kind>" at its next dispatch (play_weather_effect).
//
// A fight room may bring a schedule (ROOM_WEATHER_NORMAL_DATA under
// "<kind>_<level>", one alternative at random): entries {time, type, level,
// posi, isEnemy}, announced when the battle clock reaches their time.
// Behaviours and cards announce strikes of their own; the wind of a bag prop
// blows every strike off a slot.
//
// Nothing is announced or handed over while no fight runs (the timeline's
// play state). Due schedule entries and due strikes of one frame are taken
// from the last to the first.
//
// Warning arrows go through `WeatherArrowPort`: in the battle scene onto the
// intent arrows' panel (`use_arrow_panel`); without one, the panel's own
// stand-in hands out the delay ids and keeps which ids stand over which
// slots (what the wind needs).
//
// Bad input: a kind without a row in BATTLE_INFO_WEATHER_DATA, a level
// below 1 or a slot outside 1..5 is logged and not announced.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/record.h"
#include "engine/render/canvas_item.h"

class RoomContainer;
class TimeLineSchedule;
class FightEffectContainer;
class SkillTipArrowPanel;

// The warning arrows of the intent arrows' panel, as the weather uses them.
class WeatherArrowPort {
public:
    virtual ~WeatherArrowPort() = default;
    // One arrow of `delayType` over each target ("front-role-<slot>",
    // "front-enemy-<slot>") counting down `durationTime`; the delay id.
    virtual int64_t add_skill_arrow(const std::string& delayType, int64_t pid, bool isEnemy,
                                    double durationTime, const dl::Record& posIdxArr);
    virtual void delete_one_arrow_by_delay_id(int64_t dId);
    virtual void to_blink_tips_by_id(int64_t /*dId*/, const std::string& /*blinkColor*/) {}
    // The delay ids of the arrows over a slot, oldest first; false when
    // the slot has no arrow holder.
    virtual bool arrows_over(int64_t posIdx, bool isEnemy, std::vector<int64_t>& out) const;
    virtual void clear_all_skill_arrow();

private:
    int64_t lastId_ = 0;
    // delay id -> the slots ("front-role-3") it stands over.
    std::map<int64_t, std::vector<std::string>> arrows_;
};

class WeatherPanel : public dl::Node2D {
public:
    WeatherPanel();
    const char* class_name() const override { return "WeatherPanel"; }

    void set_room(RoomContainer* room) { room_ = room; }
    void set_schedule(TimeLineSchedule* schedule) { schedule_ = schedule; }
    void set_effects(FightEffectContainer* effects) { effects_ = effects; }
    // Null: the panel's own stand-in.
    void set_arrows(WeatherArrowPort* arrows) { arrows_ = arrows ? arrows : &ownArrows_; }
    WeatherArrowPort& arrows() const { return *arrows_; }
    // The warnings on the intent arrows' panel of the scene (null: the
    // stand-in again).
    void use_arrow_panel(SkillTipArrowPanel* panel);

    // The schedule still to come {time, type, level, posi, isEnemy} and the
    // announced strikes {delayId, type, level, posi, isEnemy, num,
    // executeTime, customParam, startTime}.
    dl::Record battleWeatherList = dl::Record::array();
    dl::Record waitTriggleWeatherList = dl::Record::array();

    // The kind's row of BATTLE_INFO_WEATHER_DATA, or null.
    static const dl::Record* weather_row(const std::string& weatherType);

    // A room set up: announced strikes dropped, the room's schedule drawn.
    void init_battle_weather();
    // Appends entries to the schedule, their times from now on.
    void add_one_weather_to_cahce_list(const dl::Record& list);
    // Announces a strike now; its delay id, or -1 when refused.
    int64_t generate_new_weather(const std::string& weatherType, int64_t weatherLevel, int64_t posi,
                                 bool isEnemy, double executeTime, int64_t num = -1,
                                 const dl::Record& customParam = dl::Record::object());
    // The announced strikes of a kind, as the list's own records.
    std::vector<dl::Record*> get_weather_type_all_items(const std::string& weatherType);
    void trigger_one_weather_by_delayId(int64_t delayId);
    void remove_wait_triggle_weather(int64_t delayId);
    // The wind: every strike with an arrow over the slot is blown away.
    void remove_all_weather_from_posidx(int64_t posIdx, bool isEnemy);
    // The timeline's dispatch of a delayed strike.
    void play_weather_effect(const dl::Record& param);

    // One frame of the schedule and the countdowns (only while a fight runs).
    void step();
    void _process(double delta) override;

private:
    double battle_time() const;
    RoomContainer* room_ = nullptr;
    TimeLineSchedule* schedule_ = nullptr;
    FightEffectContainer* effects_ = nullptr;
    WeatherArrowPort ownArrows_;
    std::unique_ptr<WeatherArrowPort> panelArrows_;
    WeatherArrowPort* arrows_ = &ownArrows_;
};

namespace dl {
class SceneRegistry;
}

namespace weather_timings {
// Every strike's clip "effectStart": its length and its hit key (s at
// speed 1); the clip plays at min(battle speed, 1.5).
inline constexpr double STRIKE_TIME = 0.8;
inline constexpr double STRIKE_HIT = 0.5;
inline constexpr double MAX_CLIP_SPEED = 1.5;
// The strike falls from this far above the ground.
inline constexpr double STRIKE_FALL = 60;
// The wind's "start".
inline constexpr double WIND_TIME = 0.6;
// Road left behind by a fire or rain strike.
inline constexpr double STRIKE_ROAD_DURATION = 2.5;
} // namespace weather_timings

// The strikes "Weather_<kind>" of every kind with a rule, and "Weather_wind".
// A preview (the handbook's weather page): the strike made from its path
// ("Scenes/Battle/FightEffect/Weather_<kind>/Weather_<kind>") and its
// operation "play_anim_effect" called by name (call_op) plays its clip and
// touches nothing of a battle; its operation "clip_length" ["effectStart"]
// gives that clip's length (STRIKE_TIME).
void register_weather_effects(dl::SceneRegistry& registry);
