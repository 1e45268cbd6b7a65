/*
 * Checks how pointer and key events travel from the tree's queue to listeners, controls and
 * unhandled input, and also covers the mouse translator, colour texts and the random generator.
 * The routing tests build a small scene in a Headless, push events and run a frame, which delivers
 * them; only then do they read what the recording nodes stored. A control that uses a press keeps
 * that touch until its release, so a test that presses again with the same index has to release it
 * first.
 */
#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/render/canvas_item.h"
#include "engine/render/scene_canvas.h"
#include "tests/support/headless.h"

using namespace dl;
using testing_support::Headless;

namespace {

// A control that counts what reaches it.
struct Pad : Control {
    std::vector<InputType> got;
    // What _gui_input returns: true uses the event up, false lets a control with the Pass filter
    // hand it on to the one below.
    bool use = true;
    explicit Pad(std::string name) : Control(std::move(name)) {}
    bool _gui_input(const InputEvent& e) override {
        got.push_back(e.type);
        return use;
    }
};

// Listens to every event (the targeting arrow, the dragged card).
struct Listener : Node {
    // Whole events are kept, not just types, so that a test can check the relative movement too.
    std::vector<InputEvent> got;
    Listener() : Node("Listener") { set_process_input(true); }
    void _input(const InputEvent& e) override { got.push_back(e); }
};

// Records the events that reach unhandled input, which a control's use of them prevents. The
// constructor has to switch this processing on, as Listener does for plain input.
struct Unhandled : Node {
    std::vector<InputType> got;
    explicit Unhandled(std::string name) : Node(std::move(name)) {
        set_process_unhandled_input(true);
    }
    void _unhandled_input(const InputEvent& e) override { got.push_back(e.type); }
};

} // namespace

TEST(InputRouting, DragStartingOnAButtonStillReachesListeners) {
    Headless h;
    auto* button = h.root()->make_child<Pad>("Button");
    button->set_position({10, 10});
    button->set_size({20, 20});
    auto* listener = h.root()->make_child<Listener>();
    auto* unhandled = h.root()->make_child<Unhandled>("U");
    h.tree->push_input(InputEvent::touch(InputType::TouchPress, {15, 15}, 0));
    h.tree->push_input(InputEvent::touch(InputType::TouchDrag, {80, 40}, 0));
    h.tree->push_input(InputEvent::touch(InputType::TouchRelease, {80, 40}, 0));
    h.frames(1);
    ASSERT_EQ(listener->got.size(), 3u);
    // The test gives the drag no movement of its own; the tree works it out from the touch's last
    // position: 80 - 15 = 65 and 40 - 15 = 25.
    EXPECT_EQ(listener->got[1].relative, Vec2(65, 25));
    // The button took the press and keeps the touch until it is released,
    // even when the pointer leaves it.
    EXPECT_EQ(button->got, (std::vector<InputType>{InputType::TouchPress, InputType::TouchDrag,
                                                   InputType::TouchRelease}));
    EXPECT_TRUE(unhandled->got.empty());
    // A press outside every control goes to unhandled input.
    h.tree->push_input(InputEvent::touch(InputType::TouchPress, {200, 100}, 1));
    h.frames(1);
    EXPECT_EQ(unhandled->got, std::vector<InputType>{InputType::TouchPress});
}

