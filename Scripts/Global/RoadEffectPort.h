#pragma once
// A road's animation as a screen that only shows it sees it (the handbook's
// road page previews one): the screen is made from its path under
// ROAD_BUFF_EFFECT_FOLDER (ScreenPaths.h) and started through this port,
// knowing no battle header.

#include <cstdint>
#include <string>

class RoadEffectPort {
public:
    virtual ~RoadEffectPort() = default;
    // Stores the fields and plays "init".
    virtual void init_road_effect_anim(const std::string& rType, int64_t rLevel, double rDuration,
                                       int64_t rPosi, bool rIsEnemy) = 0;
};
