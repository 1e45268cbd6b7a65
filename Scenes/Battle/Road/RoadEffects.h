#pragma once
// The road's fight effects: the leaf burst "Road_normal" {posi, isEnemy},
// played with every road tip and every removal of a road. It stands at the
// slot's lane x with the room's view offset, y 127, bursts the leaves of the
// scene's type and frees itself.

namespace dl {
class SceneRegistry;
}

namespace road_timings {
// The leaf burst's clip "start".
inline constexpr double LEAF_BURST_TIME = 0.5;
inline constexpr int LEAF_COUNT = 6;
} // namespace road_timings

void register_road_effects(dl::SceneRegistry& registry);