TEST(InputRouting, TopmostControlFirstAndFiltersStopPassIgnore) {
    Headless h;
    auto* below = h.root()->make_child<Pad>("Below");
    below->set_size({100, 100});
    // Same place and size as the first control, but added later, so it is drawn on top and is hit
    // first.
    auto* above = h.root()->make_child<Pad>("Above");
    above->set_size({100, 100});
    // Press and release go together so that touch 0 is free again before the next round; otherwise
    // the control holding it would also get the next events.
    auto press = [&] {
        h.tree->push_input(InputEvent::touch(InputType::TouchPress, {50, 50}, 0));
        h.tree->push_input(InputEvent::touch(InputType::TouchRelease, {50, 50}, 0));
        h.frames(1);
    };
    press();
    EXPECT_EQ(above->got.size(), 2u);
    EXPECT_TRUE(below->got.empty());
    // Pass: the event goes on to what is below when not used.
    above->got.clear();
    // Both settings matter: with the Pass filter, a control that returned true would still keep
    // the press for itself.
    above->use = false;
    above->set_mouse_filter(MouseFilter::Pass);
    press();
    // The press went on to the control below, which then holds the touch.
    EXPECT_EQ(above->got, std::vector<InputType>{InputType::TouchPress});
    EXPECT_EQ(below->got.size(), 2u);
    // Ignore: never hit.
    above->got.clear();
    below->got.clear();
    above->set_mouse_filter(MouseFilter::Ignore);
    press();
    EXPECT_TRUE(above->got.empty());
    EXPECT_EQ(below->got.size(), 2u);
    // Hidden controls are not hit either.
    below->got.clear();
    below->hide();
    press();
    EXPECT_TRUE(below->got.empty());
}

TEST(InputRouting, CanvasLayersAreAboveTheWorldWhateverTheirTreeOrder) {
    Headless h;
    // The layer comes first in the tree, so by tree order alone the world button would cover it;
    // its layer number 10 puts it on top.
    auto* layer = h.root()->make_child<CanvasLayer>("Overlay", 10);
    auto* overlay = layer->make_child<Pad>("Cover");
    overlay->set_size({288, 162});
    auto* world = h.root()->make_child<Pad>("WorldButton");
    world->set_size({50, 50});
    h.tree->push_input(InputEvent::touch(InputType::TouchPress, {10, 10}, 0));
    h.frames(1);
    EXPECT_EQ(overlay->got.size(), 1u);
    EXPECT_TRUE(world->got.empty());
}

TEST(InputRouting, MouseArrivesAsTouchZero) {
    // The translator keeps state between calls: whether the button is down decides between Hover
    // and TouchDrag, and the last position gives the movement.
    PointerTranslator t;
    auto hover = t.mouse_motion({5, 5});
    ASSERT_EQ(hover.size(), 1u);
    EXPECT_EQ(hover[0].type, InputType::Hover);
    auto press = t.mouse_button({5, 5}, true);
    ASSERT_EQ(press.size(), 1u);
    EXPECT_EQ(press[0].type, InputType::TouchPress);
    EXPECT_EQ(press[0].index, 0);
    auto drag = t.mouse_motion({9, 7});
    EXPECT_EQ(drag[0].type, InputType::TouchDrag);
    // From the press at (5, 5) to (9, 7) is a movement of (4, 2).
    EXPECT_EQ(drag[0].relative, Vec2(4, 2));
    EXPECT_TRUE(t.mouse_button({9, 7}, true).empty()); // no second press
    auto release = t.mouse_button({9, 7}, false);
    EXPECT_EQ(release[0].type, InputType::TouchRelease);
    EXPECT_EQ(t.mouse_motion({1, 1})[0].type, InputType::Hover);
}

TEST(InputRouting, CancelActionHeldIsSeenOnEveryEventIncludingRepeats) {
    Headless h;
    struct Watch : Node {
        int held_seen = 0;
        Watch() : Node("Watch") { set_process_input(true); }
        void _input(const InputEvent&) override {
            if (tree()->input().is_action_pressed("ui_cancel")) ++held_seen;
        }
    };
    auto* w = h.root()->make_child<Watch>();
    h.tree->push_input(InputEvent::key_event("Escape", true));
    h.tree->push_input(InputEvent::key_event("Escape", true, true));
    h.tree->push_input(InputEvent::touch(InputType::Hover, {1, 1}));
    h.tree->push_input(InputEvent::key_event("Escape", false));
    h.tree->push_input(InputEvent::touch(InputType::Hover, {2, 2}));
    h.frames(1);
    // Counted are the press, its repeat and the hover while the key is down. The release is not,
    // because the action's state is updated before listeners get the event. The key release
    // between the two hovers also keeps them from being merged into one.
    EXPECT_EQ(w->held_seen, 3);
    EXPECT_FALSE(h.tree->input().is_action_pressed("ui_cancel"));
}

