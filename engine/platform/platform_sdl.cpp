/*
 * Runs the game's window on SDL and turns what SDL reports into input and notifications for the
 * scene tree. Creation goes from video to window to renderer, and the destructor takes these down
 * in reverse, so a failed start can simply drop the half-made object. Each pump drains SDL's queue
 * through the event handler and then brings the tree's canvas in line with the renderer's output.
 * Pointer positions pass through the renderer's mapping from output pixels to canvas units before
 * the tree sees them. Headless runs skip video, events and per-frame drawing, but screenshots
 * still work.
 */
#include "engine/platform/platform_sdl.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/window.h"

namespace dl {

// Drops the spaces from SDL's name, so "Left Shift" becomes "LeftShift". A key that SDL has no
// name for gives an empty string.
std::string key_name_for(int sdl_keycode) {
    const char* n = SDL_GetKeyName(static_cast<SDL_Keycode>(sdl_keycode));
    std::string out;
    for (const char* p = n; p && *p; ++p)
        if (*p != ' ') out += *p;
    return out;
}

namespace {

// Buttons without a case of their own keep SDL's number in the name: the left stick's press,
// button 7, becomes "Gamepad7".
std::string gamepad_key(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return "GamepadA";
    case SDL_CONTROLLER_BUTTON_B:
        return "GamepadB";
    case SDL_CONTROLLER_BUTTON_X:
        return "GamepadX";
    case SDL_CONTROLLER_BUTTON_Y:
        return "GamepadY";
    case SDL_CONTROLLER_BUTTON_BACK:
        return "GamepadBack";
    case SDL_CONTROLLER_BUTTON_START:
        return "GamepadStart";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return "GamepadUp";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return "GamepadDown";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return "GamepadLeft";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return "GamepadRight";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return "GamepadL1";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return "GamepadR1";
    default:
        return "Gamepad" + std::to_string(int(button));
    }
}

// SDL's video start on X opens X's input method, which reads the compose
// table of the user's locale (several thousand lines for a UTF-8 locale,
// about a sixth of a bare window's start here). The game takes no text, so
// the table is read from an empty file instead, unless the user names one.
bool start_video_without_compose_table() {
    // Looked up before the variable is set, because afterwards the user's own setting could not be
    // told from ours.
    const bool own = SDL_getenv("XCOMPOSEFILE") == nullptr;
    if (own) SDL_setenv("XCOMPOSEFILE", "/dev/null", 0);
    const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // Taken out again once the start is over, so programs launched later from the game do not
    // inherit an empty compose table.
    if (own) ::unsetenv("XCOMPOSEFILE");
    return ok;
}

} // namespace

// A width or height of zero or less falls back to 800 or 450. Each early return of null destroys
// `p`, and its destructor undoes just the steps already taken.
std::unique_ptr<SdlPlatform> SdlPlatform::create(const PlatformOptions& options) {
    std::unique_ptr<SdlPlatform> p(new SdlPlatform(options));
    int w = options.width > 0 ? options.width : 800;
    int h = options.height > 0 ? options.height : 450;
    if (options.headless) {
        p->renderer_ = SdlRenderer::offscreen(w, h);
        if (!p->renderer_) return nullptr;
        return p;
    }
    // Ctrl+C ends the program as usual; only the window's close button is
    // a close request for the game to answer.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without these hints SDL can mirror a touch as a mouse event and a mouse click as a touch,
    // giving two inputs for one action. handle_event also drops mouse events that carry the touch
    // device's id.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    const bool video = start_video_without_compose_table();
    if (!video) {
        log::error(str("[Window] cannot start the display: ", SDL_GetError(),
                       " (run with --headless where there is no display)"));
        return nullptr;
    }
    // Set before the window is made, so that the destructor shuts video down even when a later
    // step fails.
    p->video_started_ = true;
    // The game reads keys, never text: no text input, so no input method
    // composes what is typed (and no screen keyboard shows where there is
    // one).
    SDL_StopTextInput();
    // Gamepads are optional: a failure here is logged and the start goes on.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log::print(str("[Window] no gamepad support: ", SDL_GetError()));
    p->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
    if (!p->window_) {
        log::error(str("[Window] cannot open the window: ", SDL_GetError()));
        return nullptr;
    }
    p->renderer_ = SdlRenderer::for_window(p->window_);
    if (!p->renderer_) return nullptr;
    Window::main().attach(p->window_);
    log::print(str("[Window] ", w, "x", h, ", renderer ", p->renderer_->backend()));
    return p;
}

