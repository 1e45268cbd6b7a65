// What the frame loop keeps from frame to frame to stay cheap in big trees:
// merged pointer motions, the draw order kept until something changes, ids
// looked up by slot, and ticker lists with holes closed after each pass.
// Each must give exactly what a fresh computation would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/render/canvas_item.h"
#include "engine/render/scene_canvas.h"
#include "engine/ui/controls.h"
#include "tests/support/headless.h"

using namespace dl;
using testing_support::Headless;

namespace {

InputEvent ev(InputType type, double x, int index = 0) {
    InputEvent e = InputEvent::touch(type, {x, 0}, index);
    e.relative = {1, 0};
    return e;
}

// "H0@3+2": a hover of touch 0 at x 3 whose movement adds up to 2.
std::string describe(const std::vector<InputEvent>& events) {
    std::string out;
    for (const auto& e : events) {
        const char* t = e.type == InputType::Hover          ? "H"
                        : e.type == InputType::TouchDrag    ? "D"
                        : e.type == InputType::TouchPress   ? "P"
                        : e.type == InputType::TouchRelease ? "R"
                        : e.type == InputType::Wheel        ? "W"
                                                            : "K";
        out +=
            str(out.empty() ? "" : " ", t, e.index, "@", int(e.position.x), "+", int(e.relative.x));
    }
    return out;
}

// Everything fresh: the draw order as a new tree walk would make it.
std::vector<std::pair<const CanvasItem*, std::string>> snapshot(const SceneTree& tree) {
    std::vector<std::pair<const CanvasItem*, std::string>> out;
    for (const DrawItem& d : SceneCanvas::of(tree).collect_draw_order())
        out.emplace_back(d.item, str(d.transform.e, ",", d.transform.f, " z", d.z, " l", d.layer,
                                     " a", d.modulate.a, " c", d.clip ? d.clip->size.x : -1));
    return out;
}

struct Counter : Tween {
    int* ticks;
    explicit Counter(int* t) : ticks(t) {}
    void engine_tick(double delta) override {
        ++*ticks;
        Tween::engine_tick(delta);
    }
};

} // namespace

TEST(PointerMotions, MergeWithinATouchUntilSomethingElseOfItComes) {
    const InputEvent key = InputEvent::key_event("A", true);
    struct Case {
        const char* what;
        std::vector<InputEvent> in;
        const char* out;
    } cases[] = {
        {"hovers merge into the last",
         {ev(InputType::Hover, 1), ev(InputType::Hover, 2), ev(InputType::Hover, 3)},
         "H0@3+3"},
        {"a press and a release stay between drags",
         {ev(InputType::Hover, 1), ev(InputType::TouchPress, 2), ev(InputType::TouchDrag, 3),
          ev(InputType::TouchDrag, 4), ev(InputType::TouchRelease, 5), ev(InputType::Hover, 6)},
         "H0@1+1 P0@2+1 D0@4+2 R0@5+1 H0@6+1"},
        {"touches merge apart",
         {ev(InputType::TouchDrag, 1, 0), ev(InputType::TouchDrag, 10, 1),
          ev(InputType::TouchDrag, 2, 0), ev(InputType::TouchDrag, 11, 1)},
         "D0@2+2 D1@11+2"},
        {"another touch's press does not part them",
         {ev(InputType::TouchDrag, 1, 0), ev(InputType::TouchPress, 9, 1),
          ev(InputType::TouchDrag, 2, 0)},
         "P1@9+1 D0@2+2"},
        {"a wheel step parts them",
         {ev(InputType::Hover, 1), ev(InputType::Wheel, 1), ev(InputType::Hover, 2)},
         "H0@1+1 W0@1+1 H0@2+1"},
        {"a key parts them",
         {ev(InputType::Hover, 1), key, ev(InputType::Hover, 2)},
         "H0@1+1 K0@0+0 H0@2+1"},
        {"a lone motion is left alone", {ev(InputType::Hover, 7)}, "H0@7+1"},
    };
    for (auto& c : cases) {
        coalesce_pointer_motions(c.in);
        EXPECT_EQ(describe(c.in), c.out) << c.what;
    }
}

TEST(PointerMotions, SixteenHoversAFrameReachTheTargetOnce) {
    Headless h;
    auto* target = h.root()->make_child<Control>("Target");
    target->set_size({50, 50});
    int entered = 0;
    target->mouse_entered.connect(nullptr, [&] { ++entered; });
    for (int i = 0; i < 16; ++i)
        h.tree->push_input(InputEvent::touch(InputType::Hover, {100.0 - i * 5, 10}, 0));
    h.frames(1);
    EXPECT_TRUE(target->is_hovered()) << "the last position counts";
    EXPECT_EQ(entered, 1);
}

