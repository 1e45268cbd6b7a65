#include "engine/render/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/effects.h"
#include "engine/render/glyph_cache.h"
#include "engine/render/layer_compositor.h"
#include "engine/render/scene_canvas.h"
#include "engine/render/shelf_packer.h"
#include "engine/text/font.h"

// How a frame is put together
// ---------------------------
// Pictures (rectangles, textures, meshes) are drawn in draw order into the
// canvas target C, whose pixels are canvas pixels. Texts are rasterised at
// the output scale and kept in a pending list. The canvas and the pending
// texts make a layer, closed at the end of the frame, and also earlier
// when a picture is about to be drawn over a pending text: then the layer
// is closed, C is cleared to transparent and drawing goes on. Drawing into
// a transparent C leaves premultiplied colours (the blend of the renderer
// keeps dst alpha as "over" does), so later layers are turned back into
// straight alpha before they are blended on. This happens only where a
// picture covers a text (a dialog over a screen with labels).
//
// A software renderer reads each closed layer back (the whole canvas for
// the first, the rectangles drawn for a later one: small, at canvas size)
// and puts the frame together on the CPU at the end (layer_compositor.h):
// one scaling of the canvas to the output whatever the number of layers,
// straight into the output's memory. GPU renderers put each closed layer
// on the output at once: the canvas scaled, the texts over it, a later
// layer blended on with premultiplied alpha.

