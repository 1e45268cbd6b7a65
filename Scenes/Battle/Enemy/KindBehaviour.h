#pragma once
// What the enemy kinds after the slimes and goblins share beyond the enemy
// template: the parts of the scene they reach (timeline, roads, weather,
// camera, room) through their lane, with nothing done when a part is
// missing (a lane test without a scene), and the small routines several
// kinds repeat (the random reposition after a skill, the volley of thrown
// arrows aimed by distances, delayed weather strikes on a slot).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Scenes/Battle/UnitBehaviour.h"
#include "Scenes/Battle/UnitClips.h"
#include "engine/core/record.h"

class BattleUnitPorts;
class BattleUnitTimeline;
class RoadPanel;
class WeatherPanel;
struct HurtEntry;

class KindBehaviour : public EnemyBehaviour {
protected:
    BattleUnitPorts* ports() const;
    BattleUnitTimeline* timeline() const;
    RoadPanel* road_panel() const;
    WeatherPanel* weather_panel() const;
    double battle_time() const;

    // The text and record fields of privateData.
    std::string used_skill_id() const;
    void set_used_skill_id(const std::string& id);
    // The pending announcement is withdrawn: its bubble closes, the wait
    // and has_used_skill_id are cleared.
    void withdraw_announcement();

    // The slots of the living roles, in container order.
    std::vector<int64_t> living_role_slots() const;
    // The front living role (an extra slot body as its main unit), or null.
    UnitBattle* front_role() const;
    // The living unit right behind `target` on its side (its main unit for
    // an extra slot body), when it is another unit; else null.
    UnitBattle* unit_behind(UnitBattle& target) const;
    // A strike at the front living role: the move `moveType` to `offset` px
    // in front of its slot and the hurt entry of row `id`; with no unit or
    // no role, the miss. The role struck, or null.
    UnitBattle* strike_front_role(const std::string& moveType, double offset, const std::string& id,
                                  const std::string& level);
    // A second hurt entry of row `id` for the unit behind the target: the
    // same damage, no sp or av gain (earned once).
    void push_follow_up_entry(UnitBattle& target, const std::string& id, const std::string& level);

    // The unit queues a random displacement of itself on the timeline: to
    // one of `slots` (any other slot when empty), unless it resists
    // `probability` (999: never).
    void queue_random_reposition(const dl::Record& slots, int64_t probability = 999);
    // The reposition after a skill: slots 3, 4 and 5 without its own.
    void queue_back_reposition();

    // The battle camera shakes (1 s by default).
    void shake_camera(double sTime = 1.0);

    // A delayed weather strike on a slot: the delay is executeTime of the
    // weather row `delayRow`; the strike's id, or -1 without a weather
    // panel or when it was refused.
    int64_t add_weather(const std::string& kind, int64_t level, int64_t posIdx, bool isEnemy,
                        const std::string& delayRow, int64_t num,
                        const dl::Record& customParam = dl::Record::object());

    // A volley of arrows aimed by throw distances kept in privateData under
    // `cacheKey`: the arrows over the slots the distances reach from slot
    // `fromSlot` (the old ones of `arrowKey` removed, their elapsed time
    // carried over), and their removal.
    void show_volley_arrows(const std::string& arrowKey, const std::string& cacheKey,
                            int64_t fromSlot, double duration);
    void remove_arrows(const std::string& arrowKey);
    // The throw distances of the last volley, as kept under `cacheKey`.
    std::vector<int64_t> volley_distances(const std::string& cacheKey) const;
    // The volley clip's hit: one fight effect `effect` per distance, with
    // the skill's id and level, the distance as "damgPosIdx" and `extra`.
    void throw_volley(const std::string& cacheKey, const std::string& effect,
                      const dl::Record& extra = dl::Record::object());
    // The volley clip's end: back to "Idle" when arrows flew (the last one to
    // land ends the skill); with nothing thrown the skill ends here, with a
    // warning from `origin`.
    void end_volley_clip(const std::string& cacheKey, const char* origin);
    // The volley clip `clipName` calls the behaviour's `throwOp` at its hit
    // and `endOp` instead of ending the skill.
    static void redirect_volley_clip(std::vector<UnitClipSpec>& clips, const std::string& clipName,
                                     const std::string& throwOp, const std::string& endOp);
    // Clip table edits: the clip of a name (null when absent); a clip added
    // whose only key calls `op` of the behaviour at its end (none when
    // empty).
    static UnitClipSpec* find_clip(std::vector<UnitClipSpec>& clips, const std::string& name);
    static void add_clip(std::vector<UnitClipSpec>& clips, const std::string& name, double length,
                         bool loop, const std::string& endOp = "");

    // The distance that designates role slot r from slot s.
    static int64_t distance_to_role_slot(int64_t r, int64_t s) { return r + s - 1; }
};

// What a volley skill is made of: its row (and intent arrows), where its
// throw distances are kept, the fight effect of one arrow and what it adds
// to every arrow, the clip op that ends its clip, the tag of its warnings
// and how long its intent arrows stand.
struct VolleySkill {
    const char* key;
    const char* cache;
    const char* effect;
    dl::Record extra;
    const char* endOp;
    const char* origin;
    double wait;
};

// A kind whose skill is a volley of arrows aimed by throw distances, over
// its family's base `Base`: the skill is done in place, its clip throws the
// arrows at its hit and waits for them at its end, and the intent arrows
// follow the unit's slot moves while the volley is pending. The kind keeps
// its decision and how it aims.
template <class Base> class VolleyKind : public Base {
public:
    template <class... BaseArgs>
    explicit VolleyKind(VolleySkill volley, BaseArgs&&... baseArgs)
        : Base(std::forward<BaseArgs>(baseArgs)...), volley_(std::move(volley)) {
        this->register_clip_op(
            kThrowOp, [this] { this->throw_volley(volley_.cache, volley_.effect, volley_.extra); });
        this->register_clip_op(volley_.endOp,
                               [this] { this->end_volley_clip(volley_.cache, volley_.origin); });
    }

    void edit_clips(std::vector<UnitClipSpec>& clips) const override {
        // The clip throws the arrows at its hit; the arrows end the skill.
        Base::redirect_volley_clip(clips, volley_.key, kThrowOp, volley_.endOp);
    }

    void handle_role_skill(const std::string& skId, const std::string& skLevel, int64_t,
                           bool) override {
        this->in_place_skill(skId, skLevel);
    }

    void role_pos_move_tween_before_hook(int64_t currentPosIdx, int64_t toPosIdx) override {
        this->slot_move_smoke(currentPosIdx, toPosIdx);
        if (volley_pending()) show_volley_from(toPosIdx);
    }

protected:
    // Whether an announced volley is waiting (its arrows follow the unit).
    virtual bool volley_pending() const = 0;
    // The intent arrows over the kept distances, counted from `slot`.
    void show_volley_from(int64_t slot) {
        this->show_volley_arrows(volley_.key, volley_.cache, slot, volley_.wait);
    }

private:
    static constexpr const char* kThrowOp = "_add_fly_arrow";
    const VolleySkill volley_;
};
