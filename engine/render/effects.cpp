/*
 * Draws a node through the one effect it may carry. draw_canvas_item puts an EffectRenderer in
 * front of the real renderer, so what the node's _draw paints arrives at the Effect, which passes
 * it on, changes it or drops it before it reaches EffectFrame::out. Where warps() holds, the base
 * methods bend pictures: draw_warped moves a mesh with warp() and paints the result into a new
 * picture. Those pictures and the ones built by passed() sit in one cache shared by the effects,
 * found again by source picture, pixel part and a hash of effect and settings. Many settings are
 * therefore rounded to steps, so that a slowly changing value meets pictures already made.
 */
#include "engine/render/effects.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace dl {

// ---------------- parameters ----------------

void Effect::declare(const std::string& name, Value initial) {
    // The kind of the initial value fixes the kind of the parameter for good, because convert()
    // turns later values into it. A number must be declared as a double (1.0, not 1) to be
    // settable.
    params_.emplace_back(name, std::move(initial));
}

// Returns a pointer into params_, or null for an unknown name. The typed getters below build on it
// and stay silent where param() would log.
const Value* Effect::find(std::string_view name) const {
    for (const auto& [n, v] : params_)
        if (n == name) return &v;
    return nullptr;
}

// Names come in the order of declaration.
std::vector<std::string> Effect::param_names() const {
    std::vector<std::string> out;
    for (const auto& [n, v] : params_)
        out.push_back(n);
    return out;
}

namespace {

// `value` converted to the kind of `like`; false when it cannot be.
bool convert(const Value& like, const Value& value, Value& out) {
    double d;
    if (std::holds_alternative<double>(like)) {
        // NaN and infinity are refused here, so that the rounding and trigonometry of the effects
        // start from finite figures.
        if (!value_as_real(value, d) || !std::isfinite(d)) return false;
        out = d;
        return true;
    }
    if (std::holds_alternative<bool>(like)) {
        if (auto* b = std::get_if<bool>(&value)) {
            out = *b;
            return true;
        }
        // A number can switch a flag: 0 turns it off and any other value, such as 0.5, turns it
        // on.
        if (!value_as_real(value, d)) return false;
        out = d != 0;
        return true;
    }
    if (std::holds_alternative<Color>(like)) {
        if (auto* c = std::get_if<Color>(&value)) {
            out = *c;
            return true;
        }
        // A string is accepted for a colour when parse_color can read it; otherwise the parameter
        // keeps its old colour.
        if (auto* s = std::get_if<std::string>(&value))
            if (auto c = parse_color(*s)) {
                out = *c;
                return true;
            }
        return false;
    }
    if (std::holds_alternative<Vec2>(like)) {
        if (auto* v = std::get_if<Vec2>(&value)) {
            out = *v;
            return true;
        }
        // One number fills both axes, so 2 becomes {2, 2}.
        if (!value_as_real(value, d)) return false;
        out = Vec2{d, d};
        return true;
    }
    // Reached when the declared value is none of the four kinds above; such a parameter could be
    // read but every attempt to set it would fail.
    return false;
}

} // namespace

// The silent form of set_param. The value is converted into a temporary first, so a refused value
// leaves the old one in place.
bool Effect::try_set_param(std::string_view name, const Value& value) {
    for (auto& [n, v] : params_) {
        if (n != name) continue;
        Value converted;
        if (!convert(v, value, converted)) return false;
        v = std::move(converted);
        return true;
    }
    return false;
}

// The message is built after the failure, and has_param tells a wrong kind from an unknown name.
// log::once is keyed by the whole text, so a script that repeats one mistake each frame is
// reported a single time.
bool Effect::set_param(std::string_view name, const Value& value) {
    if (try_set_param(name, value)) return true;
    std::string msg = has_param(name) ? str("[Effect] ", kind_, ": \"", name, "\" cannot take a ",
                                            value_kind_name(value))
                                      : str("[Effect] ", kind_, " has no parameter \"", name, "\"");
    if (log::once(msg)) log::warn(msg);
    return false;
}

bool Effect::try_get_param(std::string_view name, Value& out) const {
    const Value* v = find(name);
    if (!v) return false;
    out = *v;
    return true;
}

// An unknown name gives a default-made Value besides the log line, so the caller cannot tell it
// from the result alone; try_get_param can.
Value Effect::param(std::string_view name) const {
    Value out;
    if (!try_get_param(name, out)) {
        std::string msg = str("[Effect] ", kind_, " has no parameter \"", name, "\"");
        if (log::once(msg)) log::warn(msg);
    }
    return out;
}

// An unknown name reads as 0 without a message, so a misspelt name inside an effect shows up as an
// effect that does nothing.
double Effect::real(std::string_view name) const {
    const Value* v = find(name);
    double d = 0;
    if (v) value_as_real(*v, d);
    return d;
}

// Reads stored flags alone: a parameter declared as a number gives false here even when it is not
// 0.
bool Effect::flag(std::string_view name) const {
    const Value* v = find(name);
    auto* b = v ? std::get_if<bool>(v) : nullptr;
    return b && *b;
}

Color Effect::color(std::string_view name) const {
    const Value* v = find(name);
    auto* c = v ? std::get_if<Color>(v) : nullptr;
    return c ? *c : Color();
}

Vec2 Effect::vec(std::string_view name) const {
    const Value* v = find(name);
    auto* p = v ? std::get_if<Vec2>(v) : nullptr;
    return p ? *p : Vec2{};
}

// ---------------- pictures made by effects ----------------

