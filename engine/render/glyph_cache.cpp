/*
 * Looks up text runs by a string key built from size, ink and text, and on a miss renders the line
 * with SDL_ttf, uploads it and stores it in the map. The map owns the textures, so sweep and clear
 * destroy each one before its entry goes. Callers pass the current frame number, which get stamps
 * on the run and sweep compares.
 */
#include "engine/render/glyph_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>

#include "engine/text/font.h"

namespace dl {

namespace {

// Packs the rows tightly, since a surface's pitch may exceed its width times 4. Returns an empty
// vector when conversion fails.
std::vector<uint32_t> surface_pixels(SDL_Surface* s) {
    std::vector<uint32_t> out;
    SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? s
                            : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return out;
    out.resize(static_cast<size_t>(argb->w) * argb->h);
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * argb->w],
                    static_cast<const uint8_t*>(argb->pixels) +
                        static_cast<ptrdiff_t>(y) * argb->pitch,
                    static_cast<size_t>(argb->w) * 4);
    if (argb != s) SDL_FreeSurface(argb);
    return out;
}

} // namespace

GlyphCache::Run* GlyphCache::get(SDL_Renderer* renderer, std::string_view text, int px,
                                 const Color& colour, uint64_t frame, bool keep_pixels,
                                 bool* made) {
    if (made) *made = false;
    const uint8_t r = colour.r8(), g = colour.g8(), b = colour.b8();
    std::string key = std::to_string(px);
    // The separator ends the variable-length size and the colour always takes three bytes, so
    // different inputs cannot share a key.
    key += '\x1f';
    key += static_cast<char>(r);
    key += static_cast<char>(g);
    key += static_cast<char>(b);
    key.append(text);
    auto it = runs_.find(key);
    if (it != runs_.end()) {
        it->second.last_used = frame;
        return &it->second;
    }
    auto* font = static_cast<TTF_Font*>(Font::main().native(px));
    if (!font) return nullptr;
    std::string line(text);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{r, g, b, 255});
    if (!s) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, s);
    Run run;
    run.w = s->w;
    run.h = s->h;
    if (keep_pixels) {
        run.pixels = surface_pixels(s);
        if (!run.pixels.empty()) run.ink = InkSpans::of(run.pixels.data(), run.w, run.h);
    }
    // Freed before the texture check so that a failed upload does not leak the surface.
    SDL_FreeSurface(s);
    if (!tex) return nullptr;
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    run.tex = tex;
    run.last_used = frame;
    run.px = px;
    run.ink_r = r;
    run.ink_g = g;
    run.ink_b = b;
    if (made) *made = true;
    // Taken before the key is moved away. For size 16 and "Hi" the key has 8 bytes and head is 6.
    const size_t head = key.size() - text.size();
    auto& [stored, entry] = *runs_.emplace(std::move(key), std::move(run)).first;
    // The view must point into the stored key, not the caller's text; map nodes stay put on
    // rehash, so it lasts as long as the entry.
    entry.text = std::string_view(stored).substr(head);
    return &entry;
}

void GlyphCache::sweep(uint64_t frame) {
    for (auto it = runs_.begin(); it != runs_.end();) {
        // A run last used in frame 100 survives frame 280 and goes at 281. Adding, rather than
        // subtracting from frame, avoids unsigned wrap in the first frames.
        if (it->second.last_used + KEEP_FRAMES < frame) {
            SDL_DestroyTexture(it->second.tex);
            it = runs_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlyphCache::clear() {
    for (auto& [key, run] : runs_)
        SDL_DestroyTexture(run.tex);
    runs_.clear();
}

} // namespace dl
