#pragma once
// What a battle unit shows of what happens to it. None of it changes a game
// value.
//
//   DamageNumber          a flying number for every loss and gain, made by
//                         the battle scene as its own child (it outlives
//                         the unit) and freed after 0.8 s;
//   HurtBleedEffect       three or four hit particles in the unit's bleed
//                         colour (grey when the armour took the whole hit),
//                         made as a child of the unit for one hit;
//   HaloEffect            the halo of an hp recovery ("addHp");
//   SKillUsedEffect       the icon of the skill being used;
//   SleepBubbleParticles  bubbles over a sleeping unit.
// The last three are children of every unit ("HaloEffect",
// "SKillUsedEffect", "SleepBubbleParticles").
//
// Numbers, by kind (the colour tells the stat):
//
//   kind       shows          colour     motion
//   "hp"       "-" + amount   #a8634c    thrown sideways and up, falls (mass 160)
//   "sp"       "-" + amount   #588a90    small sideways throw, falls (mass 80)
//   "armor"    "-" + amount   #686655    small sideways throw, falls (mass 140)
//   "addHp"    "+" + amount   #76a576    rises at 15 px/s
//   "addSp"    "+" + amount   #588a90    rises at 15 px/s
//   "addArmor" "+" + amount   #686655    rises at 15 px/s
//
// A kind outside the table is shown as a loss in the hp colour. An amount of
// 0 or less is refused with an error and the number frees itself. A number
// drifts away from the lane centre: "left" over roles, "right" over enemies.
// Over one hit the hp number starts highest, the sp number 6 px lower and
// the armour number 12 px lower, so numbers of one frame never cover each
// other; each starts at once.
//
// Timing: numbers run in real time whatever the battle speed (they must stay
// readable at double speed); the halo, the skill icon, the bubbles and the
// particles are clips of the unit and follow its clip speed (the unit sets
// it each frame).
//
// Random draws (spread, throw, rotation, particle places) come from a source
// of their own, `feedback_random()`, never from the game's: what is drawn on
// screen must not move a seeded fight's sequence of rolls.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/render/canvas_item.h"

namespace dl {
class AnimationPlayer;
class Label;
class Sprite;
class Tween;
} // namespace dl

// The source of every cosmetic draw of the unit feedback.
dl::Random& feedback_random();

// Draw order in the world (relative to the unit, whose own z is 0..2): the
// feedback's texts come after every picture of the lane and its pictures
// just before them. A picture drawn after a text it overlaps costs the
// renderer a canvas layer; with the texts last, a frame full of numbers
// and tips costs about one. Texts get no shadow copy: a text over another
// text is several times dearer for a software renderer.
inline constexpr int FEEDBACK_PICTURE_Z = 19;
inline constexpr int FEEDBACK_TEXT_Z = 20;

// ---------------------------------------------------------------- numbers

struct NumberLook {
    dl::Color color;
    bool isLoss = true;
    // Loss kinds only: the mass the number falls with (px/s^2 at gravity 1).
    double mass = 160;
    // Loss kinds only: the sideways throw range (times the direction).
    double throwMin = 35;
    double throwMax = 40;
};
// The look of a kind (a kind outside the table looks like "hp").
NumberLook number_look(std::string_view kind);
// Where a number of `kind` starts over a unit whose top of the collision
// shape's half-height is `h` above the unit's y `unitY` (both in the
// number's parent's coordinates): sp numbers at unitY - h, armour numbers 6
// px lower, the others 6 px higher.
double number_start_y(std::string_view kind, double unitY, double h);

class DamageNumber : public dl::Node2D {
public:
    // The number's whole life, and the loss animation's steps.
    static constexpr double LIFE_TIME = 0.8;
    static constexpr double POP_TIME = 0.2;
    static constexpr double SHRINK_DELAY = 0.4;
    static constexpr double SHRINK_TIME = 0.4;
    static constexpr double LOSS_FADE_DELAY = 0.6;
    static constexpr double LOSS_FADE_TIME = 0.2;
    static constexpr double GAIN_FADE_DELAY = 0.3;
    static constexpr double GAIN_FADE_TIME = 0.5;
    static constexpr double GAIN_RISE_SPEED = 15; // px/s
    static constexpr int FONT_SIZE = 8;

    explicit DamageNumber(std::string name = "DamageNumber");
    const char* class_name() const override { return "DamageNumber"; }

    dl::Vec2 velocity{10, -30};
    dl::Vec2 gravity{0, 1};
    double mass = 100;
    bool isPlaying = false;

    // Starts the number: `direction` "left" or "right", the amount, the
    // start point in the parent's coordinates and the kind. An amount of 0
    // or less is refused (error, the number frees itself).
    void init_to_play_anim(const std::string& direction, int64_t amount, dl::Vec2 position,
                           const std::string& kind);

    dl::Label* loss_label() const { return lossLabel_; }
    dl::Label* gain_label() const { return gainLabel_; }
    // The label shown, or null before the start.
    dl::Label* shown_label() const;

