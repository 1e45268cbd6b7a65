#pragma once
// The run preparation (`PrepareEquipmentDialog`, content at
// `GUI/Dialog/BottomBarDialogContainer/PrepareEquipmentDialog/Bg/Content`):
// the last step before a run. The task board and the carriage map open it
// with the run's source, task index, map and bosses. The player forms the
// party (at most three roles, party places 1..3 in `fightIdx`), looks at a
// role's stats, medals, chosen skills and card slots, and presses Go.
//
// The party lives in the game record in memory: joining or leaving writes
// `fightIdx` of the role record and of its camp figure at once, without a
// save; the change reaches the file with the next save, at the latest Go's.
//
// Go builds the run (BattleManager::set_battle_game_data_frist_in_scene)
// from the party as battle roles (`HomeRoleMth::get_up_battle_roles`: lane
// slot = place + 1), saves it and switches to the battle behind the circle
// cover centred on the Go button. Go is refused with a toast, and nothing is
// built or saved, when the party is empty ("ToastInfo_pleaseJoinOne"), when
// a party role is resting ("ToastInfo_restRoleCannotGo"), when the map has
// no scene or the builder refuses the run ("ToastInfo_runBuildFail"); the
// camp stays.
//
// The overlay layer `DialogCanvasLayer` holds the skill configuration
// (`open_skill_config`, dialog `SkillConfigDialog`), the preparation shop
// (`open_prepare_shop`, dialog `PrepareShopDialog`) and the skill
// description card. A card slot's card list (`open_sacred_make_dialog`) is a
// named seam that does nothing yet.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Scenes/Home/Dialog/SkillItem.h"
#include "engine/core/record.h"
#include "engine/ui/controls.h"

class BaseButton;
class DialogConatiner;
class HomeRoleContainer;
class PrepareShopDialogContent;
class RoleMedal;
class RoleResistanceLabels;
class RoleSelectList;
class SkillConfigDialogContent;
class SkillDescItem;
namespace dl {
class CanvasLayer;
class HBoxContainer;
class Node2D;
class TextureButton;
class Tween;
} // namespace dl

// The place a joining role takes: the lowest of 1..3 that no role of
// `roleList` holds; -1 when all three are taken.
int64_t lowest_free_party_place(const dl::Record& roleList);
// Roles of `roleList` in the party (fightIdx not -1), in record order.
std::vector<const dl::Record*> party_roles(const dl::Record& roleList);

// One card slot of the active role (`BottomBg/EqContainer/EqItem<n>`).
class EqItem : public dl::Control {
public:
    static constexpr double SIZE = 18;

    explicit EqItem(int eqIdx);
    const char* class_name() const override { return "EqItem"; }

    const int eqIdx;
    std::string eqId = "-1";
    std::string eqType;
    bool isLock() const { return isLock_; }
    // Shows or hides the lock mark.
    void set_isLock(bool lock);
    // Lit ("open") for an empty open slot.
    bool lit() const { return lit_; }

    void render(const std::string& id, const std::string& type, bool lock);

    BaseButton* button() const { return button_; }
    dl::TextureRect* card_item() const { return card_; }
    dl::TextureRect* lock_mark() const { return lockMark_; }

private:
    bool isLock_ = true;
    bool lit_ = false;
    dl::TextureRect* frame_;
    dl::TextureRect* card_;
    dl::TextureRect* lockMark_;
    BaseButton* button_;
};

class PrepareEquipmentDialogContent : public dl::Control {
public:
    static constexpr double FIGURE_Y = 34;
    static constexpr int PARTY_MAX = 3;

    PrepareEquipmentDialogContent();
    const char* class_name() const override { return "PrepareEquipmentDialogContent"; }

    // The dialog this content stands in; connects its opening and closing.
    void attach(DialogConatiner* dialog);
    // The camp's role figures, which joining and leaving update.
    void set_camp_roles(HomeRoleContainer* roles) { campRoles_ = roles; }

