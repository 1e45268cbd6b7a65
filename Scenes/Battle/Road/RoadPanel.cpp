/*
 * Runs the roads of a fight: a tile per slot and side holds a road's type, level, period and
 * remaining time. New roads enter through the panel, which fills an empty tile, queues the road on
 * a tile that is still hiding, or lets it react with the road already there. The time update fires
 * a road's periodic effect and ends it when its duration is used up. Entering, leaving and period
 * ends pass through one hook that acts on the living unit on the slot. The ground pictures belong
 * to RoadBuffContainer and are looked up by slot and side.
 */
#include "Scenes/Battle/Road/RoadPanel.h"

#include <algorithm>

#include "Components/Common/Theme.h"
#include "Scenes/Battle/FightEffectContainer.h"
#include "Scenes/Battle/Road/RoadBuffContainer.h"
#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scenes/Battle/Topbar/TimeLineSchedule.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/Utils.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls.h"

using dl::Record;

namespace {

constexpr int64_t MAX_POSI = 5;
// The count given to a speed road's entry, long enough that leaving the road ends the entry, not
// its own run-out.
constexpr double FIGHT_LONG = 999;

bool slot_ok(int64_t posIdx) {
    return posIdx >= 1 && posIdx <= MAX_POSI;
}

// The fight-long speed entry of a water or leaf road is taken back.
void take_back_speed_entry(UnitBattle& unit, double num) {
    // The entry is found by its name and amount, so num must be the same value that was added on
    // entering.
    if (BuffManage* buffs = unit.buff_manage()) buffs->remove_arr_buff_item("speedAddition", num);
}

} // namespace

// ---------------- tip label ----------------

RoadTipLabel::RoadTipLabel() : dl::Node2D("RoadTipLabel") {
    label_ = make_child<dl::Label>("Label");
    label_->set_font_size(theme::FONT_SIZE);
    label_->set_outline_color(theme::SCENE_TEXT_OUTLINE);
    label_->set_align(dl::Label::Align::Center);
    label_->set_size({60, 10});
    // Half the label's size back and up, which centres the text on the node, so that scaling and
    // tilting happen about its middle.
    label_->set_position({-30, -5});
    tween_ = make_child<dl::Tween>("Tween");
}

// Any other name gives nullopt, which init_to_play_anim() reports as an error.
std::optional<dl::Color> RoadTipLabel::tip_color(const std::string& colorText) {
    if (colorText == "red") return dl::parse_color("#a8634c");
    if (colorText == "blue") return dl::parse_color("#588a90");
    if (colorText == "green") return dl::parse_color("#76a576");
    if (colorText == "gray") return dl::parse_color("#686655");
    return std::nullopt;
}

// On an unsupported colour the tip removes itself and returns false; the caller must not use it
// after that.
bool RoadTipLabel::init_to_play_anim(const std::string& text, const std::string& colorText) {
    std::optional<dl::Color> color = tip_color(colorText);
    if (!color) {
        dl::log::error("[RoadTipLabel] init_to_play_anim color text 不支持: " + colorText);
        remove_and_queue_free();
        return false;
    }
    label_->set_text(text);
    label_->set_font_color(*color);
    dl::Random& r = dl::rng();
    bool toLeft = r.range_int(0, 1) == 0;
    // One sign drives the offset, the tilt and the sideways drift, so a tip leans the way it
    // flies.
    double side = toLeft ? -1 : 1;
    set_position({side * r.range_real(2, 6), -RoadControlItem::RISE});
    double tilt = side * r.range_real(5, 10);
    set_rotation_degrees(tilt);
    velocity_ = {side * r.range_real(0, 15), r.range_real(-45, -35)};
    set_scale({0, 0});
    tween_->interpolate_property(this, "scale", dl::Vec2{0, 0}, dl::Vec2{1, 1}, 0.2);
    // The last argument is a delay: the tip grows until 0.2 s, holds, then shrinks and fades from
    // 0.6 to 0.8 s.
    tween_->interpolate_property(this, "scale", dl::Vec2{1, 1}, dl::Vec2{0.6, 0.6}, 0.2,
                                 dl::Trans::Linear, dl::Ease::InOut, 0.6);
    tween_->interpolate_property(this, "modulate:a", 1.0, 0.0, 0.2, dl::Trans::Linear,
                                 dl::Ease::InOut, 0.6);
    tween_->interpolate_property(this, "rotation_degrees", tilt, -side * r.range_real(5, 15), LIFE);
    tween_->interpolate_callback(
        this, LIFE, [this] { queue_free(); }, "tip_end");
    tween_->start();
    playing_ = true;
    set_process(true);
    return true;
}

