/*
 * Draws the brief visual feedback on battle units: thrown or rising numbers, hit particles, a halo
 * ring, a used skill's icon and sleep bubbles. Each effect is a node that builds its children and
 * clips in its constructor and does nothing visible until its start method is called. Numbers and
 * hit particles are moved by their own _process and free themselves when their time is over, so
 * each serves once. The halo, the icon and the bubbles are driven by animation clips alone and can
 * be started again. Numbers and hit particles draw their variation from one shared random source.
 */
#include "Scenes/Battle/RoleComponents/UnitFeedback.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "Components/Common/Build.h"
#include "Components/Common/Theme.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls.h"

using dl::Animation;
using dl::Vec2;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Text that does not parse as a colour gives white instead of an error.
dl::Color hex(std::string_view text) {
    return dl::parse_color(text).value_or(dl::Color::white());
}

// The kinds of the number table.
struct KindRow {
    std::string_view kind;
    std::string_view color;
    // Decides the whole course of a number: true means a "-" that is thrown and falls, false a "+"
    // that rises straight up.
    bool isLoss;
    // Multiplies gravity in DamageNumber::_process, so an "hp" number (160) gains falling speed
    // twice as fast as an "sp" number (80).
    double mass;
    // Range of the sideways speed only; the upward speed of a loss is the same for all kinds.
    double throwMin, throwMax;
};
// The first row must stay "hp": number_look falls back to it. The gain rows carry zeros because a
// rising number uses neither mass nor throw.
constexpr std::array<KindRow, 6> kKinds = {{
    {"hp", "#a8634c", true, 160, 35, 40},
    {"sp", "#588a90", true, 80, 4, 8},
    {"armor", "#686655", true, 140, 4, 8},
    {"addHp", "#76a576", false, 0, 0, 0},
    {"addSp", "#588a90", false, 0, 0, 0},
    {"addArmor", "#686655", false, 0, 0, 0},
}};

// Offsets of a number's start from its base height.
constexpr double kLowerStep = 6;

// A clip of one looping or one-shot track set, added to a player.
std::shared_ptr<Animation> add_clip(dl::AnimationPlayer* player, const std::string& name,
                                    double length, bool loop = false) {
    // The player and the caller share this one clip; callers add their tracks through the returned
    // pointer after the player already has it.
    auto clip = std::make_shared<Animation>(name, length, loop);
    player->add_animation(clip);
    return clip;
}

} // namespace

// The seed is fixed, so the same order of calls gives the same looks in each run of the program.
// It is a separate source from dl::rng(), which cards such as Card2105 draw from, so feedback on
// screen does not shift the draws of the fight.
dl::Random& feedback_random() {
    static dl::Random source(0x5eedfeedULL);
    return source;
}

// ---------------------------------------------------------------- numbers

NumberLook number_look(std::string_view kind) {
    // A kind that is not in the table keeps this row and therefore looks like an "hp" loss.
    const KindRow* row = &kKinds[0];
    for (const KindRow& r : kKinds)
        if (r.kind == kind) row = &r;
    return {hex(row->color), row->isLoss, row->mass, row->throwMin, row->throwMax};
}

// Smaller y is higher on screen. With unitY 100 and h 30, "hp" starts at 64, "sp" at 70 and
// "armor" at 76, so numbers of different kinds shown together start 6 apart. Unknown kinds take
// the "hp" height, in line with number_look.
double number_start_y(std::string_view kind, double unitY, double h) {
    if (kind == "sp" || kind == "addSp") return unitY - h;
    if (kind == "armor" || kind == "addArmor") return unitY - h + kLowerStep;
    return unitY - h - kLowerStep;
}

