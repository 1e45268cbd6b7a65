#include "engine/render/assets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace dl::assets {

namespace fs = std::filesystem;

// Empty parts are dropped, so "/a//b/" gives "a" and "b", and an empty path gives no parts.
std::vector<std::string> split_path(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) parts.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

namespace {
// A path that names an existing file with its extension wins; otherwise each extension is tried in
// the order given. The error_code overloads make an unreadable place count as "not found" instead
// of throwing.
std::string find_in(const std::string& root, std::string_view path,
                    const std::vector<std::string>& extensions) {
    fs::path base = fs::path(root) / fs::path(std::string(path));
    std::error_code ec;
    if (base.has_extension() && fs::is_regular_file(base, ec)) return base.string();
    for (const auto& ext : extensions) {
        fs::path p = base;
        // Appends instead of replacing, so "hero.v2" is looked up as "hero.v2.png" and not as
        // "hero.png".
        p += ext;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}
} // namespace

std::string find_file(std::string_view path, const std::vector<std::string>& extensions) {
    if (path.empty()) return {};
    // The game's own files first: an artist's file replaces a generated one.
    std::string found = find_in(dl::resource_dir(), path, extensions);
    if (found.empty()) found = find_in(dl::generated_dir(), path, extensions);
    return found;
}

// Mixes in one byte at a time by XOR and a multiplication that wraps at 64 bits. Unlike std::hash,
// the result is fixed by this code alone, so a path keeps its colour and sound between runs and
// builds. Changing either constant changes every placeholder that draws on the hash.
uint64_t stable_hash(std::string_view text) {
    uint64_t h = 1469598103934665603ull;
    // Read as unsigned, so that bytes above 127 are not sign-extended into the upper bits on
    // platforms where char is signed.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is required: tolower is undefined for negative values other than
    // EOF.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Just a dot after the last slash counts, so "ui/v1.2/logo" stays whole while "ui/logo.png"
// becomes "ui/logo".
std::string strip_extension(std::string_view path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash))
        return std::string(path.substr(0, dot));
    return std::string(path);
}

bool contains(const std::string& hay, const char* needle) {
    return hay.find(needle) != std::string::npos;
}

// ---- colours ----

uint32_t hsv(double h, double s, double v, int alpha = 255) {
    // The hue is in turns and wraps, so callers may add an offset without a range check: 1.08 acts
    // as 0.08.
    h = h - std::floor(h);
    double r = 0, g = 0, b = 0;
    // `i` is the sixth of the colour circle and `f` the place within it. At hue 0.25, h * 6 = 1.5,
    // so i = 1 and f = 0.5: green stays full while red is on its way down.
    int i = static_cast<int>(h * 6);
    double f = h * 6 - i;
    double p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    // A tiny negative hue can round to exactly 1.0 in the wrap above and give i = 6; the modulo
    // takes it back to red.
    switch (i % 6) {
    case 0:
        r = v, g = t, b = p;
        break;
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    default:
        r = v, g = p, b = q;
        break;
    }
    return Image::argb(Color(r, g, b, alpha / 255.0));
}

uint32_t shade(uint32_t argb, double k) {
    auto ch = [&](int shift) {
        int v = static_cast<int>(((argb >> shift) & 255) * k);
        return static_cast<uint32_t>(std::clamp(v, 0, 255)) << shift;
    };
    return (argb & 0xFF000000u) | ch(16) | ch(8) | ch(0);
}

// Weighs the channels by how bright they look, to choose dark or white ink. Pure green comes to
// 0.587 * 255, about 149.7, and so just misses being light.
bool is_light(uint32_t argb) {
    double l = 0.299 * ((argb >> 16) & 255) + 0.587 * ((argb >> 8) & 255) + 0.114 * (argb & 255);
    return l > 150;
}

// ---- a 3x5 pixel font for labels ----

