// Frame times of the effect facilities:
//  - BM_ParticlesUpdate: 50 continuous emitters of 40 particles advanced one
//    frame (what the frame loop does for them);
//  - BM_ParticlesFrame: the same frame, then drawn by the software renderer
//    into an 800x450 output (with no emitters: the cost of the bare frame);
//  - BM_ParticlesWindow: the same in a real 800x450 window with the
//    platform's default renderer (run under a display, e.g. `xvfb-run -a`;
//    skipped without one);
//  - BM_AreasOverlapping: 200 areas that all overlap one another, each
//    moving a little every physics step, so pairs come and go; one frame
//    (one physics step with its overlap signals);
//  - BM_AreasDragAcrossCells: a dragged area crossing a grid of 200 cells;
//  - BM_GrassSwayFrame: 300 swaying grass tufts drawn (the camp's ground);
//  - BM_CardTiltFrame: 12 cards tilted a little differently every frame.

#include <benchmark/benchmark.h>

#include "bench/support/window.h"

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/collision.h"
#include "engine/platform/platform_sdl.h"
#include "engine/render/effects.h"
#include "engine/render/particles.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/sprite.h"

namespace {

// Each benchmark builds its own scene tree before the timed loop, then advances it by a fixed 1/60
// s per iteration; those that draw render the tree after that step. The three particle benchmarks
// fill their trees through add_emitters, so the same arguments give the same emitters with no
// drawing, offscreen drawing or a window. Movement comes from step counters and random values from
// fixed seeds, not from the clock, so a slow machine steps through the same scene as a fast one.
constexpr double FRAME = 1.0 / 60.0;

// A white 4x4 square with its four corner pixels cleared, which leaves twelve opaque pixels in a
// rough disc.
dl::TextureRef dot_texture() {
    dl::Image img(4, 4, 0xFFFFFFFFu);
    img.set(0, 0, 0);
    img.set(3, 0, 0);
    img.set(0, 3, 0);
    img.set(3, 3, 0);
    return dl::make_texture(std::move(img), "dot");
}

// With a count of 0 only the empty World node is made, but the warm-up steps still run.
void add_emitters(dl::SceneTree& tree, int count, int amount) {
    auto* world = tree.root()->make_child<dl::Node2D>("World");
    auto tex = dot_texture();
    for (int i = 0; i < count; ++i) {
        auto* e = world->make_child<dl::ParticleEmitter>(dl::str("E", i));
        // The multipliers scatter the emitters without a random source, within x 10 to 279 and y
        // 20 to 149. Emitter 8, for example, lands at (36, 54).
        e->set_position({double(10 + (i * 37) % 270), double(20 + (i * 53) % 130)});
        e->set_amount(amount);
        // 0.8 s is 48 frames, so the 60 warm-up frames below outlast a full particle life. A
        // longer lifetime would need more of them.
        e->set_lifetime(0.8);
        e->set_spread(180);
        e->set_initial_velocity(10, 40);
        e->set_damping(0, 20);
        e->set_scale_range(0.5, 1.5);
        e->set_scale_curve(dl::Curve{{0, 1}, {1, 0.3}});
        e->set_color_ramp(dl::ColorRamp::fade_out(dl::Color(0.8, 0.7, 0.4)));
        e->set_texture(tex);
        // Even emitters use local coordinates and odd ones do not, so both modes are part of the
        // measured frame.
        e->set_local_coords(i % 2 == 0);
        e->set_seed(static_cast<uint64_t>(i + 1));
    }
    // Fill every emitter up to its steady state.
    for (int f = 0; f < 60; ++f)
        tree.step(FRAME);
}

void BM_ParticlesUpdate(benchmark::State& state) {
    dl::SceneTree tree;
    add_emitters(tree, int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        tree.step(FRAME);
    // This is the configured amount, 50 * 40 = 2000, not a count of live particles.
    state.counters["particles"] = double(state.range(0) * state.range(1));
}
BENCHMARK(BM_ParticlesUpdate)->Args({50, 40})->Unit(benchmark::kMillisecond);

void BM_ParticlesFrame(benchmark::State& state) {
    auto renderer = dl::SdlRenderer::offscreen(800, 450);
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    dl::SceneTree tree;
    tree.set_canvas_size(renderer->fit().canvas);
    add_emitters(tree, int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        tree.step(FRAME);
        renderer->render(tree);
    }
    state.SetLabel(renderer->backend());
}
// {0, 0}: the empty frame of the same output, for comparison.
BENCHMARK(BM_ParticlesFrame)->Args({50, 40})->Args({0, 0})->Unit(benchmark::kMillisecond);

void BM_ParticlesWindow(benchmark::State& state) {
    // Without a window the result tests false and the function returns before the loop, so no
    // frame is timed.
    auto platform = bench_window(state);
    if (!platform) return;
    dl::SceneTree tree;
    tree.set_canvas_size(platform->renderer().fit().canvas);
    platform->attach(tree);
    add_emitters(tree, int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        tree.step(FRAME);
        // Events are pumped every frame, as a real window needs, so their cost is part of the
        // measured time.
        platform->pump_events(tree);
        platform->render(tree);
    }
    state.SetLabel(platform->renderer().backend());
}
BENCHMARK(BM_ParticlesWindow)->Args({50, 40})->Args({0, 0})->Unit(benchmark::kMillisecond);

// Moves the listed areas from inside the physics step. The list holds plain pointers and owns
// nothing: the areas are children of the tree's root and must stay alive while the tree steps.
struct Jiggle : dl::Node {
    std::vector<dl::CollisionArea*> areas;
    int step = 0;
    Jiggle() : dl::Node("Jiggle") { set_physics_process(true); }
    void _physics_process(double) override {
        ++step;
        for (size_t i = 0; i < areas.size(); ++i) {
            // Each area swings on its own circle; the few at the edge of the
            // crowd leave and come back.
            double a = 0.05 * step + 0.7 * double(i);
            // Centres stay within x 86 to 120 and y 71 to 89, close together compared with the
            // shapes' size. At 0.05 radians a step, a full turn takes about 126 frames, and
            // neighbours in the list are 0.7 radians apart.
            areas[i]->set_position({100 + 14 * std::cos(a) + double(i % 7), 80 + 9 * std::sin(a)});
        }
    }
};

void BM_AreasOverlapping(benchmark::State& state) {
    dl::SceneTree tree;
    auto* jiggle = tree.root()->make_child<Jiggle>();
    int64_t signals = 0;
    for (int i = 0; i < state.range(0); ++i) {
        auto* a = tree.root()->make_child<dl::CollisionArea>(dl::str("A", i));
        auto* s = a->make_child<dl::CollisionShape>();
        // Alternating the shapes mixes rectangle pairs, circle pairs and rectangle against circle
        // in one crowd.
        if (i % 2)
            s->set_rect_extents({12, 10});
        else
            s->set_circle(12);
        a->area_entered.connect(nullptr, [&](dl::CollisionArea*) { ++signals; });
        a->area_exited.connect(nullptr, [&](dl::CollisionArea*) { ++signals; });
        jiggle->areas.push_back(a);
    }
    // This step forms the first overlaps before timing. Their signals are dropped by the reset
    // below, so the counter shows only the changes made during the loop.
    tree.step(FRAME);
    int64_t pairs = 0;
    // Summed area by area, so an overlap listed by both of its areas counts twice.
    for (auto* a : jiggle->areas)
        pairs += int64_t(a->overlapping_areas().size());
    signals = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        tree.step(FRAME);
        ++frames;
    }
    state.counters["overlaps"] = double(pairs);
    state.counters["signals_per_frame"] = frames ? double(signals) / double(frames) : 0;
}
BENCHMARK(BM_AreasOverlapping)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_AreasDragAcrossCells(benchmark::State& state) {
    dl::SceneTree tree;
    for (int i = 0; i < state.range(0); ++i) {
        auto* cell = tree.root()->make_child<dl::CollisionArea>(dl::str("Cell", i));
        // Twenty cells to a row at a spacing of 16, so 200 cells cover 320 by 160. Cell 45 is in
        // column 5, row 2, at (88, 40).
        cell->set_position({double(8 + 16 * (i % 20)), double(8 + 16 * (i / 20))});
        cell->make_child<dl::CollisionShape>()->set_rect_extents({8, 8});
    }
    auto* drag = tree.root()->make_child<dl::CollisionArea>("Drag");
    drag->make_child<dl::CollisionShape>()->set_rect_extents({6, 6});
    int64_t signals = 0;
    drag->area_entered.connect(nullptr, [&](dl::CollisionArea*) { ++signals; });
    drag->area_exited.connect(nullptr, [&](dl::CollisionArea*) { ++signals; });
    int step = 0;
    for (auto _ : state) {
        ++step;
        // The area moves 3 right and 7 down a frame and wraps at the grid's size. At step 23 the y
        // value 161 becomes 1, a jump from the bottom row to the top.
        drag->set_position({double((step * 3) % 320), double((step * 7) % 160)});
        tree.step(FRAME);
    }
    // A total over the whole run, so it grows with the number of iterations, unlike
    // signals_per_frame above.
    state.counters["signals"] = double(signals);
}
BENCHMARK(BM_AreasDragAcrossCells)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_GrassSwayFrame(benchmark::State& state) {
    auto renderer = dl::SdlRenderer::offscreen(800, 450);
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    dl::SceneTree tree;
    tree.set_canvas_size(renderer->fit().canvas);
    dl::Random random(3);
    std::vector<dl::TextureRef> tufts;
    for (int k = 1; k <= 9; ++k) {
        dl::Image img(8, 12, 0);
        // A tuft widens by one pixel on both sides every four rows: row 0 fills columns 3 and 4,
        // row 11 columns 1 to 6.
        for (int y = 0; y < 12; ++y)
            for (int x = 3 - y / 4; x < 5 + y / 4; ++x)
                img.set(x, y, 0xFF3A6B35u + uint32_t(k) * 0x050301u);
        tufts.push_back(dl::make_texture(std::move(img), dl::str("tuft", k)));
    }
    auto* ground = tree.root()->make_child<dl::Node2D>("Ground");
    ground->set_position({0, 140});
    for (int r = 0; r < 3; ++r)
        for (int n = 0; n < 100; ++n) {
            auto* s = ground->make_child<dl::Sprite>();
            // Each row is shifted by 2.6, a third of the 7.8 spacing, so the three rows
            // interleave.
            s->set_position({2.6 * r + 7.8 * n, double(r)});
            // The nine tufts have indices 0 to 8, so this range must change together with the loop
            // that makes them.
            s->set_texture(tufts[static_cast<size_t>(random.range_int(0, 8))]);
            s->set_effect("sway");
            s->set_effect_param("offset", random.range_real(0, 2 * dl::PI));
            s->set_effect_param("speed", random.range_real(1, 2));
        }
    for (auto _ : state) {
        tree.step(FRAME);
        renderer->render(tree);
    }
}
BENCHMARK(BM_GrassSwayFrame)->Unit(benchmark::kMillisecond);

void BM_CardTiltFrame(benchmark::State& state) {
    auto renderer = dl::SdlRenderer::offscreen(800, 450);
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    dl::SceneTree tree;
    tree.set_canvas_size(renderer->fit().canvas);
    std::vector<dl::Sprite*> cards;
    for (int i = 0; i < 12; ++i) {
        auto* s = tree.root()->make_child<dl::Sprite>();
        s->set_position({double(20 + 22 * i), 80});
        // Each card gets a texture of its own in a slightly different colour, so the twelve
        // sprites share none.
        s->set_texture(dl::make_texture(dl::Image(24, 32, 0xFF8C6A4Au + uint32_t(i)), "card"));
        s->set_effect("card");
        cards.push_back(s);
    }
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < cards.size(); ++i) {
            // The two angles run at different rates, and each card is one radian ahead of the one
            // before, so the cards differ within a frame and from frame to frame. They are set
            // before the step and the render, so the frame draws the new tilt.
            cards[i]->set_effect_param("y_rot", 25 * std::sin(0.1 * frame + double(i)));
            cards[i]->set_effect_param("x_rot", 20 * std::cos(0.13 * frame + double(i)));
        }
        tree.step(FRAME);
        renderer->render(tree);
    }
}
BENCHMARK(BM_CardTiltFrame)->Unit(benchmark::kMillisecond);

} // namespace
