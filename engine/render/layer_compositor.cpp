/*
 * Builds one opaque output frame from canvas-sized layers and output-sized glyph runs. begin
 * computes the scaling maps and empties the frame's lists; layers and runs are then handed in from
 * bottom to top, and each later layer is folded into composite_ as its rectangles arrive. compose
 * scales that folded picture once, goes back to layer 0 where a later layer covers run ink, and
 * blends the runs in order. A run's pixels and ink are held by pointer, so they must outlive
 * compose, while layer pixels are copied on arrival.
 */
#include "engine/render/layer_compositor.h"

#include <algorithm>
#include <cstring>

namespace dl {

PixelRect PixelRect::intersection(const PixelRect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(right(), o.right()), y1 = std::min(bottom(), o.bottom());
    // Rectangles that are apart or merely touch give width and height 0 together, even if they
    // overlap along one axis.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

uint32_t blend_over_faded(uint32_t d, uint32_t s, uint32_t alpha) {
    const uint32_t a = ((s >> 24) * alpha) / 255;
    // With a source alpha of 200 and alpha 128, a is 25600 / 255 = 100 and na is 155. The two add
    // up to 255 and both divisions in ch round down, so a channel's sum stays within 255 and
    // cannot spill into its neighbour when packed.
    const uint32_t na = 255 - a;
    auto ch = [&](int shift) {
        const uint32_t sc = (s >> shift) & 255;
        const uint32_t premultiplied = a < 255 ? (sc * a) / 255 : sc;
        return premultiplied + (na * ((d >> shift) & 255)) / 255;
    };
    return 0xFF000000u | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

const uint8_t* unpremultiply_table() {
    // Built on the first call and kept from then on, so the returned pointer stays valid. Row 0
    // stays zero, as there is no straight colour at alpha 0.
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(256 * 256, 0);
        // Adding a / 2 rounds to nearest: c 64 at a 128 gives (16320 + 64) / 128 = 128. A channel
        // above its alpha would pass 255, so the result is capped.
        for (uint32_t a = 1; a < 256; ++a)
            for (uint32_t c = 0; c < 256; ++c)
                t[a * 256 + c] = uint8_t(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
        return t;
    }();
    return table.data();
}

void nearest_map(int src, int dst, std::vector<int>& out) {
    out.assign(static_cast<size_t>(std::max(0, dst)), 0);
    if (src <= 0 || dst <= 0) return;
    // The shift fits 32 bits for src up to 65535. Starting half a step in samples the centres: 3
    // pixels onto 2 give a step of 98304 and positions 49152 and 147456, so source pixels 0 and 2
    // are taken and 1 is skipped.
    const uint32_t inc = (static_cast<uint32_t>(src) << 16) / static_cast<uint32_t>(dst);
    uint32_t pos = inc / 2;
    for (int i = 0; i < dst; ++i, pos += inc)
        out[static_cast<size_t>(i)] = std::min(src - 1, static_cast<int>(pos >> 16));
}

void LayerCompositor::begin(int canvas_w, int canvas_h, PixelRect viewport, int out_w, int out_h) {
    cw_ = std::max(0, canvas_w);
    ch_ = std::max(0, canvas_h);
    ow_ = std::max(0, out_w);
    oh_ = std::max(0, out_h);
    // compose indexes the output through vp_ without further checks, so it has to lie inside.
    vp_ = viewport.intersection(PixelRect{0, 0, ow_, oh_});
    nearest_map(cw_, vp_.w, xmap_);
    nearest_map(ch_, vp_.h, ymap_);
    // The first viewport pixel of each canvas pixel (and the end).
    auto firsts = [](const std::vector<int>& map, int n, std::vector<int>& out) {
        // The extra entry at n holds the map's length, so canvas pixel c covers [out[c], out[c +
        // 1]). The map {0, 2} with n 3 ends as 0, 1, 1, 2: canvas pixel 1 gets the empty range [1,
        // 1).
        out.assign(static_cast<size_t>(n) + 1, static_cast<int>(map.size()));
        // Going backwards, the lowest output index is written last and wins.
        for (size_t i = map.size(); i-- > 0;)
            out[static_cast<size_t>(map[i])] = static_cast<int>(i);
        // Canvas pixels that no output pixel shows start where the next does.
        for (int c = n - 1; c >= 0; --c)
            out[static_cast<size_t>(c)] =
                std::min(out[static_cast<size_t>(c)], out[static_cast<size_t>(c) + 1]);
    };
    firsts(xmap_, cw_, col_from_);
    firsts(ymap_, ch_, row_from_);
    const size_t area = static_cast<size_t>(cw_) * ch_;
    base_.assign(area, 0xFF000000u);
    composite_.assign(area, 0xFF000000u);
    // later_ and storage_ keep their buffers for reuse; resetting the counters is enough to free
    // them for the new frame.
    layers_ = 0;
    runs_.clear();
    storage_used_ = 0;
    recomposed_ = 0;
}

void LayerCompositor::set_first_layer(const uint32_t* pixels, int pitch) {
    for (int y = 0; y < ch_; ++y)
        std::memcpy(&base_[static_cast<size_t>(y) * cw_],
                    pixels + static_cast<ptrdiff_t>(y) * pitch, static_cast<size_t>(cw_) * 4);
    // Folding starts over from layer 0 here, so this has to come before the later layers are
    // added.
    composite_ = base_;
    layers_ = 1;
}

void LayerCompositor::begin_layer() {
    ++layers_;
    if (layers_ < 2) return;
    // The count grows by one per call, so one new entry is enough.
    if (later_.size() < static_cast<size_t>(layers_ - 1)) later_.emplace_back();
    Layer& l = later_[static_cast<size_t>(layers_ - 2)];
    // Pixels of an earlier frame may remain in here; compose reads only inside rects.
    l.pixels.resize(static_cast<size_t>(cw_) * ch_);
    l.rects.clear();
}

void LayerCompositor::add_layer_rect(PixelRect rect, const uint32_t* premultiplied) {
    if (layers_ < 2) return;
    const PixelRect in = rect.intersection(PixelRect{0, 0, cw_, ch_});
    if (in.empty()) return;
    Layer& l = later_[static_cast<size_t>(layers_ - 2)];
    const uint8_t* table = unpremultiply_table();
    for (int y = in.y; y < in.bottom(); ++y) {
        // The offset is taken from the unclipped rect, which the source rows follow: with rect.x =
        // -3, in.x is 0 and reading begins 3 pixels into the row.
        const uint32_t* src =
            premultiplied + static_cast<ptrdiff_t>(y - rect.y) * rect.w + (in.x - rect.x);
        const size_t at = static_cast<size_t>(y) * cw_ + static_cast<size_t>(in.x);
        uint32_t* straight = &l.pixels[at];
        uint32_t* folded = &composite_[at];
        // Layers are mostly runs of one colour (a veil, a panel's fill):
        // the last pixel's straight value is kept.
        uint32_t last_in = 0, last_out = 0;
        for (int x = 0; x < in.w; ++x) {
            const uint32_t p = src[x];
            if (p != last_in) {
                last_in = p;
                last_out = unpremultiplied(p, table);
            }
            // Transparent pixels are stored too, because compose reads the whole rectangle and
            // would otherwise meet older contents.
            straight[x] = last_out;
            if (last_out >> 24) folded[x] = blend_over(folded[x], last_out);
        }
    }
    // compose blends rectangle by rectangle, so a pixel lying in two of them would get this layer
    // twice.
    l.rects.push_back(in);
}

void LayerCompositor::add_run(const GlyphRun& run) {
    if (!run.pixels || layers_ < 1) return;
    const PixelRect shown =
        run.place.intersection(run.clip).intersection(PixelRect{0, 0, ow_, oh_});
    if (shown.empty()) return;
    // With layers added in order, runs_ stays sorted by layer, which the cursor in compose relies
    // on.
    runs_.push_back(Run{run, layers_ - 1, shown});
}

uint32_t* LayerCompositor::run_storage(size_t pixels) {
    // Each call takes a buffer of its own, so pointers handed out earlier in the frame stay valid.
    // Zeroing makes unwritten pixels transparent.
    if (storage_used_ == storage_.size()) storage_.emplace_back();
    std::vector<uint32_t>& v = storage_[storage_used_++];
    v.assign(pixels, 0);
    return v.data();
}

PixelRect LayerCompositor::to_output(const PixelRect& c) const {
    // The rectangle must lie inside the canvas; its right edge may equal cw_, which reads the
    // extra last entry. If scaling skips all its columns or rows, the result is empty.
    const int x0 = col_from_[static_cast<size_t>(c.x)],
              x1 = col_from_[static_cast<size_t>(c.right())];
    const int y0 = row_from_[static_cast<size_t>(c.y)],
              y1 = row_from_[static_cast<size_t>(c.bottom())];
    return {vp_.x + x0, vp_.y + y0, x1 - x0, y1 - y0};
}

// Expects rows packed without gaps. A single row with alphas 0, 9, 9, 0, 5 gives the spans [1, 3)
// and [4, 5) and row_start 0, 2; the closing entry lets the last row be read like the others.
InkSpans InkSpans::of(const uint32_t* pixels, int w, int h) {
    InkSpans out;
    out.row_start.reserve(static_cast<size_t>(h) + 1);
    for (int y = 0; y < h; ++y) {
        out.row_start.push_back(static_cast<uint32_t>(out.spans.size()));
        const uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * w;
        for (int x = 0; x < w;) {
            if ((row[x] >> 24) == 0) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < w && (row[x] >> 24) != 0)
                ++x;
            out.spans.emplace_back(static_cast<uint16_t>(x0), static_cast<uint16_t>(x));
        }
    }
    out.row_start.push_back(static_cast<uint32_t>(out.spans.size()));
    return out;
}

void LayerCompositor::blend_run_row(const Run& r, int y, int x0, int x1, uint32_t* dst) const {
    const GlyphRun& g = r.run;
    int ry = y - g.place.y;
    if (g.flip_v) ry = g.place.h - 1 - ry;
    if (g.ink && g.place.w <= 65535) {
        // Only the inked spans of the row.
        const InkSpans& ink = *g.ink;
        for (uint32_t i = ink.row_start[static_cast<size_t>(ry)];
             i < ink.row_start[static_cast<size_t>(ry) + 1]; ++i) {
            const auto [s0, s1] = ink.spans[i];
            // Mirroring swaps the ends of a span: at place.x 10 and width 5, source columns [1, 3)
            // land on output columns [12, 14).
            const int a = g.flip_h ? g.place.right() - s1 : g.place.x + s0;
            const int b = g.flip_h ? g.place.right() - s0 : g.place.x + s1;
            const int from = std::max(a, x0), to = std::min(b, x1);
            if (to > from) blend_run_pixels(g, ry, from, to, dst + (from - x0));
        }
        return;
    }
    blend_run_pixels(g, ry, x0, x1, dst);
}

void LayerCompositor::blend_run_pixels(const GlyphRun& g, int ry, int x0, int x1, uint32_t* dst) {
    const uint32_t* row = g.pixels + static_cast<ptrdiff_t>(ry) * g.pitch;
    const int n = x1 - x0;
    const int rx = x0 - g.place.x;
    const uint32_t alpha = g.alpha;
    // The run's pixels along the row, left to right on the output.
    const uint32_t* src = g.flip_h ? row + (g.place.w - 1 - rx) : row + rx;
    const ptrdiff_t step = g.flip_h ? -1 : 1;
    // The two blends round differently, so full alpha needs its own path: white of alpha 128 over
    // black gives 127 in blend_over but 128 in blend_over_faded.
    if (alpha == 255) {
        for (int i = 0; i < n; ++i, src += step)
            if (*src >> 24) dst[i] = blend_over(dst[i], *src);
        return;
    }
    for (int i = 0; i < n; ++i, src += step)
        if (*src >> 24) dst[i] = blend_over_faded(dst[i], *src, alpha);
}

void LayerCompositor::find_under_later_layers() {
    // The pieces, row by row: each run's inked pixels under each rectangle
    // of a layer above its own (where a run is transparent, the frame is the
    // layers alone, which the folded picture already shows).
    pieces_.clear();
    const int last = layers_ - 1;
    // A run's own layer lies below it, so the search begins one layer higher.
    for (const Run& r : runs_)
        for (int k = r.layer + 1; k <= last; ++k)
            for (const PixelRect& c : later_[static_cast<size_t>(k - 1)].rects) {
                const PixelRect a = to_output(c).intersection(r.shown);
                if (a.empty()) continue;
                const GlyphRun& g = r.run;
                for (int y = a.y; y < a.bottom(); ++y) {
                    if (!g.ink) {
                        // Without ink the whole width is taken, which costs more pixels but gives
                        // the same picture.
                        pieces_.push_back(PixelRect{a.x, y, a.w, 1});
                        continue;
                    }
                    const int ry = g.flip_v ? g.place.bottom() - 1 - y : y - g.place.y;
                    const InkSpans& ink = *g.ink;
                    for (uint32_t i = ink.row_start[static_cast<size_t>(ry)];
                         i < ink.row_start[static_cast<size_t>(ry) + 1]; ++i) {
                        const auto [s0, s1] = ink.spans[i];
                        // This has to match the mapping in blend_run_row, or ink would be blended
                        // on pixels that still show the later layer underneath.
                        const int x0 =
                            std::max(a.x, g.flip_h ? g.place.right() - s1 : g.place.x + s0);
                        const int x1 =
                            std::min(a.right(), g.flip_h ? g.place.right() - s0 : g.place.x + s1);
                        if (x1 > x0) pieces_.push_back(PixelRect{x0, y, x1 - x0, 1});
                    }
                }
            }
    // Their union as spans that do not overlap, row by row.
    under_.clear();
    // Sorting brings pieces that overlap next to each other, so the merge need only look at the
    // last span.
    std::sort(pieces_.begin(), pieces_.end(), [](const PixelRect& p, const PixelRect& q) {
        return p.y != q.y ? p.y < q.y : p.x < q.x;
    });
    for (const PixelRect& p : pieces_) {
        // Touching pieces join too: 3 to 7 and 7 to 9 become 3 to 9. The maximum keeps a longer
        // span when the new piece lies within it. Overlaps must go, since compose would blend a
        // translucent layer twice there.
        if (!under_.empty() && under_.back().y == p.y && p.x <= under_.back().right()) {
            PixelRect& u = under_.back();
            u.w = std::max(u.right(), p.right()) - u.x;
        } else {
            under_.push_back(p);
        }
    }
}

void LayerCompositor::compose(PixelRows out) {
    recomposed_ = 0;
    if (!out.pixels || out.width < ow_ || out.height < oh_) return;
    auto row_at = [&](int y) { return out.pixels + static_cast<ptrdiff_t>(y) * out.pitch; };
    // The bars beside a canvas that does not fill the output are black.
    const uint32_t black = 0xFF000000u;
    for (int y = 0; y < oh_; ++y) {
        uint32_t* row = row_at(y);
        // An empty viewport has height 0, so each row ends up here and the frame is all black.
        if (y < vp_.y || y >= vp_.bottom()) {
            std::fill(row, row + ow_, black);
            continue;
        }
        std::fill(row, row + vp_.x, black);
        std::fill(row + vp_.right(), row + ow_, black);
    }
    // Every layer folded, scaled: each canvas row expanded once.
    for (int i = 0; i < vp_.h; ++i) {
        uint32_t* dst = row_at(vp_.y + i) + vp_.x;
        // The copy reads the output itself, so this pass must be finished before any run is
        // blended. At double height, every second row is such a copy.
        if (i > 0 && ymap_[static_cast<size_t>(i)] == ymap_[static_cast<size_t>(i) - 1]) {
            std::memcpy(dst, row_at(vp_.y + i - 1) + vp_.x, static_cast<size_t>(vp_.w) * 4);
            continue;
        }
        // Each canvas pixel fills the output pixels it covers.
        const uint32_t* src = &composite_[static_cast<size_t>(ymap_[static_cast<size_t>(i)]) * cw_];
        for (int c = 0; c < cw_; ++c)
            std::fill(dst + col_from_[static_cast<size_t>(c)],
                      dst + col_from_[static_cast<size_t>(c) + 1], src[c]);
    }
    // Under the runs that a later layer covers, layer 0 alone: there the
    // layers above go on one by one, between the runs.
    find_under_later_layers();
    // The area must lie inside the viewport, because the maps are indexed from its corner.
    auto put_layer = [&](const std::vector<uint32_t>& layer, const PixelRect& a, bool blend) {
        for (int y = a.y; y < a.bottom(); ++y) {
            const uint32_t* src =
                &layer[static_cast<size_t>(ymap_[static_cast<size_t>(y - vp_.y)]) * cw_];
            uint32_t* dst = row_at(y);
            for (int x = a.x; x < a.right(); ++x) {
                const uint32_t s = src[xmap_[static_cast<size_t>(x - vp_.x)]];
                dst[x] = blend ? blend_over(dst[x], s) : s;
            }
        }
    };
    // This overwrites the folded picture, taking the later layers off again; otherwise a covered
    // run would be blended on top of the layer meant to hide it.
    for (const PixelRect& u : under_) {
        put_layer(base_, u, false);
        recomposed_ += static_cast<size_t>(u.w) * u.h;
    }
    // The runs in draw order, each layer put on before its runs.
    size_t next = 0;
    for (int k = 0; k < layers_; ++k) {
        // Outside under_ the layer is already part of the folded picture, and blending it again
        // would count it twice.
        if (k > 0)
            for (const PixelRect& u : under_)
                for (const PixelRect& c : later_[static_cast<size_t>(k - 1)].rects) {
                    const PixelRect a = to_output(c).intersection(u);
                    if (!a.empty()) put_layer(later_[static_cast<size_t>(k - 1)].pixels, a, true);
                }
        for (; next < runs_.size() && runs_[next].layer == k; ++next) {
            const Run& r = runs_[next];
            for (int y = r.shown.y; y < r.shown.bottom(); ++y)
                blend_run_row(r, y, r.shown.x, r.shown.right(), row_at(y) + r.shown.x);
        }
    }
}

} // namespace dl
