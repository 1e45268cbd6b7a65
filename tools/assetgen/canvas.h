#pragma once
// Pixels for the generated art: a picture of 0xAARRGGBB pixels with the few
// drawing steps the figures, backgrounds and interface pieces are made of.
// Everything is whole pixels and integer arithmetic where it matters, so a
// picture is the same on every machine; randomness comes from `Dice`, a
// small generator seeded from the asset's name.

#include <cstdint>
#include <string_view>
#include <vector>

namespace assetgen {

using Argb = uint32_t;

constexpr Argb rgb(int r, int g, int b, int a = 255) {
    return (static_cast<Argb>(a & 255) << 24) | (static_cast<Argb>(r & 255) << 16) |
           (static_cast<Argb>(g & 255) << 8) | static_cast<Argb>(b & 255);
}
constexpr Argb hex(uint32_t rgb24, int a = 255) {
    return (static_cast<Argb>(a & 255) << 24) | (rgb24 & 0xFFFFFFu);
}
constexpr int alpha_of(Argb c) {
    return static_cast<int>(c >> 24);
}
// Multiplies the colour channels by k (alpha kept).
Argb shade(Argb c, double k);
// Moves a colour towards another by t (0..1), alpha included.
Argb mix(Argb a, Argb b, double t);
Argb with_alpha(Argb c, int a);

struct Canvas {
    int w = 0, h = 0;
    std::vector<Argb> px;

    Canvas() = default;
    Canvas(int width, int height, Argb fill = 0)
        : w(width), h(height), px(size_t(width) * height, fill) {}

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    Argb get(int x, int y) const { return inside(x, y) ? px[size_t(y) * w + x] : 0; }
    // Plain set (clipped).
    void set(int x, int y, Argb c) {
        if (inside(x, y)) px[size_t(y) * w + x] = c;
    }
    // Source-over blend (clipped).
    void blend(int x, int y, Argb c);

    void fill_rect(int x, int y, int rw, int rh, Argb c);
    void blend_rect(int x, int y, int rw, int rh, Argb c);
    void frame(int x, int y, int rw, int rh, Argb c);
    // Filled ellipse inside the box [x, x+rw) x [y, y+rh).
    void ellipse(int x, int y, int rw, int rh, Argb c);
    void circle(double cx, double cy, double r, Argb c);
    void line(int x0, int y0, int x1, int y1, Argb c);
    // A one-pixel outline of colour c around every opaque pixel (on the
    // transparent pixels beside them).
    void outline(Argb c);
    // Copies another picture at (x, y), blending; mirrored when flip.
    void draw(const Canvas& src, int x, int y, bool flip = false);
    Canvas mirrored() const;
    // The rows and columns that hold an opaque pixel: {x0, y0, x1, y1}
    // inclusive, or all -1 for an empty picture.
    struct Box {
        int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
        int width() const { return x0 < 0 ? 0 : x1 - x0 + 1; }
        int height() const { return y0 < 0 ? 0 : y1 - y0 + 1; }
    };
    Box opaque_box() const;
};

// A small deterministic random source (xorshift64*), seeded from a name.
class Dice {
public:
    explicit Dice(std::string_view seed);
    explicit Dice(uint64_t seed) : s_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t next();
    // A whole number in [lo, hi].
    int range(int lo, int hi);
    // A real in [0, 1).
    double unit();

private:
    uint64_t s_;
};

uint64_t name_hash(std::string_view text);

} // namespace assetgen
