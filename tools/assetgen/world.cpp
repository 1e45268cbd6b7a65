// The world: the battle's background layers per scene type, the camp's
// layers, buildings and bonfire, the main menu's grass tufts, the title,
// and the scene particles.
//
// Layers repeat every 288 px (the canvas width): every shape is drawn with
// a period of 288 (sines of whole periods, features placed modulo 288 and
// drawn at both ends), so the left and right edges meet.
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

#include "tools/assetgen/catalog.h"
#include "tools/assetgen/world.h"

namespace assetgen {

namespace {

constexpr int W = 288, H = 162;
constexpr double TAU = 6.283185307179586;

struct ScenePalette {
    Argb skyTop, skyBottom, far, farLight, near, nearLight, ground, groundDark, front, frontTip,
        accent;
};

ScenePalette palette_of(const std::string& type) {
    if (type == "2") // Tidal Shore
        return {hex(0x6EC6E8), hex(0xF6E2B8), hex(0x3C8FB0), hex(0x6FB8D0),
                hex(0xD9C08A), hex(0xE8D4A2), hex(0xCBB07A), hex(0xA88D5C),
                hex(0xB8995E), hex(0xE4CF96), hex(0xFFFFFF)};
    if (type == "3") // Ruins of Sun and Moon
        return {hex(0x3B2E5A), hex(0xE89A6A), hex(0x6A4A6E), hex(0x8A6482),
                hex(0x9A8A72), hex(0xB8A88C), hex(0x8A7A62), hex(0x6A5C48),
                hex(0x756650), hex(0xA8977A), hex(0xFFC83D)};
    if (type == "4") // Shadow Wood
        return {hex(0x141A2E), hex(0x3A3560), hex(0x232A44), hex(0x303A5A),
                hex(0x1E3A34), hex(0x2A5044), hex(0x23302A), hex(0x18221E),
                hex(0x1A2A24), hex(0x2F4A3C), hex(0xB9F5D0)};
    // "1" Dewy Meadow and anything else
    return {hex(0x7EC8F0), hex(0xD8F0F8), hex(0x7DA8C8), hex(0x9CC0D8),
            hex(0x5DA04A), hex(0x7DBF5A), hex(0x6BA84A), hex(0x4E8A38),
            hex(0x4F8F3A), hex(0x8CD06A), hex(0xFFFFFF)};
}

// A height line of period W from a few whole-period sines.
int ridge(int x, double base, double a1, int k1, double a2, int k2, double phase) {
    return static_cast<int>(std::lround(base + a1 * std::sin(TAU * k1 * x / W + phase) +
                                        a2 * std::sin(TAU * k2 * x / W + phase * 1.7)));
}

// Draws `f(canvas, x)` at x and at x -/+ W, so a feature crossing an edge
// shows on both.
void wrapped(Canvas& c, int x, const std::function<void(Canvas&, int)>& f) {
    f(c, x);
    f(c, x - W);
    f(c, x + W);
}

Canvas sky(const std::string& type) {
    const ScenePalette p = palette_of(type);
    Canvas c(W, H);
    for (int y = 0; y < H; ++y) {
        // Bands of four rows: a pixel-art gradient.
        double t = (y / 4) * 4 / double(H - 1);
        c.fill_rect(0, y, W, 1, mix(p.skyTop, p.skyBottom, t));
    }
    Dice d("sky-" + type);
    if (type == "4" || type == "3") {
        // Stars, and the moon (and the sun low on the ruins' sky).
        for (int i = 0; i < 40; ++i)
            c.set(d.range(0, W - 1), d.range(0, 70), with_alpha(hex(0xFFFFFF), d.range(90, 220)));
        // Right of the main menu's title, which stands over these layers,
        // and left of the buttons of the top right corner (the menu's
        // notice, the settings), so that none of them hides it.
        c.circle(222, 26, 10, hex(0xF2F0DC));
        c.circle(226, 23, 9, type == "4" ? mix(p.skyTop, p.skyBottom, 0.15) : hex(0xF2F0DC));
        if (type == "3") c.circle(70, 92, 14, hex(0xFFB04A, 230));
    } else {
        if (type == "2") c.circle(60, 40, 12, hex(0xFFF4C0));
        // Clouds: rows of overlapping ellipses.
        for (int i = 0; i < 5; ++i) {
            int cx = d.range(0, W - 1), cy = d.range(14, 60), cw = d.range(26, 48);
            wrapped(c, cx, [&](Canvas& cc, int x) {
                cc.ellipse(x, cy, cw, 9, hex(0xFFFFFF, 230));
                cc.ellipse(x + cw / 4, cy - 5, cw / 2, 10, hex(0xFFFFFF, 240));
                cc.fill_rect(x + 2, cy + 6, cw - 4, 2, hex(0xE6F0F8, 230));
            });
        }
    }
    return c;
}

Canvas far_layer(const std::string& type) {
    const ScenePalette p = palette_of(type);
    Canvas c(W, H);
    Dice d("far-" + type);
    if (type == "2") {
        // Far rocks standing in the sea, the sea to the horizon with glints.
        for (int i = 0; i < 3; ++i) {
            int x0 = d.range(0, W - 1), w = d.range(14, 26);
            wrapped(c, x0, [&](Canvas& cc, int x) { cc.ellipse(x, 84, w, 20, shade(p.far, 0.6)); });
        }
        for (int y = 92; y < H; ++y)
            c.fill_rect(0, y, W, 1, mix(p.far, p.farLight, (y - 92) / 70.0));
        for (int i = 0; i < 30; ++i)
            c.fill_rect(d.range(0, W - 4), d.range(96, 140), d.range(2, 5), 1, hex(0xFFFFFF, 150));
        return c;
    }
    for (int x = 0; x < W; ++x) {
        int top = ridge(x, type == "3" ? 88 : 84, 10, 2, 5, 5, 0.4);
        for (int y = top; y < H; ++y)
            c.set(x, y, y < top + 2 ? p.farLight : p.far);
    }
    if (type == "3") {
        // Ruined towers and arches on the far hills.
        for (int i = 0; i < 4; ++i) {
            int x0 = i * 72 + d.range(0, 30), h = d.range(18, 34);
            wrapped(c, x0, [&](Canvas& cc, int x) {
                cc.fill_rect(x, 86 - h, 8, h + 10, shade(p.far, 0.85));
                cc.fill_rect(x - 1, 86 - h, 10, 2, p.farLight);
                cc.fill_rect(x + 3, 86 - h + 6, 2, 4, hex(0x2A2030));
            });
        }
    } else if (type == "4") {
        // Rows of dark pines.
        for (int i = 0; i < 24; ++i) {
            int x0 = i * 12 + d.range(0, 6), h = d.range(24, 40);
            wrapped(c, x0, [&](Canvas& cc, int x) {
                for (int k = 0; k < h; ++k)
                    cc.fill_rect(x - k / 4, 90 - h + k, 1 + k / 2, 1, shade(p.far, 0.8));
            });
        }
    } else {
        // Soft far trees along the ridge.
        for (int i = 0; i < 16; ++i) {
            int x0 = d.range(0, W - 1);
            int top = ridge((x0 % W + W) % W, 84, 10, 2, 5, 5, 0.4);
            wrapped(c, x0,
                    [&](Canvas& cc, int x) { cc.ellipse(x - 4, top - 6, 9, 9, p.farLight); });
        }
    }
    return c;
}

Canvas near_layer(const std::string& type) {
    const ScenePalette p = palette_of(type);
    Canvas c(W, H);
    Dice d("near-" + type);
    // Hills behind the lane, then the floor the units stand on.
    for (int x = 0; x < W; ++x) {
        int top = ridge(x, 104, 6, 3, 3, 7, 1.1);
        for (int y = top; y < H; ++y)
            c.set(x, y, y < top + 2 ? p.nearLight : p.near);
    }
    for (int y = 118; y < H; ++y)
        c.fill_rect(0, y, W, 1,
                    y < 120 ? p.nearLight
                            : (y / 3 % 2 ? p.ground : mix(p.ground, p.groundDark, 0.3)));
    // Specks on the floor.
    for (int i = 0; i < 60; ++i)
        c.set(d.range(0, W - 1), d.range(121, 161), p.groundDark);
    if (type == "1") {
        for (int i = 0; i < 4; ++i) {
            int x0 = i * 72 + d.range(0, 40);
            wrapped(c, x0, [&](Canvas& cc, int x) {
                cc.fill_rect(x, 98, 3, 20, hex(0x6B4A2B));
                cc.ellipse(x - 8, 82, 19, 20, hex(0x3F8A3A));
                cc.ellipse(x - 5, 84, 10, 8, hex(0x5DAA4A));
            });
        }
    } else if (type == "2") {
        // Dunes' grass and a stranded boat.
        for (int i = 0; i < 10; ++i) {
            int x0 = d.range(0, W - 1);
            wrapped(c, x0, [&](Canvas& cc, int x) {
                cc.line(x, 118, x - 2, 112, hex(0x8FA45A));
                cc.line(x + 1, 118, x + 2, 113, hex(0x8FA45A));
            });
        }
        wrapped(c, 190, [&](Canvas& cc, int x) {
            for (int i = 0; i < 6; ++i)
                cc.fill_rect(x + i / 2, 106 + i, 26 - i, 1, hex(0x7A5236));
            cc.fill_rect(x + 11, 92, 2, 14, hex(0x4E3322));
        });
    } else if (type == "3") {
        // Broken columns.
        for (int i = 0; i < 3; ++i) {
            int x0 = i * 96 + d.range(0, 50), h = d.range(14, 26);
            wrapped(c, x0, [&](Canvas& cc, int x) {
                cc.fill_rect(x, 118 - h, 7, h, p.nearLight);
                cc.fill_rect(x + 5, 118 - h, 2, h, shade(p.nearLight, 0.8));
                cc.fill_rect(x - 1, 118 - h, 9, 2, shade(p.nearLight, 1.1));
            });
        }
    } else {
        // Twisted trunks and glowing mushrooms.
        for (int i = 0; i < 4; ++i) {
            int x0 = i * 72 + d.range(0, 30);
            wrapped(c, x0, [&](Canvas& cc, int x) {
                cc.fill_rect(x, 70, 6, 48, hex(0x2A2233));
                cc.fill_rect(x - 3, 112, 12, 6, hex(0x2A2233));
                cc.ellipse(x - 12, 58, 30, 20, hex(0x1C3A30));
            });
        }
        for (int i = 0; i < 8; ++i) {
            int x0 = d.range(0, W - 1);
            wrapped(c, x0, [&](Canvas& cc, int x) {
                cc.fill_rect(x + 1, 115, 1, 3, hex(0xCFCFB0));
                cc.fill_rect(x, 113, 3, 2, p.accent);
            });
        }
    }
    return c;
}

// The ground strip in front of the units (rows 130 and below).
Canvas front_layer(const std::string& type, int top) {
    const ScenePalette p = palette_of(type);
    Canvas c(W, H);
    Dice d("front-" + type);
    for (int y = top; y < H; ++y)
        c.fill_rect(0, y, W, 1,
                    y < top + 2 ? p.frontTip : mix(p.front, p.groundDark, (y - top) / 40.0));
    for (int i = 0; i < 70; ++i) {
        int x = d.range(0, W - 1), h = d.range(2, 5);
        c.line(x, top + 1, x + (i % 3) - 1, top + 1 - h, p.frontTip);
    }
    for (int i = 0; i < 12; ++i) {
        int x = d.range(0, W - 3), y = d.range(top + 5, H - 3);
        Argb deco = type == "2"   ? hex(0xF4E8D8)
                    : type == "4" ? hex(0x8FE8C0)
                    : type == "3" ? hex(0x9A8C78)
                                  : hex(0xF2E86A);
        c.fill_rect(x, y, 2, 1, deco);
        c.set(x, y - 1, shade(deco, 0.8));
    }
    return c;
}

// The camp: a warm evening; layer 1 the sky, 2 the far hills (drawn from
// y = 40), 3 the near ground (drawn from y = 80), the front grass.
Canvas home_layer(int k) {
    const int width = 144 * 4;
    Canvas c(width, k == 1 ? H : (k == 2 ? H - 40 : H - 80));
    auto ridgeW = [&](int x, double base, double a, int n, double ph) {
        return static_cast<int>(std::lround(base + a * std::sin(TAU * n * x / width + ph)));
    };
    if (k == 1) {
        for (int y = 0; y < c.h; ++y)
            c.fill_rect(0, y, width, 1, mix(hex(0x4A6FA5), hex(0xF3B27A), (y / 4) * 4 / double(H)));
        Dice d("home-sky");
        for (int i = 0; i < 8; ++i) {
            int x = d.range(0, width - 40), y = d.range(10, 60);
            c.ellipse(x, y, 36, 8, hex(0xFFE2C6, 200));
        }
    } else if (k == 2) {
        for (int x = 0; x < width; ++x) {
            int top = ridgeW(x, 36, 8, 3, 0.3);
            for (int y = top; y < c.h; ++y)
                c.set(x, y, y < top + 2 ? hex(0x7E8FB0) : hex(0x5D6E92));
        }
    } else {
        for (int x = 0; x < width; ++x) {
            int top = ridgeW(x, 26, 4, 5, 1.0);
            for (int y = top; y < c.h; ++y)
                c.set(x, y, y < top + 2 ? hex(0x8CBF5A) : (y > 46 ? hex(0x5C8A3A) : hex(0x6FA046)));
        }
        // The camp's path.
        c.fill_rect(0, 58, width, 4, hex(0xB89A6A));
        c.fill_rect(0, 57, width, 1, hex(0xD2B888));
    }
    return c;
}

Canvas home_front() {
    Canvas c(144 * 4, H - 142);
    for (int y = 0; y < c.h; ++y)
        c.fill_rect(0, y, c.w, 1,
                    y < 2 ? hex(0x8CD06A) : mix(hex(0x4F8F3A), hex(0x2F5A24), y / 20.0));
    Dice d("home-front");
    for (int i = 0; i < 90; ++i) {
        int x = d.range(0, c.w - 1);
        c.line(x, 1, x + (i % 3) - 1, 0, hex(0xA8E07A));
    }
    return c;
}

// A camp building: its own silhouette per name.
Canvas building(const std::string& name, int w, int h) {
    Canvas c(w, h);
    const Argb wall = hex(0xC9A77A), wallDark = hex(0x9C7A52), roof = hex(0xA8443A),
               wood = hex(0x6B4A2B);
    auto house = [&](Argb roofC, int roofH) {
        c.fill_rect(2, roofH, w - 4, h - roofH, wall);
        c.fill_rect(2, h - 2, w - 4, 2, wallDark);
        for (int i = 0; i < roofH; ++i)
            c.fill_rect(w / 2 - 1 - i * (w / 2) / roofH, i, 2 + 2 * i * (w / 2) / roofH, 1,
                        i == roofH - 1 ? shade(roofC, 0.8) : roofC);
        c.fill_rect(w / 2 - 3, h - 10, 6, 10, wood);
        c.set(w / 2 + 1, h - 5, hex(0xE8C060));
    };
    if (name == "Hostel") {
        house(roof, 14);
        c.fill_rect(6, 18, 6, 5, hex(0xFFE08A));
        c.fill_rect(w - 12, 18, 6, 5, hex(0xFFE08A));
        c.fill_rect(w / 2 - 6, 14, 12, 3, wood); // sign
    } else if (name == "Workshop") {
        house(hex(0x5A6E8A), 11);
        c.fill_rect(w - 8, 2, 4, 10, hex(0x6A6A6A)); // chimney
        c.fill_rect(w - 7, 0, 2, 2, hex(0xBBBBBB, 180));
        c.fill_rect(4, 16, 5, 4, hex(0xFF9A3A));
    } else if (name == "TaskBoard") {
        c.fill_rect(3, h - 12, 2, 12, wood);
        c.fill_rect(w - 5, h - 12, 2, 12, wood);
        c.fill_rect(1, 2, w - 2, h - 12, hex(0x8B5A2B));
        c.frame(1, 2, w - 2, h - 12, wood);
        c.fill_rect(4, 5, 6, 5, hex(0xF2E8D0));
        c.fill_rect(12, 6, 6, 6, hex(0xF2E8D0));
    } else if (name == "Carriage") {
        c.fill_rect(4, 6, w - 10, h - 14, hex(0x8E5A34));
        c.fill_rect(2, 4, w - 6, 3, hex(0xC9A77A));
        c.circle(10, h - 6, 5, hex(0x3A2A1E));
        c.circle(10, h - 6, 3, hex(0x8B6B4A));
        c.circle(w - 14, h - 6, 5, hex(0x3A2A1E));
        c.circle(w - 14, h - 6, 3, hex(0x8B6B4A));
        c.line(w - 6, h - 12, w - 1, h - 8, wood);
    } else if (name == "Shop") {
        house(hex(0x3A8A5A), 10);
        for (int x = 2; x < w - 2; x += 4)
            c.fill_rect(x, 12, 2, 3, x / 4 % 2 ? hex(0xF2F2F2) : hex(0xD84A4A)); // awning
        c.fill_rect(5, 18, w - 10, 4, hex(0xE8C060));
    } else {
        house(roof, h / 3);
    }
    c.outline(hex(0x2A1E16));
    return c;
}

Canvas bonfire() {
    Canvas c(14, 12);
    c.line(1, 11, 12, 8, hex(0x6B4A2B));
    c.line(1, 8, 12, 11, hex(0x5A3C22));
    c.ellipse(3, 2, 8, 9, hex(0xF28C28));
    c.ellipse(5, 4, 4, 6, hex(0xFFE066));
    c.set(7, 1, hex(0xF2B028));
    return c;
}

Canvas grass_tuft(int k) {
    Dice d("tuft-" + std::to_string(k));
    const int h = 4 + k % 4, w = 5;
    Canvas c(w, h);
    const Argb g = k % 3 == 0 ? hex(0x5DAA4A) : (k % 3 == 1 ? hex(0x4E9A3E) : hex(0x6FBF52));
    for (int i = 0; i < 3; ++i) {
        int x = 1 + i;
        c.line(x, h - 1, x + d.range(-1, 1), d.range(0, h / 2), g);
    }
    if (k == 4 || k == 8) c.set(2, 0, hex(0xF2E86A));
    return c;
}

// The title: pixel letters in gold over a dark shadow, with a drop of dew.
Canvas title() {
    static const char* letters[7][7] = {
        {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."},
        {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},
        {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"},
        {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},
        {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},
        {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"},
        {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}};
    const int S = 3, GAP = 3, M = 4;
    const int w = M * 2 + 7 * (5 * S + GAP) - GAP + 1, h = M * 2 + 7 * S + 1;
    Canvas c(w, h);
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 7; ++i) {
            const int x0 = M + i * (5 * S + GAP) + (pass ? 0 : 1);
            for (int r = 0; r < 7; ++r)
                for (int col = 0; col < 5; ++col)
                    if (letters[i][r][col] == '#')
                        c.fill_rect(
                            x0 + col * S, M + r * S + (pass ? 0 : 1), S, S,
                            pass ? (r < 3 ? hex(0xFBEFC4) : (r < 5 ? hex(0xEBC66E) : hex(0xC98F3A)))
                                 : hex(0x3A2418));
        }
    // A dew drop over the last letter.
    c.circle(w - 7, 3, 2.5, hex(0x8FE3FF));
    c.set(w - 8, 2, hex(0xFFFFFF));
    return c;
}

Canvas leaf(const std::string& type) {
    const ScenePalette p = palette_of(type);
    Canvas c(5, 4);
    c.ellipse(0, 0, 5, 4, type == "2" ? hex(0xF4E8D8) : type == "3" ? hex(0xE8A04A) : p.frontTip);
    c.set(1, 2, shade(p.front, 0.8));
    return c;
}

} // namespace

Canvas scene_backdrop(const std::string& type) {
    Canvas full(W, H);
    full.draw(sky(type), 0, 0);
    full.draw(far_layer(type), 0, 0);
    full.draw(near_layer(type), 0, 0);
    return full;
}

Canvas backdrop_window(const std::string& type, int x, int y, int w, int h) {
    // Many pictures show a stretch of the same few backdrops: each is drawn
    // once (the drawing is the same every time, so keeping it changes nothing).
    static std::map<std::string, Canvas> drawn;
    static std::mutex lock;
    std::unique_lock<std::mutex> hold(lock);
    auto it = drawn.find(type);
    if (it == drawn.end()) it = drawn.emplace(type, scene_backdrop(type)).first;
    const Canvas& full = it->second;
    Canvas out(w, h);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
            out.set(xx, yy, full.get(((x + xx) % W + W) % W, y + yy));
    return out;
}

void add_world_assets(Catalog& cat, const Tables& tables) {
    for (const std::string& type : tables.scene_types()) {
        const std::string base = "Assets/Images/GUI/bg/battle-bg-" + type;
        cat.image(base + "-2", [type] { return sky(type); });
        cat.image(base + "-3", [type] { return far_layer(type); });
        cat.image(base + "-4", [type] { return near_layer(type); });
        cat.image("Assets/Images/GUI/bg/battle-front-bg-" + type,
                  [type] { return front_layer(type, 130); });
        cat.image("Assets/Particles/leaf-" + type, [type] { return leaf(type); });
        cat.image("Assets/Images/Home/GUI/4004/item-icon/" + type, [type] {
            // The scene's picture on a save slot: its layers shrunk to a card.
            const Canvas full = scene_backdrop(type);
            Canvas card(48, 27);
            for (int y = 0; y < 27; ++y)
                for (int x = 0; x < 48; ++x)
                    card.set(x, y, full.get(x * 6, y * 6));
            card.frame(0, 0, 48, 27, hex(0x2A2030));
            return card;
        });
    }
    cat.image("Assets/Images/Home/GUI/4004/item-icon/-1", [] {
        // A slot saved at the camp: the camp's layers as the camp stacks
        // them, shrunk to a card.
        Canvas full(W, H);
        full.draw(home_layer(1), 0, 0);
        full.draw(home_layer(2), 0, 40);
        full.draw(home_layer(3), 0, 80);
        full.draw(home_front(), 0, 142);
        Canvas card(48, 27);
        for (int y = 0; y < 27; ++y)
            for (int x = 0; x < 48; ++x)
                card.set(x, y, full.get(x * 6, y * 6));
        // The camp's tent and its fire on the grass, so the card reads as
        // the camp and not as any meadow.
        for (int row = 0; row < 7; ++row)
            card.fill_rect(13 - row, 16 + row, 2 * row + 2, 1,
                           row == 6 ? hex(0x6B4A2B) : hex(0xC9A46A));
        card.fill_rect(13, 19, 2, 4, hex(0x3A2A20));
        card.fill_rect(29, 21, 6, 1, hex(0x6B4A2B));
        card.fill_rect(30, 18, 4, 3, hex(0xF08A2A));
        card.fill_rect(31, 16, 2, 2, hex(0xFFD35A));
        card.frame(0, 0, 48, 27, hex(0x2A2030));
        return card;
    });
    // The main menu's camp backdrop for a slot at home.
    cat.image("Assets/Images/GUI/bg/wall-bg", [] {
        Canvas c(W, H);
        for (int y = 104; y < H; ++y)
            c.fill_rect(0, y, W, 1, y < 106 ? hex(0x9C7A52) : hex(0x7A5A3A));
        for (int x = 0; x < W; x += 12) {
            c.fill_rect(x, 96, 3, 14, hex(0x6B4A2B));
            c.fill_rect(x - 1, 95, 5, 2, hex(0x8B6B4A));
        }
        c.fill_rect(0, 100, W, 2, hex(0x8B6B4A));
        return c;
    });
    for (int k = 1; k <= 3; ++k)
        cat.image("Assets/Images/GUI/bg/home-bg-" + std::to_string(k),
                  [k] { return home_layer(k); });
    cat.image("Assets/Images/GUI/bg/home-front-bg", [] { return home_front(); });
    const struct {
        const char* name;
        int w, h;
    } houses[] = {{"Hostel", 44, 40},
                  {"Workshop", 36, 34},
                  {"TaskBoard", 22, 24},
                  {"Carriage", 44, 30},
                  {"Shop", 36, 34}};
    for (const auto& hs : houses) {
        const std::string name = hs.name;
        const int w = hs.w, h = hs.h;
        cat.image("Assets/Images/Home/building-" + name,
                  [name, w, h] { return building(name, w, h); });
    }
    cat.image("Assets/Images/Home/bonfire", [] { return bonfire(); });
    for (int k = 1; k <= 9; ++k)
        cat.image("Assets/Images/MainMenu/Ground/menu-ground-" + std::to_string(k),
                  [k] { return grass_tuft(k); });
    cat.image("Assets/Images/MainMenu/title", [] { return title(); });
    cat.image("Assets/Particles/smoke", [] {
        Canvas c(6, 6);
        c.circle(3, 3, 3, hex(0xD8D8D8, 200));
        c.circle(2.5, 2.5, 1.5, hex(0xFFFFFF, 220));
        return c;
    });
}

} // namespace assetgen
