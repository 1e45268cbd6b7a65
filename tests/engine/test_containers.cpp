// Containers: rows, columns, grids, margins and centring sized by their
// children; scroll containers that clip, scroll by drag and wheel, and turn
// a drag that starts on a child button into a scroll.

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/controls.h"
#include "tests/support/render.h"

using namespace dl;
using testing_support::Drawn;
using testing_support::Headless;
using testing_support::rgb;

namespace {

// Adds a control whose minimum size is the one figure the layout takes from it, so every expected
// rectangle can be worked out from the numbers in the test. The parent owns the control; the
// returned pointer is borrowed.
Control* block(Node* parent, Vec2 min, const std::string& name = "Block") {
    auto* c = parent->make_child<Control>(name);
    c->set_min_size(min);
    return c;
}

// Gathers the rectangles in child order, from direct children only. Hidden children are left out,
// so a box given four blocks with one hidden is compared against a list of three.
std::vector<Rect2> rects_of(const Node* parent) {
    std::vector<Rect2> out;
    for (const auto& c : parent->children())
        if (auto* ctl = dynamic_cast<Control*>(c.get()); ctl && ctl->visible())
            out.push_back(ctl->rect());
    return out;
}

} // namespace

TEST(Containers, BoxesStackTheirChildrenAtTheirMinimumSize) {
    using A = BoxContainer::Align;
    // First row: heights 5 + 8 + 3 plus two gaps of 2 make 20, and the widest child sets the width
    // to 20. With Center in a height of 30, the 10 spare pixels are halved and the first child
    // starts at y = 5; with End it starts at 10. The horizontal rows work the same way: 10 + 20 +
    // 6 plus two gaps of 1 make 38, so End in a width of 40 starts at x = 2.
    const struct {
        bool vertical;
        int separation;
        A align;
        Vec2 size; // set on the container; it never gets smaller than its children
        Vec2 expect_size;
        std::vector<Rect2> rects;
    } cases[] = {
        {true, 2, A::Begin, {0, 0}, {20, 20}, {{0, 0, 20, 5}, {0, 7, 20, 8}, {0, 17, 20, 3}}},
        {true, 0, A::Begin, {30, 40}, {30, 40}, {{0, 0, 30, 5}, {0, 5, 30, 8}, {0, 13, 30, 3}}},
        {true, 2, A::Center, {20, 30}, {20, 30}, {{0, 5, 20, 5}, {0, 12, 20, 8}, {0, 22, 20, 3}}},
        {true, 2, A::End, {20, 30}, {20, 30}, {{0, 10, 20, 5}, {0, 17, 20, 8}, {0, 27, 20, 3}}},
        {false, 1, A::Begin, {0, 0}, {38, 8}, {{0, 0, 10, 8}, {11, 0, 20, 8}, {32, 0, 6, 8}}},
        {false, 1, A::End, {40, 10}, {40, 10}, {{2, 0, 10, 10}, {13, 0, 20, 10}, {34, 0, 6, 10}}},
    };
    for (const auto& c : cases) {
        // A fresh tree for each row keeps the size and alignment of one case from reaching the
        // next.
        Headless h;
        BoxContainer* box = c.vertical
                                ? static_cast<BoxContainer*>(h.root()->make_child<VBoxContainer>())
                                : h.root()->make_child<HBoxContainer>();
        box->set_separation(c.separation);
        box->set_alignment(c.align);
        block(box, {10, 5});
        block(box, {20, 8});
        // It stands between two visible blocks so that a gap wrongly kept for it would show as
        // well as its size: the last rectangle of the first case must start at 17 = 5 + 2 + 8 + 2.
        block(box, {50, 50})->hide(); // hidden children take no room
        block(box, {6, 3});
        // The size is set after the children exist, so a request of {0, 0} has to come back as the
        // children's minimum and not as zero.
        box->set_size(c.size);
        EXPECT_EQ(box->size(), c.expect_size) << c.vertical << " " << c.separation;
        EXPECT_EQ(rects_of(box), c.rects) << c.vertical << " " << c.separation;
    }
}

