#pragma once
// The battle scene ("Scenes/Battle/Battle"): the screen of one scene of a
// run, one row of rooms crossed a room at a time. It is built afresh each
// time it is entered, from the working run record `battle_data` that
// BattleManager::init_battle_data took just before the switch.
//
// Children of the root, in this order (the order is the frame order: the
// tree runs a parent before its children and siblings in this order):
//   Bg (Background, Background2, Background3)   back layers, move with the view
//   Camera2D (ShakeEffect)                      the battle camera
//   RoomContainer                               the room and its commands
//   RoadBuffContainer                           road objects on the lane
//   RoleContainer                               every unit
//   FrontGround                                 front layer over the units' feet
//   FightEffectContainer, RoleFXContainer       fight and small effects
//   Tween                                       the camera pan
//   GUI (a canvas layer)                        the battle interface
// The scene itself checks for the first room event before any unit takes
// its step: in its own physics and process callbacks, which the tree calls
// before those of its children (and physics before process).
//
// Pauses of a fight (menus, tutorials, dialogue, a room's pause) stop the
// timeline's clock; nothing here ever pauses the tree, so clips, walks and
// real-time timers go on under a menu.
//
// Loading stages (`build`), each far under the 100 ms of one frame: the
// world's parts and the background layers; the interface; the random source
// and the first room with its enemies; the map and the party; the counters
// and the bottom bar. The rest of the start-up runs when the scene enters
// the tree: the music, the title, the walk-in with its talk timers and the
// first battle's tutorial or story.

#include <memory>
#include <string>
#include <vector>

#include "Scenes/Battle/BattleLane.h"
#include "Scripts/Global/BattleStage.h"
#include "Scripts/Global/ScreenPaths.h"
#include "engine/io/scene_registry.h"
#include "engine/render/canvas_item.h"

class RoomContainer;
class TimeLine;
class BattleTimeLinePorts;
class BattlePorts;
class RoadPanel;
class RoadBuffContainer;
class WeatherPanel;
class ShakeEffect;
class Topbar;
class BattleRewards;
class BattleBagBtn;
class BattleMapBtn;
class BottomBar;
class MapDialog;
class RoomPendingDialogs;
class EventDialog;
class BattleBagDialog;
class BusinessDialog;
class BattleDialogueContainer;
class BattleHeldPresses;
class BattleEndDialogContent;
class TipsContainer;
class SceneTiltle;
class BagPropDescItem;
class DialogConatiner;
class BattleRewardCounts;
class BattleUnitHolder;
class SelectSkillPanel;
class SelectSkillArrowLine;
class SkillDescTip;
class PosIdxNumPanel;
class FireFlyBgContainer;
class SkillTipArrowPanel;
class SpeedMultiplier;
class CardDescTip;
class RecoverDialog;
class SacredSelectDialog;
struct CardDropParts;
template <class T> class ServiceSlot;
namespace dl {
class Camera2D;
class Sprite;
class Tween;
class CanvasLayer;
} // namespace dl

// The named parts of `GUI`, as the rules reach them.
struct BattleGui {
    dl::CanvasLayer* root = nullptr;
    Topbar* topbar = nullptr;
    TimeLine* timeline = nullptr;
    BattleRewards* rewards = nullptr;
    BattleBagBtn* bagBtn = nullptr;
    BattleMapBtn* mapBtn = nullptr;
    BottomBar* bottomBar = nullptr;
    MapDialog* mapDialog = nullptr; // GUI/Dialog/MapDialog/Bg/Content
    DialogConatiner* mapDialogContainer = nullptr;
    DialogConatiner* eventDialog = nullptr;
    EventDialog* event = nullptr; // GUI/Dialog/EventDialog/Bg/Content
    BattleEndDialogContent* battleEndDialog = nullptr;
    DialogConatiner* bagDialog = nullptr;
    BattleBagDialog* bag = nullptr; // GUI/Dialog/BagDialog/Bg/Content
    DialogConatiner* businessDialog = nullptr;
    BusinessDialog* business = nullptr; // GUI/Dialog/BusinessDialog/Bg/Content
    DialogConatiner* dialogueContainer = nullptr;
    BattleDialogueContainer* dialogue = nullptr; // GUI/DialogueContainer/Bg/Content
    SceneTiltle* sceneTitle = nullptr;
    TipsContainer* tips = nullptr;
    BagPropDescItem* propDesc = nullptr; // GUI/BattlePropDescTip/BagPropDescItem
    SelectSkillPanel* selectSkillPanel = nullptr;
    SelectSkillArrowLine* arrowLine = nullptr; // GUI/SelectSkillArrowLineContainer
    SkillDescTip* skillDescTip = nullptr;
    PosIdxNumPanel* posIdxNums = nullptr;
    FireFlyBgContainer* fireFlies = nullptr; // GUI/FireFlyBgContainer
    SkillTipArrowPanel* skillTipArrows = nullptr;
    SpeedMultiplier* speedMultiplier = nullptr;
    CardDescTip* cardDescTip = nullptr;
    RecoverDialog* recoverDialog = nullptr;           // GUI/Dialog/RecoverDialog/Bg/Content
    SacredSelectDialog* sacredSelectDialog = nullptr; // GUI/Dialog/SacredSelectDialog/Bg/Content
};

