/*
 * Builds a set of dialogs once in the constructor and reuses them for as long as the layer lives,
 * with signal handlers tying them together. Stored settings are read into the controls when the
 * layer enters the tree, and each control's handler then passes its new value to the FlowManager.
 * Every frame the layer looks at which screen is under the root, and from that decides whether its
 * button shows and whether it answers close requests. Opening the menu over a battle remembers
 * that battle in pausedBattle_, and the menu's close signal releases it, so each way out of the
 * menu has to go through close_dialog(). The services are looked up at the moment of use and
 * tested for null, so a missing one skips its step or falls back to a default.
 */
#include "Scenes/Overlays/SettingManager/SettingManager.h"

#include "Components/Common/BaseButton.h"
#include "Components/Common/Build.h"
#include "Components/Common/MenuParts.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Overlays/SettingManager/HandbookCardDetail.h"
#include "Scenes/Overlays/SettingManager/HandbookPages.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/BattleStage.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Edition.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/GameWindow.h"
#include "Scripts/Global/LanguageFollower.h"
#include "Scripts/Global/LoadManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StoryAnimControl.h"
#include "Scripts/Global/TutorialControl.h"
#include "Scripts/Global/Utils.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/text/translation.h"
#include "engine/ui/containers.h"
#include "engine/ui/option_list.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/slider.h"

namespace {

// The menu's panel and the settings dialog's panel on the 288 x 162 canvas.
constexpr dl::Rect2 MENU_PANEL{{94, 22}, {100, 118}};
constexpr dl::Rect2 SETTINGS_PANEL{{34, 16}, {220, 130}};
// Distance from one row's top to the next. Rows are 14 high, which leaves a gap of 3; the sixth
// menu row starts at 5 * 17 = 85 and ends at 99, inside the menu box of height 102.
constexpr double ROW = 17;
// Spans x 252 to 286 and y 20 to 32. SETTINGS_PANEL ends at x 254 and so reaches it, while
// MENU_PANEL ends at x 194 and does not; button_covered() depends on this when either one is
// moved.
constexpr dl::Rect2 BUTTON_RECT{{252, 20}, {34, 12}};

// The battle on show, as the menu sees it.
BattleStage* battle_stage() {
    // May be null, so callers test the result before using it.
    return services().battle_stage;
}

} // namespace

const std::vector<std::string>& SettingManager::resolution_list() {
    // 3840x2160 is the 4K size (an older list had it misspelt 3480x2160; a
    // stored "3480x2160" still applies as it stands).
    static const std::vector<std::string> list = {"3840x2160", "2560x1440", "1920x1080", "1600x900",
                                                  "1366x768",  "1280x720",  "800x450"};
    return list;
}

// Keeps the order of resolution_list(), so the first entry is the largest that fits. The result is
// empty when nothing fits, as for a screen of 800x450.
std::vector<std::string> SettingManager::resolutions_for_screen(int width, int height) {
    std::vector<std::string> out;
    for (const std::string& r : resolution_list()) {
        int w = 0, h = 0;
        if (!Utils::parse_resolution(r, w, h)) continue;
        // Reaching the screen in one dimension is enough to drop an entry. On a 1920x1080 screen
        // the first three go and the list starts at 1600x900; on 1280x1024 the entry 1280x720 goes
        // too, because its width equals the screen's.
        if (w >= width || h >= height) continue;
        out.push_back(r);
    }
    return out;
}

// The handlers connected in build_menu() read backHomeModal_, catalogDialog_ and tutorialPage_
// only when a button is pressed, so they can be wired before those dialogs exist. No stored
// setting is read here; that waits for _enter_tree().
SettingManager::SettingManager() : dl::CanvasLayer("SettingManager", LAYER_SETTINGS) {
    // The settings button of the camp and the battle, in the top right corner
    // below the battle's bag and map buttons: clear of the bottom bar's skill
    // items, the dialogue's name and the lane.
    settingButton_ = menu_parts::button(this, "SettingButton", "MainMenu_Setting", BUTTON_RECT);
    settingButton_->pressed.connect(this, &SettingManager::open_setting_dialog);
    // Hidden until _process() finds a screen that has the menu.
    settingButton_->set_visible(false);
    build_menu();
    build_back_home_modal();
    build_settings();
    build_handbook();
}

