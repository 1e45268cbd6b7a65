#pragma once
// The camp's roles: every role of the game record walks about the camp as a
// small figure (`RoleHome`) in the camp's `RoleContainer`. A role that fell
// in a run sleeps by the bonfire for `diedRestTime` further runs; after each
// run the camp takes the run's rest off every sleeper (the rest-time pass)
// and wakes those whose rest is over. A sleeper is revived at once for coin
// through the revival dialog, opened by pressing it.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/record.h"
#include "engine/render/canvas_item.h"
#include "engine/ui/controls.h"

namespace dl {
class Button;
class PressArea2D;
class Sprite;
} // namespace dl
class LeafEffect;
class MessageBox;
class ReviveEffect;
class BaseButton;
class DialogConatiner;
class HomeRoleContainer;

class RoleHome : public dl::Node2D {
public:
    static constexpr double GRAVITY = 850;
    static constexpr double FLOOR_Y = 140;
    // The bonfire's x: sleepers right of it face left.
    static constexpr double BONFIRE_X = 72;

    RoleHome();
    const char* class_name() const override { return "RoleHome"; }

    std::string roleType = "home";
    double initPosY = 0;
    double maxSpeed = 20;
    std::string playerState = "walk";
    double newPosX = 0;
    dl::Record roleInfo;

    int64_t pid() const;
    int64_t rest() const;
    const std::string& clip() const { return clip_; }
    bool idle_timer_running() const { return idleLeft_ >= 0; }
    dl::PressArea2D* heal_btn() const { return healBtn_; }
    dl::Sprite* sprite() const { return sprite_; }
    MessageBox* message_box() const { return msg_; }

    void reset_player_state(bool toMove);
    void set_role_fightIdx(int64_t fightIdx);
    // A story's walk: the role stands at `posX`, walks at its speed to
    // `movePosX` and then stays there.
    void set_role_walk_once(double posX, double movePosX);
    // Revives the role; with `toUseProps` it pays its level's coin first
    // (false and a warning when the top bar has too little).
    bool set_role_to_revive(bool toUseProps);
    // The rest the record holds, shown again (a revival whose save was refused).
    void rest_as_recorded();
    // Sleeps when resting, else lets presses through its heal button.
    void check_sleep();
    // The revival effect's end: the role wakes where it lies.
    void on_revive_end();

    // Pressing the sleeping figure.
    std::function<void(RoleHome&)> on_heal;

    void _enter_tree() override;
    void _process(double delta) override;

private:
    void play(const std::string& clip);

    std::string clip_;
    double idleLeft_ = -1; // the idle timer: seconds left, -1 when stopped
    double vy_ = 0;
    dl::Sprite* sprite_ = nullptr;
    LeafEffect* leaf_ = nullptr;
    MessageBox* msg_ = nullptr;
    ReviveEffect* revive_ = nullptr;
    dl::PressArea2D* healBtn_ = nullptr;
};

namespace HomeRoleMth {
// A whole number in -124..270: a random spot of the camp.
int64_t _get_role_random_posX();
// The revival price of a role level (the nearest level's, logged, for a
// level the table lacks).
int64_t revive_coin(const std::string& level);
// A camp role from a role record; the profession's resistances come from
// its unit row (zeros, logged, when the profession has none).
RoleHome* generate_role(dl::Node* container, const dl::Record& roleItem, dl::Vec2 posi,
                        const std::string& roleType = "home");
// A newly recruited role comes into the camp inside the current view (x a
// random 30..110 shifted by the view's level, y FLOOR_Y, type "home") with a
// smoke puff on the camp's root 10 px above its feet.
RoleHome* generate_new_role(dl::Node2D* homeRoot, HomeRoleContainer* roles, int moveLevel,
                            const dl::Record& roleItem);
RoleHome* find_role_by_pid(dl::Node* container, int64_t pid);
// The first camp role of a profession, or null.
RoleHome* find_role_by_professionid(dl::Node* container, const std::string& professionId);
// The party for a run: copies of the roles of `roleList` whose fightIdx is
// not -1, in list order, each with fightIdx raised by one to its lane slot.
dl::Record get_up_battle_roles(const dl::Record& roleList);
} // namespace HomeRoleMth

// The revival dialog's content (`GUI/Dialog/ReviveDialog/Bg/Content`): the
// question with the role's runs of rest left, the price in coin of the
// role's level as a prop item, and OK (enabled only while the top bar holds
// the price, at opacity 0.3 otherwise) and Cancel.
class ReviveDialogContent : public dl::Control {
public:
    static constexpr double WIDTH = 120;
    static constexpr double HEIGHT = 70;
    // The width the price's prop item takes (its picture and "x" number).
    static constexpr double COST_WIDTH = 38;

    ReviveDialogContent();
    const char* class_name() const override { return "ReviveDialogContent"; }

    RoleHome* roleNode = nullptr;
    bool canRevive() const { return canRevive_; }
    void set_canRevive(bool can);

    void open_revive_dialog(RoleHome* rNode);
    void render();
    void on_ok();
    void on_cancel();
    void on_closed();

    BaseButton* ok_button() const { return ok_; }
    dl::Control* cost_list() const { return costs_; }
    dl::Label* desc_label() const { return desc_; }

    DialogConatiner* dialog = nullptr;

private:
    bool canRevive_ = false;
    dl::Label* desc_ = nullptr;
    dl::Control* costs_ = nullptr;
    BaseButton* ok_ = nullptr;
};

// The camp's `RoleContainer`.
class HomeRoleContainer : public dl::Node2D {
public:
    HomeRoleContainer();
    const char* class_name() const override { return "HomeRoleContainer"; }

    // Creates the camp roles from the record; true when one is resting (the
    // caller then schedules the rest-time pass).
    bool init_roles();
    // Takes the run's rest off every sleeper, wakes those whose rest is
    // over and saves the record's rest times and party places.
    void rest_time_pass();

    std::function<void(RoleHome&)> on_heal;
};
