#pragma once
// Input events and the held state of keys and actions.
//
// Pointer input is touch input: the mouse arrives as touch index 0 (press,
// drag while a button is held, release); hover is a separate kind. Keys carry
// the names of the actions bound to them ("ui_cancel", "ui_accept").

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace dl {

enum class InputType {
    TouchPress,
    TouchDrag,
    TouchRelease,
    TouchCancel, // a press that was taken away (focus lost, window closed)
    Hover,       // the pointer moved with no button held
    Wheel,
    Key,
};

struct InputEvent {
    InputType type = InputType::Key;
    int index = 0;   // touch index
    Vec2 position;   // canvas pixels
    Vec2 relative;   // movement since the last event of this touch
    Vec2 local;      // in the receiving item's coordinates (pointer passes)
    Vec2 wheel;      // wheel steps (y positive = away from the user)
    std::string key; // key name ("Escape", "Return", "A", "Left")
    bool pressed = false;
    bool echo = false; // a key repeat
    std::vector<std::string> actions;

    bool is_pointer() const {
        return type == InputType::TouchPress || type == InputType::TouchDrag ||
               type == InputType::TouchRelease || type == InputType::TouchCancel ||
               type == InputType::Hover || type == InputType::Wheel;
    }
    bool is_action(const std::string& action) const;
    bool is_action_pressed(const std::string& action) const {
        return type == InputType::Key && pressed && is_action(action);
    }
    bool is_action_released(const std::string& action) const {
        return type == InputType::Key && !pressed && is_action(action);
    }

    static InputEvent touch(InputType type, Vec2 position, int index = 0);
    static InputEvent key_event(const std::string& key, bool pressed, bool echo = false);
};

// Merges the motions queued in one frame: a hover or a drag of a touch
// index replaces the one before it when nothing else of that touch came
// between (a press, a release, a cancel, a wheel step, or a motion of the
// other kind) and no key; the merged event stands where the last one stood,
// at its position, with the movements added up. Everything else keeps its
// order.
void coalesce_pointer_motions(std::vector<InputEvent>& events);

// Turns mouse events into touch events of index 0: a press of the left
// button, drags while it is held, its release; motion with no button held
// is hover. Fingers keep their own indices (1, 2 ...).
class PointerTranslator {
public:
    std::vector<InputEvent> mouse_button(Vec2 position, bool pressed);
    std::vector<InputEvent> mouse_motion(Vec2 position);
    std::vector<InputEvent> mouse_wheel(Vec2 position, Vec2 steps);
    bool held() const { return held_; }

private:
    bool held_ = false;
    Vec2 last_;
};

// Held keys and actions, and the bindings from keys to actions.
class Input {
public:
    Input();

    void bind(const std::string& key, const std::string& action);
    std::vector<std::string> actions_for(const std::string& key) const;

    // Updates the held state from an event before it is delivered and fills
    // in its action names.
    void track(InputEvent& event);
    bool is_action_pressed(const std::string& action) const;
    bool is_key_pressed(const std::string& key) const;
    bool is_touch_down(int index) const { return touches_.count(index) > 0; }
    Vec2 touch_position(int index) const;
    // Releases everything (focus lost).
    void release_all();

private:
    std::multimap<std::string, std::string> bindings_;
    std::set<std::string> keys_;
    std::map<std::string, int> actions_;
    std::map<int, Vec2> touches_;
};

} // namespace dl