void SettingManager::build_handbook() {
    // After the menu in the layer, so drawn above the menu they open from.
    catalogDialog_ = make_child<DialogConatiner>("CatalogDialog");
    // Ownership of the content moves into the dialog; catalog_ is a plain pointer for later calls
    // and must not be deleted. The other two contents below are handed over the same way.
    catalog_ = catalogDialog_->set_content(std::make_unique<CatalogContent>());
    menu_parts::dialog_panel(catalogDialog_, {{4, 6}, {280, 150}});
    enemyDetailDialog_ = make_child<DialogConatiner>("EnemyDetailDialog");
    enemyDetail_ = enemyDetailDialog_->set_content(std::make_unique<EnemyDetailContent>());
    menu_parts::dialog_panel(enemyDetailDialog_, {{18, 12}, {252, 138}});
    // The catalogue is given the enemy detail dialog and its content, so both have to be built
    // before this call.
    catalog_->attach(catalogDialog_, enemyDetailDialog_, enemyDetail_);
    cardDetail_ = make_child<HandbookCardDetail>();
    catalog_->set_card_detail(cardDetail_);
    tutorialPage_ = make_child<DialogConatiner>("TutorialPage");
    tutorialPageContent_ = tutorialPage_->set_content(std::make_unique<TutorialPageContent>());
    menu_parts::dialog_panel(tutorialPage_, {{24, 10}, {240, 142}});
    tutorialPageContent_->attach(tutorialPage_);
}

SettingManager::~SettingManager() = default;

void SettingManager::build_menu() {
    closeModal_ = build::dialog(this, "CloseModal", MENU_PANEL);
    menu_parts::dialog_panel(closeModal_, MENU_PANEL);
    dl::Control* box =
        build::pass_through(closeModal_->Content(), "VBoxContainer", {{8, 8}, {84, 102}});
    // Places a button by its row number. The positions are fixed, and nothing here moves the other
    // rows up when BackHomeBtn or ExitBtn is hidden.
    auto row = [&](const char* name, const char* key, int i) {
        return menu_parts::button(box, name, key, {{0, i * ROW}, {84, 14}});
    };
    backHomeBtn_ = row("BackHomeBtn", "GlobalInfo_CloseModal_BackHome", 0);
    BaseButton* catalog = row("CatalogBtn", "GlobalInfo_CloseModal_Catalog", 1);
    BaseButton* tutorials = row("TutorialBtn", "GlobalInfo_CloseModal_Tutorial", 2);
    BaseButton* mainMenu = row("MainMenuBtn", "GlobalInfo_CloseModal_MainMenu", 3);
    exitBtn_ = row("ExitBtn", "GlobalInfo_CloseModal_Exit", 4);
    BaseButton* close = row("CloseButton", "GlobalInfo_CloseModal_Close", 5);
    backHomeBtn_->pressed.connect(this, "_on_BackHomeBtn_pressed", [this] {
        // The button's centre is taken at the time of the press and passed as the point the dialog
        // opens from.
        backHomeModal_->open_dialog("default", backHomeBtn_->canvas_rect().center());
    });
    catalog->pressed.connect(this, "_on_CatalogBtn_pressed", [this, catalog] {
        catalogDialog_->open_dialog("default", catalog->canvas_rect().center());
    });
    tutorials->pressed.connect(this, "_on_TutorialBtn_pressed", [this, tutorials] {
        tutorialPage_->open_dialog("default", tutorials->canvas_rect().center());
    });
    mainMenu->pressed.connect(this, &SettingManager::to_main_menu);
    exitBtn_->pressed.connect(this, "_on_ExitBtn_pressed", [this] {
        if (tree()) tree()->quit(0);
    });
    close->pressed.connect(this, &SettingManager::_on_CloseButton_pressed);
    // Decided once: a browser page cannot be quit.
    const Utils* utils = services().utils;
    // Without Utils the system is unknown and the button stays visible.
    exitBtn_->set_visible(!utils || utils->get_current_os() != "web");
    closeModal_->dialog_before_open.connect(this, "page_turn", [] {
        if (AudioManager* audio = services().audio) audio->play_once_repeat_effect("PageTurn");
    });
    // However the menu closes (its button, the cancel action, the back
    // button closing the top dialog), a paused battle runs again.
    closeModal_->dialog_before_close.connect(this, &SettingManager::on_menu_closed);
}

