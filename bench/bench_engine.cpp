// Frame cost of the engine core: a tree of 5,000 nodes with 1,000 running
// tweens, 200 repeating timers and 100 looping clips; the same mix at
// 1,000 to 50,000 nodes (the cost per node should stay flat); freeing a
// subtree; and pointer motion over a screen of 5,000 nodes.

#include <benchmark/benchmark.h>

#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/render/canvas_item.h"
#include "engine/render/scene_canvas.h"
#include "engine/ui/controls.h"

using namespace dl;

// Builds node trees in code and times the engine core on them with Google Benchmark. Each
// benchmark sets up its own SceneTree ahead of the timed loop, so construction stays out of the
// result except where a loop pauses the clock around it. The frame benchmarks then advance the
// tree by a fixed 1/60 second per iteration, while the draw order ones collect the canvas order
// with or without a step before it. fill_busy supplies the shared animated mix for the scaling and
// freeing runs, which makes their figures comparable.
static void BM_BusyTreeFrame(benchmark::State& state) {
    log::set_quiet(true);
    SceneTree tree;
    std::vector<Node2D*> nodes;
    // 50 groups of 100 nodes, three levels deep.
    for (int g = 0; g < 50; ++g) {
        auto* group = tree.root()->make_child<Node2D>("Group");
        nodes.push_back(group);
        for (int i = 0; i < 33; ++i) {
            auto* a = group->make_child<Node2D>("A");
            auto* b = a->make_child<Node2D>("B");
            auto* c = b->make_child<Node2D>("C");
            nodes.push_back(a);
            nodes.push_back(b);
            nodes.push_back(c);
        }
    }
    nodes.resize(std::min<size_t>(nodes.size(), 5000));
    // The highest index here is 999 * 4 = 3996, and the timers and clips below stop at 1394 and
    // 1289, so every pick stays inside the 5000 collected nodes.
    for (int i = 0; i < 1000; ++i) {
        auto* tw = nodes[i * 4]->make_child<Tween>();
        tw->set_repeat(true);
        tw->interpolate_property(nodes[i * 4], "position", Vec2{0, 0}, Vec2{100, 50}, 1.0,
                                 Trans::Cubic, Ease::Out);
        tw->start();
    }
    for (int i = 0; i < 200; ++i) {
        auto* t = nodes[i * 7 + 1]->make_child<Timer>();
        // Waits run from 0.1 to 0.299 s, about 6 to 18 frames, which spreads the timeouts over
        // many frames instead of piling them onto one.
        t->set_wait_time(0.1 + i * 0.001);
        // The empty handler makes each timeout pay for a signal emission with a listener.
        t->timeout.connect(t, [] {});
        t->start();
    }
    auto clip = std::make_shared<Animation>("idle", 1.0, true);
    // The first and last keys are equal, so the scale doesn't jump when the clip loops.
    clip->value_track(".", "scale").key(0, Vec2{1, 1}).key(0.5, Vec2{1.1, 0.9}).key(1, Vec2{1, 1});
    clip->method_track(".").call(0.5, [] {});
    for (int i = 0; i < 100; ++i) {
        auto* p = nodes[i * 13 + 2]->make_child<AnimationPlayer>();
        p->add_animation(clip);
        p->play("idle");
    }
    // Ten untimed steps keep first-frame work out of the measurement.
    for (int i = 0; i < 10; ++i)
        tree.step(1.0 / 60);
    for (auto _ : state)
        tree.step(1.0 / 60);
    state.counters["nodes"] = static_cast<double>(tree.node_count());
}
BENCHMARK(BM_BusyTreeFrame)->Unit(benchmark::kMicrosecond);

