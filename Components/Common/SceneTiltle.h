#pragma once
// The banner that shows the name of a scene when it is entered. A second
// title while the banner shows is dropped.

#include <string>

#include "engine/ui/controls.h"

namespace dl {
class AnimationPlayer;
}

class SceneTiltle : public dl::Control {
public:
    static constexpr double SHOW_TIME = 2.4;

    explicit SceneTiltle(std::string name = "SceneTiltle");
    const char* class_name() const override { return "SceneTiltle"; }

    // The label takes the text (a translation key) and "show" plays;
    // ignored while "show" runs.
    void show_scene_title(const std::string& text);

    dl::Label* label() const { return label_; }
    dl::AnimationPlayer* animation_player() const { return player_; }

private:
    dl::Control* box_;
    dl::Label* label_;
    dl::AnimationPlayer* player_;
};
