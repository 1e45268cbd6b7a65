#pragma once
// A headless tree with a software renderer drawing into memory, for tests
// that look at the pixels of a frame.

#include <memory>

#include "engine/render/sdl_renderer.h"
#include "engine/render/texture.h"
#include "tests/support/headless.h"

namespace testing_support {

struct Drawn : Headless {
    std::unique_ptr<dl::SdlRenderer> renderer;

    explicit Drawn(int out_w = 288, int out_h = 162) {
        renderer = dl::SdlRenderer::offscreen(out_w, out_h);
        tree->set_canvas_size(renderer->fit().canvas);
    }
    dl::Image canvas() { return renderer->capture_canvas(*tree); }
    dl::Image output() { return renderer->capture_output(*tree); }
};

// A texture of one colour.
inline dl::TextureRef solid_texture(int w, int h, uint32_t argb) {
    return dl::make_texture(dl::Image(w, h, argb), "solid");
}

inline uint32_t rgb(const dl::Image& img, int x, int y) {
    return img.at(x, y) & 0xFFFFFFu;
}

} // namespace testing_support