TEST(DrawOrder, KeptUntilSomethingChangesAndThenLikeAFreshWalk) {
    Headless h;
    auto* world = h.root()->make_child<Node2D>("World");
    auto* a = world->make_child<Node2D>("A");
    auto* b = world->make_child<Node2D>("B");
    auto* c = a->make_child<Node2D>("C");
    auto* layer = h.root()->make_child<CanvasLayer>("GUI", 1);
    auto* panel = layer->make_child<Control>("Panel");
    panel->set_size({40, 30});
    panel->set_clip_contents(true);
    auto* inner = panel->make_child<Control>("Inner");
    auto* tween = h.root()->make_child<Tween>();

    const auto* first = &SceneCanvas::of(*h.tree).collect_draw_order();
    auto kept = snapshot(*h.tree);
    h.frames(2);
    EXPECT_EQ(&SceneCanvas::of(*h.tree).collect_draw_order(), first);
    EXPECT_EQ(snapshot(*h.tree), kept) << "nothing changed";

    // Each change must show in the next order, as a fresh walk gives it.
    struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"a move in the tree", [&] { world->move_child(b, 0); }},
        {"a move",
         [&] {
             c->set_position({5, 6});
         }},
        {"a parent's move by property",
         [&] {
             a->set("position", Vec2{1, 2});
         }},
        {"a tween's move",
         [&] {
             tween->interpolate_property(b, "position", Vec2{0, 0}, Vec2{8, 8}, 0.1);
             tween->start();
             h.frames(3);
         }},
        {"a z", [&] { a->set_z_index(5); }},
        {"a tint", [&] { c->set_modulate(Color(1, 1, 1, 0.5)); }},
        {"hidden", [&] { b->hide(); }},
        {"a layer's offset",
         [&] {
             layer->set_offset({3, 0});
         }},
        {"a clip's size",
         [&] {
             panel->set_size({20, 30});
         }},
        {"a new child", [&] { inner->make_child<Control>("New"); }},
        {"a freed node",
         [&] {
             c->queue_free();
             h.frames(1);
         }},
    };
    for (const auto& ch : changes) {
        auto before = snapshot(*h.tree);
        ch.apply();
        auto after = snapshot(*h.tree);
        EXPECT_NE(after, before) << ch.what;
        // A fresh tree walk: a second tree would not share the cache, so
        // compare with the order after forcing a rebuild by a structure
        // change that draws nothing.
        auto* marker = h.root()->make_child<Node>("Marker");
        EXPECT_EQ(snapshot(*h.tree), after) << ch.what;
        h.root()->remove_child(marker);
    }
}

TEST(DrawOrder, PickingFollowsMovesAndFiltersWithoutAFreshWalk) {
    Headless h;
    auto* button = h.root()->make_child<Control>("Button");
    button->set_size({10, 10});
    EXPECT_EQ(SceneCanvas::of(*h.tree).pick_at({5, 5}), button);
    button->set_position({50, 0});
    EXPECT_EQ(SceneCanvas::of(*h.tree).pick_at({5, 5}), nullptr);
    EXPECT_EQ(SceneCanvas::of(*h.tree).pick_at({55, 5}), button);
    button->set_mouse_filter(MouseFilter::Ignore);
    EXPECT_EQ(SceneCanvas::of(*h.tree).pick_at({55, 5}), nullptr);
    button->set_mouse_filter(MouseFilter::Stop);
    auto* cover = h.root()->make_child<Control>("Cover");
    cover->set_position({50, 0});
    cover->set_size({10, 10});
    EXPECT_EQ(SceneCanvas::of(*h.tree).pick_at({55, 5}), cover);
    cover->hide();
    EXPECT_EQ(SceneCanvas::of(*h.tree).pick_at({55, 5}), button);
}

TEST(ObjectIds, GrowWithCreationAndStayGoneWhenTheirSlotIsTakenAgain) {
    std::vector<ObjectId> gone;
    ObjectId last = 0;
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<Node>> nodes;
        for (int i = 0; i < 50; ++i) {
            nodes.push_back(std::make_unique<Node>("N"));
            EXPECT_GT(nodes.back()->id(), last) << "ids grow with creation";
            last = nodes.back()->id();
            EXPECT_EQ(object_from_id(last), nodes.back().get());
        }
        for (auto& n : nodes)
            gone.push_back(n->id());
    }
    // Every slot was taken again by a later object; no old id finds one.
    Node keep("Keep");
    for (ObjectId id : gone)
        EXPECT_EQ(object_from_id(id), nullptr);
    EXPECT_EQ(object_from_id(keep.id()), &keep);
    EXPECT_EQ(object_from_id(0), nullptr);
}

