#pragma once
// The behaviour of profession 103 ("Scenes/Battle/Role/103/103"), on the
// frame of the professions: it guards.
//
//   "103-01"  attack on the front enemy from 14 px short; the hit gives the
//             role armour of half the rolled damage, rounded down.
//   "103-11"  strike on the front enemy from 14 px short; the hit pushes it
//             one slot back and tires it by 2, each with chance 90.
//   "103-12"  from its own slot, serves an ally: the front role (2711: the
//             role on the chosen slot), remembered by its slot; at the
//             clip's key the role standing there then gets armour (a draw
//             from the row) and is sent to the rear slot (2712: also skill
//             damage +2 for 2 s; 2713: also an extra attack turn). Served
//             itself, the role ends the skill after its own move; else it
//             ends it at once and walks back while the ally slides.
//   "103-13"  strike on the front enemy and the unit right behind it, from
//             6 px short.
//   "103-14"  from the lane's centre, one hit on every living enemy (2723:
//             the front enemy only), shaking the camera 0.5 s.
//   "103-41"  own move to slot 1 (2727: to slot 2 from slot 1).

#include <cstdint>
#include <string>
#include <vector>

#include "Scenes/Battle/Role/ProfessionBehaviour.h"

class Role103Behaviour : public ProfessionBehaviour {
public:
    Role103Behaviour();
    const char* class_name() const override { return "Role103Behaviour"; }

    void handle_attack(const std::string& atkId, const std::string& atkLevel) override;
    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t rolePosIdx,
                           bool skIsEnemy) override;
    void handle_after_posi_changed() override;
    void handle_damage_spec(std::vector<HitRecord>& hurtList) override;
    void edit_clips(std::vector<UnitClipSpec>& clips) const override;

    // Keys of the clips.
    void handle_103_12_skill_add_armor();
    void _shake_camera_103_14();

    // The slot of the ally of "103-12" between its cast and its key (-1:
    // none).
    int64_t cached_ally_slot() const;

    static constexpr int64_t ALLY_CHANCE = 999;

private:
    void set_ally_cache(int64_t posIdx);
};

void register_role_103_behaviour();
