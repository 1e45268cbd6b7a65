#pragma once
// Dragging things picked up with a finger or the mouse.
//
// Drags follow touch indices 0 and 1 only (the mouse is 0): the first of
// them that moves or lets go after the pick-up is the one followed, and
// every other touch is ignored. A thing let go within the tap circle
// around its pick-up point was tapped, not dropped: a point less than
// `tap_radius` from it is inside; exactly the radius counts as moved. The
// bag's props use a circle of 10 pixels, the cards one of 20.

#include "engine/core/math.h"
#include "engine/core/node.h"

namespace dl {

struct InputEvent;

class DragTracker {
public:
    enum class Step {
        Ignored,   // not a touch this drag follows
        Moved,     // the touch moved; position() is where it is
        Tapped,    // let go inside the tap circle
        Dropped,   // let go outside it
        Cancelled, // the press was taken away
    };

    explicit DragTracker(double tap_radius = 10) : radius_(tap_radius) {}

    static bool follows_index(int index) { return index == 0 || index == 1; }

    double tap_radius() const { return radius_; }
    void set_tap_radius(double r) { radius_ = r; }

    // Starts following from a pick-up point (canvas pixels); `index` is the
    // touch that picked the thing up, or -1 for whichever of 0 and 1 comes.
    void start(Vec2 pickup, int index = -1);
    void stop() { active_ = false; }
    bool active() const { return active_; }
    int touch() const { return index_; }
    Vec2 pickup() const { return pickup_; }
    Vec2 position() const { return position_; }
    // Whether the present position is inside the tap circle.
    bool within_tap_circle() const { return inside(position_); }
    bool inside(Vec2 point) const { return point.distance_to(pickup_) < radius_; }

    // Follows one input event.
    Step feed(const InputEvent& event);

private:
    double radius_;
    bool active_ = false;
    int index_ = -1;
    Vec2 pickup_;
    Vec2 position_;
};

// A node that follows a drag for its owner: it hears every input event
// (also those a button took) and sends what the drag does. It stops at the
// end of the drag; start it again for the next one.
class DragFollower : public Node {
public:
    explicit DragFollower(std::string name = "DragFollower", double tap_radius = 10);
    const char* class_name() const override { return "DragFollower"; }

    DragTracker& tracker() { return tracker_; }
    void start(Vec2 pickup, int index = -1) { tracker_.start(pickup, index); }
    bool active() const { return tracker_.active(); }

    Signal<Vec2> moved{this, "moved"};     // the touch point, canvas pixels
    Signal<Vec2> tapped{this, "tapped"};   // let go inside the tap circle
    Signal<Vec2> dropped{this, "dropped"}; // let go outside it
    Signal<> cancelled{this, "cancelled"};

    void _input(const InputEvent& event) override;

private:
    DragTracker tracker_;
};

} // namespace dl