TEST(Tickers, RemovalsAndAdditionsKeepEveryOtherTickerTickingOncePerFrame) {
    Headless h;
    std::vector<int> ticks(40, 0);
    std::vector<Counter*> tweens;
    for (int i = 0; i < 40; ++i)
        tweens.push_back(h.root()->make_child<Counter>(&ticks[i]));
    h.frames(1);
    for (int t : ticks)
        EXPECT_EQ(t, 1);
    // Free every third, move every fifth under another parent, then add more.
    auto* other = h.root()->make_child<Node>("Other");
    std::vector<bool> alive(40, true);
    for (int i = 0; i < 40; i += 3) {
        tweens[i]->queue_free();
        alive[i] = false;
    }
    h.frames(1); // ticks, then frees
    for (int i = 1; i < 40; i += 5)
        if (alive[i]) tweens[i]->reparent(other);
    std::vector<int> more(10, 0);
    for (int i = 0; i < 10; ++i)
        h.root()->make_child<Counter>(&more[i]);
    std::vector<int> before(ticks.begin(), ticks.begin() + 40);
    h.frames(3);
    for (int i = 0; i < 40; ++i)
        if (alive[i]) {
            EXPECT_EQ(ticks[i], before[i] + 3) << i;
        }
    for (int m : more)
        EXPECT_EQ(m, 3);
}

TEST(Tickers, TicksThatFreeLaterTickersAndTheirTargetsAtOnceLeaveTheRestRunning) {
    // Forty tweens, each moving its own target; the tick of the fifth
    // deletes, at once, the next fifteen tweens and the targets of the ten
    // after them (the tree looks ahead at later tickers while it ticks, in
    // a list as long as a big tree's: idle tweens fill it first).
    Headless h;
    Node* filler = nullptr;
    for (size_t i = 0; i < SceneTree::TICKER_FETCH_FROM; ++i) {
        if (i % 128 == 0) filler = h.root()->make_child<Node>("Idle"); // short sibling lists
        filler->make_child<Tween>();
    }
    std::vector<Node2D*> targets;
    std::vector<Tween*> tweens;
    for (int i = 0; i < 40; ++i) {
        targets.push_back(h.root()->make_child<Node2D>("Target"));
        tweens.push_back(h.root()->make_child<Tween>());
    }
    Node* root = h.root();
    for (int i = 0; i < 40; ++i) {
        tweens[i]->interpolate_property(targets[i], "position", Vec2{0, 0}, Vec2{60, 0}, 1.0);
        if (i == 4)
            tweens[i]->interpolate_callback(nullptr, 0.5, [&] {
                for (int k = 5; k < 20; ++k)
                    root->remove_child(tweens[k]); // dropped: deleted now
                for (int k = 20; k < 30; ++k)
                    root->remove_child(targets[k]);
            });
        tweens[i]->start();
    }
    h.seconds(0.75);
    for (int i = 0; i < 40; ++i) {
        if (i >= 5 && i < 30) continue;
        EXPECT_NEAR(targets[i]->position().x, 45, 1e-6) << i;
    }
    for (int k = 20; k < 30; ++k)
        EXPECT_EQ(tweens[k]->step_count(), 0u) << "the step of a gone target ends: " << k;
    h.seconds(0.5);
    EXPECT_NEAR(targets[39]->position().x, 60, 1e-6);
}

TEST(DrawOrder, PickingFollowsZAndLayersAfterTheOrderIsSorted) {
    // Three overlapping controls in tree order A, B, C; the one drawn on
    // top among the pick targets is picked. C ignores the pointer in some
    // cases, so items that are no pick targets sit between the targets.
    const struct {
        int za, zb, zc;
        bool c_picks;
        int layer_a;
        const char* top;
    } cases[] = {
        {0, 0, 0, true, 0, "C"}, {0, 0, 0, false, 0, "B"},  {2, 0, 0, true, 0, "A"},
        {0, 3, 1, true, 0, "B"}, {5, 1, 9, false, 0, "A"},  {-1, -2, -3, true, 0, "A"},
        {0, 0, 0, true, 2, "A"}, {-5, 4, 4, false, 1, "A"},
    };
    for (const auto& c : cases) {
        Headless h;
        Node* under_a = h.root();
        if (c.layer_a != 0) under_a = h.root()->make_child<CanvasLayer>("Top", c.layer_a);
        auto* a = under_a->make_child<Control>("A");
        auto* b = h.root()->make_child<Control>("B");
        auto* cc = h.root()->make_child<Control>("C");
        const int zs[] = {c.za, c.zb, c.zc};
        Control* all[] = {a, b, cc};
        for (int i = 0; i < 3; ++i) {
            all[i]->set_size({10, 10});
            all[i]->set_z_index(zs[i]);
        }
        if (!c.c_picks) cc->set_mouse_filter(MouseFilter::Ignore);
        CanvasItem* top = SceneCanvas::of(*h.tree).pick_at({5, 5});
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->name(), c.top)
            << c.za << " " << c.zb << " " << c.zc << " layer " << c.layer_a;
    }
}
