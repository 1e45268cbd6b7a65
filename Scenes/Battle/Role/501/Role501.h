#pragma once
// The behaviour of the opening fight's hero, profession 501
// ("Scenes/Battle/Role/501/501"), on the frame of the professions. It holds
// no cards and ignores the slot and side chosen for a skill.
//
//   "501-01"  three hits on the front enemy, from 9 px short of it.
//   "501-11"  a strike on the front enemy from 9 px short; after the hit
//             the clip calls `_handle_501_11_skill_end`: the role leaps
//             from where it stands to the rear slot, and the end of that
//             move ends the skill.
//   "501-12"  from its own slot: the entry's range is the row's, both bounds
//             times max(1, slot - 1) at the cast; the clip calls
//             `_handle_501_12_skill_start`, a dash with the own tween
//             "Tweem_501_12" (not sped up by the battle speed) to 9 px short
//             of the front enemy's slot, looked up again then, in
//             max(distance / 400, 0.1) s, quadratic ease-out; at its end the
//             hit, a camera shake of 1 s from slots 4 and 5, and a move to
//             slot 1 whose end ends the skill. No enemy left at the dash:
//             the hit is dropped and the skill ends.
//   "501-41"  the clip "501-41" during an own move to slot 2 from slots 3
//             to 5, else to slot 4; after the move the role gains armour: a
//             draw from the row's range plus its skill-damage sum (at least
//             0), then the skill ends.
// Every move of the 501 makes the trailing smoke, back moves and the miss
// included.

#include <cstdint>
#include <string>
#include <vector>

#include "Scenes/Battle/Role/ProfessionBehaviour.h"

namespace dl {
class Tween;
}

class Role501Behaviour : public ProfessionBehaviour {
public:
    Role501Behaviour();
    const char* class_name() const override { return "Role501Behaviour"; }

    void handle_attack(const std::string& atkId, const std::string& atkLevel) override;
    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t rolePosIdx,
                           bool skIsEnemy) override;
    void handle_after_posi_changed() override;
    void role_tween_before_go_hook(const std::string& moveType, double posX) override;
    void edit_clips(std::vector<UnitClipSpec>& clips) const override;

    // Keys of the clips, and the end of the dash.
    void _handle_501_11_skill_end();
    void _handle_501_12_skill_start();
    void _on_Tweem_501_12_tween_all_completed();

    dl::Tween* dash_tween() const { return dash_; }

    // The range of "501-12" cast from `posIdx`: each bound times
    // max(1, posIdx - 1).
    static std::string scaled_501_12_range(const std::string& range, int64_t posIdx);
    // "501-41": slot 2 from slots 3 to 5, else slot 4.
    static int64_t move_501_41_destination(int64_t posIdx);

    static constexpr double DASH_SPEED = 400; // px/s
    static constexpr double DASH_MIN_TIME = 0.1;

private:
    dl::Tween* dash_;
};

void register_role_501_behaviour();