TEST(Containers, GridMarginAndCentrePlaceTheirChildren) {
    Headless h;
    auto* grid = h.root()->make_child<GridContainer>();
    grid->set_columns(3);
    // The first figure is the gap between columns, the second the gap between rows.
    grid->set_separation(2, 1);
    const Vec2 mins[] = {{10, 4}, {5, 6}, {8, 2}, {12, 3}, {4, 4}};
    for (Vec2 m : mins)
        block(grid, m);
    // Columns 12, 5, 8 wide; rows 6 and 4 tall.
    EXPECT_EQ(grid->size(), Vec2(12 + 5 + 8 + 4, 6 + 4 + 1));
    // A child fills its whole cell, not just its minimum: the 10 x 4 block becomes 12 x 6. The
    // third column starts at 12 + 2 + 5 + 2 = 21 and the second row at 6 + 1 = 7.
    EXPECT_EQ(rects_of(grid),
              (std::vector<Rect2>{
                  {0, 0, 12, 6}, {14, 0, 5, 6}, {21, 0, 8, 6}, {0, 7, 12, 4}, {14, 7, 5, 4}}));
    grid->set_columns(0); // at least one column
    EXPECT_EQ(grid->columns(), 1);
    // With one column the last child sits below four rows of 4, 6, 2 and 3 and four gaps of 1, so
    // at y = 19. It is read through the property interface, which must agree with the layout.
    EXPECT_EQ(grid->child(4)->get("position"), Value(Vec2(0, 4 + 6 + 2 + 3 + 4 * 1)));

    auto* margin = h.root()->make_child<MarginContainer>();
    // The order is left, top, right, bottom. Four different values make a swapped pair show up in
    // the sizes and rectangles below.
    margin->set_margins(1, 2, 3, 4);
    block(margin, {10, 10});
    EXPECT_EQ(margin->size(), Vec2(14, 16));
    margin->set_size({30, 30});
    // The child starts at the left and top margins and takes what remains: 30 - 1 - 3 = 26 wide
    // and 30 - 2 - 4 = 24 tall.
    EXPECT_EQ(rects_of(margin), std::vector<Rect2>{Rect2(1, 2, 26, 24)});

    auto* centre = h.root()->make_child<CenterContainer>();
    centre->set_size({31, 20});
    block(centre, {10, 6});
    // Half of the spare width is (31 - 10) / 2 = 10.5, and the expected 10 shows that the fraction
    // is dropped, which keeps children on whole pixels. Vertically (20 - 6) / 2 = 7 is exact.
    EXPECT_EQ(rects_of(centre), std::vector<Rect2>{Rect2(10, 7, 10, 6)});
}

TEST(Containers, FollowTheirChildrenAsTheyChange) {
    Headless h;
    auto* margin = h.root()->make_child<MarginContainer>();
    margin->set_margins(2, 2, 2, 2);
    auto* column = margin->make_child<VBoxContainer>();
    auto* label = column->make_child<Label>("Title");
    // Translation is off so that the measured width comes from the literal text set here.
    label->set_auto_translate(false);
    label->set_text("ab");
    auto* tail = block(column, {4, 4});
    // The two letters take 16 x 16. The width adds margins of 2 + 2; the height adds the 4 pixel
    // tail and the same margins.
    EXPECT_EQ(margin->size(), Vec2(16 + 4, 16 + 4 + 4));
    // A longer text widens the label, the column and the margin.
    label->set_text("abcd");
    EXPECT_EQ(margin->size(), Vec2(32 + 4, 24));
    EXPECT_EQ(column->size().x, 32);
    // A child added later goes below; hiding it gives its room back to no one
    // but moves nothing above it.
    auto* extra = block(column, {4, 10});
    // The new child lands under the 16 pixel label and the 4 pixel tail. No separation was set,
    // and the figures leave no gap between them.
    EXPECT_EQ(extra->position(), Vec2(0, 20));
    EXPECT_EQ(column->size().y, 30);
    tail->hide();
    EXPECT_EQ(extra->position(), Vec2(0, 16));
    // A child taken out no longer moves anything.
    auto taken = column->remove_child(extra);
    // The returned owner keeps the control alive after it leaves the tree, so it can still be
    // resized here. Were it still listened to, a minimum of 100 would widen the margin container
    // past the 36 expected below.
    static_cast<Control*>(taken.get())->set_min_size({100, 100});
    EXPECT_EQ(margin->size().x, 36);
}