    std::string taskSource;
    int64_t taskIdx = -1;
    dl::Record mapData = dl::Record::array();
    dl::Record bossData = dl::Record::array();

    int activeRoleIdx() const { return activeRoleIdx_; }
    // A new value redraws the role's information, the join button, the
    // skill row and the card slots; the same value does nothing.
    void set_activeRoleIdx(int idx);

    // Keeps the run's values and opens the dialog "default" from the
    // opener's point (its global position plus its pivot offset).
    void open_prepare_equipment_dialog(dl::Control* opener, const std::string& source, int64_t idx,
                                       const dl::Record& map, const dl::Record& bosses);
    void render_role_eq_container();
    void render_skill_list();
    void handle_UpButton_pressed();
    void handle_GoButton_pressed();

    // The skill configuration ("center") and the preparation shop
    // ("default" from the shop button's centre, with "OpenSd").
    void open_skill_config();
    void open_prepare_shop();
    // A card slot's card list: a seam of the card detail.
    void open_sacred_make_dialog(int64_t pid, int eqIdx);
    // The card list of a slot (the camp's).
    std::function<void(int64_t pid, int eqIdx)> on_open_sacred_make;

    // ---- parts ----
    dl::Node2D* role_window() const { return window_; }
    // The figures in the role window now (not those being freed).
    std::vector<dl::Node*> window_figures() const;
    RoleSelectList* role_list() const { return list_; }
    BaseButton* up_button() const { return up_; }
    BaseButton* go_button() const { return go_; }
    dl::TextureButton* shop_button() const { return shop_; }
    BaseButton* conf_button() const { return conf_; }
    dl::Label* name_label() const { return name_; }
    dl::Label* desc_label() const { return desc_; }
    RoleMedal* medals() const { return medal_; }
    RoleResistanceLabels* attrs() const { return attrs_; }
    dl::HBoxContainer* attack_container() const { return attackBox_; }
    dl::HBoxContainer* skill_container() const { return skillBox_; }
    dl::HBoxContainer* move_container() const { return moveBox_; }
    const std::array<EqItem*, 4>& eq_items() const { return eq_; }
    SkillDescItem* skill_desc() const { return skillDesc_; }
    DialogConatiner* skill_config_dialog() const { return skillConfig_; }
    DialogConatiner* prepare_shop_dialog() const { return prepareShop_; }
    SkillConfigDialogContent* skill_config() const { return skillConfigContent_; }
    PrepareShopDialogContent* prepare_shop() const { return shopContent_; }
    dl::CanvasLayer* overlay() const { return overlay_; }
    DialogConatiner* dialog() const { return dialog_; }

private:
    const dl::Record* active_role() const;
    void on_opening();
    void on_closing();
    void render_role_window();
    void render_role_info();
    void render_up_button();
    void render_go_and_shop();
    void add_skill_item(dl::HBoxContainer* box, int64_t pid, const std::string& id,
                        const std::string& level, const std::string& usedType, bool take);

    DialogConatiner* dialog_ = nullptr;
    HomeRoleContainer* campRoles_ = nullptr;
    int activeRoleIdx_ = 0;
    dl::Node2D* window_;
    RoleSelectList* list_;
    dl::Label* name_;
    dl::Label* desc_;
    RoleMedal* medal_;
    RoleResistanceLabels* attrs_;
    BaseButton* up_;
    dl::HBoxContainer* attackBox_;
    dl::HBoxContainer* skillBox_;
    dl::HBoxContainer* moveBox_;
    BaseButton* conf_;
    std::array<EqItem*, 4> eq_{};
    dl::TextureButton* shop_;
    BaseButton* go_;
    dl::Label* goHint_;
    dl::Tween* tween_;
    dl::CanvasLayer* overlay_;
    DialogConatiner* skillConfig_;
    DialogConatiner* prepareShop_;
    SkillConfigDialogContent* skillConfigContent_;
    PrepareShopDialogContent* shopContent_;
    SkillDescItem* skillDesc_;
};
