/*
 * Creates fight effects by name, runs them at the battle speed and makes sure the action of the
 * acting unit is released however an effect ends. play_fight_effect() builds the object, fills its
 * fields, puts it into the tree and starts it; from then on _process() drives advance() until the
 * effect calls finish(). The state noted at the start and the actionEnded_ flag are shared by
 * finish(), end_actor_action() and _exit_tree(), which keeps the action from being ended twice.
 * The container also watches the lane and clears its effects when the fight ends.
 */
#include "Scenes/Battle/FightEffectContainer.h"

#include <vector>

#include "Scenes/Battle/BattleSpeed.h"
#include "Scenes/Battle/RoleContainer.h"
#include "engine/core/log.h"

namespace {

constexpr const char* ORIGIN = "[FightEffectContainer] ";

// Ends what the actor was doing when an effect that should have ended it
// could not be made.
void end_action_of(UnitBattle* actor) {
    if (!actor || actor->is_died()) return;
    if (actor->state() == ActionState::Skill)
        actor->skill_end();
    else if (actor->state() == ActionState::Attack)
        actor->attack_end();
}

} // namespace

std::string fight_effect_path(const std::string& effectName) {
    return dl::str(FIGHT_EFFECT_FOLDER, effectName, "/", effectName);
}

// ---------------- FightEffect ----------------

FightEffect::FightEffect(std::string name) : dl::Node2D(std::move(name)) {
    set_process(true);
}

FightEffect::~FightEffect() = default;

FightEffectContainer* FightEffect::container() const {
    // Null while the effect has no parent or sits under another kind of node; lane() and
    // battle_speed() build on this and fall back to null and to a lane speed of 1.0.
    return dynamic_cast<FightEffectContainer*>(parent());
}

RoleContainer* FightEffect::lane() const {
    FightEffectContainer* c = container();
    return c ? c->lane() : nullptr;
}

double FightEffect::battle_speed() const {
    RoleContainer* l = lane();
    return battle_speed_scale(BattleSpeedKind::FightEffect, l ? l->battle_speed() : 1.0);
}

void FightEffect::play_effect() {
    if (started_) return;
    started_ = true;
    UnitBattle* actor = selfNode.get();
    if (!actor && needs_actor()) {
        dl::log::error(dl::str("[", name(), "] 未找到 selfNode"));
        remove_and_queue_free();
        return;
    }
    // The state is noted once, at the start. If the actor is in neither state, carried_ stays Idle
    // and the effect never ends an action.
    if (actor && (actor->state() == ActionState::Skill || actor->state() == ActionState::Attack))
        carried_ = actor->state();
    // Set before start() so that whatever start() sets going already runs at the battle speed.
    set_time_scale(battle_speed());
    start();
}

void FightEffect::end_actor_action() {
    if (actionEnded_) return;
    // Set before skill_end or attack_end is called, so a call that leads back here, for instance
    // by freeing this effect, returns at once.
    actionEnded_ = true;
    UnitBattle* actor = selfNode.get();
    if (!actor || carried_ == ActionState::Idle) return;
    // Only while the actor is still in the action the effect carries and
    // not yet on its way back (another effect of the same action ended it).
    if (actor->state() != carried_ || actor->moveStateCache.rfind("back", 0) == 0) return;
    if (carried_ == ActionState::Skill)
        actor->skill_end();
    else
        actor->attack_end();
}

void FightEffect::finish() {
    // The action ends while the effect is still in the tree; _exit_tree() then finds nothing left
    // to end.
    if (carries_action()) end_actor_action();
    if (!is_queued_for_deletion()) remove_and_queue_free();
}

void FightEffect::_exit_tree() {
    // Freed before it ended the action: end it now, unless the actor is
    // leaving too (the whole scene goes).
    if (!carries_action()) return;
    UnitBattle* actor = selfNode.get();
    if (actor && (!actor->is_inside_tree() || actor->is_queued_for_deletion())) {
        // Marks the action as settled without touching an actor that is itself going away.
        actionEnded_ = true;
        return;
    }
    end_actor_action();
}

void FightEffect::_process(double delta) {
    // The next frame runs at the speed of this one.
    set_time_scale(battle_speed());
    // An effect that has finished but is not yet deleted gets no further advance().
    if (started_ && !is_queued_for_deletion()) advance(delta);
}

// ---------------- FightEffectContainer ----------------

FightEffectContainer::FightEffectContainer(std::string name) : dl::Node2D(std::move(name)) {
    set_process(true);
}

FightEffectPorts& FightEffectContainer::ports() const {
    // One do-nothing instance serves every container without ports, so callers can use the result
    // without a null check.
    static FightEffectPorts none;
    return ports_ ? *ports_ : none;
}

void FightEffectContainer::play_fight_effect(UnitBattle* actor, const std::string& effectName,
                                             const dl::Record* effectParam) {
    std::string path = fight_effect_path(effectName);
    std::unique_ptr<dl::Node> node;
    if (dl::scene_registry().exists(path)) node = dl::scene_registry().instance(path);
    // node keeps ownership until the cast has succeeded, so an object of the wrong type is
    // destroyed on the early return.
    auto* effect = dynamic_cast<FightEffect*>(node.get());
    if (!effect) {
        dl::log::error(dl::str(ORIGIN, "未找到特效: ", effectName));
        end_action_of(actor);
        return;
    }
    std::unique_ptr<FightEffect> owned(static_cast<FightEffect*>(node.release()));
    owned->selfNode = actor;
    owned->effectParam = effectParam ? *effectParam : owned->default_param();
    // Adding comes before play_effect() because start() reaches the lane through the parent;
    // without a parent there would be no units and no view offset.
    FightEffect* added = add(std::move(owned));
    added->play_effect();
}

void FightEffectContainer::free_all_effects() {
    // References are collected first because finish() takes children out of the list being walked.
    // Each is checked again, since ending one effect's action may free another.
    std::vector<dl::Ref<FightEffect>> effects;
    for (const auto& child : children())
        if (auto* e = dynamic_cast<FightEffect*>(child.get())) effects.emplace_back(e);
    for (const dl::Ref<FightEffect>& e : effects)
        if (FightEffect* effect = e.get()) effect->finish();
}

size_t FightEffectContainer::effect_count() const {
    size_t n = 0;
    for (const auto& child : children()) {
        auto* e = dynamic_cast<FightEffect*>(child.get());
        n += e && !e->is_queued_for_deletion();
    }
    return n;
}

void FightEffectContainer::_process(double /*delta*/) {
    RoleContainer* l = lane();
    bool ended = l && l->fight_ended();
    // Acts only on the change from running to ended, so effects started after that are left alone.
    // The flag drops back when the lane reports a running fight, which arms it for the next end.
    if (ended && !fightEnded_) free_all_effects();
    fightEnded_ = ended;
}

void register_fight_effect(dl::SceneRegistry& registry, const std::string& effectName,
                           std::function<std::unique_ptr<FightEffect>()> make) {
    // The factory is copied into the registered function and called for each instance, so no two
    // effects share an object.
    registry.register_path(fight_effect_path(effectName), [make] {
        dl::SceneBuild build;
        build.root = make();
        return build;
    });
}
