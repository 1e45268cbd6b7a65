#pragma once
// The timings and looks of the battle's fight and small effects, in one
// place. Distances in px, times in s and speeds in px/s at battle speed 1
// (fight effects follow the battle speed; small effects the frame clock).

namespace effect_timings {

// ---- thrown objects (an arc from the thrower towards a lane slot) ----
// Vertical start speed (up) and the fall of the thrown heal and the spear.
inline constexpr double THROW_START_VY = -90;
inline constexpr double BOTTLE_GRAVITY = 200; // lands after 0.9 s
inline constexpr double SPEAR_GRAVITY = 300;  // lands after 0.6 s
// Horizontal speed: this many times the x distance to the slot per second.
inline constexpr double BOTTLE_X_SPEED = 1.0;
inline constexpr double SPEAR_X_SPEED = 1.5;
// Where a throw starts, from the thrower's position (x towards the other
// side, y up).
inline constexpr double BOTTLE_START_X = 8;
inline constexpr double BOTTLE_START_UP = 8;
inline constexpr double SPEAR_START_X = 8;
inline constexpr double SPEAR_START_UP = 10;
// A turned object spins at a random rate in this range (rad/s).
inline constexpr double SPIN_MIN = 10;
inline constexpr double SPIN_MAX = 15;
// A spear that hits nobody falls this much further, lies, then fades.
inline constexpr double SPEAR_MISS_FALL = 10;
inline constexpr double SPEAR_LIE_TIME = 3.5;
inline constexpr double SPEAR_FADE_TIME = 1.5;

// ---- generated pictures of the thrown objects ----
inline constexpr int BOTTLE_W = 5, BOTTLE_H = 7;
inline constexpr int SPEAR_W = 14, SPEAR_H = 3;

// ---- area strikes (a blow over neighbouring role slots) ----
// The clip "effectStart" and its blow, at battle speed 1.
inline constexpr double AREA_STRIKE_TIME = 1.0;
inline constexpr double AREA_STRIKE_BLOW = 0.4;
// The strike stands this far left of its first slot's x, on the ground.
inline constexpr double AREA_STRIKE_LEFT = 9;
// Generated pictures: one column per struck slot.
inline constexpr int AREA_STRIKE_W = 36, AREA_STRIKE_H = 40;
// The water road that the strike of 8901 lays.
inline constexpr double STRIKE_ROAD_TIME = 3;

// ---- small effects: the dust puffs ----
// Variants per puff, frames per variant and their rate.
inline constexpr int SMOKE_VARIANTS = 3;
inline constexpr int SMOKE_FRAMES = 5;
inline constexpr double SMOKE_FPS = 15; // a puff lasts 1/3 s
// Picture sizes; the puff grows from its start radius to its end radius.
inline constexpr int SMALL_SMOKE_W = 16, SMALL_SMOKE_H = 10;
inline constexpr double SMALL_SMOKE_R0 = 2, SMALL_SMOKE_R1 = 4.5;
inline constexpr int BIG_SMOKE_W = 36, BIG_SMOKE_H = 18;
inline constexpr double BIG_SMOKE_R0 = 4, BIG_SMOKE_R1 = 9;

} // namespace effect_timings