void RoadTipLabel::_process(double delta) {
    if (!playing_) return;
    // The tip starts upwards at 35 to 45 px/s, and gravity bends the path back down. Only the
    // position is moved here; scale, alpha and tilt belong to the tween.
    velocity_.y += GRAVITY * delta;
    set_position(position() + velocity_ * delta);
}

// ---------------- tile ----------------

RoadControlItem::RoadControlItem(RoadPanel& panel, int64_t posIdx_, bool isEnemy_)
    : dl::Node2D(dl::str(isEnemy_ ? "Enemy-" : "Role-", posIdx_)), posIdx(posIdx_),
      isEnemy(isEnemy_), panel_(panel) {
    icon_ = make_child<dl::Sprite>("IconBg");
    icon_->set_position({0, -4});
    auto bar = [this](const char* name, double y, const char* color) {
        auto* b = make_child<dl::ProgressBar>(name);
        b->set_position({-8, y});
        b->set_size({16, 2});
        b->set_fill_color(*dl::parse_color(color));
        b->set_background_color(*dl::parse_color("#00000060"));
        return b;
    };
    executeBar_ = bar("ExecuteProgressBar", 4, "#e8d8a0");
    // A road without a period or an end shows a mark at its bar's end.
    auto eternity = [](dl::ProgressBar* b, const char* name) {
        auto* mark = b->make_child<dl::ColorRect>(name);
        // 14 px plus the mark's width of 2 makes 16, the right end of the bar.
        mark->set_position({14, -1});
        mark->set_size({2, 4});
        return mark;
    };
    executeEternity_ = eternity(executeBar_, "ExecuteEternityLine");
    durationBar_ = bar("DurationLineProgressBar", 7, "#a0c8e8");
    durationEternity_ = eternity(durationBar_, "DurationEternityLine");
    tween_ = make_child<dl::Tween>("Tween");
    // Empty tiles are hidden, half size and see-through.
    hide();
    set_scale({0.5, 0.5});
}

// The bar counts in hundredths, so 1.5 s becomes 150; its maximum in take_level() uses the same
// factor. Exactly -1 means that the road has no period and shows the mark instead.
void RoadControlItem::set_execute_time(double v) {
    executeTime = v;
    executeBar_->set_value(v * 100);
    executeEternity_->set_visible(v == -1);
}

// Here exactly -1 means a road without an end. Other negative values wouldn't show the mark, so
// callers turn them into -1 or clamp them to 0 first.
void RoadControlItem::set_duration_time(double v) {
    durationTime = v;
    durationBar_->set_value(v * 100);
    durationEternity_->set_visible(v == -1);
}

// Looks up the row by currentRoadBuff, so that must be set before the call.
void RoadControlItem::take_level(int64_t level) {
    const Record* row = RoadPanel::road_row(currentRoadBuff);
    const Record& levels = row ? dl::rec_get(*row, "level") : Record();
    int64_t count = levels.is_array() ? static_cast<int64_t>(levels.size()) : 0;
    // Clamped to the levels the table has: level 5 of a road with three becomes 3 and reads index
    // 2. Without a level list the level is 1 and the parameters stay empty, which makes the hooks
    // do nothing.
    currentRoadLevel = std::max<int64_t>(1, std::min(count, level));
    currentParam = count > 0 ? levels[static_cast<size_t>(currentRoadLevel - 1)] : Record();
    double period = dl::rec_real(currentParam, "executeTime", -1);
    executeBar_->set_max_value(std::max(0.0, period) * 100);
}