    void _process(double delta) override;

private:
    void play_loss_anim(double s);
    void play_gain_anim();
    void show_text(dl::Label* label, const std::string& text, dl::Color color);

    dl::Label* lossLabel_;
    dl::Label* gainLabel_;
    dl::Tween* tween_;
};

// ---------------------------------------------------------------- hit particles

// One hit particle: a small square flying out of the unit's body.
struct HitParticle {
    dl::Vec2 position;
    dl::Vec2 velocity;
};

class HurtBleedEffect : public dl::Node2D {
public:
    static constexpr const char* ARMOR_COLOR = "#5d5b4d";
    static constexpr const char* DEFAULT_BLEED_COLOR = "#272720";
    static constexpr double LIFE_TIME = 0.45;
    static constexpr double GRAVITY = 160;   // px/s^2
    static constexpr double SPEED_MIN = 30;  // px/s
    static constexpr double SPEED_MAX = 55;  // px/s
    static constexpr double SPREAD_DEG = 35; // around the direction
    static constexpr double SIZE = 1;        // px

    explicit HurtBleedEffect(std::string name = "HurtBleedEffect");
    const char* class_name() const override { return "HurtBleedEffect"; }

    // Starts the particles of one hit on a body of `bodySize` (the full size
    // of the unit's collision shape): hpLost picks the bleed colour
    // (`bleedColor`, "#272720" when empty) over the armour's grey; the
    // direction is up and away from the lane centre.
    void play_effect(bool hasHurt, dl::Vec2 bodySize, const std::string& bleedColor, bool isEnemy);
    // The end of the clip "start": frees the effect.
    void _play_effect_end();

    dl::Color color() const { return color_; }
    dl::Vec2 direction() const { return direction_; }
    const std::vector<HitParticle>& particles() const { return particles_; }

    void _process(double delta) override;
    void _draw(const dl::DrawState& state) override;

private:
    dl::AnimationPlayer* player_;
    std::vector<HitParticle> particles_;
    dl::Color color_;
    dl::Vec2 direction_{-1, -1};
};

// ---------------------------------------------------------------- halo

class HaloEffect : public dl::Node2D {
public:
    static constexpr const char* PICTURE = "Assets/Images/Battle/Effect/halo-addHp";
    static constexpr double TIME = 0.6;

    explicit HaloEffect(std::string name = "HaloEffect");
    const char* class_name() const override { return "HaloEffect"; }

    // Shows the halo and plays its animation of that name from the start;
    // at its end the halo is hidden and stopped. An unknown name is logged.
    void play_halo_anim(const std::string& haloType);

    dl::Sprite* sprite() const { return sprite_; }
    dl::AnimationPlayer* player() const { return player_; }

private:
    void on_finished(const std::string& name);
    dl::Sprite* sprite_;
    dl::AnimationPlayer* player_;
};

// ---------------------------------------------------------------- skill icon

class SKillUsedEffect : public dl::Node2D {
public:
    static constexpr const char* ICON_FOLDER = "Assets/Images/GUI/Skill/";
    static constexpr double TIME = 1.0;

    explicit SKillUsedEffect(std::string name = "SKillUsedEffect");
    const char* class_name() const override { return "SKillUsedEffect"; }

    // A setting of the placed effect.
    double baseScale = 1.0;

    // Scale baseScale, the skill's icon, clip "start".
    void play_used_skill_effect(const std::string& skillId);
    // The speed of the clip (the unit's battle speed, set each frame).
    void update_anim_playback_speed(double speed);

    dl::Sprite* sprite() const { return sprite_; }
    dl::AnimationPlayer* player() const { return player_; }

private:
    dl::Sprite* sprite_;
    dl::AnimationPlayer* player_;
};

// ---------------------------------------------------------------- sleep bubbles

class SleepBubbleParticles : public dl::Node2D {
public:
    static constexpr const char* PICTURE = "Assets/Particles/sleep-bubble";
    static constexpr int BUBBLES = 3;
    static constexpr double RISE_TIME = 1.5;  // one bubble's rise, looping
    static constexpr double RISE_HEIGHT = 24; // px before the node's scale
    static constexpr double RISE_DRIFT = 4;   // px sideways
    static constexpr double END_TIME = 0.3;

    explicit SleepBubbleParticles(std::string name = "SleepBubbleParticles");
    const char* class_name() const override { return "SleepBubbleParticles"; }

    // Start: the bubbles' node at scale 0.5 and colour #64ffffff, shown,
    // clip "start" (looping). End: clip "end" (they fade and hide).
    void bubble_start();
    void bubble_end();

    dl::Node2D* bubble() const { return bubble_; }
    dl::AnimationPlayer* player() const { return player_; }

    void _enter_tree() override;

private:
    void on_finished(const std::string& name);
    dl::Node2D* bubble_;
    dl::AnimationPlayer* player_;
};
