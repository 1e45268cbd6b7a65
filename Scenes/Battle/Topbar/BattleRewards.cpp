/*
 * Keeps a real and a shown amount for dew and for four keyed rewards, and moves the counters that
 * display them. A gain enters through add_rewards, which queues the flying icons and then raises
 * the real value; the setter of that value also writes it into battle_data. The shown values
 * follow on their own: _process calls count_once, which gives a lagging counter's property name to
 * the shared stepping rule. Nothing here computes a real value from a shown one. The holder of the
 * four counters slides on a separate tween, where a generation number lets the latest request win.
 */
#include "Scenes/Battle/Topbar/BattleRewards.h"

#include <algorithm>
#include <cmath>

#include "Components/Common/Clips.h"
#include "Components/Common/Theme.h"
#include "ComponentsEffect/RewardItemFlyEffect.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/Utils.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/call_queue.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

using dl::Vec2;

namespace {

constexpr const char* ORIGIN = "[BattleRewards] ";
// The bar's layout: counters of 40 px side by side, the dew beside the
// timeline's end so that it stays in view during fights.
constexpr double COUNTER_WIDTH = 40;
constexpr Vec2 HOLDER_AT{4, 5};
constexpr Vec2 DEW_AT{196, 5};
constexpr double ICON = 10;

// The counting rule is the shared one of every rolling number.
const Utils& counting() {
    // Static, so the returned reference stays valid after the call when no Utils service is set.
    static const Utils fallback;
    return services().utils ? *services().utils : fallback;
}

// Clamps instead of refusing: -5 is logged and becomes 0. The setters of real values use it, while
// amounts to add or spend go through refuse_negative.
int64_t not_below_zero(int64_t value, const char* what) {
    if (value >= 0) return value;
    dl::log::warn(dl::str(ORIGIN, what, " ", value, " is below 0; 0 is kept"));
    return 0;
}

// True tells the caller to stop. An amount of 0 passes, so a caller that wants to skip it must
// test for it.
bool refuse_negative(int64_t num, const std::string& type, const char* op) {
    if (num >= 0) return false;
    dl::log::warn(dl::str(ORIGIN, op, " refuses the amount ", num, " of \"", type, "\""));
    return true;
}

// A property value cut to a whole number (0 when it is no number).
int64_t whole(const dl::Value& v) {
    double d = 0;
    dl::value_as_real(v, d);
    // The fraction is dropped towards zero: 2.9 gives 2, and -0.5 gives 0 and so raises no warning
    // in not_below_zero.
    return static_cast<int64_t>(std::trunc(d));
}

void report_unknown_type(const std::string& type) {
    dl::log::error(dl::str(ORIGIN, "rewardType 传入有误: ", type));
}

} // namespace

// ---------------- one counter ----------------

RewardCounter::RewardCounter(std::string name, std::string iconPath)
    : dl::Control(std::move(name)) {
    set_size({COUNTER_WIDTH, ICON});
    set_mouse_filter(dl::MouseFilter::Ignore);
    // The pivot is the centre of the icon, (5, 5), not of the 40 px counter, so the swell grows
    // around the picture.
    set_pivot_offset({ICON / 2, ICON / 2});
    auto* icon = make_child<dl::TextureRect>("Icon");
    icon->set_texture_path(iconPath);
    icon->set_expand(true);
    icon->set_size({ICON, ICON});
    icon->set_mouse_filter(dl::MouseFilter::Ignore);
    // A count, never a text key: the lookup is off before the text is set.
    label_ = make_child<dl::Label>("Label");
    label_->set_auto_translate(false);
    label_->set_text("0");
    label_->set_font_size(theme::FONT_SIZE);
    label_->set_outline_color(theme::SCENE_TEXT_OUTLINE);
    label_->set_position({ICON + 2, 0});
    label_->set_size({COUNTER_WIDTH - ICON - 2, ICON});
    label_->set_mouse_filter(dl::MouseFilter::Ignore);
    // add_effect_reward times the icons' departures on this tween; the swell runs on the clip
    // player, so it does not disturb icons still waiting.
    tween_ = make_child<dl::Tween>("Tween");
    clips_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    // The swell of an arriving icon: up to 1.3 and back within 0.2 s.
    auto toBig = std::make_shared<dl::Animation>("toBig", 0.2);
    toBig->value_track(".", "scale")
        .key(0, Vec2{1, 1})
        .key(0.08, Vec2{1.3, 1.3})
        .key(0.2, Vec2{1, 1});
    clips_->add_animation(toBig);
}