// The renderer goes while its window still exists. The shared Window is detached before the SDL
// window is destroyed, so it keeps no dangling pointer, and just when it still refers to this
// window.
SdlPlatform::~SdlPlatform() {
    renderer_.reset();
    if (window_) {
        if (Window::main().native() == window_) Window::main().attach(nullptr);
        SDL_DestroyWindow(window_);
    }
    if (video_started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void SdlPlatform::attach(SceneTree& tree) {
    sync_canvas(tree);
}

// A zero output size is ignored and the last good one stays. The tree is told just when its canvas
// really differs, so calling this every frame is cheap.
void SdlPlatform::sync_canvas(SceneTree& tree) {
    if (window_) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(SDL_GetRenderer(window_), &w, &h);
        if (w > 0 && h > 0) renderer_->set_output_size(w, h);
    }
    Vec2 canvas = renderer_->fit().canvas;
    if (tree.canvas_size() != canvas) tree.set_canvas_size(canvas);
}

void SdlPlatform::set_headless_output_size(SceneTree& tree, int width, int height) {
    if (!options_.headless) return;
    renderer_->set_output_size(width, height);
    sync_canvas(tree);
}

// A freed index is used again: with fingers on 1 and 2, lifting the first makes the next finger 1,
// while the other keeps 2. An unknown finger that is not going down gives -1.
int SdlPlatform::finger_index(int64_t finger, bool down) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    if (!down) return -1;
    // The lowest free index from 1 (0 is the mouse).
    int index = 1;
    for (;;) {
        bool taken = false;
        for (auto& [f, i] : fingers_)
            taken = taken || i == index;
        if (!taken) break;
        ++index;
    }
    fingers_[finger] = index;
    return index;
}

void SdlPlatform::handle_event(SceneTree& tree, const SDL_Event& e) {
    auto to_canvas = [&](double x, double y) { return renderer_->output_to_canvas({x, y}); };
    auto push_all = [&](const std::vector<InputEvent>& events) {
        for (const auto& ev : events)
            tree.push_input(ev);
    };
    switch (e.type) {
    case SDL_QUIT:
        // SDL sends a quit after the close of the last window; the flag keeps that pair from
        // asking the game twice. A quit that comes alone still counts.
        if (!close_seen_) tree.notify_close_request();
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            close_seen_ = true;
            tree.notify_close_request();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            tree.notify_focus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            tree.notify_focus(false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            sync_canvas(tree);
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        push_all(
            mouse_.mouse_button(to_canvas(e.button.x, e.button.y), e.type == SDL_MOUSEBUTTONDOWN));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        push_all(mouse_.mouse_motion(to_canvas(e.motion.x, e.motion.y)));
        break;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        int mx = 0, my = 0;
        // The wheel's position is read from the mouse state, as the event itself is used here just
        // for its amounts.
        SDL_GetMouseState(&mx, &my);
        // A flipped wheel reports both axes negated; multiplying by -1 restores the usual sense.
        double dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        push_all(mouse_.mouse_wheel(to_canvas(mx, my),
                                    {e.wheel.preciseX * dir, e.wheel.preciseY * dir}));
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int index = finger_index(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (index < 0) break;
        // SDL gives finger positions as fractions of the window, so x = 0.5 on an output 1600
        // pixels wide is pixel 800 before the mapping to the canvas.
        Vec2 p = to_canvas(e.tfinger.x * renderer_->output_width(),
                           e.tfinger.y * renderer_->output_height());
        InputType type = e.type == SDL_FINGERDOWN ? InputType::TouchPress
                         : e.type == SDL_FINGERUP ? InputType::TouchRelease
                                                  : InputType::TouchDrag;
        InputEvent ev = InputEvent::touch(type, p, index);
        // A movement needs scaling but no offset, hence the division instead of to_canvas: dx =
        // 0.1 on 1000 pixels at scale 2 is 50 canvas units.
        if (type == InputType::TouchDrag)
            ev.relative = Vec2{e.tfinger.dx * renderer_->output_width(),
                               e.tfinger.dy * renderer_->output_height()} /
                          renderer_->fit().scale;
        tree.push_input(ev);
        // Forgotten after the release has been sent, which frees the index for the next finger.
        if (type == InputType::TouchRelease) fingers_.erase(e.tfinger.fingerId);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
            // Asked on release, because a held key repeats its press. Neither half reaches the
            // tree as a key event.
            if (e.type == SDL_KEYUP) tree.notify_back_request();
            break;
        }
        tree.push_input(InputEvent::key_event(key_name_for(e.key.keysym.sym), e.type == SDL_KEYDOWN,
                                              e.key.repeat != 0));
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // SDL sends button events just for controllers that have been opened.
        if (!SDL_GameControllerOpen(e.cdevice.which))
            log::warn(str("[Window] cannot open a gamepad: ", SDL_GetError()));
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        tree.push_input(InputEvent::key_event(gamepad_key(e.cbutton.button),
                                              e.type == SDL_CONTROLLERBUTTONDOWN));
        break;
    default:
        break;
    }
}

void SdlPlatform::pump_events(SceneTree& tree) {
    if (options_.headless) return;
    // The flag covers one pump, so a later quit is not swallowed by an earlier close that the game
    // declined.
    close_seen_ = false;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handle_event(tree, e);
    sync_canvas(tree);
}

void SdlPlatform::render(SceneTree& tree) {
    // Headless frames are drawn only for screenshots.
    if (options_.headless) return;
    renderer_->render(tree);
}

// Works headless as well as with a window, since it draws the tree afresh. An empty picture
// returns false and writes no file.
bool SdlPlatform::screenshot(const SceneTree& tree, const std::string& path, bool canvas_size) {
    Image img = canvas_size ? renderer_->capture_canvas(tree) : renderer_->capture_output(tree);
    if (img.empty()) return false;
    return save_png(img, path);
}

} // namespace dl
