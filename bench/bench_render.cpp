// Frame time of drawing 2,000 sprites and 200 labels into an 800x450 output:
//  - BM_RenderSoftwareHeadless: the software renderer into memory (headless);
//  - BM_RenderSoftwareFullHD: the same at 1920x1080, and with a panel in a
//    layer above the labels (a dialog over a screen of texts: a second
//    canvas layer);
//  - BM_RenderWindow: a real window with the platform's default renderer
//    (run under a display, e.g. `xvfb-run -a build/release/dewlane_bench`;
//    skipped without one).
// Sprites are unit and icon pictures spread over the canvas and moving a
// little every frame; labels sit in an interface layer above them, and 20
// of them change their text every frame (counters).

#include <benchmark/benchmark.h>

#include "bench/support/window.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/platform_sdl.h"
#include "engine/render/assets.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls.h"

namespace {

struct Scene {
    dl::SceneTree tree;
    std::vector<dl::Sprite*> sprites;
    std::vector<dl::Label*> counters;
    int frame = 0;

    Scene(dl::Vec2 canvas, int sprite_count, int label_count, bool panel = false) {
        dl::log::set_quiet(true);
        tree.set_canvas_size(canvas);
        std::vector<dl::TextureRef> pictures;
        for (int i = 0; i < 12; ++i) {
            pictures.push_back(
                dl::assets::image(dl::str("Assets/Images/Role/", 101 + i, "/", 101 + i)));
            pictures.push_back(dl::assets::image(dl::str("Assets/Images/GUI/Skill/101-", 11 + i)));
        }
        auto* world = tree.root()->make_child<dl::Node2D>("World");
        for (int i = 0; i < sprite_count; ++i) {
            auto* s = world->make_child<dl::Sprite>(dl::str("S", i));
            s->set_texture(pictures[static_cast<size_t>(i) % pictures.size()]);
            s->set_position({double((i * 37) % 280 + 4), double((i * 53) % 150 + 6)});
            s->set_flip_h(i % 2 == 0);
            sprites.push_back(s);
        }
        auto* gui = tree.root()->make_child<dl::CanvasLayer>("GUI", 1);
        for (int i = 0; i < label_count; ++i) {
            auto* l =
                gui->make_child<dl::Label>(dl::str("L", i), i % 2 ? "HP 120/120" : "战斗开始");
            l->set_auto_translate(false);
            l->set_font_size(i % 3 == 0 ? 16 : 8);
            l->set_position({double((i * 29) % 250), double((i * 13) % 150)});
            if (i < 20) counters.push_back(l);
        }
        if (panel) {
            auto* dialogs = tree.root()->make_child<dl::CanvasLayer>("Dialogs", 2);
            auto* p = dialogs->make_child<dl::Sprite>("Panel");
            p->set_texture(dl::assets::image("Assets/Images/GUI/Dialog/panel"));
            p->set_centered(false);
            p->set_position({40, 30});
            p->set_scale({200.0 / std::max(1, p->texture()->width()),
                          100.0 / std::max(1, p->texture()->height())});
        }
        dl::log::set_quiet(false);
    }

    void animate() {
        ++frame;
        for (size_t i = 0; i < sprites.size(); i += 7) {
            dl::Vec2 p = sprites[i]->position();
            sprites[i]->set_position({p.x + ((frame / 30) % 2 ? 1 : -1), p.y});
        }
        for (size_t i = 0; i < counters.size(); ++i)
            counters[i]->set_text(std::to_string((frame * 7 + int(i)) % 1000));
    }
};

void BM_RenderSoftwareHeadless(benchmark::State& state) {
    auto renderer = dl::SdlRenderer::offscreen(800, 450);
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    Scene scene(renderer->fit().canvas, int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        scene.animate();
        renderer->render(scene.tree);
    }
    state.counters["layers"] = renderer->stats().layers;
    state.SetLabel(renderer->backend());
}
// Arguments: sprites, labels.
BENCHMARK(BM_RenderSoftwareHeadless)
    ->Args({2000, 200})
    ->Args({2000, 0})
    ->Args({0, 200})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_RenderSoftwareFullHD(benchmark::State& state) {
    auto renderer = dl::SdlRenderer::offscreen(1920, 1080);
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    Scene scene(renderer->fit().canvas, int(state.range(0)), int(state.range(1)),
                state.range(2) != 0);
    renderer->set_scaled_blend_layers(state.range(3) != 0);
    for (auto _ : state) {
        scene.animate();
        renderer->render(scene.tree);
    }
    state.counters["layers"] = renderer->stats().layers;
    state.SetLabel(renderer->backend());
}
// Arguments: sprites, labels, a panel over the labels, later layers by the
// one scaled blended copy (the slow path, for comparison).
BENCHMARK(BM_RenderSoftwareFullHD)
    ->ArgNames({"sprites", "labels", "panel", "scaled_blend"})
    ->Args({2000, 200, 0, 0})
    ->Args({2000, 200, 1, 0})
    ->Args({2000, 200, 1, 1})
    ->Args({0, 200, 0, 0})
    ->Args({0, 200, 1, 0})
    ->Args({0, 200, 1, 1})
    ->Args({2000, 0, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

void BM_RenderWindow(benchmark::State& state) {
    auto platform = bench_window(state);
    if (!platform) return;
    Scene scene(platform->renderer().fit().canvas, int(state.range(0)), int(state.range(1)));
    platform->attach(scene.tree);
    for (auto _ : state) {
        scene.animate();
        platform->pump_events(scene.tree);
        platform->render(scene.tree);
    }
    state.SetLabel(platform->renderer().backend());
}
BENCHMARK(BM_RenderWindow)
    ->Args({2000, 200})
    ->Args({2000, 0})
    ->Args({0, 200})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace
