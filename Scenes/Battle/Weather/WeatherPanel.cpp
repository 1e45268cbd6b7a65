/*
 * Carries battle weather from a schedule to its hit. While the timeline plays, step() moves due
 * entries of battleWeatherList through generate_new_weather() into waitTriggleWeatherList, where a
 * delayId ties each entry to its warning arrows. When the wait is over the arrows go and a
 * weatherParam command is queued on the timeline's schedule; play_weather_effect() takes
 * parameters of that shape and starts the matching effect. WeatherBase then plays the fall, holds
 * the timeline meanwhile and applies the hit by kind. Arrows are reached through WeatherArrowPort,
 * which keeps plain lists itself or is overridden to forward to the intent arrows' panel.
 */
#include "Scenes/Battle/Weather/WeatherPanel.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/FightEffectContainer.h"
#include "Scenes/Battle/Road/RoadPanel.h"
#include "Scenes/Battle/RoleComponents/UnitFeedback.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/RoomContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/SkillTipArrowPanel.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/Topbar/TimeLineSchedule.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/Utils.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/scene_registry.h"
#include "engine/render/sprite.h"

using dl::Record;
namespace wt = weather_timings;

namespace {

// Slots are counted from 1 to this number on either side.
constexpr int64_t MAX_POSI = 5;

std::string slot_target(int64_t posi, bool isEnemy) {
    return dl::str(isEnemy ? "front-enemy-" : "front-role-", posi);
}

} // namespace

// ---------------- arrows (stand-in) ----------------

int64_t WeatherArrowPort::add_skill_arrow(const std::string& /*delayType*/, int64_t /*pid*/,
                                          bool /*isEnemy*/, double /*durationTime*/,
                                          const Record& posIdxArr) {
    // The first id is 1, so an id from here never equals the -1 that stands for no warning.
    int64_t id = ++lastId_;
    std::vector<std::string>& slots = arrows_[id];
    for (const Record& t : posIdxArr)
        if (t.is_string()) slots.push_back(t.get<std::string>());
    return id;
}

void WeatherArrowPort::delete_one_arrow_by_delay_id(int64_t dId) {
    arrows_.erase(dId);
}

// False means there is no such slot; a valid slot with nothing over it gives true and adds
// nothing. Matches are appended to `out`, which is not cleared first.
bool WeatherArrowPort::arrows_over(int64_t posIdx, bool isEnemy, std::vector<int64_t>& out) const {
    if (posIdx < 1 || posIdx > MAX_POSI) return false;
    const std::string target = slot_target(posIdx, isEnemy);
    for (const auto& [id, slots] : arrows_)
        if (std::find(slots.begin(), slots.end(), target) != slots.end()) out.push_back(id);
    return true;
}

void WeatherArrowPort::clear_all_skill_arrow() {
    arrows_.clear();
    // Numbering starts over, so ids handed out before the clear will come up again.
    lastId_ = 0;
}

namespace {

// The warnings drawn by the intent arrows' panel: its delay ids, and the
// arrows standing over a slot that are not already leaving.
class ArrowPanelWarnings : public WeatherArrowPort {
public:
    explicit ArrowPanelWarnings(SkillTipArrowPanel& panel) : panel_(&panel) {}
    int64_t add_skill_arrow(const std::string& delayType, int64_t pid, bool isEnemy,
                            double durationTime, const Record& posIdxArr) override {
        SkillTipArrowPanel* p = panel_.get();
        // With the panel gone the caller gets -1 as the delay id, and the other calls here do
        // nothing.
        return p ? p->add_skill_arrow(delayType, pid, isEnemy, durationTime, posIdxArr) : -1;
    }
    void delete_one_arrow_by_delay_id(int64_t dId) override {
        if (SkillTipArrowPanel* p = panel_.get()) p->delete_one_arrow_by_delay_id(dId);
    }
    void to_blink_tips_by_id(int64_t dId, const std::string& blinkColor) override {
        if (SkillTipArrowPanel* p = panel_.get()) p->to_blink_tips_by_id(dId, blinkColor);
    }
    bool arrows_over(int64_t posIdx, bool isEnemy, std::vector<int64_t>& out) const override {
        SkillTipArrowPanel* p = panel_.get();
        SkillTipArrowItem* holder = p ? p->get_one_arrow_panel(posIdx, isEnemy) : nullptr;
        // A missing panel or slot item is reported the same way as a slot out of range, so the
        // caller stops there.
        if (!holder) return false;
        // One warning can own several arrows under the same delay id, so an id already in the list
        // is not added twice.
        for (ArrowSprite* arrow : holder->arrows())
            if (!arrow->deleted() && std::find(out.begin(), out.end(), arrow->delayId) == out.end())
                out.push_back(arrow->delayId);
        return true;
    }
    void clear_all_skill_arrow() override {
        if (SkillTipArrowPanel* p = panel_.get()) p->clear_all_skill_arrow();
    }

private:
    // The panel may leave the tree first when the scene goes.
    dl::Ref<SkillTipArrowPanel> panel_;
};

} // namespace

