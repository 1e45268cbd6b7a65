#pragma once
// The battle's top bar (`GUI/Topbar`): the fight's timeline (`TimeLine`),
// the run's rewards counters (`BattleRewards`, see BattleRewards.h), the bag
// button (`BattleBagBtn`) and the map button (`BattleMapBtn`).
//
// Between fights the counters show; "Fight" slides the timeline in and the
// counters out, the end of the fight slides them back. The dew counter
// stays in view all along.
//
// The two buttons are world-style sprite buttons: an animated sprite that
// plays its appearance ("default" for the bag, "open" for the map) while the
// button grows from 0.2 to its size (0.8 for the bag, 1.0 for the map) in
// 0.3 s, then the looping clip "Idle"; a press area over the picture.
//  - The bag shows only when the run's bag holds a prop or the camp's shop
//    building is open; a press hides it and opens the bag dialog.
//  - The map may be asked to open the map dialog by itself when its
//    appearance ends; a press opens it at once (and the appearance's end
//    then opens nothing). A map button that appeared without opening asks
//    for the tutorial "battleMapDialog-icon".
// Hiding a button stops its sprite, so the end of an appearance cut short
// does nothing, and plays "RESET".

#include <cstdint>
#include <string>

#include "Scenes/Battle/BattleInterfacePorts.h"
#include "Scenes/Battle/Topbar/BattleRewards.h"
#include "engine/render/canvas_item.h"

class TimeLine;
class DialogConatiner;
class BattleBagDialog;
namespace dl {
class AnimatedSprite;
class AnimationPlayer;
class PressArea2D;
class Tween;
} // namespace dl

// What the two buttons share: sprite, tween, clips and press area.
class TopbarSpriteButton : public dl::Node2D {
public:
    TopbarSpriteButton(std::string name, std::string animation, std::string picture,
                       double shownScale);
    dl::AnimatedSprite* sprite() const { return sprite_; }
    dl::Tween* tween() const { return tween_; }
    dl::AnimationPlayer* clips() const { return clips_; }
    dl::PressArea2D* press_area() const { return press_; }

protected:
    // The appearance: sprite from frame 0, scale 0.2 to its size, shown.
    void appear();
    // Hidden, sprite stopped, "RESET".
    void vanish();
    virtual void on_appearance_end() = 0;
    virtual void on_pressed() = 0;

private:
    std::string animation_;
    double shownScale_;
    dl::AnimatedSprite* sprite_;
    dl::Tween* tween_;
    dl::AnimationPlayer* clips_;
    dl::PressArea2D* press_;
};

class BattleBagBtn : public TopbarSpriteButton, public BattleBagBtnPort {
public:
    BattleBagBtn();
    const char* class_name() const override { return "BattleBagBtn"; }
    // The bag dialog that a press opens.
    void set_bag_dialog(DialogConatiner* dialog) { bagDialog_ = dialog; }
    // The bag dialog's content, which a press opens in its battle mode.
    void set_bag(BattleBagDialog* bag) { bag_ = bag; }
    // Whether the run has a bag to open (a prop in a slot, or the camp's
    // shop building open).
    static bool bag_can_be_used();
    void show_battle_bag_icon() override;
    void hide_battle_bag_icon() override;
    void open_battle_bag();

private:
    void on_appearance_end() override;
    void on_pressed() override { open_battle_bag(); }
    DialogConatiner* bagDialog_ = nullptr;
    BattleBagDialog* bag_ = nullptr;
};

class BattleMapBtn : public TopbarSpriteButton, public BattleMapBtnPort {
public:
    static constexpr const char* ICON_TUTORIAL = "battleMapDialog-icon";

    BattleMapBtn();
    const char* class_name() const override { return "BattleMapBtn"; }
    // The map dialog's container that the button opens.
    void set_map_dialog(DialogConatiner* dialog) { mapDialog_ = dialog; }

    bool hasOpenMapAfterIconAnimEnd = false;
    void show_battle_map_icon(bool hasOpenMap) override;
    void hide_battle_map_icon();
    // Hides the button and opens the map dialog from the button's place.
    void open_battle_map();
    // Whether the last showing asked to open the map by itself.
    bool hasOpenMap() const { return hasOpenMap_; }

private:
    void on_appearance_end() override;
    void on_pressed() override;
    DialogConatiner* mapDialog_ = nullptr;
    bool hasOpenMap_ = false;
};

class Topbar : public dl::Control, public TopbarPort {
public:
    Topbar();
    const char* class_name() const override { return "Topbar"; }
    void switch_to_timeline_bar() override;
    void switch_to_battle_rewards_bar() override;
    // Which of the two bars is in.
    bool timeline_shown() const { return timelineShown_; }
    void set_timeline(TimeLine* timeline) { timeline_ = timeline; }
    void set_rewards(BattleRewards* rewards) { rewards_ = rewards; }

private:
    bool timelineShown_ = false;
    TimeLine* timeline_ = nullptr;
    BattleRewards* rewards_ = nullptr;
};
