#pragma once
// What the battle units ask of the parts of the battle scene that draw or
// decide beyond the lane: the damage numbers and hurt sounds, the intent
// arrows and the skill-selection panel of the interface, the room's fight
// result and the running battle-run record. The battle scene hands the
// container an implementation (`RoleContainer::set_unit_ports`); every
// operation has a do-nothing default, so a test or a scene without those
// parts skips the call. The one exception is `role_died_record`, whose
// default writes the running battle-run record of the battle service.
// The card engine's needs (run record, fight skill table, rewards) come with
// them (SacredCardPorts).

#include <cstdint>
#include <string>
#include <vector>

#include "Scenes/Battle/RoleComponents/SacredCardPorts.h"
#include "engine/core/record.h"

class UnitBattle;
class RoadPanel;
class WeatherPanel;
namespace dl {
class Node;
}

class BattleUnitPorts : public SacredCardPorts {
public:
    ~BattleUnitPorts() override = default;

    // A number over the unit: kind "hp", "sp", "armor" (losses) or
    // "addHp", "addSp", "addArmor" (gains).
    virtual void show_number(UnitBattle& /*unit*/, const std::string& /*kind*/,
                             int64_t /*amount*/) {}
    // The hit particles of a hit that reached the unit (hpLost: it lost hp).
    virtual void show_hit_particles(UnitBattle& /*unit*/, bool /*hpLost*/) {}
    // The healing halo ("addHp").
    virtual void show_halo(UnitBattle& /*unit*/, const std::string& /*kind*/) {}
    // The skill-used icon over an enemy whose skill starts.
    virtual void show_used_skill_effect(UnitBattle& /*unit*/, const std::string& /*skillId*/) {}
    // "HurtArmor", "HurtHp".
    virtual void play_sound(const std::string& /*name*/) {}
    // The sleep bubbles over the unit start (true) or end.
    virtual void sleep_bubbles(UnitBattle& /*unit*/, bool /*on*/) {}

    // The road tile of a slot and side is told that a unit left it
    // ("roleLeave") or entered it ("roleEnter"): get_road_item(posIdx,
    // isEnemy) of the road panel, then its trigger_road_item_hook(hook,
    // unitId, isEnemy); nothing when the slot has no tile.
    virtual void trigger_road_item_hook(int64_t /*posIdx*/, bool /*isEnemy*/,
                                        const std::string& /*hook*/, int64_t /*unitId*/) {}
    // The room puts a destructible ground prop with this picture at x
    // (generate_ground_destructible_prop of RoomContainer).
    virtual void generate_ground_destructible_prop(const std::string& /*image*/, double /*posX*/,
                                                   bool /*inNextRoom*/) {}

    // Intent arrows of the skill-arrow panel. `elapsed`: the part of the
    // countdown already run (a re-aimed arrow keeps its countdown). The
    // removal takes the unit's oldest arrow of that key and gives back its
    // elapsed time (0 when there was none).
    virtual void add_skill_arrow(const std::string& /*delayType*/, int64_t /*eid*/,
                                 bool /*isEnemy*/, double /*duration*/,
                                 const dl::Record& /*targets*/, double /*elapsed*/) {}
    virtual double delete_one_arrow_by_delay_type(const std::string& /*delayType*/, int64_t /*eid*/,
                                                  bool /*isEnemy*/) {
        return 0.0;
    }
    virtual void delete_one_skill_arrow(int64_t /*unitId*/, bool /*isEnemy*/) {}
    // The skill-selection panel: the marks of a slot cleared, the masks
    // refreshed.
    virtual void clear_select_skill_panel(bool /*isEnemy*/, int64_t /*posIdx*/) {}
    virtual void refresh_skill_panel_mask() {}

    // The scene's road tiles ("GUI/RoadPanel") and weather
    // ("GUI/WeatherPanel") that behaviours lay roads and strikes on; null
    // without them (the behaviour skips the call).
    virtual RoadPanel* road_panel() { return nullptr; }
    virtual WeatherPanel* weather_panel() { return nullptr; }
    // A unit added to the room during the fight (add_enemy_midway of
    // RoomContainer, way "normal", "minion" or "support"); null without a
    // room.
    virtual UnitBattle* add_enemy_midway(bool /*isEnemy*/, const dl::Record& /*roleInfo*/,
                                         const std::string& /*way*/) {
        return nullptr;
    }
    // The battle camera shakes for `sTime` seconds.
    virtual void shake_camera(double /*sTime*/) {}

    // The room carries out the fight's end (handle_fight_success /
    // handle_fight_fail). The container calls each at most once per fight.
    virtual void handle_fight_success() {}
    virtual void handle_fight_fail() {}
    // A unit changes the room's script (a boss's story stop): `cmds` go in
    // front of the room's commands left, in this order; `customFunc`, when
    // given, goes in front of the room's custom-function list (its
    // "play_custom_room_func" runs at "PlayCustomFunc"); then the room runs
    // its next command after `waitTime` s (trigger_room_event).
    virtual void put_room_cmds_first(const std::vector<std::string>& /*cmds*/,
                                     dl::Node* /*customFunc*/, double /*waitTime*/) {}
    // The event whose fight this is goes on at page `page` when it opens
    // again after the fight, instead of the page its waiting button names
    // (the button's "goNext"); false when no event button waits.
    virtual bool set_event_reopen_go_next(const std::string& /*page*/) { return false; }

    // A role has died: the first roleList entry of the running battle-run
    // record with this pid gets a copy of the cards, isDied and wasDied.
    virtual void role_died_record(int64_t pid, const dl::Record& roleSacredEquipment);
};
