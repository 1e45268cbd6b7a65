#pragma once
// Glyph runs of the renderer: one line of text rasterised in the game's font
// at a pixel size in one ink colour, uploaded as a texture and kept while it
// is drawn. A run not drawn for KEEP_FRAMES frames is dropped at the next
// sweep, so text that does not change is rasterised once and counters that
// do change leave nothing behind.
//
// The ink is baked into the run's pixels (the colour, with the glyphs'
// coverage as alpha): copies without colour modulation are several times
// faster on the software renderer. Software renderers also keep each run's
// pixels on the CPU (straight ARGB), where the renderer resamples turned
// and scaled runs and puts the frame together itself.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/layer_compositor.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace dl {

class GlyphCache {
public:
    static constexpr uint64_t KEEP_FRAMES = 180;

    struct Run {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        uint64_t last_used = 0;
        std::vector<uint32_t> pixels; // straight ARGB, rows of w (software renderers)
        InkSpans ink;                 // where `pixels` are not transparent
        // What it was made of: the text (a view into the cache's key), the
        // pixel size and the ink (opaque).
        std::string_view text;
        int px = 0;
        uint8_t ink_r = 0, ink_g = 0, ink_b = 0;
    };

    GlyphCache() = default;
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;
    ~GlyphCache() { clear(); }

    // The run of `text` at `px` pixels in `ink` (its alpha is ignored),
    // rasterised and uploaded to `renderer` when not kept yet, and marked as
    // used in `frame`. Null when the font or the upload fails. `made` tells
    // whether it was rasterised now. A run stays valid until a sweep drops
    // it or the cache is cleared.
    Run* get(SDL_Renderer* renderer, std::string_view text, int px, const Color& ink,
             uint64_t frame, bool keep_pixels, bool* made = nullptr);
    // Drops the runs not used since KEEP_FRAMES frames before `frame`.
    void sweep(uint64_t frame);
    // Drops every run (before the renderer that owns the textures goes).
    void clear();
    size_t size() const { return runs_.size(); }
    void swap(GlyphCache& other) { runs_.swap(other.runs_); }

private:
    std::unordered_map<std::string, Run> runs_;
};

} // namespace dl
