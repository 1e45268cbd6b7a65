/*
 * Runs the camp's birds and the flight of battle rewards into the bars. A self-restarting timer
 * adds birds, and each bird goes from landing to perched to fleeing by tween callbacks, with
 * isUpFiying keeping it from fleeing twice. Rewards go from the game record through plan_pieces,
 * which decides targets and times, to fly_in, which schedules one callback per piece on the
 * container's single tween. set_targets has to run before the fly-in, because a kind without a
 * target makes no pieces.
 */
#include "Scenes/Home/HomeEffects.h"

#include <algorithm>

#include "ComponentsEffect/BirdFigure.h"
#include "ComponentsEffect/RewardItemFlyEffect.h"
#include "Scenes/Home/HomeBottombar.h"
#include "Scenes/Home/HomeRoles.h"
#include "Scenes/Home/HomeTopbar.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TutorialControl.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/render/assets.h"
#include "engine/render/sprite.h"

using dl::Record;
using dl::Vec2;

namespace {

// A flight away that climbs higher than this takes the longer time.
constexpr double HIGH_FLIGHT_Y = -220;
constexpr double FLEE_SECONDS = 2.0;
constexpr double HIGH_FLEE_SECONDS = 2.6;

} // namespace

namespace camp {

// ---------------- BridEffect ----------------

BridEffect::BridEffect() : dl::Node2D("BridEffect") {
    figure_ = BirdFigure::build(*this);
    tween_ = make_child<dl::Tween>("Tween");
    set_process(true);
}

void BridEffect::play_fly_clip() {
    figure_.play_random_fly();
}

void BridEffect::init_brid(HomeRoleContainer* roles) {
    roles_ = roles;
    landingPoint = {static_cast<double>(HomeRoleMth::_get_role_random_posX()), GROUND_Y};
    // s picks the side the bird comes from. With a landing x of 60, s = -1 and a draw of 100 it
    // starts at (-40, -50) and comes down rightwards to (60, 125). The horizontal flip is set only
    // for a start on the right, when it travels left.
    const double s = dl::rng().next_u64() % 2 == 0 ? 1.0 : -1.0;
    const Vec2 start{landingPoint.x + s * dl::rng().range_real(50, 150), -50};
    set_position(start);
    figure_.fly->set_flip_h(s == 1.0);
    figure_.fly->set_flip_v(true);
    figure_.fly->show();
    figure_.still->hide();
    play_fly_clip();
    tween_->interpolate_property(this, "position", start, landingPoint, LANDING_SECONDS);
    tween_->interpolate_callback(
        this, LANDING_SECONDS, [this] { on_landed(); }, "landed");
    tween_->start();
}

void BridEffect::on_landed() {
    landed_ = true;
    figure_.perch_with(static_cast<int>(dl::rng().range_int(1, PERCH_CLIPS)));
}

void BridEffect::_process(double) {
    // Has to come before the guard below: flee_from has already set isUpFiying, so the guard would
    // return and the postponed flight would never start.
    if (fleeNextFrame_) {
        fleeNextFrame_ = false;
        start_flight_away();
        return;
    }
    // y grows downwards, so a smaller y is higher. With the ground at 125 and the alert line at
    // 85, a bird can be scared off in the last 40 units of its descent, before it has landed.
    if (isUpFiying || !roles_ || position().y < ALERT_Y) return;
    const RoleHome* near = nullptr;
    for (const auto& c : roles_->children())
        if (auto* r = dynamic_cast<const RoleHome*>(c.get());
            r && std::abs(r->position().x - position().x) < FLEE_DISTANCE)
            near = r;
    if (near) flee_from(near->position().x);
}

void BridEffect::flee_from(double roleX) {
    if (isUpFiying) return;
    // A bird right above the role has no side to flee to: it takes the right.
    const double d = position().x >= roleX ? 1.0 : -1.0;
    play_fly_clip();
    figure_.show_flying();
    // Set before either way out of this method, so that neither _process nor a second call can
    // schedule another flight.
    isUpFiying = true;
    fleeOffset_ = {d * dl::rng().range_real(150, 300), dl::rng().range_real(-300, -150)};
    figure_.fly->set_flip_h(d != 1.0);
    figure_.fly->set_flip_v(false);
    // A bird still coming down has a position tween and an on_landed callback pending. Both are
    // dropped, or the bird would be pulled to landingPoint and perch during its escape.
    if (!landed_) {
        tween_->stop_all();
        tween_->remove_all();
        fleeNextFrame_ = true;
        return;
    }
    start_flight_away();
}

void BridEffect::start_flight_away() {
    // Upwards is negative: an offset of -200 is greater than -220 and takes 2.0 s, one of -280
    // takes 2.6 s.
    const double seconds = fleeOffset_.y > HIGH_FLIGHT_Y ? FLEE_SECONDS : HIGH_FLEE_SECONDS;
    const Vec2 from = position();
    tween_->interpolate_property(this, "position", from, from + fleeOffset_, seconds);
    tween_->interpolate_callback(
        this, seconds, [this] { queue_free(); }, "gone");
    tween_->start();
}

// ---------------- BridContainer ----------------

BridContainer::BridContainer() : dl::Node2D("BridContainer") {
    timer_ = make_child<dl::Timer>("BridTimer");
    timer_->set_one_shot(true);
    timer_->timeout.connect(this, &BridContainer::_on_BridTimer_timeout);
}

void BridContainer::_ready() {
    timer_->start(FIRST_WAIT);
}

// The dynamic_cast leaves out the timer, which is a child too. Birds already queued for deletion
// are not counted, so their places are free for the next timeout.
std::vector<BridEffect*> BridContainer::birds() const {
    std::vector<BridEffect*> out;
    for (const auto& c : children())
        if (auto* b = dynamic_cast<BridEffect*>(c.get()); b && !b->is_queued_for_deletion())
            out.push_back(b);
    return out;
}

void BridContainer::_on_BridTimer_timeout() {
    // Restarted first because the timer is one-shot: both returns below skip the bird, and without
    // this line either would end the spawning for good.
    timer_->start(dl::rng().range_real(WAIT_MIN, WAIT_MAX));
    if (birds().size() >= static_cast<size_t>(MAX_BIRDS)) return;
    if (dl::rng().next_u64() % 2 == 0) return;
    add(std::make_unique<BridEffect>())->init_brid(roles_);
}

} // namespace camp

