#pragma once
// The platform of the frame loop on SDL: the window, its events and the
// renderer. Headless, there is no window: the renderer draws into memory
// with the software renderer, and only when a screenshot is asked for.
//
// Events become input of the tree:
//   mouse           -> touch index 0 (PointerTranslator), hover, wheel;
//   touch fingers   -> touch indices 1, 2 ... in the order they go down;
//   keys            -> key events named as SDL names them without spaces
//                      ("Escape", "Return", "Left", "A", "KeypadEnter");
//   gamepad buttons -> keys "GamepadA", "GamepadB", "GamepadStart" ...;
//   the device's back key -> the tree's back request;
//   closing the window -> the tree's close request (the game decides);
//   focus in/out    -> the tree's focus notification;
//   size changes    -> the canvas size.

#include <map>
#include <memory>
#include <string>

#include "engine/core/input.h"
#include "engine/core/main_loop.h"
#include "engine/render/sdl_renderer.h"

union SDL_Event;

namespace dl {

struct PlatformOptions {
    bool headless = false;
    int width = 800;
    int height = 450;
    std::string title = "dewlane";
};

class SdlPlatform final : public Platform {
public:
    // Null (and a logged error) when no window or renderer can be made.
    static std::unique_ptr<SdlPlatform> create(const PlatformOptions& options);
    ~SdlPlatform() override;

    // Gives the tree the canvas size of the output.
    void attach(SceneTree& tree);

    void pump_events(SceneTree& tree) override;
    void render(SceneTree& tree) override;
    // One SDL event into the tree (pump_events uses it; tests feed events).
    void handle_event(SceneTree& tree, const SDL_Event& event);

    bool headless() const { return options_.headless; }
    // Headless only: the picture the frames are drawn into becomes w x h
    // (what a window of that size would show) and the tree gets its canvas.
    void set_headless_output_size(SceneTree& tree, int width, int height);
    SdlRenderer& renderer() { return *renderer_; }

    // Draws the tree and writes a PNG at canvas size or at window size.
    bool screenshot(const SceneTree& tree, const std::string& path, bool canvas_size);

private:
    explicit SdlPlatform(const PlatformOptions& options) : options_(options) {}
    void sync_canvas(SceneTree& tree);
    int finger_index(int64_t finger, bool down);

    PlatformOptions options_;
    std::unique_ptr<SdlRenderer> renderer_;
    SDL_Window* window_ = nullptr;
    bool video_started_ = false;
    PointerTranslator mouse_;
    std::map<int64_t, int> fingers_;
    bool close_seen_ = false;
};

// The key name the game uses for an SDL key code.
std::string key_name_for(int sdl_keycode);

} // namespace dl