// An empty or unknown type returns null before anything on the tile has changed. Otherwise the
// tile takes over the road and returns itself.
RoadControlItem* RoadControlItem::init_road_control_item(const std::string& roadType,
                                                         int64_t roadLevel, double roadDuration) {
    if (roadType.empty()) return nullptr;
    if (!RoadPanel::road_row(roadType)) {
        dl::log::error("[RoadControlItem] 未找到 road: " + roadType);
        return nullptr;
    }
    currentRoadBuff = roadType;
    icon_->set_texture_path("Assets/Images/Battle/RoadBuff/icon/" + roadType);
    take_level(roadLevel);
    double period = dl::rec_real(currentParam, "executeTime", -1);
    durationBar_->set_max_value(std::max(0.0, roadDuration) * 100);
    // The period counts up from 0 towards executeTime, whereas the duration below counts down from
    // its full value.
    set_execute_time(period < 0 ? -1 : 0);
    // Any negative duration becomes -1, the one value that set_duration_time() takes as endless.
    // It is kept so that a level-up can restore the full time.
    defaultDurationTime = roadDuration < 0 ? -1 : roadDuration;
    set_duration_time(defaultDurationTime);
    // Shown: up 3 px, full size, opaque.
    hiding_ = false;
    // Also drops a pending "hidden" callback, which would otherwise hide the tile that is now
    // being shown.
    tween_->remove_all();
    show();
    tween_->ui(this, "position", restPos_ + dl::Vec2{0, -RISE}, SHOW_TIME);
    tween_->ui(this, "scale", dl::Vec2{1, 1}, SHOW_TIME);
    tween_->ui(this, "modulate:a", 1.0, SHOW_TIME);
    tween_->start();
    // Comes after the type and parameters are set, because the hook reads both. A unit already on
    // the slot gets a speed road's bonus at once.
    trigger_road_item_hook("roleEnter");
    return this;
}

// The rest position is kept apart from the node's own, since showing and hiding tween the tile to
// and from it.
void RoadControlItem::place_at(dl::Vec2 p) {
    restPos_ = p;
    set_position(p);
}

// Takes the road from the visual already drawn on this slot in the current layer, so no second
// visual is made. Without one the tile stays as it is.
void RoadControlItem::init_road_control_item_game_start() {
    RoadBuffContainer* visuals = panel_.visuals();
    BaseRoadEffect* e = visuals ? visuals->get_road_effect(posIdx, isEnemy, false) : nullptr;
    if (!e) return;
    init_road_control_item(e->roadType, e->roadLevel, e->roadDuration);
}

void RoadControlItem::reset_road_control_item() {
    if (is_empty()) return;
    // Must run before the type is cleared: the hook needs the road and its parameters to take back
    // the speed entry.
    trigger_road_item_hook("roleLeave");
    if (RoadBuffContainer* visuals = panel_.visuals())
        if (BaseRoadEffect* e = visuals->get_road_effect(posIdx, isEnemy, false))
            e->destory_road_effect_item(false);
    currentRoadBuff.clear();
    // Hidden: back down 3 px, half size, see-through; then a queued road.
    hiding_ = true;
    tween_->remove_all();
    tween_->ui(this, "position", restPos_, SHOW_TIME);
    tween_->ui(this, "scale", dl::Vec2{0.5, 0.5}, SHOW_TIME);
    tween_->ui(this, "modulate:a", 0.0, SHOW_TIME);
    tween_->interpolate_callback(
        this, SHOW_TIME, [this] { on_hidden(); }, "hidden");
    tween_->start();
}

void RoadControlItem::on_hidden() {
    // A tile shown again in the meantime has hiding_ false and is left alone.
    if (!hiding_) return;
    // Cleared before the queued road is laid, or generate_new_road_buff() would see a hiding tile
    // and put the road back in the queue.
    hiding_ = false;
    set_execute_time(-1);
    set_duration_time(0);
    hide();
    if (cacheAddRoad.empty()) return;
    // Copied out, because pop_front() destroys the element. One road is taken per hiding; further
    // ones wait until the tile hides again.
    Record road = cacheAddRoad.front();
    cacheAddRoad.pop_front();
    // Goes back through the panel, not straight to the tile, so the road gets its ground visual as
    // well.
    panel_.generate_new_road_buff(dl::rec_str(road, "roadType", ""),
                                  dl::rec_int(road, "roadLevel", 1),
                                  dl::rec_real(road, "roadDuration", -1), posIdx, isEnemy);
}

