#include "Scenes/Overlays/TestTool/TestTool.h"

#include <algorithm>
#include <cmath>

#include "Components/Common/BaseButton.h"
#include "Components/Common/Build.h"
#include "Components/Common/MenuParts.h"
#include "Components/Common/Theme.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scripts/Global/BattleStage.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/LoadManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TestGame.h"
#include "Scripts/Global/ToastQueue.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/controls.h"
#include "engine/ui/rich_text.h"

#ifndef DEWLANE_TEST_TOOL
#define DEWLANE_TEST_TOOL 0
#endif

namespace {

constexpr const char* ORIGIN = "[TestTool] ";
constexpr dl::Rect2 PANEL{{64, 16}, {160, 130}};
// The strip the tool takes (see the constructor): "FPS: 999" at most.
constexpr double FPS_WIDTH = 32;
// A pixel above the canvas's top: the glyphs end above the close buttons.
constexpr dl::Vec2 FPS_AT{288 - 2 - FPS_WIDTH, -1};
// One line of text, left of the rate, in the same strip.
constexpr dl::Rect2 OPEN_AT{{FPS_AT.x - 2 - 24, -1}, {24, 8}};

} // namespace

bool TestTool::enabled() {
    return DEWLANE_TEST_TOOL != 0;
}

TestTool::TestTool() : dl::CanvasLayer("TestTool", LAYER_TEST_TOOL) {
    // The rate and the button share the canvas's top 7 pixels at the
    // right, right of every top bar's counters (the camp's four-digit
    // stocks, the battle's dew) and above the dialogs' frames and close
    // buttons and the main menu's notice button; the rate's outline keeps
    // it readable over the sky. Nothing a player presses in a fight, the
    // role panels' skill items at the bottom right included, lies there.
    fps_ = build::plain_label(this, "GameInfoLabel", "FPS: 0\n", FPS_AT);
    fps_->set_size({FPS_WIDTH, theme::FONT_SIZE});
    fps_->set_align(dl::Label::Align::Right);
    fps_->set_mouse_filter(dl::MouseFilter::Ignore);
    fps_->set_outline_color(theme::SCENE_TEXT_OUTLINE);
    BaseButton* open = menu_parts::button(this, "TestToolButton", "TestTool_Open", OPEN_AT);
    dialog_ = build::dialog(this, "TestToolDialog", PANEL);
    menu_parts::dialog_panel(dialog_, PANEL);
    open->pressed.connect(this, "_on_TestToolButton_pressed", [this] {
        dialog_->open_dialog("center", {0, 0});
    });
    const struct {
        const char* name;
        const char* key;
        void (TestTool::*fn)();
    } buttons[] = {
        {"Button", "TestTool_Button", &TestTool::_on_Button_pressed},
        {"Button2", "TestTool_Button2", &TestTool::_on_Button2_pressed},
        {"Button3", "TestTool_Button3", &TestTool::_on_Button3_pressed},
        {"Button4", "TestTool_Button4", &TestTool::_on_Button4_pressed},
        {"Button5", "TestTool_Button5", &TestTool::_on_Button5_pressed},
        {"Button6", "TestTool_Button6", &TestTool::_on_Button6_pressed},
    };
    double y = 8;
    for (const auto& b : buttons) {
        menu_parts::button(dialog_->Content(), b.name, b.key, {{10, y}, {140, 14}})
            ->pressed.connect(this, b.fn);
        y += 16;
    }
    menu_parts::button(dialog_->Content(), "CloseButton", "GlobalInfo_CloseModal_Close",
                       {{56, 108}, {48, 14}})
        ->pressed.connect(this, "_on_CloseButton_pressed", [this] { dialog_->close_dialog(); });
    overwrite_ = menu_parts::confirm_dialog(this, "OverwriteModal", {288, 162});
    overwrite_->dialog_before_open.connect(this, "_on_OverwriteModal_before_open", [this] {
        overwrite_->get_node_as<dl::RichTextLabel>("Bg/Content/Text")
            ->set_translation_key("TestTool_OverwriteSlot4");
    });
    overwrite_->get_node_as<BaseButton>("Bg/Content/OkButton")
        ->pressed.connect(this, "_on_OverwriteModal_OkButton_pressed", [this] {
            overwrite_->close_dialog();
            write_test_game_and_restart();
        });
}

void TestTool::_enter_tree() {
    set_process(true);
}

bool TestTool::is_opened() const {
    return dialog_->visible() || overwrite_->visible();
}

void TestTool::_process(double delta) {
    // The frame rate over the last half second, as a whole number.
    fpsTime_ += delta;
    ++fpsFrames_;
    if (fpsTime_ < 0.5) return;
    fps_->set_text(dl::str("FPS: ", std::lround(fpsFrames_ / fpsTime_), "\n"));
    fpsTime_ = 0;
    fpsFrames_ = 0;
}

bool TestTool::in_battle() const {
    const DataManager* dm = services().data;
    return dm && dl::rec_str(dm->game_data, "scene", "") == "battle" && tree() &&
           tree()->root()->get_node_or_null("Battle");
}

void TestTool::_on_Button_pressed() {
    // Writing over a game in the fourth slot is asked first.
    const DataManager* dm = services().data;
    const bool used =
        dm && dl::rec_str(dm->slot_game_record(TEST_GAME_SLOT), "type", "empty") != "empty";
    if (used) {
        overwrite_->open_dialog("center");
        return;
    }
    write_test_game_and_restart();
}

void TestTool::write_test_game_and_restart() {
    DataManager* dm = services().data;
    std::string why;
    if (!dm || !write_test_game(*dm, &why)) {
        dl::log::warn(dl::str(ORIGIN, "the test game was not written: ", why));
        return;
    }
    if (LoadManager* load = services().load) load->goto_scene(LoadManager::MAIN_MENU, "line");
    dialog_->close_dialog();
}

void TestTool::_on_Button2_pressed() {
    if (ToastQueue* toasts = services().toasts) toasts->add_toast_info(dl::user_data_dir());
}

void TestTool::_on_Button3_pressed() {
    if (in_battle()) {
        if (BattleStage* battle = services().battle_stage) battle->add_test_dew(130);
    }
    dialog_->close_dialog();
}

void TestTool::_on_Button4_pressed() {
    if (FlowManager* flow = services().flow) flow->save_main_menu_resolution("432x243");
}

void TestTool::_on_Button5_pressed() {
    if (!in_battle()) return;
    // At most 10 hp each, never below 1 hp; a unit at 1 hp or dead is left.
    if (BattleStage* battle = services().battle_stage) battle->hurt_party(10);
    dialog_->close_dialog();
}

void TestTool::_on_Button6_pressed() {
    if (!in_battle()) return;
    if (BattleStage* battle = services().battle_stage) battle->heal_party(15);
    dialog_->close_dialog();
}