// ---------------- panel ----------------

void WeatherPanel::use_arrow_panel(SkillTipArrowPanel* panel) {
    if (!panel) {
        panelArrows_.reset();
        set_arrows(nullptr);
        return;
    }
    // panelArrows_ owns the adapter and set_arrows() receives a plain pointer to it, so the
    // adapter has to live as long as it is in use. Replacing it means the new pointer must be
    // handed over right after.
    panelArrows_ = std::make_unique<ArrowPanelWarnings>(*panel);
    set_arrows(panelArrows_.get());
}

WeatherPanel::WeatherPanel() : dl::Node2D("WeatherPanel") {
    set_process(true);
}

// Gives a pointer into the weather table, or null for an empty or unknown type; callers have to
// test it.
const Record* WeatherPanel::weather_row(const std::string& weatherType) {
    const Record& rows = table("BATTLE_INFO_WEATHER_DATA");
    if (weatherType.empty() || !dl::rec_has(rows, weatherType)) return nullptr;
    return &rows[weatherType];
}

double WeatherPanel::battle_time() const {
    return schedule_ ? schedule_->timeLineBattleTime : 0.0;
}

// Both lists are emptied before anything else, so a room without weather, or one whose key has no
// schedules, starts with none left from an earlier fight.
void WeatherPanel::init_battle_weather() {
    waitTriggleWeatherList = Record::array();
    battleWeatherList = Record::array();
    if (!room_ || !room_->roomInitWeather) return;
    const Record& w = *room_->roomInitWeather;
    // Type "rain" at level 2 looks up "rain_2"; a missing level counts as 1.
    std::string key = dl::str(dl::rec_str(w, "type", ""), "_", dl::rec_int(w, "level", 1));
    const Record& schedules = dl::rec_get(table("ROOM_WEATHER_NORMAL_DATA"), key);
    if (!schedules.is_array() || schedules.empty()) return;
    // The emptiness test above has to come first, as an index can only be drawn from a list with
    // something in it. Each element is a whole schedule, and one of them is used for the fight.
    const Record& pick = schedules[static_cast<size_t>(dl::rng().pick_index(schedules.size()))];
    if (pick.is_array()) battleWeatherList = pick;
}

void WeatherPanel::add_one_weather_to_cahce_list(const Record& list) {
    if (!list.is_array()) return;
    for (const Record& e : list) {
        Record entry = e;
        // Times in the added list count from now, while step() compares with the battle clock: an
        // entry with time 5 added at 20 comes due at 25. An entry without a time is due at once.
        entry["time"] = battle_time() + dl::rec_real(e, "time", 0);
        battleWeatherList.push_back(std::move(entry));
    }
}

