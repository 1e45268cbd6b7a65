// Frame cost of the engine core: a tree of 5,000 nodes with 1,000 running
// tweens, 200 repeating timers and 100 looping clips.

#include <benchmark/benchmark.h>

#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/render/canvas_item.h"

using namespace dl;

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
    for (int i = 0; i < 1000; ++i) {
        auto* tw = nodes[i * 4]->make_child<Tween>();
        tw->set_repeat(true);
        tw->interpolate_property(nodes[i * 4], "position", Vec2{0, 0}, Vec2{100, 50}, 1.0,
                                 Trans::Cubic, Ease::Out);
        tw->start();
    }
    for (int i = 0; i < 200; ++i) {
        auto* t = nodes[i * 7 + 1]->make_child<Timer>();
        t->set_wait_time(0.1 + i * 0.001);
        t->timeout.connect(t, [] {});
        t->start();
    }
    auto clip = std::make_shared<Animation>("idle", 1.0, true);
    clip->value_track(".", "scale").key(0, Vec2{1, 1}).key(0.5, Vec2{1.1, 0.9}).key(1, Vec2{1, 1});
    clip->method_track(".").call(0.5, [] {});
    for (int i = 0; i < 100; ++i) {
        auto* p = nodes[i * 13 + 2]->make_child<AnimationPlayer>();
        p->add_animation(clip);
        p->play("idle");
    }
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
        for (int i = 0; i < 99; ++i)
            group->make_child<Node2D>("S")->set_z_index(i % 3);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.collect_draw_order());
}
BENCHMARK(BM_DrawOrderOf5000)->Unit(benchmark::kMicrosecond);
