/*
 * Turns touch events into the steps of one drag; the tracker judges each event and the node emits
 * the matching signal.
 */
#include "engine/input/drag.h"

#include "engine/core/input.h"

namespace dl {

void DragTracker::start(Vec2 pickup, int index) {
    active_ = true;
    pickup_ = pickup;
    position_ = pickup;
    // Any other index becomes -1, which lets the first followed touch to move or let go claim the
    // drag.
    index_ = follows_index(index) ? index : -1;
}

DragTracker::Step DragTracker::feed(const InputEvent& event) {
    if (!active_ || !follows_index(event.index)) return Step::Ignored;
    if (index_ >= 0 && event.index != index_) return Step::Ignored;
    switch (event.type) {
    case InputType::TouchDrag:
        index_ = event.index;
        position_ = event.position;
        return Step::Moved;
    case InputType::TouchRelease:
        index_ = event.index;
        position_ = event.position;
        // Cleared before the step is returned, so a handler of the resulting signal can already
        // start the next drag.
        active_ = false;
        // With radius 10 and a pick-up at (0, 0), a release at (6, 8) is exactly 10 away and so is
        // dropped.
        return inside(position_) ? Step::Tapped : Step::Dropped;
    case InputType::TouchCancel:
        // A cancel leaves position_ where the last move put it.
        if (index_ < 0) index_ = event.index;
        active_ = false;
        return Step::Cancelled;
    default:
        return Step::Ignored;
    }
}

DragFollower::DragFollower(std::string name, double tap_radius)
    : Node(std::move(name)), tracker_(tap_radius) {
    set_process_input(true);
}

void DragFollower::_input(const InputEvent& event) {
    switch (tracker_.feed(event)) {
    case DragTracker::Step::Moved:
        moved.emit(tracker_.position());
        break;
    case DragTracker::Step::Tapped:
        tapped.emit(tracker_.position());
        break;
    case DragTracker::Step::Dropped:
        dropped.emit(tracker_.position());
        break;
    case DragTracker::Step::Cancelled:
        cancelled.emit();
        break;
    case DragTracker::Step::Ignored:
        break;
    }
}

} // namespace dl
