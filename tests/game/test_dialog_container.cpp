/*
 * Drives DialogConatiner and its buttons in a scene tree, stepping frames by hand and comparing
 * place, scale, opacity and signals at chosen frames. A dialog joins dialogOpenedCacheList when
 * its opening animation finishes and leaves it when its closing animation does, and several tests
 * turn on that timing. A "center" animation lasts 12 frames, so a wait of 15 outlasts it, while a
 * wait of 2 to 5 lands in the middle of one.
 */
#include <gtest/gtest.h>

#include "Components/Common/BaseButton.h"
#include "Components/Dialog/DialogConatiner.h"
#include "tests/support/global_services.h"

using dl::Vec2;

namespace {

struct Dialogs : ::testing::Test {
    TreeServices s;
    std::vector<std::string> events;

    // The panel rect starts at (40, 20) and measures 100 by 60, so its centre is (90, 50) inside
    // the dialog. The four signals append "name:signal" to events as they fire, which lets a test
    // check their order and their number in one comparison.
    DialogConatiner* make(const std::string& name, Vec2 at = {10, 5}) {
        auto d = std::make_unique<DialogConatiner>(name);
        d->set_position(at);
        d->set_panel_rect({{40, 20}, {100, 60}});
        auto* raw = s.root()->add(std::move(d));
        for (auto* sig : {&raw->dialog_before_open, &raw->dialog_after_open,
                          &raw->dialog_before_close, &raw->dialog_after_close})
            sig->connect(raw, [this, name, sig] { events.push_back(name + ":" + sig->name()); });
        return raw;
    }
    // Compares addresses and stops at the first match, so a dialog listed twice looks the same as
    // one listed once. Tests about duplicates check the list's size instead.
    bool on_stack(DialogConatiner* d) {
        for (const auto& e : s.load->dialogOpenedCacheList)
            if (e.get() == d) return true;
        return false;
    }
    // Press and release are both queued before the one frame runs, so the whole tap has been
    // handled on return, but an animation it starts has barely begun.
    void press(Vec2 at) {
        s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchPress, at, 0));
        s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchRelease, at, 0));
        s.frames(1);
    }
    void key(const char* name) {
        s.tree->push_input(dl::InputEvent::key_event(name, true));
        s.tree->push_input(dl::InputEvent::key_event(name, false));
        s.frames(1);
    }
};

} // namespace

TEST_F(Dialogs, TheThreeOpeningsEndAtTheirPlacesAndScales) {
    struct Case {
        // Doubles as the dialog's name, so the expected events are prefixed with the opening type.
        const char* type;
        Vec2 startP;
        Vec2 first_position; // where the dialog stands when the opening starts
        Vec2 first_scale;
        int frames; // its length
    } cases[] = {
        // The panel's centre (90, 50 inside the dialog) stands on the point.
        {"default", {200, 100}, {110, 50}, {0.6, 0.6}, 12},
        {"dirline", {0, -15}, {0, -15}, {1, 1}, 18},
        {"center", {77, 77}, {10, 5}, {0.6, 0.6}, 12},
    };
    for (const auto& c : cases) {
        events.clear();
        auto* d = make(c.type);
        d->open_dialog(c.type, c.startP);
        EXPECT_TRUE(d->visible());
        EXPECT_TRUE(d->position().is_equal_approx(c.first_position)) << c.type;
        EXPECT_TRUE(d->scale().is_equal_approx(c.first_scale)) << c.type;
        EXPECT_NEAR(d->modulate().a, 0.2, 0.01);
        if (std::string(c.type) == "default") {
            // With the dialog at (110, 50), the panel centre lands on (110 + 90, 50 + 50) = (200,
            // 100) although the scale is 0.6. That works only if scaling leaves the panel centre
            // where it is.
            Vec2 centre = d->global_transform().xform({90, 50});
            EXPECT_TRUE(centre.is_equal_approx(c.startP)) << "panel centre on the point";
        }
        // Stopping one frame short pins the exact length: a 12-frame opening must be unfinished
        // after frame 11 and finished after frame 12. The closing below is measured the same way.
        s.frames(c.frames - 1);
        EXPECT_FALSE(on_stack(d)) << c.type << ": not on the stack while opening";
        s.frames(1);
        EXPECT_TRUE(d->position().is_equal_approx({10, 5})) << c.type;
        EXPECT_TRUE(d->scale().is_equal_approx({1, 1})) << c.type;
        EXPECT_NEAR(d->modulate().a, 1.0, 1e-9);
        EXPECT_TRUE(on_stack(d)) << c.type;
        EXPECT_FALSE(d->DisableMask()->visible());
        // Closing mirrors the opening and ends transparent and hidden.
        d->close_dialog();
        EXPECT_FALSE(d->Mask()->visible()) << "the dimming goes at once";
        s.frames(c.frames - 1);
        EXPECT_TRUE(on_stack(d)) << c.type << ": still on the stack while closing";
        s.frames(1);
        EXPECT_FALSE(d->visible());
        EXPECT_FALSE(on_stack(d));
        EXPECT_NEAR(d->modulate().a, 0.0, 1e-9);
        // A "center" dialog opens at its own place, so there is no start position to return to; in
        // the same way "dirline" keeps its scale of 1 and is left out of the scale check.
        if (std::string(c.type) != "center") {
            EXPECT_TRUE(d->position().is_equal_approx(c.first_position)) << c.type;
        }
        if (std::string(c.type) != "dirline") {
            EXPECT_TRUE(d->scale().is_equal_approx({0.6, 0.6})) << c.type;
        }
        std::string n = c.type;
        EXPECT_EQ(events, (std::vector<std::string>{
                              n + ":dialog_before_open", n + ":dialog_after_open",
                              n + ":dialog_before_close", n + ":dialog_after_close"}));
        // The freed dialog needs a frame to go, so the next case starts without it.
        d->queue_free();
        s.frames(1);
    }
}

