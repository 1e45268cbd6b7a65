#pragma once
// The main menu: between the first screen and a game, and where the
// in-game menu returns to.
//
// It shows the version ("v" + the archive's version, " (DEMO)" in the demo
// edition), the background and the party on the `Ball` of the slot entered
// last (read once, when the screen is created), birds crossing the sky, the
// notice button, the demo edition's link buttons, and play / settings /
// exit. Play opens the save-slot dialog; exit quits (hidden in a browser).
// A close or back request with no dialog open asks for the close
// confirmation; with a dialog open the dialog closes instead.
//
// Built in stages (background and figures, the grass strip, the dialogs), a
// few milliseconds each. The clip "init" drops the title in with a squash
// (its bulge follows the vertical scale every frame), calls `_play_xiu`
// and, at its end, `IconContainer.to_open_notice` (the notice opens by
// itself once per new notice).

#include <array>
#include <string>

#include "Scripts/Global/ScreenPaths.h"
#include "engine/core/record.h"
#include "engine/io/scene_registry.h"
#include "engine/render/canvas_item.h"
#include "engine/ui/containers.h"

class BaseButton;
class DialogConatiner;
class Ground;
class NoticeDialog;
class PlayGameDialog;
namespace dl {
class AnimatedSprite;
class AnimationPlayer;
class Label;
class Sprite;
class Timer;
class Tween;
} // namespace dl

// A bird: flies from where it is placed by (400, d), d from -120 to -30,
// in 2.5 to 5 s, then frees itself.
class FlyBrid : public dl::Node2D {
public:
    FlyBrid();
    const char* class_name() const override { return "FlyBrid"; }
    void _ready() override;
    dl::AnimatedSprite* sprite() const { return sprite_; }

private:
    dl::AnimatedSprite* sprite_;
    dl::Tween* tween_;
};

// The birds: 5 to 14 at random points when created, then 0 to 2 more from
// the left edge every 1 to 2 s.
class BridContainer : public dl::Node2D {
public:
    BridContainer();
    const char* class_name() const override { return "BridContainer"; }
    void _ready() override { init_brids(); }
    void init_brids();
    void _on_Timer_timeout();
    dl::Timer* timer() const { return timer_; }
    int bird_count() const;

private:
    void add_brid(double x0, double x1, double y0, double y1);
    dl::Timer* timer_;
};

// A party member on the ball: the profession's figure, gently bobbing.
class RoleItem : public dl::Node2D {
public:
    explicit RoleItem(const std::string& professionId);
    const char* class_name() const override { return "RoleItem"; }
    const std::string& professionId() const { return professionId_; }

private:
    std::string professionId_;
};

class Ball : public dl::Node2D {
public:
    static constexpr int DIAMETER = 112;
    Ball();
    const char* class_name() const override { return "Ball"; }
    // Replaces the figures by the party of a game record.
    void render_party(const dl::Record& game);
    dl::Node2D* RoleContainer() const { return roles_; }

private:
    dl::Node2D* roles_;
};

// The link buttons of the demo edition: the store page always, the video
// site for "zh" and the social account for every other language. A button
// whose address is empty stays hidden; outside the demo edition the column
// is hidden.
class DemoLinkTagContainer : public dl::VBoxContainer {
public:
    struct Links {
        std::string store, video, social;
    };
    DemoLinkTagContainer();
    const char* class_name() const override { return "DemoLinkTagContainer"; }

    // Sets the edition and the addresses, then shows what they allow.
    void init_links(bool isDemo, Links links);
    // Shows the buttons for the archive's language.
    void show_link_tag_item();

    BaseButton* StoreButton() const { return store_; }
    BaseButton* VideoButton() const { return video_; }
    BaseButton* SocialButton() const { return social_; }

private:
    bool isDemo_ = false;
    Links links_;
    BaseButton* store_;
    BaseButton* video_;
    BaseButton* social_;
};

class MainMenu : public dl::Control {
public:
    static constexpr const char* PATH = MAIN_MENU_PATH;
    static constexpr const char* BG_FOLDER = "Assets/Images/GUI/bg/";
    static constexpr double CLIP_TIME = 1.2;

    MainMenu();
    ~MainMenu() override;
    const char* class_name() const override { return "MainMenu"; }

    // The record of the slot entered last, as read at creation.
    const dl::Record& lastGame() const { return lastGame_; }
    const std::array<std::string, 3>& background() const { return background_; }

    // Building stages.
    void build_scenery();
    void build_ground();
    void build_dialogs();

    // Steps of the clip and the buttons.
    void _play_xiu();
    void to_open_notice();
    void _on_NoticeButton_pressed();
    void _on_PlayButton_pressed();
    void _on_SettingButton_pressed();
    void _on_ExitButton_pressed();
    // The answer to a close or back request with no dialog open.
    void open_close_modal();

    void _ready() override;
    void _exit_tree() override;
    void _process(double delta) override;

    dl::Label* VersionLabel() const { return version_; }
    dl::Sprite* Title() const { return title_; }
    Ball* BallNode() const { return ball_; }
    BridContainer* Brids() const { return brids_; }
    DemoLinkTagContainer* DemoLinks() const { return links_; }
    PlayGameDialog* PlayGame() const { return play_dialog_; }
    NoticeDialog* Notice() const { return notice_dialog_; }
    DialogConatiner* CloseModal() const { return close_modal_; }
    BaseButton* ExitButton() const { return exit_; }
    dl::AnimationPlayer* player() const { return player_; }

    static dl::SceneFactory factory();

private:
    void build_clip();

    dl::Record lastGame_;
    std::array<std::string, 3> background_;
    dl::Sprite* bg_[3] = {};
    dl::Sprite* title_ = nullptr;
    dl::Label* version_ = nullptr;
    Ball* ball_ = nullptr;
    BridContainer* brids_ = nullptr;
    Ground* ground_ = nullptr;
    DemoLinkTagContainer* links_ = nullptr;
    dl::HBoxContainer* buttons_ = nullptr;
    BaseButton* exit_ = nullptr;
    dl::Control* dialogs_ = nullptr;
    PlayGameDialog* play_dialog_ = nullptr;
    NoticeDialog* notice_dialog_ = nullptr;
    DialogConatiner* close_modal_ = nullptr;
    dl::AnimationPlayer* player_ = nullptr;
};