namespace {

// A vertical scroll container at (20, 20) of 40 x 40 holding a column of
// five 40 x 30 buttons (150 tall), over a control that counts presses.
struct ScrollRig {
    Headless h;
    Control* below;
    ScrollContainer* scroll;
    // Borrowed pointers in top to bottom order; the buttons belong to the column in the tree.
    std::vector<Button*> buttons;
    // Signals in the order they fire, each as a word, a button number and a space. A normal tap
    // reads "down0 click0 up0 "; a press that was cancelled lacks the click.
    std::string log;
    int below_presses = 0;

    // The signal handlers keep `this` and the counter keeps the address of below_presses, so a rig
    // must stay where it was built and must not be copied or moved.
    ScrollRig() {
        struct Counter : Control {
            int* n;
            explicit Counter(int* c) : Control("Below"), n(c) {}
            bool _gui_input(const InputEvent& e) override {
                *n += e.type == InputType::TouchPress;
                return true;
            }
        };
        below = h.root()->make_child<Counter>(&below_presses);
        // Large enough to lie behind the whole scroll container, so a press leaking through at any
        // point of it would be counted.
        below->set_size({288, 162});
        // Made after the control below it, which puts it on top of that control for input.
        scroll = h.root()->make_child<ScrollContainer>();
        scroll->set_position({20, 20});
        scroll->set_size({40, 40});
        auto* column = scroll->make_child<VBoxContainer>();
        for (int i = 0; i < 5; ++i) {
            auto* b = column->make_child<Button>("B" + std::to_string(i));
            b->set_min_size({40, 30});
            b->button_down.connect(nullptr, [this, i] { log += "down" + std::to_string(i) + " "; });
            b->button_up.connect(nullptr, [this, i] { log += "up" + std::to_string(i) + " "; });
            b->pressed.connect(nullptr, [this, i] { log += "click" + std::to_string(i) + " "; });
            buttons.push_back(b);
        }
    }
    // Runs a frame after each event, so the container meets every step of a gesture separately
    // rather than a whole path at once.
    void touch(InputType type, Vec2 at, int index = 0) {
        h.tree->push_input(InputEvent::touch(type, at, index));
        h.frames(1);
    }
};

} // namespace

TEST(ScrollContainer, ADragThatStartsOnAButtonScrollsAndCancelsThePress) {
    // The scroll is the distance dragged upward: from y = 50 to 30 gives 20. A press at y = 50 is
    // 30 below the container's top, which is where button 1 begins, hence "down1". Dragging from
    // 55 to -100 asks for 155 but stops at 110, the 150 of content less the 40 in view. The wobble
    // of 3 pixels is too little to count as a drag and still clicks. In the sideways case x = 70
    // lies beyond the button's right edge at 60, so no click comes although nothing scrolls.
    const struct {
        const char* what;
        int index;
        std::vector<Vec2> path; // press, drags..., release
        double scroll;
        const char* log;
    } cases[] = {
        {"tap", 0, {{30, 30}, {30, 30}}, 0, "down0 click0 up0 "},
        {"small wobble stays a tap", 0, {{30, 30}, {32, 27}, {30, 29}}, 0, "down0 click0 up0 "},
        {"drag up scrolls", 0, {{30, 50}, {30, 45}, {30, 30}, {30, 30}}, 20, "down1 up1 "},
        {"finger 1 too", 1, {{30, 50}, {30, 30}, {30, 30}}, 20, "down1 up1 "},
        {"past the end stops at the end",
         0,
         {{30, 55}, {30, 0}, {30, -100}, {30, -100}},
         110,
         "down1 up1 "},
        {"back down past the start", 0, {{30, 30}, {30, 40}, {30, 90}, {30, 90}}, 0, "down0 up0 "},
        {"sideways does not scroll a vertical list",
         0,
         {{30, 30}, {70, 30}, {70, 30}},
         0,
         "down0 up0 "},
    };
    for (const auto& c : cases) {
        ScrollRig r;
        r.touch(InputType::TouchPress, c.path.front(), c.index);
        // Sends just the points between the first and the last as drags. A path of two points has
        // none, so it is a press followed directly by a release.
        for (size_t i = 1; i + 1 < c.path.size(); ++i)
            r.touch(InputType::TouchDrag, c.path[i], c.index);
        r.touch(InputType::TouchRelease, c.path.back(), c.index);
        EXPECT_DOUBLE_EQ(r.scroll->scroll_vertical(), c.scroll) << c.what;
        EXPECT_EQ(r.log, c.log) << c.what;
        // The release has to end the drag, including in cases where nothing scrolled.
        EXPECT_FALSE(r.scroll->is_dragging()) << c.what;
        EXPECT_EQ(r.below_presses, 0) << c.what;
        // The children moved with the scroll.
        EXPECT_DOUBLE_EQ(r.buttons[0]->global_position().y, 20 - c.scroll) << c.what;
    }
}