int64_t WeatherPanel::generate_new_weather(const std::string& weatherType, int64_t weatherLevel,
                                           int64_t posi, bool isEnemy, double executeTime,
                                           int64_t num, const Record& customParam) {
    // All the checks run before an arrow is drawn or an entry stored, so a refused weather leaves
    // nothing behind and returns -1.
    const Record* row = weather_row(weatherType);
    if (!row) {
        dl::log::error("[WeatherPanel] generate_new_weather 未找到 weather: " + weatherType);
        return -1;
    }
    if (weatherLevel < 1 || posi < 1 || posi > MAX_POSI) {
        dl::log::error(dl::str("[WeatherPanel] generate_new_weather level/posi 有误: ", weatherType,
                               " ", weatherLevel, " ", posi));
        return -1;
    }
    Record targets = Record::array({slot_target(posi, isEnemy)});
    const Record& more = dl::rec_get(*row, "moreArrow");
    if (more.is_array())
        for (const Record& m : more) {
            // Extra warnings are counted from the struck slot and dropped when they fall outside
            // the lane. From slot 2, "back" with num 1 adds slot 3; from slot 5 it adds nothing.
            // They only widen the warning: the entry below stores the struck slot alone.
            std::string dir = dl::rec_str(m, "dir", "");
            int64_t n = dl::rec_int(m, "num", 0);
            if (dir == "back" && posi + n <= MAX_POSI)
                targets.push_back(slot_target(posi + n, isEnemy));
            else if (dir == "front" && posi - n >= 1)
                targets.push_back(slot_target(posi - n, isEnemy));
        }
    // The side is passed as false whichever side is struck, because each target's text already
    // names its side.
    int64_t delayId =
        arrows_->add_skill_arrow("weather-" + weatherType, -1, false, executeTime, targets);
    // startTime plus executeTime is the moment step() lets the weather strike. The other fields
    // travel on to the effect, and step() reads them without defaults, so every key has to be
    // written here.
    waitTriggleWeatherList.push_back({{"delayId", delayId},
                                      {"type", weatherType},
                                      {"level", weatherLevel},
                                      {"posi", posi},
                                      {"isEnemy", isEnemy},
                                      {"num", num},
                                      {"executeTime", executeTime},
                                      {"customParam", customParam},
                                      {"startTime", battle_time()}});
    arrows_->to_blink_tips_by_id(delayId, "red");
    return delayId;
}

// The pointers lead into waitTriggleWeatherList itself, so edits through them take effect, but
// they must not be kept once an entry is added to or erased from that list.
std::vector<Record*> WeatherPanel::get_weather_type_all_items(const std::string& weatherType) {
    std::vector<Record*> out;
    for (Record& w : waitTriggleWeatherList)
        if (dl::rec_str(w, "type", "") == weatherType) out.push_back(&w);
    return out;
}

void WeatherPanel::trigger_one_weather_by_delayId(int64_t delayId) {
    for (Record& w : waitTriggleWeatherList)
        if (dl::rec_int(w, "delayId", -1) == delayId) {
            // Moving the start back by the full wait makes the entry due at the next step(): at
            // time 12 with a wait of 5 the start becomes 7, and 7 + 5 is no longer later than now.
            // The strike still takes the normal path, arrows and queue included.
            w["startTime"] = battle_time() - dl::rec_real(w, "executeTime", 0);
            return;
        }
}

void WeatherPanel::remove_wait_triggle_weather(int64_t delayId) {
    for (size_t i = 0; i < waitTriggleWeatherList.size(); ++i)
        if (dl::rec_int(waitTriggleWeatherList[i], "delayId", -1) == delayId) {
            // Erasing shifts the entries behind it, so the loop ends here instead of going on with
            // a stale index. The arrows are deleted only when an entry was found, so an id that
            // belongs to no weather keeps its arrows.
            waitTriggleWeatherList.erase(waitTriggleWeatherList.begin() +
                                         static_cast<std::ptrdiff_t>(i));
            arrows_->delete_one_arrow_by_delay_id(delayId);
            return;
        }
}

void WeatherPanel::remove_all_weather_from_posidx(int64_t posIdx, bool isEnemy) {
    std::vector<int64_t> ids;
    // The ids are collected before anything is removed, since removal changes the arrows being
    // searched. A weather is dropped whole even if only one of its extra arrows stands over this
    // slot.
    if (!arrows_->arrows_over(posIdx, isEnemy, ids)) return;
    for (int64_t id : ids) {
        remove_wait_triggle_weather(id);
        arrows_->to_blink_tips_by_id(id, "green");
    }
    // The wind blows over any valid slot, even one that had no warning.
    if (effects_)
        effects_->play_fight_effect(nullptr, "Weather_wind",
                                    Record{{"posi", posIdx}, {"isEnemy", isEnemy}});
}

void WeatherPanel::play_weather_effect(const Record& param) {
    std::string type = dl::rec_str(param, "type", "");
    if (!effects_) return;
    // The parameters are rebuilt with every field filled in. A num of -1 tells the strike to take
    // its amount from the weather's level, and a customParam that is not an object becomes an
    // empty one.
    effects_->play_fight_effect(
        nullptr, "Weather_" + type,
        Record{{"type", type},
               {"posi", dl::rec_int(param, "posi", 1)},
               {"level", dl::rec_int(param, "level", 1)},
               {"isEnemy", dl::rec_bool(param, "isEnemy", false)},
               {"num", dl::rec_int(param, "num", -1)},
               {"customParam", dl::rec_get(param, "customParam").is_object() ? param["customParam"]
                                                                             : Record::object()}});
}

