#pragma once
// The behaviour of profession 102 ("Scenes/Battle/Role/102/102"), on the
// frame of the professions: it pushes the enemy line about.
//
//   "102-01"  attack: the front enemy, or with equal chance the unit right
//             behind it; from 12 px short of the target.
//   "102-11"  strike on the front enemy (2606: the unit on the chosen slot)
//             from 12 px short; the hit knocks it two slots back, or pulls
//             it two forward when, with 2606, it is the rearmost enemy;
//             chance 100, 150 with 2610.
//   "102-12"  three hits on the front enemy and the unit right behind it,
//             from 9 px past the front one; back at its slot the role
//             sleeps 1 s (2612: 0.2 s).
//   "102-13"  strike from 9 px short on the front enemy (2617: the chosen
//             slot); the clip's five keys toss the target up and set it
//             down where it stood; the hit tires it by 4 (2616: 8), chance
//             100 (2620: 150).
//   "102-14"  passive: whenever the role itself is moved it gets speed +5
//             for 4 s (2622: also skill damage +2 for 2 s; 2623: also armour
//             +4), and with 2621 so do the allies on the slots it passes
//             over; the clip "102-14" plays during the slide.
//   "102-41"  own move one slot (back from slots 1 and 2, forward from 3 to
//             5; 2626: the chosen slot); with 2627 a second step in the same
//             direction once the role is back at its slot.
// `moveDirection` follows every slot change of the role ("front" toward
// slot 1, "back" away; "stay" until the first).

#include <cstdint>
#include <string>
#include <vector>

#include "Scenes/Battle/Role/ProfessionBehaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class Role102Behaviour : public ProfessionBehaviour {
public:
    Role102Behaviour();
    const char* class_name() const override { return "Role102Behaviour"; }

    void handle_attack(const std::string& atkId, const std::string& atkLevel) override;
    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t rolePosIdx,
                           bool skIsEnemy) override;
    void handle_after_posi_changed() override;
    void handle_after_posi_passive_changed(bool isMoved) override;
    void handle_damage_spec(std::vector<HitRecord>& hurtList) override;
    void role_fight_start_hook() override;
    void role_pos_move_tween_before_hook(int64_t currentPosIdx, int64_t toPosIdx) override;
    void role_tween_go_back_skill_hook() override;
    void edit_clips(std::vector<UnitClipSpec>& clips) const override;

    // Keys of the clip "102-13": the toss of its target.
    void handle_spec_102_13_1();
    void handle_spec_102_13_2();
    void handle_spec_102_13_3();
    void handle_spec_102_13_4();
    void handle_spec_102_13_5();

    // "102-41" without 2626: slot - 1 from slots 3 to 5, else slot + 1.
    static int64_t move_102_41_destination(int64_t posIdx);
    // "102-11"'s destination for a target on `targetPosIdx`: two slots
    // back, or two forward when it is the rearmost enemy and 2606 is held;
    // held to the lane.
    static int64_t knock_102_11_destination(int64_t targetPosIdx, bool pullsRearmost);

    // The unit tossed by "102-13" and where it stood (none between tosses).
    dl::Ref<UnitBattle> specEnemyNode;
    dl::Vec2 specEnemyNodePos;

private:
    void _set_102_14_move(int64_t currentPosIdx, int64_t toPosIdx);
    void _set_102_14_stop_anim();
    void _add_102_14_buff_effect(UnitBattle& roleNode);
    bool takes_passive() const;
    void toss_by(double dy);
};

void register_role_102_behaviour();