namespace dl {

namespace {

int snap(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}

SDL_Rect to_sdl_outer(const Rect2& r) {
    int x0 = static_cast<int>(std::floor(r.position.x + 1e-6));
    int y0 = static_cast<int>(std::floor(r.position.y + 1e-6));
    int x1 = static_cast<int>(std::ceil(r.end().x - 1e-6));
    int y1 = static_cast<int>(std::ceil(r.end().y - 1e-6));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Rect2 bounds_of(const Vec2* pts, size_t n) {
    Vec2 lo = pts[0], hi = pts[0];
    for (size_t i = 1; i < n; ++i) {
        lo = {std::min(lo.x, pts[i].x), std::min(lo.y, pts[i].y)};
        hi = {std::max(hi.x, pts[i].x), std::max(hi.y, pts[i].y)};
    }
    return {lo, hi - lo};
}

SDL_Color sdl_color(const Color& c) {
    return SDL_Color{c.r8(), c.g8(), c.b8(), c.a8()};
}

SDL_BlendMode sdl_blend(BlendMode b) {
    return b == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

bool has_area(const Rect2& r) {
    return r.size.x > 0 && r.size.y > 0;
}

// Draws the picture `px` (w x h texels of straight ARGB in rows of `pitch`)
// laid on origin + s * ex + t * ey, s in 0..w and t in 0..h, at whole pixels
// inside `limit`, every texel multiplied by `mod`: a pixel is covered when
// its centre falls inside the picture and takes the texel under its centre.
// The pixels land in `out` (rows of where.w) for the rectangle `where`.
enum class Resampled { Drawn, Nothing, TooLarge };
Resampled resample_picture(const uint32_t* px, int pitch, int w, int h, Vec2 origin, Vec2 ex,
                           Vec2 ey, SDL_Color mod, SDL_Rect limit, int max_size,
                           std::vector<uint32_t>& out, SDL_Rect& where) {
    Vec2 c[4] = {origin, origin + ex * w, origin + ex * w + ey * h, origin + ey * h};
    Rect2 b = bounds_of(c, 4);
    int x0 = std::max(limit.x, static_cast<int>(std::floor(b.position.x)));
    int y0 = std::max(limit.y, static_cast<int>(std::floor(b.position.y)));
    int x1 = std::min(limit.x + limit.w, static_cast<int>(std::ceil(b.end().x)));
    int y1 = std::min(limit.y + limit.h, static_cast<int>(std::ceil(b.end().y)));
    if (x1 <= x0 || y1 <= y0) return Resampled::Nothing;
    const int bw = x1 - x0, bh = y1 - y0;
    if (max_size > 0 && (bw > max_size || bh > max_size)) return Resampled::TooLarge;
    const double det = ex.x * ey.y - ex.y * ey.x;
    if (std::abs(det) < 1e-12) return Resampled::Nothing;
    // The texel coordinates of a point: the inverse of the mapping.
    const double sdx = ey.y / det, sdy = -ey.x / det;
    const double tdx = -ex.y / det, tdy = ex.x / det;
    const bool plain = mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
    auto modulated = [](uint32_t p, SDL_Color m) {
        auto mul = [](uint32_t c, uint32_t k) { return (c * k + 127) / 255; };
        return (mul(p >> 24, m.a) << 24) | (mul((p >> 16) & 255, m.r) << 16) |
               (mul((p >> 8) & 255, m.g) << 8) | mul(p & 255, m.b);
    };
    out.assign(static_cast<size_t>(bw) * bh, 0);
    bool any = false;
    for (int y = 0; y < bh; ++y) {
        const double dx = x0 + 0.5 - origin.x, dy = y0 + y + 0.5 - origin.y;
        double s = sdx * dx + sdy * dy, t = tdx * dx + tdy * dy;
        uint32_t* row = &out[static_cast<size_t>(y) * bw];
        for (int x = 0; x < bw; ++x, s += sdx, t += tdx) {
            if (s < 0 || t < 0 || s >= w || t >= h) continue;
            uint32_t p = px[static_cast<ptrdiff_t>(t) * pitch + static_cast<ptrdiff_t>(s)];
            if (!plain) p = modulated(p, mod);
            row[x] = p;
            any = any || (p >> 24) != 0;
        }
    }
    where = SDL_Rect{x0, y0, bw, bh};
    return any ? Resampled::Drawn : Resampled::Nothing;
}

// The memory of a surface the renderer may write whole frames into: 32-bit
// pixels with red, green and blue where ARGB8888 has them (alpha, if any,
// ignored by what shows it).
bool writable_rows(SDL_Surface* s, int w, int h, PixelRows& out) {
    if (!s || s->w != w || s->h != h || s->format->BytesPerPixel != 4) return false;
    const uint32_t f = s->format->format;
    if (f != SDL_PIXELFORMAT_ARGB8888 && f != SDL_PIXELFORMAT_RGB888) return false;
    out = PixelRows{static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4};
    return out.pixels != nullptr && s->pitch % 4 == 0;
}

} // namespace

CanvasFit fit_canvas_to(Vec2 canvas, int out_w, int out_h) {

    CanvasFit f;
    f.canvas = canvas;
    if (out_w <= 0 || out_h <= 0 || canvas.x <= 0 || canvas.y <= 0) {
        f.scale = 1;
        f.viewport = Rect2({0, 0}, canvas);
        return f;
    }
    f.scale = std::min(out_w / canvas.x, out_h / canvas.y);
    double vw = std::round(canvas.x * f.scale), vh = std::round(canvas.y * f.scale);
    f.viewport = Rect2(std::floor((out_w - vw) / 2), std::floor((out_h - vh) / 2), vw, vh);
    return f;
}

CanvasFit fit_canvas(int out_w, int out_h) {
    if (out_w <= 0 || out_h <= 0)
        return fit_canvas_to({CANVAS_DESIGN_WIDTH, CANVAS_HEIGHT}, out_w, out_h);
    double scale = std::min(out_h / double(CANVAS_HEIGHT), out_w / double(CANVAS_DESIGN_WIDTH));
    double width = std::max<double>(CANVAS_DESIGN_WIDTH, std::floor(out_w / scale + 1e-6));
    return fit_canvas_to({width, double(CANVAS_HEIGHT)}, out_w, out_h);
}

struct SdlRenderer::Impl {
    SDL_Renderer* r = nullptr;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr; // memory output of the offscreen renderer
    int out_w = 0, out_h = 0;
    Color clear{0, 0, 0, 1};
    std::string backend;

    // Canvas target, its straight-alpha copy for later layers, capture target.
    SDL_Texture* canvas = nullptr;
    int canvas_w = 0, canvas_h = 0;
    SDL_Texture* straight = nullptr;
    // A later layer scaled to the output when SDL puts the frame together
    // on a software renderer: scaling without blending and blending without
    // scaling are both fast paths of SDL's software renderer, a scaled
    // blended copy is not.
    SDL_Texture* scaled_layer = nullptr;
    int scaled_w = 0, scaled_h = 0;
    SDL_Texture* capture = nullptr;
    int capture_w = 0, capture_h = 0;
    // A copy of a part of the canvas, drawn again by effects.
    SDL_Texture* grab = nullptr;
    int grab_w = 0, grab_h = 0;

    // Small pictures share atlas pages, so that draws from different
    // pictures batch on GPU renderers; a picture drawn mirrored gets a
    // mirrored copy, so every draw is a plain copy.
    static constexpr int PAGE_SIZE = 1024;
    static constexpr int MAX_PAGES = 16;
    static constexpr int MAX_PACKED = 256;
    ShelfPacker packer{PAGE_SIZE, MAX_PAGES};
    std::vector<SDL_Texture*> page_tex; // one per page of the packer
    struct Upload {
        SDL_Texture* tex;
        SDL_Rect rect; // where the picture is in `tex`
        int page;      // -1: a texture of its own
        bool mirrored_h, mirrored_v;
        std::weak_ptr<const Texture> owner;
        // Every pixel opaque: drawn without blending on a software renderer
        // (the same pixels, several times faster there).
        bool opaque = false;
    };
    std::unordered_map<uint64_t, Upload> uploads; // key: uid * 4 + mirror bits

    GlyphCache texts;

    struct PendingText {
        SDL_Texture* tex;
        const GlyphCache::Run* entry; // stays valid to the end of the frame
        SDL_Vertex quad[4];
        bool axis_aligned;
        SDL_FRect dst;
        SDL_RendererFlip flip;
        bool clipped;
        SDL_Rect clip; // output pixels
    };

    // ---- state of the frame being drawn ----
    SDL_Texture* output = nullptr; // null: the window (or memory surface)
    bool text_in_canvas = false;   // the output is the canvas at scale 1
    CanvasFit fit;
    std::vector<PendingText> pending;
    std::vector<Rect2> pending_bounds; // canvas pixels
    Rect2 pending_union;
    // Where the current layer was drawn (canvas pixels): a few rectangles
    // rather than one box around them, because a later layer costs in
    // proportion to its area, and the pictures of a screen's top and bottom
    // bars would otherwise make it the whole canvas.
    static constexpr size_t MAX_DIRTY = 8;
    std::vector<SDL_Rect> dirty;
    int layer = 0;
    bool on_canvas = false;
    std::vector<Rect2> clips;
    size_t clip_base = 0; // the item's own clip cannot be popped
    bool clip_applied = false;
    // What the renderer has in force, so that unchanged clips are not set
    // again (a change ends a batch of draws on GPU renderers).
    bool sdl_clip_on = false;
    SDL_Rect sdl_clip{0, 0, 0, 0};
    uint64_t frame_no = 0;
    int frame_out_w = 0, frame_out_h = 0; // the output of the frame being drawn
    bool slow_layers = false;             // benchmarks: the scaled blended copy
    Stats stats;
    std::vector<uint32_t> scratch;

    // The frame put together on the CPU (software renderers): the closed
    // layers and their texts go to the compositor, which writes the output.
    bool own_composition = true;  // set_own_composition
    PixelRows* cpu_out = nullptr; // the output's memory while such a frame is drawn
    LayerCompositor compositor;

    // SDL's software renderer draws textured triangles many times slower per
    // pixel than a plain copy, and scaled blended copies several times
    // slower (a turned damage number at 800x450 cost about 70 us). There a
    // small turned or scaled picture is resampled here instead, each
    // covered pixel centre taking its nearest texel, into a scratch texture
    // that is then copied unscaled.
    bool software = false;
    bool resample = true;                // set_resampled_pictures
    static constexpr int MAX_WARP = 256; // larger pictures keep SDL's path
    SDL_Texture* warp = nullptr;
    int warp_w = 0, warp_h = 0;
    bool warp_queued = false; // a queued copy still reads `warp`
    std::vector<uint32_t> warp_pixels;

    ~Impl() {
        texts.clear(); // before the renderer that holds their textures
        for (auto& [id, u] : uploads)
            if (u.page < 0) SDL_DestroyTexture(u.tex);
        for (SDL_Texture* t : page_tex)
            if (t) SDL_DestroyTexture(t);
        if (canvas) SDL_DestroyTexture(canvas);
        if (straight) SDL_DestroyTexture(straight);
        if (scaled_layer) SDL_DestroyTexture(scaled_layer);
        if (capture) SDL_DestroyTexture(capture);
        if (grab) SDL_DestroyTexture(grab);
        if (warp) SDL_DestroyTexture(warp);
        if (r) SDL_DestroyRenderer(r);
        if (surface) SDL_FreeSurface(surface);
    }

    // ---- resources ----

    bool ensure_canvas(int w, int h) {
        if (canvas && canvas_w == w && canvas_h == h) return true;
        if (canvas) SDL_DestroyTexture(canvas);
        if (straight) SDL_DestroyTexture(straight);
        canvas = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        straight =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!canvas || !straight) {
            log::error(
                str("[Renderer] cannot create the canvas ", w, "x", h, ": ", SDL_GetError()));
            if (canvas) SDL_DestroyTexture(canvas);
            if (straight) SDL_DestroyTexture(straight);
            canvas = straight = nullptr;
            canvas_w = canvas_h = 0;
            return false;
        }
        SDL_SetTextureScaleMode(canvas, SDL_ScaleModeNearest);
        SDL_SetTextureScaleMode(straight, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(straight, SDL_BLENDMODE_BLEND);
        canvas_w = w;
        canvas_h = h;
        return true;
    }

    bool ensure_scaled_layer(int w, int h) {
        if (scaled_layer && scaled_w >= w && scaled_h >= h) return true;
        if (scaled_layer) SDL_DestroyTexture(scaled_layer);
        scaled_layer =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        scaled_w = scaled_layer ? w : 0;
        scaled_h = scaled_layer ? h : 0;
        if (!scaled_layer) return false;
        SDL_SetTextureScaleMode(scaled_layer, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(scaled_layer, SDL_BLENDMODE_BLEND);
        return true;
    }

    bool ensure_capture(int w, int h) {
        if (capture && capture_w == w && capture_h == h) return true;
        if (capture) SDL_DestroyTexture(capture);
        capture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        capture_w = capture ? w : 0;
        capture_h = capture ? h : 0;
        if (!capture)
            log::error(str("[Renderer] cannot create a screenshot target ", w, "x", h, ": ",
                           SDL_GetError()));
        return capture != nullptr;
    }

    bool ensure_warp(int w, int h) {
        if (warp && warp_w >= w && warp_h >= h) return true;
        if (warp) SDL_DestroyTexture(warp);
        int nw = std::max(w, warp_w), nh = std::max(h, warp_h);
        warp = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, nw, nh);
        warp_w = warp ? nw : 0;
        warp_h = warp ? nh : 0;
        warp_queued = false;
        if (warp) SDL_SetTextureScaleMode(warp, SDL_ScaleModeNearest);
        return warp != nullptr;
    }

    // Draws a picture resampled (resample_picture) into the current target
    // inside `limit` (target pixels). False when the picture is larger than
    // `max_size` across (0: no limit; nothing is drawn then).
    bool warp_picture(const uint32_t* px, int pitch, int w, int h, Vec2 origin, Vec2 ex, Vec2 ey,
                      SDL_Color mod, SDL_BlendMode blend, SDL_Rect limit, int max_size = MAX_WARP) {
        SDL_Rect dst;
        Resampled got = resample_picture(px, pitch, w, h, origin, ex, ey, mod, limit, max_size,
                                         warp_pixels, dst);
        if (got == Resampled::TooLarge) return false;
        if (got == Resampled::Nothing || !ensure_warp(dst.w, dst.h)) return true;
        // The scratch texture is filled again for every picture: copies
        // still queued must read it first.
        if (warp_queued) SDL_RenderFlush(r);
        SDL_Rect src{0, 0, dst.w, dst.h};
        SDL_UpdateTexture(warp, &src, warp_pixels.data(), dst.w * 4);
        SDL_SetTextureBlendMode(warp, blend);
        SDL_RenderCopy(r, warp, &src, &dst);
        warp_queued = true;
        ++stats.resampled;
        return true;
    }

    // The canvas pixels a picture may cover: the canvas inside the clip in
    // force.
    SDL_Rect target_limit() const {
        SDL_Rect all{0, 0, canvas_w, canvas_h};
        if (const Rect2* c = current_clip()) {
            SDL_Rect rc = to_sdl_outer(*c);
            if (!SDL_IntersectRect(&all, &rc, &all)) return SDL_Rect{0, 0, 0, 0};
        }
        return all;
    }

    // A turned or skewed picture on a software renderer (see warp_picture);
    // false when it is left to the triangles.
    bool warp_texture(const Transform2D& xf, const Texture& texture, const Rect2& dest,
                      const Rect2& src, const Color& modulate, bool flip_h, bool flip_v,
                      BlendMode blend) {
        const Image& img = texture.image();
        if (img.empty()) return false;
        const int sx0 = snap(src.position.x), sy0 = snap(src.position.y);
        const int sw = snap(src.end().x) - sx0, sh = snap(src.end().y) - sy0;
        if (sw <= 0 || sh <= 0 || sx0 < 0 || sy0 < 0 || sx0 + sw > img.width ||
            sy0 + sh > img.height)
            return false;
        // Parts that do not start on whole texels keep the triangles.
        if (std::abs(src.position.x - sx0) > 1e-6 || std::abs(src.position.y - sy0) > 1e-6 ||
            std::abs(src.size.x - sw) > 1e-6 || std::abs(src.size.y - sh) > 1e-6)
            return false;
        Vec2 origin = xf.xform(dest.position);
        Vec2 ex = xf.basis_xform({dest.size.x / sw, 0});
        Vec2 ey = xf.basis_xform({0, dest.size.y / sh});
        if (flip_h) {
            origin = origin + ex * sw;
            ex = -ex;
        }
        if (flip_v) {
            origin = origin + ey * sh;
            ey = -ey;
        }
        Vec2 c[4] = {origin, origin + ex * sw, origin + ex * sw + ey * sh, origin + ey * sh};
        if (!begin_picture(bounds_of(c, 4))) return true;
        return warp_picture(&img.pixels[static_cast<size_t>(sy0) * img.width + sx0], img.width, sw,
                            sh, origin, ex, ey,
                            SDL_Color{modulate.r8(), modulate.g8(), modulate.b8(), modulate.a8()},
                            sdl_blend(blend), target_limit());
    }

    // The page texture of an atlas page, made (transparent) when first used.
    SDL_Texture* page_texture(int page) {
        if (page_tex.size() <= static_cast<size_t>(page))
            page_tex.resize(static_cast<size_t>(page) + 1, nullptr);
        SDL_Texture*& t = page_tex[static_cast<size_t>(page)];
        if (t) return t;
        t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, PAGE_SIZE,
                              PAGE_SIZE);
        if (!t) return nullptr;
        std::vector<uint32_t> clear(static_cast<size_t>(PAGE_SIZE) * PAGE_SIZE, 0);
        SDL_UpdateTexture(t, nullptr, clear.data(), PAGE_SIZE * 4);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    }

    const Upload* upload(const Texture& t, bool mirror_h = false, bool mirror_v = false) {
        const bool small = t.width() <= MAX_PACKED && t.height() <= MAX_PACKED && !t.is_transient();
        if (!small) mirror_h = mirror_v = false; // large pictures are mirrored when drawn
        uint64_t key = t.uid() * 4 + (mirror_h ? 1 : 0) + (mirror_v ? 2 : 0);
        auto it = uploads.find(key);
        if (it != uploads.end()) return &it->second;
        if (t.image().empty()) return nullptr;
        const Image* pixels = &t.image();
        Image mirrored;
        if (mirror_h || mirror_v) {
            mirrored = Image(t.width(), t.height());
            for (int y = 0; y < t.height(); ++y)
                for (int x = 0; x < t.width(); ++x)
                    mirrored.set(mirror_h ? t.width() - 1 - x : x,
                                 mirror_v ? t.height() - 1 - y : y, t.image().at(x, y));
            pixels = &mirrored;
        }
        Upload u{nullptr,           SDL_Rect{0, 0, t.width(), t.height()}, -1, mirror_h, mirror_v,
                 t.weak_from_this()};
        u.opaque = std::all_of(pixels->pixels.begin(), pixels->pixels.end(),
                               [](uint32_t p) { return (p >> 24) == 255; });
        if (small) {
            ShelfPacker::Place at = packer.place(t.width(), t.height());
            if (at.page >= 0) {
                if (SDL_Texture* page = page_texture(at.page)) {
                    u.page = at.page;
                    u.tex = page;
                    u.rect = SDL_Rect{at.x, at.y, t.width(), t.height()};
                    SDL_UpdateTexture(u.tex, &u.rect, pixels->pixels.data(), t.width() * 4);
                } else {
                    packer.release(at.page);
                }
            }
        }
        if (!u.tex) {
            u.rect = SDL_Rect{0, 0, t.width(), t.height()};
            u.tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                      t.width(), t.height());
            if (!u.tex) {
                if (log::once(str("upload:", t.name())))
                    log::error(
                        str("[Renderer] cannot upload \"", t.name(), "\": ", SDL_GetError()));
                return nullptr;
            }
            SDL_UpdateTexture(u.tex, nullptr, pixels->pixels.data(), t.width() * 4);
            SDL_SetTextureScaleMode(u.tex, SDL_ScaleModeNearest);
            SDL_SetTextureBlendMode(u.tex, SDL_BLENDMODE_BLEND);
        }
        return &uploads.emplace(key, u).first->second;
    }