void WeatherPanel::step() {
    // Weather only moves on while the timeline plays; during a pause neither list is touched.
    if (!schedule_ || !schedule_->timeLinePlayState) return;
    const double now = battle_time();
    // Going from the back keeps the indices still to be visited valid after an erase. New weather
    // goes into the other list, so this loop is not disturbed by it.
    for (size_t i = battleWeatherList.size(); i-- > 0;) {
        // A copy is needed, because the entry is erased before its fields are read.
        const Record e = battleWeatherList[i];
        if (dl::rec_real(e, "time", 0) > now) continue;
        // The entry leaves the schedule before it is generated, so a faulty one is logged once and
        // not again at every step.
        battleWeatherList.erase(battleWeatherList.begin() + static_cast<std::ptrdiff_t>(i));
        std::string type = dl::rec_str(e, "type", "");
        const Record* row = weather_row(type);
        // An unknown type gets a wait of 0 here and is then refused by generate_new_weather(), as
        // is an entry without a posi.
        double executeTime = row ? dl::rec_real(*row, "executeTime", 0) : 0.0;
        generate_new_weather(type, dl::rec_int(e, "level", 1), dl::rec_int(e, "posi", -1),
                             dl::rec_bool(e, "isEnemy", false), executeTime);
    }
    // This loop runs second, so weather with no wait that was generated above already strikes in
    // the same step. Several strikes due together are queued with the latest added first.
    for (size_t i = waitTriggleWeatherList.size(); i-- > 0;) {
        const Record w = waitTriggleWeatherList[i];
        if (dl::rec_real(w, "startTime", 0) + dl::rec_real(w, "executeTime", 0) > now) continue;
        waitTriggleWeatherList.erase(waitTriggleWeatherList.begin() +
                                     static_cast<std::ptrdiff_t>(i));
        arrows_->delete_one_arrow_by_delay_id(dl::rec_int(w, "delayId", -1));
        // The strike is not played from here: it becomes a command in the schedule's cache, and
        // the warning is gone by then.
        DelayCmd cmd;
        cmd.type = "weatherParam";
        cmd.weatherParam = {{"type", w["type"]}, {"level", w["level"]},
                            {"posi", w["posi"]}, {"isEnemy", w["isEnemy"]},
                            {"num", w["num"]},   {"customParam", w["customParam"]}};
        schedule_->delayCmdCacheList.push_back(std::move(cmd));
    }
}

void WeatherPanel::_process(double /*delta*/) {
    step();
}

// ---------------- strikes ----------------

