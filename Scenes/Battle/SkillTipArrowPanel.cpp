/*
 * Puts arrows over battle slots and keeps their countdown bars in step with battle time. An add
 * turns target records into slots, finds the holder of each and has it build an arrow, all under
 * one new delay id; deletes and blinks later search the holders again by id or by unit. Each arrow
 * reads the clock of the shared schedule itself, so nobody pushes time into it. The schedule must
 * be set on the panel before arrows are added, since an arrow takes its holder's pointer when it
 * is built.
 */
#include "Scenes/Battle/SkillTipArrowPanel.h"

#include <algorithm>

#include "Scenes/Battle/Topbar/TimeLineSchedule.h"
#include "Scripts/Global/Utils.h"
#include "Scripts/Method/RoleSkillMth.h"
#include "engine/animation/animation.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls.h"

using dl::Record;

namespace {

constexpr int64_t MAX_POSI = 5;
constexpr double BLINK_TIME = 0.4;

std::string holder_name(bool isEnemy, int64_t posIdx) {
    return std::string(isEnemy ? "SM-Enemy-" : "SM-Role-") + std::to_string(posIdx);
}

// A blink: the holder flashes the colour and back, twice.
std::shared_ptr<dl::Animation> blink_clip(const std::string& name, dl::Color colour) {
    // With a length of 0.4 the keys fall at 0, 0.1, 0.2, 0.3 and 0.4 s. The last one is white, so
    // the holder is not left tinted.
    auto clip = std::make_shared<dl::Animation>(name, BLINK_TIME);
    auto& track = clip->value_track(".", "modulate");
    const dl::Color white{1, 1, 1, 1};
    track.key(0.0, white);
    track.key(BLINK_TIME * 0.25, colour);
    track.key(BLINK_TIME * 0.5, white);
    track.key(BLINK_TIME * 0.75, colour);
    track.key(BLINK_TIME, white);
    return clip;
}

} // namespace

// ---------------------------------------------------------------- arrow

ArrowSprite::ArrowSprite(const TimeLineSchedule* schedule)
    : dl::Node2D("ArrowSprite"), schedule_(schedule) {
    icon_ = make_child<dl::Sprite>("Icon");
    auto* bg = make_child<dl::Node2D>("Bg");
    bg->set_position({-6, 5});
    bar_ = bg->make_child<dl::ProgressBar>("ProgressBar");
    bar_->set_size({12, 2});
    bar_->set_fill_color({0.9, 0.3, 0.25, 1});
    bar_->set_mouse_filter(dl::MouseFilter::Ignore);
    set_process(true);
}

void ArrowSprite::init_arrow_sprite(const std::string& type, int64_t id, int64_t pid, bool isEnemy,
                                    double duration, double alTime) {
    delayType = type;
    delayId = id;
    currentPid = pid;
    currentIsEnemy = isEnemy;
    durationTime = duration;
    // Moving the start back by alTime keeps earlier progress: at battle time 30 with alTime 2 the
    // start is 28, so a duration of 5 gives a bar maximum of 500 and a value of 300 at once.
    // Without a schedule the clock counts as 0 and the running time stays at alTime.
    startTime = (schedule_ ? schedule_->timeLineBattleTime : 0.0) - alTime;
    icon_->set_texture_path("Assets/Images/Battle/DelayBuff/icon/" + type);
    bar_->set_max_value(durationTime * 100);
    update_bar();
}

double ArrowSprite::running_time() const {
    return (schedule_ ? schedule_->timeLineBattleTime : 0.0) - startTime;
}

// The value is taken from the bar's maximum, so that has to be set first. A start ahead of battle
// time gives a negative running time; the clamp then keeps the bar full.
void ArrowSprite::update_bar() {
    bar_->set_value(bar_->max_value() - 100 * std::max(0.0, running_time()));
}

void ArrowSprite::_process(double) {
    update_bar();
}

bool ArrowSprite::delete_arrow() {
    if (deleted_) return false;
    deleted_ = true;
    queue_free();
    return true;
}

// ---------------------------------------------------------------- holder