// The dialog sits in a CanvasLayer of its own, so its nodes are found under
// CanvasLayer/BackHomeModal.
void SettingManager::build_back_home_modal() {
    auto* layer = make_child<dl::CanvasLayer>("CanvasLayer", LAYER_SETTINGS);
    backHomeModal_ = menu_parts::confirm_dialog(layer, "BackHomeModal", {288, 162});
    backHomeModal_->dialog_before_open.connect(this, "_on_BackHomeModal_before_open", [this] {
        backHomeModal_->get_node_as<dl::RichTextLabel>("Bg/Content/Text")
            ->set_translation_key("GlobalInfo_BackHomeModal_Desc");
    });
    backHomeModal_->get_node_as<BaseButton>("Bg/Content/OkButton")
        ->pressed.connect(this, "_on_BackHomeModal_OkButton_pressed", [this] {
            // The run is given up and ends as a defeat.
            closeModal_->close_dialog();
            // Closing the menu runs on_menu_closed(), which lifts the pause and clears
            // pausedBattle_. The battle to give up is therefore fetched again from the services
            // and not taken from that reference.
            backHomeModal_->close_dialog();
            if (BattleStage* battle = battle_stage()) battle->give_up_run();
        });
}

// Creates and wires the controls but leaves the lists empty and the slider without its stored
// value; fill_settings() supplies both. Captions take x 8 to 88 and the controls start at x 92, so
// each caption and its control only need the same y to line up.
void SettingManager::build_settings() {
    settingDialog_ = build::dialog(this, "SettingDialog", SETTINGS_PANEL);
    menu_parts::dialog_panel(settingDialog_, SETTINGS_PANEL);
    dl::Control* content = settingDialog_->Content();
    auto caption = [&](dl::Node* parent, const char* name, const char* key, double y) {
        menu_parts::label(parent, name, key, {{8, y}, {80, 14}});
    };
    auto list = [&](dl::Node* parent, const char* name, double y) {
        auto* l = parent->make_child<dl::OptionList>(name);
        l->set_position({92, y});
        l->set_size({110, 14});
        l->set_font_size(menu_parts::FONT_SIZE);
        return l;
    };
    dl::Control* audio = build::pass_through(content, "AudioSwitch", {{0, 8}, {220, 16}});
    caption(audio, "Title", "GlobalInfo_SettingDialog_Sound", 0);
    audio_ = audio->make_child<dl::HSlider>("AudioSwitchSlider");
    audio_->set_position({92, 2});
    audio_->set_size({110, 10});
    audio_->set_min_value(0);
    audio_->set_max_value(static_cast<double>(DataManager::MAX_SOUND_LEVEL));
    // Whole steps keep the value integral, so the cast to int64_t in on_audio_drag_ended() loses
    // nothing.
    audio_->set_step(1);
    // Connected to the end of the drag, so one drag saves once and not at each step along the way.
    audio_->drag_ended.connect(this, &SettingManager::on_audio_drag_ended);

    // Window mode and window size share one parent so that fill_settings() can hide both with a
    // single call. The rows below are placed from the content's own origin, language at 26 + 34 =
    // 60 and battle speed at 77, and keep their places when this group is hidden.
    pcRows_ = build::pass_through(content, "PcRows", {{0, 26}, {220, 36}});
    caption(pcRows_, "ShowModTitle", "GlobalInfo_SettingDialog_ShowMod", 0);
    showMod_ = list(pcRows_, "ShowMod", 0);
    caption(pcRows_, "ResolutionTitle", "GlobalInfo_SettingDialog_Resolution", ROW);
    resolution_ = list(pcRows_, "Resolution", ROW);
    caption(content, "LanguageTitle", "GlobalInfo_SettingDialog_Language", 26 + 2 * ROW);
    language_ = list(content, "Language", 26 + 2 * ROW);
    caption(content, "BattleSpeedTitle", "GlobalInfo_SettingDialog_BattleSpeed", 26 + 3 * ROW);
    battleSpeed_ = list(content, "BattleSpeed", 26 + 3 * ROW);
    // Window sizes and language names are shown as they are.
    resolution_->set_items_translated(false);
    language_->set_items_translated(false);
    menu_parts::button(content, "CloseButton", "GlobalInfo_CloseModal_Close", {{86, 108}, {48, 14}})
        ->pressed.connect(this, "_on_SettingDialog_close",
                          [this] { settingDialog_->close_dialog(); });

    showMod_->item_selected.connect(this, &SettingManager::on_show_mod_selected);
    resolution_->item_selected.connect(this, &SettingManager::on_resolution_selected);
    language_->item_selected.connect(this, &SettingManager::on_language_selected);
    battleSpeed_->item_selected.connect(this, &SettingManager::on_speed_selected);
    settingDialog_->dialog_before_open.connect(this, "_on_SettingDialog_before_open", [this] {
        // The battle's speed switch may have changed the speed since.
        if (const DataManager* dm = services().data)
            battleSpeed_->select_by_id(dm->setting_battle_game_speed() >= 2.0 ? 2 : 1);
        if (AudioManager* audio = services().audio) audio->play_once_repeat_effect("PageTurn");
    });
}

