#pragma once
// Pictograms for what a thing does: the signs on card faces, on the intent
// arrows of coming strikes and in the tutorial diagrams. Each sign has a
// large mask (9 x 9, the middle of a card) and a small one (5 x 5, a corner
// mark) and its own colour, so a sign reads the same wherever it stands.

#include <string>
#include <string_view>

#include "tools/assetgen/canvas.h"

namespace assetgen {

enum class Sign {
    None,
    Heart,   // hp, healing
    Revive,  // a fallen role back
    Shield,  // armour
    Guard,   // less damage taken
    Boot,    // speed
    Mana,    // SP
    Clock,   // AV, delays, the start of a fight
    Moon,    // sleep
    Blood,   // bleeding
    Weight,  // tired
    Slow,    // slow
    Forward, // a step or a pull forward
    Back,    // a step or a knock back
    Skull,   // kills
    Dew,     // the run's currency
    Thorns,  // damage back to the striker
    Aim,     // a chosen target
    Double,  // twice, two targets
    Group,   // the party, allies
    Star,    // free, once more
    Coin,    // a cost
    Swap,    // one effect instead of another
    Burst,   // skill damage
    Sword,   // attack damage, the normal attack
    Ward,    // resistance
    Flame,   // fire
    Bolt,    // lightning
    Wave,    // water
    Leaf,    // plants, thorns of the ground
    Wind,    // wind
    Count
};

struct SignLook {
    const char* name;
    std::string_view large; // 9 rows of 9, '|' between rows
    std::string_view small; // 5 rows of 5
    Argb colour;
};
const SignLook& sign_look(Sign s);
// The sign of a name ("heart", "boot" ...), None for an unknown name.
Sign sign_named(std::string_view name);

// Draws the sign centred on (cx, cy), outlined in `edge`; small or large.
void draw_sign(Canvas& c, Sign s, int cx, int cy, bool large, Argb edge);

} // namespace assetgen
