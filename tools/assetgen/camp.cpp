// The camp's progression pictures: the glow behind a reward notice, the
// carriage map (its road, stage flags and boss-head frame) and the birds
// that land in the camp. Drawn at the size the camp lays them out.
#include <cmath>

#include "tools/assetgen/catalog.h"

namespace assetgen {

namespace {

// A warm glow that fades out from the middle, with eight soft rays.
Canvas notice_light(int w, int h) {
    Canvas c(w, h);
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x - cx) / cx, dy = (y - cy) / cy;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r >= 1) continue;
            const double angle = std::atan2(dy, dx);
            const double ray = 0.5 + 0.5 * std::cos(angle * 8);
            const double a = (1 - r) * (0.35 + 0.4 * ray);
            c.set(x, y, hex(0xFFE9A0, static_cast<int>(a * 160)));
        }
    return c;
}

// An old map: parchment with a dotted road from left to right.
Canvas map_background(int w, int h) {
    Canvas c(w, h, hex(0xD8C08C));
    Dice d("carriage-map");
    for (int i = 0; i < w * h / 12; ++i)
        c.set(d.range(0, w - 1), d.range(0, h - 1), hex(0xC4A874));
    c.frame(0, 0, w, h, hex(0x7A5A34));
    c.frame(1, 1, w - 2, h - 2, hex(0xB08E5C));
    for (int x = 8; x < w - 8; x += 4) {
        const int y = h / 2 + static_cast<int>(std::lround(10 * std::sin(x / 28.0)));
        c.fill_rect(x, y, 2, 2, hex(0x6A4A2A));
    }
    // Hills and a lake, so the road crosses a land.
    c.ellipse(20, 8, 30, 12, hex(0x9AAE72));
    c.ellipse(150, 60, 40, 16, hex(0x7EA4B8));
    c.ellipse(180, 10, 26, 10, hex(0x9AAE72));
    return c;
}

// A stage flag on a pole, its cloth coloured by the stage.
Canvas stage_flag(int stage) {
    const Argb cloth[] = {hex(0xC84040), hex(0x4080C8), hex(0xC8A040)};
    Canvas c(28, 28);
    c.ellipse(6, 22, 16, 5, hex(0x6A4A2A, 120));
    c.fill_rect(13, 6, 2, 19, hex(0x5A3A20));
    c.fill_rect(15, 6, 9, 6, cloth[(stage - 1) % 3]);
    c.fill_rect(15, 12, 6, 2, shade(cloth[(stage - 1) % 3], 0.7));
    c.outline(hex(0x2A1A10));
    return c;
}

Canvas boss_border() {
    Canvas c(20, 20);
    c.frame(0, 0, 20, 20, hex(0x5A1A1A));
    c.frame(1, 1, 18, 18, hex(0xE0B040));
    c.frame(2, 2, 16, 16, hex(0x7A2A2A));
    return c;
}

// A small bird, wings up (frame 0) or down (frame 1); `tone` tells the two
// kinds of flight apart.
Canvas bird(int frame, Argb tone) {
    Canvas c(10, 8);
    c.fill_rect(3, 4, 5, 2, tone);
    c.set(8, 4, hex(0xE0A030));
    c.set(7, 3, hex(0x101010));
    if (frame == 0) {
        c.line(2, 1, 4, 4, shade(tone, 0.8));
        c.line(6, 1, 5, 4, shade(tone, 0.8));
    } else {
        c.line(2, 7, 4, 5, shade(tone, 0.8));
        c.line(6, 7, 5, 5, shade(tone, 0.8));
    }
    c.set(2, 5, shade(tone, 0.6));
    return c;
}

Canvas perched_bird() {
    Canvas c(8, 7);
    c.ellipse(1, 2, 6, 4, hex(0x6A5040));
    c.set(6, 2, hex(0x6A5040));
    c.set(7, 2, hex(0xE0A030));
    c.set(6, 1, hex(0x101010));
    c.set(3, 6, hex(0xE0A030));
    c.set(5, 6, hex(0xE0A030));
    return c;
}

} // namespace

void add_camp_progress_assets(Catalog& cat, const Tables&) {
    cat.image("Assets/Images/Home/GUI/GetRewardSuccess/light",
              [] { return notice_light(160, 128); });
    cat.image("Assets/Images/Home/GUI/4004/map-bg", [] { return map_background(224, 84); });
    for (int k = 1; k <= 3; ++k)
        cat.image("Assets/Images/Home/GUI/4004/map-item-" + std::to_string(k),
                  [k] { return stage_flag(k); });
    cat.image("Assets/Images/Home/GUI/4004/boss-border", [] { return boss_border(); });
    const Argb tones[] = {hex(0x6A5040), hex(0x4A4A5A)};
    for (int clip = 1; clip <= 2; ++clip)
        for (int f = 0; f < 2; ++f)
            cat.image("Assets/Images/Home/Effect/brid-fly-" + std::to_string(clip) + "-" +
                          std::to_string(f),
                      [f, t = tones[clip - 1]] { return bird(f, t); });
    cat.image("Assets/Images/Home/Effect/brid-still", [] { return perched_bird(); });
}

} // namespace assetgen
