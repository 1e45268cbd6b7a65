#pragma once
// The handbook of the in-game menu, headless with fixed frames: the catalog
// dialog with its enemy detail on a canvas layer, a new handbook record, and
// the road and weather previews registered (their cells play them). The
// deriving fixture adds what it needs (a tutorial page, a card detail) in
// `add_parts` before the first frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Components/Common/Build.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Road/RoadBuffContainer.h"
#include "Scenes/Battle/Weather/WeatherPanel.h"
#include "Scenes/Overlays/SettingManager/HandbookPages.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "engine/io/scene_registry.h"
#include "engine/render/canvas_item.h"
#include "tests/support/game_tables.h"
#include "tests/support/headless.h"

namespace handbook_test {

struct HandbookWorld : ::testing::Test {
    testing_support::Headless s;
    DataManager dm;
    dl::CanvasLayer* layer = nullptr;
    CatalogContent* catalog = nullptr;
    EnemyDetailContent* enemy = nullptr;
    DialogConatiner* enemyDialog = nullptr;

    virtual void add_parts() {}

    void SetUp() override {
        test_tables::give_tables(dm);
        services().tables = &dm.tables();
        services().data = &dm;
        register_weather_effects(dl::scene_registry());
        register_road_buff_effects(dl::scene_registry(), dm.tables());
        dm.handbook_data = dm.build_new_handbook(0);
        layer = s.root()->make_child<dl::CanvasLayer>("SettingManager", 30);
        auto* cd = build::dialog(layer, "CatalogDialog", {{4, 6}, {280, 150}});
        catalog = cd->set_content(std::make_unique<CatalogContent>());
        enemyDialog = build::dialog(layer, "EnemyDetailDialog", {{18, 12}, {252, 140}});
        enemy = enemyDialog->set_content(std::make_unique<EnemyDetailContent>());
        catalog->attach(cd, enemyDialog, enemy);
        add_parts();
        s.frames(1);
    }
    void TearDown() override {
        s.tree.reset();
        services() = Services{};
    }
    void see_tutorial(const std::string& key) {
        dm.handbook_data["tutorial"][key] = {{"now", 1}, {"max", 1}};
    }
};

} // namespace handbook_test