class Battle : public dl::Node2D, public BattleStage {
public:
    static constexpr const char* PATH = BATTLE_PATH;
    // The lane's ground line.
    static constexpr double GROUND_Y = 127;
    // Units of the party start this far left of their slot and walk in.
    static constexpr double ROLE_WALK_IN = 72;
    // The "gameStart" talk chance comes this long after the start.
    static constexpr double GAME_START_TALK_TIME = 1.2;
    // Every camera pan.
    static constexpr double TweenTime = 4.5;
    // The battle camera's shake.
    static constexpr double SHAKE_STRENGTH = 6.0;

    Battle();
    ~Battle() override;
    const char* class_name() const override { return "Battle"; }

    // The screen's factory: the root and its loading stages.
    static dl::SceneBuild build();
    static void register_screen(dl::SceneRegistry& registry);

    // True until the first room event of the scene has been fired.
    bool isFrist = true;

    // Each living role of the run joins the lane 72 px left of its slot.
    void init_roles();
    // Shakes the camera's view offset for sTime seconds; a shake asked for
    // while one runs is ignored (the effect says so).
    void shake_camera(double sTime = 1.0);
    // The pan to the next room: the camera and Bg to offsetPosX, each back
    // layer to its own x, all linear over TweenTime; the room change follows.
    void move_to_pos(double offsetPosX, double background1OffsetPosX, double background2OffsetPosX,
                     double background3OffsetPosX);
    void open_battle_prop_desc_tips(const std::string& battlePropId);
    void close_battle_prop_desc_tips();
    // Ends what the player holds (a skill of the fight panel, a prop of the
    // bag) without using it, as the cancel key does: the in-game menu that
    // opens over the battle cuts the hold, and the finger's later release
    // uses nothing.
    void cancel_held_presses();

    // ---- parts ----
    RoomContainer* room() const { return room_; }
    BattleLane* roles() const { return roles_; }
    dl::Camera2D* camera() const { return camera_; }
    ShakeEffect* shake() const { return shake_; }
    dl::Node2D* bg() const { return bg_; }
    dl::Sprite* background(int n) const { return backgrounds_[n - 1]; } // 1..3
    dl::Sprite* front_ground() const { return frontGround_; }
    dl::Tween* tween() const { return tween_; }
    // The road visuals (RoadBuffContainer) and the road tiles (GUI/RoadPanel).
    RoadBuffContainer* road_visuals() const { return roadVisuals_; }
    RoadPanel* road_panel() const { return roadPanel_; }
    // The weather of the fight (GUI/WeatherPanel).
    WeatherPanel* weather_panel() const { return weatherPanel_; }
    const BattleGui& gui() const { return gui_; }
    // What the card-offering dialogs hand their cards: the normal panel, the
    // card tip and the interface layer.
    CardDropParts card_drop_parts() const;

    // ---- the start-up, by step ----
    // The layer images of the scene type.
    void init_background();
    void init_one_room();
    void init_map();
    void init_rewards();
    void init_bottom_panel();
    void play_role_actions();
    // Task "1001": its tutorial, or else its story at once.
    void check_first_battle_story();

    // The battle stage of the in-game menu, the stories and the test tool
    // (Scripts/Global/BattleStage.h).
    bool is_moving() const override;
    bool may_give_up() const override;
    void set_menu_pause(bool paused) override;
    void give_up_run() override;
    bool trigger_room_event() override;
    void add_test_dew(int64_t dew) override;
    void hurt_party(int64_t most) override;
    void heal_party(int64_t hp) override;
    // The test tool's rules on the party units under `units` (the battle's
    // "RoleContainer"): each living role loses at most `most` hp and keeps
    // at least 1, or gains `hp`.
    static void hurt_party_units(const dl::Node& units, int64_t most);
    static void heal_party_units(const dl::Node& units, int64_t hp);

    void _ready() override;
    void _physics_process(double delta) override;
    void _process(double delta) override;

private:
    void build_world();
    void build_gui();
    void build_topbar();
    // What the units ask of the scene: panels, view offset, speed, timers.
    void hand_lane_its_parts();
    // What the fight panel's skill buttons work with.
    void hand_bottom_bar_its_parts();
    void build_dialogs();
    void build_card_room_dialogs(DialogConatiner* recover, DialogConatiner* choice);
    // The service entries the scene fills while it is in the tree.
    void claim_services();
    void check_first_room_event();
    void on_pan_done();

    dl::Node2D* bg_ = nullptr;
    dl::Sprite* backgrounds_[3] = {nullptr, nullptr, nullptr};
    dl::Sprite* frontGround_ = nullptr;
    dl::Camera2D* camera_ = nullptr;
    ShakeEffect* shake_ = nullptr;
    RoomContainer* room_ = nullptr;
    BattleLane* roles_ = nullptr;
    dl::Tween* tween_ = nullptr;
    RoadBuffContainer* roadVisuals_ = nullptr;
    RoadPanel* roadPanel_ = nullptr;
    WeatherPanel* weatherPanel_ = nullptr;
    BattleGui gui_;
    bool panning_ = false;
    std::unique_ptr<ServiceSlot<BattleRewardCounts>> rewardsSlot_;
    std::unique_ptr<ServiceSlot<BattleUnitHolder>> unitsSlot_;
    std::unique_ptr<ServiceSlot<BattleStage>> stageSlot_;
    std::unique_ptr<BattleTimeLinePorts> timelinePorts_;
    std::unique_ptr<RoomPendingDialogs> roomDialogs_;
    std::unique_ptr<BattleHeldPresses> heldPresses_;
    // What the units ask beyond the lane (handed to the RoleContainer).
    std::unique_ptr<BattlePorts> unitPorts_;
};
