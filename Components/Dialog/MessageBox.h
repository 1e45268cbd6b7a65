#pragma once
// Speech bubbles. Every unit on the lane, every walking camp role and some
// camp props carry one `MessageBox` above them. Given a text it shows one
// of three things for a while (1.2 s by default, or until stopped):
//   "msgmoji:<name>"   an animated emotion icon (MsgMoji);
//   "msgskill:<id>"    a skill's picture with a jitter (MsgSkill);
//   anything else      the text in a box that fits it, with a tail
//                      (AutoRichLabel in BoxBg, with Badge).
// A message while another is on show is dropped, unless it covers it.
//
// The bubble's origin is the point the tail points at; the box stands on
// it and opens toward `boxDirection` ("left": to the right of the tail, as
// drawn; any other value mirrors it).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Components/Common/Theme.h"
#include "engine/render/canvas_item.h"
#include "engine/ui/rich_text.h"

namespace dl {
class AnimatedSprite;
class AnimationPlayer;
class Sprite;
class SpriteFrames;
class Timer;
class Tween;
} // namespace dl
class PanelFrame;
class ShakeEffect;

// A rich-text label that sizes itself to its text: lines grow up to
// `maxLabelLength` pixels wide, then wrap.
class AutoRichLabel : public dl::RichTextLabel {
public:
    static constexpr int FONT_SIZE = theme::FONT_SIZE;

    explicit AutoRichLabel(std::string name = "AutoRichLabel");
    const char* class_name() const override { return "AutoRichLabel"; }

    double maxLabelLength = 25;

    // Shows a text that may hold tags and takes the size it needs.
    void set_text(const std::string& text);
    // The text with every "[...]" removed.
    static std::string strip_tags(std::string_view text);
};

// The emotion icon: a background and a clip per emotion.
class MsgMoji : public dl::Control {
public:
    static constexpr double SIZE = 20;
    // The emotions the game uses.
    static const std::vector<std::string>& emotion_names();

    explicit MsgMoji(std::string name = "MsgMoji");
    const char* class_name() const override { return "MsgMoji"; }

    std::string boxDirection = "left";

    // Plays the emotion named after "msgmoji:"; one without a clip plays
    // "speak" with a warning.
    void play_msgmoji(const std::string& text);

    PanelFrame* bg() const { return bg_; }
    dl::AnimatedSprite* emotion() const { return emotion_; }

private:
    PanelFrame* bg_;
    dl::AnimatedSprite* emotion_;
};

// The skill announcement: the skill's picture, jittering by about a pixel.
class MsgSkill : public dl::Node2D {
public:
    explicit MsgSkill(std::string name = "MsgSkill");
    const char* class_name() const override { return "MsgSkill"; }

    std::string boxDirection = "left";

    // Shows the picture of the skill named after "msgskill:".
    void play_msgskill(const std::string& text);
    // Puts the picture back and hides the whole bubble.
    void reset_msgskill();

    PanelFrame* bg() const { return bg_; }
    dl::Sprite* skill() const { return skill_; }
    ShakeEffect* shake() const { return shake_; }
    dl::AnimationPlayer* animation_player() const { return anim_; }

private:
    PanelFrame* bg_;
    dl::Sprite* skill_;
    ShakeEffect* shake_;
    dl::AnimationPlayer* anim_;
};

class MessageBox : public dl::Node2D {
public:
    static constexpr double TWEEN_TIME = 0.1;
    static constexpr double SMALL_SCALE = 0.1;
    static constexpr double DEFAULT_PLAY_TIME = 1.2;

    explicit MessageBox(std::string name = "MessageBox");
    const char* class_name() const override { return "MessageBox"; }

    // "close" or "open".
    const std::string& msgBoxState() const { return msgBoxState_; }
    // "msgtext", "msgmoji" or "msgskill".
    const std::string& msgType() const { return msgType_; }
    std::string boxDirection = "left";

    // Shows a message; a time of 0 or less means until stopped.
    void play_message(const std::string& text, bool isCover = false,
                      double playTime = DEFAULT_PLAY_TIME);
    void stop_message();
    // Sizes and places the box around the label, and the tail.
    void fit_box();

    PanelFrame* box() const { return box_; }
    dl::Sprite* badge() const { return badge_; }
    AutoRichLabel* label() const { return label_; }
    MsgMoji* moji() const { return moji_; }
    MsgSkill* skill() const { return skill_; }
    dl::Timer* timer() const { return timer_; }

private:
    std::string msgBoxState_ = "close";
    std::string msgType_ = "msgtext";
    PanelFrame* box_;
    dl::Sprite* badge_;
    AutoRichLabel* label_;
    MsgMoji* moji_;
    MsgSkill* skill_;
    dl::Timer* timer_;
    dl::Tween* tween_;
};
