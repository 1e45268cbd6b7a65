#pragma once
// The services that live in the tree (loading, overlay, audio) on a
// headless tree, reachable through services() as in the game.

#include <memory>

#include "Scenes/LoadScene/LoadScene.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/LoadManager.h"
#include "Scripts/Global/Services.h"
#include "engine/io/scene_registry.h"
#include "tests/support/headless.h"

struct TreeServices : testing_support::Headless {
    LoadManager* load = nullptr;
    LoadScene* overlay = nullptr;
    AudioManager* audio = nullptr;
    dl::SceneRegistry registry;

    TreeServices() {
        services().tree = tree.get();
        load = root()->make_child<LoadManager>();
        load->set_registry(&registry);
        overlay = root()->make_child<LoadScene>();
        audio = root()->make_child<AudioManager>();
        services().load = load;
        services().load_scene = overlay;
        services().audio = audio;
        audio->start();
    }
    ~TreeServices() {
        services().load = nullptr;
        services().load_scene = nullptr;
        services().audio = nullptr;
        services().tree = nullptr;
    }
};
