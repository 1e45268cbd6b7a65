/*
 * Reads and writes colour texts and builds and inverts the affine transforms. Texts that
 * parse_color refuses come back as an empty optional, which color_or_fallback turns into a warning
 * and magenta.
 */
#include "engine/core/math.h"

#include <array>
#include <cctype>

#include "engine/core/log.h"

namespace dl {

namespace {
int hex_digit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

struct Named {
    const char* name;
    Color color;
};
// The names must stay in lower case, since parse_color lowers only the text it was given. None
// consists of hex digits alone; such a name would be read as a number and never be looked up here.
constexpr std::array<Named, 12> NAMED = {{
    {"white", {1, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},
    {"red", {1, 0, 0, 1}},
    {"green", {0, 1, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"gray", {0.75, 0.75, 0.75, 1}},
    {"grey", {0.75, 0.75, 0.75, 1}},
    {"orange", {1, 0.65, 0, 1}},
    {"purple", {0.63, 0.13, 0.94, 1}},
    {"aqua", {0, 1, 1, 1}},
    {"transparent", {1, 1, 1, 0}},
}};
} // namespace

// Alpha goes first, where parse_color expects it, and is left out when it rounds to 255.
// Half-transparent red gives "80ff0000", opaque red "ff0000".
std::string Color::to_html(bool alpha) const {
    static const char* digits = "0123456789abcdef";
    auto put = [](std::string& s, uint8_t v) {
        s += digits[v >> 4];
        s += digits[v & 15];
    };
    std::string s;
    if (alpha && a8() != 255) put(s, a8());
    put(s, r8());
    put(s, g8());
    put(s, b8());
    return s;
}

std::optional<Color> parse_color(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;

    bool all_hex = true;
    for (char ch : text)
        all_hex = all_hex && hex_digit(ch) >= 0;
    if (!all_hex) {
        for (const auto& n : NAMED) {
            std::string_view name = n.name;
            if (name.size() == text.size()) {
                bool same = true;
                for (size_t i = 0; i < name.size(); ++i)
                    same = same && std::tolower(static_cast<unsigned char>(text[i])) == name[i];
                if (same) return n.color;
            }
        }
        return std::nullopt;
    }
    auto byte = [&](size_t i) { return hex_digit(text[i]) * 16 + hex_digit(text[i + 1]); };
    // Times 17 doubles the digit: "8" becomes 8 * 17 = 136, the same as "88", and "f" becomes 255.
    auto nib = [&](size_t i) { return hex_digit(text[i]) * 17; };
    switch (text.size()) {
    case 3:
        return Color::from8(nib(0), nib(1), nib(2));
    case 4:
        // Four digits start with alpha, so "8f00" is red at alpha 136, not a colour with alpha
        // last.
        return Color::from8(nib(1), nib(2), nib(3), nib(0));
    case 6:
        return Color::from8(byte(0), byte(2), byte(4));
    case 8:
        return Color::from8(byte(2), byte(4), byte(6), byte(0));
    default:
        return std::nullopt;
    }
}

Color color_or_fallback(std::string_view text) {
    if (auto c = parse_color(text)) return *c;
    std::string msg = str("[Color] cannot read colour text \"", text, "\"");
    // The whole message is the key, so each bad text warns once however often it is drawn.
    if (log::once(msg)) log::warn(msg);
    return Color(1, 0, 1, 1);
}

Transform2D Transform2D::compose(Vec2 position, double rotation, Vec2 scale, Vec2 pivot) {
    // The same matrix as below without the trigonometry. With position (0, 0), scale 2 and pivot
    // (10, 10) the offset is 0 + 10 - 20 = -10, and the pivot maps to 2 * 10 - 10 = 10, where it
    // was.
    if (rotation == 0.0) {
        return {scale.x,
                0,
                0,
                scale.y,
                position.x + pivot.x - scale.x * pivot.x,
                position.y + pivot.y - scale.y * pivot.y};
    }
    double cs = std::cos(rotation), sn = std::sin(rotation);
    Transform2D t{cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, 0, 0};
    // The pivot maps to position + pivot; the origin then lands at
    // position + pivot - M*pivot.
    Vec2 moved = t.basis_xform(pivot);
    t.e = position.x + pivot.x - moved.x;
    t.f = position.y + pivot.y - moved.y;
    return t;
}

// A transform that flattens the plane, such as one with a scale of 0, has no inverse and gives the
// identity; callers that must know should test det first.
Transform2D Transform2D::inverse() const {
    double dt = det();
    if (std::abs(dt) < 1e-12) return {};
    double ia = d / dt, ib = -b / dt, ic = -c / dt, id = a / dt;
    // The offset is the old one sent through the inverted basis and negated: scale 2 with e = 10
    // inverts to scale 0.5 with e = -5.
    return {ia, ib, ic, id, -(ia * e + ic * f), -(ib * e + id * f)};
}

} // namespace dl