// Both labels exist from the start but hidden; init_to_play_anim fills and shows just one of them.
DamageNumber::DamageNumber(std::string name) : dl::Node2D(std::move(name)) {
    lossLabel_ = build::plain_label(this, "LossLabel", "", {0, 0});
    gainLabel_ = build::plain_label(this, "GainLabel", "", {0, 0});
    lossLabel_->set_font_size(FONT_SIZE);
    gainLabel_->set_font_size(FONT_SIZE);
    lossLabel_->set_outline_color(theme::SCENE_TEXT_OUTLINE);
    gainLabel_->set_outline_color(theme::SCENE_TEXT_OUTLINE);
    lossLabel_->hide();
    gainLabel_->hide();
    tween_ = make_child<dl::Tween>("Tween");
    set_z_index(FEEDBACK_TEXT_Z);
    // It enters the scene at scale 0 and pops up.
    set_scale({0, 0});
    // Processing runs at once, but _process returns early until init_to_play_anim sets isPlaying.
    set_process(true);
}

// Null until a number has been set, and also after a refused amount.
dl::Label* DamageNumber::shown_label() const {
    if (lossLabel_->visible()) return lossLabel_;
    if (gainLabel_->visible()) return gainLabel_;
    return nullptr;
}

void DamageNumber::show_text(dl::Label* label, const std::string& text, dl::Color color) {
    label->set_text(text);
    label->set_font_color(color);
    // Centred on the number's point, so it turns and shrinks about it.
    const Vec2 size = label->text_size();
    // The size is read after the new text is set, since it depends on it. Rounding keeps the
    // offset on whole units: a text 25 by 11 is placed at (-13, -6).
    label->set_position({-std::round(size.x / 2), -std::round(size.y / 2)});
    label->show();
}

// The amount is a plain magnitude; the sign shown comes from the kind. The node frees itself at
// the end of its life, so a caller must not hold on to it.
void DamageNumber::init_to_play_anim(const std::string& direction, int64_t amount,
                                     dl::Vec2 position, const std::string& kind) {
    // Zero and negative amounts are logged and the node is freed without having shown anything.
    if (amount <= 0) {
        dl::log::error(dl::str("[DamageNumber] 数据传入有误 ", amount));
        queue_free();
        return;
    }
    // Only "left" mirrors the throw; any other direction text counts as right.
    const double s = direction == "left" ? -1.0 : 1.0;
    const NumberLook look = number_look(kind);
    dl::Random& r = feedback_random();
    const std::string digits = std::to_string(amount);
    if (look.isLoss) {
        show_text(lossLabel_, "-" + digits, look.color);
        mass = look.mass;
        // Negative y is upward, so the number first hops up and gravity then pulls it down. An
        // "hp" loss to the left gets an x speed between -40 and -35.
        velocity = {s * r.range_real(look.throwMin, look.throwMax), r.range_real(-45, -35)};
        set_position(position + Vec2{s * r.range_real(4, 8), r.range_real(-3, 0)});
        // The starting tilt leans against the throw. It has to be set before play_loss_anim, which
        // reads the current rotation as the start of its swing.
        set_rotation_degrees(-s * r.range_real(5, 10));
        play_loss_anim(s);
    } else {
        show_text(gainLabel_, "+" + digits, look.color);
        // Without gravity _process leaves the velocity alone, so a gain climbs at a steady speed.
        gravity = {0, 0};
        velocity = {0, -GAIN_RISE_SPEED};
        set_position(position + Vec2{s * r.range_real(4, 6), r.range_real(-5, -2)});
        set_rotation_degrees(0);
        play_gain_anim();
    }
    // Set last, so movement begins only once position and velocity are in place.
    isPlaying = true;
}

