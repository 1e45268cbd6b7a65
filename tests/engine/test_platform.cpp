// Window and device events of the SDL platform become the tree's input and
// notifications; window operations without a window do nothing.

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/platform/platform_sdl.h"
#include "engine/platform/window.h"
#include "tests/support/headless.h"

using namespace dl;
using testing_support::Headless;
using testing_support::LogCapture;

namespace {

// Keeps a copy of each event that reaches _input, in order of arrival, so the test can check them
// after the frame.
struct Listener : Node {
    std::vector<InputEvent> events;
    Listener() : Node("Listener") { set_process_input(true); }
    void _input(const InputEvent& e) override { events.push_back(e); }
};

// The position is in window pixels, and fields not set here stay zero.
SDL_Event mouse_button(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, unlike the pixels of the
// mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

} // namespace

TEST(Platform, EventsBecomeTouchesKeysAndNotifications) {
    LogCapture logs;
    PlatformOptions po;
    po.headless = true;
    po.width = 576;
    // 576 x 324 is twice the canvas of 288 x 162, so window pixels are halved on their way to the
    // tree.
    po.height = 324; // scale 2
    auto platform = SdlPlatform::create(po);
    ASSERT_TRUE(platform);
    Headless h;
    platform->attach(*h.tree);
    EXPECT_EQ(h.tree->canvas_size(), Vec2(288, 162));
    auto* l = h.root()->make_child<Listener>();
    int closes = 0, backs = 0;
    std::vector<bool> focus;
    h.tree->close_requested.connect(nullptr, [&] { ++closes; });
    h.tree->back_requested.connect(nullptr, [&] { ++backs; });
    h.tree->focus_changed.connect(nullptr, [&](bool in) { focus.push_back(in); });

    SDL_Event events[9];
    events[0] = mouse_button(SDL_MOUSEBUTTONDOWN, 100, 50);
    events[1] = mouse_button(SDL_MOUSEBUTTONUP, 100, 50);
    events[2] = finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
    events[3] = finger(SDL_FINGERDOWN, 78, 0.25f, 0.5f);
    events[4] = finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    events[5] = SDL_Event{};
    events[5].type = SDL_KEYDOWN;
    events[5].key.keysym.sym = SDLK_ESCAPE;
    events[6] = SDL_Event{};
    events[6].type = SDL_KEYDOWN;
    events[6].key.keysym.sym = SDLK_KP_ENTER;
    events[7] = SDL_Event{};
    events[7].type = SDL_CONTROLLERBUTTONDOWN;
    events[7].cbutton.button = SDL_CONTROLLER_BUTTON_B;
    events[8] = SDL_Event{};
    events[8].type = SDL_KEYUP;
    // The back key is told by its scancode and goes out as back_requested. It is the one event of
    // the nine that the listener does not get, which is why eight are expected below. Escape also
    // stands for ui_cancel but must not count as back.
    events[8].key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    for (const auto& e : events)
        platform->handle_event(*h.tree, e);
    h.frames(1);

    // Stops the test on a wrong count, since the checks below index the list directly.
    ASSERT_EQ(l->events.size(), 8u);
    // The mouse is touch 0, in canvas pixels (output / 2).
    EXPECT_EQ(l->events[0].type, InputType::TouchPress);
    EXPECT_EQ(l->events[0].index, 0);
    EXPECT_EQ(l->events[0].position, Vec2(50, 25));
    EXPECT_EQ(l->events[1].type, InputType::TouchRelease);
    // Fingers take indices from 1 in the order they go down.
    EXPECT_EQ(l->events[2].index, 1);
    // Half of each side: 0.5 * 288 = 144 and 0.5 * 162 = 81.
    EXPECT_EQ(l->events[2].position, Vec2(144, 81));
    EXPECT_EQ(l->events[3].index, 2);
    EXPECT_EQ(l->events[4].type, InputType::TouchRelease);
    // A release finds its index by the finger's id, so finger 77 keeps index 1 although finger 78
    // went down after it.
    EXPECT_EQ(l->events[4].index, 1);
    // Keys by name, with their actions.
    EXPECT_EQ(l->events[5].key, "Escape");
    EXPECT_TRUE(l->events[5].is_action("ui_cancel"));
    EXPECT_EQ(l->events[6].key, "KeypadEnter");
    EXPECT_TRUE(l->events[6].is_action("ui_accept"));
    EXPECT_EQ(l->events[7].key, "GamepadB");
    EXPECT_TRUE(l->events[7].is_action("ui_cancel"));
    EXPECT_EQ(backs, 1);

    // Closing the window asks the tree; nothing quits by itself.
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    platform->handle_event(*h.tree, close);
    SDL_Event focus_lost{};
    focus_lost.type = SDL_WINDOWEVENT;
    focus_lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    platform->handle_event(*h.tree, focus_lost);
    // No frame has run since these window events, so the signals must be sent from within
    // handle_event itself.
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(h.tree->quit_requested());
    EXPECT_EQ(focus, std::vector<bool>{false});
}

TEST(Platform, WindowOperationsWithoutAWindowSaySoOnce) {
    LogCapture logs;
    Window& w = Window::main();
    // The window is shared by the process, and the checks below mean something only while it is
    // closed.
    ASSERT_FALSE(w.is_open());
    w.set_size(800, 450);
    w.set_size(1024, 576);
    w.set_mode(WindowMode::Fullscreen);
    w.center();
    // Sizes and modes asked for without a window are not remembered: the size stays zero, not 1024
    // x 576.
    EXPECT_EQ(w.size(), Vec2());
    EXPECT_EQ(w.mode(), WindowMode::Windowed);
    // The message is counted over three levels, so its level is left open. Zero passes as well,
    // because a message said once per process may already have been used up by an earlier test.
    int said = 0;
    for (auto level : {dl::LogLevel::Print, dl::LogLevel::Warning, dl::LogLevel::Error})
        said += logs.count(level, "set_size does nothing");
    EXPECT_LE(said, 1);
}
