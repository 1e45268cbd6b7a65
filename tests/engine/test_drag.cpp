// Drags: touches 0 and 1 are followed, others ignored; a release inside the
// tap circle around the pick-up point is a tap, outside it a drop.

#include <gtest/gtest.h>

#include "engine/input/drag.h"
#include "engine/ui/button.h"
#include "tests/support/headless.h"

using namespace dl;
using testing_support::Headless;

namespace {
using Step = DragTracker::Step;
// One touch event in short form. The index defaults to finger 0, so the cases name a finger only
// where it matters.
struct Ev {
    InputType type;
    Vec2 at;
    int index = 0;
};
InputEvent event(const Ev& e) {
    return InputEvent::touch(e.type, e.at, e.index);
}
constexpr auto DRAG = InputType::TouchDrag, RELEASE = InputType::TouchRelease;
} // namespace

TEST(Drag, ReleaseInsideTheCircleIsATapOutsideADrop) {
    // Every drag is picked up at (50, 50). A tap needs a distance strictly below the radius: (60,
    // 50) is exactly 10 away and drops, as does (58, 56), since 8 and 6 give 10. With a radius of
    // 20, (65, 50) is 15 away and taps. Only the release point decides, so going out to 90 and
    // coming back to 52 is still a tap.
    const struct {
        const char* what;
        double radius;
        std::vector<Ev> events;
        std::vector<Step> steps;
    } cases[] = {
        {"release where picked up", 10, {{RELEASE, {50, 50}}}, {Step::Tapped}},
        {"just inside", 10, {{DRAG, {59, 50}}, {RELEASE, {59, 50}}}, {Step::Moved, Step::Tapped}},
        {"exactly the radius is a drop", 10, {{RELEASE, {60, 50}}}, {Step::Dropped}},
        {"diagonal 8,6 = 10", 10, {{RELEASE, {58, 56}}}, {Step::Dropped}},
        {"out and back in",
         10,
         {{DRAG, {90, 50}}, {DRAG, {52, 50}}, {RELEASE, {52, 50}}},
         {Step::Moved, Step::Moved, Step::Tapped}},
        {"cards use 20", 20, {{RELEASE, {65, 50}}}, {Step::Tapped}},
        {"touch 2 is ignored",
         10,
         {{DRAG, {90, 50}, 2}, {RELEASE, {90, 50}, 2}, {RELEASE, {90, 50}, 0}},
         {Step::Ignored, Step::Ignored, Step::Dropped}},
        {"finger 1 drags",
         10,
         {{DRAG, {70, 50}, 1}, {RELEASE, {70, 50}, 1}},
         {Step::Moved, Step::Dropped}},
        {"the first touch to move is kept",
         10,
         {{DRAG, {70, 50}, 0}, {DRAG, {20, 20}, 1}, {RELEASE, {20, 20}, 1}, {RELEASE, {70, 50}, 0}},
         {Step::Moved, Step::Ignored, Step::Ignored, Step::Dropped}},
        {"cancelled",
         10,
         {{DRAG, {70, 50}}, {InputType::TouchCancel, {70, 50}}},
         {Step::Moved, Step::Cancelled}},
        {"nothing after the end",
         10,
         {{RELEASE, {50, 50}}, {DRAG, {80, 50}}},
         {Step::Tapped, Step::Ignored}},
    };
    for (const auto& c : cases) {
        DragTracker t(c.radius);
        // No finger is named, so either 0 or 1 may take the drag, and the first one to act on it
        // keeps it.
        t.start({50, 50});
        std::vector<Step> got;
        for (const auto& e : c.events)
            got.push_back(t.feed(event(e)));
        EXPECT_EQ(got, c.steps) << c.what;
        // Each list contains a tap, a drop or a cancel, and any of these must end the drag; later
        // events then come back as Ignored.
        EXPECT_FALSE(t.active()) << c.what;
    }
    // Started for touch 1, touch 0 is ignored.
    DragTracker t;
    // Naming the finger binds the drag before anything has moved, so even a release by touch 0 at
    // the pick-up point must not end it.
    t.start({0, 0}, 1);
    EXPECT_EQ(t.feed(event({RELEASE, {0, 0}, 0})), Step::Ignored);
    EXPECT_TRUE(t.active());
    // The ignored release left the position alone, so the distance is still 0.
    EXPECT_TRUE(t.within_tap_circle());
    EXPECT_EQ(t.feed(event({DRAG, {30, 0}, 1})), Step::Moved);
    EXPECT_FALSE(t.within_tap_circle());
}

TEST(Drag, FollowerHearsADragThatAButtonTook) {
    Headless h;
    auto* cell = h.root()->make_child<Button>("Cell");
    cell->set_size({20, 20});
    auto* drag = h.root()->make_child<DragFollower>("Drag", 10.0);
    std::vector<Vec2> moves;
    std::string end;
    drag->moved.connect(nullptr, [&](Vec2 p) { moves.push_back(p); });
    drag->dropped.connect(nullptr, [&](Vec2 p) { end = "dropped " + std::to_string(int(p.x)); });
    drag->tapped.connect(nullptr, [&](Vec2) { end = "tapped"; });
    // The drag starts from inside the button's own press handler. The follower thus never needs
    // the press itself, only the drags and the release that come after it, although the button has
    // already taken the touch.
    cell->button_down.connect(nullptr, [&] { drag->start({10, 10}); });
    for (auto [type, at] :
         std::vector<std::pair<InputType, Vec2>>{{InputType::TouchPress, {10, 10}},
                                                 {DRAG, {40, 10}},
                                                 {DRAG, {80, 30}},
                                                 {RELEASE, {80, 30}}}) {
        h.tree->push_input(InputEvent::touch(type, at));
        h.frames(1);
    }
    // Only the two drags are reported as moves; the release adds no third entry even though it
    // carries a position.
    EXPECT_EQ(moves, (std::vector<Vec2>{{40, 10}, {80, 30}}));
    // The release is 70 to the right of the pick-up point, well outside the radius of 10.
    EXPECT_EQ(end, "dropped 80");
    EXPECT_FALSE(drag->active());
}