namespace {

// Pictures made by passes and warps, shared by every effect: the grass of a
// screen sways through a few hundred tufts of a handful of pictures. Kept
// while their source picture lives, the least recently used dropped first.
struct MadeKey {
    // The source picture's uid, then the part in its pixels with x1 and y1 exclusive. The
    // remaining settings are folded into the single word `what`, so they are compared by hash and
    // not one by one.
    uint64_t uid;
    int32_t x0, y0, x1, y1;
    uint64_t what; // effect, pad, flips, variant
    bool operator==(const MadeKey&) const = default;
};
struct MadeHash {
    size_t operator()(const MadeKey& k) const {
        uint64_t h = k.uid * 0x9E3779B97F4A7C15ULL;
        // Each pair of corners is packed into one word. Going through uint32_t first keeps a
        // negative y from spreading its sign bits over the x half.
        for (uint64_t v : {uint64_t(uint32_t(k.x0)) << 32 | uint32_t(k.y0),
                           uint64_t(uint32_t(k.x1)) << 32 | uint32_t(k.y1), k.what})
            h = (h ^ v) * 0x100000001B3ULL + (h >> 29);
        return static_cast<size_t>(h);
    }
};
// An entry owns the made picture but holds its source weakly, so caching never keeps a source
// picture alive. The clock ticks on each hit and each put, which gives entries distinct ages.
class MadePictures {
public:
    static constexpr size_t CAPACITY = 1024;
    TextureRef find(const MadeKey& key) {
        auto it = map_.find(key);
        // An entry whose source is gone counts as a miss although its picture is still held; it is
        // removed at the next trim or replaced by a put under the same key.
        if (it == map_.end() || it->second.source.expired()) return nullptr;
        it->second.used = ++clock_;
        return it->second.texture;
    }
    void put(const MadeKey& key, TextureRef made, std::weak_ptr<const Texture> source) {
        map_[key] = Entry{std::move(made), std::move(source), ++clock_};
        // Trimming starts with entry 1025. Expired entries go first, and if that leaves 768 or
        // fewer it is enough; stopping just under the limit would bring the full scan back after a
        // few more puts.
        if (map_.size() <= CAPACITY) return;
        std::erase_if(map_, [](const auto& e) { return e.second.source.expired(); });
        if (map_.size() <= CAPACITY * 3 / 4) return;
        std::vector<uint64_t> ages;
        ages.reserve(map_.size());
        for (const auto& [k, e] : map_)
            ages.push_back(e.used);
        // The median age splits the entries: of 1025 live ones, the 512 older than the cut go and
        // 513 stay. The entry just put has the highest age, so it survives its own trim.
        auto mid = ages.begin() + static_cast<std::ptrdiff_t>(ages.size() / 2);
        std::nth_element(ages.begin(), mid, ages.end());
        const uint64_t cut = *mid;
        std::erase_if(map_, [cut](const auto& e) { return e.second.used < cut; });
    }

private:
    struct Entry {
        TextureRef texture;
        std::weak_ptr<const Texture> source;
        uint64_t used;
    };
    std::unordered_map<MadeKey, Entry, MadeHash> map_;
    uint64_t clock_ = 0;
};
// Built on first use and kept until the program ends. Nothing here locks, so drawing with effects
// has to stay on one thread.
MadePictures& made_pictures() {
    static MadePictures m;
    return m;
}

// The result depends on the order of the calls, so the same values mixed in another order give
// another key.
uint64_t mix64(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    return h;
}

// A number from the effect's name, which keeps two effects with equal variants on the same picture
// from sharing an entry.
uint64_t kind_code(const std::string& kind) {
    uint64_t h = 1469598103934665603ULL;
    for (char c : kind)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return h;
}

// A picture part in whole pixels inside its picture; false when empty.
bool whole_part(const Image& img, const Rect2& src, int& x0, int& y0, int& x1, int& y1) {
    // Ends are rounded to the nearest pixel and clamped to the picture: a part from 3.4 with width
    // 10.2 in a picture 12 wide becomes 3 to 12. The far ends are clamped from x0 and y0 upwards,
    // so a part of negative size comes out empty and returns false.
    x0 = std::clamp(static_cast<int>(std::lround(src.position.x)), 0, img.width);
    y0 = std::clamp(static_cast<int>(std::lround(src.position.y)), 0, img.height);
    x1 = std::clamp(static_cast<int>(std::lround(src.end().x)), x0, img.width);
    y1 = std::clamp(static_cast<int>(std::lround(src.end().y)), y0, img.height);
    return x1 > x0 && y1 > y0;
}

// A white picture of a size, for warping filled rectangles.
TextureRef plain_picture(int w, int h) {
    // The map must own these pictures: a warped rectangle is cached against its plain picture and
    // would be a miss on the next frame if that one died after the call.
    static std::unordered_map<uint64_t, TextureRef> plain;
    uint64_t key = uint64_t(uint32_t(w)) << 32 | uint32_t(h);
    auto it = plain.find(key);
    if (it != plain.end()) return it->second;
    // Drops all sizes at once when more than 64 have gathered, for instance while a rectangle is
    // resized. A picture still in use lives on through the reference its caller holds.
    if (plain.size() > 64) plain.clear();
    TextureRef t = make_texture(Image(w, h, 0xFFFFFFFFu), "plain");
    plain.emplace(key, t);
    return t;
}

// Twice the signed area of the triangle spanned by a and b; the sign tells on which side of a the
// vector b lies.
double cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

} // namespace

void Effect::draw_texture(EffectFrame& f, const Transform2D& xf, const Texture& texture,
                          const Rect2& dest, const Rect2& src, const Color& modulate, bool flip_h,
                          bool flip_v, BlendMode blend) {
    // Bulge and sway rely on this path as it stands. CardEffect overrides it and repeats the
    // warps() test for its own changed picture.
    if (warps(f))
        draw_warped(f, xf, texture, dest, src, modulate, flip_h, flip_v, blend);
    else
        f.out->draw_texture(xf, texture, dest, src, modulate, flip_h, flip_v, blend);
}

void Effect::fill_rect(EffectFrame& f, const Transform2D& xf, const Rect2& rect,
                       const Color& color) {
    if (!warps(f)) {
        f.out->fill_rect(xf, rect, color);
        return;
    }
    // A rectangle has no picture to bend, so it gets a white one with about a pixel per unit: 10.2
    // units make 11 pixels. Subtracting 1e-6 keeps 16.0000001 from becoming 17, and abs allows
    // rectangles of negative size.
    int w = static_cast<int>(std::ceil(std::abs(rect.size.x) - 1e-6));
    int h = static_cast<int>(std::ceil(std::abs(rect.size.y) - 1e-6));
    if (w <= 0 || h <= 0) return;
    // White multiplied by the modulation gives exactly `color`, so rectangles of one size share a
    // picture whatever their colour.
    TextureRef plain = plain_picture(w, h);
    draw_warped(f, xf, *plain, rect, Rect2(0, 0, w, h), color, false, false, BlendMode::Normal);
}

