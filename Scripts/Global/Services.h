#pragma once
// The running game's global services, created once each by the application
// object in its start-up order and reachable by their names through
// `services()`. Tests fill in only what they need.
//
// The entries that a screen or a later service fills (the camp's top bar, the
// battle's holders, the toast, tutorial, story, settings and test-tool
// services) are set and cleared by a `ServiceSlot` guard and read with
// `need_service` (Scripts/Global/ServiceSlot.h), so no pointer outlives its
// owner and a missing one is reported the same way everywhere.

#include <functional>
#include <string_view>

#include "engine/core/record.h"

class StaticTables;
class DataManager;
class FlowManager;
class AudioManager;
class BattleManager;
class LoadManager;
class LoadScene;
class BattleUnitHolder;
class HomeLiveCounts;
class BattleRewardCounts;
class StoryAnimControl;
class Utils;
class ToastQueue;
class TutorialControl;
class SettingsControl;
class TestToolControl;
namespace dl {
class MainLoop;
class SceneTree;
} // namespace dl

struct Services {
    StaticTables* tables = nullptr;
    DataManager* data = nullptr;
    FlowManager* flow = nullptr;
    BattleManager* battle = nullptr;
    LoadManager* load = nullptr;
    LoadScene* load_scene = nullptr;
    AudioManager* audio = nullptr;
    Utils* utils = nullptr;
    // The camp's top bar while the camp is shown, else null.
    HomeLiveCounts* home_counts = nullptr;
    // The battle's rewards bar while a battle scene is shown, else null.
    BattleRewardCounts* battle_rewards = nullptr;
    // The story animation service, once it runs (the gallery stands in for
    // it while shown).
    StoryAnimControl* story_anim = nullptr;
    // Brings the audio service's sound level to the archive's `sound`
    // (reset_audio_sound_level); empty while there is no audio service.
    std::function<void()> reset_audio_sound_level;
    // The battle's unit holder while a battle scene is shown, else null.
    BattleUnitHolder* battle_units = nullptr;
    dl::MainLoop* loop = nullptr;
    dl::SceneTree* tree = nullptr;
    // The queue of toasts (add_toast_info), once the toast service runs.
    ToastQueue* toasts = nullptr;
    // The tutorial service, once it runs.
    TutorialControl* tutorials = nullptr;
    // The settings service (the in-game menu), once it runs.
    SettingsControl* settings = nullptr;
    // The developer's test tool, once it runs.
    TestToolControl* test_tool = nullptr;
};

Services& services();

// The static table registered under `name` ("ROLE_SKILL_DATA"); an empty
// dictionary (and a logged error) when there is no registry or no such table.
const dl::Record& table(std::string_view name);
// The registry of static tables, what the method libraries are handed; an
// empty registry (and a logged error) when there is none.
const StaticTables& static_tables();
