// Start-up costs of sound: the audio service's 20 players made and their
// sounds loaded, on the silent backend (headless) and on the mixer (SDL's
// dummy driver when there is no device), and the synthesis of one
// placeholder music loop and one effect blip, beside the direct synthesis
// (a sine and an exponential per sample) kept here for comparison. And the
// start of a window to its first frame, the game's against a bare one.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/Global/App.h"
#include "Scripts/Global/AudioManager.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/platform_sdl.h"
#include "engine/render/assets.h"

namespace {

uint64_t fnv1a(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The placeholder synthesis as first written: every sample computes its
// sines, envelope and exponential afresh.
std::vector<int16_t> direct_placeholder_pcm(std::string_view path, dl::assets::SoundKind kind,
                                            int rate) {
    uint64_t h = fnv1a(path);
    std::vector<int16_t> out;
    if (kind == dl::assets::SoundKind::Effect) {
        double length = 0.06 + (h % 7) * 0.02;
        double f0 = 330.0 * std::pow(2.0, (h >> 8) % 24 / 12.0);
        size_t n = static_cast<size_t>(length * rate);
        out.resize(n);
        double phase = 0;
        for (size_t i = 0; i < n; ++i) {
            double t = double(i) / n;
            double f = f0 * (1.0 - 0.3 * t);
            phase += 2 * 3.14159265358979 * f / rate;
            double env = std::min(1.0, i / (0.005 * rate)) * (1 - t);
            out[i] = static_cast<int16_t>(std::sin(phase) * env * 9000);
        }
        return out;
    }
    static const int steps[4][4] = {{0, 4, 7, 12}, {0, 3, 7, 10}, {0, 5, 9, 12}, {0, 4, 9, 11}};
    const int* chord = steps[h % 4];
    double root = 110.0 * std::pow(2.0, (h >> 4) % 12 / 12.0);
    const int notes = 16;
    size_t per = static_cast<size_t>(0.25 * rate);
    out.resize(per * notes);
    for (int k = 0; k < notes; ++k) {
        double f = root * 2 * std::pow(2.0, chord[k % 4] / 12.0);
        for (size_t i = 0; i < per; ++i) {
            double t = double(i) / rate;
            double env = std::min(1.0, i / (0.01 * rate)) * std::exp(-t * 6);
            double v = std::sin(2 * 3.14159265358979 * f * t) * env * 3000 +
                       std::sin(2 * 3.14159265358979 * root * (k * per + i) / rate) * 900;
            out[k * per + i] = static_cast<int16_t>(v);
        }
    }
    return out;
}

// Argument 0: direct synthesis; 1: the engine's.
void BM_PlaceholderMusicLoop(benchmark::State& state) {
    const bool engine = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            engine
                ? dl::assets::make_placeholder_pcm("Assets/Music/Home",
                                                   dl::assets::SoundKind::Music, 44100)
                : direct_placeholder_pcm("Assets/Music/Home", dl::assets::SoundKind::Music, 44100));
    state.SetLabel(engine ? "engine" : "direct");
}
BENCHMARK(BM_PlaceholderMusicLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PlaceholderEffect(benchmark::State& state) {
    const bool engine = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            engine ? dl::assets::make_placeholder_pcm("Assets/Sounds/PageTurn",
                                                      dl::assets::SoundKind::Effect, 44100)
                   : direct_placeholder_pcm("Assets/Sounds/PageTurn", dl::assets::SoundKind::Effect,
                                            44100));
    state.SetLabel(engine ? "engine" : "direct");
}
BENCHMARK(BM_PlaceholderEffect)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Argument 0: the silent backend (headless); 1: the mixer.
void BM_AudioServiceStart(benchmark::State& state) {
    dl::log::set_quiet(true);
    const bool mixer = state.range(0) != 0;
    dl::audio::start(dl::audio::Options{!mixer});
    for (auto _ : state) {
        dl::audio::clear_cache();
        AudioManager manager;
        benchmark::DoNotOptimize(manager.child_count());
    }
    state.SetLabel(dl::audio::backend_name());
    dl::audio::shutdown();
    dl::log::set_quiet(false);
}
BENCHMARK(BM_AudioServiceStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The time from nothing to the first frame shown in a window (and back to
// nothing), as the executable starts: argument 0, a bare SDL window with
// the platform's default renderer, cleared and shown; 1, the game: the
// mixer, the window with its renderer, every service and the first
// screen's first frame. Needs a display (xvfb-run); with
// SDL_RENDER_DRIVER=software both use the software renderer.
void BM_WindowStart(benchmark::State& state) {
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    if (!SDL_getenv("DISPLAY") || (driver && std::string(driver) == "dummy"))
        return state.SkipWithError("no display (run under xvfb-run)");
    const bool game = state.range(0) != 0;
    std::string folder =
        (std::filesystem::temp_directory_path() / "dewlane-bench-start-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return state.SkipWithError("no temporary folder");
    dl::set_user_data_dir(folder);
    dl::log::set_quiet(true);
    for (auto _ : state) {
        if (!game) {
            SDL_InitSubSystem(SDL_INIT_VIDEO);
            SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                             800, 450, SDL_WINDOW_RESIZABLE);
            SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
            if (r) {
                SDL_RenderClear(r);
                SDL_RenderPresent(r);
                SDL_DestroyRenderer(r);
            }
            if (w) SDL_DestroyWindow(w);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            continue;
        }
        dl::audio::start(dl::audio::Options{false});
        {
            std::unique_ptr<dl::SdlPlatform> platform = dl::SdlPlatform::create({});
            if (!platform) {
                state.SkipWithError("no window");
                break;
            }
            dl::SceneTree tree;
            platform->attach(tree);
            {
                App app;
                std::string why;
                if (!app.start(tree, nullptr, nullptr, &why)) {
                    state.SkipWithError("the game did not start");
                    break;
                }
                tree.step(1.0 / 60);
                platform->render(tree);
            }
        }
        dl::audio::shutdown();
    }
    dl::log::set_quiet(false);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    state.SetLabel(game ? "game" : "bare window");
}
BENCHMARK(BM_WindowStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
