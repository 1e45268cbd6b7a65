#pragma once
// The application object: owns the global services, creates them once each
// in their start-up order, and makes them reachable through `services()`.

#include <memory>
#include <string>

#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/MobileManager.h"
#include "Scripts/Global/Utils.h"

namespace dl {
class MainLoop;
class SceneTree;
} // namespace dl

class AudioManager;
class GameWindow;
class LoadManager;
class LoadScene;
class ToastManager;
class TutorialManager;

class App {
public:
    App();
    ~App();

    // Starts every service in order and switches to the first screen.
    // False, with the reason, when the game cannot start (a broken table).
    bool start(dl::SceneTree& tree, dl::MainLoop* loop, GameWindow* window, std::string* error);

    // Starts on the developer's gallery instead of the main menu (the
    // executable's --gallery); the screen exists only then.
    void set_gallery(bool on) { gallery_ = on; }
    // Starts in a battle built from this battle-run record file (the
    // executable's --start-battle; "" for the main menu).
    void set_start_battle(std::string file) { startBattle_ = std::move(file); }
    // With a start battle: its first fight starts once the party stands
    // (the executable's --start-fight).
    void set_start_fight(bool on);
    // Starts in this language ("zh" or "en") as if the player had chosen it
    // in the settings, saved with the archive's next save (the executable's
    // --locale; "" keeps the archive's).
    void set_locale(std::string locale) { locale_ = std::move(locale); }

    DataManager& data() { return data_; }
    Utils& utils() { return utils_; }
    FlowManager& flow() { return flow_; }
    BattleManager& battle() { return battle_; }
    MobileManager& mobile() { return mobile_; }
    // The services that live in the tree (under its root, beside the screen).
    LoadManager* load() const { return load_; }
    LoadScene* load_scene() const { return load_scene_; }
    AudioManager* audio() const { return audio_; }
    TutorialManager* tutorials() const { return tutorials_; }
    ToastManager* toasts() const { return toasts_; }

private:
    // In start-up order.
    Utils utils_;
    DataManager data_;
    FlowManager flow_;
    BattleManager battle_;
    LoadManager* load_ = nullptr;
    LoadScene* load_scene_ = nullptr;
    AudioManager* audio_ = nullptr;
    TutorialManager* tutorials_ = nullptr;
    ToastManager* toasts_ = nullptr;
    MobileManager mobile_;
    bool gallery_ = false;
    std::string startBattle_;
    bool startFight_ = false;
    std::string locale_;
};