void DamageNumber::play_loss_anim(double s) {
    dl::Tween* t = tween_;
    t->interpolate_property(this, "scale", Vec2{0, 0}, Vec2{1, 1}, POP_TIME, dl::Trans::Quart,
                            dl::Ease::Out);
    // Both scale steps act on the same property: the shrink starts from full size, where the pop
    // ends, so its delay must not be shorter than the pop.
    t->interpolate_property(this, "scale", Vec2{1, 1}, Vec2{0.4, 0.4}, SHRINK_TIME,
                            dl::Trans::Linear, dl::Ease::InOut, SHRINK_DELAY);
    t->interpolate_property(this, "modulate:a", 1.0, 0.0, LOSS_FADE_TIME, dl::Trans::Linear,
                            dl::Ease::InOut, LOSS_FADE_DELAY);
    // It swings over to the other side while it falls.
    const double to = s * feedback_random().range_real(8, 18);
    t->interpolate_property(this, "rotation_degrees", rotation_degrees(), to, LIFE_TIME);
    // This callback ends the node's life; a fade or swing that ran longer than LIFE_TIME would be
    // cut off.
    t->interpolate_callback(this, LIFE_TIME, [this] { queue_free(); });
    t->start();
}

// Unlike a loss, a gain neither shrinks nor turns: it pops up, rises and fades.
void DamageNumber::play_gain_anim() {
    dl::Tween* t = tween_;
    t->interpolate_property(this, "scale", Vec2{0, 0}, Vec2{1, 1}, POP_TIME, dl::Trans::Quart,
                            dl::Ease::Out);
    t->interpolate_property(this, "modulate:a", 1.0, 0.0, GAIN_FADE_TIME, dl::Trans::Linear,
                            dl::Ease::InOut, GAIN_FADE_DELAY);
    t->interpolate_callback(this, LIFE_TIME, [this] { queue_free(); });
    t->start();
}

void DamageNumber::_process(double delta) {
    if (!isPlaying) return;
    // Velocity is advanced before position, so each frame already moves with the new speed.
    velocity += gravity * (mass * delta);
    set_position(position() + velocity * delta);
}

// ---------------------------------------------------------------- hit particles

HurtBleedEffect::HurtBleedEffect(std::string name) : dl::Node2D(std::move(name)) {
    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    auto clip = add_clip(player_, "start", LIFE_TIME);
    // The clip moves nothing; it serves as a timer that calls the operation by name at its end.
    // The name must match the one registered below, or the node would not be freed.
    clip->method_track(".").call(LIFE_TIME, "_play_effect_end");
    register_op("_play_effect_end", [this](const dl::Record&) {
        _play_effect_end();
        return dl::Record();
    });
}

void HurtBleedEffect::play_effect(bool hasHurt, dl::Vec2 bodySize, const std::string& bleedColor,
                                  bool isEnemy) {
    dl::Random& r = feedback_random();
    // The node's origin is the bottom middle of the body. A body of 20 by 30 gives x from -9 to 8
    // and y from -28 to -2. The lower limits on the ranges keep them valid for a very small body.
    const auto w = static_cast<int64_t>(bodySize.x);
    const auto h = static_cast<int64_t>(bodySize.y);
    // Somewhere inside the unit's body.
    set_position({static_cast<double>(r.range_int(1, std::max<int64_t>(1, w - 2))) -
                      static_cast<double>(w) / 2,
                  -static_cast<double>(r.range_int(2, std::max<int64_t>(2, h - 2)))});
    // A hit that cost hp takes the unit's bleed colour, or the default when none is given; a hit
    // without hurt takes the armour colour.
    if (hasHurt)
        color_ = hex(bleedColor.empty() ? DEFAULT_BLEED_COLOR : bleedColor);
    else
        color_ = hex(ARMOR_COLOR);
    // Up and away from the lane centre.
    direction_ = isEnemy ? Vec2{1, -1} : Vec2{-1, -1};
    // Three or four particles.
    const int64_t amount = 3 + r.range_int(0, 1);
    particles_.clear();
    // With y pointing down, this is -45 degrees for an enemy (up and right) and -135 degrees for
    // the other side (up and left). Each particle then strays from it by at most SPREAD_DEG.
    const double base = std::atan2(direction_.y, direction_.x);
    for (int64_t i = 0; i < amount; ++i) {
        double a = base + r.range_real(-SPREAD_DEG, SPREAD_DEG) * kPi / 180;
        double speed = r.range_real(SPEED_MIN, SPEED_MAX);
        particles_.push_back({{0, 0}, {std::cos(a) * speed, std::sin(a) * speed}});
    }
    player_->play("start");
    set_process(true);
}

