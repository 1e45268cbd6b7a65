#pragma once
// Two effects that make the camp feel alive after a run.
//
// Birds (`HomeGroundEffect/BridContainer`): the spawner waits 5 s when it
// enters the screen, then again a random 5..8 s each time; at each timeout,
// unless more than MAX_BIRDS - 1 birds are present, it adds a bird with an
// even chance (so at most MAX_BIRDS at once). A bird (`BridEffect`) flies
// down in 1.8 s to a random spot of the camp's ground (x from the roles'
// random spot, y GROUND_Y), perches, and flees once a camp role comes within
// FLEE_DISTANCE of its x while it is near the ground (y at least ALERT_Y),
// away from the last such role of the role layer, and is removed when its
// flight away ends. Birds and roles share the layers' frame, so their x
// compare directly.
//
// Reward fly-in (`GUI/RewardEffectContainer`): once per camp visit, when
// the record's `battleEndRewarsList` holds something, the list is cleared
// and saved at once, and on one tween the rewards fly from the middle of
// the view to where they belong at FLY_DELAY (coin and materials to their
// top-bar labels, map progress to the carriage item "4004", medals to the
// role-panel item "4001", found cards to the workshop item "4006"), and the
// tutorials about maps and medals are asked for at TUTORIAL_DELAY. At most
// MAX_PIECES pieces fly per kind (one per card); piece i of a kind leaves
// 0.03 s × (pieces scheduled before it) + 0.08 s × i after the fly-in
// starts. The counters already hold the rewards; the fly-in only shows them.
//
// The birds live in namespace `camp`: the main menu has birds of its own
// with the same class names.

#include <cstdint>
#include <string>
#include <vector>

#include "ComponentsEffect/BirdFigure.h"
#include "engine/core/record.h"
#include "engine/render/canvas_item.h"
#include "engine/ui/controls.h"

namespace dl {
class AnimatedSprite;
class AnimationPlayer;
class Sprite;
class Timer;
class Tween;
} // namespace dl
class Bottombar;
class HomeRoleContainer;
class HomeTopbar;

namespace camp {

class BridEffect : public dl::Node2D {
public:
    static constexpr double GROUND_Y = 125;
    static constexpr double ALERT_Y = 85;
    static constexpr double FLEE_DISTANCE = 40;
    static constexpr double LANDING_SECONDS = 1.8;
    static constexpr int PERCH_CLIPS = BirdFigure::PERCH_CLIPS;

    BridEffect();
    const char* class_name() const override { return "BridEffect"; }

    bool isUpFiying = false;
    dl::Vec2 landingPoint;

    // Starts the flight down; `roles` are the camp roles it watches.
    void init_brid(HomeRoleContainer* roles);
    // Flees away from x (direction: the sign of its x minus that x).
    void flee_from(double roleX);
    bool landed() const { return landed_; }

    dl::AnimatedSprite* fly_sprite() const { return figure_.fly; }
    dl::Sprite* still_sprite() const { return figure_.still; }
    dl::Tween* tween() const { return tween_; }

    void _process(double delta) override;

private:
    void on_landed();
    void start_flight_away();
    void play_fly_clip();

    HomeRoleContainer* roles_ = nullptr;
    BirdFigure figure_;
    dl::Tween* tween_;
    bool landed_ = false;
    // A landing flight was stopped: the flight away starts next frame.
    bool fleeNextFrame_ = false;
    dl::Vec2 fleeOffset_;
};

class BridContainer : public dl::Node2D {
public:
    static constexpr double FIRST_WAIT = 5;
    static constexpr double WAIT_MIN = 5;
    static constexpr double WAIT_MAX = 8;
    static constexpr int MAX_BIRDS = 6;

    BridContainer();
    const char* class_name() const override { return "BridContainer"; }

    void set_roles(HomeRoleContainer* roles) { roles_ = roles; }
    std::vector<BridEffect*> birds() const;
    dl::Timer* timer() const { return timer_; }
    void _on_BridTimer_timeout();

    void _ready() override;

private:
    HomeRoleContainer* roles_ = nullptr;
    dl::Timer* timer_;
};

} // namespace camp

class RewardEffectContainer : public dl::Control {
public:
    static constexpr double FLY_DELAY = 0.5;
    static constexpr double TUTORIAL_DELAY = 1.2;
    static constexpr int64_t MAX_PIECES = 8;
    static constexpr double KIND_STEP = 0.03;
    static constexpr double PIECE_STEP = 0.08;
    static constexpr dl::Vec2 START_AREA{60, 30};

    RewardEffectContainer();
    const char* class_name() const override { return "RewardEffectContainer"; }

    void set_targets(HomeTopbar* topbar, Bottombar* bottombar);

    // Once per visit, from the camp's start-up.
    void render_battle_rewards_list();

    // One scheduled piece: its kind, target and the time it leaves.
    struct Piece {
        std::string kind;
        dl::Control* target;
        double at;
    };
    // The pieces a reward list makes (order and times), without flying them.
    std::vector<Piece> plan_pieces(const dl::Record& rewards) const;
    dl::Tween* tween() const { return tween_; }

private:
    void fly_in(const dl::Record& rewards);
    void open_tutorials(const dl::Record& rewards);
    // The part a kind flies to, or null.
    dl::Control* target_of(const std::string& kind) const;

    HomeTopbar* topbar_ = nullptr;
    Bottombar* bottombar_ = nullptr;
    dl::Tween* tween_;
};