void Effect::draw_mesh(EffectFrame& f, const Transform2D& xf, const Texture* texture,
                       const Vertex* vertices, size_t vertex_count, const int* indices,
                       size_t index_count, const Color& modulate, BlendMode blend) {
    // The test for an empty mesh has to come before the box below, which reads vertex 0.
    if (!warps(f) || vertex_count == 0) {
        f.out->draw_mesh(xf, texture, vertices, vertex_count, indices, index_count, modulate,
                         blend);
        return;
    }
    // A mesh of the node's own keeps its triangles; their corners move.
    Rect2 box(vertices[0].position, {0, 0});
    // The box starts as a point at the first corner and grows over the rest, so area_of receives
    // the extent of the whole mesh and not of a single triangle.
    for (size_t i = 1; i < vertex_count; ++i)
        box = box.merge(Rect2(vertices[i].position, {0, 0}));
    Rect2 area = area_of(f, box);
    // The caller's vertices are const and may be used again next frame, so the corners are moved
    // in a copy.
    std::vector<Vertex> moved(vertices, vertices + vertex_count);
    for (Vertex& v : moved)
        v.position = warp(f, area, v.position);
    f.out->draw_mesh(xf, texture, moved.data(), moved.size(), indices, index_count, modulate,
                     blend);
}

void Effect::draw_text(EffectFrame& f, const Transform2D& xf, Vec2 position, std::string_view text,
                       int font_size, const Color& color) {
    // Text is passed on as it is: a warp bends the node's pictures, rectangles and meshes while
    // its text stays straight.
    f.out->draw_text(xf, position, text, font_size, color);
}

void Effect::draw_warped(EffectFrame& f, const Transform2D& xf, const Texture& texture,
                         const Rect2& dest, const Rect2& src, const Color& modulate, bool flip_h,
                         bool flip_v, BlendMode blend) {
    // Works in two stages. The bent picture is painted in the pixel grid of the source, free of
    // xf, and is then drawn like any other texture through xf. That is why it can be reused while
    // the node itself moves, turns or changes colour.
    const Image& img = texture.image();
    int x0, y0, x1, y1;
    if (!whole_part(img, src, x0, y0, x1, y1)) return;
    const int w = x1 - x0, h = y1 - y0;
    // A zero side would make texel zero, and the way back to picture pixels divides by it.
    // Negative sizes are let through and give a negative texel.
    if (dest.size.x == 0 || dest.size.y == 0) return;
    // Local units per picture pixel.
    const Vec2 texel{dest.size.x / w, dest.size.y / h};
    const Rect2 area = area_of(f, dest);

    // The mesh: corners every two pixels, moved, in picture pixels from
    // the destination's corner.
    const int cols = std::clamp((w + 1) / 2, 1, 32), rows = std::clamp((h + 1) / 2, 1, 32);
    // `at` holds the moved corners and `uv` the unmoved ones, row by row with cols + 1 entries
    // each. A part 16 pixels wide gets 8 columns; past 64 pixels the count stays at 32 and the
    // cells grow instead.
    std::vector<Vec2> at, uv;
    at.reserve(static_cast<size_t>((cols + 1) * (rows + 1)));
    uv.reserve(at.capacity());
    // Starts inside out, so that the first corner sets both ends.
    Vec2 lo{1e18, 1e18}, hi{-1e18, -1e18};
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) {
            Vec2 t{double(w) * i / cols, double(h) * j / rows};
            Vec2 p = warp(f, area, dest.position + t * texel);
            // warp() works in local units, so its answer is taken back to picture pixels: with the
            // destination at 10 and a texel of 0.5, a corner moved to 14 lies at pixel 8.
            Vec2 q{(p.x - dest.position.x) / texel.x, (p.y - dest.position.y) / texel.y};
            at.push_back(q);
            uv.push_back(t);
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
        }
    // The bounds of the moved corners in whole pixels, negative when the picture leans out to the
    // left or top. Corners from -1.25 to 17.3 give ox = -2 and, with the end at 18, ow = 20. The
    // 1e-6 absorbs rounding noise that would add an empty row or column.
    const int ox = static_cast<int>(std::floor(lo.x + 1e-6));
    const int oy = static_cast<int>(std::floor(lo.y + 1e-6));
    // The cap bounds the memory a strong warp can ask for, 72 pixels for a part 16 wide; what lies
    // beyond it is cut off at the right and bottom.
    const int ow = std::min(static_cast<int>(std::ceil(hi.x - 1e-6)) - ox, 4 * w + 8);
    const int oh = std::min(static_cast<int>(std::ceil(hi.y - 1e-6)) - oy, 4 * h + 8);
    if (ow <= 0 || oh <= 0) return;

    // What the warp depends on besides the variant: where the part sits in
    // the area, in picture pixels, and the pixel size.
    uint64_t what = mix64(kind_code(kind_), warp_variant(f));
    // Rounding to 1/64 lets tiny differences between frames land on the same key. Negative figures
    // wrap to large unsigned ones, which still tells them apart.
    for (double v : {(area.position.x - dest.position.x) / texel.x,
                     (area.position.y - dest.position.y) / texel.y, area.size.x / texel.x,
                     area.size.y / texel.y, texel.x / texel.y})
        what = mix64(what, static_cast<uint64_t>(std::llround(v * 64)));
    // The flips belong in the key because they are painted into the made picture; the final draw
    // passes false for both.
    what = mix64(what, (flip_h ? 1u : 0u) | (flip_v ? 2u : 0u) | 4u);
    const MadeKey key{texture.uid(), x0, y0, x1, y1, what};
    TextureRef made = made_pictures().find(key);
    if (!made) {
        // Starts fully transparent, and pixels that no triangle covers stay so.
        Image out(ow, oh, 0);
        auto sample = [&](Vec2 t) {
            // Takes the one pixel under the point without blending, so no new colours appear. The
            // clamp is needed at the far edge, where t.x equals w.
            int sx = std::clamp(static_cast<int>(std::floor(t.x)), 0, w - 1);
            int sy = std::clamp(static_cast<int>(std::floor(t.y)), 0, h - 1);
            // Only the pixel lookup is mirrored, not the mesh, so a flipped picture bends the same
            // way as an unflipped one.
            if (flip_h) sx = w - 1 - sx;
            if (flip_v) sy = h - 1 - sy;
            return img.at(x0 + sx, y0 + sy);
        };
        auto fill = [&](int a, int b, int c) {
            Vec2 A = at[a], B = at[b], C = at[c];
            // Dividing the weights by this signed value makes both windings work, which matters
            // when a warp turns a cell over. A collapsed triangle is skipped, as it would divide
            // by zero.
            double area2 = cross(B - A, C - A);
            if (std::abs(area2) < 1e-12) return;
            int bx0 = std::max(0, static_cast<int>(std::floor(std::min({A.x, B.x, C.x}))) - ox);
            int by0 = std::max(0, static_cast<int>(std::floor(std::min({A.y, B.y, C.y}))) - oy);
            int bx1 = std::min(ow, static_cast<int>(std::ceil(std::max({A.x, B.x, C.x}))) - ox);
            int by1 = std::min(oh, static_cast<int>(std::ceil(std::max({A.y, B.y, C.y}))) - oy);
            for (int py = by0; py < by1; ++py)
                for (int px = bx0; px < bx1; ++px) {
                    // A pixel is tested at its centre. For A (0,0), B (2,0), C (2,2) the point
                    // (1.5, 0.5) has the weights 0.25, 0.5 and 0.25, and the same weights applied
                    // to the unmoved corners say which source pixel belongs there.
                    Vec2 P{ox + px + 0.5, oy + py + 0.5};
                    // Inside, edges included, so neighbours leave no gap.
                    double l0 = cross(C - B, P - B) / area2;
                    double l1 = cross(A - C, P - C) / area2;
                    double l2 = 1 - l0 - l1;
                    const double eps = -1e-9;
                    // A pixel on a shared edge is written by both triangles, but both find the
                    // same source point there and pixels are replaced, not blended, so no seam
                    // darkens.
                    if (l0 < eps || l1 < eps || l2 < eps) continue;
                    Vec2 t = uv[a] * l0 + uv[b] * l1 + uv[c] * l2;
                    out.pixels[static_cast<size_t>(py) * ow + px] = sample(t);
                }
        };
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                // The corners of a cell: a top left, b top right, c bottom left, d bottom right,
                // split along a to d. With 8 columns, cell 1 of row 2 has the corners 19, 20, 28
                // and 29.
                int a = j * (cols + 1) + i, b = a + 1, c = a + cols + 1, d = c + 1;
                fill(a, b, d);
                fill(a, d, c);
            }
        // Warps follow parameters that change by the frame.
        auto warped =
            std::make_shared<Texture>(std::move(out), texture.name() + " (" + kind_ + ")");
        warped->set_transient(true);
        made = warped;
        // A texture that no shared_ptr owns gives an empty weak reference, which counts as
        // expired; its warped picture would then be made anew on each draw.
        made_pictures().put(key, made, texture.weak_from_this());
    }
    // Undoes the shift by ox and oy and the change to pixels, so the source pixels keep their size
    // on screen: with ox = -2 and a texel of 0.5 the picture begins one unit left of the
    // destination.
    Rect2 place(dest.position + Vec2{ox * texel.x, oy * texel.y}, {ow * texel.x, oh * texel.y});
    f.out->draw_texture(xf, *made, place, Rect2(0, 0, ow, oh), modulate, false, false, blend);
}

