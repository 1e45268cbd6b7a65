#pragma once
// The road's fight effects: the leaf burst "Road_normal" {posi, isEnemy},
// played with every road tip and every removal of a road. It stands at the
// slot's lane x with the room's view offset, y 127, bursts the leaves of the
// scene's type and frees itself.
// The thrown road seed "Normal_battle_road_seed" {roadType, level,
// roadDuration, toPosIdx, isEnemy, isTurned}, carried by the unit that
// sows it: it flies in an arc from 8 px in front of and 8 px above the
// thrower towards the slot's x (its horizontal speed the x distance per
// second, so it lands after 0.9 s at speed 1, at 0.9 of the distance);
// back at its start height it ends the thrower's skill if that is still
// running, lays the road on the slot (the road panel's
// generate_new_road_buff) and frees itself. Without a thrower it logs
// "[Normal_battle_road_seed] 未找到 selfNode" and does nothing.

namespace dl {
class SceneRegistry;
}

namespace road_timings {
// The leaf burst's clip "start".
inline constexpr double LEAF_BURST_TIME = 0.5;
inline constexpr int LEAF_COUNT = 6;
// The road seed's throw.
inline constexpr double SEED_START_X = 8;
inline constexpr double SEED_START_UP = 8;
inline constexpr double SEED_START_VY = -90;
inline constexpr double SEED_GRAVITY = 200;
inline constexpr double SEED_SPIN_MIN = 10;
inline constexpr double SEED_SPIN_MAX = 15;
} // namespace road_timings

void register_road_effects(dl::SceneRegistry& registry);
