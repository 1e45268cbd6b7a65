/*
 * Keeps a bird perched until a living role comes near, then sends it off on a single flight.
 * _process polls the watch, and take_flight sets up the move, its end and the sound together;
 * isFiying is set once and never cleared, which keeps later frames from starting another flight.
 */
#include "Scenes/Battle/GroundProps/GroundProp19404.h"

#include <cmath>

#include "Scenes/Battle/GroundProps/GroundPropWatch.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"

GroundProp19404::GroundProp19404() : GroundProp(ID) {
    figure_ = BirdFigure::build(*this);
    figure_.fly->hide();
    // The perched bird stands on the ground line, not across it.
    if (const auto& tex = figure_.still->texture())
        figure_.still->set_offset({0, -tex->size().y / 2});
    tween_ = make_child<dl::Tween>("Tween");
    set_process(true);
}

void GroundProp19404::_ready() {
    figure_.perch_with(static_cast<int>(dl::rng().range_int(0, BirdFigure::PERCH_CLIPS - 1)) + 1);
}

void GroundProp19404::_process(double) {
    // Without a watch there are no roles to look for, so the bird stays perched.
    if (isFiying || !watch()) return;
    const double x = global_position().x;
    for (double roleX : watch()->living_role_xs()) {
        if (std::abs(roleX - x) < FLEE_DISTANCE) {
            take_flight();
            return;
        }
    }
}

void GroundProp19404::take_flight() {
    isFiying = true;
    const char* clip = dl::rng().range_int(0, 1) == 0 ? "fly-1" : "fly-2";
    figure_.show_flying();
    figure_.fly->play(clip);
    const double r = dl::rng().range_real(FLIGHT_Y_MIN, FLIGHT_Y_MAX);
    // Smaller y is higher: r = -100 is above -150 in value and takes 1.0 s, while the higher climb
    // of r = -200 takes 1.4 s.
    const double seconds = r > HIGH_FLIGHT_Y ? LOW_FLIGHT_TIME : HIGH_FLIGHT_TIME;
    const dl::Vec2 from = position();
    tween_->interpolate_property(this, "position", from, from + dl::Vec2{FLIGHT_X, r}, seconds,
                                 dl::Trans::Linear, dl::Ease::InOut);
    // Delayed by the same time as the move, so the prop is not freed before the flight has run its
    // length.
    tween_->interpolate_callback(
        this, seconds, [this] { queue_free(); }, "flown");
    tween_->start();
    if (AudioManager* audio = services().audio) audio->play_once_repeat_effect(SOUND);
}