TEST(InputRouting, FocusLossCancelsPressesUnderWay) {
    Headless h;
    auto* pad = h.root()->make_child<Pad>("Pad");
    pad->set_size({50, 50});
    h.tree->push_input(InputEvent::touch(InputType::TouchPress, {10, 10}, 0));
    h.frames(1);
    h.tree->notify_focus(false);
    // No frame runs after notify_focus, so the cancel has to reach the control within that call.
    EXPECT_EQ(pad->got.back(), InputType::TouchCancel);
    EXPECT_EQ(SceneCanvas::of(*h.tree).touch_capture(0), nullptr);
}

TEST(Colors, ParsesTheTextsOfTablesAndTexts) {
    // Six digits are red, green and blue with full alpha; with eight, alpha comes first, so
    // "c8ffffff" is white with alpha 0xc8. Short forms double each digit: "#0fff" has alpha 0 and
    // 255 for the rest. Spaces around the text are skipped, and five digits are no colour.
    struct Case {
        const char* text;
        int r, g, b, a; // -1: not a colour
    } cases[] = {
        {"a49d5b", 0xa4, 0x9d, 0x5b, 255},
        {"#a49d5b", 0xa4, 0x9d, 0x5b, 255},
        {"c8ffffff", 255, 255, 255, 0xc8},
        {"#0fff", 255, 255, 255, 0},
        {"#f00", 255, 0, 0, 255},
        {"FFFFFF", 255, 255, 255, 255},
        {"white", 255, 255, 255, 255},
        {" #708b8f ", 0x70, 0x8b, 0x8f, 255},
        {"#12345", -1, 0, 0, 0},
        {"zzzzzz", -1, 0, 0, 0},
        {"", -1, 0, 0, 0},
        {"#", -1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto col = parse_color(c.text);
        if (c.r < 0) {
            EXPECT_FALSE(col) << c.text;
            // There is no value to read from here on, so the channel checks are skipped.
            continue;
        }
        ASSERT_TRUE(col) << c.text;
        EXPECT_EQ(col->r8(), c.r) << c.text;
        EXPECT_EQ(col->g8(), c.g) << c.text;
        EXPECT_EQ(col->b8(), c.b) << c.text;
        EXPECT_EQ(col->a8(), c.a) << c.text;
    }
    // Has to exist before the call below, whose warning it catches.
    testing_support::LogCapture logs;
    // Text that cannot be read gives opaque magenta, and the warning names the text.
    EXPECT_EQ(color_or_fallback("nonsense"), Color(1, 0, 1, 1));
    EXPECT_TRUE(logs.has(LogLevel::Warning, "nonsense"));
}

TEST(Randomness, SameSeedSameNumbersAndRangesInclusive) {
    dl::Random a(42), b(42);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.range_int(0, 99), b.range_int(0, 99));
    dl::Random r(7);
    // Both ends must turn up among the five values from -2 to 2. With 2000 draws a miss is next to
    // impossible, and the fixed seed makes each run the same.
    bool seen_lo = false, seen_hi = false;
    for (int i = 0; i < 2000; ++i) {
        int64_t v = r.range_int(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        seen_lo |= v == -2;
        seen_hi |= v == 2;
        double d = r.range_real(1.5, 2.5);
        ASSERT_GE(d, 1.5);
        // Unlike the integer range, the real range leaves out its upper end.
        ASSERT_LT(d, 2.5);
    }
    EXPECT_TRUE(seen_lo && seen_hi);
    EXPECT_EQ(r.range_int(5, 5), 5);
    // An empty list has no index to pick, which is reported as -1.
    EXPECT_EQ(r.pick_index(0), -1);
    // A fixed seed makes every randomize the same.
    dl::Random f;
    f.set_fixed_seed(9);
    f.randomize();
    int64_t first = f.range_int(0, 1000000);
    // Goes back to the start of the fixed seed's sequence, so the next draw equals the first one;
    // without it the second number of the sequence would come.
    f.randomize();
    EXPECT_EQ(f.range_int(0, 1000000), first);
}