SkillTipArrowItem::SkillTipArrowItem(bool enemy, int64_t slot)
    : dl::Node2D(holder_name(enemy, slot)), isEnemy(enemy), posIdx(slot) {
    container_ = make_child<dl::Node2D>("ArrowContainer");
    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    player_->add_animation(blink_clip("blink-red", {1, 0.35, 0.35, 1}));
    player_->add_animation(blink_clip("blink-green", {0.45, 1, 0.45, 1}));
}

// The colour becomes part of the clip name, so it must be one of the two added in the constructor.
void SkillTipArrowItem::blink_tips(const std::string& blinkColor) {
    if (player_->is_playing()) return;
    player_->play("blink-" + blinkColor);
}

void SkillTipArrowItem::add_arrow_item(const std::string& delayType, int64_t delayId, int64_t pid,
                                       bool enemy, double durationTime, double alTime) {
    auto* arrow = container_->add(std::make_unique<ArrowSprite>(schedule_));
    // The new arrow is already a child here, hence the minus 1: the first lands at y 0, the second
    // at -12, the third at -24.
    arrow->set_position({0, -ARROW_STEP * static_cast<double>(container_->child_count() - 1)});
    arrow->init_arrow_sprite(delayType, delayId, pid, enemy, durationTime, alTime);
}

// The container goes on owning the arrows; the pointers are for use within the frame, as a deleted
// arrow is freed at its end.
std::vector<ArrowSprite*> SkillTipArrowItem::arrows() const {
    std::vector<ArrowSprite*> out;
    for (const auto& c : container_->children()) {
        if (auto* a = dynamic_cast<ArrowSprite*>(c.get())) out.push_back(a);
    }
    return out;
}

std::vector<ArrowSprite*> SkillTipArrowItem::get_arrow_by_delay_id(int64_t id) const {
    std::vector<ArrowSprite*> out;
    for (ArrowSprite* a : arrows()) {
        if (a->delayId == id) out.push_back(a);
    }
    return out;
}

std::vector<ArrowSprite*>
SkillTipArrowItem::get_arrow_by_delay_type(const std::string& type, int64_t pid, bool enemy) const {
    std::vector<ArrowSprite*> out;
    for (ArrowSprite* a : arrows()) {
        if (a->delayType == type && a->currentPid == pid && a->currentIsEnemy == enemy)
            out.push_back(a);
    }
    return out;
}

// The holder's deletes and its clear all end here and differ only in their test. When several
// arrows match, the last in child order gives the result.
double SkillTipArrowItem::remove_where(const std::function<bool(const ArrowSprite&)>& match) {
    double last = -1.0;
    for (ArrowSprite* a : arrows()) {
        if (!match(*a)) continue;
        last = a->running_time();
        a->delete_arrow();
    }
    return last;
}

// Takes every arrow of the unit in this slot, whatever its delay id or type. Comparing the side as
// well keeps an enemy and a role with the same pid apart.
double SkillTipArrowItem::delete_one_arrow(int64_t pid, bool enemy) {
    return remove_where(
        [&](const ArrowSprite& a) { return a.currentPid == pid && a.currentIsEnemy == enemy; });
}

double SkillTipArrowItem::delete_one_arrow_by_delay_id(int64_t id) {
    return remove_where([&](const ArrowSprite& a) { return a.delayId == id; });
}

void SkillTipArrowItem::clear_all_arrow() {
    remove_where([](const ArrowSprite&) { return true; });
}

// ---------------------------------------------------------------- panel

SkillTipArrowPanel::SkillTipArrowPanel(int layer) : dl::CanvasLayer("SkillTipArrowPanel", layer) {
    set_follow_camera(true);
    for (bool enemy : {true, false}) {
        // Enemy holders come first, each side from slot 1 up, and the running times returned by
        // the deletes follow that order.
        for (int64_t i = 1; i <= MAX_POSI; ++i)
            holders_.push_back(add(std::make_unique<SkillTipArrowItem>(enemy, i)));
    }
}

void SkillTipArrowPanel::set_schedule(const TimeLineSchedule* schedule) {
    schedule_ = schedule;
    for (SkillTipArrowItem* h : holders_)
        h->set_schedule(schedule);
}