void HurtBleedEffect::_play_effect_end() {
    queue_free();
}

void HurtBleedEffect::_process(double delta) {
    if (particles_.empty()) return;
    for (HitParticle& p : particles_) {
        p.velocity.y += GRAVITY * delta;
        p.position += p.velocity * delta;
    }
}

void HurtBleedEffect::_draw(const dl::DrawState& state) {
    if (!state.renderer) return;
    // Multiplying by the inherited modulate lets a tint or fade on a parent reach the particles,
    // which are drawn here directly and not as child nodes.
    dl::Color c = color_ * state.modulate;
    for (const HitParticle& p : particles_)
        state.renderer->fill_rect(
            state.transform,
            dl::Rect2(std::round(p.position.x), std::round(p.position.y), SIZE, SIZE), c);
}

// ---------------------------------------------------------------- halo

HaloEffect::HaloEffect(std::string name) : dl::Node2D(std::move(name)) {
    sprite_ = make_child<dl::Sprite>("Sprite");
    sprite_->set_texture_path(PICTURE);
    // Around the body: the picture's centre at the unit's middle.
    sprite_->set_position({0, -14});
    sprite_->hide();
    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    // Makes this node the base of the track paths, so "Sprite" names its own child.
    player_->set_root(this);
    // "addHp": a ring that swells and fades.
    auto clip = add_clip(player_, "addHp", TIME);
    clip->value_track("Sprite", "scale")
        .key(0, Vec2{0.5, 0.5})
        .key(TIME, Vec2{1.2, 1.2}, dl::Trans::Quad, dl::Ease::Out);
    // Fully opaque for the first 40 percent of the time, then fading to nothing while the ring
    // still swells.
    clip->value_track("Sprite", "modulate:a").key(0, 1.0).key(TIME * 0.4, 1.0).key(TIME, 0.0);
    player_->animation_finished.connect(this, &HaloEffect::on_finished);
}

void HaloEffect::play_halo_anim(const std::string& haloType) {
    // The halo type is used directly as a clip name, so a new type needs its own clip in the
    // constructor; an unknown one is logged and leaves a running halo untouched.
    if (!player_->has_animation(haloType)) {
        dl::log::error(dl::str("[HaloEffect] 未找到光环动画: ", haloType));
        return;
    }
    sprite_->show();
    // Stopping first lets a call during a running halo start the ring over.
    player_->stop(true);
    player_->play(haloType);
}

void HaloEffect::on_finished(const std::string& /*name*/) {
    sprite_->hide();
    player_->stop(true);
}

// ---------------------------------------------------------------- skill icon

SKillUsedEffect::SKillUsedEffect(std::string name) : dl::Node2D(std::move(name)) {
    sprite_ = make_child<dl::Sprite>("Sprite");
    sprite_->hide();
    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    player_->set_root(this);
    // "start": the icon rises over the head, holds and fades.
    auto clip = add_clip(player_, "start", TIME);
    // Visibility is switched by the clip itself, on at the start and off at the end, so no
    // finished handler is needed as in HaloEffect. Discrete keys suit a value that has nothing in
    // between.
    clip->value_track("Sprite", "visible", Animation::Interp::Discrete)
        .key(0, true)
        .key(TIME, false);
    clip->value_track("Sprite", "position")
        .key(0, Vec2{0, -30})
        .key(0.25, Vec2{0, -40}, dl::Trans::Quad, dl::Ease::Out);
    clip->value_track("Sprite", "modulate:a")
        .key(0, 0.0)
        .key(0.15, 1.0)
        .key(0.7, 1.0)
        .key(TIME, 0.0);
}