    void sweep() {
        // Uploads of textures nobody holds any more (a page with nothing
        // left on it starts again empty), and glyph runs not drawn for a few
        // seconds.
        for (auto it = uploads.begin(); it != uploads.end();) {
            if (it->second.owner.expired()) {
                if (it->second.page < 0)
                    SDL_DestroyTexture(it->second.tex);
                else
                    packer.release(it->second.page);
                it = uploads.erase(it);
            } else {
                ++it;
            }
        }
        texts.sweep(frame_no);
    }

    // A glyph run rasterised at a pixel size in a colour (cached).
    const GlyphCache::Run* text_texture(std::string_view text, int px, const Color& colour) {
        bool made = false;
        const GlyphCache::Run* run = texts.get(r, text, px, colour, frame_no, software, &made);
        if (made) ++stats.text_rasterised;
        return run;
    }

    // ---- frame ----

    const Rect2* current_clip() const { return clips.empty() ? nullptr : &clips.back(); }

    void target_canvas() {
        if (on_canvas) return;
        SDL_SetRenderTarget(r, canvas);
        on_canvas = true;
        clip_applied = false;
        forget_clip();
    }

    void target_output() {
        SDL_SetRenderTarget(r, output);
        on_canvas = output == canvas;
        clip_applied = false;
        forget_clip();
    }

    // After a target switch (or a clip set directly) the clip in force is
    // not known: clear it.
    void forget_clip() {
        SDL_RenderSetClipRect(r, nullptr);
        sdl_clip_on = false;
    }

    void set_sdl_clip(const SDL_Rect* rc) {
        if (!rc) {
            if (!sdl_clip_on) return;
            sdl_clip_on = false;
            SDL_RenderSetClipRect(r, nullptr);
            return;
        }
        if (sdl_clip_on && SDL_RectEquals(rc, &sdl_clip)) return;
        sdl_clip_on = true;
        sdl_clip = *rc;
        SDL_RenderSetClipRect(r, rc);
    }

    void apply_clip() {
        if (clip_applied) return;
        clip_applied = true;
        if (const Rect2* c = current_clip()) {
            SDL_Rect rc = to_sdl_outer(*c);
            if (rc.w <= 0 || rc.h <= 0) rc = SDL_Rect{0, 0, 0, 0};
            set_sdl_clip(&rc);
        } else {
            set_sdl_clip(nullptr);
        }
    }

    // Before a picture covering `bounds` (canvas pixels) is drawn: false when
    // it is clipped away; closes the layer first when it covers a pending
    // text.
    bool begin_picture(Rect2 bounds, bool over_texts_settled = false) {
        if (const Rect2* c = current_clip()) bounds = bounds.intersection(*c);
        bounds = bounds.intersection(Rect2(0, 0, canvas_w, canvas_h));
        if (!has_area(bounds)) return false;
        if (!over_texts_settled && !pending.empty() && bounds.intersects(pending_union)) {
            for (const Rect2& t : pending_bounds)
                if (bounds.intersects(t)) {
                    put_layer();
                    break;
                }
        }
        target_canvas();
        apply_clip();
        add_dirty(to_sdl_outer(bounds));
        return true;
    }