TEST(ScrollContainer, AHorizontalListScrollsSideways) {
    Headless h;
    auto* scroll = h.root()->make_child<ScrollContainer>();
    // Horizontal on, vertical off: the first flag is for x.
    scroll->set_scroll_enabled(true, false);
    scroll->set_size({40, 20});
    auto* row = scroll->make_child<HBoxContainer>();
    for (int i = 0; i < 4; ++i)
        row->make_child<Button>("B")->set_min_size({30, 20});
    // Four buttons of 30 make 120, less the 40 in view.
    EXPECT_EQ(scroll->max_scroll(), Vec2(80, 0));
    // Every drag starts at (10, 10). Going to (8, 40) is mostly vertical, so the row stays put; x
    // = -20 is 30 to the left; x = -200 asks for 210 and is held at 80.
    const struct {
        Vec2 to;
        Vec2 scroll;
    } cases[] = {{{8, 40}, {0, 0}}, {{-20, 10}, {30, 0}}, {{-200, 10}, {80, 0}}};
    for (const auto& c : cases) {
        // The same container serves all cases, so the offset left by the previous one has to be
        // cleared first.
        scroll->set_scroll({});
        for (auto [type, at] :
             std::vector<std::pair<InputType, Vec2>>{{InputType::TouchPress, {10, 10}},
                                                     {InputType::TouchDrag, c.to},
                                                     {InputType::TouchRelease, c.to}}) {
            h.tree->push_input(InputEvent::touch(type, at));
            h.frames(1);
        }
        EXPECT_EQ(scroll->scroll(), c.scroll) << c.to.x << "," << c.to.y;
    }
}

TEST(ScrollContainer, WheelScrollsAndStopsAtItsEnds) {
    ScrollRig r;
    auto wheel = [&](double steps) {
        // The touch factory is used for the type and position; the wheel amount is a separate
        // field filled in afterwards.
        InputEvent e = InputEvent::touch(InputType::Wheel, {30, 30});
        e.wheel = {0, steps};
        r.h.tree->push_input(e);
        r.h.frames(1);
    };
    wheel(-1);
    // One step down moves the content by 16 pixels, and a negative wheel value means further down
    // the list.
    EXPECT_EQ(r.scroll->scroll_vertical(), 16);
    wheel(-100);
    // A hundred steps would be 1600 pixels, far beyond the content, so the offset must stop at the
    // maximum.
    EXPECT_EQ(r.scroll->scroll_vertical(), r.scroll->max_scroll().y);
    EXPECT_EQ(r.scroll->max_scroll(), Vec2(0, 110));
    wheel(+2);
    EXPECT_EQ(r.scroll->scroll_vertical(), 110 - 32);
    // Scrolled from code or a tween, the offset stays within the content.
    r.scroll->set("scroll_vertical", -5.0);
    EXPECT_EQ(r.scroll->scroll_vertical(), 0);
    r.scroll->set_scroll_vertical(1e9);
    EXPECT_EQ(r.scroll->scroll_vertical(), 110);
    // A horizontal list scrolls sideways with the same wheel.
    r.scroll->set_scroll_enabled(true, false);
    // The offset was 110 just before. Switching the vertical axis off has to bring it back to 0,
    // not leave the content shifted with no way to scroll it back. The column is as wide as the
    // container, so there is no sideways range either.
    EXPECT_EQ(r.scroll->scroll(), Vec2(0, 0)) << "the content now fits vertically";
    EXPECT_EQ(r.scroll->max_scroll(), Vec2(0, 0));
}

