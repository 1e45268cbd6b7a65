#include "Scripts/Global/App.h"

#include "Scenes/Battle/BattleDevStart.h"
#include "Scenes/Battle/RoleComponents/SacredCard.h"
#include "Scenes/FristScreen/FristScreen.h"
#include "Scenes/Gallery/Gallery.h"
#include "Scenes/LoadScene/LoadScene.h"
#include "Scenes/Overlays/SettingManager/SettingManager.h"
#include "Scenes/Overlays/TestTool/TestTool.h"
#include "Scenes/Overlays/TutorialManager/TutorialManager.h"
#include "Scenes/Screens.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/LoadManager.h"
#include "Scripts/Global/PlaceholderRule.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StoryAnimManager/StoryAnimManager.h"
#include "Scripts/Global/TextRules.h"
#include "Scripts/Global/ToastManager/ToastManager.h"
#include "engine/core/log.h"
#include "engine/core/main_loop.h"
#include "engine/core/paths.h"
#include "engine/core/scene_tree.h"
#include "engine/io/scene_registry.h"
#include "engine/text/translation.h"

App::App() = default;

App::~App() {
    services() = Services{};
    // The start-the-first-fight wish belongs to this run of the game: a game
    // started after it in the same process (the tests start many) must not
    // have its rooms' fights start by themselves.
    set_dev_start_fight(false);
}

bool App::start(dl::SceneTree& tree, dl::MainLoop* loop, GameWindow* window, std::string* error) {
    Services& s = services();
    s.tree = &tree;
    s.loop = loop;
    s.utils = &utils_;
    utils_.set_window(window);

    // The game's folders and unit ids for the placeholders of missing
    // pictures, before anything is drawn.
    install_game_placeholder_rule();

    // Texts first: every service may show one.
    dl::load_translations();
    install_game_text_rules();

    // The data service starts before audio and settings, which read the
    // sound level from the loaded archive.
    // The card classes are checked against the card table with the tables.
    if (!data_.load_tables(dl::resource_dir(), error, {sacred_card_class_check()})) return false;
    s.tables = &data_.tables();
    s.data = &data_;
    data_.start();
    if (!locale_.empty()) {
        if (!DataManager::valid_trans(dl::Record(locale_))) {
            if (error) *error = dl::str("no language \"", locale_, "\" (zh or en)");
            return false;
        }
        data_.archivedGameDataList["trans"] = locale_;
        data_.TRANS_STATIC_DATA_METHODS.init_trans_data(data_.tables(), locale_);
    }
    // The saves of a frame go to the writer at its end; its answers reach the
    // game at the start of a frame. The headless game waits for the writer
    // before each frame (outside the frame's time), so that it plays the
    // same however fast the writer is.
    if (loop) {
        if (loop->headless())
            loop->set_frame_gate([this](dl::SceneTree&) { data_.wait_for_writer(); });
        loop->add_pre_frame_hook([this](dl::SceneTree&) { data_.poll_saves(); });
        loop->add_post_frame_hook([this](dl::SceneTree&) { data_.flush_saves(); });
    }
    s.flow = &flow_;
    s.battle = &battle_;

    // The services that live in the tree stand under its root, before the
    // screen; the overlay draws above every screen.
    load_ = tree.root()->make_child<LoadManager>();
    s.load = load_;
    load_scene_ = tree.root()->make_child<LoadScene>();
    s.load_scene = load_scene_;
    audio_ = tree.root()->make_child<AudioManager>();
    s.audio = audio_;
    audio_->start();
    s.reset_audio_sound_level = [a = audio_] { a->reset_audio_sound_level(); };
    tutorials_ = tree.root()->make_child<TutorialManager>();
    toasts_ = tree.root()->make_child<ToastManager>();
    tree.root()->make_child<StoryAnimManager>();
    tree.root()->make_child<SettingManager>();
    if (TestTool::enabled()) tree.root()->make_child<TestTool>();

    mobile_.start();

    register_game_screens(dl::scene_registry());
    if (gallery_) {
        Gallery::register_screen(dl::scene_registry());
        load_->goto_scene(Gallery::PATH);
    } else if (!startBattle_.empty()) {
        set_dev_start_fight(startFight_);
        if (!start_battle_from_file(startBattle_, error)) return false;
    } else {
        load_->show_first_scene(FristScreen::PATH);
    }
    return true;
}

void App::set_start_fight(bool on) {
    startFight_ = on;
}
