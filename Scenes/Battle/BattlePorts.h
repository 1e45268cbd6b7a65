#pragma once
// The battle scene's answer to what its units ask beyond the lane
// (BattleUnitPorts): the fight's end goes to the room, the hurt sounds to
// the audio service, the marks of a dead unit's slot to the skill-selection
// panel. The numbers, particles, halo and skill icon over a unit and the
// intent arrows are named calls here that their own parts of the scene
// fill; until then they do nothing.
//
// One object, owned by the Battle scene and handed to its RoleContainer
// (`RoleContainer::set_unit_ports`) while the scene's parts are built.

#include <cstdint>
#include <string>

#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/FightEffectContainer.h"

class Battle;

class BattlePorts : public BattleUnitPorts, public FightEffectPorts {
public:
    explicit BattlePorts(Battle& battle) : battle_(battle) {}

    // ---- periphery ----
    void show_number(UnitBattle& unit, const std::string& kind, int64_t amount) override;
    void show_hit_particles(UnitBattle& unit, bool hpLost) override;
    void show_halo(UnitBattle& unit, const std::string& kind) override;
    void show_used_skill_effect(UnitBattle& unit, const std::string& skillId) override;
    // A one-shot sound by name: the repeating group for sounds that may
    // overlap ("HurtArmor", "HurtHp"), the single group otherwise; a name
    // neither group knows is reported by the audio service.
    void play_sound(const std::string& name) override;

    // ---- interface ----
    void add_skill_arrow(const std::string& delayType, int64_t eid, bool isEnemy, double duration,
                         const dl::Record& targets, double elapsed) override;
    double delete_one_arrow_by_delay_type(const std::string& delayType, int64_t eid,
                                          bool isEnemy) override;
    void delete_one_skill_arrow(int64_t unitId, bool isEnemy) override;
    void clear_select_skill_panel(bool isEnemy, int64_t posIdx) override;
    void refresh_skill_panel_mask() override;

    // ---- lane ----
    // The road tile of the slot hears the unit leave or enter it.
    void trigger_road_item_hook(int64_t posIdx, bool isEnemy, const std::string& hookType,
                                int64_t unitId) override;
    RoadPanel* road_panel() override;
    WeatherPanel* weather_panel() override;
    // A strike of the weather panel with the kind's delay and the level's
    // amount, given nobody's sp (card 2105).
    void delayed_weather_strike(const std::string& kind, int64_t level, int64_t slot, bool isEnemy,
                                UnitBattle& holder) override;
    void shake_camera(double sTime) override;

    // ---- room ----
    UnitBattle* add_enemy_midway(bool isEnemy, const dl::Record& roleInfo,
                                 const std::string& way) override;
    // A destructible ground prop where a static unit died.
    void generate_ground_destructible_prop(const std::string& image, double posX,
                                           bool inNextRoom) override;
    // The room's victory and defeat (each once per fight, however many
    // units report it).
    void handle_fight_success() override;
    void handle_fight_fail() override;
    // The room's command queue and custom functions, then its trigger.
    void put_room_cmds_first(const std::vector<std::string>& cmds, dl::Node* customFunc,
                             double waitTime) override;
    // The event dialog's button waiting for this fight goes to that page.
    bool set_event_reopen_go_next(const std::string& page) override;

    // ---- fight effects ----
    // The road panel's road on a slot.
    void generate_new_road_buff(const std::string& type, int64_t level, double duration,
                                int64_t posIdx, bool isEnemy) override;

private:
    Battle& battle_;
};