// ---------------- RewardEffectContainer ----------------

RewardEffectContainer::RewardEffectContainer() : dl::Control("RewardEffectContainer") {
    set_anchors_full_rect();
    set_mouse_filter(dl::MouseFilter::Ignore);
    tween_ = make_child<dl::Tween>("Tween");
}

void RewardEffectContainer::set_targets(HomeTopbar* topbar, Bottombar* bottombar) {
    topbar_ = topbar;
    bottombar_ = bottombar;
}

dl::Control* RewardEffectContainer::target_of(const std::string& kind) const {
    auto item = [this](const char* id) -> dl::Control* {
        return bottombar_ ? bottombar_->item(id) : nullptr;
    };
    if (kind == "sacred") return item("4006");
    if (kind == "map") return item("4004");
    if (kind == "advMedalNum" || kind == "blessMedalNum") return item("4001");
    if (topbar_ &&
        std::find(HomeTopbar::KEYS.begin(), HomeTopbar::KEYS.end(), kind) != HomeTopbar::KEYS.end())
        return topbar_->label(kind);
    return nullptr;
}

std::vector<RewardEffectContainer::Piece>
RewardEffectContainer::plan_pieces(const Record& rewards) const {
    std::vector<Piece> out;
    if (!rewards.is_object()) return out;
    // c runs on across kinds while i restarts with each, so kinds overlap in time. Three coin
    // pieces followed by two map pieces leave at 0, 0.11, 0.22 and then 0.09, 0.20 s, so the
    // result is not sorted by time.
    int64_t c = 0;
    for (const auto& [kind, value] : rewards.items()) {
        int64_t pieces = 0;
        // Cards come as an array and give one piece each, without the cap; other kinds are counts,
        // so 20 coins make 8 pieces. A sacred entry that is no array and a zero or negative count
        // make none.
        if (kind == "sacred")
            pieces = value.is_array() ? static_cast<int64_t>(value.size()) : 0;
        else
            pieces = std::min(dl::rec_int(value, 0), MAX_PIECES);
        if (pieces <= 0) continue;
        dl::Control* target = target_of(kind);
        if (!target) continue;
        for (int64_t i = 0; i < pieces; ++i) {
            out.push_back(
                {kind, target,
                 KIND_STEP * static_cast<double>(c) + PIECE_STEP * static_cast<double>(i)});
            ++c;
        }
    }
    return out;
}