    // A fill of one colour over pending texts that it covers whole (a
    // dialog's dimming veil over a screen of labels) needs no new layer: a
    // text under the veil shows as the text in the veiled colour over the
    // veiled canvas, since (T over C) veiled by colour M at alpha a is
    // (aM + (1-a)T) over (aM + (1-a)C) for every coverage of the glyphs.
    // So the covered texts take the veiled colour and the fill goes into
    // the canvas. False (nothing changed) when a text it touches is not
    // covered whole, or a run cannot be had.
    bool veil_pending_texts(const Rect2& fill, const Color& colour) {
        Rect2 area = fill;
        if (const Rect2* c = current_clip()) area = area.intersection(*c);
        const Rect2 all(0, 0, canvas_w, canvas_h);
        std::vector<size_t>& under = veiled_scratch;
        under.clear();
        for (size_t i = 0; i < pending.size(); ++i) {
            const Rect2& t = pending_bounds[i];
            if (!area.intersects(t)) continue;
            // A canvas pixel of margin: the text lands on the window within
            // a pixel of its box.
            Rect2 need = Rect2(t.position - Vec2{1, 1}, t.size + Vec2{2, 2}).intersection(all);
            if (!pending[i].entry || need.position.x < area.position.x ||
                need.position.y < area.position.y || need.end().x > area.end().x ||
                need.end().y > area.end().y)
                return false;
            under.push_back(i);
        }
        if (under.empty()) return true;
        const uint32_t a = colour.a8();
        auto mix = [a](uint32_t m, uint32_t t) { return (m * a + t * (255 - a) + 127) / 255; };
        std::vector<const GlyphCache::Run*>& veiled = veiled_entries;
        veiled.clear();
        for (size_t i : under) {
            const GlyphCache::Run* e = pending[i].entry;
            Color ink = Color::from8(mix(colour.r8(), e->ink_r), mix(colour.g8(), e->ink_g),
                                     mix(colour.b8(), e->ink_b), 255);
            const GlyphCache::Run* v = text_texture(e->text, e->px, ink);
            if (!v) return false;
            veiled.push_back(v);
        }
        for (size_t k = 0; k < under.size(); ++k) {
            PendingText& p = pending[under[k]];
            p.entry = veiled[k];
            p.tex = veiled[k]->tex;
        }
        return true;
    }
    std::vector<size_t> veiled_scratch;
    std::vector<const GlyphCache::Run*> veiled_entries;

    // Adds a drawn rectangle to the layer's list. Rectangles that overlap
    // are merged, so the list never covers a pixel twice; past MAX_DIRTY
    // the two whose merge adds the least area become one.
    void add_dirty(SDL_Rect b) {
        if (b.w <= 0 || b.h <= 0) return;
        for (size_t i = 0; i < dirty.size();) {
            if (SDL_HasIntersection(&dirty[i], &b)) {
                SDL_UnionRect(&dirty[i], &b, &b);
                dirty[i] = dirty.back();
                dirty.pop_back();
                i = 0; // the grown rectangle may reach others now
            } else {
                ++i;
            }
        }
        dirty.push_back(b);
        if (dirty.size() <= MAX_DIRTY) return;
        auto area = [](const SDL_Rect& r) { return int64_t(r.w) * r.h; };
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < dirty.size(); ++i)
            for (size_t j = i + 1; j < dirty.size(); ++j) {
                SDL_Rect u;
                SDL_UnionRect(&dirty[i], &dirty[j], &u);
                int64_t grow = area(u) - area(dirty[i]) - area(dirty[j]);
                if (grow < best) {
                    best = grow;
                    bi = i;
                    bj = j;
                }
            }
        SDL_Rect u;
        SDL_UnionRect(&dirty[bi], &dirty[bj], &u);
        dirty[bj] = dirty.back();
        dirty.pop_back();
        dirty.erase(dirty.begin() + static_cast<std::ptrdiff_t>(bi));
        add_dirty(u);
    }

    SDL_Rect canvas_to_output(const SDL_Rect& c) const {
        double s = fit.scale;
        int x0 = snap(fit.viewport.position.x + c.x * s);
        int y0 = snap(fit.viewport.position.y + c.y * s);
        int x1 = snap(fit.viewport.position.x + (c.x + c.w) * s);
        int y1 = snap(fit.viewport.position.y + (c.y + c.h) * s);
        return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    }

    // Closes the layer drawn so far (the canvas and the pending texts) and
    // starts a new (transparent) one.
    void put_layer() {
        if (cpu_out)
            close_layer_for_compositor();
        else if (output != canvas)
            put_layer_on_output();
        pending.clear();
        pending_bounds.clear();
        pending_union = Rect2();
        ++layer;
        ++stats.layers;
        dirty.clear();
        if (output != canvas) {
            target_canvas();
            set_sdl_clip(nullptr);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
            SDL_RenderClear(r);
            clip_applied = false;
        }
    }

    // A CPU frame: the layer is read back and handed to the compositor with
    // its texts.
    void close_layer_for_compositor() {
        target_canvas();
        set_sdl_clip(nullptr);
        if (layer == 0) {
            scratch.assign(static_cast<size_t>(canvas_w) * canvas_h, 0xFF000000u);
            SDL_Rect all{0, 0, canvas_w, canvas_h};
            if (SDL_RenderReadPixels(r, &all, SDL_PIXELFORMAT_ARGB8888, scratch.data(),
                                     canvas_w * 4) != 0 &&
                log::once("readback"))
                log::error(str("[Renderer] cannot read the canvas back: ", SDL_GetError()));
            compositor.set_first_layer(scratch.data(), canvas_w);
        } else {
            compositor.begin_layer();
            SDL_Rect all{0, 0, canvas_w, canvas_h};
            for (SDL_Rect d : dirty) {
                if (!SDL_IntersectRect(&d, &all, &d)) continue;
                ++stats.readbacks;
                scratch.resize(static_cast<size_t>(d.w) * d.h);
                if (SDL_RenderReadPixels(r, &d, SDL_PIXELFORMAT_ARGB8888, scratch.data(),
                                         d.w * 4) != 0)
                    continue;
                compositor.add_layer_rect(PixelRect{d.x, d.y, d.w, d.h}, scratch.data());
            }
        }
        for (const PendingText& t : pending)
            add_run(t);
    }

    // A pending text as a glyph run of the compositor: copied as it was
    // rasterised, or resampled when turned or scaled (see warp_text).
    void add_run(const PendingText& t) {
        const GlyphCache::Run* e = t.entry;
        if (!e || e->pixels.empty() || e->w <= 0 || e->h <= 0) return;
        if (t.clipped && (t.clip.w <= 0 || t.clip.h <= 0)) return;
        GlyphRun g;
        g.clip = t.clipped ? PixelRect{t.clip.x, t.clip.y, t.clip.w, t.clip.h}
                           : PixelRect{0, 0, frame_out_w, frame_out_h};
        if (t.axis_aligned && std::abs(t.dst.w - e->w) < 1e-3 && std::abs(t.dst.h - e->h) < 1e-3) {
            g.pixels = e->pixels.data();
            g.pitch = e->w;
            g.ink = &e->ink;
            g.place = PixelRect{static_cast<int>(t.dst.x), static_cast<int>(t.dst.y), e->w, e->h};
            g.alpha = t.quad[0].color.a;
            g.flip_h = (t.flip & SDL_FLIP_HORIZONTAL) != 0;
            g.flip_v = (t.flip & SDL_FLIP_VERTICAL) != 0;
            compositor.add_run(g);
            return;
        }
        Vec2 origin, ex, ey;
        text_frame(t, origin, ex, ey);
        const PixelRect limit = g.clip.intersection(PixelRect{0, 0, frame_out_w, frame_out_h});
        SDL_Rect where;
        if (limit.empty() || resample_picture(e->pixels.data(), e->w, e->w, e->h, origin, ex, ey,
                                              SDL_Color{255, 255, 255, t.quad[0].color.a},
                                              SDL_Rect{limit.x, limit.y, limit.w, limit.h}, 0,
                                              warp_pixels, where) != Resampled::Drawn)
            return;
        uint32_t* kept = compositor.run_storage(warp_pixels.size());
        std::copy(warp_pixels.begin(), warp_pixels.end(), kept);
        g.pixels = kept;
        g.pitch = where.w;
        g.place = PixelRect{where.x, where.y, where.w, where.h};
        compositor.add_run(g);
        ++stats.resampled;
    }

