// The autoplay bot's eyes and hands: which buttons a press would reach, the
// choice among a dialog's buttons (never the ones that leave the game), the
// same choices from the same seed, and its acts arriving through the input
// path.

#include <gtest/gtest.h>

#include <algorithm>

#include "Components/Common/Build.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scripts/Autoplay/Autoplay.h"
#include "Scripts/Autoplay/AutoplayPolicy.h"
#include "Scripts/Autoplay/BotView.h"
#include "Scripts/Global/Layers.h"
#include "engine/core/random.h"
#include "engine/ui/button.h"
#include "engine/ui/controls.h"
#include "tests/support/headless.h"

using testing_support::Headless;

namespace {

dl::Button* button(dl::Node* parent, const char* name, dl::Vec2 at) {
    auto* b = parent->make_child<dl::Button>(name);
    b->set_position(at);
    b->set_size({40, 16});
    return b;
}

class NoRuns : public BotRunEvents {
public:
    void run_started() override { ++started; }
    void run_ended(bool) override {}
    int started = 0;
};

// An open dialog with its panel on the middle of the canvas.
DialogConatiner* open_dialog(Headless& h, dl::Node* layer) {
    DialogConatiner* d = build::dialog(layer, "SomeDialog", {{44, 21}, {200, 120}});
    d->open_dialog("center");
    h.frames(30);
    return d;
}

std::vector<std::string> names(const std::vector<BotTarget>& ts) {
    std::vector<std::string> out;
    for (const auto& t : ts)
        out.push_back(t.node->name());
    return out;
}

} // namespace

TEST(AutoplayView, OnlyButtonsAPressWouldReachCount) {
    Headless h;
    auto* screen = h.root()->make_child<dl::CanvasLayer>("GUI", LAYER_GUI);
    button(screen, "Play", {10, 10});
    auto* disabled = button(screen, "Locked", {60, 10});
    disabled->set_disabled(true);
    auto* hidden = button(screen, "Hidden", {110, 10});
    hidden->set_visible(false);
    h.frames(1);
    BotView view(*h.tree);
    EXPECT_EQ(names(view.buttons()), (std::vector<std::string>{"Play"}));

    // A dialog's cover over the screen takes the press: the screen's button
    // is out of reach, the dialog's is on top.
    auto* dialogs = h.root()->make_child<dl::CanvasLayer>("Dialog", LAYER_DIALOGS);
    auto* cover = dialogs->make_child<dl::ColorRect>("Cover");
    cover->set_size({288, 162});
    button(dialogs, "Close", {100, 100});
    h.frames(1);
    EXPECT_EQ(names(view.buttons()), (std::vector<std::string>{"Close"}));
    BotTarget t;
    EXPECT_FALSE(view.reachable("GUI/Play", t));
    ASSERT_TRUE(view.reachable("Dialog/Close", t));
    EXPECT_EQ(t.point, dl::Vec2(120, 108));
    EXPECT_EQ(t.layer, LAYER_DIALOGS);
}

TEST(AutoplayPolicy, ADialogsChoiceNeverLeavesTheGameAndRepeatsWithItsSeed) {
    Headless h;
    h.tree->set_canvas_size({288, 162});
    auto* dialogs = h.root()->make_child<dl::CanvasLayer>("Dialog", LAYER_DIALOGS);
    // A button of the screen under the dialog is never chosen.
    button(h.root()->make_child<dl::CanvasLayer>("GUI", LAYER_GUI), "PlayButton", {250, 140});
    DialogConatiner* dialog = open_dialog(h, dialogs);
    button(dialog->Content(), "QuitButton", {0, 0});
    button(dialog->Content(), "DeleteButton", {0, 20});
    button(dialog->Content(), "ConfirmButton", {0, 40});
    button(dialog->Content(), "NextButton", {0, 60});
    // The developer's tool floats above every dialog: never pressed.
    auto* tools = h.root()->make_child<dl::CanvasLayer>("TestTool", 110);
    button(tools, "TestToolButton", {200, 0});
    h.frames(1);
    BotView view(*h.tree);
    auto choices = [&](uint64_t seed) {
        dl::Random rng(seed);
        AutoplayPolicy policy(false);
        NoRuns events;
        std::vector<std::string> pressed;
        for (int i = 0; i < 40; ++i) {
            BotAct a = policy.decide(view, rng, events);
            EXPECT_EQ(a.kind, BotAct::Kind::Tap) << a.what;
            pressed.push_back(a.what.substr(a.what.rfind('/') + 1));
        }
        return pressed;
    };
    const std::vector<std::string> first = choices(7);
    for (const std::string& name : first)
        EXPECT_TRUE(name == "ConfirmButton" || name == "NextButton") << "pressed " << name;
    EXPECT_NE(std::count(first.begin(), first.end(), "ConfirmButton"), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), "NextButton"), 0);
    EXPECT_EQ(choices(7), first);
}

TEST(AutoplayDriver, ATapArrivesAsAPressAndAReleaseOnTheNextFrame) {
    Headless h;
    h.tree->set_canvas_size({288, 162});
    auto* dialogs = h.root()->make_child<dl::CanvasLayer>("Dialog", LAYER_DIALOGS);
    auto* ok = button(open_dialog(h, dialogs)->Content(), "OkButton", {20, 20});
    int pressed = 0;
    ok->pressed.connect(ok, "count", [&] { ++pressed; });
    h.frames(1);
    Autoplay bot(AutoplayOptions{1, false, 3}, nullptr);
    for (int i = 0; i < 4; ++i) {
        bot.before_frame(*h.tree);
        h.frames(1);
    }
    EXPECT_GE(pressed, 1);
    EXPECT_FALSE(bot.finished());
}