void RewardEffectContainer::render_battle_rewards_list() {
    DataManager* dm = services().data;
    FlowManager* flow = services().flow;
    if (!dm || !flow) return;
    // The callbacks below hold the rewards by value, since they run 0.5 s and 1.2 s later, when
    // this local is gone and the stored list has been cleared.
    const Record rewards = dl::rec_get(dm->game_data, "battleEndRewarsList");
    if (!rewards.is_object()) return;
    bool any = false;
    for (const auto& [kind, value] : rewards.items())
        any = any ||
              (kind == "sacred" ? value.is_array() && !value.empty() : dl::rec_int(value, 0) > 0);
    if (!any) return;
    tween_->interpolate_callback(
        this, FLY_DELAY, [this, rewards] { fly_in(rewards); }, "fly");
    tween_->interpolate_callback(
        this, TUTORIAL_DELAY, [this, rewards] { open_tutorials(rewards); }, "tutorials");
    tween_->start();
    flow->clear_anim_effect_list();
}

void RewardEffectContainer::open_tutorials(const Record& rewards) {
    TutorialControl* t = need_service(SLOT_TUTORIALS, "RewardEffectContainer");
    if (!t) return;
    if (dl::rec_int(dl::rec_get(rewards, "map"), 0) > 0)
        t->check_and_open_tutorial("homeGetMapItemDialog");
    if (dl::rec_int(dl::rec_get(rewards, "advMedalNum"), 0) > 0)
        t->check_and_open_tutorial("homeGetMedalItemDialog");
}

void RewardEffectContainer::fly_in(const Record& rewards) {
    const Vec2 centre = size() * 0.5;
    const Vec2 corner = centre - START_AREA * 0.5;
    // Each card of the list flies with its own entry.
    std::vector<Record> cards;
    if (const Record& s = dl::rec_get(rewards, "sacred"); s.is_array())
        for (const Record& card : s)
            cards.push_back(card);
    size_t card = 0;
    bool scheduled = false;
    for (const Piece& p : plan_pieces(rewards)) {
        const Vec2 start = corner + Vec2{dl::rng().range_real(0, START_AREA.x),
                                         dl::rng().range_real(0, START_AREA.y)};
        const Vec2 aim = p.target->global_position() + p.target->size() * 0.5;
        Record param = Record::object();
        if (p.kind == "sacred" && card < cards.size()) param = cards[card++];
        // Held as a reference that can turn null, because the target may be freed before the
        // piece's time; the piece is then dropped.
        dl::Ref<dl::Control> ref(p.target);
        tween_->interpolate_callback(
            this, p.at,
            [this, kind = p.kind, ref, start, aim, param] {
                dl::Node* to = ref.get();
                if (!to) return;
                add(std::make_unique<RewardItemFlyEffect>())
                    ->play_effect(kind, to, start, aim, param);
            },
            "piece");
        scheduled = true;
    }
    if (scheduled) tween_->start();
}