    // A GPU frame, or SDL's composition on a software renderer: the layer
    // goes on the output at once.
    void put_layer_on_output() {
        if (layer == 0) {
            target_output();
            set_sdl_clip(nullptr);
            SDL_Rect vp = to_sdl_outer(fit.viewport);
            // The bars beside a letterboxed canvas are black; a canvas that
            // covers the whole output needs no clearing first.
            if (vp.x > 0 || vp.y > 0 || vp.x + vp.w < frame_out_w || vp.y + vp.h < frame_out_h) {
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
                SDL_RenderClear(r);
            }
            SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(r, canvas, nullptr, &vp);
        } else if (premultiplied_blend()) {
            for (const SDL_Rect& rect : dirty)
                put_straight_layer(rect);
        } else {
            // The whole layer: a rectangle scaled on its own would place its
            // canvas pixels up to an output pixel off the first layer's.
            put_straight_layer(SDL_Rect{0, 0, canvas_w, canvas_h});
        }
        target_output();
        draw_pending_texts();
    }

    // Renderers that blend premultiplied colours (GPU ones) put a later
    // layer on as it is; the others get it turned into straight alpha.
    SDL_BlendMode premultiplied = SDL_BLENDMODE_INVALID;
    bool premultiplied_checked = false;

    bool premultiplied_blend() {
        if (!premultiplied_checked) {
            premultiplied_checked = true;
            SDL_BlendMode m = SDL_ComposeCustomBlendMode(
                SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
            if (canvas && SDL_SetTextureBlendMode(canvas, m) == 0) premultiplied = m;
            if (canvas) SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
        }
        return premultiplied != SDL_BLENDMODE_INVALID;
    }

    // Puts one drawn rectangle of a later layer on the output.
    void put_straight_layer(SDL_Rect d) {
        SDL_Rect all{0, 0, canvas_w, canvas_h};
        SDL_IntersectRect(&d, &all, &d);
        if (d.w <= 0 || d.h <= 0) return;
        if (premultiplied_blend()) {
            target_output();
            set_sdl_clip(nullptr);
            SDL_SetTextureBlendMode(canvas, premultiplied);
            SDL_Rect o = canvas_to_output(d);
            SDL_RenderCopy(r, canvas, &d, &o);
            SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
            return;
        }
        target_canvas();
        ++stats.readbacks;
        scratch.resize(static_cast<size_t>(d.w) * d.h);
        if (SDL_RenderReadPixels(r, &d, SDL_PIXELFORMAT_ARGB8888, scratch.data(), d.w * 4) != 0)
            return;
        const uint8_t* un = unpremultiply_table();
        for (uint32_t& p : scratch)
            p = unpremultiplied(p, un);
        SDL_UpdateTexture(straight, &d, scratch.data(), d.w * 4);
        SDL_Rect o = canvas_to_output(d);
        SDL_Rect out_all{0, 0, frame_out_w, frame_out_h};
        SDL_Rect o_in;
        if (!SDL_IntersectRect(&o, &out_all, &o_in)) return;
        if (o_in.w == o.w && o_in.h == o.h && !slow_layers &&
            ensure_scaled_layer(frame_out_w, frame_out_h)) {
            // Scale without blending into an output-size target, then blend
            // that once without scaling.
            SDL_SetRenderTarget(r, scaled_layer);
            on_canvas = false;
            forget_clip();
            SDL_SetTextureBlendMode(straight, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(r, straight, &d, &o);
            SDL_SetTextureBlendMode(straight, SDL_BLENDMODE_BLEND);
            target_output();
            set_sdl_clip(nullptr);
            SDL_RenderCopy(r, scaled_layer, &o, &o);
            return;
        }
        target_output();
        set_sdl_clip(nullptr);
        SDL_RenderCopy(r, straight, &d, &o);
    }

    // Where a turned or scaled text run lies on the output: its corner and
    // the output step of one of its pixels along and across.
    static void text_frame(const PendingText& t, Vec2& origin, Vec2& ex, Vec2& ey) {
        const GlyphCache::Run* e = t.entry;
        if (t.axis_aligned) {
            origin = {t.dst.x, t.dst.y};
            ex = {t.dst.w / e->w, 0};
            ey = {0, t.dst.h / e->h};
            if (t.flip & SDL_FLIP_HORIZONTAL) {
                origin.x += t.dst.w;
                ex = -ex;
            }
            if (t.flip & SDL_FLIP_VERTICAL) {
                origin.y += t.dst.h;
                ey = -ey;
            }
            return;
        }
        auto at = [&](int i) { return Vec2{t.quad[i].position.x, t.quad[i].position.y}; };
        origin = at(0);
        ex = (at(1) - origin) / e->w;
        ey = (at(3) - origin) / e->h;
    }

    // A turned or scaled text run on a software renderer, of any size (see
    // warp_picture): the same pixels as the frame put together on the CPU;
    // false when SDL draws it.
    bool warp_text(const PendingText& t) {
        const GlyphCache::Run* e = t.entry;
        if (!software || !resample || !e || e->pixels.empty() || e->w <= 0 || e->h <= 0)
            return false;
        if (t.axis_aligned && std::abs(t.dst.w - e->w) < 1e-3 && std::abs(t.dst.h - e->h) < 1e-3)
            return false; // a plain copy is SDL's fast path
        Vec2 origin, ex, ey;
        text_frame(t, origin, ex, ey);
        SDL_Rect limit{0, 0, frame_out_w, frame_out_h};
        if (t.clipped && !SDL_IntersectRect(&limit, &t.clip, &limit)) return true;
        return warp_picture(e->pixels.data(), e->w, e->w, e->h, origin, ex, ey,
                            SDL_Color{255, 255, 255, t.quad[0].color.a}, SDL_BLENDMODE_BLEND, limit,
                            0);
    }

    void draw_pending_texts() {
        for (const PendingText& t : pending) {
            if (t.clipped) {
                if (t.clip.w <= 0 || t.clip.h <= 0) continue;
                set_sdl_clip(&t.clip);
            } else {
                set_sdl_clip(nullptr);
            }
            if (warp_text(t)) continue;
            SDL_SetTextureColorMod(t.tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(t.tex, t.quad[0].color.a);
            if (t.axis_aligned) {
                if (t.flip == SDL_FLIP_NONE)
                    SDL_RenderCopyF(r, t.tex, nullptr, &t.dst);
                else
                    SDL_RenderCopyExF(r, t.tex, nullptr, &t.dst, 0, nullptr, t.flip);
            } else {
                SDL_SetTextureColorMod(t.tex, 255, 255, 255);
                SDL_SetTextureAlphaMod(t.tex, 255);
                static const int idx[6] = {0, 1, 2, 0, 2, 3};
                SDL_RenderGeometry(r, t.tex, t.quad, 4, idx, 6);
            }
        }
        set_sdl_clip(nullptr);
        clip_applied = false;
    }

    // Whether the frame can be put together on the CPU: a software
    // renderer with its own resampling, unless SDL's composition (or its
    // scaled blended copy) is asked.
    bool cpu_composition() const { return software && own_composition && resample && !slow_layers; }

    // Draws a frame. `rows`: the output's memory, for a frame put together
    // on the CPU; null for SDL's composition into `out` (null: the window
    // or the memory surface).
    void draw_frame(const SceneTree& tree, SDL_Texture* out, int ow, int oh, bool canvas_only,
                    Renderer* self, PixelRows* rows = nullptr) {
        ++frame_no;
        ++stats.frames;
        stats.text_rasterised = 0;
        stats.layers = 0;
        stats.readbacks = 0;
        stats.resampled = 0;
        stats.recomposed = 0;
        if (frame_no % 60 == 0) sweep();
        Vec2 cs = tree.canvas_size();
        int cw = std::max(1, static_cast<int>(std::lround(cs.x)));
        int ch = std::max(1, static_cast<int>(std::lround(cs.y)));
        if (!ensure_canvas(cw, ch)) return;
        fit = canvas_only ? fit_canvas_to({double(cw), double(ch)}, cw, ch)
                          : fit_canvas_to({double(cw), double(ch)}, ow, oh);
        output = canvas_only ? canvas : out;
        frame_out_w = canvas_only ? cw : ow;
        frame_out_h = canvas_only ? ch : oh;
        text_in_canvas = canvas_only || (std::abs(fit.scale - 1.0) < 1e-9);
        cpu_out = canvas_only ? nullptr : rows;
        if (cpu_out) {
            SDL_Rect vp = to_sdl_outer(fit.viewport);
            compositor.begin(cw, ch, PixelRect{vp.x, vp.y, vp.w, vp.h}, frame_out_w, frame_out_h);
        }
        layer = 0;
        pending.clear();
        pending_bounds.clear();
        pending_union = Rect2();
        dirty.clear();
        clips.clear();
        on_canvas = false;
        target_canvas();
        set_sdl_clip(nullptr);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, clear.r8(), clear.g8(), clear.b8(), 255);
        SDL_RenderClear(r);

        const auto& order = SceneCanvas::of(tree).collect_draw_order();
        DrawState state;
        state.renderer = self;
        for (const DrawItem& item : order) {
            state.transform = item.transform;
            state.modulate = item.modulate;
            state.clip = item.clip;
            clips.clear();
            if (item.clip) clips.push_back(*item.clip);
            clip_base = clips.size();
            clip_applied = false;
            try {
                draw_canvas_item(*item.item, state);
            } catch (const std::exception& e) {
                if (log::once(str("draw:", item.item->class_name(), e.what())))
                    log::error(
                        str("[Renderer] drawing ", item.item->path(), " failed: ", e.what()));
            }
        }
        clips.clear();
        clip_base = 0;
        put_layer();
        if (cpu_out) {
            compositor.compose(*cpu_out);
            stats.recomposed = compositor.recomposed();
            cpu_out = nullptr;
        }
        SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
        if (output != canvas) target_output();
        stats.text_cache = texts.size();
        stats.uploads = uploads.size();
    }

    Image read_target(int w, int h) {
        Image img(w, h);
        if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, img.pixels.data(), w * 4) !=
            0) {
            log::error(str("[Renderer] cannot read the picture: ", SDL_GetError()));
            return {};
        }
        for (uint32_t& p : img.pixels)
            p |= 0xFF000000u; // the frame is opaque
        return img;
    }
};

