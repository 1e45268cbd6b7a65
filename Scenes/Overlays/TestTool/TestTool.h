#pragma once
// The developer's test tool: a layer above everything with the frame rate
// and a button that opens the test dialog. Its six buttons write the
// prepared test game into the fourth save slot (asking first when that slot
// holds a game), show the data folder, give dew in a battle, set a small
// window size, and hurt or heal the party in a battle.
//
// It changes saves and the window, so it exists only in builds with the
// setting DEWLANE_TEST_TOOL (on in the Debug test build, off in the
// default Release build): `TestTool::enabled()`.

#include "Scripts/Global/Layers.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/TestToolControl.h"
#include "engine/render/canvas_item.h"

class BaseButton;
class DialogConatiner;
namespace dl {
class Label;
}

class TestTool : public dl::CanvasLayer, public TestToolControl {
public:
    // Whether this build has the tool.
    static bool enabled();

    TestTool();
    const char* class_name() const override { return "TestTool"; }

    bool is_opened() const override;
    DialogConatiner* TestToolDialog() const { return dialog_; }
    DialogConatiner* OverwriteModal() const { return overwrite_; }
    dl::Label* GameInfoLabel() const { return fps_; }

    // The dialog's buttons.
    void _on_Button_pressed();
    void _on_Button2_pressed();
    void _on_Button3_pressed();
    void _on_Button4_pressed();
    void _on_Button5_pressed();
    void _on_Button6_pressed();

    void _enter_tree() override;
    void _process(double delta) override;

private:
    void write_test_game_and_restart();
    bool in_battle() const;

    dl::Label* fps_ = nullptr;
    DialogConatiner* dialog_ = nullptr;
    DialogConatiner* overwrite_ = nullptr;
    double fpsTime_ = 0;
    int fpsFrames_ = 0;
    ServiceSlot<TestToolControl> slot_{this, SLOT_TEST_TOOL, this};
};