// The icon's centre, read afresh as each icon leaves, so an icon aims at where the counter is at
// that moment, even during a slide.
Vec2 RewardCounter::landing_point() const {
    return canvas_rect().position + Vec2{ICON / 2, ICON / 2};
}

// ---------------- dew ----------------

BattleRewardsDew::BattleRewardsDew(BattleManager* battle)
    : RewardCounter("Dew", "Assets/Images/Battle/dew"), battle_(battle) {
    // Writes by property name go through the setters, so a real value is still clamped and
    // recorded and a shown one still updates the label. count_once depends on the name
    // "aniDewNum".
    add_property(
        "realDewNum", [this] { return dl::Value(realDewNum_); },
        [this](const dl::Value& v) { set_realDewNum(whole(v)); });
    add_property(
        "aniDewNum", [this] { return dl::Value(aniDewNum_); },
        [this](const dl::Value& v) { set_aniDewNum(whole(v)); });
}

// The clamped value is what gets recorded, so counter and run record agree. Without a
// BattleManager the counter works but records nothing.
void BattleRewardsDew::set_realDewNum(int64_t value) {
    realDewNum_ = not_below_zero(value, "dew");
    if (battle_) battle_->battle_data["dew"] = realDewNum_;
}

void BattleRewardsDew::set_aniDewNum(int64_t value) {
    aniDewNum_ = value;
    label()->set_text(std::to_string(value));
}

void BattleRewardsDew::add_dew_num(int64_t num) {
    if (refuse_negative(num, "dew", "add_dew_num")) return;
    set_realDewNum(realDewNum_ + num);
}

bool BattleRewardsDew::reduce_dew_num(int64_t num) {
    if (refuse_negative(num, "dew", "reduce_dew_num")) return false;
    // All or nothing: with 10 dew, a cost of 12 returns false and leaves 10, a cost of 10 returns
    // true and leaves 0.
    if (num > realDewNum_) return false;
    set_realDewNum(realDewNum_ - num);
    return true;
}

void BattleRewardsDew::count_once() {
    // Compares with the capped target, not the real value: at 12000 real and 9999 shown the
    // counter rests instead of asking for a step every frame.
    if (aniDewNum_ == std::min(realDewNum_, CAP)) return;
    counting().set_label_num_anim(this, "aniDewNum", CAP, realDewNum_, aniDewNum_);
}

// ---------------- the counters ----------------

BattleRewards::BattleRewards(BattleManager* battle)
    : dl::Control("BattleRewards"), battle_(battle) {
    set_size({288, 20});
    set_mouse_filter(dl::MouseFilter::Ignore);
    holder_ = make_child<dl::Control>("BaseRewardsContainer");
    holder_->set_mouse_filter(dl::MouseFilter::Ignore);
    holder_->set_position(HOLDER_AT);
    holder_->set_size({COUNTER_WIDTH * 4, ICON});
    // One index ties KEYS, counters_, realNums_ and aniNums_ together. The counters stand at x 0,
    // 40, 80 and 120 of the holder.
    for (size_t i = 0; i < KEYS.size(); ++i) {
        const std::string key = KEYS[i];
        auto* c = holder_->add(
            std::make_unique<RewardCounter>(key, "Assets/Images/GUI/icon/prop-" + key));
        c->set_position({COUNTER_WIDTH * static_cast<double>(i), 0});
        counters_[i] = c;
        // The setters capture a copy of the key, because the local ends with this pass of the loop
        // while the lambdas live on.
        add_property(
            "realNum" + key, [this, i] { return dl::Value(realNums_[i]); },
            [this, key](const dl::Value& v) { set_realNum(key, whole(v)); });
        add_property(
            "aniNum" + key, [this, i] { return dl::Value(aniNums_[i]); },
            [this, key](const dl::Value& v) { set_aniNum(key, whole(v)); });
    }
    holderTween_ = holder_->make_child<dl::Tween>("Tween");
    dew_ = add(std::make_unique<BattleRewardsDew>(battle));
    dew_->set_position(DEW_AT);
    effects_ = make_child<dl::Node2D>("EffectContainer");
    // Icons fly over the map dialog they may come from.
    effects_->set_z_index(10);
    set_process(true);
}

