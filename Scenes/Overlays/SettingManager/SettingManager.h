#pragma once
// The settings service: one layer for the whole program run, above the
// screens, holding the dialogs every screen can reach.
//
// The in-game menu (`CloseModal`) opens over the camp or a battle from the
// settings button (`SettingButton`, shown on those screens only), on the
// window's close request or the back button when no dialog is open, and in
// a moving battle on the loss of window focus. Over a battle it pauses the
// timeline (`pauseMenuState`) for as long as it is open, whichever way it
// closes, and ends a skill or bag prop the player holds without using it. From it the player gives
// up the run (`BackHomeBtn`, confirmed in `CanvasLayer/BackHomeModal`), opens the handbook or the
// tutorial page, returns to the main menu or quits.
//
// The settings dialog (`SettingDialog`) is opened from the main menu; each
// change (sound, window mode, window size, language, battle speed) is saved
// at once in the archive root and applied.

#include <string>
#include <vector>

#include "Scripts/Global/Layers.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/SettingsControl.h"
#include "engine/core/object.h"
#include "engine/render/canvas_item.h"

class BaseButton;
class CatalogContent;
class DialogConatiner;
class EnemyDetailContent;
class HandbookCardDetail;
class TutorialPageContent;
namespace dl {
class HSlider;
class OptionList;
class Control;
} // namespace dl

class SettingManager : public dl::CanvasLayer, public SettingsControl {
public:
    // The window sizes offered, largest first (a screen's own size and
    // larger ones are left out).
    static const std::vector<std::string>& resolution_list();
    // The entries of resolution_list() a screen of this size can show in a
    // window.
    static std::vector<std::string> resolutions_for_screen(int width, int height);

    SettingManager();
    ~SettingManager() override;
    const char* class_name() const override { return "SettingManager"; }

    bool is_opened() const override;
    void open_setting_dialog() override;
    void open_settings() override;
    // "Home", "Battle" or "" (the first screen and the main menu).
    std::string check_current_root_scene() const;
    void _on_CloseButton_pressed();

    DialogConatiner* CloseModal() const { return closeModal_; }
    DialogConatiner* BackHomeModal() const { return backHomeModal_; }
    DialogConatiner* SettingDialog() const { return settingDialog_; }
    BaseButton* SettingButton() const { return settingButton_; }
    BaseButton* BackHomeBtn() const { return backHomeBtn_; }
    BaseButton* ExitBtn() const { return exitBtn_; }
    dl::OptionList* ResolutionList() const { return resolution_; }
    dl::OptionList* ShowModList() const { return showMod_; }
    dl::OptionList* LanguageList() const { return language_; }
    dl::OptionList* BattleSpeedList() const { return battleSpeed_; }
    dl::HSlider* AudioSwitchSlider() const { return audio_; }
    // The handbook (`CatalogDialog`, `EnemyDetailDialog`) and the tutorial
    // page (`TutorialPage`), opened from the in-game menu.
    DialogConatiner* CatalogDialog() const { return catalogDialog_; }
    CatalogContent* catalog() const { return catalog_; }
    DialogConatiner* EnemyDetailDialog() const { return enemyDetailDialog_; }
    EnemyDetailContent* enemy_detail() const { return enemyDetail_; }
    HandbookCardDetail* CardDetailDialog() const { return cardDetail_; }
    DialogConatiner* TutorialPage() const { return tutorialPage_; }
    TutorialPageContent* tutorial_page() const { return tutorialPageContent_; }

    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;
    // Whether an open dialog's panel reaches the settings button's place.
    bool button_covered() const;

private:
    void build_menu();
    void build_back_home_modal();
    void build_settings();
    void build_handbook();
    void fill_settings();
    void set_pause(bool paused);
    bool back_home_allowed() const;
    bool battle_is_moving() const;
    void on_focus_changed(bool focused);
    void on_menu_closed();
    void to_main_menu();
    void on_speed_selected(int index);
    void on_show_mod_selected(int index);
    void on_resolution_selected(int index);
    void on_language_selected(int index);
    void on_audio_drag_ended(bool changed);
    void button_sound();

    DialogConatiner* closeModal_ = nullptr;
    DialogConatiner* backHomeModal_ = nullptr;
    DialogConatiner* settingDialog_ = nullptr;
    BaseButton* settingButton_ = nullptr;
    BaseButton* backHomeBtn_ = nullptr;
    BaseButton* exitBtn_ = nullptr;
    dl::OptionList* showMod_ = nullptr;
    dl::OptionList* resolution_ = nullptr;
    dl::OptionList* language_ = nullptr;
    dl::OptionList* battleSpeed_ = nullptr;
    dl::HSlider* audio_ = nullptr;
    DialogConatiner* catalogDialog_ = nullptr;
    CatalogContent* catalog_ = nullptr;
    DialogConatiner* enemyDetailDialog_ = nullptr;
    EnemyDetailContent* enemyDetail_ = nullptr;
    HandbookCardDetail* cardDetail_ = nullptr;
    DialogConatiner* tutorialPage_ = nullptr;
    TutorialPageContent* tutorialPageContent_ = nullptr;
    dl::Control* pcRows_ = nullptr;
    // The battle whose timeline the open menu paused (cleared when it is
    // gone, so a closing menu never touches a freed screen).
    dl::Ref<dl::Node> pausedBattle_;
    dl::Node* lastScene_ = nullptr;
    std::string lastKind_;
    ServiceSlot<SettingsControl> slot_{this, SLOT_SETTINGS, this};
};