TEST(ScrollContainer, PressesOnSomethingAboveItDoNotScroll) {
    ScrollRig r;
    // Added to the root last, so it lies over the scroll container and takes the press. Without it
    // this drag of 40 pixels would scroll the list and log button 1.
    auto* cover = r.h.root()->make_child<ColorRect>("Dialog");
    cover->set_size({288, 162});
    r.touch(InputType::TouchPress, {30, 50});
    r.touch(InputType::TouchDrag, {30, 10});
    r.touch(InputType::TouchRelease, {30, 10});
    EXPECT_EQ(r.scroll->scroll_vertical(), 0);
    EXPECT_EQ(r.log, "");
}

TEST(ScrollContainer, ClipsItsChildrenWhenDrawnAndPicked) {
    Drawn d;
    auto* scroll = d.root()->make_child<ScrollContainer>();
    scroll->set_position({20, 20});
    scroll->set_size({40, 40});
    auto* column = scroll->make_child<VBoxContainer>();
    auto* red = column->make_child<ColorRect>("Red", Color(1, 0, 0, 1));
    // Red fills content rows 0 to 59 and green 60 to 119, while the container shows canvas rows 20
    // to 59.
    red->set_min_size({40, 60});
    auto* green = column->make_child<ColorRect>("Green", Color(0, 1, 0, 1));
    green->set_min_size({40, 60});
    Image img = d.canvas();
    EXPECT_EQ(rgb(img, 30, 30), 0xFF0000u);
    EXPECT_EQ(rgb(img, 30, 59), 0xFF0000u);
    // Unclipped, red would run on to canvas row 79, so rows 60 and 70 being another colour is the
    // work of the clip.
    EXPECT_NE(rgb(img, 30, 60), 0xFF0000u) << "cut at the bottom edge";
    EXPECT_NE(rgb(img, 30, 70), 0xFF0000u);
    scroll->set_scroll_vertical(50);
    img = d.canvas();
    // Scrolled by 50, red spans canvas rows -30 to 29 and green 30 to 89. Rows 25 and 35 therefore
    // fall on either side of the seam, and rows 18 and 62 would be coloured if nothing were cut.
    EXPECT_EQ(rgb(img, 30, 25), 0xFF0000u);
    EXPECT_EQ(rgb(img, 30, 35), 0x00FF00u);
    EXPECT_NE(rgb(img, 30, 62), 0x00FF00u);
    EXPECT_NE(rgb(img, 30, 18), 0xFF0000u) << "cut at the top edge";
    // A button scrolled out of sight cannot be pressed through the clip.
    scroll->set_scroll_vertical(0);
    auto* hidden_button = column->make_child<Button>("Low");
    hidden_button->set_min_size({40, 20});
    int downs = 0;
    hidden_button->button_down.connect(nullptr, [&] { ++downs; });
    // Makes sure the button really lies below the container's bottom edge at 60; it follows 120
    // pixels of content, so it starts at y = 140. Inside the view the press below would prove
    // nothing.
    EXPECT_GT(hidden_button->global_position().y, 60);
    d.tree->push_input(
        InputEvent::touch(InputType::TouchPress, hidden_button->global_position() + Vec2{5, 5}));
    d.frames(1);
    EXPECT_EQ(downs, 0);
}