TextureRef Effect::passed(const Texture& texture, const Rect2& src, int pad, uint64_t variant,
                          const Pass& pass, bool transient) {
    // `pass` receives a copy of the part and a transparent picture larger by `pad` on each side,
    // so with a pad of 2 a 16 by 16 part gives 20 by 20 and source pixel (0,0) belongs at (2,2). A
    // stored picture is returned without calling `pass`, so what it captures counts only through
    // `variant`. Null means an empty part, and callers check for it.
    const Image& img = texture.image();
    int x0, y0, x1, y1;
    if (!whole_part(img, src, x0, y0, x1, y1)) return nullptr;
    uint64_t what = mix64(mix64(kind_code(kind_), variant), static_cast<uint64_t>(pad) << 3);
    const MadeKey key{texture.uid(), x0, y0, x1, y1, what};
    if (TextureRef found = made_pictures().find(key)) return found;
    Image part(x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            part.pixels[static_cast<size_t>(y - y0) * part.width + (x - x0)] = img.at(x, y);
    Image out(part.width + 2 * pad, part.height + 2 * pad, 0);
    pass(part, out);
    auto made = std::make_shared<Texture>(std::move(out), texture.name() + " (" + kind_ + ")");
    made->set_transient(transient);
    made_pictures().put(key, made, texture.weak_from_this());
    return made;
}

namespace {

uint32_t alpha_of(uint32_t argb) {
    return argb >> 24;
}

uint64_t quantised(double v, double steps) {
    // A fixed-point number for use in a key: 0.5 in steps of 64 is 32. The added 2^40 keeps
    // negative values positive, and the clamp keeps the product far below it.
    return static_cast<uint64_t>(std::llround(std::clamp(v, -1e6, 1e6) * steps) + (1ll << 40));
}

// Grey of a pixel mixed by `amount`, alpha kept.
uint32_t greyed(uint32_t p, double amount) {
    double r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    // The weights sum to 1, so greys stay as they are. Pure red at amount 1 becomes 76 in each
    // channel; at 0.5 it is 166, 38, 38.
    double l = 0.299 * r + 0.587 * g + 0.114 * b;
    auto mix = [&](double c) {
        return static_cast<uint32_t>(std::lround(std::clamp(lerp(c, l, amount), 0.0, 255.0)));
    };
    return (p & 0xFF000000u) | (mix(r) << 16) | (mix(g) << 8) | mix(b);
}

// The picture's shape in white, alpha kept.
void silhouette(const Image& part, Image& out) {
    // Both pictures must have the same size, so this fits passed() with a pad of 0. White lets the
    // caller choose the colour through the modulation without a new picture.
    for (size_t i = 0; i < part.pixels.size(); ++i)
        out.pixels[i] = (part.pixels[i] & 0xFF000000u) | 0xFFFFFFu;
}

// A smooth noise of 0..1 over picture pixels (cells of a few pixels), the
// same for the same pixel every time.
double hash01(int x, int y) {
    // Unsigned arithmetic wraps on overflow, which signed int may not do. Dividing the low 24 bits
    // by 2^24 keeps the result below 1.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / double(0x1000000);
}

double burn_noise(int x, int y) {
    // Random values sit on the corners of 5 pixel cells and are blended between them along a curve
    // that is flat at both ends, which hides the cell borders. Pixel 7 lies 0.4 into cell 1 and
    // gets the blend factor 0.352.
    const double cell = 5.0;
    double fx = x / cell, fy = y / cell;
    int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    double tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    double a = lerp(hash01(ix, iy), hash01(ix + 1, iy), tx);
    double b = lerp(hash01(ix, iy + 1), hash01(ix + 1, iy + 1), tx);
    double smooth = lerp(a, b, ty);
    // A fifth of per-pixel grain roughens the smooth shapes. Its shifted coordinates keep it from
    // repeating the corner values.
    return std::clamp(0.8 * smooth + 0.2 * hash01(x + 7919, y + 104729), 0.0, 0.999);
}

// ---------------- the effects ----------------

class BulgeEffect final : public Effect {
public:
    BulgeEffect() : Effect("bulge") { declare("bulge", 0.0); }

protected:
    // In steps of 1/64.
    double amount() const { return std::round(real("bulge") * 64) / 64; }
    // Testing the rounded amount lets a bulge below 1/128 draw the plain picture. The variant and
    // warp() use the same rounded amount, so a stored picture fits its key.
    bool warps(const EffectFrame&) const override { return amount() != 0; }
    uint64_t warp_variant(const EffectFrame&) const override {
        return static_cast<uint64_t>(std::llround(amount() * 64));
    }
    Vec2 warp(const EffectFrame&, const Rect2& area, Vec2 p) const override {
        Vec2 c = area.center(), h = area.size * 0.5;
        if (h.x <= 0 || h.y <= 0) return p;
        Vec2 q{(p.x - c.x) / h.x, (p.y - c.y) / h.y};
        // Halving makes the corners of the area exactly 1, so they stay where they are, while the
        // middle of an edge has 0.5 and still moves.
        double r2 = std::clamp((q.x * q.x + q.y * q.y) / 2, 0.0, 1.0);
        // The push fades from the centre outwards. With amount 1, a point halfway to the right
        // edge has r2 = 0.125 and moves to about 0.72 of the way; a negative amount pulls inwards.
        return p + (p - c) * (0.5 * amount() * (1 - r2));
    }
};

// Lays a white ring picture, tinted with the outline colour, beneath the node's picture. The
// colour is applied when drawing, so changing it needs no new ring.
class OutlineEffect final : public Effect {
public:
    OutlineEffect() : Effect("outline") {
        declare("outline_color", Color());
        declare("visible", true);
        declare("width", 1.0);
    }
    void draw_texture(EffectFrame& f, const Transform2D& xf, const Texture& t, const Rect2& dest,
                      const Rect2& src, const Color& mod, bool fh, bool fv,
                      BlendMode blend) override {
        Color oc = color("outline_color");
        // The width counts source pixels, so the outline grows with the picture when the node is
        // scaled.
        const int w = std::clamp(static_cast<int>(std::lround(real("width"))), 0, 8);
        if (flag("visible") && oc.a > 0 && w > 0 && src.size.x > 0 && src.size.y > 0) {
            TextureRef ring =
                passed(t, src, w, static_cast<uint64_t>(w), [w](const Image& part, Image& out) {
                    for (int y = 0; y < out.height; ++y)
                        for (int x = 0; x < out.width; ++x) {
                            // Takes output coordinates less the pad; points outside the part count
                            // as empty, which lets the ring run around a picture that fills its
                            // rectangle. Half alpha or more is solid.
                            auto solid = [&](int px, int py) {
                                return px >= 0 && py >= 0 && px < part.width && py < part.height &&
                                       alpha_of(part.at(px, py)) >= 128;
                            };
                            if (solid(x - w, y - w)) continue;
                            bool near = false;
                            // Looks for a solid pixel within w steps counted along the axes, which
                            // rounds the corners off to a diamond: for w = 2 an offset of (1,1) is
                            // near and (2,1) is not.
                            for (int dy = -w; dy <= w && !near; ++dy)
                                for (int dx = -w; dx <= w && !near; ++dx)
                                    if (std::abs(dx) + std::abs(dy) <= w)
                                        near = solid(x - w + dx, y - w + dy);
                            if (near) out.set(x, y, 0xFFFFFFFFu);
                        }
                });
            if (ring) {
                Vec2 texel{dest.size.x / src.size.x, dest.size.y / src.size.y};
                // The ring picture is w pixels larger on each side, so its place grows to match:
                // 16 pixels drawn 32 units wide with w = 1 give a ring 36 units wide, starting 2
                // units earlier.
                Rect2 around(dest.position - texel * w, dest.size + texel * (2.0 * w));
                f.out->draw_texture(xf, *ring, around, Rect2({0, 0}, ring->size()),
                                    oc.with_alpha(oc.a * mod.a), fh, fv, blend);
            }
        }
        f.out->draw_texture(xf, t, dest, src, mod, fh, fv, blend);
    }
};

// Lays the picture's shape over it in the mask colour. The strength goes into the alpha of the
// draw, so s1 can change each frame while one silhouette serves: s1 = 0.5 under a node alpha of
// 0.8 gives 0.4.
class RedMaskEffect final : public Effect {
public:
    RedMaskEffect() : Effect("red_mask") {
        declare("s1", 0.0);
        declare("mask_color", Color::from8(0xe6, 0x26, 0x26));
    }
    void draw_texture(EffectFrame& f, const Transform2D& xf, const Texture& t, const Rect2& dest,
                      const Rect2& src, const Color& mod, bool fh, bool fv,
                      BlendMode blend) override {
        f.out->draw_texture(xf, t, dest, src, mod, fh, fv, blend);
        double s = std::clamp(real("s1"), 0.0, 1.0);
        if (s <= 0) return;
        TextureRef shape = passed(t, src, 0, 0, silhouette);
        if (!shape) return;
        Color mc = color("mask_color");
        f.out->draw_texture(xf, *shape, dest, Rect2({0, 0}, shape->size()),
                            mc.with_alpha(mc.a * s * mod.a), fh, fv, blend);
    }
};

class GrayEffect final : public Effect {
public:
    GrayEffect() : Effect("gray") { declare("amount", 1.0); }
    void draw_texture(EffectFrame& f, const Transform2D& xf, const Texture& t, const Rect2& dest,
                      const Rect2& src, const Color& mod, bool fh, bool fv,
                      BlendMode blend) override {
        double amount = std::clamp(real("amount"), 0.0, 1.0);
        // Amounts in the same 1/64 step share the first picture made for that step, which bounds
        // the number of pictures during a fade.
        TextureRef grey = amount > 0
                              ? passed(t, src, 0, quantised(amount, 64),
                                       [amount](const Image& part, Image& out) {
                                           for (size_t i = 0; i < part.pixels.size(); ++i)
                                               out.pixels[i] = greyed(part.pixels[i], amount);
                                       })
                              : nullptr;
        // Null for an amount of 0 as well as for an empty part; both draw the picture unchanged.
        if (!grey) {
            f.out->draw_texture(xf, t, dest, src, mod, fh, fv, blend);
            return;
        }
        f.out->draw_texture(xf, *grey, dest, Rect2({0, 0}, grey->size()), mod, fh, fv, blend);
    }
};

// Works in two layers: grey and burning change the pixels first, then the tilt bends the changed
// picture.
class CardEffect final : public Effect {
public:
    CardEffect() : Effect("card") {
        declare("x_rot", 0.0);
        declare("y_rot", 0.0);
        // Anything from 1.06 up means untouched: at 1.0 no pixel is missing yet, but the burning
        // edge still colours the last 6 percent of the ranks.
        declare("dissolve_value", 1.1);
        declare("gray", false);
        declare("burn_color", Color::from8(0xf0, 0xa0, 0x40));
    }
    void draw_texture(EffectFrame& f, const Transform2D& xf, const Texture& t, const Rect2& dest,
                      const Rect2& src, const Color& mod, bool fh, bool fv,
                      BlendMode blend) override {
        // In steps of 1/256.
        const double dv = std::round(real("dissolve_value") * 256) / 256;
        const bool grey = flag("gray");
        const Texture* pic = &t;
        Rect2 part = src;
        TextureRef changed;
        // Pictures alone vanish here; rectangles, meshes and text of the node go through the base
        // methods and are still drawn.
        if (dv <= 0) return; // burnt away
        if (grey || dv < 1.0 + EDGE) {
            Color burn = color("burn_color");
            uint32_t burn_px = Image::argb(burn) & 0xFFFFFFu;
            uint64_t variant = quantised(dv, 256) * 2 + (grey ? 1 : 0);
            changed = passed(
                t, src, 0, variant,
                [=](const Image& in, Image& out) {
                    // Pixels burn in the order of a smooth noise, by rank, so
                    // that the share burnt follows the value: 0.5 leaves half.
                    const size_t n = in.pixels.size();
                    // Sorting pairs settles equal noise by pixel index, so the order is the same
                    // each time and a pixel once burnt stays burnt as the value falls.
                    std::vector<std::pair<double, size_t>> order(n);
                    for (int y = 0; y < in.height; ++y)
                        for (int x = 0; x < in.width; ++x) {
                            size_t i = static_cast<size_t>(y) * in.width + x;
                            order[i] = {burn_noise(x, y), i};
                        }
                    std::sort(order.begin(), order.end());
                    for (size_t r = 0; r < n; ++r) {
                        const size_t i = order[r].second;
                        // With 100 pixels and a value of 0.5, ranks 0.005 to 0.495 stay and the
                        // six above 0.44 take the burn colour. Transparent pixels are ranked too,
                        // so the share refers to the whole rectangle.
                        const double rank = (r + 0.5) / n;
                        if (rank >= dv) continue; // burnt: stays transparent
                        uint32_t p = in.pixels[i];
                        // Grey comes before the edge colour, so the burning edge of a grey card
                        // keeps its colour.
                        if (grey) p = greyed(p, 1.0);
                        if (rank > dv - EDGE) p = (p & 0xFF000000u) | burn_px;
                        out.pixels[i] = p;
                    }
                },
                /*transient=*/dv < 1.0 + EDGE);
            if (changed) {
                // `pic` is a bare pointer; `changed` outside this block keeps the picture alive
                // until it is drawn. A tilted copy is cached with this picture as its source, so
                // it expires together with it.
                pic = changed.get();
                part = Rect2({0, 0}, changed->size());
            }
        }
        if (warps(f))
            draw_warped(f, xf, *pic, dest, part, mod, fh, fv, blend);
        else
            f.out->draw_texture(xf, *pic, dest, part, mod, fh, fv, blend);
    }

protected:
    static constexpr double EDGE = 0.06;
    // Tilts in steps of a quarter degree.
    static double step(double degrees) { return std::round(degrees * 4) / 4; }
    bool warps(const EffectFrame&) const override {
        return step(real("x_rot")) != 0 || step(real("y_rot")) != 0;
    }
    uint64_t warp_variant(const EffectFrame&) const override {
        // Quarter degrees as whole numbers, x_rot above the lower 20 bits and y_rot in them. The
        // added 100000 keeps ordinary negative tilts positive: -2.5 degrees becomes 99990.
        return static_cast<uint64_t>(std::llround(step(real("x_rot")) * 4) + 100000) << 20 |
               static_cast<uint64_t>(std::llround(step(real("y_rot")) * 4) + 100000);
    }
    Vec2 warp(const EffectFrame&, const Rect2& area, Vec2 p) const override {
        // The picture turns about its centre and is seen from a distance of
        // 2.5 half sizes in front of it.
        Vec2 c = area.center(), h = area.size * 0.5;
        // Measured from the longer half side, so cards of any shape get the same strength of
        // perspective.
        double dist = 2.5 * std::max(h.x, h.y);
        if (dist <= 0) return p;
        double a = deg_to_rad(step(real("y_rot"))), b = deg_to_rad(step(real("x_rot")));
        double x = p.x - c.x, y = p.y - c.y;
        // About the vertical axis: a positive angle moves the right side away.
        double x1 = x * std::cos(a), z1 = x * std::sin(a);
        // About the horizontal axis: a positive angle moves the top away.
        double y2 = y * std::cos(b) + z1 * std::sin(b);
        double z2 = -y * std::sin(b) + z1 * std::cos(b);
        // Points farther away shrink towards the centre. On a 100 by 100 card turned 60 degrees by
        // y_rot, the right edge moves from 50 to about 18.6 and the left from -50 to about -38.2.
        // The lower bound limits enlargement to 5 times and keeps the divisor above zero.
        double s = dist / std::max(dist * 0.2, dist + z2);
        return c + Vec2{x1 * s, y2 * s};
    }
};

// Leans a picture sideways with its bottom edge fixed, as a plant in wind. It needs just the warp
// hooks, since the base methods do the drawing.
class SwayEffect final : public Effect {
public:
    SwayEffect() : Effect("sway") {
        declare("offset", 0.0);
        declare("speed", 1.0);
        declare("strength", 1.5);
    }

protected:
    // The top's sideways move now, in steps of 1/8 px. A warped picture
    // asks for it at every corner of its mesh, so the last answer is kept
    // for the same time and figures.
    double top_shift(const EffectFrame& f) const {
        const double speed = real("speed"), offset = real("offset"), strength = real("strength");
        if (f.time != last_.time || speed != last_.speed || offset != last_.offset ||
            strength != last_.strength) {
            double swing = std::sin(f.time * speed + offset);
            // The rounding bounds the work: strength 1.5 has 24 shifts besides 0, and once their
            // pictures are stored the swing repeats them.
            last_ = {f.time, speed, offset, strength, std::round(strength * swing * 8) / 8};
        }
        return last_.shift;
    }
    struct Shift {
        double time, speed, offset, strength, shift;
    };
    // NaN is unequal to everything, itself included, so the first call computes the shift whatever
    // the time is.
    mutable Shift last_{std::nan(""), 0, 0, 0, 0};
    bool warps(const EffectFrame& f) const override { return top_shift(f) != 0; }
    uint64_t warp_variant(const EffectFrame& f) const override {
        // The shift is a multiple of 1/8, so this is exact; the added 2^30 keeps shifts to the
        // left positive.
        return static_cast<uint64_t>(std::llround(top_shift(f) * 8) + (1 << 30));
    }
    Vec2 warp(const EffectFrame& f, const Rect2& area, Vec2 p) const override {
        if (area.size.y <= 0) return p;
        // 0 at the bottom and 1 at the top: in an area 20 high, a point 5 above the bottom takes a
        // quarter of the shift.
        double from_bottom = std::clamp((area.end().y - p.y) / area.size.y, 0.0, 1.0);
        return {p.x + top_shift(f) * from_bottom, p.y};
    }
};

// Adds the picture's shape in the glow colour on top of it while `open` is set. The pulse changes
// just the alpha of the draw, so one silhouette serves all frames.
class GlowEffect final : public Effect {
public:
    GlowEffect() : Effect("glow") {
        declare("open", false);
        declare("glow_color", Color::from8(0xff, 0xf2, 0x99));
        declare("speed", 3.0);
    }
    void draw_texture(EffectFrame& f, const Transform2D& xf, const Texture& t, const Rect2& dest,
                      const Rect2& src, const Color& mod, bool fh, bool fv,
                      BlendMode blend) override {
        f.out->draw_texture(xf, t, dest, src, mod, fh, fv, blend);
        if (!flag("open")) return;
        TextureRef shape = passed(t, src, 0, 0, silhouette);
        if (!shape) return;
        // Swings between 0.1 and 0.5, so an open glow never goes out completely.
        double pulse = 0.3 + 0.2 * std::sin(f.time * real("speed"));
        Color gc = color("glow_color");
        f.out->draw_texture(xf, *shape, dest, Rect2({0, 0}, shape->size()),
                            gc.with_alpha(gc.a * pulse * mod.a), fh, fv, BlendMode::Add);
    }
};

// Mirrors the canvas lying above the picture onto it, row by row, as water does. It shows what has
// been drawn before this node, so the draw order decides what is reflected.
class ReflectionEffect final : public Effect {
public:
    ReflectionEffect() : Effect("reflection") {
        declare("y_zoom", 1.0);
        declare("scale", Vec2{1, 1});
        declare("strength", 0.55);
        declare("wave", 1.0);
        declare("wave_speed", 2.0);
        declare("wave_length", 10.0);
    }
    void draw_texture(EffectFrame& f, const Transform2D& xf, const Texture& t, const Rect2& dest,
                      const Rect2& src, const Color& mod, bool fh, bool fv,
                      BlendMode blend) override {
        // The picture's rectangle on the canvas, in whole pixels.
        Vec2 a = xf.xform(dest.position), b = xf.xform(dest.end());
        // The smaller and larger ends are sorted out because a flipped transform swaps the two
        // corners.
        int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
        int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
        int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
        int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
        // A picture 50 rows high whose top is at canvas row 30 reflects 30 rows. At the canvas top
        // or above it this is 0 or less, and nothing is grabbed.
        const int rows = std::min(y1 - y0, y0); // no more than lies above it
        const Vec2 sc = vec("scale");
        const double zoom = real("y_zoom");
        const double amp = real("wave") * std::abs(sc.x);
        // The lower bound of 1 keeps the division in the wave below away from zero.
        const double length = std::max(1.0, real("wave_length") * std::abs(sc.y) * std::abs(zoom));
        // Room for the sideways wave, so a shifted strip still lies inside the grabbed area: an
        // amplitude of 1 gives 2 pixels on each side.
        const int margin = static_cast<int>(std::ceil(std::abs(amp))) + 1;
        bool grabbed =
            rows > 0 && x1 > x0 &&
            f.out->grab_canvas(Rect2(x0 - margin, y0 - rows, x1 - x0 + 2 * margin, rows));
        f.out->draw_texture(xf, t, dest, src, mod, fh, fv, blend);
        if (!grabbed) return;
        Color tint(1, 1, 1, std::clamp(real("strength"), 0.0, 1.0) * mod.a);
        if (tint.a <= 0) return;
        for (int k = 0; k < rows; ++k) {
            // Row k shows the canvas row as far above the top edge as it lies below: with y0 =
            // 100, row 100 shows 99 and row 105 shows 94. The shift is rounded to whole pixels, so
            // strips are not resampled.
            double dx =
                std::round(amp * std::sin(2 * PI * k / length + f.time * real("wave_speed")));
            f.out->draw_grab(Rect2(x0 + dx, y0 - 1 - k, x1 - x0, 1), Rect2(x0, y0 + k, x1 - x0, 1),
                             tint);
        }
    }
};

// Covers the canvas outside a circle. begin() paints the cover straight to f.out, so the empty
// overrides below swallow the node's own drawing but not the cover.
class CircleEffect final : public Effect {
public:
    CircleEffect() : Effect("circle") {
        declare("radius", 1.0);
        declare("center", Vec2{0.5, 0.5});
        declare("color", Color(0, 0, 0, 1));
    }
    void begin(EffectFrame& f) override {
        Color c = color("color") * f.modulate;
        if (c.a <= 0) return;
        Vec2 canvas = f.out->canvas_size();
        Rect2 all({0, 0}, canvas);
        Rect2 box = f.bounds;
        Vec2 centre = f.transform.xform(box.position + box.size * vec("center"));
        // Radius 1 reaches the nearer sides of the bounds: a box of 288 by 162 gives 81 units.
        double r_local = std::max(0.0, real("radius")) * std::min(box.size.x, box.size.y) * 0.5;
        // The root of the determinant is the mean scale, 2 for a node doubled both ways. An uneven
        // scale therefore still gives a round hole.
        double r = r_local * std::sqrt(std::abs(f.transform.det()));
        double farthest = 0;
        // The corner farthest from the centre decides both whether the cover is visible at all and
        // how far out it must reach.
        for (Vec2 corner : {Vec2{0, 0}, Vec2{canvas.x, 0}, canvas, Vec2{0, canvas.y}})
            farthest = std::max(farthest, corner.distance_to(centre));
        if (r >= farthest) return; // the whole canvas is inside the circle
        if (r < 0.5) {
            f.out->fill_rect(Transform2D(), all, c);
            return;
        }
        // More segments for larger circles: a radius of 81 pixels takes 54, with 32 and 128 as the
        // limits.
        const int n = std::clamp(static_cast<int>(r / 1.5), 32, 128);
        // The flat sides of a polygon lie nearer to the centre than its corners, by cos(PI / n).
        // Dividing by it keeps even the sides 2 pixels beyond the farthest canvas corner.
        const double outer = (farthest + 2) / std::cos(PI / n);
        std::vector<Vertex> v;
        std::vector<int> idx;
        v.reserve(static_cast<size_t>(2 * n));
        for (int i = 0; i < n; ++i) {
            double ang = 2 * PI * i / n;
            Vec2 dir{std::cos(ang), std::sin(ang)};
            v.push_back({centre + dir * r, {0, 0}, c});
            v.push_back({centre + dir * outer, {0, 0}, c});
        }
        for (int i = 0; i < n; ++i) {
            // Inner corners have even indices and outer ones odd. The modulo closes the ring: with
            // n = 32 the last segment joins 62 and 63 to 0 and 1.
            int in0 = 2 * i, out0 = in0 + 1, in1 = (2 * i + 2) % (2 * n), out1 = in1 + 1;
            for (int k : {in0, out0, out1, in0, out1, in1})
                idx.push_back(k);
        }
        f.out->draw_mesh(Transform2D(), nullptr, v.data(), v.size(), idx.data(), idx.size(),
                         Color(), BlendMode::Normal);
    }
    // The cover is all the node shows.
    void draw_texture(EffectFrame&, const Transform2D&, const Texture&, const Rect2&, const Rect2&,
                      const Color&, bool, bool, BlendMode) override {}
    void fill_rect(EffectFrame&, const Transform2D&, const Rect2&, const Color&) override {}
    void draw_mesh(EffectFrame&, const Transform2D&, const Texture*, const Vertex*, size_t,
                   const int*, size_t, const Color&, BlendMode) override {}
    void draw_text(EffectFrame&, const Transform2D&, Vec2, std::string_view, int,
                   const Color&) override {}
};

// The renderer handed to a node that has an effect: its calls go through
// the effect.
class EffectRenderer final : public Renderer {
public:
    // Keeps references to objects on the stack of draw_canvas_item, so a node must not store the
    // renderer it is given.
    EffectRenderer(Renderer& out, Effect& fx, EffectFrame& frame)
        : out_(out), fx_(fx), frame_(frame) {}
    Vec2 canvas_size() const override { return out_.canvas_size(); }
    double output_scale() const override { return out_.output_scale(); }
    void fill_rect(const Transform2D& xf, const Rect2& rect, const Color& color) override {
        // The effect draws to frame_.out, the real renderer, and not back into this one, so the
        // call cannot loop.
        fx_.fill_rect(frame_, xf, rect, color);
    }
    void draw_texture(const Transform2D& xf, const Texture& texture, const Rect2& dest,
                      const Rect2& src, const Color& modulate, bool flip_h, bool flip_v,
                      BlendMode blend) override {
        fx_.draw_texture(frame_, xf, texture, dest, src, modulate, flip_h, flip_v, blend);
    }
    void draw_mesh(const Transform2D& xf, const Texture* texture, const Vertex* vertices,
                   size_t vertex_count, const int* indices, size_t index_count,
                   const Color& modulate, BlendMode blend) override {
        fx_.draw_mesh(frame_, xf, texture, vertices, vertex_count, indices, index_count, modulate,
                      blend);
    }
    void draw_text(const Transform2D& xf, Vec2 position, std::string_view text, int font_size,
                   const Color& color) override {
        fx_.draw_text(frame_, xf, position, text, font_size, color);
    }
    // Clips go past the effect unchanged, so a picture that a warp pushes outside its clip is cut
    // there.
    void push_clip(const Rect2& canvas_rect) override { out_.push_clip(canvas_rect); }
    void pop_clip() override { out_.pop_clip(); }
    bool grab_canvas(const Rect2& canvas_rect) override { return out_.grab_canvas(canvas_rect); }
    void draw_grab(const Rect2& src, const Rect2& dest, const Color& modulate) override {
        out_.draw_grab(src, dest, modulate);
    }

private:
    Renderer& out_;
    Effect& fx_;
    EffectFrame& frame_;
};

using Maker = std::unique_ptr<Effect> (*)();
// A constructor has no address, so the table of makers stores this function for each type.
template <class T> std::unique_ptr<Effect> make() {
    return std::make_unique<T>();
}
const std::vector<std::pair<std::string, Maker>>& makers() {
    // Both make_effect and effect_kinds read this table, so an effect can be created by name once
    // it is listed here.
    static const std::vector<std::pair<std::string, Maker>> m = {
        {"bulge", &make<BulgeEffect>},      {"outline", &make<OutlineEffect>},
        {"red_mask", &make<RedMaskEffect>}, {"card", &make<CardEffect>},
        {"gray", &make<GrayEffect>},        {"sway", &make<SwayEffect>},
        {"glow", &make<GlowEffect>},        {"reflection", &make<ReflectionEffect>},
        {"circle", &make<CircleEffect>},
    };
    return m;
}

} // namespace

// Gives null for an unknown name, the empty one included, and logs each such name once.
std::unique_ptr<Effect> make_effect(std::string_view kind) {
    for (const auto& [name, maker] : makers())
        if (name == kind) return maker();
    std::string msg = str("[Effect] there is no effect named \"", kind, "\"");
    if (log::once(msg)) log::warn(msg);
    return nullptr;
}

std::vector<std::string> effect_kinds() {
    std::vector<std::string> out;
    for (const auto& [name, maker] : makers())
        out.push_back(name);
    return out;
}

void draw_canvas_item(CanvasItem& item, const DrawState& state) {
    Effect* fx = item.effect();
    // Without an effect the node draws straight to its renderer, with no wrapper in between.
    if (!fx || !state.renderer) {
        item._draw(state);
        return;
    }
    EffectFrame frame;
    frame.out = state.renderer;
    frame.node = &item;
    frame.bounds = item.effect_bounds();
    frame.transform = state.transform;
    frame.modulate = state.modulate;
    // A node outside a tree has no clock; at time 0 the moving effects stand still.
    frame.time = item.tree() ? item.tree()->time() : 0.0;
    EffectRenderer through(*state.renderer, *fx, frame);
    DrawState inner = state;
    // The node sees just the renderer replaced; transform, modulation and clip are those of the
    // original state.
    inner.renderer = &through;
    // begin() runs before the node draws, so what it paints lies beneath the node's own drawing,
    // and end() closes the same frame after it.
    fx->begin(frame);
    item._draw(inner);
    fx->end(frame);
}

} // namespace dl
