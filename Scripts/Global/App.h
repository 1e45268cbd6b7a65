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

class GameWindow;

class App {
public:
    App();
    ~App();

    // Starts every service in order. False, with the reason, when the game
    // cannot start (a broken table).
    bool start(dl::SceneTree& tree, dl::MainLoop* loop, GameWindow* window, std::string* error);

    DataManager& data() { return data_; }
    Utils& utils() { return utils_; }
    FlowManager& flow() { return flow_; }
    BattleManager& battle() { return battle_; }
    MobileManager& mobile() { return mobile_; }

private:
    // In start-up order.
    Utils utils_;
    DataManager data_;
    FlowManager flow_;
    BattleManager battle_;
    MobileManager mobile_;
};