// ---------------- construction ----------------

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}
SdlRenderer::~SdlRenderer() = default;

static void prefer_nearest() {
    SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "nearest", SDL_HINT_OVERRIDE);
}

// The software renderer draws into the window's framebuffer. Unless told
// otherwise SDL makes that framebuffer a streaming texture of a second, GPU
// renderer where one exists, which under a virtual display (Mesa's software
// OpenGL) cost about 96 ms a frame at 1920x1080 against 12 ms for the
// display's own framebuffer. SDL reads the hint once, when the framebuffer
// is first made, which only the software renderer does: set it before that
// renderer is made (the user's own setting still wins).
static void software_framebuffer_of_its_own() {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

std::unique_ptr<SdlRenderer> SdlRenderer::for_window(SDL_Window* window) {
    prefer_nearest();
    // The software renderer asked for by name comes first.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked && SDL_strcasecmp(asked, "software") == 0) software_framebuffer_of_its_own();
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!r) {
        software_framebuffer_of_its_own();
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        log::error(str("[Renderer] no renderer for the window: ", SDL_GetError()));
        return nullptr;
    }
    if (!SDL_RenderTargetSupported(r)) {
        // Every renderer SDL ships on desktops has targets; without them the
        // canvas cannot be scaled, so take the software renderer.
        SDL_DestroyRenderer(r);
        software_framebuffer_of_its_own();
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!r) {
            log::error(str("[Renderer] no renderer for the window: ", SDL_GetError()));
            return nullptr;
        }
    }
    auto impl = std::make_unique<Impl>();
    impl->r = r;
    impl->window = window;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0) impl->backend = info.name;
    impl->software = impl->backend == "software";
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    impl->out_w = w;
    impl->out_h = h;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

