// Press areas in the world: Button's signal order, the shape, the camera,
// covering and passing, disabling and freeing during a press.

#include <gtest/gtest.h>

#include "engine/render/scene_canvas.h"
#include "engine/ui/button.h"
#include "engine/ui/press_area.h"
#include "tests/support/headless.h"

using namespace dl;
using testing_support::Headless;

namespace {

struct Step {
    InputType type;
    Vec2 at; // canvas pixels
    int index = 0;
};

// A bag picture at world (300, 100) seen through a camera at x 250, with a
// press area of 20 x 20 from its top left; the area's signals go into `log`.
struct Rig {
    Headless h;
    Camera2D* cam;
    Node2D* bag;
    PressArea2D* area;
    std::string log;

    Rig() {
        cam = h.root()->make_child<Camera2D>("Camera");
        cam->make_current();
        cam->set_position({250, 0});
        bag = h.root()->make_child<Node2D>("BagBtn");
        bag->set_position({300, 100});
        area = bag->make_child<PressArea2D>("Press");
        area->set_rect({0, 0, 20, 20});
        area->button_down.connect(nullptr, [this] { log += "down "; });
        area->button_up.connect(nullptr, [this] { log += "up "; });
        area->pressed.connect(nullptr, [this] { log += "pressed "; });
    }
    void run(const std::vector<Step>& steps) {
        for (const auto& s : steps) {
            h.tree->push_input(InputEvent::touch(s.type, s.at, s.index));
            h.frames(1);
        }
    }
};

// World (300, 100) is canvas (50, 100).
constexpr Vec2 IN{55, 105}, IN2{68, 118}, OUT{120, 40};
constexpr auto PRESS = InputType::TouchPress, DRAG = InputType::TouchDrag,
               RELEASE = InputType::TouchRelease, CANCEL = InputType::TouchCancel;

} // namespace

TEST(PressArea2D, SignalsOfAPressFollowButtonsOrder) {
    const struct {
        const char* what;
        bool disabled;
        std::vector<Step> steps;
        const char* log;
    } cases[] = {
        {"click", false, {{PRESS, IN}, {RELEASE, IN2}}, "down pressed up "},
        {"release outside", false, {{PRESS, IN}, {DRAG, OUT}, {RELEASE, OUT}}, "down up "},
        {"out and back in",
         false,
         {{PRESS, IN}, {DRAG, OUT}, {DRAG, IN2}, {RELEASE, IN2}},
         "down pressed up "},
        {"press elsewhere, release on it", false, {{PRESS, OUT}, {RELEASE, IN}}, ""},
        {"cancelled press", false, {{PRESS, IN}, {CANCEL, IN}}, "down up "},
        {"second finger is swallowed",
         false,
         {{PRESS, IN, 0}, {PRESS, IN2, 1}, {RELEASE, IN2, 1}, {RELEASE, IN, 0}},
         "down pressed up "},
        {"disabled", true, {{PRESS, IN}, {RELEASE, IN}}, ""},
    };
    for (const auto& c : cases) {
        Rig r;
        r.area->set_disabled(c.disabled);
        r.run(c.steps);
        EXPECT_EQ(r.log, c.log) << c.what;
        EXPECT_FALSE(r.area->held()) << c.what;
    }
    // Its signals match a button's for the same presses.
    for (const auto& c : cases) {
        Headless h;
        auto* b = h.root()->make_child<Button>("Twin");
        b->set_position({50, 100});
        b->set_size({20, 20});
        b->set_disabled(c.disabled);
        std::string log;
        b->button_down.connect(nullptr, [&] { log += "down "; });
        b->button_up.connect(nullptr, [&] { log += "up "; });
        b->pressed.connect(nullptr, [&] { log += "pressed "; });
        for (const auto& s : c.steps) {
            h.tree->push_input(InputEvent::touch(s.type, s.at, s.index));
            h.frames(1);
        }
        EXPECT_EQ(log, c.log) << "button: " << c.what;
    }
}

TEST(PressArea2D, TheShapeMovesWithItsNodeAndTheCamera) {
    Rig r;
    EXPECT_EQ(SceneCanvas::of(*r.h.tree).pick_at(IN), r.area);
    r.cam->set_position({300, 0}); // the bag now at canvas (0, 100)
    EXPECT_EQ(SceneCanvas::of(*r.h.tree).pick_at(IN), nullptr);
    EXPECT_EQ(SceneCanvas::of(*r.h.tree).pick_at({5, 105}), r.area);
    r.bag->set_scale({2, 2}); // 40 x 40 on the canvas
    EXPECT_EQ(SceneCanvas::of(*r.h.tree).pick_at({35, 135}), r.area);
    r.bag->hide();
    EXPECT_EQ(SceneCanvas::of(*r.h.tree).pick_at({5, 105}), nullptr);
    r.bag->show();

    // A circle: the corners of its square miss.
    r.area->set_circle({10, 10}, 10);
    r.bag->set_scale({1, 1});
    EXPECT_TRUE(r.area->is_circle());
    EXPECT_EQ(SceneCanvas::of(*r.h.tree).pick_at({10, 110}), r.area);
    EXPECT_EQ(SceneCanvas::of(*r.h.tree).pick_at({1, 101}), nullptr);
}

TEST(PressArea2D, CoveredPassingAndFreedAreasBehave) {
    {
        // A screen control drawn above covers the area until it lets
        // presses through.
        Rig r;
        auto* gui = r.h.root()->make_child<CanvasLayer>("GUI", 1);
        auto* panel = gui->make_child<Control>("Panel");
        panel->set_position({40, 90});
        panel->set_size({40, 40});
        r.run({{PRESS, IN}, {RELEASE, IN}});
        EXPECT_EQ(r.log, "");
        panel->set_mouse_filter(MouseFilter::Ignore);
        r.run({{PRESS, IN}, {RELEASE, IN}});
        EXPECT_EQ(r.log, "down pressed up ");
        // An area that ignores presses lets them reach the one below it.
        auto* under = r.bag->make_child<PressArea2D>("Under");
        r.bag->move_child(under, 0);
        under->set_rect({0, 0, 20, 20});
        int under_presses = 0;
        under->pressed.connect(nullptr, [&] { ++under_presses; });
        r.area->set_mouse_filter(MouseFilter::Ignore);
        r.run({{PRESS, IN}, {RELEASE, IN}});
        EXPECT_EQ(under_presses, 1);
        EXPECT_EQ(r.log, "down pressed up ");
    }
    {
        // Disabled while held: button_up, and the release clicks nothing.
        Rig r;
        r.run({{PRESS, IN}});
        r.area->set_disabled(true);
        r.run({{RELEASE, IN}});
        EXPECT_EQ(r.log, "down up ");
    }
    {
        // A click handler that deletes the area: nothing after pressed.
        Rig r;
        r.area->pressed.connect(nullptr, [&] { r.bag->remove_child(r.area); });
        r.run({{PRESS, IN}, {RELEASE, IN}, {PRESS, IN}, {RELEASE, IN}});
        EXPECT_EQ(r.log, "down pressed ");
    }
    {
        // Hover follows the pointer.
        Rig r;
        std::string hover;
        r.area->mouse_entered.connect(nullptr, [&] { hover += "in "; });
        r.area->mouse_exited.connect(nullptr, [&] { hover += "out "; });
        r.run({{InputType::Hover, IN}, {InputType::Hover, OUT}});
        EXPECT_EQ(hover, "in out ");
    }
}
