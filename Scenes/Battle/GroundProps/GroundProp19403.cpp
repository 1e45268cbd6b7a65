/*
 * Runs a bystander that idles, blinks, speaks during a fight and then fades away. Two things drive
 * it side by side: a one-shot timer that re-arms itself for blinking, and _process, which follows
 * the battle clock. Both share one animation player, so blinking gives way to speech, and the
 * isLeave flag ends both for good.
 */
#include "Scenes/Battle/GroundProps/GroundProp19403.h"

#include <memory>

#include "Components/Dialog/MessageBox.h"
#include "Scenes/Battle/GroundProps/GroundPropWatch.h"
#include "engine/animation/animation.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/render/sprite.h"
#include "engine/text/translation.h"

namespace {

constexpr double IDLE_LENGTH = 1.6;
constexpr double BLINK_LENGTH = 0.25;
constexpr double SPEAK_LENGTH = 1.2;
constexpr double LEAVE_LENGTH = 1.0;
// It walks this far to the right as it fades away.
constexpr double LEAVE_WALK = 14;
// Its bubble holds a short sentence on one or two lines.
constexpr double BUBBLE_LINE = 64;

// The figure's clips, on its picture "Icon".
void add_clips(dl::AnimationPlayer& anim) {
    auto idle = std::make_shared<dl::Animation>("Idle", IDLE_LENGTH, true);
    idle->value_track("Icon", "scale")
        .key(0, dl::Vec2{1, 1})
        .key(IDLE_LENGTH / 2, dl::Vec2{1, 1.04})
        .key(IDLE_LENGTH, dl::Vec2{1, 1});
    anim.add_animation(idle);

    auto blink = std::make_shared<dl::Animation>("Blink", BLINK_LENGTH);
    blink->value_track("Icon", "modulate")
        .key(0, dl::Color{1, 1, 1, 1})
        .key(BLINK_LENGTH / 2, dl::Color{0.72, 0.72, 0.8, 1})
        .key(BLINK_LENGTH, dl::Color{1, 1, 1, 1});
    // The "." path addresses the prop itself, where the constructor registers this op. Without the
    // call the figure would not go back to "Idle", and later blinks would be skipped.
    blink->method_track(".").call(BLINK_LENGTH, "_back_to_idle");
    anim.add_animation(blink);

    auto speak = std::make_shared<dl::Animation>("Speak", SPEAK_LENGTH);
    auto& bob = speak->value_track("Icon", "position:y");
    // Five keys 0.3 s apart alternate between 0 and -1, so the figure bobs up twice and ends at
    // its resting height.
    for (int i = 0; i <= 4; ++i)
        bob.key(SPEAK_LENGTH * i / 4, i % 2 == 0 ? 0.0 : -1.0);
    speak->method_track(".").call(SPEAK_LENGTH, "_back_to_idle");
    anim.add_animation(speak);

    // Has no end call, so nothing returns to "Idle": the picture finishes 14 to the right at alpha
    // 0. Its first colour key is opaque white, which also replaces a tint left by an interrupted
    // blink.
    auto leave = std::make_shared<dl::Animation>("Idle2", LEAVE_LENGTH);
    leave->value_track("Icon", "position:x").key(0, 0.0).key(LEAVE_LENGTH, LEAVE_WALK);
    leave->value_track("Icon", "modulate")
        .key(0, dl::Color{1, 1, 1, 1})
        .key(LEAVE_LENGTH, dl::Color{1, 1, 1, 0});
    anim.add_animation(leave);
}

} // namespace

GroundProp19403::GroundProp19403() : GroundProp(ID) {
    set_icon(std::string(PICTURES) + ID);
    anim_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    add_clips(*anim_);
    register_op("_back_to_idle", [this](const dl::Record&) {
        _back_to_idle();
        return dl::Record();
    });
    const double h = icon()->texture() ? icon()->texture()->size().y : 20.0;
    bubble_ = make_child<MessageBox>("MessageBox");
    // Sits 2 above the top of the picture; with the fallback height of 20 that is y -22.
    bubble_->set_position({0, -h - 2});
    bubble_->label()->maxLabelLength = BUBBLE_LINE;
    // It stands near the lane's right end: the box opens to its left.
    bubble_->boxDirection = "right";
    blinkTimer_ = make_child<dl::Timer>("BlinkTimer");
    blinkTimer_->set_one_shot(true);
    blinkTimer_->timeout.connect(this, &GroundProp19403::_start_blink_eyes);
    set_process(true);
}

void GroundProp19403::_ready() {
    // "Idle" has to be playing before the next call, which blinks only from that clip; the first
    // blink therefore comes at once.
    anim_->play("Idle");
    _start_blink_eyes();
}

void GroundProp19403::_start_blink_eyes() {
    if (isLeave) return;
    blinkEyesTime = dl::rng().range_real(BLINK_MIN, BLINK_MAX);
    // Re-armed even when the blink below is skipped because of a speech; otherwise one skipped
    // blink would end the blinking.
    blinkTimer_->start(blinkEyesTime);
    if (anim_->current_animation() == "Idle") anim_->play("Blink");
}

void GroundProp19403::_back_to_idle() {
    if (!isLeave) anim_->play("Idle");
}

void GroundProp19403::_speak(const std::string& key) {
    anim_->play("Speak");
    bubble_->play_message(dl::tr(key), true, SPEECH_TIME);
}

void GroundProp19403::_leave() {
    isLeave = true;
    // Stops the pending timeout; the isLeave checks in the other handlers cover a call that still
    // arrives.
    blinkTimer_->stop();
    anim_->play("Idle2");
}

void GroundProp19403::_process(double) {
    if (isLeave) return;
    const GroundPropWatch* w = watch();
    const bool playing = w && w->time_line_playing();
    if (!isFighting) {
        // The fight is seen this frame; the speeches wait for the next.
        if (playing) isFighting = true;
        return;
    }
    const double t = w ? w->time_line_battle_time() : 0.0;
    // At most one speech starts per frame. If the clock jumps from 0.5 to 5, this frame gives the
    // first speech and the next frame the tip, which replaces it.
    if (t > FIRST_SPEECH_AFTER && !isTalked1) {
        isTalked1 = true;
        _speak(fightStartMessage);
    } else if (t > TIP_SPEECH_AFTER && !isTalked2) {
        isTalked2 = true;
        _speak(tipMessage);
    }
    // Checked after the speeches, so a fight that stops at 3 s makes the figure leave with the tip
    // unsaid.
    if (!playing || t > LEAVE_AFTER) _leave();
}
