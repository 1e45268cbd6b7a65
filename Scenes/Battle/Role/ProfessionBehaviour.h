#pragma once
// What the behaviours of the professions (101, 102, 103 and the opening
// fight's hero 501) share, on top of the role template:
//
//   front enemy     the living enemy on the lowest slot, as its main unit
//                   when it is an extra slot of a big unit;
//   unit behind     the living unit on the enemy slot right behind a target
//                   (as its main unit); only a different unit counts, so a
//                   big unit in front is hit once by a two-target action;
//   standard strike a move ("goAttack" / "goSkill") to the target's slot x
//                   plus the action's offset, then one hurt entry from the
//                   action's row; no target: the miss point instead;
//   in-place move   "goSkill" to the role's own x - 1 (0.1 s, no smoke),
//                   whose arrival starts the skill's clip;
//   own move        `posIdxMoveActiveId` names the action and the role puts
//                   a displacement to the destination on itself (chance
//                   100); the end of the move comes back through
//                   handle_after_posi_changed;
//   cards           a card is held when the role's slots carry it; where a
//                   held card changes an action the behaviour queues its id
//                   on the unit's `sacredTipList`, which flashes the slot;
//   smoke           before an action move only for "goAttack"/"goSkill"
//                   moves longer than 3 px (501 overrides: every move).
//
// The room's view offset is read afresh by every lane x (slot_x).

#include <cstdint>
#include <string>
#include <vector>

#include "Scenes/Battle/UnitBehaviour.h"

class ProfessionBehaviour : public RoleBehaviour {
public:
    const char* class_name() const override { return "ProfessionBehaviour"; }

    // Whether the role's card slots carry `cardId`.
    bool holds_card(const std::string& cardId) const;
    // Queues a card tip on the unit's card engine.
    void card_tip(const std::string& cardId);

    void role_tween_before_go_hook(const std::string& moveType, double posX) override;

    // The cards of a profession that act inside its behaviour (wholly or
    // in part), which the behaviour asks for with holds_card.
    static const std::vector<std::string>& behaviour_cards(const std::string& professionId);

    static constexpr int64_t MAX_POSI = 5;
    // Moves this short make no smoke (the in-place move).
    static constexpr double SMOKE_MIN_MOVE = 3;

protected:
    // The main unit of an extra slot body; the unit itself otherwise.
    UnitBattle* main_of(UnitBattle* unit) const;
    UnitBattle* front_enemy() const;
    UnitBattle* rearmost_enemy() const;
    // The living unit on the enemy slot right behind `target`, as its main
    // unit, when it is another unit than `target`.
    UnitBattle* unit_behind(const UnitBattle* target) const;
    // The living unit on a chosen slot of a side (a big unit for any of its
    // slots); null for a slot outside the lane.
    UnitBattle* unit_on_slot(int64_t posIdx, bool isEnemy) const;
    // The standard strike (miss point without a target).
    void strike(UnitBattle* target, const std::string& move, double offset, const std::string& id,
                const std::string& level);
    void in_place_move();
    // The own move of action `id` to `toPosIdx` (held to the lane).
    void own_move(const std::string& id, int64_t toPosIdx);
    // The battle camera shakes for `seconds`.
    void shake_camera(double seconds) const;

    // Clip table edits of the professions: the keys of clip `name` calling
    // `op` are dropped; a key calling a behaviour's own method is added.
    static void drop_clip_calls(std::vector<UnitClipSpec>& clips, const std::string& name,
                                const std::string& op);
    static void add_clip_call(std::vector<UnitClipSpec>& clips, const std::string& name,
                              double time, const std::string& op);
    // The time of the first key of clip `name` calling `op` (`fallback`
    // when there is none).
    static double clip_call_time(const std::vector<UnitClipSpec>& clips, const std::string& name,
                                 const std::string& op, double fallback);
};
