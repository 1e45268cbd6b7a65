#pragma once
// A real 800x450 window for the drawing benchmarks, or a reason to skip
// when there is no display (run them under xvfb-run).

#include <SDL.h>

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/platform/platform_sdl.h"

inline std::unique_ptr<dl::SdlPlatform> bench_window(benchmark::State& state) {
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    if (!SDL_getenv("DISPLAY") || (driver && std::string(driver) == "dummy")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return nullptr;
    }
    dl::log::set_quiet(true);
    dl::PlatformOptions po;
    po.width = 800;
    po.height = 450;
    auto platform = dl::SdlPlatform::create(po);
    dl::log::set_quiet(false);
    if (!platform) state.SkipWithError("no window");
    return platform;
}