// Gives -1 for "dew" as well, whose value lives in dew_, so callers must deal with dew before
// asking here.
int BattleRewards::key_index(const std::string& key) {
    for (size_t i = 0; i < KEYS.size(); ++i)
        if (key == KEYS[i]) return static_cast<int>(i);
    return -1;
}

RewardCounter* BattleRewards::counter(const std::string& key) const {
    int i = key_index(key);
    return i < 0 ? nullptr : counters_[static_cast<size_t>(i)];
}

// An unknown key reads as 0 without a log, so 0 can mean an empty counter or a wrong key;
// set_realNum does report it.
int64_t BattleRewards::realNum(const std::string& key) const {
    int i = key_index(key);
    return i < 0 ? 0 : realNums_[static_cast<size_t>(i)];
}

void BattleRewards::set_realNum(const std::string& key, int64_t value) {
    int i = key_index(key);
    if (i < 0) {
        report_unknown_type(key);
        return;
    }
    realNums_[static_cast<size_t>(i)] = not_below_zero(value, key.c_str());
    if (battle_) battle_->battle_data["rewardsData"][key] = realNums_[static_cast<size_t>(i)];
}

int64_t BattleRewards::aniNum(const std::string& key) const {
    int i = key_index(key);
    return i < 0 ? 0 : aniNums_[static_cast<size_t>(i)];
}

void BattleRewards::set_aniNum(const std::string& key, int64_t value) {
    int i = key_index(key);
    if (i < 0) return;
    aniNums_[static_cast<size_t>(i)] = value;
    counters_[static_cast<size_t>(i)]->label()->set_text(std::to_string(value));
}

void BattleRewards::add_rewards(const std::string& rewardType, int64_t rewardNum, Vec2 startPosi,
                                Vec2 startPosiRange) {
    // Checked before anything happens, so a refused gain sends no icons. An accepted one raises
    // the real value within this call, and it can be spent before the icons land.
    if (rewardType != "dew" && key_index(rewardType) < 0) {
        report_unknown_type(rewardType);
        return;
    }
    if (refuse_negative(rewardNum, rewardType, "add_rewards") || rewardNum == 0) return;
    add_effect_reward(rewardType, rewardNum, startPosi, startPosiRange);
    if (rewardType == "dew")
        dew_->add_dew_num(rewardNum);
    else
        set_realNum(rewardType, realNum(rewardType) + rewardNum);
}

bool BattleRewards::reduce_rewards(const std::string& rewardType, int64_t rewardNum) {
    // Dew is handled first, since key_index does not know it and it would be reported as an
    // unknown type.
    if (rewardType == "dew") return dew_->reduce_dew_num(rewardNum);
    int i = key_index(rewardType);
    if (i < 0) {
        report_unknown_type(rewardType);
        return false;
    }
    if (refuse_negative(rewardNum, rewardType, "reduce_rewards")) return false;
    int64_t have = realNums_[static_cast<size_t>(i)];
    if (rewardNum > have) return false;
    set_realNum(rewardType, have - rewardNum);
    return true;
}

int BattleRewards::reward_icon_count(const std::string& rewardType, int64_t rewardNum) {
    if (rewardNum <= 0) return 0;
    // Division rounded up, for n above 0: 10 coins give (10 + 2) / 3 = 4 icons, 7 dew give (7 + 1)
    // / 2 = 4. The coin limit of 48 is reached at 142 coins.
    auto ceil_div = [](int64_t n, int64_t d) { return (n + d - 1) / d; };
    int64_t n = 0;
    // Coin has to be tested before key_index, which accepts it too and would apply the material
    // rule.
    if (rewardType == "coin")
        n = std::min<int64_t>(48, ceil_div(rewardNum, 3));
    else if (rewardType == "dew")
        n = std::min<int64_t>(36, ceil_div(rewardNum, 2));
    else if (key_index(rewardType) >= 0)
        n = std::min<int64_t>(24, rewardNum);
    return static_cast<int>(n);
}

