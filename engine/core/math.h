/*
 * Gives the engine its geometry and colour arithmetic as plain values: operations return new
 * values, and only the compound assignments of Vec2 change their object. Rect2 and Transform2D are
 * built on Vec2, and angles are in radians throughout. Because y grows downwards, a positive angle
 * turns clockwise on screen. Nothing here reports an error; degenerate input gives a defined
 * result such as a zero vector or an empty rectangle.
 */
#pragma once
// Small value types of the 2D world: points, rectangles, colours and affine
// transforms. Canvas coordinates grow right and down.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dl {

constexpr double PI = 3.14159265358979323846;

struct Vec2 {
    double x = 0.0;
    double y = 0.0;

    constexpr Vec2() = default;
    constexpr Vec2(double x_, double y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(double s) const { return {x * s, y * s}; }
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2 operator/(double s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    Vec2& operator*=(double s) { return *this = *this * s; }
    // Exact comparison of both doubles; for computed positions is_equal_approx is the one that
    // tolerates rounding.
    constexpr bool operator==(const Vec2&) const = default;

    double length() const { return std::sqrt(x * x + y * y); }
    // Enough for comparing distances, and saves the square root.
    double length_squared() const { return x * x + y * y; }
    double distance_to(Vec2 o) const { return (*this - o).length(); }
    // A zero vector stays zero instead of dividing by zero, so the result has length 1 or 0.
    Vec2 normalized() const {
        double l = length();
        return l > 0 ? Vec2{x / l, y / l} : Vec2{};
    }
    double dot(Vec2 o) const { return x * o.x + y * o.y; }
    // (1, 0) turned by PI / 2 becomes (0, 1), which points down on the canvas.
    Vec2 rotated(double angle) const {
        double c = std::cos(angle), s = std::sin(angle);
        return {x * c - y * s, x * s + y * c};
    }
    // t is not clamped; values outside 0 to 1 go past the ends.
    Vec2 lerp(Vec2 to, double t) const { return *this + (to - *this) * t; }
    Vec2 floor() const { return {std::floor(x), std::floor(y)}; }
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    Vec2 round() const { return {std::round(x), std::round(y)}; }
    bool is_equal_approx(Vec2 o, double eps = 1e-6) const {
        return std::abs(x - o.x) <= eps && std::abs(y - o.y) <= eps;
    }
};

// A rectangle as its top left corner and size. The tests below expect sizes that are not negative;
// the constructors do not check this.
struct Rect2 {
    Vec2 position;
    Vec2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vec2 p, Vec2 s) : position(p), size(s) {}
    constexpr Rect2(double x, double y, double w, double h) : position(x, y), size(w, h) {}
    constexpr bool operator==(const Rect2&) const = default;

    Vec2 end() const { return position + size; }
    Vec2 center() const { return position + size * 0.5; }
    // The left and top edges belong to the rectangle, the right and bottom ones do not. Of two
    // rectangles side by side only one has a point on the shared edge, and one of size zero has
    // none.
    bool has_point(Vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    // Strict comparisons, so rectangles that merely touch along an edge do not intersect.
    bool intersects(const Rect2& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    Rect2 intersection(const Rect2& o) const {
        Vec2 a{std::max(position.x, o.position.x), std::max(position.y, o.position.y)};
        Vec2 b{std::min(end().x, o.end().x), std::min(end().y, o.end().y)};
        // Without overlap the size is zero rather than negative, but the position is still the
        // larger of the two starts: spans 0 to 10 and 20 to 30 give 20. Test the size, not the
        // position.
        if (b.x <= a.x || b.y <= a.y) return Rect2{a, {0, 0}};
        return Rect2{a, b - a};
    }
    // The smallest rectangle around both. An empty one still counts with its position, so merging
    // into a default Rect2 pulls the result to (0, 0).
    Rect2 merge(const Rect2& o) const {
        Vec2 a{std::min(position.x, o.position.x), std::min(position.y, o.position.y)};
        Vec2 b{std::max(end().x, o.end().x), std::max(end().y, o.end().y)};
        return Rect2{a, b - a};
    }
    // Adds the amount on all four sides, so the size changes by twice as much. A negative amount
    // shrinks, and may take the size below zero: a width of 10 grown by -6 becomes -2.
    Rect2 grow(double by) const { return Rect2{position - Vec2{by, by}, size + Vec2{by, by} * 2}; }
};

// Channels are doubles with 1.0 as full strength and may leave the range 0 to 1; only the
// conversion to bytes clamps them. The default is opaque white, which leaves any colour unchanged
// when multiplied with it.
struct Color {
    double r = 1.0;
    double g = 1.0;
    double b = 1.0;
    double a = 1.0;

    constexpr Color() = default;
    constexpr Color(double r_, double g_, double b_, double a_ = 1.0)
        : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color lerp(const Color& to, double t) const {
        return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
    }
    // Replaces the alpha; to fade a colour that is already translucent, multiply instead.
    constexpr Color with_alpha(double alpha) const { return {r, g, b, alpha}; }
    uint8_t r8() const { return to8(r); }
    uint8_t g8() const { return to8(g); }
    uint8_t b8() const { return to8(b); }
    uint8_t a8() const { return to8(a); }
    static Color from8(int r, int g, int b, int a = 255) {
        return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
    }
    // "rrggbb" or "aarrggbb" when alpha is not opaque.
    std::string to_html(bool with_alpha = true) const;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    // White with no alpha, so that a lerp from opaque white changes the alpha alone and does not
    // darken on the way.
    static constexpr Color transparent() { return {1, 1, 1, 0}; }

private:
    static uint8_t to8(double v) {
        // Clamping comes first, as a value beyond 255 would wrap in the cast. 0.5 gives 127.5 and
        // rounds to 128.
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    }
};

// Parses colour texts as the tables and texts write them: "RRGGBB",
// "AARRGGBB", "RGB" and the short "ARGB", with or without "#", and a few
// names ("white", "red" ...). Returns nothing for a bad text.
std::optional<Color> parse_color(std::string_view text);
// Like parse_color, but a bad text logs a warning and gives a visible
// fallback (magenta) so the mistake shows on screen.
Color color_or_fallback(std::string_view text);

// A 2D affine transform: x' = a*x + c*y + e, y' = b*x + d*y + f.
struct Transform2D {
    // (a, b) is where the x axis goes, (c, d) where the y axis goes, and (e, f) the offset. The
    // defaults are the identity.
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    static Transform2D translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Transform2D scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Transform2D rotation(double angle) {
        double cs = std::cos(angle), sn = std::sin(angle);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // translate(position) * rotate(rotation) * scale(scale) * translate(-pivot),
    // shifted so that the pivot stays in place: the object turns and scales
    // around `pivot` (in its own coordinates) and its origin lands at position.
    static Transform2D compose(Vec2 position, double rotation, Vec2 scale, Vec2 pivot = {});

    // The right operand acts first. translation({10, 0}) * scaling({2, 2}) sends x = 3 to 3 * 2 +
    // 10 = 16; the other order gives (3 + 10) * 2 = 26.
    Transform2D operator*(const Transform2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
    }
    Vec2 xform(Vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // Leaves out the offset, for directions and sizes, which do not move with the origin.
    Vec2 basis_xform(Vec2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    Transform2D inverse() const;
    Vec2 origin() const { return {e, f}; }
    // The lengths of the two axes. A mirror shows up as a negative y whichever axis was flipped:
    // scaling({-1, 1}) reads as scale (1, -1) with a rotation of PI, which is the same matrix.
    Vec2 get_scale() const {
        return {std::sqrt(a * a + b * b), std::sqrt(c * c + d * d) * (det() < 0 ? -1 : 1)};
    }
    double get_rotation() const { return std::atan2(b, a); }
    double det() const { return a * d - b * c; }
    // Also true for a half turn or a mirror, but not for a quarter turn, where b and c are 1 and
    // -1.
    bool is_axis_aligned() const { return std::abs(b) < 1e-9 && std::abs(c) < 1e-9; }
};

// Not clamped: lerp(0, 10, 1.5) is 15.
inline double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}
inline double deg_to_rad(double d) {
    return d * PI / 180.0;
}
inline double rad_to_deg(double r) {
    return r * 180.0 / PI;
}

} // namespace dl
