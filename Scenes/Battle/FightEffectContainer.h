#pragma once
// Fight effects: everything that flies, strikes or splashes in a fight (a
// thrown bottle or spear, a stroke over several slots, a seed that lays a
// road, a bag prop thrown onto a slot, a weather strike). The battle scene's
// `FightEffectContainer` creates them by name and nothing else creates them.
//
// An effect named N is the object registered under
// "Scenes/Battle/FightEffect/N/N" (register_fight_effect). Every effect is a
// `FightEffect`, with
//   `selfNode`     the unit whose action it carries, or none (roads,
//                  weather, bag props);
//   `effectParam`  its parameters: the caller's record replaces the
//                  effect's declared defaults whole, keys are not merged, so
//                  a key missing from the caller's record is missing;
//   `play_effect`  its start.
// `play_fight_effect(actor, name, param)` creates the effect, sets both
// fields, adds it to the container (its set-up on entering may read them)
// and calls `play_effect`. The caller keeps no handle; the effect frees
// itself at its end.
//
// Speed: every frame an effect's own time scale is the battle speed
// (`currentBattleGameSpeed`, whole), so its clips, tweens and the motion it
// integrates over its process delta follow the speed from the next frame
// on. A thrown object that integrates in that time has its horizontal
// speed scaled by the speed and its fall by the square of it.
//
// The actor's action: an effect that carries its actor's action (the actor
// was in "Attack" or "Skill" when the effect was made) ends it exactly once
// (`end_actor_action`: `skill_end` / `attack_end` while the actor is still in
// that state and not already on its way back). An actor that no longer
// exists is skipped. An effect freed before it ended the action (the
// container frees every effect when a fight ends, or the scene goes) ends it
// on its way out, so no unit is left holding the timeline. An effect that
// needs an actor and is given none logs "[" + name + "] 未找到 selfNode" and
// frees itself.
//
// Bad input: a name with no registered effect, or an object that is not a
// fight effect, is logged with the name and ignored; the actor's action is
// ended in its place.

#include <functional>
#include <memory>
#include <string>

#include "Scenes/Battle/UnitBattle.h"
#include "engine/core/object.h"
#include "engine/core/record.h"
#include "engine/io/scene_registry.h"
#include "engine/render/canvas_item.h"

class RoleContainer;
class FightEffectContainer;
class BattlePropPorts;

// The folder of the fight effects.
inline constexpr const char* FIGHT_EFFECT_FOLDER = "Scenes/Battle/FightEffect/";
// "Scenes/Battle/FightEffect/N/N".
std::string fight_effect_path(const std::string& effectName);

// What effects ask of the battle scene beyond the lane (do-nothing
// defaults; the scene hands its own).
class FightEffectPorts {
public:
    virtual ~FightEffectPorts() = default;
    // The battle camera's shake (default duration 1 s).
    virtual void shake_camera(double /*sTime*/) {}
};

class FightEffect : public dl::Node2D {
public:
    explicit FightEffect(std::string name);
    ~FightEffect() override;
    const char* class_name() const override { return "FightEffect"; }

    // The acting unit, or none.
    dl::Ref<UnitBattle> selfNode;
    dl::Record effectParam = dl::Record::object();

    // The keys the effect reads, with their defaults (used only when the
    // caller passes no record).
    virtual dl::Record default_param() const { return dl::Record::object(); }
    // Whether the effect does nothing without an actor.
    virtual bool needs_actor() const { return false; }
    // Starts the effect.
    void play_effect();

    // The container, the lane and the battle speed (1.0 outside a battle).
    FightEffectContainer* container() const;
    RoleContainer* lane() const;
    double battle_speed() const;

    // Ends the carried action of the actor, at most once.
    void end_actor_action();
    bool action_ended() const { return actionEnded_; }
    // Whether this effect ends its actor's action (true when the actor was
    // acting when the effect was made; an effect may give it up, e.g. all
    // but the last of several thrown together).
    bool carries_action() const { return carried_ != ActionState::Idle && !actionEnded_; }
    void give_up_action() { carried_ = ActionState::Idle; }
    // Frees the effect now (out of the tree at once, deleted at the frame's
    // end); a carried action not yet ended is ended first.
    void finish();

    void _process(double delta) override;

protected:
    // The effect's own start, after the actor check.
    virtual void start() = 0;
    // Each frame, with the process delta already at the battle speed.
    virtual void advance(double /*delta*/) {}
    void _exit_tree() override;

private:
    ActionState carried_ = ActionState::Idle;
    bool actionEnded_ = false;
    bool started_ = false;
};

class FightEffectContainer : public dl::Node2D {
public:
    explicit FightEffectContainer(std::string name = "FightEffectContainer");
    const char* class_name() const override { return "FightEffectContainer"; }

    // The units (targets, battle speed, the room's view offset).
    void set_lane(RoleContainer* lane) { lane_ = lane; }
    RoleContainer* lane() const { return lane_.get(); }
    void set_ports(FightEffectPorts* ports) { ports_ = ports; }
    FightEffectPorts& ports() const;
    // What a thrown bag prop acts on (the bag, roads, weather); may be null.
    void set_prop_ports(BattlePropPorts* ports) { propPorts_ = ports; }
    BattlePropPorts* prop_ports() const { return propPorts_; }

    // Creates the effect `effectName` for `actor` (may be null) with
    // `effectParam` (none: the effect's defaults) and starts it.
    void play_fight_effect(UnitBattle* actor, const std::string& effectName,
                           const dl::Record* effectParam = nullptr);
    void play_fight_effect(UnitBattle* actor, const std::string& effectName,
                           const dl::Record& effectParam) {
        play_fight_effect(actor, effectName, &effectParam);
    }
    // Frees every effect now, each ending its carried action.
    void free_all_effects();
    size_t effect_count() const;

    // Frees every effect once the lane's fight has ended.
    void _process(double delta) override;

private:
    dl::Ref<RoleContainer> lane_;
    FightEffectPorts* ports_ = nullptr;
    BattlePropPorts* propPorts_ = nullptr;
    bool fightEnded_ = false;
};

// Registers a fight effect under its path; `make` gives a fresh effect.
void register_fight_effect(dl::SceneRegistry& registry, const std::string& effectName,
                           std::function<std::unique_ptr<FightEffect>()> make);
