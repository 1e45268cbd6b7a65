#pragma once
// The birds "19404" (in the opening rooms and many fight rooms): a perched
// bird that takes flight when a role comes near.
//
// On entering the screen the bird perches with one of its five idle clips
// ("init-" + a random integer 0..4 plus 1). Each frame, until it flies:
// when a living role stands less than FLEE_DISTANCE px from it in x, it
// takes flight, once (`isFiying`): "fly-1" or "fly-2" (a random integer
// 0..1), the still bird hides and the flying one shows; it moves by
// (FLIGHT_X, r) from where it is, r a random real FLIGHT_Y_MIN..FLIGHT_Y_MAX
// (upward), at constant speed over LOW_FLIGHT_TIME when r is above
// HIGH_FLIGHT_Y and HIGH_FLIGHT_TIME otherwise; the sound "BirdFly" plays;
// when the move is complete the prop frees itself. Several roles near in
// one frame start one flight. The figure is the shared `BirdFigure`.

#include "ComponentsEffect/BirdFigure.h"
#include "Scenes/Battle/GroundProps/GroundProp.h"

namespace dl {
class Tween;
}

class GroundProp19404 : public GroundProp {
public:
    static constexpr const char* ID = "19404";
    static constexpr double FLEE_DISTANCE = 60;
    static constexpr double FLIGHT_X = 240;
    static constexpr double FLIGHT_Y_MIN = -300;
    static constexpr double FLIGHT_Y_MAX = -70;
    static constexpr double HIGH_FLIGHT_Y = -150;
    static constexpr double LOW_FLIGHT_TIME = 1.0;
    static constexpr double HIGH_FLIGHT_TIME = 1.4;
    static constexpr const char* SOUND = "BirdFly";

    GroundProp19404();
    const char* class_name() const override { return "GroundProp19404"; }

    bool isFiying = false;

    const BirdFigure& figure() const { return figure_; }
    dl::Tween* tween() const { return tween_; }

    void _ready() override;
    void _process(double delta) override;

private:
    void take_flight();

    BirdFigure figure_;
    dl::Tween* tween_;
};
