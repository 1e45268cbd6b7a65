// Buttons: the signals of a press, release inside or outside, cancel,
// disabled and toggle buttons, and the look drawn in each state.

#include <gtest/gtest.h>

#include "engine/text/font.h"
#include "engine/ui/button.h"
#include "tests/support/headless.h"
#include "tests/support/recording_renderer.h"

using namespace dl;
using testing_support::Headless;
using testing_support::LogCapture;
using testing_support::RecordingRenderer;

namespace {

// Counts the presses that reach the area below the button.
struct Below : Control {
    // Starts at 0 with each new rig and is never reset, so a test that presses several times reads
    // the total.
    int presses = 0;
    Below() : Control("Below") {}
    // Only a press counts. In "press elsewhere, release on it" the press at OUT lands here and the
    // count is 1, whatever the release does afterwards.
    bool _gui_input(const InputEvent& e) override {
        if (e.type == InputType::TouchPress) ++presses;
        return true;
    }
};

struct Step {
    InputType type;
    Vec2 at;
    // Steps that name no index all belong to finger 0, so a press and its release match by
    // default.
    int index = 0;
};

// A button at (10, 10) of 40 x 20 over a control that fills the canvas;
// every signal is written into `log`.
struct Rig {
    Headless h;
    // Both pointers are borrowed: the root owns its children, so `button` must not be read once a
    // test has removed it from the tree.
    Below* below;
    Button* button;
    std::string log;

    // The handlers capture `this`, so a rig has to stay where it was built. The control below is
    // added first, which puts the button over it.
    Rig() {
        below = h.root()->make_child<Below>();
        below->set_size({288, 162});
        button = h.root()->make_child<Button>("Ok");
        button->set_position({10, 10});
        button->set_size({40, 20});
        // Each handler adds its word and a trailing space, so the log gives the exact order of the
        // signals and expected strings end in a space.
        button->button_down.connect(nullptr, [this] { log += "down "; });
        button->button_up.connect(nullptr, [this] { log += "up "; });
        button->pressed.connect(nullptr, [this] { log += "pressed "; });
        button->toggled.connect(nullptr, [this](bool on) { log += on ? "on " : "off "; });
    }
    // Every event gets a frame of its own, so two steps never share one.
    void run(const std::vector<Step>& steps) {
        for (const auto& s : steps) {
            h.tree->push_input(InputEvent::touch(s.type, s.at, s.index));
            h.frames(1);
        }
    }
};

// The button covers x 10 to 50 and y 10 to 30. IN and IN2 are two different points inside it; OUT
// misses it but still lies on the 288 x 162 control below.
constexpr Vec2 IN{20, 20}, IN2{45, 25}, OUT{100, 100};
constexpr auto PRESS = InputType::TouchPress, DRAG = InputType::TouchDrag,
               RELEASE = InputType::TouchRelease, CANCEL = InputType::TouchCancel;

} // namespace

// A click logs `pressed` before `button_up`, and a toggle button logs its new state before both.
// The place of the release decides: "toggle released outside" has no drag before its release at
// OUT, yet gives no click. A disabled button logs nothing but still keeps the press from the
// control below.
TEST(Button, SignalsOfAPressFollowWhereItIsReleased) {
    const struct {
        const char* what;
        bool disabled, toggle;
        std::vector<Step> steps;
        const char* log;
        int below_presses;
    } cases[] = {
        {"click", false, false, {{PRESS, IN}, {RELEASE, IN2}}, "down pressed up ", 0},
        {"release outside",
         false,
         false,
         {{PRESS, IN}, {DRAG, OUT}, {RELEASE, OUT}},
         "down up ",
         0},
        {"out and back in",
         false,
         false,
         {{PRESS, IN}, {DRAG, OUT}, {DRAG, IN2}, {RELEASE, IN2}},
         "down pressed up ",
         0},
        {"press elsewhere, release on it", false, false, {{PRESS, OUT}, {RELEASE, IN}}, "", 1},
        {"cancelled press", false, false, {{PRESS, IN}, {CANCEL, IN}}, "down up ", 0},
        {"second finger is ignored",
         false,
         false,
         {{PRESS, IN, 0}, {PRESS, IN2, 1}, {RELEASE, IN2, 1}, {RELEASE, IN, 0}},
         "down pressed up ",
         0},
        {"finger 2 presses",
         false,
         false,
         {{PRESS, IN, 2}, {RELEASE, IN, 2}},
         "down pressed up ",
         0},
        {"disabled", true, false, {{PRESS, IN}, {RELEASE, IN}}, "", 0},
        {"disabled, dragged out", true, false, {{PRESS, IN}, {DRAG, OUT}, {RELEASE, OUT}}, "", 0},
        {"toggle twice",
         false,
         true,
         {{PRESS, IN}, {RELEASE, IN}, {PRESS, IN}, {RELEASE, IN}},
         "down on pressed up down off pressed up ",
         0},
        {"toggle released outside", false, true, {{PRESS, IN}, {RELEASE, OUT}}, "down up ", 0},
        {"disabled toggle", true, true, {{PRESS, IN}, {RELEASE, IN}}, "", 0},
    };
    for (const auto& c : cases) {
        // A fresh rig per case, so no log, toggle state or held finger carries over.
        Rig r;
        r.button->set_disabled(c.disabled);
        r.button->set_toggle_mode(c.toggle);
        r.run(c.steps);
        EXPECT_EQ(r.log, c.log) << c.what;
        EXPECT_EQ(r.below->presses, c.below_presses) << c.what;
        EXPECT_FALSE(r.button->held()) << c.what;
    }
}