// Runs each time the layer enters the tree, so every list is cleared before it is filled;
// otherwise its entries would double. Without a DataManager the controls show sound 8, speed 1,
// window mode 3, the first window size and English.
void SettingManager::fill_settings() {
    const DataManager* dm = services().data;
    const Utils* utils = services().utils;
    pcRows_->set_visible(!utils || utils->get_current_os() == "pc");
    const int64_t sound = dm ? dm->setting_sound() : 8;
    audio_->set_value(static_cast<double>(sound));
    if (services().reset_audio_sound_level) services().reset_audio_sound_level();

    battleSpeed_->clear();
    // The second argument is the item's id, which differs from its position: the first entry has
    // index 0 and id 1. The handlers receive an index and turn it into an id with item_id().
    battleSpeed_->add_item("GlobalInfo_SettingDialogRight_BattleSpeed_Select1", 1);
    battleSpeed_->add_item("GlobalInfo_SettingDialogRight_BattleSpeed_Select2", 2);
    // A list of two entries has to stand for any stored number: 2.0 and above show as the second,
    // everything lower as the first.
    battleSpeed_->select_by_id(dm && dm->setting_battle_game_speed() >= 2.0 ? 2 : 1);

    showMod_->clear();
    for (int i = 1; i <= 3; ++i)
        showMod_->add_item(dl::str("GlobalInfo_SettingDialogLeft_ShowMod_Select", i), i);
    const int64_t mode = dm ? dm->setting_show_mod() : 3;
    showMod_->select_by_id(static_cast<int>(mode));
    // Window mode 1 takes no window size, so the list is locked; on_show_mod_selected() applies
    // the same rule when the mode changes.
    resolution_->set_disabled(mode == 1);

    resolution_->clear();
    std::vector<std::string> sizes = resolution_list();
    const GameWindow* window = utils ? utils->window() : nullptr;
    // The full list stays in use when there is no window or the screen reports a size of zero.
    if (window) {
        const dl::Vec2 screen = window->screen_size();
        if (screen.x > 0 && screen.y > 0)
            sizes = resolutions_for_screen(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
    for (size_t i = 0; i < sizes.size(); ++i)
        resolution_->add_item(sizes[i], static_cast<int>(i) + 1);
    const std::string stored = dm ? dm->setting_resolution() : "";
    // The first entry is the fallback, and the loop replaces it when a text equals the stored
    // size. On a 1920x1080 screen a stored "1920x1080" is not among the entries, so the list shows
    // 1600x900.
    resolution_->select(0);
    for (int i = 0; i < resolution_->item_count(); ++i)
        if (resolution_->item_text(i) == stored) resolution_->select(i);

    language_->clear();
    language_->add_item("English", 1);
    language_->add_item("简体中文", 2);
    // Any stored language other than "zh" shows as English.
    language_->select_by_id(dm && dm->setting_trans() == "zh" ? 2 : 1);
}

void SettingManager::_enter_tree() {
    fill_settings();
    set_process(true);
    if (tree())
        tree()->focus_changed.connect(this, "on_focus_changed",
                                      [this](bool focused) { on_focus_changed(focused); });
}

void SettingManager::_exit_tree() {
    // The name must be the one used in _enter_tree(), since it identifies the connection to
    // remove.
    if (tree()) tree()->focus_changed.disconnect(this, "on_focus_changed");
    // The answer set in _process() captures this, so it is withdrawn before the layer can go away.
    if (services().load) services().load->clear_close_request_answer(this);
}

// Compares rectangles and does not ask whether the button is visible. If it did, hiding the button
// would change the answer and the button would flicker from frame to frame.
bool SettingManager::button_covered() const {
    LoadManager* load = services().load;
    if (!load) return false;
    const dl::Rect2 place = settingButton_->canvas_rect();
    for (const DialogStack::Entry& entry : load->dialogOpenedCacheList) {
        // The cast gives null for an entry whose object is gone or is not a DialogConatiner, and
        // such entries are skipped.
        const auto* dialog = dynamic_cast<const DialogConatiner*>(entry.get());
        if (!dialog || !dialog->is_visible_in_tree() || !dialog->Bg()) continue;
        if (dialog->Bg()->canvas_rect().intersects(place)) return true;
    }
    return false;
}

void SettingManager::_process(double) {
    // The button gives way to an open dialog whose panel reaches its place:
    // drawn above every screen, it would stand over that dialog's own
    // controls (the menu still opens by the cancel key or the back button).
    dl::Node* scene = tree() ? tree()->current_scene() : nullptr;
    const std::string kind = check_current_root_scene();
    // Worked out on every frame, ahead of the early return below, because a dialog can open or
    // close while the screen stays the same.
    settingButton_->set_visible(!kind.empty() && !button_covered());
    // The rest acts when the screen changes: the screen's node or its kind.
    if (scene == lastScene_ && kind == lastKind_) return;
    // Kept only for comparison and never dereferenced, so it does no harm that the screen it
    // points to may have been freed.
    lastScene_ = scene;
    lastKind_ = kind;
    LoadManager* load = services().load;
    if (!load) return;
    // The close request and the back button open the menu on the game
    // screens (the dialog stack closes its top dialog first).
    if (kind.empty())
        load->clear_close_request_answer(this);
    else
        load->set_close_request_answer(this, [this] { open_setting_dialog(); });
}

// Looks for the nodes by name directly under the root. If both are present, "Home" wins.
std::string SettingManager::check_current_root_scene() const {
    if (!tree()) return "";
    if (tree()->root()->get_node_or_null("Home")) return "Home";
    if (tree()->root()->get_node_or_null("Battle")) return "Battle";
    return "";
}

// Covers the menu, the settings and the give-up confirmation; the handbook and the tutorial page
// do not count.
bool SettingManager::is_opened() const {
    return closeModal_->visible() || settingDialog_->visible() || backHomeModal_->visible();
}

void SettingManager::open_setting_dialog() {
    const std::string kind = check_current_root_scene();
    if (kind.empty()) return;
    // Decided at each opening, since one button serves both screens and the answer can change
    // during a battle.
    backHomeBtn_->set_visible(kind == "Battle" && back_home_allowed());
    closeModal_->open_dialog("center");
    // Only a battle is paused. Over the camp pausedBattle_ stays null, and closing the menu then
    // has nothing to release.
    if (kind == "Battle") set_pause(true);
}

// Checks no screen and pauses nothing, unlike open_setting_dialog().
void SettingManager::open_settings() {
    settingDialog_->open_dialog("center");
}

void SettingManager::_on_CloseButton_pressed() {
    if (closeModal_->visible()) closeModal_->close_dialog();
}

void SettingManager::on_menu_closed() {
    set_pause(false);
}

// Pausing acts on the battle the services name now, while releasing acts on the one remembered at
// that time. The two can differ when the screen changed while the menu was open.
void SettingManager::set_pause(bool paused) {
    if (paused) {
        BattleStage* battle = battle_stage();
        if (!battle) return;
        pausedBattle_ = dynamic_cast<dl::Node*>(battle);
        battle->set_menu_pause(true);
        return;
    }
    // The battle that was paused, when it is still there.
    auto* was = dynamic_cast<BattleStage*>(pausedBattle_.get());
    // Cleared once the pointer has been read, so a second close finds nothing and does not release
    // the battle twice.
    pausedBattle_ = nullptr;
    if (was) was->set_menu_pause(false);
}

// Without Utils the task id cannot be checked, and the battle's own may_give_up() decides alone.
bool SettingManager::back_home_allowed() const {
    BattleStage* battle = battle_stage();
    if (!battle) return false;
    // The prologue's run cannot be given up.
    const Utils* utils = services().utils;
    if (utils && utils->get_current_battle_task_id() == "1001") return false;
    return battle->may_give_up();
}

bool SettingManager::battle_is_moving() const {
    BattleStage* battle = battle_stage();
    return battle && battle->is_moving();
}

// Acts on the loss of focus only; regaining it leaves the menu open and the battle paused until
// the player closes it.
void SettingManager::on_focus_changed(bool focused) {
    if (focused || !tree()) return;
    LoadManager* load = services().load;
    // With a dialog already open the player is not in the middle of play, and the menu would land
    // on top of it.
    if (load && load->has_open_dialog()) return;
    if (check_current_root_scene() != "Battle" || !battle_is_moving()) return;
    open_setting_dialog();
}

// The running tutorial and story are stopped before the scene change is requested. The menu closes
// last, and its close handler releases the battle only if pausedBattle_ still refers to one.
void SettingManager::to_main_menu() {
    if (TutorialControl* tutorials = services().tutorials) tutorials->clear_and_close_tutorial();
    if (StoryAnimControl* story = services().story_anim) story->check_and_stop_unfinished_story();
    if (LoadManager* load = services().load) load->goto_scene(LoadManager::MAIN_MENU, "line");
    closeModal_->close_dialog();
}

void SettingManager::button_sound() {
    if (AudioManager* audio = services().audio) audio->play_once_repeat_effect("ButtonPressed");
}

void SettingManager::on_speed_selected(int index) {
    const DataManager* dm = services().data;
    // Converts the id back to a speed: id 2 gives 2.0, anything else 1.0. Both are exact as
    // doubles, so the comparison with the stored value is reliable, and choosing the current speed
    // again saves nothing.
    const double speed = battleSpeed_->item_id(index) == 2 ? 2.0 : 1.0;
    if (dm && dm->setting_battle_game_speed() != speed)
        if (FlowManager* flow = services().flow) flow->save_battle_game_speed(speed);
    button_sound();
}

// The flag is ignored, so the level is saved and the sound played even when the slider ends where
// it began.
void SettingManager::on_audio_drag_ended(bool) {
    if (FlowManager* flow = services().flow)
        flow->save_main_menu_audio_sounds(static_cast<int64_t>(audio_->value()));
    button_sound();
}

void SettingManager::on_show_mod_selected(int index) {
    const int mode = showMod_->item_id(index);
    resolution_->set_disabled(mode == 1);
    if (FlowManager* flow = services().flow) flow->save_main_menu_show_mod(mode);
    Utils* utils = services().utils;
    const DataManager* dm = services().data;
    // On leaving mode 1 the window may not have the stored size. The current size is written in
    // the stored form, for example "1600x900", so that the two compare as text, and the size is
    // set only when they differ.
    if (mode != 1 && utils && utils->window() && dm) {
        const dl::Vec2 size = utils->window()->size();
        const std::string now = dl::str(static_cast<int>(size.x), "x", static_cast<int>(size.y));
        if (now != dm->setting_resolution()) utils->set_game_resolution(dm->setting_resolution());
    }
    button_sound();
}

void SettingManager::on_resolution_selected(int index) {
    if (FlowManager* flow = services().flow)
        flow->save_main_menu_resolution(resolution_->item_text(index));
    button_sound();
}

void SettingManager::on_language_selected(int index) {
    const std::string trans = language_->item_id(index) == 2 ? "zh" : "en";
    // The translated data is rebuilt from the tables first, so it is already in the new language
    // when the choice is saved and the links below are told to follow.
    if (DataManager* dm = services().data)
        dm->TRANS_STATIC_DATA_METHODS.init_trans_data(dm->tables(), trans);
    if (FlowManager* flow = services().flow) flow->save_main_menu_translation(trans);
    // The container is looked up under MainMenu and may be absent; the cast then gives null and
    // nothing is called.
    if (edition::is_demo() && tree())
        if (auto* links = dynamic_cast<LanguageFollower*>(
                tree()->root()->get_node_or_null("MainMenu/DemoLinkTagContainer")))
            links->follow_language();
    button_sound();
}