void SKillUsedEffect::play_used_skill_effect(const std::string& skillId) {
    // baseScale is read at each start, so a changed value shows from the next icon on.
    set_scale({baseScale, baseScale});
    // The skill id doubles as the picture's name within the icon folder.
    sprite_->set_texture_path(std::string(ICON_FOLDER) + skillId);
    player_->stop(true);
    player_->play("start");
}

// Scales the whole clip: at speed 2 the icon is gone after half of TIME.
void SKillUsedEffect::update_anim_playback_speed(double speed) {
    player_->set_speed_scale(speed);
}

// ---------------------------------------------------------------- sleep bubbles

SleepBubbleParticles::SleepBubbleParticles(std::string name) : dl::Node2D(std::move(name)) {
    // All bubbles hang under this one node, so its scale and opacity apply to them together and
    // "end" needs only a single track.
    bubble_ = make_child<dl::Node2D>("Bubble");
    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    player_->set_root(this);
    // "start" loops: each bubble rises from the head, drifting, a third of
    // the rise after the one before; "end" fades them out.
    auto start = add_clip(player_, "start", RISE_TIME, true);
    for (int i = 0; i < BUBBLES; ++i) {
        auto* b = bubble_->make_child<dl::Sprite>(dl::str("Bubble", i + 1));
        b->set_texture_path(PICTURE);
        const std::string path = dl::str("Bubble/Bubble", i + 1);
        // Bubble i is a share i / BUBBLES ahead in its rise; the keys wrap
        // its rise round the loop's end: progress p at clip time t is
        // frac(t / RISE_TIME + phase).
        const double phase = static_cast<double>(i) / BUBBLES;
        // Neighbouring bubbles drift to opposite sides.
        const double drift = i % 2 == 0 ? RISE_DRIFT : -RISE_DRIFT;
        // The moment a bubble reaches the top. With three bubbles, the second has phase 1/3: it
        // climbs from 1/3 to 1 by two thirds of the loop, drops to 0 and is back at 1/3 at the
        // end, which matches its first key, so the loop shows no jump.
        const double wrapAt = (1 - phase) * RISE_TIME;
        const std::array<std::pair<double, double>, 4> keys = {{
            {0, phase},
            {wrapAt - 1e-3, 1.0},
            {wrapAt, 0.0},
            {RISE_TIME, phase},
        }};
        auto& pos = start->value_track(path, "position");
        for (const auto& [t, p] : keys)
            pos.key(t, Vec2{drift * p, -RISE_HEIGHT * p});
        auto& fade = start->value_track(path, "modulate:a");
        // Opacity falls as the bubble climbs and is zero at the top, which hides the leap back to
        // the head.
        for (const auto& [t, p] : keys)
            fade.key(t, 1.0 - p);
    }
    auto end = add_clip(player_, "end", END_TIME);
    // Starts at the opacity that bubble_start sets (hex 64 is 100), so the fade begins without a
    // visible step.
    end->value_track("Bubble", "modulate:a").key(0, 100.0 / 255).key(END_TIME, 0.0);
    player_->animation_finished.connect(this, &SleepBubbleParticles::on_finished);
}

// Entering the tree hides the bubbles, so they show only after bubble_start.
void SleepBubbleParticles::_enter_tree() {
    hide();
}

void SleepBubbleParticles::bubble_start() {
    bubble_->set_scale({0.5, 0.5});
    // Needed at each start, because an earlier "end" clip leaves this node's opacity at zero.
    bubble_->set_modulate(hex("#64ffffff"));
    show();
    player_->stop(true);
    player_->play("start");
}

// Only starts the fade; the node stays visible until on_finished sees "end".
void SleepBubbleParticles::bubble_end() {
    player_->stop(false);
    player_->play("end");
}

void SleepBubbleParticles::on_finished(const std::string& name) {
    // The name is checked so that only the completed fade hides the node.
    if (name == "end") hide();
}
