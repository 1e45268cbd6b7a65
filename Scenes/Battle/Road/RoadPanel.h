#pragma once
// The road tiles of the lane ("GUI/RoadPanel"): one `RoadControlItem` under
// every slot of both sides, ten in all. A tile carries at most one road, an
// effect of the ground from BATTLE_INFO_ROAD_DATA that acts on the unit
// standing on its slot when it enters, when it leaves and at the road's
// period, for the road's duration (-1: for good):
//   fireRoad              period: num hp damage (no attacker)
//   waterRoad             enter: a fight-long speedAddition entry of num;
//   leafBenedictionSpeed  leave: that entry taken back
//   thistlesRoad          period: num "bleed" stacks (passive, 100)
//   vigourRoad            period: num sp recovered
// A road laid on an occupied tile reacts with the road there by their
// elements (fire, water, grass, lightning; "normal" never reacts): levels
// rise, the tile clears (and a replacement is queued until the tile has
// hidden), or lightning on water passes into the neighbouring water as
// delayed "lightningRoad" strikes of the timeline. Each effect and reaction
// shows a floating `RoadTipLabel` and the leaf burst on the slot.
//
// Time: periods and durations run on battle time only (the timeline calls
// update_battle_road_time with the scaled frame time when battle time
// advances); the tiles' show and hide tweens (0.25 s) run in real time, and
// a replacement is laid when the hiding has ended.
//
// Bad input: a road key without a table row, a level below 1 or a slot
// outside 1..5 is logged and skipped; a level above the row's levels uses
// the highest.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/record.h"
#include "engine/render/canvas_item.h"

class RoleContainer;
class RoadBuffContainer;
class RoadPanel;
class TimeLineSchedule;
class UnitBattle;
namespace dl {
class Label;
class ProgressBar;
class Sprite;
class Tween;
} // namespace dl

// The floating text of one road effect over its tile.
class RoadTipLabel : public dl::Node2D {
public:
    static constexpr double LIFE = 0.8;
    static constexpr double GRAVITY = 100; // px/s², downward

    RoadTipLabel();
    const char* class_name() const override { return "RoadTipLabel"; }

    // "red" "#a8634c", "blue" "#588a90", "green" "#76a576", "gray" "#686655".
    static std::optional<dl::Color> tip_color(const std::string& colorText);
    // Shows the translated `text` in `colorText`; an unknown colour is an
    // error and the label frees itself at once (false).
    bool init_to_play_anim(const std::string& text, const std::string& colorText);
    dl::Label* label() const { return label_; }
    dl::Vec2 velocity() const { return velocity_; }

    void _process(double delta) override;

private:
    dl::Label* label_;
    dl::Tween* tween_;
    dl::Vec2 velocity_;
    bool playing_ = false;
};

// One tile: the road of lane slot `posIdx` of one side.
class RoadControlItem : public dl::Node2D {
public:
    // The show and hide tweens, the rise between hidden and shown.
    static constexpr double SHOW_TIME = 0.25;
    static constexpr double RISE = 3;
    // A fire road that lightning leaves on a grass road lasts this long.
    static constexpr double LIGHTNING_FIRE_DURATION = 5.0;

    RoadControlItem(RoadPanel& panel, int64_t posIdx, bool isEnemy);
    const char* class_name() const override { return "RoadControlItem"; }

    const int64_t posIdx;
    const bool isEnemy;
    // The road key ("" empty), the level in use and its {num, executeTime}.
    std::string currentRoadBuff;
    int64_t currentRoadLevel = 1;
    dl::Record currentParam;
    // Seconds of the current period run (-1: no period), the laid duration
    // and the duration left (-1: for good).
    double executeTime = -1;
    double defaultDurationTime = -1;
    double durationTime = 0;
    // Roads {roadType, roadLevel, roadDuration} laid once the tile has hidden.
    std::deque<dl::Record> cacheAddRoad;

    bool is_empty() const { return currentRoadBuff.empty(); }
    bool is_hiding() const { return hiding_; }

