#pragma once
// The camp scene `Home` ("Scenes/Home/Home"), the screen between runs. It
// builds its parts in loading stages; when it enters the screen tree it runs
// the start-up from the game record: music, camera, title, ground props,
// roles, the top bar's counts, the bottom menu, the rewards fly-in, grass,
// an unfinished story, the end of the last run's task and, at the end of
// that frame, the rest-time pass. Before it leaves the tree it saves live
// counts that differ from the record, so that nothing gained at the camp is
// lost with the scene.

#include <string>

#include "Scripts/Global/ScreenPaths.h"
#include "engine/core/record.h"
#include "engine/io/scene_registry.h"
#include "engine/render/canvas_item.h"

namespace dl {
class Button;
class Control;
class Camera2D;
class Sprite;
} // namespace dl
class Bottombar;
namespace camp {
class BridContainer;
}
class CarriageMapContent;
class DialogConatiner;
class GetRewardSuccessDialogContent;
class RepairDialogContent;
class RewardEffectContainer;
class CardDetailContainer;
class HomeDialogueContainer;
class HomeEffectContainer;
class SacredMakeContent;
class WorkshopContent;
class HomeRoleContainer;
class HostelContent;
class PrepareEquipmentDialogContent;
class TaskBoardContent;
class HomeTopbar;
class HomeView;
class ReviveDialogContent;
class RolePanelContent;
class UpRoleLevelDialogContent;
class SceneTiltle;

class Home : public dl::Node2D {
public:
    static constexpr const char* PATH = HOME_PATH;
    static constexpr double CAMERA_X = 72;
    static constexpr double CAMERA_Y = 72;

    Home();
    const char* class_name() const override { return "Home"; }

    static void register_screen(dl::SceneRegistry& registry);
    static dl::SceneBuild build();

    HomeTopbar* topbar() const { return topbar_; }
    HomeView* view() const { return view_; }
    HomeRoleContainer* roles() const { return roles_; }
    // The ground props' layer (`HomeGroundContainer`).
    dl::Node2D* ground() const { return ground_; }
    HomeDialogueContainer* dialogue() const { return dialogue_; }
    HostelContent* hostel() const { return hostel_; }
    WorkshopContent* workshop() const { return workshop_; }
    SacredMakeContent* sacred_make() const { return sacredMake_; }
    CardDetailContainer* card_detail() const { return cardDetail_; }
    HomeEffectContainer* effects() const { return effects_; }
    ReviveDialogContent* revive() const { return revive_; }
    DialogConatiner* revive_dialog() const { return reviveDialog_; }
    Bottombar* bottombar() const { return bottombar_; }
    TaskBoardContent* task_board() const { return taskBoard_; }
    PrepareEquipmentDialogContent* prepare() const { return prepare_; }
    RolePanelContent* role_panel() const { return rolePanel_; }
    UpRoleLevelDialogContent* up_role_level() const { return upRoleLevel_; }
    GetRewardSuccessDialogContent* reward_notices() const { return notices_; }
    RepairDialogContent* repair() const { return repair_; }
    CarriageMapContent* carriage_map() const { return carriage_; }
    camp::BridContainer* birds() const { return birds_; }
    RewardEffectContainer* reward_effects() const { return rewardEffects_; }
    // The dialog of a building ("4001".."4007") or of the preparation.
    DialogConatiner* building_dialog(const std::string& id) const;
    dl::Button* to_left_button() const { return toLeft_; }
    dl::Button* to_right_button() const { return toRight_; }
    bool started() const { return started_; }

    // Saves the live counts when they differ from the record's store (one
    // save); true when nothing needed saving or the save went through.
    bool save_live_counts_before_leaving();
    // Queues a reward notice of a kind with its parameter.
    void queue_reward_notice(const std::string& kind, const dl::Record& param);

    void _ready() override;
    void _exit_tree() override;

private:
    void build_world();
    void build_gui();
    void build_dialogs();
    void build_reward_dialogs(dl::Node* menu, dl::Node* dialogs);
    void hand_view_its_layers();
    void start_up();
    void show_title();
    void init_ground_props();
    void build_workshop(dl::Control* menu);
    void handle_task_end();

    bool started_ = false;
    dl::Camera2D* camera_ = nullptr;
    HomeTopbar* topbar_ = nullptr;
    HomeView* view_ = nullptr;
    HomeRoleContainer* roles_ = nullptr;
    dl::Node2D* ground_ = nullptr;
    HomeDialogueContainer* dialogue_ = nullptr;
    HostelContent* hostel_ = nullptr;
    WorkshopContent* workshop_ = nullptr;
    SacredMakeContent* sacredMake_ = nullptr;
    CardDetailContainer* cardDetail_ = nullptr;
    HomeEffectContainer* effects_ = nullptr;
    ReviveDialogContent* revive_ = nullptr;
    DialogConatiner* reviveDialog_ = nullptr;
    RolePanelContent* rolePanel_ = nullptr;
    UpRoleLevelDialogContent* upRoleLevel_ = nullptr;
    SceneTiltle* title_ = nullptr;
    Bottombar* bottombar_ = nullptr;
    TaskBoardContent* taskBoard_ = nullptr;
    PrepareEquipmentDialogContent* prepare_ = nullptr;
    GetRewardSuccessDialogContent* notices_ = nullptr;
    RepairDialogContent* repair_ = nullptr;
    CarriageMapContent* carriage_ = nullptr;
    camp::BridContainer* birds_ = nullptr;
    RewardEffectContainer* rewardEffects_ = nullptr;
    dl::Button* toLeft_ = nullptr;
    dl::Button* toRight_ = nullptr;
};