void RoadControlItem::update_time(double delta) {
    if (is_empty()) return;
    double period = dl::rec_real(currentParam, "executeTime", -1);
    if (executeTime >= 0 && period > 0) {
        // With a period of 2 s, 1.8 s elapsed and a step of 0.3, progress is cut to 2. The timeout
        // fires once and counting restarts at 0; the surplus 0.1 is dropped.
        double progress = std::min(executeTime + delta, period);
        if (progress >= period) {
            set_execute_time(0);
            trigger_road_item_hook("timeout");
            // The hook acts on a unit, and what follows from that may empty this tile; its
            // duration must then not be counted any more.
            if (is_empty()) return;
        } else {
            set_execute_time(progress);
        }
    }
    if (defaultDurationTime >= 0) {
        // Clamped at 0, so a large step can't leave a negative value such as -1, which would read
        // as endless.
        set_duration_time(std::max(0.0, durationTime - delta));
        if (durationTime <= 0) reset_road_control_item();
    }
}

// With an id, the unit is sought by that id on the side given; with -1, it is whoever stands on
// this tile. A dead unit counts as none.
UnitBattle* RoadControlItem::hook_unit(int64_t rolePid, bool roleIsEnemy) const {
    RoleContainer* lane = panel_.lane();
    if (!lane) return nullptr;
    BattleRoleMth mth;
    if (rolePid != -1) {
        UnitBattle* u = mth.find_role_by_id(*lane, rolePid, roleIsEnemy);
        // An extra slot body stands for its main unit on the slot.
        if (u && u->isBigChild) u = mth.find_role_by_posidx(*lane, u->posIdx, roleIsEnemy);
        return u && !u->is_died() ? u : nullptr;
    }
    UnitBattle* u = mth.find_role_by_posidx(*lane, posIdx, isEnemy);
    return u && !u->is_died() ? u : nullptr;
}

void RoadControlItem::trigger_road_item_hook(const std::string& hookType, int64_t rolePid,
                                             bool roleIsEnemy) {
    if (is_empty() || !currentParam.is_object()) return;
    UnitBattle* unit = hook_unit(rolePid, roleIsEnemy);
    if (!unit) return;
    // Works on a copy, because the hook's effects can change or clear currentParam while it is
    // still being read.
    run_hook(hookType, *unit, Record(currentParam));
}

// Fire, thistle and vigour roads act when their period ends, speed roads when a unit enters or
// leaves. Any other pairing of road and timeout does nothing.
void RoadControlItem::run_hook(const std::string& hookType, UnitBattle& unit, const Record& param) {
    const double num = dl::rec_real(param, "num", 0);
    const std::string& road = currentRoadBuff;
    const bool speedRoad = road == "waterRoad" || road == "leafBenedictionSpeed";
    if (hookType == "timeout") {
        if (road == "fireRoad") {
            // The cast cuts off the fraction, so a num of 7.9 does 7 damage.
            unit.role_injured(static_cast<int64_t>(num), 0, -1, false);
            _add_road_tip("BattleScene_RoadItem_Effect_Tip_Burn", "red");
        } else if (road == "thistlesRoad") {
            // Stacks of bleed are its count.
            unit.role_buff_add(nullptr, "bleed", num, 0, true, 100);
            _add_road_tip("BattleScene_RoadItem_Effect_Tip_Bleed", "red");
        } else if (road == "vigourRoad") {
            unit.role_recovery("sp", static_cast<int64_t>(num));
            _add_road_tip("BattleScene_RoadItem_Effect_Tip_RecoverySp", "blue");
        }
        return;
    }
    // Past this point only speed roads remain; other roads ignore entering and leaving without a
    // warning.
    if (!speedRoad) return;
    if (hookType == "roleEnter") {
        // The numbers sit the other way round from bleed: the count is the fixed long one, and num
        // is the amount that roleLeave later looks for.
        unit.role_buff_add(nullptr, "speedAddition", FIGHT_LONG, num, true, 100);
        if (road == "waterRoad")
            _add_road_tip("BattleScene_RoadItem_Effect_Tip_Moisture", "blue");
        else
            _add_road_tip("BattleScene_RoadItem_Effect_Tip_SpeedUp", "green");
    } else if (hookType == "roleLeave") {
        take_back_speed_entry(unit, num);
    } else {
        dl::log::warn("[RoadControlItem] trigger_road_item_hook 未找到hookType " + hookType);
    }
}