namespace {

// Null when the effect has no lane or the lane's scene is not a Battle, so callers have to cope
// with running outside a fight.
Battle* battle_of(const FightEffect& e) {
    RoleContainer* lane = e.lane();
    return lane ? dynamic_cast<Battle*>(lane->battle_scene()) : nullptr;
}

double lane_x(const FightEffect& e, int64_t posi, bool isEnemy) {
    Utils* utils = services().utils;
    RoleContainer* lane = e.lane();
    double offset = lane ? lane->view_offset() : 0.0;
    // Without the utilities the effect stands at the lane's view offset, or at 0 without a lane.
    return utils ? utils->get_fight_idx_real_posi(isEnemy, posi, offset) : offset;
}

// The frame every strike shares: stands on its slot, holds the timeline
// while its clip plays and hands the hit to its kind's rule.
class WeatherBase : public FightEffect {
public:
    // One class serves all kinds: the kind picks the picture here and the rule in
    // _handle_hurt_role().
    explicit WeatherBase(const std::string& kind) : FightEffect("Weather_" + kind), kind_(kind) {
        const std::string picture = "Assets/Images/Battle/FightEffect/Weather_" + kind;
        if (kind == TWO_SIDED_KIND) {
            // Two pictures, one shown per strike: it comes from the left or
            // from the right (`set_random_skill_dir`).
            sprite_ = make_child<dl::Sprite>("SpriteLeft");
            sprite_->set_texture_path(picture);
            otherSprite_ = make_child<dl::Sprite>("SpriteRight");
            otherSprite_->set_texture_path(picture);
            otherSprite_->set_flip_h(true);
            otherSprite_->hide();
        } else {
            sprite_ = make_child<dl::Sprite>("Sprite");
            sprite_->set_texture_path(picture);
        }
        // The handbook makes the strike by its path and calls this by name.
        register_op("play_anim_effect", [this](const Record&) {
            play_anim_effect();
            return Record();
        });
        // Its clips by name: only "effectStart" (the handbook restarts its
        // preview when that clip has played). Null for another name.
        register_op("clip_length", [](const Record& args) {
            const bool start = args.is_array() && !args.empty() && args[0].is_string() &&
                               args[0].get<std::string>() == "effectStart";
            return start ? Record(wt::STRIKE_TIME) : Record();
        });
    }
    Record default_param() const override {
        return {{"type", "firestore"}, {"posi", 1}, {"level", 1},
                {"isEnemy", false},    {"num", -1}, {"customParam", Record::object()}};
    }
    // A preview (the handbook's weather page): the clip only.
    bool onlyPlayAnim = false;
    // It stays where it was put and frees itself at the clip's end.
    void play_anim_effect() {
        // The flag has to be set before play_effect(), since start() reads it to decide whether
        // the timeline is held. start() also moves the effect to its slot, which is why the
        // position is saved first and put back afterwards.
        onlyPlayAnim = true;
        const dl::Vec2 at = position();
        play_effect();
        set_position(at);
    }

protected:
    void start() override {
        int64_t posi = dl::rec_int(effectParam, "posi", 1);
        bool isEnemy = dl::rec_bool(effectParam, "isEnemy", false);
        set_position({lane_x(*this, posi, isEnemy), 127});
        // Outside a battle the schedule stays null, and the strike then plays without holding any
        // clock.
        if (Battle* b = battle_of(*this))
            if (b->gui().timeline) schedule_ = &b->gui().timeline->schedule();
        if (!onlyPlayAnim && schedule_) schedule_->weatherEffectPlayState = true;
        // Clip time and state are reset so that the same node can be played again.
        clip_ = 0;
        playing_ = true;
        // Its clip picks its side at the start.
        if (otherSprite_) set_random_skill_dir();
        // This comes after the side is picked, because that choice can swap which picture sprite_
        // points to.
        sprite_->set_position({0, -wt::STRIKE_FALL});
    }
    void advance(double delta) override {
        // The lower bound keeps the division below from dividing by zero when the speed is 0.
        if (!playing_) return;
        // The effect's time runs at the battle speed; the clip at most 1.5.
        double s = std::max(1e-6, battle_speed());
        // Dividing by the speed gives real time, which is then scaled by the capped speed. At
        // speed 2 a delta of 0.04 becomes 0.02 of real time and 0.03 of clip time; at speed 1 it
        // stays 0.04. A preview uses delta as it is.
        double step = onlyPlayAnim ? delta : delta / s * std::min(s, wt::MAX_CLIP_SPEED);
        double before = clip_;
        clip_ += step;
        // Runs from 0 to 1 at the moment of the hit and stays there, so the picture starts
        // STRIKE_FALL above its place, is half that high midway and then rests.
        double fall = std::min(1.0, clip_ / wt::STRIKE_HIT);
        sprite_->set_position({0, -wt::STRIKE_FALL * (1 - fall)});
        // Comparing the time before and after the step makes the hit happen once, even when a long
        // step jumps past the exact moment. It also stands before the end check, so one step
        // crossing both still hits first.
        if (before < wt::STRIKE_HIT && clip_ >= wt::STRIKE_HIT && !onlyPlayAnim)
            _handle_hurt_role();
        if (clip_ >= wt::STRIKE_TIME) _play_effect_end();
    }
    void _exit_tree() override {
        // A strike freed before its end (the fight's end) lets the clock go.
        if (playing_ && !onlyPlayAnim && schedule_) schedule_->weatherEffectPlayState = false;
        FightEffect::_exit_tree();
    }

private:
    static constexpr const char* TWO_SIDED_KIND = "8204-01";
    // Shows "SpriteLeft" or "SpriteRight", one at random; the shown one falls.
    // A look only: the draw comes from the feedback source, so a seeded
    // fight replays the same.
    void set_random_skill_dir() {
        // The pictures are looked up by name because sprite_ and otherSprite_ may have changed
        // places in an earlier play.
        dl::Sprite* left = get_node_as<dl::Sprite>("SpriteLeft");
        dl::Sprite* right = get_node_as<dl::Sprite>("SpriteRight");
        if (!left || !right) return;
        const bool fromRight = feedback_random().range_int(0, 1) == 1;
        left->set_visible(!fromRight);
        right->set_visible(fromRight);
        sprite_ = fromRight ? right : left;
        otherSprite_ = fromRight ? left : right;
    }
    void _play_effect_end() {
        if (!playing_) return;
        // Cleared before finish(), so that leaving the tree afterwards does not release the
        // timeline a second time.
        playing_ = false;
        if (!onlyPlayAnim && schedule_) schedule_->weatherEffectPlayState = false;
        finish();
    }
    void _handle_hurt_role();
    // Gives a living unit or null, also for a slot outside the lane, so callers may pass a
    // neighbouring slot unchecked.
    UnitBattle* unit_on(int64_t posi, bool isEnemy) const {
        RoleContainer* l = lane();
        if (!l || posi < 1 || posi > MAX_POSI) return nullptr;
        UnitBattle* u = BattleRoleMth().find_role_by_posidx(*l, posi, isEnemy);
        return u && !u->is_died() ? u : nullptr;
    }
    void shake(double sTime) {
        // Without a container there is no camera to shake, and the call does nothing.
        if (FightEffectContainer* c = container()) c->ports().shake_camera(sTime);
    }
    void lay_road(const std::string& road, int64_t level, double duration, int64_t posi,
                  bool isEnemy) {
        // Needs a battle with a road panel; elsewhere no road is laid.
        Battle* b = battle_of(*this);
        if (b && b->road_panel())
            b->road_panel()->generate_new_road_buff(road, level, duration, posi, isEnemy);
    }