const uint16_t* glyph3x5(char c) {
    // Five rows of three bits, the high bit on the left.
    static const uint16_t digits[10][5] = {
        {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
        {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
    static const uint16_t letters[26][5] = {
        {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7},
        {7, 4, 6, 4, 4}, {3, 4, 5, 5, 3}, {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2},
        {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7}, {5, 7, 7, 5, 5}, {6, 5, 5, 5, 5}, {2, 5, 5, 5, 2},
        {6, 5, 6, 4, 4}, {2, 5, 5, 6, 3}, {6, 5, 6, 5, 5}, {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2},
        {5, 5, 5, 5, 7}, {5, 5, 5, 5, 2}, {5, 5, 7, 7, 5}, {5, 5, 2, 5, 5}, {5, 5, 2, 2, 2},
        {7, 1, 2, 4, 7}};
    static const uint16_t dash[5] = {0, 0, 7, 0, 0};
    static const uint16_t under[5] = {0, 0, 0, 0, 7};
    static const uint16_t dot[5] = {0, 0, 0, 0, 2};
    static const uint16_t blank[5] = {0, 0, 0, 0, 0};
    // In these rows 5 is binary 101, which lights the left and right columns; the five rows 7 5 5
    // 5 7 draw a hollow box for "0".
    if (c >= '0' && c <= '9') return digits[c - '0'];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return letters[c - 'A'];
    if (c == '-') return dash;
    if (c == '_') return under;
    if (c == '.') return dot;
    // Other characters, such as a space or the bytes of a non-ASCII letter, draw nothing but still
    // take up their cell in the line.
    return blank;
}

// A character takes 3 pixels and a gap of 1, and the last gap is not counted: "ABC" is 3 * 4 - 1 =
// 11 wide. `cx` is the middle of the line, but `y` is its top row.
void draw_label_line(Image& img, const std::string& text, int cx, int y, uint32_t ink) {
    int w = static_cast<int>(text.size()) * 4 - 1;
    int x = cx - w / 2;
    for (char c : text) {
        const uint16_t* g = glyph3x5(c);
        // Column 0 tests bit 4, the leftmost, then 2, then 1.
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (g[row] & (4 >> col)) img.set(x + col, y + row, ink);
        x += 4;
    }
}

// The label in one or two lines centred around (cx, cy), cut to fit.
void draw_label(Image& img, std::string text, int cx, int cy, int max_w, int max_lines,
                uint32_t ink) {
    // n characters need 4n - 1 pixels, so n is (max_w + 1) / 4: a width of 46 holds 11. At least
    // one is drawn, however narrow the space.
    int per_line = std::max(1, (max_w + 1) / 4);
    if (text.empty()) return;
    std::vector<std::string> lines;
    if (static_cast<int>(text.size()) <= per_line || max_lines < 2) {
        // With a single line the end of the text is kept here too, as in the case of two lines.
        if (static_cast<int>(text.size()) > per_line) text = text.substr(text.size() - per_line);
        lines.push_back(text);
    } else {
        // Two lines; the end of the label matters most (ids differ there).
        if (static_cast<int>(text.size()) > 2 * per_line)
            text = text.substr(text.size() - 2 * per_line);
        // The second line is filled first and the rest goes above it: with 5 per line, "enemy_12"
        // splits after 8 - 5 = 3 characters into "ene" and "my_12".
        size_t first = text.size() - std::min<size_t>(text.size(), per_line);
        lines.push_back(text.substr(0, first));
        lines.push_back(text.substr(first));
        if (lines[0].empty()) lines.erase(lines.begin());
    }
    // A line is 5 rows and a gap of 1, so two lines take 11 rows and start 5 above `cy`.
    int total = static_cast<int>(lines.size()) * 6 - 1;
    int y = cy - total / 2;
    for (const auto& l : lines) {
        draw_label_line(img, l, cx, y, ink);
        y += 6;
    }
}

// Tests the centre of each pixel, hence the 0.5, over a box one pixel wider than the circle so
// that rounding cuts nothing off. There is no smoothing of the edge.
void fill_circle(Image& img, double cx, double cy, double r, uint32_t c) {
    for (int y = static_cast<int>(cy - r - 1); y <= cy + r + 1; ++y)
        for (int x = static_cast<int>(cx - r - 1); x <= cx + r + 1; ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= r * r) img.set(x, y, c);
        }
}

// The border lies inside the rectangle: its last column is x + w - 1 and its last row y + h - 1.
void frame(Image& img, int x, int y, int w, int h, uint32_t c) {
    img.fill_rect(x, y, w, 1, c);
    img.fill_rect(x, y + h - 1, w, 1, c);
    img.fill_rect(x, y, 1, h, c);
    img.fill_rect(x + w - 1, y, 1, h, c);
}

// Stepping the hue by the golden ratio keeps neighbouring ids apart without knowing how many there
// are: ids 1, 2 and 3 get about 0.618, 0.236 and 0.854. A negative id means none was given, and
// the hue then comes from the hash.
uint32_t unit_colour(int id, uint64_t h) {
    double hue = id >= 0 ? std::fmod(id * 0.618033988749895, 1.0) : (h % 997) / 997.0;
    return hsv(hue, 0.65, 0.85);
}

// All parts follow from the picture's size. At 32 x 48 the head's radius is 8.32, the body is 22
// wide from x = 5 and 24 high from y = 16, and the legs take the 8 rows that remain.
void draw_unit(Image& img, const PlaceholderInfo& s, uint64_t h) {
    uint32_t body = unit_colour(s.unit_id, h);
    uint32_t dark = shade(body, 0.45);
    int w = img.width, hgt = img.height;
    double head_r = w * 0.26;
    double head_cx = w / 2.0, head_cy = head_r + 1;
    int body_x = static_cast<int>(w * 0.18), body_w = w - 2 * body_x;
    // One pixel above the bottom of the head, so that the two overlap and no gap shows at the
    // neck.
    int body_y = static_cast<int>(head_cy + head_r - 1);
    int body_h = static_cast<int>(hgt * 0.52);
    int leg_y = body_y + body_h;
    int leg_h = hgt - leg_y;
    // Outline first, then the fill one pixel inside.
    fill_circle(img, head_cx, head_cy, head_r + 1, dark);
    img.fill_rect(body_x - 1, body_y - 1, body_w + 2, body_h + 2, dark);
    img.fill_rect(body_x + 1, leg_y, body_w / 3, leg_h, dark);
    // Mirrors the left leg: both stand one pixel inside the body's edges.
    img.fill_rect(body_x + body_w - 1 - body_w / 3, leg_y, body_w / 3, leg_h, dark);
    fill_circle(img, head_cx, head_cy, head_r, body);
    img.fill_rect(body_x, body_y, body_w, body_h, body);
    // An eye on the side the unit faces: roles look right, enemies left.
    int eye_x = s.enemy ? static_cast<int>(head_cx - head_r * 0.6)
                        : static_cast<int>(head_cx + head_r * 0.6) - 1;
    img.fill_rect(eye_x, static_cast<int>(head_cy) - 1, 2, 2, 0xFF101010u);
    uint32_t ink = is_light(body) ? 0xFF101010u : 0xFFFFFFFFu;
    draw_label(img, s.label, w / 2, body_y + body_h / 2, w - 2, 2, ink);
}

// The head's circle takes its centre and radius from the width alone. The eyes lie evenly about
// the centre: with c = 12 they cover columns 9-10 and 13-14.
void draw_head(Image& img, const PlaceholderInfo& s, uint64_t h) {
    uint32_t face = unit_colour(s.unit_id, h);
    uint32_t dark = shade(face, 0.45);
    double c = img.width / 2.0;
    fill_circle(img, c, c, c, dark);
    fill_circle(img, c, c, c - 1, face);
    img.fill_rect(static_cast<int>(c) - 3, static_cast<int>(c) - 4, 2, 2, 0xFF101010u);
    img.fill_rect(static_cast<int>(c) + 1, static_cast<int>(c) - 4, 2, 2, 0xFF101010u);
    uint32_t ink = is_light(face) ? 0xFF101010u : 0xFFFFFFFFu;
    draw_label(img, s.label, img.width / 2, img.height - 5, img.width - 2, 1, ink);
}

void draw_background(Image& img, uint64_t h) {
    double hue = (h % 1009) / 1009.0;
    // Sky to ground; the hills repeat every 96 px so the picture tiles.
    for (int y = 0; y < img.height; ++y) {
        // Brightness rises from 0.35 in the top row to nearly 0.7 at the bottom.
        uint32_t c = hsv(hue, 0.35, 0.35 + 0.35 * y / img.height);
        img.fill_rect(0, y, img.width, 1, c);
    }
    uint32_t hill = hsv(hue + 0.08, 0.45, 0.3);
    for (int x = 0; x < img.width; ++x) {
        // The hill line swings 8 pixels around 62% of the height: in a picture 162 high it runs
        // between rows 92 and 108. A width of 288 holds three whole waves, so its ends meet.
        int top = static_cast<int>(img.height * 0.62 + 8 * std::sin(x * 2 * 3.14159265 / 96));
        img.fill_rect(x, top, 1, img.height - top, hill);
    }
}

} // namespace

namespace {
// A static inside a function is built on first use, so a rule can be set even from another file's
// static initialiser.
PlaceholderRule& placeholder_rule() {
    static PlaceholderRule rule;
    return rule;
}
} // namespace

// Hands back the previous rule, so a caller can put it back later. Pictures already cached keep
// their look until clear_cache.
PlaceholderRule set_placeholder_rule(PlaceholderRule rule) {
    return std::exchange(placeholder_rule(), std::move(rule));
}

PlaceholderInfo placeholder_info(std::string_view path_in) {
    std::string path = strip_extension(path_in);
    // The rule sees the path without extension but in its own case, and returning nothing leaves
    // the choice to the name tests below. It can run while image() holds its lock, so it must not
    // call image() or clear_cache(): the mutex is not recursive.
    if (const PlaceholderRule& rule = placeholder_rule())
        if (std::optional<PlaceholderInfo> given = rule(path)) return *given;
    std::string low = lower(path);
    std::vector<std::string> parts = split_path(path);
    PlaceholderInfo s;
    s.label = parts.empty() ? std::string("?") : parts.back();
    auto set = [&](ImageKind k, int w, int h) {
        s.kind = k;
        s.width = w;
        s.height = h;
    };
    // The first match wins, so order matters: "UI/Button_Frame" contains both "frame" and "button"
    // and becomes a panel. The last test accepts a path ending in "/bg", which a search for "/bg"
    // anywhere would confuse with "/bgm". With no match, the default kind and size stay.
    if (contains(low, "background") || contains(low, "/bg/") || contains(low, "bg_") ||
        (low.size() >= 3 && low.compare(low.size() - 3, 3, "/bg") == 0)) {
        set(ImageKind::Background, 288, 162);
    } else if (contains(low, "panel") || contains(low, "dialog") || contains(low, "border") ||
               contains(low, "frame")) {
        set(ImageKind::Panel, 48, 32);
    } else if (contains(low, "button") || contains(low, "btn")) {
        set(ImageKind::Button, 40, 16);
    } else if (contains(low, "icon")) {
        set(ImageKind::Icon, 16, 16);
    }
    return s;
}

Image make_placeholder(std::string_view path) {
    PlaceholderInfo s = placeholder_info(path);
    // Hashed without the extension, so "ui/logo" and "ui/logo.png" get the same picture. Case does
    // count here.
    uint64_t h = stable_hash(strip_extension(path));
    Image img(s.width, s.height, 0);
    uint32_t base = hsv((h >> 8) % 360 / 360.0, 0.55, 0.75);
    uint32_t dark = shade(base, 0.45);
    uint32_t ink = is_light(base) ? 0xFF101010u : 0xFFFFFFFFu;
    switch (s.kind) {
    case ImageKind::Unit:
    case ImageKind::Boss:
        draw_unit(img, s, h);
        break;
    case ImageKind::Head:
        draw_head(img, s, h);
        break;
    case ImageKind::LaneProp:
        img.fill_rect(2, 4, s.width - 4, s.height - 4, dark);
        img.fill_rect(3, 5, s.width - 6, s.height - 6, base);
        draw_label(img, s.label, s.width / 2, s.height / 2 + 2, s.width - 6, 1, ink);
        break;
    case ImageKind::Prop:
        fill_circle(img, s.width / 2.0, s.height / 2.0, s.width / 2.0, dark);
        fill_circle(img, s.width / 2.0, s.height / 2.0, s.width / 2.0 - 1, base);
        draw_label(img, s.label, s.width / 2, s.height / 2, s.width - 2, 2, ink);
        break;
    case ImageKind::Card:
        img.fill_rect(0, 0, s.width, s.height, dark);
        img.fill_rect(1, 1, s.width - 2, s.height - 2, base);
        frame(img, 3, 3, s.width - 6, s.height - 6, shade(base, 1.3));
        draw_label(img, s.label, s.width / 2, s.height / 2, s.width - 6, 2, ink);
        break;
    case ImageKind::Background:
        draw_background(img, h);
        // Puts the label at the left although draw_label centres: n characters are 4n - 1 wide, so
        // a centre of 2 + 2n starts them at x = 3 for every length. The 16 is what fits in 64
        // pixels; longer labels are cut to it.
        draw_label(img, s.label, 2 + static_cast<int>(std::min<size_t>(s.label.size(), 16)) * 2, 4,
                   64, 1, 0xC0FFFFFFu);
        break;
    case ImageKind::Panel:
        // The mask lowers alpha from FF to F0, so whatever is behind a panel shows through
        // faintly.
        img.fill_rect(0, 0, s.width, s.height, shade(base, 0.3) & 0xF0FFFFFFu);
        frame(img, 0, 0, s.width, s.height, shade(base, 1.2));
        frame(img, 1, 1, s.width - 2, s.height - 2, dark);
        draw_label(img, s.label, s.width / 2, s.height / 2, s.width - 8, 1, shade(base, 1.2));
        break;
    case ImageKind::Button:
        // The two rectangles leave the four corner pixels untouched and so transparent, which
        // rounds the button. The lighter upper half further down gives it some relief.
        img.fill_rect(1, 0, s.width - 2, s.height, dark);
        img.fill_rect(0, 1, s.width, s.height - 2, dark);
        img.fill_rect(1, 1, s.width - 2, s.height - 2, base);
        img.fill_rect(1, 1, s.width - 2, (s.height - 2) / 2, shade(base, 1.15));
        draw_label(img, s.label, s.width / 2, s.height / 2, s.width - 4, 1, ink);
        break;
    case ImageKind::Particle:
        fill_circle(img, s.width / 2.0, s.height / 2.0, s.width / 2.0, dark);
        fill_circle(img, s.width / 2.0, s.height / 2.0, s.width / 2.0 - 1, base);
        break;
    case ImageKind::Icon:
    case ImageKind::Picture:
        img.fill_rect(0, 0, s.width, s.height, dark);
        img.fill_rect(1, 1, s.width - 2, s.height - 2, base);
        draw_label(img, s.label, s.width / 2, s.height / 2, s.width - 2, 2, ink);
        break;
    }
    return img;
}

namespace {
// Guards the picture cache. It is held through loading and painting too, so two threads that ask
// for the same path do the work once, and the second waits.
std::mutex g_mutex;
std::unordered_map<std::string, TextureRef>& image_cache() {
    static std::unordered_map<std::string, TextureRef> cache;
    return cache;
}
} // namespace

// Gives a texture for every path, a placeholder if need be. The key is the path exactly as asked,
// so "a" and "a.png" are separate entries even when they lead to the same file.
TextureRef image(std::string_view path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto& cache = image_cache();
    std::string key(path);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    TextureRef tex;
    std::string file = find_file(path, {".png", ".PNG"});
    if (!file.empty()) {
        Image img = load_image_file(file);
        // A file that cannot be decoded leaves `tex` null and falls through to the placeholder;
        // the message below is for files that were not found.
        if (!img.empty()) tex = make_texture(std::move(img), key);
    }
    if (!tex) {
        if (file.empty())
            log::print(str("[Assets] no image file for \"", path, "\"; using a placeholder"));
        auto t = std::make_shared<Texture>(make_placeholder(path), key);
        t->set_placeholder(true);
        tex = t;
    }
    // Placeholders are cached as well, so a missing file is searched for and logged once. A file
    // added later is noticed after clear_cache.
    cache.emplace(std::move(key), tex);
    return tex;
}

void clear_cache() {
    std::lock_guard<std::mutex> lock(g_mutex);
    image_cache().clear();
}

// ---------------- sounds ----------------

std::string sound_path(std::string_view name, SoundKind kind) {
    // A name with a slash is taken as a full path and `kind` is ignored; a bare "hit" as an effect
    // becomes "Assets/Sounds/hit".
    if (name.find('/') != std::string_view::npos) return std::string(name);
    return std::string(kind == SoundKind::Music ? "Assets/Music/" : "Assets/Sounds/") +
           std::string(name);
}

namespace {

// The figures of a placeholder sound, taken from its path's hash, so that
// its length is known without synthesising it.
struct ToneShape {
    uint64_t hash;
    size_t samples;
    // Effect: a blip of 60-180 ms between 330 and 1320 Hz, falling in pitch.
    double f0 = 0;
    // Music: sixteen notes of a quarter second over a soft bass.
    size_t per_note = 0;
};
constexpr int MUSIC_NOTES = 16;

ToneShape tone_shape(std::string_view path, SoundKind kind, int rate) {
    ToneShape t{stable_hash(path), 0};
    if (kind == SoundKind::Effect) {
        // Length and pitch use different bits of the hash, so sounds of equal length can still
        // differ in pitch.
        double length = 0.06 + (t.hash % 7) * 0.02;
        // Whole semitones above 330 Hz, from 0 to 23: step 12 is one octave up, 660 Hz.
        t.f0 = 330.0 * std::pow(2.0, (t.hash >> 8) % 24 / 12.0);
        t.samples = static_cast<size_t>(length * rate);
    } else {
        t.per_note = static_cast<size_t>(0.25 * rate);
        // A multiple of the rounded note length, so the notes fill the buffer exactly: at 22050 Hz
        // a note is 5512 samples and the tune 88192, with no silent tail.
        t.samples = t.per_note * MUSIC_NOTES;
    }
    return t;
}

// A sine of a fixed frequency by the two-term recurrence
// s[i+1] = 2 cos(w) s[i] - s[i-1]: one multiply-add per sample.
struct SineOsc {
    double k, prev, cur;
    // `prev` starts one step before the phase, so the first next() returns sin(phase0) itself.
    SineOsc(double w, double phase0)
        : k(2 * std::cos(w)), prev(std::sin(phase0 - w)), cur(std::sin(phase0)) {}
    double next() {
        double v = cur;
        double n = k * cur - prev;
        prev = cur;
        cur = n;
        return v;
    }
};

} // namespace

size_t placeholder_pcm_length(std::string_view path, SoundKind kind, int rate) {
    // A rate of zero or less means 44100, and make_placeholder_pcm must use the same substitute or
    // its length would differ from the one given here.
    return tone_shape(path, kind, rate <= 0 ? 44100 : rate).samples;
}

std::vector<int16_t> make_placeholder_pcm(std::string_view path, SoundKind kind, int rate) {
    if (rate <= 0) rate = 44100;
    const ToneShape shape = tone_shape(path, kind, rate);
    const uint64_t h = shape.hash;
    const double two_pi = 2 * 3.14159265358979;
    std::vector<int16_t> out(shape.samples);
    const size_t n = shape.samples;
    if (kind == SoundKind::Effect) {
        // The pitch falls linearly, so the phase step does too: the step's
        // rotation turns by a fixed rotation every sample, and the tone is
        // a rotating phasor (two complex products per sample, no sine).
        const double a = two_pi * shape.f0 / rate, b = two_pi * shape.f0 * 0.3 / (double(n) * rate);
        double step_re = std::cos(a), step_im = std::sin(a);
        // The step turns back by b per sample. Over n samples that is 0.3 * a, so the pitch ends
        // at about 70% of its start: 660 Hz falls to roughly 462 Hz.
        const double turn_re = std::cos(-b), turn_im = std::sin(-b);
        double re = 1, im = 0;
        const double attack = 0.005 * rate;
        for (size_t i = 0; i < n; ++i) {
            // The new real part waits in `r` because the next line still needs the old one; `s`
            // does the same for the step.
            double r = re * step_re - im * step_im;
            im = re * step_im + im * step_re;
            re = r;
            double s = step_re * turn_re - step_im * turn_im;
            step_im = step_re * turn_im + step_im * turn_re;
            step_re = s;
            double t = double(i) / n;
            // A rise over 5 ms times a straight fall to nearly zero, so the effect neither starts
            // nor stops with a jump.
            double env = std::min(1.0, i / attack) * (1 - t);
            out[i] = static_cast<int16_t>(im * env * 9000);
        }
        return out;
    }
    // Four seconds of a soft arpeggio that loops without a click. Every
    // note has the same envelope: one table, its decay by a recurrence.
    static const int steps[4][4] = {{0, 4, 7, 12}, {0, 3, 7, 10}, {0, 5, 9, 12}, {0, 4, 9, 11}};
    const int* chord = steps[h % 4];
    // The root lies on one of twelve semitones, from 110 Hz up to about 208 Hz. It uses higher
    // bits than the chord choice, so the two vary separately.
    const double root = 110.0 * std::pow(2.0, (h >> 4) % 12 / 12.0);
    const size_t per = shape.per_note;
    std::vector<double> envelope(per);
    // The decay per sample depends on the rate, so that a note sounds alike at every rate: over
    // its quarter second it falls by exp(-1.5), to about 22%.
    const double decay = std::exp(-6.0 / rate), attack = 0.01 * rate;
    double e = 3000;
    for (size_t i = 0; i < per; ++i, e *= decay)
        envelope[i] = std::min(1.0, i / attack) * e;
    // Made once outside the loop, so the bass runs on through all the notes; starting it anew for
    // each would break its phase.
    SineOsc bass(two_pi * root / rate, 0);
    for (int k = 0; k < MUSIC_NOTES; ++k) {
        // Notes lie an octave above the bass plus the chord's offset in semitones: with a root of
        // 110 Hz, offset 12 gives 440 Hz. The four offsets are played in order four times.
        const double f = root * 2 * std::pow(2.0, chord[k % 4] / 12.0);
        SineOsc note(two_pi * f / rate, 0);
        int16_t* dst = out.data() + k * per;
        // The note peaks at 3000 or less and the bass at 900, so their sum stays far inside the
        // 16-bit range and needs no clamp.
        for (size_t i = 0; i < per; ++i)
            dst[i] = static_cast<int16_t>(note.next() * envelope[i] + bass.next() * 900);
    }
    return out;
}

} // namespace dl::assets