void RoadControlItem::_up_road_level(int64_t n) {
    const Record* row = RoadPanel::road_row(currentRoadBuff);
    const Record& levels = row ? dl::rec_get(*row, "level") : Record();
    int64_t count = levels.is_array() ? static_cast<int64_t>(levels.size()) : 1;
    // Capped at the road's top level: with three levels, level 2 raised by 2 gives 3, not 4.
    int64_t level = std::min(count, currentRoadLevel + n);
    // Set before the level check, so a road already at its top level still gets its full time
    // back.
    set_duration_time(defaultDurationTime);
    if (level == currentRoadLevel) return;
    // Leave, change, enter, in this order: the old level's speed entry must be taken back by its
    // old amount before num changes.
    trigger_road_item_hook("roleLeave");
    take_level(level);
    double period = dl::rec_real(currentParam, "executeTime", -1);
    // With 2.5 s elapsed and a new period of 2 the time becomes 2.4, still past the period, so the
    // next update fires. With 2.05 it becomes 1.95 and fires 0.05 s later.
    if (period > 0 && period < executeTime) set_execute_time(executeTime - 0.1);
    trigger_road_item_hook("roleEnter");
}

void RoadControlItem::queue_after_hiding(const std::string& roadType, int64_t roadLevel,
                                         double roadDuration) {
    // Meant for a tile that has just been reset: on_hidden() takes the road from this queue once
    // the hiding tween ends.
    cacheAddRoad.push_back(
        {{"roadType", roadType}, {"roadLevel", roadLevel}, {"roadDuration", roadDuration}});
}

// Decides what becomes of a road laid on a filled tile, by the elements of both. Pairs not named
// below, such as lightning on fire, leave the tile as it is and drop the new road.
void RoadControlItem::tirgger_road_effect(const std::string& roadType, int64_t roadLevel,
                                          double roadDuration) {
    // Held as a copy, since a reset clears currentRoadBuff.
    const std::string here = RoadPanel::road_element(currentRoadBuff);
    const std::string laid = RoadPanel::road_element(roadType);
    if (here == "normal" || laid == "normal") return;
    const int64_t n = roadLevel;
    // The new road's level is added, not compared: level 2 water on level 1 water asks for level
    // 3.
    auto level_up = [&](const char* color) {
        _up_road_level(n);
        _add_road_tip("BattleScene_RoadItem_Ground_Tip_LevelUp", color);
    };
    // The old road is closed at once, while the new one waits in the queue until the tile has
    // hidden, so the two don't overlap on the tile.
    auto replace = [&](const char* key, const char* color) {
        reset_road_control_item();
        queue_after_hiding(roadType, roadLevel, roadDuration);
        _add_road_tip(key, color);
    };
    auto vanish = [&] {
        reset_road_control_item();
        _add_road_tip("BattleScene_RoadItem_Ground_Tip_Evaporation", "gray");
    };
    if (here == "water") {
        if (laid == "water")
            level_up("blue");
        else if (laid == "grass")
            replace("BattleScene_RoadItem_Ground_Tip_LevelUp", "green");
        else if (laid == "fire")
            vanish();
        else if (laid == "lightning") {
            // The struck water road itself stays; the strike is passed on to the water roads
            // beside it.
            electrify_water(n);
            _add_road_tip("BattleScene_RoadItem_Ground_Tip_Electricity", "blue");
        }
    } else if (here == "grass") {
        if (laid == "water")
            level_up("green");
        else if (laid == "fire")
            replace("BattleScene_RoadItem_Ground_Tip_Burn", "red");
        else if (laid == "grass")
            replace("BattleScene_RoadItem_Ground_Tip_Change", "green");
        else if (laid == "lightning") {
            reset_road_control_item();
            // The lightning turns the grass into a fire road of the lightning's level, with a
            // fixed duration in place of the one passed in.
            queue_after_hiding("fireRoad", n, LIGHTNING_FIRE_DURATION);
            _add_road_tip("BattleScene_RoadItem_Ground_Tip_Burn", "red");
        }
    } else if (here == "fire") {
        if (laid == "water")
            vanish();
        else if (laid == "fire" || laid == "grass")
            level_up("red");
    }
}