    // Puts a road on the empty tile; null for an empty key or a key without
    // a row.
    RoadControlItem* init_road_control_item(const std::string& roadType, int64_t roadLevel,
                                            double roadDuration);
    // Fight start: the road of the visual on this slot in the current room.
    void init_road_control_item_game_start();
    // A road laid on this occupied tile: the elements react.
    void tirgger_road_effect(const std::string& roadType, int64_t roadLevel, double roadDuration);
    // Clears the tile ("roleLeave" first, the visual closed, the tile hides).
    void reset_road_control_item();
    // One battle-time step.
    void update_time(double delta);
    // "roleEnter", "roleLeave" or "timeout", for the calling unit (by id and
    // side) or, without one, the living unit on the slot.
    void trigger_road_item_hook(const std::string& hookType, int64_t rolePid = -1,
                                bool roleIsEnemy = false);
    // The leaf burst on the slot.
    void play_road_particles_effect();
    // The tile's place when hidden (shown: 3 px higher).
    void place_at(dl::Vec2 p);

    dl::Sprite* icon() const { return icon_; }
    dl::ProgressBar* execute_bar() const { return executeBar_; }
    dl::ProgressBar* duration_bar() const { return durationBar_; }

private:
    void set_execute_time(double v);
    void set_duration_time(double v);
    void _up_road_level(int64_t n);
    void _add_road_tip(const std::string& key, const std::string& color);
    void electrify_water(int64_t level);
    void queue_after_hiding(const std::string& roadType, int64_t roadLevel, double roadDuration);
    void on_hidden();
    UnitBattle* hook_unit(int64_t rolePid, bool roleIsEnemy) const;
    void run_hook(const std::string& hookType, UnitBattle& unit, const dl::Record& param);
    void take_level(int64_t level);

    RoadPanel& panel_;
    dl::Sprite* icon_;
    dl::ProgressBar* executeBar_;
    dl::ProgressBar* durationBar_;
    dl::CanvasItem* executeEternity_;
    dl::CanvasItem* durationEternity_;
    dl::Tween* tween_;
    bool hiding_ = false;
    dl::Vec2 restPos_;
};

class RoadPanel : public dl::Node2D {
public:
    // Tiles stand this far below the ground line.
    static constexpr double TILE_Y = 134;

    RoadPanel();
    const char* class_name() const override { return "RoadPanel"; }

    // What the tiles reach: the units (slots, view offset, fight effects),
    // the road visuals and the timeline's queues (each may be missing).
    void set_lane(RoleContainer* lane) { lane_ = lane; }
    void set_visuals(RoadBuffContainer* visuals) { visuals_ = visuals; }
    void set_schedule(TimeLineSchedule* schedule) { schedule_ = schedule; }
    RoleContainer* lane() const { return lane_; }
    RoadBuffContainer* visuals() const { return visuals_; }
    TimeLineSchedule* schedule() const { return schedule_; }

    // The road row of BATTLE_INFO_ROAD_DATA, or null.
    static const dl::Record* road_row(const std::string& roadType);
    // The element of a road ("" without a row).
    static std::string road_element(const std::string& roadType);

    RoadControlItem* get_road_item(int64_t roadPosIdx, bool isEnemy) const;
    std::vector<RoadControlItem*> get_road_type_all_items(const std::string& roadType) const;
    std::vector<RoadControlItem*> items() const;
    // Lays a road on a slot (see the file's comment).
    void generate_new_road_buff(const std::string& buffType, int64_t roadLevel, double roadDuration,
                                int64_t roadPosIdx, bool isEnemy);
    // The leaf burst on the slot (also when empty) and the tile cleared.
    void remove_road_buff(int64_t roadPosIdx, bool isEnemy);
    // Fight start: every tile takes the road of its visual in the current room.
    void init_current_road_buff();
    // A won fight: every tile cleared.
    void clear_all_road_buff();
    // One battle-time step of every tile.
    void update_battle_road_time(double delta);
    // Puts the tiles under their slots with the room's view offset.
    void place_tiles();
    // The lane x of a slot with the room's view offset.
    double slot_x(int64_t posIdx, bool isEnemy) const;

private:
    RoleContainer* lane_ = nullptr;
    RoadBuffContainer* visuals_ = nullptr;
    TimeLineSchedule* schedule_ = nullptr;
};
