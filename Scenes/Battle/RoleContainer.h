#pragma once
// The holder of every battle unit of a battle scene ("Battle/RoleContainer"):
// the party's roles, the room's enemies with the extra slot bodies of big
// enemies, summoned minions, supports and static objects. Its children are
// the units in the order they were added, which is the order the lane
// queries of BattleRoleMth answer in.
//
// The battle scene hands it what the units ask of the rest of the battle:
// the fight and normal panels of the bottom bar, the timeline, the battle
// speed and the room's view offset; each may be missing (tests, start-up),
// and the units then skip the call.
//
// It also hands out the enemies' `eid`: 1, 2, 3 ... per battle scene
// (next_eid), so an id is never reused within the scene.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Scenes/Battle/Topbar/TimeLineSchedule.h"
#include "Scripts/Global/BattleUnits.h"
#include "engine/core/object.h"
#include "engine/core/record.h"
#include "engine/render/canvas_item.h"

class UnitBattle;
class RoleBattle;
class BattleUnitTimeline;
class BattleUnitPorts;
class TimeLine;
class FightEffectContainer;
class RoleFXContainer;

class RoleContainer : public dl::Node2D, public BattleUnitHolder, public TimeLineUnits {
public:
    explicit RoleContainer(std::string name = "RoleContainer");
    ~RoleContainer() override;
    const char* class_name() const override { return "RoleContainer"; }

    // The units in container order (units queued for deletion left out).
    std::vector<UnitBattle*> units() const;
    std::vector<const BattleUnit*> battle_units() const override;
    // The timeline's view of the same units.
    size_t unit_count() const override;
    TimeLineUnit* unit_at(size_t index) const override;
    TimeLineUnit* find_role_by_id(int64_t id, bool isEnemy) const override;

    // ---- what the units reach ----
    void set_fight_panel(dl::Node* panel) { fightPanel_ = panel; }
    void set_normal_panel(dl::Node* panel) { normalPanel_ = panel; }
    dl::Node* fight_panel() const { return fightPanel_.get(); }
    dl::Node* normal_panel() const { return normalPanel_.get(); }
    void set_timeline(BattleUnitTimeline* timeline);
    // The battle scene's timeline node (kept through a bridge; null: none).
    void set_timeline_node(TimeLine* timeLine);
    BattleUnitTimeline* timeline() const { return timeline_; }
    // currentBattleGameSpeed of the speed switch (1.0 when none is given).
    void set_battle_speed_source(std::function<double()> source);
    double battle_speed() const;
    // The room's view offset in px: OFFSET_BASE_POSX x currentPosOffset of
    // the room (0 when none is given).
    void set_view_offset_source(std::function<double()> source);
    double view_offset() const;
    // Where one-shot timers of the units hang (the battle scene; the
    // container itself when none is given).
    void set_battle_scene(dl::Node* scene) { battleScene_ = scene; }
    dl::Node* battle_scene() const;

    // The battle scene's effect containers (null: none; behaviours then
    // skip their small effects and end the action a fight effect carries).
    void set_effect_containers(FightEffectContainer* fight, RoleFXContainer* fx);
    FightEffectContainer* fight_effects() const;
    RoleFXContainer* fx_effects() const;

    // What the units ask of the interface, the room and the run record
    // (a do-nothing set when none is given; not owned).
    void set_unit_ports(BattleUnitPorts* ports) { unitPorts_ = ports; }
    BattleUnitPorts& unit_ports() const;

    // The fight's end, reported by the dying units: the first report of a
    // fight goes to the ports' handle_fight_success / handle_fight_fail,
    // every later one does nothing until the next fight begins.
    void begin_fight() { fightEnded_ = false; }
    void report_fight_success();
    void report_fight_fail();
    bool fight_ended() const { return fightEnded_; }

    // The next enemy id of this scene, from 1.
    int64_t next_eid() { return ++lastEid_; }

    // ---- operations ----
    // After a won fight, every living role: armour 0, its action fields
    // cleared, sleep removed, buffs reset, the cards' "fightEndHook" run and
    // their hooks cleared, hurt entries emptied, and a slot move back to the
    // slot it was created for.
    void reset_role_data();
    // Every living minion gets hp 0 (it dies in its next frame).
    void destroy_all_minion_role();
    // Every living static object becomes a ground prop
    // (handle_static_to_ground_prop, through the operation of that name).
    void clear_all_static_role();
    // Brings a revived role back into lane slot `posIdx` (at least 1) with
    // at most `aliveHp` hp; the unit, or null when refused.
    RoleBattle* alive_role_in_pos_idx(const dl::Record& roleData, int64_t posIdx, int64_t aliveHp);
    // A talk bubble by chance for every living unit of both sides that is
    // not an extra slot body.
    void to_execute_all_role_talk_hook(const std::string& hookType, double talkTime = 1.2);

private:
    dl::Ref<dl::Node> fightPanel_;
    dl::Ref<dl::Node> normalPanel_;
    dl::Ref<dl::Node> battleScene_;
    dl::Ref<FightEffectContainer> fightEffects_;
    dl::Ref<RoleFXContainer> fxEffects_;
    BattleUnitTimeline* timeline_ = nullptr;
    std::unique_ptr<BattleUnitTimeline> timelineBridge_;
    std::function<double()> battleSpeed_;
    std::function<double()> viewOffset_;
    int64_t lastEid_ = 0;
    BattleUnitPorts* unitPorts_ = nullptr;
    bool fightEnded_ = false;
};