void BattleRewards::add_effect_reward(const std::string& rewardType, int64_t rewardNum,
                                      Vec2 startPosi, Vec2 startPosiRange) {
    int count = reward_icon_count(rewardType, rewardNum);
    if (count == 0) return;
    RewardCounter* target = rewardType == "dew" ? dew_ : counter(rewardType);
    if (!target) return;
    // The callbacks run later, when the counter or the container may be gone, so they hold Refs
    // and check them.
    dl::Ref<RewardCounter> targetRef(target);
    dl::Ref<dl::Node2D> holderRef(effects_);
    for (int k = 0; k < count; ++k) {
        // The range only adds to x and y, so startPosi is the lowest corner. A negative range
        // counts as 0, which keeps the bounds of the random call in order.
        Vec2 start{startPosi.x + dl::rng().range_real(0, std::max(0.0, startPosiRange.x)),
                   startPosi.y + dl::rng().range_real(0, std::max(0.0, startPosiRange.y))};
        target->tween()->interpolate_callback(
            target, ICON_INTERVAL * k, [targetRef, holderRef, start, rewardType] {
                RewardCounter* counter = targetRef.get();
                dl::Node2D* holder = holderRef.get();
                if (!counter || !holder) return;
                auto* icon = holder->make_child<RewardItemFlyEffect>();
                if (rewardType != "dew") icon->set_scale({0.5, 0.5});
                // Start and landing point are screen positions, but the icon lives inside the
                // container, so the container's origin is subtracted. With the origin at (100, 0),
                // a landing point of (321, 10) becomes (221, 10).
                Vec2 origin = holder->global_transform().xform(Vec2{});
                icon->play_effect(rewardType, counter, start - origin,
                                  counter->landing_point() - origin);
            });
    }
    target->tween()->start();
}

void BattleRewards::count_once() {
    for (size_t i = 0; i < KEYS.size(); ++i) {
        if (aniNums_[i] == std::min(realNums_[i], CAP)) continue;
        // The name must be built just as in the constructor, or the step would not reach
        // set_aniNum for this key.
        counting().set_label_num_anim(this, std::string("aniNum") + KEYS[i], CAP, realNums_[i],
                                      aniNums_[i]);
    }
    dew_->count_once();
}

void BattleRewards::_ready() {
    // The rest position is taken once, before the first slide; switch_battle_reward_node calls
    // this method for that reason. The flag keeps a later call from storing a position reached in
    // mid slide.
    if (!restKnown_) {
        restKnown_ = true;
        holderRest_ = holder_->position();
    }
}

void BattleRewards::_process(double) {
    count_once();
}

void BattleRewards::switch_battle_reward_node(bool isShow) {
    _ready();
    if (holderTween_->is_active()) {
        // A slide under way is dropped; the new one starts on the next frame.
        holderTween_->stop_all();
        holderTween_->remove_all();
        // The waiting call remembers its number. If it holds 5 and another request comes first,
        // the count is 6 and the waiting call does nothing.
        uint64_t generation = ++slideGeneration_;
        dl::Ref<BattleRewards> self(this);
        dl::call_next_frame([self, generation, isShow] {
            BattleRewards* bar = self.get();
            if (bar && bar->slideGeneration_ == generation) bar->start_slide(isShow);
        });
        return;
    }
    // Raised for a direct start too, which cancels an earlier request still waiting for the next
    // frame.
    ++slideGeneration_;
    start_slide(isShow);
}

void BattleRewards::start_slide(bool isShow) {
    // Targets are measured from the rest position, not the current one, so interrupted slides do
    // not drift: with a rest at y 5, out is -15.
    Vec2 to = holderRest_;
    if (!isShow) to.y -= SLIDE_OUT_Y;
    holderTween_->interpolate_to(holder_, "position", to, SLIDE_TIME, dl::Trans::Cubic,
                                 dl::Ease::Out);
    holderTween_->start();
}
