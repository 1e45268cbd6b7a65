#pragma once
// The pictures of the roads on the ground ("RoadBuffContainer" under the
// battle root), in two layers: "CurrentRoad" for the room being fought and
// "NextRoad" for the room the party walks toward. A room's road layout
// (ROOM_ROAD_NORMAL_DATA under "<type>_<level>", one of its alternatives at
// random) is drawn when the room is set up; at fight start each road tile
// takes over the visual on its slot in "CurrentRoad"; on arrival in the
// next room the old current visuals go and the next ones become current.
//
// A visual (`BaseRoadEffect`) shows the road's picture
// ("Assets/Images/Battle/RoadBuff/<type>") at its slot's lane x with the
// room's view offset, y 128: "init" fades it in and then starts its
// particles (motes of "Assets/Particles/road-<type>" rising off it), "close"
// stops them, fades it out and frees it.
//
// The animation of each road key of BATTLE_INFO_ROAD_DATA is also a screen
// of its own, "Scenes/Battle/Effect/RoadItem/RoadBuffEffect/<key>"
// (register_road_buff_effects): a visual that shows the key's picture
// whatever road type it is started with (the handbook's road page previews a
// road that way).

#include <cstdint>
#include <string>
#include <vector>

#include "Scripts/Global/RoadEffectPort.h"
#include "Scripts/Global/ScreenPaths.h"
#include "engine/core/record.h"
#include "engine/render/canvas_item.h"

class RoleContainer;
class StaticTables;
namespace dl {
class ParticleEmitter;
class SceneRegistry;
class Sprite;
class Tween;
} // namespace dl

class BaseRoadEffect : public dl::Node2D, public RoadEffectPort {
public:
    static constexpr double ROAD_Y = 128;
    static constexpr double CLIP_TIME = 0.3;
    static constexpr const char* PARTICLE_FOLDER = "Assets/Particles/road-";
    static constexpr int PARTICLES = 4;
    static constexpr double PARTICLE_LIFE = 1.2;

    // `animationKey`: the road whose picture it shows (none: the type's).
    explicit BaseRoadEffect(std::string animationKey = "");
    const char* class_name() const override { return "BaseRoadEffect"; }

    std::string roadType;
    int64_t roadLevel = 1;
    double roadDuration = -1;
    int64_t roadPosi = 1;
    bool roadIsEnemy = false;

    // Stores the fields and plays "init".
    void init_road_effect_anim(const std::string& rType, int64_t rLevel, double rDuration,
                               int64_t rPosi, bool rIsEnemy) override;
    // Next layer: freed at once; current layer: "close" plays, then freed.
    void destory_road_effect_item(bool isNext);
    // At the slot's lane x: view offset 180·c (current) or 180·(1.1 + c) (next).
    void reset_road_effect_position(bool isNext, const RoleContainer* lane);
    bool is_closing() const { return closing_; }
    const std::string& animation_key() const { return animationKey_; }
    dl::Sprite* sprite() const { return sprite_; }
    dl::ParticleEmitter* particles() const { return particles_; }

private:
    std::string animationKey_;
    dl::Sprite* sprite_;
    dl::ParticleEmitter* particles_;
    dl::Tween* tween_;
    bool closing_ = false;
};

class RoadBuffContainer : public dl::Node2D {
public:
    RoadBuffContainer();
    const char* class_name() const override { return "RoadBuffContainer"; }

    void set_lane(RoleContainer* lane) { lane_ = lane; }

    dl::Node2D* CurrentRoad() const { return current_; }
    dl::Node2D* NextRoad() const { return next_; }

    // The first visual of the layer on that slot and side (closing ones
    // left out), or null.
    BaseRoadEffect* get_road_effect(int64_t roadPosIdx, bool isEnemy, bool isNext) const;
    std::vector<BaseRoadEffect*> road_effects(bool isNext) const;
    // roadBuffInfo {type, level, roadDuration, posi, isEnemy}.
    BaseRoadEffect* generate_new_road_effect(const dl::Record& roadBuffInfo, bool isNext);
    // The room's road {type, level}: one layout of its key drawn in the layer.
    void init_current_road_effect(const dl::Record& initRoad, bool isNext);
    // The current layer's visuals are freed (the room just left).
    void clear_current_road();
    // Every visual of "NextRoad" moves to "CurrentRoad", placed for it.
    void change_next_road_to_current_road();

private:
    RoleContainer* lane_ = nullptr;
    dl::Node2D* current_;
    dl::Node2D* next_;
};

// Registers the animation screen of every road key; gives their number.
int register_road_buff_effects(dl::SceneRegistry& registry, const StaticTables& tables);
