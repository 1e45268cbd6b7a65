#pragma once
// The talking bystander "19403" (it stands in the goblins' room "14003"). It
// watches the room's fight through its watch and says two things, once each:
//
//   - Blinking: on entering the screen, and again after every blink, it
//     schedules its next blink in a random 5.0..8.0 s (`blinkEyesTime`,
//     from the game's random source) and plays "Blink" when its clip is
//     "Idle"; the end of "Blink" returns it to "Idle". Blinking stops when
//     it leaves.
//   - Each frame, unless it has left: until a fight is seen (the timeline
//     running) it only watches; the frame that sees the fight start sets
//     `isFighting` and does nothing else. From the next frame on: past
//     FIRST_SPEECH_AFTER battle seconds it gives the fight-start speech
//     (`fightStartMessage`), else past TIP_SPEECH_AFTER the tip speech
//     (`tipMessage`), each once; a speech plays "Speak" and shows its
//     translated text in the bubble, and the end of "Speak" returns it to
//     "Idle". Then, in the same frame: when the timeline has stopped or the
//     battle time is past LEAVE_AFTER, it leaves (`isLeave`): the blinking
//     stops and "Idle2" plays. It never comes back, so a fight that ends
//     before the first second leaves it silent.

#include <string>

#include "Scenes/Battle/GroundProps/GroundProp.h"

namespace dl {
class AnimationPlayer;
class Timer;
} // namespace dl
class MessageBox;

class GroundProp19403 : public GroundProp {
public:
    static constexpr const char* ID = "19403";
    static constexpr double BLINK_MIN = 5.0;
    static constexpr double BLINK_MAX = 8.0;
    static constexpr double FIRST_SPEECH_AFTER = 1.0;
    static constexpr double TIP_SPEECH_AFTER = 4.0;
    static constexpr double LEAVE_AFTER = 10.0;
    // How long a speech's bubble stays open.
    static constexpr double SPEECH_TIME = 2.4;

    GroundProp19403();
    const char* class_name() const override { return "GroundProp19403"; }

    std::string fightStartMessage = "BattleScene_GroundProps_19403_FightStartMessage";
    std::string tipMessage = "BattleScene_GroundProps_19403_TipMessage";
    bool isTalked1 = false;
    bool isTalked2 = false;
    bool isFighting = false;
    bool isLeave = false;
    double blinkEyesTime = 0;

    dl::AnimationPlayer* animation_player() const { return anim_; }
    MessageBox* message_box() const { return bubble_; }
    dl::Timer* blink_timer() const { return blinkTimer_; }

    void _ready() override;
    void _process(double delta) override;

private:
    void _start_blink_eyes();
    void _speak(const std::string& key);
    void _leave();
    // The end keys of "Blink" and "Speak".
    void _back_to_idle();

    dl::AnimationPlayer* anim_;
    MessageBox* bubble_;
    dl::Timer* blinkTimer_;
};