static void BM_DrawOrderOf5000(benchmark::State& state) {
    log::set_quiet(true);
    SceneTree tree;
    for (int g = 0; g < 50; ++g) {
        auto* group = tree.root()->make_child<Node2D>("Group");
        // Each group gets 33 nodes at each of the z indexes 0, 1 and 2, so tree order alone
        // doesn't give the draw order.
        for (int i = 0; i < 99; ++i)
            group->make_child<Node2D>("S")->set_z_index(i % 3);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(SceneCanvas::of(tree).collect_draw_order());
}
BENCHMARK(BM_DrawOrderOf5000)->Unit(benchmark::kMicrosecond);

namespace {

// Groups of 100 nodes three levels deep; every fifth node runs a tween,
// every 25th a repeating timer, every 50th a looping clip.
void fill_busy(Node* under, int count) {
    // Holds only the Node2D nodes. The helpers added below are left out, so the modulo picks
    // depend on the build order alone.
    std::vector<Node2D*> nodes;
    while (int(nodes.size()) < count) {
        auto* group = under->make_child<Node2D>("Group");
        nodes.push_back(group);
        // The count is checked before each chain of three, so the result can overshoot by up to
        // two: a count of 102 ends at 104. Multiples of 100, as used by the callers here, come out
        // exact.
        for (int i = 0; i < 33 && int(nodes.size()) < count; ++i) {
            auto* a = group->make_child<Node2D>("A");
            auto* b = a->make_child<Node2D>("B");
            auto* c = b->make_child<Node2D>("C");
            nodes.push_back(a);
            nodes.push_back(b);
            nodes.push_back(c);
        }
    }
    // Built on the first call and then shared by every player in every later tree, so clip
    // construction isn't repeated in later fills.
    static auto clip = [] {
        auto c = std::make_shared<Animation>("idle", 1.0, true);
        c->value_track(".", "scale").key(0, Vec2{1, 1}).key(0.5, Vec2{1.1, 0.9}).key(1, Vec2{1, 1});
        return c;
    }();
    // The three remainders never meet on one node: timers need i % 5 == 1 and clips i % 5 == 2.
    // Per 100 nodes this adds 20 tweens, 4 timers and 2 players, so an argument of 1000 yields
    // 1260 nodes below the parent.
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (i % 5 == 0) {
            auto* tw = nodes[i]->make_child<Tween>();
            tw->set_repeat(true);
            tw->interpolate_property(nodes[i], "position", Vec2{0, 0}, Vec2{100, 50}, 1.0,
                                     Trans::Cubic, Ease::Out);
            tw->start();
        }
        if (i % 25 == 1) {
            auto* t = nodes[i]->make_child<Timer>();
            // Only the remainders 1, 26, 51 and 76 reach this line, giving waits of 0.101, 0.126,
            // 0.151 and 0.176 s.
            t->set_wait_time(0.1 + double(i % 100) * 0.001);
            t->start();
        }
        if (i % 50 == 2) {
            auto* p = nodes[i]->make_child<AnimationPlayer>();
            p->add_animation(clip);
            p->play("idle");
        }
    }
}

} // namespace