std::unique_ptr<SdlRenderer> SdlRenderer::offscreen(int width, int height) {
    prefer_nearest();
    width = std::max(1, width);
    height = std::max(1, height);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        log::error(str("[Renderer] cannot create an offscreen picture: ", SDL_GetError()));
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        log::error(str("[Renderer] no software renderer: ", SDL_GetError()));
        SDL_FreeSurface(s);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->r = r;
    impl->surface = s;
    impl->backend = "software";
    impl->software = true;
    impl->out_w = width;
    impl->out_h = height;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

void SdlRenderer::set_output_size(int width, int height) {
    if (width == d_->out_w && height == d_->out_h) return;
    if (d_->surface) {
        // Memory output: a new surface of the new size.
        width = std::max(1, width);
        height = std::max(1, height);
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return;
        // Textures belong to the renderer, so the renderer is rebuilt with
        // every cache.
        Impl fresh;
        fresh.r = SDL_CreateSoftwareRenderer(s);
        if (!fresh.r) {
            SDL_FreeSurface(s);
            return;
        }
        fresh.surface = s;
        std::swap(fresh.r, d_->r);
        std::swap(fresh.surface, d_->surface);
        std::swap(fresh.uploads, d_->uploads);
        std::swap(fresh.packer, d_->packer);
        std::swap(fresh.page_tex, d_->page_tex);
        fresh.texts.swap(d_->texts);
        std::swap(fresh.canvas, d_->canvas);
        std::swap(fresh.straight, d_->straight);
        std::swap(fresh.scaled_layer, d_->scaled_layer);
        d_->scaled_w = d_->scaled_h = 0;
        std::swap(fresh.capture, d_->capture);
        std::swap(fresh.grab, d_->grab);
        std::swap(fresh.warp, d_->warp);
        d_->warp_w = d_->warp_h = 0;
        d_->warp_queued = false;
        d_->canvas_w = d_->canvas_h = d_->capture_w = d_->capture_h = 0;
        d_->grab_w = d_->grab_h = 0;
        // `fresh` now holds the old renderer and frees it with its textures.
    }
    d_->out_w = width;
    d_->out_h = height;
}

int SdlRenderer::output_width() const {
    return d_->out_w;
}
int SdlRenderer::output_height() const {
    return d_->out_h;
}
CanvasFit SdlRenderer::fit() const {
    return fit_canvas(d_->out_w, d_->out_h);
}

Vec2 SdlRenderer::output_to_canvas(Vec2 p) const {
    CanvasFit f = fit();
    return (p - f.viewport.position) / f.scale;
}

std::string SdlRenderer::backend() const {
    return d_->backend;
}
void SdlRenderer::set_clear_color(const Color& c) {
    d_->clear = c;
}

void SdlRenderer::set_scaled_blend_layers(bool on) {
    d_->slow_layers = on;
}

void SdlRenderer::set_resampled_pictures(bool on) {
    d_->resample = on;
}

void SdlRenderer::set_own_composition(bool on) {
    d_->own_composition = on;
}

SdlRenderer::Stats SdlRenderer::stats() const {
    return d_->stats;
}

Vec2 SdlRenderer::canvas_size() const {
    return {double(d_->canvas_w), double(d_->canvas_h)};
}
double SdlRenderer::output_scale() const {
    return d_->text_in_canvas ? 1.0 : d_->fit.scale;
}

// ---------------- frames ----------------

void SdlRenderer::render(const SceneTree& tree) {
    Impl& d = *d_;
    // A software renderer writes the frame straight into the memory it
    // shows: its own surface, or the window's framebuffer.
    PixelRows rows;
    SDL_Surface* out = nullptr;
    if (d.cpu_composition()) {
        out = d.surface ? d.surface : SDL_GetWindowSurface(d.window);
        if (!writable_rows(out, d.out_w, d.out_h, rows) ||
            (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0))
            out = nullptr;
        if (out) writable_rows(out, d.out_w, d.out_h, rows); // the pixels once locked
    }
    d.draw_frame(tree, nullptr, d.out_w, d.out_h, false, this, out ? &rows : nullptr);
    if (out && SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
    SDL_RenderPresent(d.r);
}

Image SdlRenderer::capture_canvas(const SceneTree& tree) {
    d_->draw_frame(tree, nullptr, 0, 0, true, this);
    if (!d_->canvas) return {};
    SDL_SetRenderTarget(d_->r, d_->canvas);
    Image img = d_->read_target(d_->canvas_w, d_->canvas_h);
    SDL_SetRenderTarget(d_->r, nullptr);
    d_->on_canvas = false;
    return img;
}

Image SdlRenderer::capture_output(const SceneTree& tree) {
    int w = std::max(1, d_->out_w), h = std::max(1, d_->out_h);
    if (d_->cpu_composition()) {
        Image img(w, h);
        PixelRows rows{img.pixels.data(), w, h, w};
        d_->draw_frame(tree, nullptr, w, h, false, this, &rows);
        for (uint32_t& p : img.pixels)
            p |= 0xFF000000u; // the frame is opaque
        return img;
    }
    if (!d_->ensure_capture(w, h)) return {};
    d_->draw_frame(tree, d_->capture, w, h, false, this);
    SDL_SetRenderTarget(d_->r, d_->capture);
    Image img = d_->read_target(w, h);
    SDL_SetRenderTarget(d_->r, nullptr);
    d_->on_canvas = false;
    return img;
}

// ---------------- drawing ----------------

void SdlRenderer::fill_rect(const Transform2D& xf, const Rect2& rect, const Color& color) {
    if (color.a <= 0 ||
        !has_area(Rect2(rect.position, {std::abs(rect.size.x), std::abs(rect.size.y)})))
        return;
    Impl& d = *d_;
    if (!d.canvas) return;
    if (xf.is_axis_aligned()) {
        Vec2 p0 = xf.xform(rect.position), p1 = xf.xform(rect.end());
        int x0 = snap(std::min(p0.x, p1.x)), x1 = snap(std::max(p0.x, p1.x));
        int y0 = snap(std::min(p0.y, p1.y)), y1 = snap(std::max(p0.y, p1.y));
        if (x1 <= x0 || y1 <= y0) return;
        const Rect2 box(x0, y0, x1 - x0, y1 - y0);
        const bool veiled = !d.pending.empty() && !d.text_in_canvas &&
                            box.intersects(d.pending_union) && d.veil_pending_texts(box, color);
        if (!d.begin_picture(box, veiled)) return;
        // An opaque colour covers what is under it: the same pixels without
        // blending, which the software renderer fills many times faster (GPU
        // renderers keep one blend mode, so that their draws batch).
        const bool cover = d.software && color.a8() == 255;
        SDL_SetRenderDrawBlendMode(d.r, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(d.r, color.r8(), color.g8(), color.b8(), color.a8());
        SDL_Rect rc{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderFillRect(d.r, &rc);
        return;
    }
    Vertex v[4];
    Vec2 corners[4] = {rect.position,
                       {rect.end().x, rect.position.y},
                       rect.end(),
                       {rect.position.x, rect.end().y}};
    for (int i = 0; i < 4; ++i)
        v[i] = Vertex{corners[i], {0, 0}, color};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    draw_mesh(xf, nullptr, v, 4, idx, 6, Color());
}

void SdlRenderer::draw_texture(const Transform2D& xf, const Texture& texture, const Rect2& dest_in,
                               const Rect2& src_in, const Color& modulate, bool flip_h, bool flip_v,
                               BlendMode blend) {
    Impl& d = *d_;
    if (!d.canvas || modulate.a <= 0) return;
    Rect2 dest = dest_in, src = src_in;
    // Keep the source inside the texture; the destination shrinks with it.
    Rect2 whole({0, 0}, texture.size());
    if (!has_area(src)) return;
    if (src.position.x < 0 || src.position.y < 0 || src.end().x > whole.size.x ||
        src.end().y > whole.size.y) {
        Rect2 in = src.intersection(whole);
        if (!has_area(in)) return;
        double sx = dest.size.x / src.size.x, sy = dest.size.y / src.size.y;
        double left = flip_h ? src.end().x - in.end().x : in.position.x - src.position.x;
        double top = flip_v ? src.end().y - in.end().y : in.position.y - src.position.y;
        dest = Rect2(dest.position.x + left * sx, dest.position.y + top * sy, in.size.x * sx,
                     in.size.y * sy);
        src = in;
    }
    if (xf.is_axis_aligned()) {
        Vec2 p0 = xf.xform(dest.position), p1 = xf.xform(dest.end());
        if (p1.x < p0.x) {
            std::swap(p0.x, p1.x);
            flip_h = !flip_h;
        }
        if (p1.y < p0.y) {
            std::swap(p0.y, p1.y);
            flip_v = !flip_v;
        }
        int x0 = snap(p0.x), x1 = snap(p1.x), y0 = snap(p0.y), y1 = snap(p1.y);
        if (x1 <= x0 || y1 <= y0) return;
        if (!d.begin_picture(Rect2(x0, y0, x1 - x0, y1 - y0))) return;
        const Impl::Upload* up = d.upload(texture, flip_h, flip_v);
        if (!up) return;
        SDL_Texture* t = up->tex;
        const bool cover =
            d.software && blend == BlendMode::Normal && up->opaque && modulate.a8() == 255;
        SDL_SetTextureBlendMode(t, cover ? SDL_BLENDMODE_NONE : sdl_blend(blend));
        SDL_SetTextureColorMod(t, modulate.r8(), modulate.g8(), modulate.b8());
        SDL_SetTextureAlphaMod(t, modulate.a8());
        int sx0 = snap(src.position.x), sy0 = snap(src.position.y);
        int sw = snap(src.end().x) - sx0, sh = snap(src.end().y) - sy0;
        // In a mirrored copy the part sits mirrored too.
        if (up->mirrored_h) sx0 = texture.width() - sx0 - sw;
        if (up->mirrored_v) sy0 = texture.height() - sy0 - sh;
        SDL_Rect s{up->rect.x + sx0, up->rect.y + sy0, sw, sh};
        SDL_Rect o{x0, y0, x1 - x0, y1 - y0};
        int flip = (flip_h && !up->mirrored_h ? SDL_FLIP_HORIZONTAL : 0) |
                   (flip_v && !up->mirrored_v ? SDL_FLIP_VERTICAL : 0);
        if (flip)
            SDL_RenderCopyEx(d.r, t, &s, &o, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        else
            SDL_RenderCopy(d.r, t, &s, &o);
        return;
    }
    if (d.software && d.resample &&
        d.warp_texture(xf, texture, dest, src, modulate, flip_h, flip_v, blend))
        return;
    // Turned or skewed: two textured triangles.
    double u0 = src.position.x / whole.size.x, u1 = src.end().x / whole.size.x;
    double v0 = src.position.y / whole.size.y, v1 = src.end().y / whole.size.y;
    if (flip_h) std::swap(u0, u1);
    if (flip_v) std::swap(v0, v1);
    Vertex v[4] = {{dest.position, {u0, v0}, Color()},
                   {{dest.end().x, dest.position.y}, {u1, v0}, Color()},
                   {dest.end(), {u1, v1}, Color()},
                   {{dest.position.x, dest.end().y}, {u0, v1}, Color()}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    draw_mesh(xf, &texture, v, 4, idx, 6, modulate, blend);
}

void SdlRenderer::draw_mesh(const Transform2D& xf, const Texture* texture, const Vertex* vertices,
                            size_t vertex_count, const int* indices, size_t index_count,
                            const Color& modulate, BlendMode blend) {
    Impl& d = *d_;
    if (!d.canvas || vertex_count == 0 || index_count < 3) return;
    for (size_t i = 0; i < index_count; ++i)
        if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertex_count) {
            if (log::once("mesh:index"))
                log::error("[Renderer] a mesh index points past its vertices; mesh skipped");
            return;
        }
    const Impl::Upload* up = texture ? d.upload(*texture) : nullptr;
    if (texture && !up) return;
    SDL_Texture* t = up ? up->tex : nullptr;
    // Texture coordinates of the picture -> of its atlas page.
    double u0 = 0, v0 = 0, us = 1, vs = 1;
    if (up && up->page >= 0) {
        u0 = double(up->rect.x) / Impl::PAGE_SIZE;
        v0 = double(up->rect.y) / Impl::PAGE_SIZE;
        us = double(up->rect.w) / Impl::PAGE_SIZE;
        vs = double(up->rect.h) / Impl::PAGE_SIZE;
    }
    std::vector<SDL_Vertex> sv(vertex_count);
    std::vector<Vec2> pts(vertex_count);
    for (size_t i = 0; i < vertex_count; ++i) {
        pts[i] = xf.xform(vertices[i].position);
        sv[i].position = SDL_FPoint{float(pts[i].x), float(pts[i].y)};
        sv[i].color = sdl_color(vertices[i].color * modulate);
        sv[i].tex_coord =
            SDL_FPoint{float(u0 + vertices[i].uv.x * us), float(v0 + vertices[i].uv.y * vs)};
    }
    if (!d.begin_picture(bounds_of(pts.data(), pts.size()))) return;
    if (t) {
        SDL_SetTextureBlendMode(t, sdl_blend(blend));
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    } else {
        SDL_SetRenderDrawBlendMode(d.r, sdl_blend(blend));
    }
    SDL_RenderGeometry(d.r, t, sv.data(), int(sv.size()), indices, int(index_count));
}

void SdlRenderer::draw_text(const Transform2D& xf, Vec2 position, std::string_view text,
                            int font_size, const Color& color) {
    Impl& d = *d_;
    if (!d.canvas || text.empty() || color.a <= 0) return;
    if (font_size < 1) font_size = 1;
    Font& font = Font::main();
    double width = font.text_width(text, font_size);
    double height = font.line_height(font_size);
    if (width <= 0) return;
    if (!font.available()) {
        // No font: a box per character shows where the text goes.
        double x = position.x;
        for (size_t i = 0; i < text.size();) {
            double adv = font.advance(utf8_next(text, i), font_size);
            if (adv > 1)
                outline_rect(xf, Rect2(x + 0.5, position.y + 1, adv - 1, height - 2), color, 1);
            x += adv;
        }
        return;
    }
    Vec2 corners[4] = {xf.xform(position), xf.xform(position + Vec2{width, 0}),
                       xf.xform(position + Vec2{width, height}),
                       xf.xform(position + Vec2{0, height})};
    Rect2 bounds = bounds_of(corners, 4);
    Rect2 visible = bounds;
    if (const Rect2* c = d.current_clip()) visible = visible.intersection(*c);
    if (!has_area(visible.intersection(Rect2(0, 0, d.canvas_w, d.canvas_h)))) return;

    const double scale = d.text_in_canvas ? 1.0 : d.fit.scale;
    const int px = std::max(1, static_cast<int>(std::lround(font_size * scale)));
    const GlyphCache::Run* e = d.text_texture(text, px, color);
    if (!e) return;
    // The run is drawn at its rasterised size, scaled by the node's own
    // scale: sx, sy are the node's scale relative to canvas pixels. At
    // scale 1 it is copied pixel for pixel.
    Vec2 ex = xf.basis_xform({1, 0}), ey = xf.basis_xform({0, 1});
    double sx = ex.length(), sy = ey.length();
    const bool unscaled = std::abs(sx - 1) < 1e-6 && std::abs(sy - 1) < 1e-6;
    double w = unscaled ? e->w : e->w * sx * (scale * font_size / px);
    double h = unscaled ? e->h : e->h * sy * (scale * font_size / px);
    Vec2 origin = xf.xform(position);

    if (d.text_in_canvas) {
        // Straight into the canvas, in draw order.
        if (!d.begin_picture(bounds)) return;
        SDL_SetTextureColorMod(e->tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(e->tex, color.a8());
        if (xf.is_axis_aligned() && xf.a > 0 && xf.d > 0) {
            SDL_Rect o{snap(origin.x), snap(origin.y), snap(origin.x + w) - snap(origin.x),
                       snap(origin.y + h) - snap(origin.y)};
            SDL_RenderCopy(d.r, e->tex, nullptr, &o);
        } else {
            Vec2 full[4] = {origin, origin + ex * (w / std::max(sx, 1e-9)),
                            origin + ex * (w / std::max(sx, 1e-9)) + ey * (h / std::max(sy, 1e-9)),
                            origin + ey * (h / std::max(sy, 1e-9))};
            if (d.software && d.resample && !e->pixels.empty() &&
                d.warp_picture(e->pixels.data(), e->w, e->w, e->h, origin,
                               (full[1] - origin) / e->w, (full[3] - origin) / e->h,
                               SDL_Color{255, 255, 255, color.a8()}, SDL_BLENDMODE_BLEND,
                               d.target_limit()))
                return;
            SDL_Vertex q[4];
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            SDL_Color vc{255, 255, 255, color.a8()};
            for (int i = 0; i < 4; ++i)
                q[i] = SDL_Vertex{{float(full[i].x), float(full[i].y)}, vc, {uv[i][0], uv[i][1]}};
            SDL_SetTextureColorMod(e->tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(e->tex, 255);
            static const int idx[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(d.r, e->tex, q, 4, idx, 6);
        }
        return;
    }

    Impl::PendingText p{};
    p.tex = e->tex;
    p.entry = e;
    const Vec2 vp = d.fit.viewport.position;
    auto to_out = [&](Vec2 c) { return vp + c * scale; };
    p.axis_aligned = xf.is_axis_aligned();
    SDL_Color col{255, 255, 255, color.a8()};
    for (auto& q : p.quad)
        q.color = col;
    if (p.axis_aligned) {
        Vec2 o0 = to_out(origin);
        double ow = w * (xf.a < 0 ? -1 : 1), oh = h * (xf.d < 0 ? -1 : 1);
        int flip = 0;
        if (ow < 0) {
            o0.x += ow;
            ow = -ow;
            flip |= SDL_FLIP_HORIZONTAL;
        }
        if (oh < 0) {
            o0.y += oh;
            oh = -oh;
            flip |= SDL_FLIP_VERTICAL;
        }
        p.dst = SDL_FRect{float(std::floor(o0.x + 0.5)), float(std::floor(o0.y + 0.5)), float(ow),
                          float(oh)};
        p.flip = static_cast<SDL_RendererFlip>(flip);
    } else {
        // w and h are output pixels already: the corners are laid out from
        // the origin's place on the output.
        Vec2 ux = ex / std::max(sx, 1e-9), uy = ey / std::max(sy, 1e-9);
        Vec2 o0 = to_out(origin);
        Vec2 full[4] = {o0, o0 + ux * w, o0 + ux * w + uy * h, o0 + uy * h};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            Vec2 o = full[i];
            p.quad[i].position = SDL_FPoint{float(o.x), float(o.y)};
            p.quad[i].tex_coord = SDL_FPoint{uv[i][0], uv[i][1]};
        }
    }
    if (const Rect2* c = d.current_clip()) {
        p.clipped = true;
        p.clip = d.canvas_to_output(to_sdl_outer(*c));
    }
    d.pending.push_back(p);
    d.pending_bounds.push_back(bounds);
    d.pending_union = d.pending.size() == 1 ? bounds : d.pending_union.merge(bounds);
}

bool SdlRenderer::grab_canvas(const Rect2& canvas_rect) {
    Impl& d = *d_;
    if (!d.canvas) return false;
    SDL_Rect rc = to_sdl_outer(canvas_rect.intersection(Rect2(0, 0, d.canvas_w, d.canvas_h)));
    if (rc.w <= 0 || rc.h <= 0) return false;
    if (!d.grab || d.grab_w != d.canvas_w || d.grab_h != d.canvas_h) {
        if (d.grab) SDL_DestroyTexture(d.grab);
        d.grab = SDL_CreateTexture(d.r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   d.canvas_w, d.canvas_h);
        d.grab_w = d.grab ? d.canvas_w : 0;
        d.grab_h = d.grab ? d.canvas_h : 0;
        if (!d.grab) {
            if (log::once("grab"))
                log::error(str("[Renderer] cannot copy the canvas: ", SDL_GetError()));
            return false;
        }
        SDL_SetTextureScaleMode(d.grab, SDL_ScaleModeNearest);
    }
    SDL_SetRenderTarget(d.r, d.grab);
    d.on_canvas = false;
    d.forget_clip();
    SDL_SetTextureBlendMode(d.canvas, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(d.r, d.canvas, &rc, &rc);
    d.target_canvas();
    d.clip_applied = false;
    return true;
}

void SdlRenderer::draw_grab(const Rect2& src, const Rect2& dest, const Color& modulate) {
    Impl& d = *d_;
    if (!d.grab || modulate.a <= 0) return;
    int x0 = snap(dest.position.x), y0 = snap(dest.position.y);
    int x1 = snap(dest.end().x), y1 = snap(dest.end().y);
    if (x1 <= x0 || y1 <= y0) return;
    SDL_Rect s{snap(src.position.x), snap(src.position.y), snap(src.end().x) - snap(src.position.x),
               snap(src.end().y) - snap(src.position.y)};
    SDL_Rect all{0, 0, d.grab_w, d.grab_h};
    SDL_Rect s_in;
    if (!SDL_IntersectRect(&s, &all, &s_in)) return;
    // The part of the destination that matches the source left inside.
    SDL_Rect o{x0 + (s_in.x - s.x), y0 + (s_in.y - s.y), s_in.w, s_in.h};
    if (!d.begin_picture(Rect2(o.x, o.y, o.w, o.h))) return;
    SDL_SetTextureBlendMode(d.grab, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(d.grab, modulate.r8(), modulate.g8(), modulate.b8());
    SDL_SetTextureAlphaMod(d.grab, modulate.a8());
    SDL_RenderCopy(d.r, d.grab, &s_in, &o);
}

void SdlRenderer::push_clip(const Rect2& canvas_rect) {
    Rect2 r = canvas_rect;
    if (const Rect2* c = d_->current_clip()) r = r.intersection(*c);
    d_->clips.push_back(r);
    d_->clip_applied = false;
}

void SdlRenderer::pop_clip() {
    if (d_->clips.size() > d_->clip_base) d_->clips.pop_back();
    d_->clip_applied = false;
}

} // namespace dl
