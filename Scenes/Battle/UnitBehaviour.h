#pragma once
// The behaviour of a battle unit: the child named "Role" (roles) or "Enemy"
// (enemies) that holds the unit's clips ("AnimationPlayer"), its picture
// ("Sprite"), its talk list and the fields of the action under way. The
// behaviour of each profession and enemy is chosen by id when the unit is
// made (`make_unit_behaviour`); an id without one of its own gets the
// default behaviour of its side, which has no rules of its own.
//
// Clips are built from the unit kind's clip table (UnitClips.h); their keys
// call operations by name on the unit (path "..") or on the behaviour
// itself (path "."), so a unit, its behaviour and its clips reach each other
// only through registered operations.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/record.h"
#include "engine/render/canvas_item.h"

namespace dl {
class AnimationPlayer;
class Sprite;
} // namespace dl
class UnitBattle;
struct UnitClipSpec;

class UnitBehaviour : public dl::Node2D {
public:
    // `talkTemplate`: the side's talk template (deep-copied).
    UnitBehaviour(std::string name, const dl::Record& talkTemplate);
    const char* class_name() const override { return "UnitBehaviour"; }

    dl::AnimationPlayer* player() const { return player_; }
    dl::Sprite* sprite() const { return sprite_; }
    // The unit this behaviour belongs to (its parent), or null.
    UnitBattle* unit() const;

    // Builds the clips of the table into the player.
    void build_clips(const std::vector<UnitClipSpec>& clips);
    bool has_clip(const std::string& name) const;
    // Plays a clip; a clip already playing keeps running.
    void play(const std::string& name);

    // Per-action fields, cleared at every fight start and fight end.
    std::string posIdxMoveActiveId;
    std::string attackId;
    std::string attackLevel;
    std::string skillId;
    std::string skillLevel;
    dl::Record privateData = dl::Record::object();
    dl::Record privateDataTemplate = dl::Record::object();
    // Talk key -> {prob, content}.
    dl::Record talkDataList;
    // Extra slot bodies: the eid of the main unit (0 otherwise).
    int64_t parentEid = 0;

    // Clears the per-action fields; privateData becomes a copy of its
    // template.
    void reset_action_fields();

    // Hook called last at a fight start; the default does nothing.
    virtual void role_fight_start_hook() {}
    // Hook called when a support has walked to its slot.
    virtual void handle_to_be_walk() {}

private:
    dl::AnimationPlayer* player_;
    dl::Sprite* sprite_;
};

// The default behaviours of the two sides (no rules of their own yet).
class DefaultRoleBehaviour : public UnitBehaviour {
public:
    DefaultRoleBehaviour();
    const char* class_name() const override { return "DefaultRoleBehaviour"; }
};

class DefaultEnemyBehaviour : public UnitBehaviour {
public:
    DefaultEnemyBehaviour();
    const char* class_name() const override { return "DefaultEnemyBehaviour"; }
};

// The behaviour for a unit id and side: the one registered for the id, else
// the side's default.
using UnitBehaviourMaker = std::function<std::unique_ptr<UnitBehaviour>()>;
std::unique_ptr<UnitBehaviour> make_unit_behaviour(const std::string& unitId, bool isEnemy);
// Registers the behaviour of one id (the behaviours of the professions and
// enemies register theirs); replaces an earlier one.
void register_unit_behaviour(const std::string& unitId, UnitBehaviourMaker maker);