// Argument: nodes of the mix (tweens, timers and clips add to the count).
static void BM_TreeFrameScaling(benchmark::State& state) {
    log::set_quiet(true);
    SceneTree tree;
    fill_busy(tree.root(), int(state.range(0)));
    for (int i = 0; i < 10; ++i)
        tree.step(1.0 / 60);
    for (auto _ : state)
        tree.step(1.0 / 60);
    const double nodes = double(tree.node_count());
    state.counters["nodes"] = nodes;
    // The rate flag gives nodes times iterations per second, and the inversion turns it into
    // seconds per node and frame: 6300 nodes in a 630 µs frame show as 100 ns.
    state.counters["per_node"] = benchmark::Counter(
        nodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TreeFrameScaling)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(50000)
    ->Unit(benchmark::kMicrosecond);

// The same mix with its draw order built every frame, as a drawn frame does.
static void BM_TreeFrameAndDrawOrder(benchmark::State& state) {
    log::set_quiet(true);
    SceneTree tree;
    fill_busy(tree.root(), int(state.range(0)));
    for (int i = 0; i < 10; ++i)
        tree.step(1.0 / 60);
    // Tree and warm-up match BM_TreeFrameScaling, so the difference in per_node between the two is
    // the price of the draw order.
    for (auto _ : state) {
        tree.step(1.0 / 60);
        benchmark::DoNotOptimize(SceneCanvas::of(tree).collect_draw_order().size());
    }
    const double nodes = double(tree.node_count());
    state.counters["per_node"] = benchmark::Counter(
        nodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TreeFrameAndDrawOrder)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(50000)
    ->Unit(benchmark::kMicrosecond);

// A still screen: nothing moves, so the draw order of the last frame holds.
static void BM_DrawOrderOfStill5000(benchmark::State& state) {
    log::set_quiet(true);
    SceneTree tree;
    for (int g = 0; g < 50; ++g) {
        auto* group = tree.root()->make_child<Node2D>("Group");
        for (int i = 0; i < 99; ++i)
            group->make_child<Node2D>("S")->set_z_index(i % 3);
    }
    for (auto _ : state) {
        tree.step(1.0 / 60);
        benchmark::DoNotOptimize(SceneCanvas::of(tree).collect_draw_order().size());
    }
}
BENCHMARK(BM_DrawOrderOfStill5000)->Unit(benchmark::kMicrosecond);

// Argument: nodes in the freed subtree (a fifth of them with a tween).
static void BM_FreeSubtree(benchmark::State& state) {
    log::set_quiet(true);
    SceneTree tree;
    // These nodes stay alive throughout, so the timed step also contains one frame of their
    // tweens, timers and clips.
    fill_busy(tree.root()->make_child<Node>("Keep"), 2000);
    for (auto _ : state) {
        state.PauseTiming();
        auto* screen = tree.root()->make_child<Node>("Screen");
        fill_busy(screen, int(state.range(0)));
        // Lets the new subtree run for one frame before it is freed, still off the clock.
        tree.step(1.0 / 60);
        state.ResumeTiming();
        // The node is queued rather than deleted on the spot, so the step that follows belongs
        // inside the timing.
        screen->queue_free();
        tree.step(1.0 / 60);
    }
}
BENCHMARK(BM_FreeSubtree)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A screen of 5,000 nodes with 500 buttons-like pick targets; every frame
// the pointer sends `range(0)` motions (a 1000 Hz mouse sends about 16),
// hovering, or dragging a press (range(1)).
static void BM_PointerMotionsPerFrame(benchmark::State& state) {
    log::set_quiet(true);
    SceneTree tree;
    auto* gui = tree.root()->make_child<Control>("GUI");
    gui->set_size({288, 162});
    // The root control and the groups ignore the mouse, leaving the 500 targets as the controls to
    // pick.
    gui->set_mouse_filter(MouseFilter::Ignore);
    for (int g = 0; g < 50; ++g) {
        auto* group = gui->make_child<Control>("Group");
        group->set_mouse_filter(MouseFilter::Ignore);
        for (int i = 0; i < 10; ++i) {
            auto* target = group->make_child<Control>("Target");
            // Positions stay below 270 by 150, so a 12 by 8 target always fits the 288 by 162
            // area. For g = 10 and i = 3 this gives (41, 145).
            target->set_position({double((g * 29 + i * 7) % 270), double((g * 13 + i * 5) % 150)});
            target->set_size({12, 8});
            for (int k = 0; k < 9; ++k)
                target->make_child<Node2D>("Deco");
        }
    }
    const int motions = int(state.range(0));
    const bool drag = state.range(1) != 0;
    // A drag needs a press first. The point lies in the target placed at (7, 5), and the drags
    // below reuse pointer index 0; no release is sent, so the press lasts for the whole run.
    if (drag) tree.push_input(InputEvent::touch(InputType::TouchPress, {10, 10}, 0));
    tree.step(1.0 / 60);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int m = 0; m < motions; ++m) {
            // Every motion lands on a new point: in frame 1 the pointer goes from (3, 1) at m = 0
            // to (18, 31) at m = 15. The moduli keep it within the root control.
            Vec2 at{double((frame * 3 + m) % 280), double((frame + m * 2) % 160)};
            tree.push_input(
                InputEvent::touch(drag ? InputType::TouchDrag : InputType::Hover, at, 0));
        }
        tree.step(1.0 / 60);
    }
    state.counters["nodes"] = double(tree.node_count());
}
BENCHMARK(BM_PointerMotionsPerFrame)
    ->ArgNames({"motions", "drag"})
    ->Args({1, 0})
    ->Args({16, 0})
    ->Args({16, 1})
    ->Unit(benchmark::kMicrosecond);