TEST_F(Dialogs, RepeatedOpenAndCloseAreIgnored) {
    auto* d = make("A");
    d->close_dialog(); // closed already
    EXPECT_TRUE(events.empty());
    d->open_dialog("center");
    s.frames(3);
    // Three frames into twelve, so this call meets a running opening. The later "default" call
    // meets a finished one and must not move the dialog or fire signals again.
    d->open_dialog("center"); // still opening
    s.frames(20);
    d->open_dialog("default", {1, 1}); // open
    EXPECT_EQ(events, (std::vector<std::string>{"A:dialog_before_open", "A:dialog_after_open"}));
    EXPECT_EQ(s.load->dialogOpenedCacheList.size(), 1u);
    d->close_dialog();
    s.frames(3);
    d->close_dialog();
    s.frames(20);
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(Dialogs, ReopenedWhileClosingStandsOnTheStackOnce) {
    auto* d = make("A");
    d->open_dialog("center");
    s.frames(15);
    d->close_dialog();
    s.frames(5);
    // Five frames into the closing the dialog is still listed, so finishing this second opening
    // must not add another entry.
    d->open_dialog("center");
    s.frames(15);
    EXPECT_EQ(s.load->dialogOpenedCacheList.size(), 1u);
    EXPECT_TRUE(d->visible());
    EXPECT_NEAR(d->modulate().a, 1.0, 1e-9);
}

TEST_F(Dialogs, AMaskPressClosesOnlyWhenTheDialogAsks) {
    auto* d = make("A");
    d->open_dialog("center");
    s.frames(15);
    // With the dialog at (10, 5) the panel covers x 50 to 150 and y 25 to 85. This point lies
    // outside it, and (80, 60) lies inside.
    press({280, 150}); // outside the panel, on the mask
    s.frames(15);
    EXPECT_TRUE(d->visible());
    d->hasPressedMaskToClose = true;
    press({80, 60}); // on the panel: not the mask
    s.frames(15);
    EXPECT_TRUE(d->visible());
    press({280, 150});
    s.frames(15);
    EXPECT_FALSE(d->visible());
}

TEST_F(Dialogs, CancelBackAndCloseRequestsCloseTheTopDialogOnly) {
    auto* a = make("A");
    auto* b = make("B");
    a->open_dialog("center");
    s.frames(15);
    b->open_dialog("center");
    s.frames(15);
    key("Escape");
    // tweenType changes as soon as the closing starts, long before the dialog leaves the stack.
    EXPECT_EQ(b->tweenType(), "close");
    EXPECT_EQ(a->tweenType(), "open");
    key("Escape"); // B is still closing and on top: nothing more
    EXPECT_EQ(a->tweenType(), "open");
    s.frames(15);
    EXPECT_FALSE(on_stack(b));
    s.tree->notify_back_request();
    EXPECT_EQ(a->tweenType(), "close");
    s.frames(15);
    EXPECT_TRUE(s.load->dialogOpenedCacheList.empty());
    // With no dialog open the cancel key opens nothing and the close request
    // goes to the screen (here: quits).
    key("Escape");
    EXPECT_FALSE(s.tree->quit_requested());
    s.tree->notify_close_request();
    EXPECT_TRUE(s.tree->quit_requested());
}

TEST_F(Dialogs, ACloseRequestWhileADialogOpensGoesToTheScreen) {
    auto* a = make("A");
    a->open_dialog("center");
    s.frames(2); // not on the stack yet
    s.tree->notify_close_request();
    EXPECT_TRUE(s.tree->quit_requested());
    EXPECT_EQ(a->tweenType(), "open");
}

TEST_F(Dialogs, AFreedDialogOnTopIsDroppedAndTheNextOneCloses) {
    auto* a = make("A");
    auto* b = make("B");
    a->open_dialog("center");
    // Both dialogs open in the same frames and B, opened second, ends on top.
    b->open_dialog("center");
    s.frames(15);
    ASSERT_EQ(s.load->dialogOpenedCacheList.size(), 2u);
    b->queue_free();
    s.frames(1);
    key("Escape");
    EXPECT_EQ(a->tweenType(), "close");
    s.frames(15);
    EXPECT_TRUE(s.load->dialogOpenedCacheList.empty());
    // Quitting is not blocked by what was freed.
    s.tree->notify_close_request();
    EXPECT_TRUE(s.tree->quit_requested());
}

TEST_F(Dialogs, AnInputLayerSwallowsPressesWhileAnimating) {
    auto* d = make("A");
    d->hasPressedMaskToClose = true;
    d->open_dialog("center");
    s.frames(2);
    // The mask would close the dialog on this press if the opening were over, so the result
    // depends on the input layer alone.
    press({280, 150}); // during the opening: swallowed
    s.frames(15);
    EXPECT_EQ(d->tweenType(), "open");
    EXPECT_FALSE(d->DisableMask()->visible());
}

TEST_F(Dialogs, CloseButtonClosesTheDialogThreeLevelsUp) {
    auto* d = make("A");
    auto* close = d->Content()->make_child<CloseButton>();
    close->set_position({80, 0});
    close->set_size({20, 20});
    d->open_dialog("center");
    s.frames(15);
    // Read after the opening has ended; during it the dialog's scale would shift the button's
    // rectangle.
    Vec2 at = close->canvas_rect().center();
    press(at);
    EXPECT_EQ(d->tweenType(), "close");
    EXPECT_EQ(s.audio->repeat_player_count(), 1u) << "the click sound";
}

TEST_F(Dialogs, BaseButtonSwellsItsEffectObjectAndSettlesBack) {
    auto* prop = s.root()->make_child<dl::Node2D>("GroundProp");
    prop->set_scale({2, 2});
    auto* b = s.root()->make_child<BaseButton>("Btn");
    b->set_size({30, 20});
    b->set_self_effect_node(prop);
    EXPECT_EQ(b->cureentScale, Vec2(2, 2));
    s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchPress, {10, 10}, 0));
    s.frames(15);
    EXPECT_TRUE(b->hasSelectedButton());
    // The swollen scale is an absolute 1.1, not 1.1 times the object's own 2. Settling back
    // therefore relies on the scale remembered in cureentScale.
    EXPECT_TRUE(prop->scale().is_equal_approx({1.1, 1.1}));
    s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchRelease, {10, 10}, 0));
    s.frames(1);
    EXPECT_EQ(s.audio->repeat_player_count(), 1u) << "the click sound";
    s.frames(14);
    EXPECT_FALSE(b->hasSelectedButton());
    EXPECT_TRUE(prop->scale().is_equal_approx({2, 2}));
    // A button that scales itself turns around its centre.
    auto* own = s.root()->make_child<BaseButton>("Own");
    own->set_size({40, 10});
    s.frames(1);
    EXPECT_TRUE(own->pivot_offset().is_equal_approx({20, 5}));
}
