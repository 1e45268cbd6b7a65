// The CPU composition of software frames: its blends and scaling give SDL's
// own numbers, and a frame of several layers with texts between them comes
// out as the layers and texts put on one after the other, pixel by pixel.

#include <gtest/gtest.h>

#include <SDL.h>

#include <deque>
#include <initializer_list>
#include <vector>

#include "engine/render/layer_compositor.h"

using namespace dl;

namespace {

// Blits `src` over `dst` (both w x 1 rows of ARGB8888) with SDL's blitter in
// the blend mode, with the alpha modulation; returns the destination row.
std::vector<uint32_t> sdl_blend(const std::vector<uint32_t>& src, std::vector<uint32_t> dst,
                                uint8_t alpha_mod, uint32_t dst_format) {
    const int w = static_cast<int>(src.size());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(src.data()), w, 1, 32,
                                                        w * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* d = SDL_CreateRGBSurfaceWithFormatFrom(dst.data(), w, 1, 32, w * 4, dst_format);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(s, alpha_mod);
    SDL_BlitSurface(s, nullptr, d, nullptr);
    SDL_FreeSurface(s);
    SDL_FreeSurface(d);
    return dst;
}

} // namespace

TEST(LayerCompositor, BlendsGiveTheNumbersOfSdlsBlitter) {
    // Every alpha over every background value, for a spread of picture
    // values, with and without an alpha modulation, onto both window
    // formats (the alpha of the result is not shown, so only colours count).
    const int colours[] = {0, 1, 2, 63, 64, 127, 128, 129, 200, 254, 255};
    for (uint32_t format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888})
        for (int mod : {255, 254, 128, 77, 1})
            for (int c : colours) {
                std::vector<uint32_t> src, dst;
                for (uint32_t a = 0; a < 256; ++a)
                    for (uint32_t b = 0; b < 256; ++b) {
                        src.push_back((a << 24) | (uint32_t(c) << 16) | (uint32_t(255 - c) << 8) |
                                      uint32_t(c / 2));
                        dst.push_back(0xFF000000u | (b << 16) | ((255 - b) << 8) | (b ^ 0x5A));
                    }
                const std::vector<uint32_t> want = sdl_blend(src, dst, uint8_t(mod), format);
                int wrong = 0;
                for (size_t i = 0; i < src.size(); ++i) {
                    const uint32_t got = mod == 255 ? blend_over(dst[i], src[i])
                                                    : blend_over_faded(dst[i], src[i], mod);
                    wrong += (got & 0xFFFFFFu) != (want[i] & 0xFFFFFFu);
                }
                EXPECT_EQ(wrong, 0) << "format " << SDL_GetPixelFormatName(format) << " mod " << mod
                                    << " colour " << c;
            }
}

