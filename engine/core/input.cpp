/*
 * Builds input events, turns mouse activity into touch events and records which keys, actions and
 * touches are held. PointerTranslator remembers the button and the last mouse position, so its
 * events must be made in the order the mouse acted. Input::track keeps keys, action counts and
 * touch positions in step, and the queries read only those records. The merging of motions at the
 * end stands apart and works on a plain list of events.
 */
#include "engine/core/input.h"

#include <algorithm>

namespace dl {

bool InputEvent::is_action(const std::string& action) const {
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

// The pressed flag follows from the type: true for a press or a drag, false for a release, cancel,
// hover or wheel step.
InputEvent InputEvent::touch(InputType type, Vec2 position, int index) {
    InputEvent e;
    e.type = type;
    e.position = position;
    e.index = index;
    e.pressed = type == InputType::TouchPress || type == InputType::TouchDrag;
    return e;
}

InputEvent InputEvent::key_event(const std::string& key, bool pressed, bool echo) {
    InputEvent e;
    e.type = InputType::Key;
    e.key = key;
    e.pressed = pressed;
    e.echo = echo;
    return e;
}

std::vector<InputEvent> PointerTranslator::mouse_button(Vec2 position, bool pressed) {
    std::vector<InputEvent> out;
    // A release with no press before it is dropped too, so the presses and releases given out
    // strictly alternate.
    if (pressed == held_) return out; // a second press without release
    held_ = pressed;
    InputEvent e =
        InputEvent::touch(pressed ? InputType::TouchPress : InputType::TouchRelease, position, 0);
    last_ = position;
    out.push_back(e);
    return out;
}

std::vector<InputEvent> PointerTranslator::mouse_motion(Vec2 position) {
    InputEvent e = InputEvent::touch(held_ ? InputType::TouchDrag : InputType::Hover, position, 0);
    // Measured from the last press, release or motion: after a press at (10, 10), moving to (13,
    // 10) gives a drag with relative (3, 0). Wheel steps leave last_ alone.
    e.relative = position - last_;
    last_ = position;
    return {e};
}

std::vector<InputEvent> PointerTranslator::mouse_wheel(Vec2 position, Vec2 steps) {
    InputEvent e = InputEvent::touch(InputType::Wheel, position, 0);
    e.wheel = steps;
    return {e};
}

Input::Input() {
    bind("Escape", "ui_cancel");
    bind("GamepadB", "ui_cancel");
    bind("Return", "ui_accept");
    bind("KeypadEnter", "ui_accept");
    bind("Space", "ui_accept");
    bind("GamepadA", "ui_accept");
    bind("Left", "ui_left");
    bind("Right", "ui_right");
    bind("Up", "ui_up");
    bind("Down", "ui_down");
}

// Binding the same pair twice changes nothing. A duplicate in the multimap would make actions_for
// list the action twice and track count it twice for one key.
void Input::bind(const std::string& key, const std::string& action) {
    auto range = bindings_.equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == action) return;
    bindings_.emplace(key, action);
}

std::vector<std::string> Input::actions_for(const std::string& key) const {
    std::vector<std::string> out;
    auto range = bindings_.equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
        out.push_back(it->second);
    return out;
}

void Input::track(InputEvent& event) {
    switch (event.type) {
    case InputType::Key: {
        // Names the event already carries are kept; the bindings fill in only an empty list.
        if (event.actions.empty()) event.actions = actions_for(event.key);
        if (event.pressed) {
            // actions_ counts the held keys behind each action, and a key repeat fails the insert
            // and so adds nothing. With Return and Space both down "ui_accept" stands at 2;
            // letting Space go leaves 1, and the action is still pressed.
            if (keys_.insert(event.key).second)
                for (const auto& a : event.actions)
                    ++actions_[a];
        } else if (keys_.erase(event.key)) {
            // Reached only if the key was held, so a stray release lowers no count. An action is
            // erased at zero, which keeps the map to actions that are down.
            for (const auto& a : event.actions)
                if (--actions_[a] <= 0) actions_.erase(a);
        }
        break;
    }
    case InputType::TouchPress:
    case InputType::TouchDrag: {
        // The stored position must be read before it is overwritten below: it supplies the
        // movement of a drag that arrived with none.
        auto it = touches_.find(event.index);
        if (it != touches_.end() && event.type == InputType::TouchDrag && event.relative == Vec2{})
            event.relative = event.position - it->second;
        touches_[event.index] = event.position;
        break;
    }
    case InputType::TouchRelease:
    case InputType::TouchCancel:
        touches_.erase(event.index);
        break;
    default:
        break;
    }
}

bool Input::is_action_pressed(const std::string& action) const {
    auto it = actions_.find(action);
    return it != actions_.end() && it->second > 0;
}

bool Input::is_key_pressed(const std::string& key) const {
    return keys_.count(key) > 0;
}

// A touch that is not down gives (0, 0), which is also a real position; is_touch_down tells the
// two apart.
Vec2 Input::touch_position(int index) const {
    auto it = touches_.find(index);
    return it == touches_.end() ? Vec2{} : it->second;
}

// No release events are made here. When the release of a key cleared this way arrives later, track
// finds the key gone and changes no count.
void Input::release_all() {
    keys_.clear();
    actions_.clear();
    touches_.clear();
}

// The first pass marks motions overtaken by a later one and the second closes the gaps. Two hovers
// with relative (1, 0) and (2, 0) become one at the second's place with (3, 0); with a press of
// the same index between them both stay.
void coalesce_pointer_motions(std::vector<InputEvent>& events) {
    if (events.size() < 2) return;
    // For each touch index, the place of its last motion that may still take
    // a later one.
    std::vector<std::pair<int, size_t>> open;
    std::vector<bool> dropped(events.size(), false);
    auto find = [&](int index) {
        for (auto it = open.begin(); it != open.end(); ++it)
            if (it->first == index) return it;
        return open.end();
    };
    bool any = false;
    for (size_t i = 0; i < events.size(); ++i) {
        InputEvent& e = events[i];
        if (!e.is_pointer()) {
            // A motion never moves across a key: what listeners see held
            // with each motion stays as it was.
            open.clear();
            continue;
        }
        auto at = find(e.index);
        const bool motion = e.type == InputType::Hover || e.type == InputType::TouchDrag;
        if (motion && at != open.end() && events[at->second].type == e.type) {
            e.relative = events[at->second].relative + e.relative;
            dropped[at->second] = true;
            at->second = i;
            any = true;
            continue;
        }
        // This event ends the run for its index; if it is itself a motion, it starts a new one.
        if (at != open.end()) open.erase(at);
        if (motion) open.emplace_back(e.index, i);
    }
    if (!any) return;
    size_t kept = 0;
    for (size_t i = 0; i < events.size(); ++i)
        if (!dropped[i]) {
            // The check avoids moving an event onto itself while nothing has been dropped before
            // it.
            if (kept != i) events[kept] = std::move(events[i]);
            ++kept;
        }
    events.resize(kept);
}

} // namespace dl