    std::string kind_;
    // The picture that falls; a two-sided kind keeps its other one hidden.
    dl::Sprite* sprite_;
    dl::Sprite* otherSprite_ = nullptr;
    // Borrowed from the battle's timeline in start(), never owned.
    TimeLineSchedule* schedule_ = nullptr;
    // Clip time played so far, in the units of STRIKE_HIT and STRIKE_TIME.
    double clip_ = 0;
    bool playing_ = false;
};

// Works out one amount from the parameters, then applies the rule of the kind. Most rules hit the
// unit on the slot if there is a living one, while roads and shaking do not depend on it. A kind
// without a branch here falls without any effect.
void WeatherBase::_handle_hurt_role() {
    const Record& p = effectParam;
    const std::string kind = kind_;
    const int64_t posi = dl::rec_int(p, "posi", 1);
    const bool isEnemy = dl::rec_bool(p, "isEnemy", false);
    const int64_t level = dl::rec_int(p, "level", 1);
    const int64_t fixed = dl::rec_int(p, "num", -1);
    const Record* row = WeatherPanel::weather_row(kind);
    const Record& levels = row ? dl::rec_get(*row, "level") : Record();
    const int64_t count = levels.is_array() ? static_cast<int64_t>(levels.size()) : 0;
    // Levels count from 1 and the list from 0. With three levels, level 5 gives index 2 and level
    // 0 gives index 0; an empty list also gives 0, for which level_num() then returns 0.
    const int64_t idx = std::max<int64_t>(0, std::min(count, level) - 1);
    auto level_num = [&](int64_t i) {
        return count > i ? dl::rec_int(levels[static_cast<size_t>(i)], "num", 0) : 0;
    };
    // Any num other than -1 replaces the level's amount, and that includes 0.
    const int64_t amount = fixed != -1 ? fixed : level_num(idx);
    UnitBattle* target = unit_on(posi, isEnemy);
    // Called only by the kinds that name a source for their buff; it gives null when there is no
    // lane.
    auto source_108 = [&]() -> UnitBattle* {
        RoleContainer* l = lane();
        return l ? BattleRoleMth().find_role_by_professionid(*l, "108") : nullptr;
    };
    if (kind == "firestore") {
        if (target) target->role_injured(amount, 0, -1, false);
        lay_road("fireRoad", level, wt::STRIKE_ROAD_DURATION, posi, isEnemy);
        shake(1.0);
    } else if (kind == "lightning") {
        if (target) target->role_injured(amount, 0, -1, false);
        int64_t roadLevel = level;
        // A fixed amount sets the road's level by the first level amount it does not exceed. With
        // amounts 10 and 20 for the first two levels, 8 gives road level 1, 15 gives 2 and 25
        // gives 3.
        if (fixed != -1) roadLevel = fixed <= level_num(0) ? 1 : fixed <= level_num(1) ? 2 : 3;
        lay_road("lightningRoad", roadLevel, -1, posi, isEnemy);
        shake(1.0);
    } else if (kind == "rain") {
        if (target)
            target->role_buff_add(nullptr, "tired", static_cast<double>(amount), 0, true, 90);
        // The amount went into the tired buff above, so rain deals no direct damage; the road is
        // laid even on an empty slot.
        lay_road("waterRoad", level, wt::STRIKE_ROAD_DURATION, posi, isEnemy);
    } else if (kind == "lightningRoad" || kind == "8902-11") {
        if (target) target->role_injured(amount, 0, -1, false);
    } else if (kind == "8204-01") {
        if (target) target->role_injured(amount, 0, -1, false);
        const Record& custom = dl::rec_get(p, "customParam");
        if (dl::rec_bool(custom, "isAttack", false)) {
            // The caster is carried as an id and looked up at the moment of the hit, since it may
            // have died while the strike was on its way. Its sp is restored whether or not the
            // slot held a target.
            int64_t casterId = dl::rec_int(custom, "currentRoleNode", -1);
            RoleContainer* l = lane();
            UnitBattle* caster =
                l && casterId != -1 ? BattleRoleMth().find_role_by_id(*l, casterId, true) : nullptr;
            if (caster && !caster->is_died()) {
                // The skill's rows are keyed by level from "1", hence idx + 1.
                const Record& skill = dl::rec_get(dl::rec_get(skill_table_in_force(), "8204-01"),
                                                  std::to_string(idx + 1));
                caster->role_recovery("sp", dl::rec_int(skill, "addSp", 0));
            }
        }
        shake(0.3);
    } else if (kind == "108-01") {
        if (target) {
            target->role_injured(amount, 0, -1, false);
            target->role_buff_add(source_108(), "slow", 1.0, 0, true, 100);
        }
        shake(0.5);
    } else if (kind == "108-14") {
        // This kind strikes two neighbouring slots, 3 and 4 for posi 3. From slot 5 the second
        // lookup is out of range and gives null.
        UnitBattle* second = unit_on(posi + 1, isEnemy);
        // If both slots lead to the same unit, the second is replaced by null so that it is hit
        // and put to sleep once.
        for (UnitBattle* u : {target, second == target ? nullptr : second}) {
            if (!u) continue;
            u->role_injured(amount, 0, -1, false);
            u->role_buff_add(source_108(), "sleep", 1.5, 0, true, 100);
        }
        shake(1.6);
    }
}

// The wind blowing weather off a slot; it holds nothing.
class WeatherWind : public FightEffect {
public:
    WeatherWind() : FightEffect("Weather_wind") {
        sprite_ = make_child<dl::Sprite>("AnimatedSprite");
        sprite_->set_texture_path("Assets/Images/Battle/FightEffect/Weather_wind");
    }
    Record default_param() const override { return {{"posi", 1}, {"isEnemy", false}}; }

protected:
    void start() override {
        set_position({lane_x(*this, dl::rec_int(effectParam, "posi", 1),
                             dl::rec_bool(effectParam, "isEnemy", false)),
                      127});
    }
    void advance(double delta) override {
        double s = std::max(1e-6, battle_speed());
        // The same capped clip rate as in WeatherBase.
        age_ += delta / s * std::min(s, wt::MAX_CLIP_SPEED);
        // The wind has no hit and no hold on the timeline, so reaching its time just ends it.
        if (age_ >= wt::WIND_TIME) finish();
    }

private:
    dl::Sprite* sprite_;
    double age_ = 0;
};

} // namespace

void register_weather_effects(dl::SceneRegistry& registry) {
    // These names are the link between data and effect: play_weather_effect() asks for "Weather_"
    // plus the type, so a new kind needs an entry here as well as a rule in _handle_hurt_role().
    for (const char* kind : {"firestore", "lightning", "rain", "lightningRoad", "8204-01",
                             "8902-11", "108-01", "108-14"}) {
        std::string k = kind;
        // The factory keeps its own copy of the name, because it is called after this loop has
        // ended.
        register_fight_effect(registry, "Weather_" + k,
                              [k] { return std::make_unique<WeatherBase>(k); });
    }
    register_fight_effect(registry, "Weather_wind", [] { return std::make_unique<WeatherWind>(); });
}