TEST(LayerCompositor, ScalingPicksThePixelsOfSdlsScaledCopy) {
    const struct {
        int src, dst;
    } cases[] = {{288, 1920}, {288, 800}, {162, 1080}, {162, 563}, {320, 1366},
                 {288, 576},  {7, 3},     {1, 5},      {5, 5},     {291, 1000}};
    for (const auto& c : cases) {
        std::vector<uint32_t> row(static_cast<size_t>(c.src));
        for (int i = 0; i < c.src; ++i)
            row[static_cast<size_t>(i)] = 0xFF000000u | uint32_t(i);
        std::vector<uint32_t> out(static_cast<size_t>(c.dst), 0);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(row.data(), c.src, 1, 32, c.src * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* d = SDL_CreateRGBSurfaceWithFormatFrom(out.data(), c.dst, 1, 32, c.dst * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        SDL_Rect to{0, 0, c.dst, 1};
        SDL_BlitScaled(s, nullptr, d, &to);
        SDL_FreeSurface(s);
        SDL_FreeSurface(d);
        std::vector<int> map;
        nearest_map(c.src, c.dst, map);
        ASSERT_EQ(map.size(), out.size());
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(map[i], int(out[i] & 0xFFFFFFu)) << c.src << " -> " << c.dst << " at " << i;
    }
}

namespace {

// A small frame: a 6 x 4 canvas on a 15 x 12 output (scale 2.5, bars above
// and below), layers of one colour each over parts of it and runs of one
// colour at output pixels.
struct Layer {
    std::vector<PixelRect> rects; // canvas pixels (later layers)
    uint32_t premultiplied;       // their colour as the canvas holds it
};
struct TextAt {
    int layer;
    PixelRect place, clip;
    uint8_t alpha;
    bool flip_h;
};

constexpr int CW = 6, CH = 4, OW = 15, OH = 12;
const PixelRect VP{0, 1, 15, 10};

uint32_t layer0_at(int cx, int cy) {
    return 0xFF000000u | uint32_t(cx * 40) << 16 | uint32_t(cy * 60) << 8 | 0x30u;
}
// A run's pixel: transparent, half or whole ink in a pattern.
uint32_t run_pixel(int i, int x, int y) {
    const uint32_t a = (x + y + i) % 3 == 0 ? 0 : (x * 7 + y) % 2 ? 255 : 128;
    return a << 24 | uint32_t(50 + i * 60) << 16 | uint32_t(200 - i * 30) << 8 | uint32_t(x * 20);
}

// The frame put on one step after the other for each output pixel, as a
// renderer that draws every layer and text on the output in turn would.
std::vector<uint32_t> reference(const std::vector<Layer>& layers, const std::vector<TextAt>& runs) {
    std::vector<int> xmap, ymap;
    nearest_map(CW, VP.w, xmap);
    nearest_map(CH, VP.h, ymap);
    std::vector<uint32_t> out(OW * OH);
    const uint8_t* un = unpremultiply_table();
    for (int y = 0; y < OH; ++y)
        for (int x = 0; x < OW; ++x) {
            const bool in = x >= VP.x && x < VP.right() && y >= VP.y && y < VP.bottom();
            const int cx = in ? xmap[size_t(x - VP.x)] : -1, cy = in ? ymap[size_t(y - VP.y)] : -1;
            uint32_t v = in ? layer0_at(cx, cy) : 0xFF000000u;
            for (size_t k = 0; k < layers.size(); ++k) {
                if (k > 0 && in)
                    for (const PixelRect& r : layers[k].rects)
                        if (cx >= r.x && cx < r.right() && cy >= r.y && cy < r.bottom())
                            v = blend_over(v, unpremultiplied(layers[k].premultiplied, un));
                for (size_t i = 0; i < runs.size(); ++i) {
                    const TextAt& r = runs[i];
                    if (r.layer != int(k)) continue;
                    const PixelRect shown = r.place.intersection(r.clip);
                    if (x < shown.x || x >= shown.right() || y < shown.y || y >= shown.bottom())
                        continue;
                    int rx = x - r.place.x;
                    if (r.flip_h) rx = r.place.w - 1 - rx;
                    const uint32_t s = run_pixel(int(i), rx, y - r.place.y);
                    v = r.alpha == 255 ? blend_over(v, s) : blend_over_faded(v, s, r.alpha);
                }
            }
            out[size_t(y) * OW + size_t(x)] = v | 0xFF000000u;
        }
    return out;
}

} // namespace

TEST(LayerCompositor, LayersAndTextsComeOutInDrawOrder) {
    const PixelRect all{0, 0, OW, OH};
    struct Case {
        const char* what;
        std::vector<Layer> layers;
        std::vector<TextAt> runs;
    };
    const Case cases[] = {
        {"one layer, texts over it and into the bars",
         {{{}, 0}},
         {{0, {1, 0, 6, 4}, all, 255, false}, {0, {4, 2, 7, 5}, all, 255, false}}},
        {"a veil over the first texts, a text over the veil",
         {{{}, 0}, {{{0, 0, 6, 4}}, 0x80402000u}},
         {{0, {1, 2, 6, 4}, all, 255, false}, {1, {3, 3, 6, 3}, all, 255, false}}},
        {"a panel over part of a text that a later text crosses",
         {{{}, 0}, {{{1, 1, 2, 2}, {4, 0, 2, 1}}, 0xFF2060A0u}},
         {{0, {0, 2, 9, 5}, all, 255, false},
          {0, {6, 0, 7, 4}, all, 255, false},
          {1, {2, 4, 10, 2}, all, 255, false}}},
        {"faded, mirrored and clipped texts under three layers",
         {{{}, 0}, {{{0, 1, 3, 2}}, 0x60300000u}, {{{2, 0, 3, 4}}, 0xC0006080u}},
         {{0, {0, 1, 12, 8}, {2, 2, 8, 6}, 128, true},
          {1, {3, 0, 9, 10}, all, 77, false},
          {2, {5, 5, 9, 6}, {0, 0, 11, 12}, 255, true}}},
        {"a layer of nothing above a text",
         {{{}, 0}, {{{0, 0, 6, 4}}, 0}},
         {{0, {2, 2, 8, 6}, all, 255, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayerCompositor comp;
        comp.begin(CW, CH, VP, OW, OH);
        std::vector<uint32_t> canvas(CW * CH);
        for (int y = 0; y < CH; ++y)
            for (int x = 0; x < CW; ++x)
                canvas[size_t(y) * CW + size_t(x)] = layer0_at(x, y);
        // The runs' pixels and ink, alive to compose.
        std::deque<std::vector<uint32_t>> pixels;
        std::deque<InkSpans> inks;
        for (size_t k = 0; k < c.layers.size(); ++k) {
            if (k == 0) {
                comp.set_first_layer(canvas.data(), CW);
            } else {
                comp.begin_layer();
                for (const PixelRect& r : c.layers[k].rects) {
                    std::vector<uint32_t> fill(size_t(r.w) * r.h, c.layers[k].premultiplied);
                    comp.add_layer_rect(r, fill.data());
                }
            }
            for (size_t i = 0; i < c.runs.size(); ++i) {
                const TextAt& r = c.runs[i];
                if (r.layer != int(k)) continue;
                std::vector<uint32_t> px(size_t(r.place.w) * r.place.h);
                for (int y = 0; y < r.place.h; ++y)
                    for (int x = 0; x < r.place.w; ++x)
                        px[size_t(y) * r.place.w + size_t(x)] = run_pixel(int(i), x, y);
                pixels.push_back(std::move(px));
                inks.push_back(InkSpans::of(pixels.back().data(), r.place.w, r.place.h));
                GlyphRun g;
                g.pixels = pixels.back().data();
                g.pitch = r.place.w;
                g.place = r.place;
                g.clip = r.clip;
                g.alpha = r.alpha;
                g.flip_h = r.flip_h;
                // Every other run tells where its ink is.
                if (i % 2 == 0) g.ink = &inks.back();
                comp.add_run(g);
            }
        }
        // Memory that is not the output's first (an output larger than the
        // frame, rows of 20 pixels).
        std::vector<uint32_t> out(20 * OH, 0x12345678u);
        comp.compose(PixelRows{out.data(), 20, OH, 20});
        const std::vector<uint32_t> want = reference(c.layers, c.runs);
        int wrong = 0;
        for (int y = 0; y < OH; ++y)
            for (int x = 0; x < OW; ++x)
                wrong += ((out[size_t(y) * 20 + size_t(x)] ^ want[size_t(y) * OW + size_t(x)]) &
                          0xFFFFFFu) != 0;
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(out[15], 0x12345678u) << "nothing written beside the output";
        EXPECT_EQ(comp.layers(), int(c.layers.size()));
    }
}
