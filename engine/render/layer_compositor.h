#pragma once
// Puts a frame of the software renderer together on the CPU, in one pass
// over the output.
//
// A frame is drawn as canvas layers at canvas size (pictures) with glyph
// runs at the output's size between them (texts): layer 0, its runs,
// layer 1, its runs, ... A later layer starts where a picture covers a text
// drawn before it (see sdl_renderer.cpp), and it holds only the rectangles
// drawn since, with premultiplied colours as the canvas keeps them.
//
// Where no run lies, the frame is the layers alone: they are folded into one
// picture at canvas size (each later layer turned back to straight alpha
// and blended over the ones below), and that picture is scaled to the
// output once: each canvas row is expanded to the output's width once, and
// the rows it covers are copies of it. The runs are then blended over the
// output in draw order. That is exact for every run that no later layer
// covers. Where a later layer does cover a run's ink, those few output
// pixels start from layer 0 alone instead, and the later layers go on there
// one by one between the runs: layer 0, its runs, layer 1, its runs and so
// on. So a frame costs one layer's scaling whatever
// its number of layers, and a later layer costs a fold at canvas size plus
// the texts under it, instead of a scaled copy and a blend of its whole
// area on the output.
//
// The numbers are those of SDL's software renderer, bit for bit: nearest
// scaling picks the canvas pixel under each output pixel's centre in 16.16
// fixed point as SDL's scaled copies do, and the blends are the ones of its
// blitter (tests compare both with SDL). Every layer lands on the grid of
// layer 0: a canvas pixel covers the same output pixels in every layer.
//
// Pure arithmetic on pixel rows: the renderer reads the canvas layers back,
// hands the glyph runs in and gives the output's memory.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace dl {

// A rectangle of whole pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    PixelRect intersection(const PixelRect& o) const;
    bool intersects(const PixelRect& o) const { return !intersection(o).empty(); }
    bool operator==(const PixelRect&) const = default;
};

// ARGB pixels in rows, `pitch` pixels from one row to the next.
struct PixelRows {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;
};

// A straight-alpha pixel over an opaque one, as SDL's software blitter
// blends it (per channel (s * a >> 8) + (d * (255 - a) >> 8); a pixel of
// alpha 0 leaves the other, one of alpha 255 replaces it). The result is
// opaque.
inline uint32_t blend_over(uint32_t d, uint32_t s) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    const uint32_t na = 255 - a;
    const uint32_t r = ((((s >> 16) & 255) * a) >> 8) + ((((d >> 16) & 255) * na) >> 8);
    const uint32_t g = ((((s >> 8) & 255) * a) >> 8) + ((((d >> 8) & 255) * na) >> 8);
    const uint32_t b = (((s & 255) * a) >> 8) + (((d & 255) * na) >> 8);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}
// The same with the picture's alpha scaled by `alpha` (a texture's alpha
// modulation below 255, where SDL's blitter premultiplies first).
uint32_t blend_over_faded(uint32_t dst, uint32_t src, uint32_t alpha);
// A premultiplied pixel in straight alpha (alpha 0 and 255 stay as they
// are); `table` is unpremultiply_table().
inline uint32_t unpremultiplied(uint32_t p, const uint8_t* table) {
    const uint32_t a = p >> 24;
    if (a == 0 || a == 255) return p;
    const uint8_t* row = table + a * 256;
    return (a << 24) | (uint32_t(row[(p >> 16) & 255]) << 16) |
           (uint32_t(row[(p >> 8) & 255]) << 8) | row[p & 255];
}
// table[a * 256 + c]: the straight colour of a premultiplied channel c at
// alpha a, rounded (made once).
const uint8_t* unpremultiply_table();

// For each of `dst` pixels, the one of `src` pixels that a nearest scaled
// copy of SDL takes: the source pixel under the destination pixel's centre,
// in 16.16 fixed point. The map never decreases.
void nearest_map(int src, int dst, std::vector<int>& out);

// Where a picture's pixels are not transparent, row by row: the spans
// [x0, x1) of row y are spans[row_start[y]] up to spans[row_start[y + 1]].
// A glyph run is mostly the gaps between and around its glyphs.
struct InkSpans {
    std::vector<uint32_t> row_start;
    std::vector<std::pair<uint16_t, uint16_t>> spans;
    static InkSpans of(const uint32_t* pixels, int w, int h);
};

// A glyph run on the output: w x h straight-alpha pixels at `place` (output
// pixels), drawn mirrored as asked, its alpha scaled by `alpha`, only
// inside `clip`; `ink`, when known, tells where its pixels are not
// transparent.
struct GlyphRun {
    const uint32_t* pixels = nullptr;
    int pitch = 0;
    const InkSpans* ink = nullptr;
    PixelRect place;
    PixelRect clip;
    uint8_t alpha = 255;
    bool flip_h = false, flip_v = false;
};

class LayerCompositor {
public:
    // A new frame: the canvas size, the viewport (where the canvas lands,
    // output pixels, inside the output) and the output size.
    void begin(int canvas_w, int canvas_h, PixelRect viewport, int out_w, int out_h);
    // Layer 0: the whole canvas, opaque, in rows of `pitch` pixels.
    void set_first_layer(const uint32_t* pixels, int pitch);
    // Starts the next layer above the ones so far.
    void begin_layer();
    // A drawn rectangle of the current (later) layer, inside the canvas,
    // with premultiplied pixels in rows of rect.w. Rectangles of one layer
    // do not overlap.
    void add_layer_rect(PixelRect rect, const uint32_t* premultiplied);
    // A glyph run over the current layer, in draw order; its pixels stay
    // valid until compose.
    void add_run(const GlyphRun& run);
    // Memory for a run's pixels made during the frame (resampled runs),
    // valid until the next begin.
    uint32_t* run_storage(size_t pixels);
    // Puts the frame into `out`, which has the output's size.
    void compose(PixelRows out);

    int layers() const { return layers_; }
    // Output pixels of texts that later layers cover, put together layer by
    // layer in the last compose.
    size_t recomposed() const { return recomposed_; }

private:
    struct Layer {
        std::vector<uint32_t> pixels; // straight alpha, canvas size; only inside rects
        std::vector<PixelRect> rects;
    };
    struct Run {
        GlyphRun run;
        int layer;
        PixelRect shown; // place inside clip and output
    };
    // The output pixels of a canvas rectangle.
    PixelRect to_output(const PixelRect& canvas) const;
    // Blends a run's pixels of output row y, columns [x0, x1), onto dst
    // (column x0).
    void blend_run_row(const Run& r, int y, int x0, int x1, uint32_t* dst) const;
    // The same for the run's row ry (after its vertical mirroring).
    static void blend_run_pixels(const GlyphRun& g, int ry, int x0, int x1, uint32_t* dst);
    // The inked output pixels of runs that a layer above the run's own
    // covers, as row spans that do not overlap (under_).
    void find_under_later_layers();

    int cw_ = 0, ch_ = 0, ow_ = 0, oh_ = 0;
    PixelRect vp_;
    std::vector<int> xmap_, ymap_;           // viewport pixel -> canvas pixel
    std::vector<int> col_from_, row_from_;   // canvas pixel -> first viewport pixel
    std::vector<uint32_t> base_, composite_; // layer 0, and every layer folded
    std::vector<Layer> later_;               // layer k is later_[k - 1]
    int layers_ = 0;
    std::vector<Run> runs_;
    std::deque<std::vector<uint32_t>> storage_;
    size_t storage_used_ = 0;
    std::vector<PixelRect> pieces_, under_; // one row each
    size_t recomposed_ = 0;
};

} // namespace dl
