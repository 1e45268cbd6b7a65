// Frame time of every page of the developer's gallery at 1920x1080 with
// the software renderer into memory: the tree's step and the drawing, as a
// software-rendered window would spend them. The game starts as the
// executable does with --gallery --headless (the user folder is a fresh
// temporary one).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Scenes/Gallery/Gallery.h"
#include "Scripts/Global/App.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/scene_tree.h"
#include "engine/render/sdl_renderer.h"

namespace {

struct GalleryRun {
    std::string folder;
    dl::SceneTree tree;
    App app;
    Gallery* gallery = nullptr;
    std::unique_ptr<dl::SdlRenderer> renderer;

    GalleryRun() {
        dl::log::set_quiet(true);
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dewlane-bench-gallery-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        folder = pattern;
        dl::set_user_data_dir(folder);
        dl::audio::start(dl::audio::Options{true});
        renderer = dl::SdlRenderer::offscreen(1920, 1080);
        if (!renderer) return;
        tree.set_canvas_size(renderer->fit().canvas);
        app.set_gallery(true);
        std::string why;
        if (!app.start(tree, nullptr, nullptr, &why)) return;
        for (int i = 0; i < 600 && !gallery; ++i) {
            tree.step(1.0 / 60);
            gallery = dynamic_cast<Gallery*>(tree.current_scene());
        }
        for (int i = 0; i < 60; ++i)
            tree.step(1.0 / 60);
    }
    ~GalleryRun() {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
};

GalleryRun& run() {
    // Made once and kept to the end of the process: the game's services are
    // global.
    static GalleryRun* r = new GalleryRun();
    return *r;
}

void BM_GalleryPageFullHD(benchmark::State& state) {
    GalleryRun& r = run();
    if (!r.gallery) return state.SkipWithError("the gallery did not start");
    const int page = int(state.range(0));
    if (page >= r.gallery->page_count()) return state.SkipWithError("no such page");
    r.gallery->show_page(page);
    r.renderer->set_scaled_blend_layers(state.range(1) != 0);
    for (int i = 0; i < 30; ++i) {
        r.tree.step(1.0 / 60);
        r.renderer->render(r.tree);
    }
    for (auto _ : state) {
        r.tree.step(1.0 / 60);
        r.renderer->render(r.tree);
    }
    state.SetLabel(r.gallery->page_node(page)->name());
    state.counters["layers"] = r.renderer->stats().layers;
    r.renderer->set_scaled_blend_layers(false);
}
// Arguments: the page, later canvas layers by the one scaled blended copy
// (the slow path, for comparison).
BENCHMARK(BM_GalleryPageFullHD)
    ->ArgNames({"page", "scaled_blend"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 8, 1), {0}})
    ->Args({0, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
