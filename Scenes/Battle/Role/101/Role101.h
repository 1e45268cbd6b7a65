#pragma once
// The behaviour of profession 101 ("Scenes/Battle/Role/101/101"): a fighter
// up close, on the common frame of the role behaviours (RoleBehaviour).
//
//   "101-01"  attack: the front enemy, or with equal chance the unit right
//             behind it; two hits, from 9 px short of the target.
//   "101-11"  strike on the front enemy from 9 px short; with card 2507 on a
//             sleeping (x2) or tired (x1.5) target the range is scaled, its
//             skill-damage bonus with it (`scaled_101_11_range`).
//   "101-12"  from its own slot, throws a bottle ("Role_101_12") at the
//             front enemy (2514: the rearmost; 2512: up to two at random);
//             the last bottle to land ends the skill.
//   "101-13"  runs past the rearmost enemy (2516: the chosen slot) to 10 px
//             beyond it and tires it by 5 (2520: 8), or with 2517 puts it to
//             sleep for layers / 10 s; 2519 pulls it two slots forward.
//   "101-14"  four hits on the front enemy from 6 px short; back at its
//             slot the role sleeps 1 s (2524: 2 s; 2521: not at all).
//   "101-41"  moves itself two slots back, one forward from slots 4 and 5
//             (2526: to the chosen slot).
// An action without a target goes to the miss point. Card tips go to the
// unit's card engine (`sacredTipList`) where a held card changed the action.

#include <cstdint>
#include <string>
#include <vector>

#include "Scenes/Battle/Role/ProfessionBehaviour.h"

class Role101Behaviour : public ProfessionBehaviour {
public:
    Role101Behaviour();
    const char* class_name() const override { return "Role101Behaviour"; }

    void handle_attack(const std::string& atkId, const std::string& atkLevel) override;
    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t rolePosIdx,
                           bool skIsEnemy) override;
    void handle_after_posi_changed() override;
    void handle_damage_spec(std::vector<HitRecord>& hurtList) override;
    void role_pos_move_tween_before_hook(int64_t currentPosIdx, int64_t toPosIdx) override;
    void role_tween_go_back_skill_hook() override;
    void play_role_anim(const std::string& animName) override;

    // Keys of the clips.
    void handle_101_12_skill_add_bottle();
    void handle_101_12_skill_ani_end();
    void _shake_camera_101_14();

    // The 2507 range of "101-11": each bound x m rounded down, then
    // floor(skillDamage x (m - 1)) added; m = 2 asleep, 1.5 tired, 3 both.
    static std::string scaled_101_11_range(const std::string& range, bool asleep, bool tired,
                                           double skillDamage);
    // "101-41" without 2526: slot - 1 from slots 4 and 5, else slot + 2,
    // held to 1..5.
    static int64_t move_101_41_destination(int64_t posIdx);

private:
    void ensure_own_clips();

    bool clipsReady_ = false;
};

void register_role_101_behaviour();
