#pragma once
// The figure of a small bird, shared by the camp's birds and the birds of a
// battle room: three children of the bird's own node,
//   "FlySprite"        the flying bird, clips "fly-1" and "fly-2" (two frames
//                      each, looping at 8 frames a second);
//   "StillSprite"      the perched bird, 3 px above the origin;
//   "AnimationPlayer"  five perching clips "init-1" .. "init-5" on the still
//                      bird (it pecks, looks about or hops, each its own way).
// Pictures: "Assets/Images/Home/Effect/brid-still" and
// "brid-fly-<clip>-<frame>". The owner decides when the bird perches or
// flies; the figure only shows it.

namespace dl {
class AnimatedSprite;
class AnimationPlayer;
class Node2D;
class Sprite;
} // namespace dl

struct BirdFigure {
    static constexpr int PERCH_CLIPS = 5;

    dl::AnimatedSprite* fly = nullptr;
    dl::Sprite* still = nullptr;
    dl::AnimationPlayer* perch = nullptr;

    // Builds the three children under `owner`; the still bird starts hidden.
    static BirdFigure build(dl::Node2D& owner);

    // Plays "fly-1" or "fly-2", an even chance from the game's random source.
    void play_random_fly() const;
    // Shows the still bird (the flying one hidden) playing "init-<k>", k 1..5.
    void perch_with(int k) const;
    // Shows the flying bird (the still one hidden, its clip stopped).
    void show_flying() const;
};