void SkillTipArrowPanel::_enter_tree() {
    clear_all_skill_arrow();
}

// Runs at each add, so the holders follow the view offset of that moment; without a source the
// offset is 0. Standing arrows move along as children of their holder.
void SkillTipArrowPanel::place_holders() {
    const double offset = viewOffset_ ? viewOffset_() : 0.0;
    Utils utils;
    for (SkillTipArrowItem* h : holders_)
        h->set_position({utils.get_fight_idx_real_posi(h->isEnemy, h->posIdx, offset), HOLDER_Y});
}

SkillTipArrowItem* SkillTipArrowPanel::get_one_arrow_panel(int64_t posIdx, bool isEnemy) const {
    for (SkillTipArrowItem* h : holders_) {
        if (h->isEnemy == isEnemy && h->posIdx == posIdx) return h;
    }
    return nullptr;
}

// The pid and isEnemy passed in tell who acts, while isEnemy inside a target record tells whose
// slot is hit. The id is used up even when no target finds a holder.
int64_t SkillTipArrowPanel::add_skill_arrow(const std::string& delayType, int64_t pid, bool isEnemy,
                                            double durationTime, const Record& posIdxArr,
                                            double alTime) {
    ++delayId;
    place_holders();
    Record targets = RoleSkillMth().handle_role_skill_list(posIdxArr);
    for (const Record& t : targets) {
        if (dl::rec_bool(t, "isSelf", false)) {
            dl::log::warn("[SkillTipArrowPanel] add_skill_arrow 不支持self");
            continue;
        }
        // A record without idx yields 0, which no holder carries, so the lookup gives null and no
        // arrow is made.
        SkillTipArrowItem* h =
            get_one_arrow_panel(dl::rec_int(t, "idx", 0), dl::rec_bool(t, "isEnemy", false));
        if (h) h->add_arrow_item(delayType, delayId, pid, isEnemy, durationTime, alTime);
    }
    return delayId;
}

std::vector<double> SkillTipArrowPanel::delete_one_arrow_by_delay_id(int64_t id) {
    std::vector<double> out;
    for (SkillTipArrowItem* h : holders_) {
        double t = h->delete_one_arrow_by_delay_id(id);
        // Drops the -1.0 of a holder without a match, but also a running time of 0, so an empty
        // list does not prove that nothing was removed.
        if (t > 0) out.push_back(t);
    }
    return out;
}

// Ids rise with each add, so the smallest matching id is the oldest: with matches under 4 and 7,
// only 4 goes, in every slot it reached. As ids start at 1, -1 can stand for none found.
std::vector<double> SkillTipArrowPanel::delete_one_arrow_by_delay_type(const std::string& type,
                                                                       int64_t pid, bool isEnemy) {
    int64_t oldest = -1;
    for (SkillTipArrowItem* h : holders_) {
        for (ArrowSprite* a : h->get_arrow_by_delay_type(type, pid, isEnemy)) {
            if (oldest < 0 || a->delayId < oldest) oldest = a->delayId;
        }
    }
    if (oldest < 0) return {};
    return delete_one_arrow_by_delay_id(oldest);
}

std::vector<double> SkillTipArrowPanel::delete_one_skill_arrow(int64_t pid, bool isEnemy) {
    std::vector<double> out;
    for (SkillTipArrowItem* h : holders_) {
        double t = h->delete_one_arrow(pid, isEnemy);
        if (t > 0) out.push_back(t);
    }
    return out;
}

void SkillTipArrowPanel::clear_all_skill_arrow() {
    for (SkillTipArrowItem* h : holders_)
        h->clear_all_arrow();
    // An id names one add only until the next clear, after which numbering starts again at 1.
    delayId = 0;
}

void SkillTipArrowPanel::to_blink_tips_by_id(int64_t id, const std::string& blinkColor) {
    for (SkillTipArrowItem* h : holders_) {
        if (!h->get_arrow_by_delay_id(id).empty()) h->blink_tips(blinkColor);
    }
}
