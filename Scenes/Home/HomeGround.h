#pragma once
// The camp's ground props: the buildings and people that stand on the
// camp's ground (`Home/HomeGroundContainer`), each a `GroundPropBase` named
// by its id with a press button that opens its dialog. The game record's
// `ground` lists the ids that stand; the camp creates them at start-up, and
// a repair or a story places new ones with a puff of smoke and a scroll of
// the view toward them.
//
// Every prop has the part "ScriptNode" (its own behaviour, a
// `GroundPropScript`), a press button "BaseButton" (the stonemason has a
// "TalkButton" instead) and a picture "Sprite" whose size sets the smoke.
//
//   3002 bonfire           the role panel "4001"; the looping "Bonfire" sound
//   3101 tavern            the hostel "4005"
//   3102 shop              the camp trade "4007" (only its picture swells)
//   3103 commission board  the task board "4003"; a marker while tasks wait
//   3104 carriage          the carriage map "4004" while that building is
//                          open, else the toast "ToastInfo_horseNeedRest"
//   3105 rune workshop     the workshop "4006"; a light now and then
//   902  stonemason        free revivals (see `StonemasonScript`)

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/record.h"
#include "engine/core/signal.h"
#include "engine/render/canvas_item.h"

class BaseButton;
class Home;
class MessageBox;
namespace dl {
class AnimatedSprite;
class AnimationPlayer;
class Button;
class Sprite;
class Timer;
} // namespace dl

class GroundPropScript;

class GroundPropBase : public dl::Node2D {
public:
    // Every prop stands on this line.
    static constexpr double GROUND_Y = 125;
    // Smoke: one puff per 20 x 20 px of the picture, a puff every 0.03 s
    // after a first wait of 0.05 s.
    static constexpr double PUFF_CELL = 20;
    static constexpr double PUFF_STEP = 0.03;
    static constexpr double PUFF_WAIT = 0.05;

    GroundPropBase();
    const char* class_name() const override { return "GroundPropBase"; }

    std::string groundPropId = "-1";

    // A prop that stood already: takes its id and its place; nothing saved.
    void init_ground_prop_item(const std::string& propId, const dl::Record& row);
    // A prop placed now: its place, the smoke, the view scrolled toward it,
    // then the id saved into the record's `ground`.
    void generate_new_ground_prop_item(const std::string& propId);
    // The smoke, the id taken out of `ground`, and the prop off the screen
    // (its puffs belong to the ground and still play).
    void remove_ground_prop_item();

    // The smoke pattern; returns the number of puffs scheduled.
    int play_smoke();

    GroundPropScript* script() const { return script_; }
    dl::Sprite* sprite() const { return sprite_; }
    // "BaseButton" (or the stonemason's "TalkButton").
    dl::Button* press_button() const { return button_; }
    // The camp this prop stands in (null outside a camp).
    Home* home() const;

    dl::Signal<> generate_new_ins_success{this, "generate_new_ins_success"};
    dl::Signal<> remove_ins_success{this, "remove_ins_success"};

    // Building a prop (HomeGroundMth).
    void set_parts(GroundPropScript* script, dl::Sprite* sprite, dl::Button* button);

private:
    void place(const std::string& propId, double posX);

    GroundPropScript* script_ = nullptr;
    dl::Sprite* sprite_ = nullptr;
    dl::Button* button_ = nullptr;
};

// The behaviour part ("ScriptNode") of a prop.
class GroundPropScript : public dl::Node {
public:
    GroundPropScript() : dl::Node("ScriptNode") {}
    const char* class_name() const override { return "GroundPropScript"; }

    GroundPropBase* prop() const;
    // The prop's button was pressed.
    virtual void on_press();
    // The building dialog this prop opens ("" for none).
    std::string buildingId;
};

// The commission board: its marker shows while the task list is not empty.
class CommissionBoardScript : public GroundPropScript {
public:
    bool hasTask() const { return hasTask_; }
    void set_hasTask(bool has);
    dl::Sprite* marker = nullptr;
    void _process(double delta) override;
    void _ready() override { set_process(true); }

private:
    bool hasTask_ = false;
};

// The bonfire: its crackle loops while the prop is on the screen.
class BonfireScript : public GroundPropScript {
public:
    void _enter_tree() override;
    void _exit_tree() override;
};

// The carriage: idles, now and then stamps or shakes its head; opens the
// carriage map only while that building is open.
class CarriageScript : public GroundPropScript {
public:
    void on_press() override;
    void _ready() override;
    void _handle_action_anim_end();
    dl::AnimationPlayer* player = nullptr;
    dl::Timer* idleTimer = nullptr;

private:
    void on_idle_timeout();
};

// The rune workshop: a light flickers over it every 10 to 18 s.
class WorkshopLightScript : public GroundPropScript {
public:
    void _ready() override;
    dl::AnimatedSprite* light = nullptr;
    dl::AnimationPlayer* lightPlayer = nullptr;
    dl::Timer* lightTimer = nullptr;

private:
    void on_light_timeout();
    void on_light_finished();
};

// The stonemason "902": while fewer than three roles are awake and the
// player cannot pay the revivals that would make three, he lights up and
// offers (the camp dialogue "20105") to revive resting roles for free.
class StonemasonScript : public GroundPropScript {
public:
    static constexpr const char* DIALOGUE_ID = "20105";

    StonemasonScript();
    const char* class_name() const override { return "StonemasonScript"; }

    bool canHelpToRevive() const { return canHelpToRevive_; }
    // Acts only on a change: the highlight and the endless "speak" bubble.
    void set_canHelpToRevive(bool can);
    // The pids counted for the present offer.
    std::vector<int64_t> reviveRoleList;

    // The offer check, run every frame.
    void check_offer();
    // The free revival (called by the dialogue "20105"); the parameter is
    // not read.
    void to_revive_roles(const dl::Record& param = dl::Record::object());
    void on_press() override;

    dl::Sprite* figure = nullptr;
    MessageBox* bubble = nullptr;

    void _enter_tree() override;
    void _ready() override { set_process(true); }
    void _process(double delta) override;

private:
    bool canHelpToRevive_ = false;
};

namespace HomeGroundMth {
// The prop of an id, built with its parts; null when the id has no prop.
std::unique_ptr<GroundPropBase> make_ground_prop(const std::string& id);
// A prop that stood already (start-up); an id without a prop is an error and
// nothing is placed.
GroundPropBase* generate_ground_init(dl::Node* container, const std::string& groundId,
                                     const dl::Record& row);
// A prop placed now (repairs, stories).
GroundPropBase* add_new_ground_item(dl::Node* container, const std::string& id);
GroundPropBase* find_ground_item_node_by_id(dl::Node* container, const std::string& id);
bool remove_current_ground_item(dl::Node* container, const std::string& id);
// The camp's level (-1, 0, 1) that brings a prop at x into view.
int view_level_for(double posX);
} // namespace HomeGroundMth
