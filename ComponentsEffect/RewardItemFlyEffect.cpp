#include "ComponentsEffect/RewardItemFlyEffect.h"

#include <cmath>
#include <map>

#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/animation.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/assets.h"
#include "engine/render/particles.h"
#include "engine/render/sprite.h"

using dl::Vec2;

namespace {
const std::map<std::string, const char*>& trail_colours() {
    static const std::map<std::string, const char*> c = {
        {"coin", "#a49d5b"},        {"5001", "#604e48"},          {"5002", "#565448"},
        {"5003", "#7c987c"},        {"dew", "#708b8f"},           {"map", "#737064"},
        {"advMedalNum", "#aca99b"}, {"blessMedalNum", "#7d907a"}, {"sacred", "#4d4c46"},
    };
    return c;
}

// The clip player of a counter: the counter itself or its first child player.
dl::AnimationPlayer* clip_player_of(dl::Node* counter) {
    if (auto* p = dynamic_cast<dl::AnimationPlayer*>(counter)) return p;
    for (const auto& c : counter->children())
        if (auto* p = dynamic_cast<dl::AnimationPlayer*>(c.get())) return p;
    return nullptr;
}
} // namespace

bool RewardItemFlyEffect::trail_color(const std::string& type, dl::Color& out) {
    auto it = trail_colours().find(type);
    if (it == trail_colours().end()) return false;
    out = dl::color_or_fallback(it->second);
    return true;
}

std::string RewardItemFlyEffect::image_path(const std::string& type) {
    if (type == "dew") return "Assets/Images/Battle/dew";
    if (type == "map") return "Assets/Images/Props/prop-icon-map";
    if (type == "advMedalNum") return "Assets/Images/GUI/medal/medal-adv-unlock";
    if (type == "blessMedalNum") return "Assets/Images/GUI/medal/medal-bless-unlock";
    return "Assets/Images/Props/" + type;
}

RewardItemFlyEffect::RewardItemFlyEffect(std::string name) : dl::Node2D(std::move(name)) {
    // The trail stays where it was sent out, behind the item, and fades.
    trail_emitter_ = make_child<dl::ParticleEmitter>("Trail");
    trail_emitter_->set_emitting(false);
    trail_emitter_->set_local_coords(false);
    trail_emitter_->set_amount(20);
    trail_emitter_->set_lifetime(0.35);
    trail_emitter_->set_emission_shape(dl::ParticleEmitter::Shape::Box);
    trail_emitter_->set_box_extents({2, 2});
    trail_emitter_->set_spread(180);
    trail_emitter_->set_initial_velocity(0, 6);
    trail_emitter_->set_gravity({0, 0});
    trail_emitter_->set_scale_range(1, 2);
    trail_emitter_->set_scale_curve({{0, 1}, {1, 0.4}});
    trail_emitter_->set_color_ramp(dl::ColorRamp::fade_out(dl::Color()));
    image_ = make_child<dl::Sprite>("Image");
    card_ = make_child<dl::Sprite>("Card");
    card_->hide();
    set_process(true);
}

void RewardItemFlyEffect::_enter_tree() {
    turnedPower = dl::rng().range_real(10, 20);
}

void RewardItemFlyEffect::play_effect(const std::string& type, dl::Node* counter, Vec2 start,
                                      Vec2 target, const dl::Record& params) {
    rewardType = type;
    rewardNode_ = counter;
    if (type == "sacred") {
        image_->hide();
        card_->show();
        card_->set_texture(dl::assets::image("Assets/Images/Battle/SacredProps/" +
                                             dl::rec_str(params, "cardId", "-1")));
    } else {
        image_->set_texture(dl::assets::image(image_path(type)));
    }
    set_position(start);
    startedPosi = start;
    targetPosi = target;
    if (trail_color(type, trail_)) {
        trail_emitter_->set_color(trail_);
        trail_emitter_->set_emitting(true);
    } else {
        trail_emitter_->set_emitting(false);
        std::string msg = dl::str("[RewardItemFlyEffect] no trail colour for \"", type, "\"");
        if (dl::log::once(msg)) dl::log::warn(msg);
    }
    launch({dl::rng().range_real(-150, 150), dl::rng().range_real(-50, 50)});
}

void RewardItemFlyEffect::launch(Vec2 push) {
    launchPower = push;
    const Vec2 d = targetPosi - startedPosi;
    ya = d.y <= 0 ? dl::rng().range_real(-300, -240) : dl::rng().range_real(240, 300);
    // The time at which the item stands at the target's height: the larger
    // root of push.y t + ya t^2 / 2 = d.y.
    double disc = push.y * push.y + 2 * ya * d.y;
    double r = std::sqrt(std::max(0.0, disc));
    double t = std::max((-push.y + r) / ya, (-push.y - r) / ya);
    // A target within a pixel of the start's height with no downward push
    // meets the arrival test at the start already, and the larger root is 0
    // (xa would divide by zero): the item would arrive at once. Only such a
    // flight is lengthened, to MIN_FLIGHT_TIME with the pull that brings the
    // item back to the target's height then, and it ends by its time alone.
    // Every other flight takes the time of the formula.
    adjusted_ = (std::abs(d.y) < 1 && push.y <= 0) || !(t > 0);
    if (adjusted_) {
        t = MIN_FLIGHT_TIME;
        ya = 2 * (d.y - push.y * t) / (t * t);
    }
    flight_time_ = t;
    xa = 2 * (d.x - push.x * t) / (t * t);
    // A target level or higher is reached coming up to it, a lower one
    // coming down onto it.
    approach_from_below_ = d.y <= 0;
    velocity = push;
    flown_ = 0;
    launched = true;
    if (push.x < 0) set_scale({-std::abs(scale().x), scale().y});
}

void RewardItemFlyEffect::step(double dt) {
    if (!launched) return;
    velocity += Vec2{xa, ya} * dt;
    set_position(position() + velocity * dt);
    flown_ += dt;
    if (isTurned) set_rotation(rotation() + dt * turnedPower * (velocity.x < 0 ? -1 : 1));
    const double dy = position().y - targetPosi.y;
    bool at_height = approach_from_below_ ? dy < 1 : dy > -1;
    // At the target's height, or at the end of the flight time (a lengthened
    // flight keeps near the target's height all the way: its time alone).
    if ((at_height && !adjusted_) || flown_ >= flight_time_ - 1e-9) arrive();
}

void RewardItemFlyEffect::arrive() {
    launched = false;
    // Steps of a frame leave the item a few pixels off: it lands on the spot.
    set_position(targetPosi);
    if (dl::Node* counter = rewardNode_.get()) {
        if (auto* clips = clip_player_of(counter); clips && clips->has_animation("toBig"))
            clips->play("toBig");
        DataManager* dm = services().data;
        bool in_battle = dm && dl::rec_str(dm->game_data, "scene", "") == "battle";
        std::string sound;
        if (!in_battle)
            sound = "CoinAdd";
        else if (rewardType == "dew")
            sound = "Dew";
        else if (rewardType == "coin")
            sound = "CoinAdd";
        if (!sound.empty())
            if (AudioManager* a = services().audio) a->play_once_repeat_effect(sound);
    }
    queue_free();
}