// An owner tells a press taken away from a finger that lifted: only the
// cancel of the holding touch says so, before its button_up.
TEST(Button, APressTakenAwaySaysSoBeforeItsButtonUp) {
    const struct {
        const char* what;
        std::vector<Step> steps;
        const char* log;
    } cases[] = {
        {"cancelled", {{PRESS, IN}, {CANCEL, IN}}, "down cancelled up "},
        {"released inside", {{PRESS, IN}, {RELEASE, IN}}, "down pressed up "},
        {"released outside", {{PRESS, IN}, {DRAG, OUT}, {RELEASE, OUT}}, "down up "},
        {"another finger's cancel",
         {{PRESS, IN, 0}, {CANCEL, IN, 1}, {RELEASE, IN, 0}},
         "down pressed up "},
    };
    for (const auto& c : cases) {
        Rig r;
        // Connected only here, which is why the cancelled press of the previous test logs just
        // "down up ".
        r.button->press_cancelled.connect(nullptr, [&r] { r.log += "cancelled "; });
        r.run(c.steps);
        EXPECT_EQ(r.log, c.log) << c.what;
        EXPECT_FALSE(r.button->held()) << c.what;
    }
}

TEST(Button, DisablingOrFreeingDuringAPressEndsItCleanly) {
    {
        // Disabled while held: the press ends with button_up, and its
        // release clicks nothing.
        Rig r;
        r.run({{PRESS, IN}});
        EXPECT_TRUE(r.button->held());
        // The log is checked with no frame in between, so `button_up` has to come from within this
        // call.
        r.button->set_disabled(true);
        EXPECT_EQ(r.log, "down up ");
        r.run({{RELEASE, IN}});
        EXPECT_EQ(r.log, "down up ");
        // The log is not cleared: the new click adds "down pressed up " to the earlier "down up ".
        r.button->set_disabled(false);
        r.run({{PRESS, IN}, {RELEASE, IN}});
        EXPECT_EQ(r.log, "down up down pressed up ");
    }
    {
        // A click handler that frees the button: no button_up from freed memory.
        Rig r;
        // The rig's own handler was connected first and has written its word by now. The owner
        // returned by `remove_child` is dropped, so the button is destroyed while its signal is
        // still being sent.
        r.button->pressed.connect(nullptr, [&] { r.h.root()->remove_child(r.button); });
        r.run({{PRESS, IN}, {RELEASE, IN}});
        EXPECT_EQ(r.log, "down pressed ");
        // With the button gone, the same point belongs to the control below. The first press went
        // to the button, so the total there is 1.
        r.run({{PRESS, IN}, {RELEASE, IN}});
        EXPECT_EQ(r.below->presses, 1);
    }
    {
        // A button hidden while held clicks nothing on release.
        Rig r;
        r.run({{PRESS, IN}});
        r.button->hide();
        r.run({{RELEASE, IN}});
        // Read after both the hiding and the release, so this does not fix which of them ends the
        // press.
        EXPECT_EQ(r.log, "down up ");
    }
}