void RoadControlItem::electrify_water(int64_t level) {
    TimeLineSchedule* schedule = panel_.schedule();
    std::vector<int64_t> slots;
    // Walks outwards slot by slot and stops at the first one that isn't water. With water on 1, 2,
    // 3 and 5, a strike on 2 collects 1 and 3; slot 4 breaks the chain before 5.
    auto walk = [&](int64_t step) {
        for (int64_t s = posIdx + step; slot_ok(s); s += step) {
            RoadControlItem* t = panel_.get_road_item(s, isEnemy);
            if (!t || t->is_empty() || RoadPanel::road_element(t->currentRoadBuff) != "water")
                break;
            slots.push_back(s);
        }
    };
    walk(-1);
    walk(+1);
    if (!schedule) return;
    // The strikes are handed to the schedule as delayed commands, not applied here, so the
    // neighbouring tiles don't react within this call.
    for (int64_t s : slots) {
        DelayCmd cmd;
        cmd.type = "weatherParam";
        cmd.weatherParam = {
            {"type", "lightningRoad"}, {"level", level}, {"posi", s},
            {"isEnemy", isEnemy},      {"num", -1},      {"customParam", Record::object()}};
        schedule->delayCmdCacheList.push_back(std::move(cmd));
    }
}

void RoadControlItem::_add_road_tip(const std::string& key, const std::string& color) {
    // The tile owns the tip, which frees itself when its time is up. Several tips can be in flight
    // at once.
    auto* tip = make_child<RoadTipLabel>();
    tip->init_to_play_anim(key, color);
    play_road_particles_effect();
}

void RoadControlItem::play_road_particles_effect() {
    RoleContainer* lane = panel_.lane();
    FightEffectContainer* effects = lane ? lane->fight_effects() : nullptr;
    if (!effects) return;
    // The burst has no thrower, hence the null unit; it places itself from the slot and side in
    // the parameters.
    effects->play_fight_effect(nullptr, "Road_normal",
                               Record{{"posi", posIdx}, {"isEnemy", isEnemy}});
}

// ---------------- panel ----------------

RoadPanel::RoadPanel() : dl::Node2D("RoadPanel") {
    // The tiles are made once for both sides and stay for the panel's whole life; an empty slot is
    // a hidden tile, not a missing one.
    for (bool enemy : {false, true})
        for (int64_t i = 1; i <= MAX_POSI; ++i)
            add(std::make_unique<RoadControlItem>(*this, i, enemy));
}

// Null for an empty or unknown type. The pointer leads into the shared table and isn't owned by
// the caller.
const Record* RoadPanel::road_row(const std::string& roadType) {
    const Record& rows = table("BATTLE_INFO_ROAD_DATA");
    if (roadType.empty() || !dl::rec_has(rows, roadType)) return nullptr;
    return &rows[roadType];
}

// An unknown type gives an empty string, which matches no element in the reactions.
std::string RoadPanel::road_element(const std::string& roadType) {
    const Record* row = road_row(roadType);
    return row ? dl::rec_str(*row, "type", "") : "";
}

std::vector<RoadControlItem*> RoadPanel::items() const {
    std::vector<RoadControlItem*> out;
    for (const auto& c : children())
        if (auto* t = dynamic_cast<RoadControlItem*>(c.get())) out.push_back(t);
    return out;
}

