/*
 * Draws shapes into a row-major array of 0xAARRGGBB pixels and supplies repeatable random numbers.
 * Writes are clipped, so a shape may hang over the picture's edge. Rectangle fills and frames
 * replace pixels, alpha included, while the other shapes and copied pictures go through blend and
 * mix with what is already there. The outline and the opaque box read the alpha drawn so far, so
 * they belong after the shapes they are to enclose.
 */
#include "tools/assetgen/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace assetgen {

Argb shade(Argb c, double k) {
    auto ch = [&](int shift) {
        // Rounds before clamping, so k above 1 brightens until a channel stops at 255: 128 becomes
        // 90 at 0.7 and 255 at 2.5.
        int v = static_cast<int>(std::lround(((c >> shift) & 255) * k));
        return static_cast<Argb>(std::clamp(v, 0, 255)) << shift;
    };
    return (c & 0xFF000000u) | ch(16) | ch(8) | ch(0);
}

Argb mix(Argb a, Argb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto ch = [&](int shift) {
        double va = (a >> shift) & 255, vb = (b >> shift) & 255;
        return static_cast<Argb>(std::clamp<long>(std::lround(va + (vb - va) * t), 0, 255))
               << shift;
    };
    return ch(24) | ch(16) | ch(8) | ch(0);
}

Argb with_alpha(Argb c, int a) {
    return (c & 0xFFFFFFu) | (static_cast<Argb>(std::clamp(a, 0, 255)) << 24);
}

void Canvas::blend(int x, int y, Argb c) {
    if (!inside(x, y)) return;
    int sa = alpha_of(c);
    if (sa == 0) return;
    Argb& d = px[size_t(y) * w + x];
    // A clear pixel takes the colour with its alpha unchanged, so its old hidden colour cannot
    // tint the result.
    if (sa == 255 || alpha_of(d) == 0) {
        d = c;
        return;
    }
    int da = alpha_of(d);
    // The old pixel counts only through what the new one lets pass: alpha 128 over 255 gives 128 +
    // 127 = 255.
    int oa = sa + da * (255 - sa) / 255;
    auto ch = [&](int shift) {
        int s = (c >> shift) & 255, dv = (d >> shift) & 255;
        // Dividing by the resulting alpha keeps colours unmultiplied: white at alpha 128 over
        // opaque black gives 255 * 128 / 255 = 128.
        int v = (s * sa + dv * da * (255 - sa) / 255) / std::max(1, oa);
        return static_cast<Argb>(std::clamp(v, 0, 255)) << shift;
    };
    d = (static_cast<Argb>(oa) << 24) | ch(16) | ch(8) | ch(0);
}

void Canvas::fill_rect(int x, int y, int rw, int rh, Argb c) {
    // The limits are clipped before the loop, so the index needs no check; an empty or negative
    // size draws nothing.
    for (int yy = std::max(0, y); yy < std::min(h, y + rh); ++yy)
        for (int xx = std::max(0, x); xx < std::min(w, x + rw); ++xx)
            px[size_t(yy) * w + xx] = c;
}

void Canvas::blend_rect(int x, int y, int rw, int rh, Argb c) {
    for (int yy = std::max(0, y); yy < std::min(h, y + rh); ++yy)
        for (int xx = std::max(0, x); xx < std::min(w, x + rw); ++xx)
            blend(xx, yy, c);
}

void Canvas::frame(int x, int y, int rw, int rh, Argb c) {
    fill_rect(x, y, rw, 1, c);
    fill_rect(x, y + rh - 1, rw, 1, c);
    fill_rect(x, y, 1, rh, c);
    fill_rect(x + rw - 1, y, 1, rh, c);
}

void Canvas::ellipse(int x, int y, int rw, int rh, Argb c) {
    if (rw <= 0 || rh <= 0) return;
    // Integer test on doubled coordinates: (2dx/rw)^2 + (2dy/rh)^2 <= 1.
    const long a = rw, b = rh;
    for (int yy = 0; yy < rh; ++yy)
        for (int xx = 0; xx < rw; ++xx) {
            // Twice the distance from the box's middle to the pixel's centre, which stays whole
            // for even sizes too: width 4 gives -3, -1, 1, 3.
            long dx = 2 * xx + 1 - a, dy = 2 * yy + 1 - b;
            if (dx * dx * b * b + dy * dy * a * a <= a * a * b * b) blend(x + xx, y + yy, c);
        }
}

void Canvas::circle(double cx, double cy, double r, Argb c) {
    for (int y = static_cast<int>(std::floor(cy - r)); y <= static_cast<int>(std::ceil(cy + r));
         ++y)
        for (int x = static_cast<int>(std::floor(cx - r)); x <= static_cast<int>(std::ceil(cx + r));
             ++x) {
            // Pixels are tested at their centres, so a circle at 8 with radius 7 covers columns 1
            // to 14.
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= r * r) blend(x, y, c);
        }
}

void Canvas::line(int x0, int y0, int x1, int y1, Argb c) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        blend(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        // Both tests must see the error from before this step; a diagonal move passes both. The
        // end points are drawn too.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::outline(Argb c) {
    // Edges are looked up in the untouched px and written to a copy; otherwise new outline pixels
    // would grow outlines of their own.
    std::vector<Argb> out = px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (alpha_of(get(x, y)) > 0) continue;
            // Faint pixels, such as a shadow of alpha 120, get no outline, and get returns 0
            // beyond the border.
            bool edge = alpha_of(get(x - 1, y)) > 128 || alpha_of(get(x + 1, y)) > 128 ||
                        alpha_of(get(x, y - 1)) > 128 || alpha_of(get(x, y + 1)) > 128;
            if (edge) out[size_t(y) * w + x] = c;
        }
    px = std::move(out);
}

void Canvas::draw(const Canvas& src, int x, int y, bool flip) {
    for (int sy = 0; sy < src.h; ++sy)
        for (int sx = 0; sx < src.w; ++sx) {
            Argb c = src.px[size_t(sy) * src.w + (flip ? src.w - 1 - sx : sx)];
            if (alpha_of(c)) blend(x + sx, y + sy, c);
        }
}

Canvas Canvas::mirrored() const {
    Canvas m(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m.px[size_t(y) * w + x] = px[size_t(y) * w + (w - 1 - x)];
    return m;
}

Canvas::Box Canvas::opaque_box() const {
    Box b;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Any alpha above 0 counts here, unlike the threshold of the outline.
            if (alpha_of(px[size_t(y) * w + x]) == 0) continue;
            if (b.x0 < 0) {
                b = {x, y, x, y};
                continue;
            }
            b.x0 = std::min(b.x0, x);
            b.x1 = std::max(b.x1, x);
            b.y0 = std::min(b.y0, y);
            b.y1 = std::max(b.y1, y);
        }
    return b;
}

uint64_t name_hash(std::string_view text) {
    uint64_t h = 1469598103934665603ull;
    // Unsigned bytes make the hash the same whether plain char is signed or not. Changing a
    // constant here changes each picture that uses a named Dice.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

Dice::Dice(std::string_view seed) : Dice(name_hash(seed)) {}

uint64_t Dice::next() {
    // A zero state would stay zero for good, which is why the constructor replaces a zero seed.
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return s_ * 2685821657736338717ull;
}

int Dice::range(int lo, int hi) {
    // An empty or single-value range uses up no random number, so later draws do not shift.
    if (hi <= lo) return lo;
    return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
}

double Dice::unit() {
    // The top 53 bits divided by 2^53 fit a double exactly, so the result stays below 1.
    return (next() >> 11) * (1.0 / 9007199254740992.0);
}

} // namespace assetgen