TEST(Button, DrawsTheLookOfItsState) {
    Rig r;
    const Color colours[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0.5, 0.5, 0.5, 1}};
    for (int m = 0; m < 4; ++m) {
        ButtonLook look;
        look.fill = colours[m];
        // Fill and text colours run in opposite order: mode 0 gets fill 0 with text 3, mode 1 fill
        // 1 with text 2. A look mixed from two modes is therefore noticed.
        look.font_color = colours[3 - m];
        r.button->set_look(static_cast<ButtonDrawMode>(m), look);
    }
    r.button->set_auto_translate(false);
    r.button->set_text("Go");
    RecordingRenderer rec;
    // Draws the tree and finds the mode by its fill colour, or gives -1 when none matches.
    auto drawn = [&] {
        rec.draw(*r.h.tree);
        auto fills = rec.of(RecordingRenderer::Kind::Fill);
        auto texts = rec.texts();
        EXPECT_EQ(fills.size(), 1u);
        EXPECT_EQ(texts.size(), 1u);
        // EXPECT_EQ does not stop the function, so this guards the `[0]` reads below.
        if (fills.empty() || texts.empty()) return -1;
        EXPECT_EQ(fills[0].rect, Rect2(10, 10, 40, 20));
        for (int m = 0; m < 4; ++m)
            if (fills[0].color == colours[m]) {
                EXPECT_EQ(texts[0].color, colours[3 - m]);
                return m;
            }
        return -1;
    };
    EXPECT_EQ(drawn(), int(ButtonDrawMode::Normal));
    r.run({{InputType::Hover, IN}});
    EXPECT_EQ(drawn(), int(ButtonDrawMode::Hover));
    r.run({{PRESS, IN}});
    EXPECT_EQ(drawn(), int(ButtonDrawMode::Pressed));
    r.run({{DRAG, OUT}});
    EXPECT_EQ(drawn(), int(ButtonDrawMode::Normal)) << "held outside";
    r.run({{RELEASE, OUT}});
    r.button->set_disabled(true);
    EXPECT_EQ(drawn(), int(ButtonDrawMode::Disabled));
    // A toggle button that is on keeps the pressed look.
    r.button->set_disabled(false);
    r.button->set_toggle_mode(true);
    r.button->set_toggled_on(true);
    // Moves the pointer off the button, so the pressed look can only come from the toggle being
    // on.
    r.run({{InputType::Hover, OUT}});
    EXPECT_EQ(drawn(), int(ButtonDrawMode::Pressed));
    // The text is centred.
    auto texts = rec.texts();
    ASSERT_EQ(texts.size(), 1u);
    // No look sets a font size, so 16 has to equal the size the button draws with by default.
    double w = Font::main().text_width("Go", 16);
    // The left edge is rounded down to a whole pixel: a width of 13 would give 10 + floor(13.5) =
    // 23.
    EXPECT_EQ(texts[0].rect.position.x, 10 + std::floor((40 - w) / 2));
}

TEST(TextureButton, ShowsThePictureOfItsStateOrTheNormalOne) {
    Headless h;
    auto* b = h.root()->make_child<TextureButton>("Close");
    // The parameter `h` is the height and hides the Headless of the same name.
    auto pic = [](int w, int h, const char* name) {
        return make_texture(Image(w, h, 0xFFFFFFFFu), name);
    };
    b->set_texture(ButtonDrawMode::Normal, pic(12, 10, "normal"));
    b->set_texture(ButtonDrawMode::Pressed, pic(12, 10, "pressed"));
    EXPECT_EQ(b->size(), Vec2(12, 10)) << "as large as its normal picture";
    auto current = [&] { return b->current_texture()->name(); };
    EXPECT_EQ(current(), "normal");
    h.tree->push_input(InputEvent::touch(InputType::Hover, {3, 3}));
    h.frames(1);
    EXPECT_EQ(current(), "normal") << "no hover picture: the normal one";
    h.tree->push_input(InputEvent::touch(InputType::TouchPress, {3, 3}));
    h.frames(1);
    EXPECT_EQ(current(), "pressed");
    // Disabled in the middle of a press: with no disabled picture set yet, the normal one is
    // shown, not the pressed one.
    b->set_disabled(true);
    EXPECT_EQ(current(), "normal");
    b->set_texture(ButtonDrawMode::Disabled, pic(12, 10, "grey"));
    EXPECT_EQ(current(), "grey");
    // A missing picture file gives the placeholder of its path; no crash.
    LogCapture logs;
    auto* missing = h.root()->make_child<TextureButton>("Missing");
    missing->set_texture_path(ButtonDrawMode::Normal, "Assets/Images/GUI/no-such-btn");
    ASSERT_TRUE(missing->current_texture());
    EXPECT_TRUE(missing->current_texture()->is_placeholder());
    // The placeholder also gives the button a width, as a normal picture does.
    EXPECT_GT(missing->size().x, 0);
}