RoadControlItem* RoadPanel::get_road_item(int64_t roadPosIdx, bool isEnemy) const {
    for (RoadControlItem* t : items())
        if (t->posIdx == roadPosIdx && t->isEnemy == isEnemy) return t;
    return nullptr;
}

// An empty type matches the tiles without a road.
std::vector<RoadControlItem*>
RoadPanel::get_road_type_all_items(const std::string& roadType) const {
    std::vector<RoadControlItem*> out;
    for (RoadControlItem* t : items())
        if (t->currentRoadBuff == roadType) out.push_back(t);
    return out;
}

void RoadPanel::generate_new_road_buff(const std::string& buffType, int64_t roadLevel,
                                       double roadDuration, int64_t roadPosIdx, bool isEnemy) {
    if (!road_row(buffType)) {
        dl::log::error("[RoadPanel] generate_new_road_buff 未找到 road: " + buffType);
        return;
    }
    if (roadLevel < 1) {
        dl::log::error(dl::str("[RoadPanel] generate_new_road_buff level 有误: ", roadLevel));
        return;
    }
    RoadControlItem* tile = get_road_item(roadPosIdx, isEnemy);
    if (!tile) {
        if (!slot_ok(roadPosIdx))
            dl::log::error(dl::str("[RoadPanel] generate_new_road_buff posIdx 有误: ", roadPosIdx));
        return;
    }
    if (!tile->is_empty()) {
        // The road already there keeps its place and decides the outcome; no visual is made here
        // for the new one.
        tile->tirgger_road_effect(buffType, roadLevel, roadDuration);
        return;
    }
    // Lightning needs a road to react with. The check stands before the queueing, so lightning
    // doesn't wait on a hiding tile either.
    if (road_element(buffType) == "lightning") return;
    // A tile still hiding lays the road once it has hidden.
    if (tile->is_hiding()) {
        tile->cacheAddRoad.push_back(
            {{"roadType", buffType}, {"roadLevel", roadLevel}, {"roadDuration", roadDuration}});
        return;
    }
    // Drawn in the current layer, where a later reset looks for it by slot and side.
    if (visuals_)
        visuals_->generate_new_road_effect({{"type", buffType},
                                            {"level", roadLevel},
                                            {"roadDuration", roadDuration},
                                            {"posi", roadPosIdx},
                                            {"isEnemy", isEnemy}},
                                           false);
    tile->init_road_control_item(buffType, roadLevel, roadDuration);
}

void RoadPanel::remove_road_buff(int64_t roadPosIdx, bool isEnemy) {
    RoadControlItem* tile = get_road_item(roadPosIdx, isEnemy);
    if (!tile) return;
    // The burst plays even when the tile is empty; the reset then does nothing.
    tile->play_road_particles_effect();
    tile->reset_road_control_item();
}

void RoadPanel::init_current_road_buff() {
    // Placing comes first, because a tile that takes a road rises from its rest position.
    place_tiles();
    for (RoadControlItem* t : items())
        t->init_road_control_item_game_start();
}

void RoadPanel::clear_all_road_buff() {
    for (RoadControlItem* t : items()) {
        // Cleared before the reset and also on tiles already hiding; otherwise the end of the
        // hiding would lay a queued road after the clearing.
        t->cacheAddRoad.clear();
        t->reset_road_control_item();
    }
}

void RoadPanel::update_battle_road_time(double delta) {
    for (RoadControlItem* t : items())
        t->update_time(delta);
}

double RoadPanel::slot_x(int64_t posIdx, bool isEnemy) const {
    Utils* utils = services().utils;
    double offset = lane_ ? lane_->view_offset() : 0.0;
    return utils ? utils->get_fight_idx_real_posi(isEnemy, posIdx, offset) : offset;
}

void RoadPanel::place_tiles() {
    for (RoadControlItem* t : items()) {
        // Filled and hiding tiles are skipped: they stand raised or are being tweened, and placing
        // them would make them jump.
        if (!t->is_empty() || t->is_hiding()) continue;
        t->place_at({slot_x(t->posIdx, t->isEnemy), TILE_Y});
    }
}
