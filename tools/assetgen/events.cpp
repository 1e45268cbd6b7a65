// The event dialog's pictures (80 x 60, the size the dialog shows them):
// one per page image the event table names. Each is a stretch of the event's
// scene (its battle backdrop, the ground at y 48) with what the page tells
// of: a spring among reeds, a mossy shrine and the stone that falls from
// it, a cave of embers and its fire spirit, a pond of jelly with dozing
// slimes, a wreck on the shore, a goblin under a boulder, a goblin camp, a
// murloc peddler on his raft, a chest in the mud, a spring among shadows,
// a merchant's cart in a crack of lava. The people and creatures are the
// lane's own figures. A page image the recipes do not know still gets the
// scene with a question mark, so an event never shows a placeholder.
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "tools/assetgen/catalog.h"
#include "tools/assetgen/icons.h"
#include "tools/assetgen/style.h"
#include "tools/assetgen/units.h"
#include "tools/assetgen/world.h"

namespace assetgen {

namespace {

// The picture's size and the row the scene's ground starts at, which leaves 12 rows (48 to 59)
// below the feet for water, mud or lava.
constexpr int W = 80, H = 60, GROUND = 48;

// A lane figure standing with its feet on `ground` at x `cx` (enemies face
// left, roles right; `flip` turns it round).
void figure(Canvas& c, const std::string& id, int cx, int ground, SheetRow row = SheetRow::Idle,
            int frame = 1, bool flip = false) {
    // The frame is cropped before it is placed, because the position is worked out from its width
    // and height. A crop of 20 x 24 at cx 40 and ground 48 covers x 30 to 49 and y 24 to 47, so
    // its lowest row is the one just above the ground.
    Canvas f = cropped(unit_frame(id, row, frame));
    if (flip) f = f.mirrored();
    c.draw(f, cx - f.w / 2, ground - f.h);
}

// Two letters, the smaller one up and to the right of the larger, as over a sleeper's head.
void zz(Canvas& c, int x, int y) {
    sign(c, "###|..#|.#.|###", x, y, hex(0xF0F0FF));
    sign(c, "##|.#|##", x + 4, y - 4, hex(0xF0F0FF));
}

// Draws one mark per call. The empty fifth row of the pattern is the gap above the dot.
void question_marks(Canvas& c, int x, int y) {
    outlined_sign(c, ".##.|#..#|..#.|.#..|....|.#..", x, y, hex(0xF8E070), INK);
}

// The rim goes down first and is one pixel larger on each side, so an edge of it stays visible
// round the water. Only the width varies: w 40 at cx 40 and y 44 gives water from x 20 to 59 and y
// 44 to 50, which reaches over the ground line at 48.
void pool(Canvas& c, int cx, int y, int w, Argb water) {
    c.ellipse(cx - w / 2 - 1, y - 1, w + 2, 9, hex(0x5A4A3A));
    c.ellipse(cx - w / 2, y, w, 7, water);
    c.fill_rect(cx - w / 4, y + 2, w / 5, 1, mix(water, hex(0xFFFFFF), 0.6));
    c.fill_rect(cx + w / 8, y + 4, w / 6, 1, mix(water, hex(0xFFFFFF), 0.5));
}

// Puffs stand 8 apart starting at cx - 8, so a row is centred on cx when n is 3: for cx 40 and top
// 14 they are at x 32, 40 and 48, the middle one 4 lower. Each has a smaller, fainter circle above
// it.
void steam(Canvas& c, int cx, int top, int n) {
    for (int i = 0; i < n; ++i) {
        const int x = cx - 8 + i * 8, y = top + (i % 2) * 4;
        c.circle(x, y + 8, 3, hex(0xFFFFFF, 110));
        c.circle(x + 2, y + 3, 2.5, hex(0xFFFFFF, 80));
    }
}

// x is the leftmost stem. Four stems follow at steps of 3, alternately 14 and 10 high, and the
// shorter ones lean a pixel to the right; each brown head moves with the tip of its stem.
void reed_clump(Canvas& c, int x, int ground) {
    for (int i = 0; i < 4; ++i) {
        const int rx = x + i * 3, top = ground - 14 + (i % 2) * 4;
        c.line(rx, ground, rx + (i % 2), top, hex(0x6A8A3A));
        c.fill_rect(rx + (i % 2), top - 3, 2, 4, hex(0x8A5A2A));
    }
}

// The glow is drawn before the stone so that it stays behind it. Its circles shrink from radius 26
// to 11 while their alpha grows from 24 to 66, which makes the light strongest near the shrine.
void shrine(Canvas& c, int cx, int ground, bool niche, bool glow) {
    const Argb stone = hex(0x8A8A7A), moss = hex(0x5D8A44);
    if (glow)
        for (int r = 0; r < 4; ++r)
            c.circle(cx, ground - 14, 26 - r * 5, hex(0xFFF0A0, 24 + r * 14));
    c.fill_rect(cx - 10, ground - 18, 20, 18, stone);
    c.fill_rect(cx - 13, ground - 22, 26, 5, shade(stone, 0.8)); // roof
    c.fill_rect(cx - 9, ground - 25, 18, 3, shade(stone, 0.7));
    c.fill_rect(cx - 12, ground - 22, 8, 2, moss);
    c.fill_rect(cx + 5, ground - 25, 6, 2, moss);
    c.fill_rect(cx - 7, ground - 5, 14, 5, shade(stone, 1.15)); // altar
    c.set(cx - 4, ground - 6, hex(0xA8E8FF));
    c.set(cx + 2, ground - 6, hex(0xA8E8FF));
    // The niche lies inside the 20 pixel wide body and ends above the altar, with the card set one
    // pixel or more in from its sides.
    if (niche) {
        c.fill_rect(cx - 5, ground - 16, 10, 10, hex(0x2A2420));
        c.fill_rect(cx - 3, ground - 15, 6, 8, hex(0x8B6A3E)); // a card in it
        c.fill_rect(cx - 2, ground - 14, 4, 6, hex(0x4A3422));
        c.set(cx, ground - 11, hex(0xF0D080));
    }
    // The dark edges lie on the body's own outermost columns, cx - 10 and cx + 9, and stop at the
    // row where the altar begins.
    c.fill_rect(cx - 10, ground - 18, 1, 13, INK);
    c.fill_rect(cx + 9, ground - 18, 1, 13, INK);
}

// y is the top of the stone; the three pale strokes above it, from y - 6 to y - 2, show that it is
// coming down.
void falling_stone(Canvas& c, int cx, int y) {
    c.ellipse(cx - 4, y, 8, 7, hex(0x9A9A92));
    c.ellipse(cx - 2, y + 1, 3, 2, hex(0xC8C8C0));
    for (int k = 0; k < 3; ++k)
        c.line(cx - 3 + k * 3, y - 6, cx - 3 + k * 3, y - 2, hex(0xFFFFFF, 150));
}

// Both ellipses are twice h high, so their centres lie on the ground line and the floor has to be
// filled last to hide the lower halves and leave an arch. With w 36, h 28 and cx 40 the mouth runs
// from x 22 to 57 and starts at y 20. Anything in the cave must be drawn after this call.
void cave(Canvas& c, int cx, int ground, int w, int h) {
    c.ellipse(cx - w / 2 - 4, ground - h - 4, w + 8, 2 * h + 8, hex(0x5A4A40));
    c.ellipse(cx - w / 2, ground - h, w, 2 * h, hex(0x1A1012));
    c.fill_rect(0, ground, W, H - ground, hex(0x4A3A30));
}

// n is an upper limit for the sparks that show, since two can land on the same pixel. The box
// should lie within the cave's mouth, which this function does not check.
void embers(Canvas& c, int x0, int x1, int y0, int y1, const std::string& seed, int n) {
    Dice d(seed);
    for (int i = 0; i < n; ++i)
        c.set(d.range(x0, x1), d.range(y0, y1), d.range(0, 1) ? hex(0xF08A28) : hex(0xF8D048));
}

// Halving before doubling keeps both widths even, and so centred on cx. For h 14 the outer flame
// is 8 wide (14 / 3 is 4, doubled) and the inner one 4 wide and 9 high; both end at the ground.
void flame(Canvas& c, int cx, int ground, int h) {
    c.ellipse(cx - h / 3, ground - h, 2 * (h / 3), h, hex(0xF08A28));
    c.ellipse(cx - h / 5, ground - h * 2 / 3, 2 * (h / 5), h * 2 / 3, hex(0xF8D048));
}

// A flame with eyes: their height follows h, but their spacing is fixed, so a much smaller h would
// push them outside the yellow core.
void spirit(Canvas& c, int cx, int ground, int h) {
    flame(c, cx, ground, h);
    c.fill_rect(cx - 3, ground - h / 2 - 2, 2, 2, INK); // eyes
    c.fill_rect(cx + 2, ground - h / 2 - 2, 2, 2, INK);
}

// The chest is built on a canvas of its own so that the outline follows its shape and not the
// backdrop. x is the left edge, not the centre.
void chest(Canvas& c, int x, int ground, bool open, int sunk = 0) {
    const Argb wood = hex(0x8A5A32), band = hex(0xC8A040);
    Canvas box(18, 16);
    box.fill_rect(0, 6, 18, 10, wood);
    box.fill_rect(0, 6, 18, 1, shade(wood, 1.2));
    box.fill_rect(0, 10, 18, 1, band);
    box.fill_rect(8, 8, 2, 4, band);
    // An open lid sits at the top of the box with two dark rows under it; a closed one starts two
    // rows lower and covers the body's bright top row.
    if (open) {
        box.fill_rect(1, 0, 16, 4, shade(wood, 0.8));
        box.fill_rect(2, 4, 14, 2, hex(0x2A1810));
    } else {
        box.fill_rect(0, 2, 18, 5, shade(wood, 0.9));
        box.fill_rect(0, 2, 18, 1, shade(wood, 1.2));
    }
    box.outline(INK);
    // A canvas shorter than the box drops the rows at its foot, which makes the chest look sunk.
    // With sunk 5 and ground 50, 11 of 16 rows remain, at y 39 to 49. The value has to stay below
    // 16 for anything to be left.
    Canvas part(box.w, box.h - sunk);
    part.draw(box, 0, 0);
    c.draw(part, x, ground - part.h);
}

// The halo comes first and is centred on y + 6, the middle of the 12 rows of the card. The dark
// rectangle is one pixel larger on every side and so becomes the card's outline.
void card_floating(Canvas& c, int cx, int y, Argb rim) {
    for (int r = 0; r < 3; ++r)
        c.circle(cx, y + 6, 11 - r * 3, with_alpha(rim, 40 + r * 30));
    c.fill_rect(cx - 5, y - 1, 10, 14, INK);
    c.fill_rect(cx - 4, y, 8, 12, rim);
    c.fill_rect(cx - 3, y + 1, 6, 10, hex(0x3A2A52));
    c.fill_rect(cx - 1, y + 4, 2, 3, mix(rim, hex(0xFFFFFF), 0.5));
}

// x is the left edge. The three bushes are 16 wide but 12 apart, so each overlaps the next by 4
// and the group covers 40 pixels: from 18 it reaches to 57.
void bushes(Canvas& c, int x, int ground) {
    for (int i = 0; i < 3; ++i)
        c.ellipse(x + i * 12, ground - 12 + (i % 2) * 2, 16, 13,
                  i % 2 ? hex(0x3E7A30) : hex(0x4F8F3A));
    c.set(x + 8, ground - 8, hex(0xE05050));
    c.set(x + 26, ground - 6, hex(0xE05050));
}

// The ellipse is centred on the ground line, half above and half below. Its alpha is below 255, as
// jelly should let what lies behind it through.
void jelly(Canvas& c, int cx, int ground, int w) {
    c.ellipse(cx - w / 2, ground - 6, w, 12, hex(0x9AE0A8, 210));
    c.ellipse(cx - w / 2 + 4, ground - 5, w - 8, 6, hex(0xC8F8D0, 160));
    c.set(cx + 3, ground - 1, hex(0xFFF4A0));
    c.set(cx + 4, ground - 1, hex(0xFFFFFF));
}

void jar(Canvas& c, int cx, int ground, bool open) {
    c.ellipse(cx - 5, ground - 11, 10, 11, hex(0xB87A48));
    c.fill_rect(cx - 3, ground - 14, 6, 3, hex(0xA86A38));
    if (!open) c.fill_rect(cx - 4, ground - 15, 8, 2, hex(0x6A4428));
    c.fill_rect(cx - 5, ground - 6, 10, 1, hex(0x8A5A32));
}

// The hull loses one pixel on each side per row, from 36 wide at the deck to 18 at the keel, and
// every third row is darker to suggest planks.
void boat(Canvas& c, int cx, int ground, bool broken) {
    const Argb wood = hex(0x7A5232);
    for (int y = 0; y < 10; ++y) {
        const int half = 18 - y;
        c.fill_rect(cx - half, ground - 10 + y, 2 * half, 1, y % 3 ? wood : shade(wood, 0.8));
    }
    c.fill_rect(cx - 2, ground - 30, 2, 20, shade(wood, 0.9)); // the mast
    if (broken) {
        c.fill_rect(cx - 2, ground - 30, 2, 6, 0);
        c.line(cx, ground - 24, cx + 10, ground - 30, shade(wood, 0.9));
        c.fill_rect(cx + 4, ground - 10, 5, 4, hex(0x1A1010)); // a hole
    } else {
        c.fill_rect(cx, ground - 28, 12, 12, hex(0xE8E0D0, 200));
    }
}

// x is the left edge of the 10 pixel wide crate. When it is open, the lid hovers over the box with
// one row left free between them.
void crate(Canvas& c, int x, int ground, bool open) {
    c.fill_rect(x, ground - 9, 10, 9, hex(0x9A6A42));
    c.frame(x, ground - 9, 10, 9, hex(0x5E3E22));
    c.line(x, ground - 9, x + 9, ground - 1, hex(0x5E3E22));
    if (open) c.fill_rect(x + 1, ground - 12, 8, 2, hex(0x9A6A42));
}

// The ellipse is two rows higher than the distance from its top to the ground, so the stone sinks
// in a little: w 30 gives 22 + 2 rows, y 26 to 49 on ground 48.
void boulder(Canvas& c, int cx, int ground, int w) {
    c.ellipse(cx - w / 2, ground - w * 3 / 4, w, w * 3 / 4 + 2, hex(0x8A8A88));
    c.ellipse(cx - w / 4, ground - w * 3 / 4 + 2, w / 3, w / 5, hex(0xB0B0AC));
    c.line(cx, ground - w / 2, cx + 4, ground - 4, hex(0x6A6A68));
}

// The step of 5 modulo 16 scatters the coins without random numbers: offsets 0, 5, 10, then 15, 4,
// 9, then 14, 3, 8. Every three coins the heap rises by 3, so 9 coins make three layers, 21 pixels
// wide at most.
void coins(Canvas& c, int x, int ground, int n) {
    for (int i = 0; i < n; ++i) {
        const int cx = x + (i * 5) % 16, y = ground - 4 - (i / 3) * 3;
        c.ellipse(cx, y, 6, 4, hex(0xE8B830));
        c.set(cx + 2, y + 1, hex(0xF8E070));
    }
}

// Each row is two pixels wider than the one above, from 1 at the tip to 31 at the foot, so a tent
// needs 15 pixels free on both sides of cx.
void tent(Canvas& c, int cx, int ground, Argb cloth) {
    for (int y = 0; y < 16; ++y)
        c.fill_rect(cx - y, ground - 16 + y, 2 * y + 1, 1, y % 4 ? cloth : shade(cloth, 0.85));
    c.fill_rect(cx - 2, ground - 7, 5, 7, shade(cloth, 0.4));
    c.line(cx, ground - 20, cx, ground - 16, hex(0x6A4428));
}

// Puffs are drawn from the bottom up, swaying between 1 left and 2 right, and grow wider and
// fainter as they rise. For h 34 the last one has i 32, radius 7 and alpha 54. An h above 52 would
// take the alpha below zero.
void smoke_column(Canvas& c, int x, int top, int h) {
    for (int i = 0; i < h; i += 4)
        c.circle(x + (i / 4 % 2 ? 2 : -1), top + h - i, 3 + i / 8, hex(0xD0D0D8, 150 - i * 3));
}

void raft(Canvas& c, int cx, int ground) {
    c.fill_rect(cx - 14, ground - 3, 28, 4, hex(0x9A6A42));
    for (int k = -14; k < 14; k += 4)
        c.fill_rect(cx + k, ground - 3, 1, 4, hex(0x6A4428));
    // The water is filled across the whole width after the planks and covers their lowest row,
    // leaving a deck three rows high. That is why riders are placed at ground - 3, and why the
    // raft is drawn before them.
    c.fill_rect(0, ground, W, H - ground, hex(0x3C8FB0));
    c.fill_rect(cx - 18, ground + 1, 6, 1, hex(0xA8E0F8));
    c.fill_rect(cx + 12, ground + 3, 8, 1, hex(0xA8E0F8));
}

void bowl(Canvas& c, int cx, int ground) {
    c.ellipse(cx - 12, ground - 12, 24, 8, hex(0xE8C890));
    c.ellipse(cx - 10, ground - 11, 20, 5, hex(0xC8783A));
    for (int y = 0; y < 8; ++y) {
        // Integer division gives the bowl its round belly: y 0 to 7 yields half widths of 12, 12,
        // 12, 11, 10, 8, 6 and 4.
        const int half = 12 - y * y / 6;
        c.fill_rect(cx - half, ground - 8 + y, 2 * half, 1, hex(0x8A6A9A));
    }
    c.fill_rect(cx - 4, ground - 10, 5, 2, hex(0xF0E0C0)); // a fish
    steam(c, cx, ground - 30, 3);
}

// The fill starts two rows above the ground line and spans the picture, so it has to come before
// whatever is stuck in it.
void mud(Canvas& c, int ground) {
    c.fill_rect(0, ground - 2, W, H - ground + 2, hex(0x5A4630));
    c.ellipse(10, ground - 4, 60, 8, hex(0x6A5438));
    c.set(20, ground, hex(0x8A7450));
    c.set(52, ground + 2, hex(0x8A7450));
}

// The dots of the trail alternate between two rows and lead to the red cross at the right. The
// rolled ends stand one pixel above and below the sheet.
void paper_map(Canvas& c, int cx, int y) {
    c.fill_rect(cx - 9, y, 18, 12, hex(0xE8D8A8));
    c.fill_rect(cx - 10, y - 1, 2, 14, hex(0xC8A870));
    c.fill_rect(cx + 8, y - 1, 2, 14, hex(0xC8A870));
    for (int i = 0; i < 10; i += 2)
        c.set(cx - 6 + i, y + 7 - (i / 2) % 2, hex(0x8A5A34));
    sign(c, "#.#|.#.|#.#", cx + 4, y + 2, hex(0xD03030));
}

void black_rocks(Canvas& c, int cx, int ground) {
    // Two heaps of jagged dark stone with pale edges where the light falls.
    const Argb rock = hex(0x2A2A34), edge = hex(0x4A4A5A);
    for (const auto& [x0, w, h] : {std::tuple{cx - 34, 20, 16}, std::tuple{cx + 12, 22, 20}}) {
        // The seed contains the heap's left edge, so the two heaps get different outlines; moving
        // cx changes their shapes as well as their place.
        Dice d("rock-" + std::to_string(x0));
        for (int x = 0; x < w; ++x) {
            // The top is highest at the middle and falls to about half the height at the sides,
            // with a little roughness added. For w 20, h 16 and ground 48, before the roughness,
            // it is y 32 at the middle and y 40 at the left edge (10 * 16 / 20 is 8 lower).
            const int top = ground - h + std::abs(x - w / 2) * h / w + d.range(0, 2);
            c.fill_rect(x0 + x, top, 1, ground - top, rock);
            c.set(x0 + x, top, edge);
        }
    }
    c.ellipse(cx - 18, ground - 8, 10, 9, hex(0x34343E));
}

void eyes(Canvas& c, int x, int y) {
    c.set(x, y, hex(0xB9F5D0));
    c.set(x + 3, y, hex(0xB9F5D0));
}

void lava_crack(Canvas& c, int cx, int ground, int w) {
    // The floor is repainted over the full width first, so a cart or figure has to be drawn after
    // the crack.
    c.fill_rect(0, ground, W, H - ground, hex(0x3A2E2A));
    for (int y = 0; y < H - ground; ++y) {
        // The crack narrows by a pixel on each side per row but never closes, as half stays at
        // least 1: w 12 gives 6, 5, 4, 3, 2, 1, 1 and so on. Odd rows shift one pixel right to
        // make the edges jagged.
        const int half = std::max(1, w / 2 - y);
        c.fill_rect(cx - half + (y % 2), ground + y, 2 * half, 1,
                    y < 3 ? hex(0xF8D048) : hex(0xF06A28));
    }
    for (int r = 0; r < 3; ++r)
        c.circle(cx, ground, w / 2 + 6 - r * 3, hex(0xF08A28, 30 + r * 20));
}

// The tilt lowers the body, the sacks and the left wheel but not the right wheel. With tilt 4 the
// left wheel's centre comes to lie on the ground line, so its lower half hangs in the crack; tilt
// 0 stands level.
void cart(Canvas& c, int cx, int ground, int tilt) {
    const Argb wood = hex(0x9A6A42);
    c.fill_rect(cx - 12, ground - 14 + tilt, 24, 8, wood);
    c.fill_rect(cx - 12, ground - 14 + tilt, 24, 1, shade(wood, 1.2));
    c.fill_rect(cx - 10, ground - 19 + tilt, 8, 5, hex(0xC8A870)); // sacks
    c.fill_rect(cx, ground - 18 + tilt, 7, 4, hex(0xB08850));
    c.circle(cx - 7, ground - 4 + tilt, 4, hex(0x5E3E22));
    c.circle(cx - 7, ground - 4 + tilt, 2, wood);
    c.circle(cx + 8, ground - 4, 4, hex(0x5E3E22));
    c.circle(cx + 8, ground - 4, 2, wood);
}

// x is the centre of the first figure, the others follow 12 and 24 to the right, and each is drawn
// over the one before it.
void party(Canvas& c, int x, int ground) {
    figure(c, "101", x, ground);
    figure(c, "102", x + 12, ground);
    figure(c, "103", x + 24, ground);
}

using Recipe = std::function<void(Canvas&)>;

// The page images by name, each with its event's scene.
struct Page {
    // Used in place of the scene from the event table whenever the page has a recipe.
    const char* scene;
    // Draws on a canvas that already holds the backdrop; the border is added afterwards by
    // event_picture.
    Recipe draw;
};

const std::map<std::string, Page>& pages() {
    // Built on the first call and shared from then on. Within a recipe the calls run from back to
    // front: what repaints the floor or a large area comes first, figures and floating things
    // after it.
    static const std::map<std::string, Page> all = {
        // Marsh Spring.
        {"15001-1",
         {"2",
          [](Canvas& c) {
              pool(c, 40, GROUND - 4, 40, hex(0x6AC0C8));
              steam(c, 40, 14, 3);
              reed_clump(c, 8, GROUND);
              reed_clump(c, 64, GROUND);
          }}},
        // Mossy Shrine.
        {"15002-1", {"1", [](Canvas& c) { shrine(c, 40, GROUND, false, false); }}},
        {"15002-2",
         {"1",
          [](Canvas& c) {
              shrine(c, 40, GROUND, false, false);
              // The stone hangs just to the right above the hurt figure, which stands at x 18 in
              // front of the shrine's left side.
              falling_stone(c, 22, 24);
              figure(c, "103", 18, GROUND, SheetRow::Hurt, 1);
          }}},
        {"15002-3",
         {"1",
          [](Canvas& c) {
              shrine(c, 40, GROUND, false, true);
              party(c, 10, GROUND);
          }}},
        {"15002-4", {"1", [](Canvas& c) { shrine(c, 40, GROUND, true, true); }}},
        {"empty-sacred-rewards",
         {"1",
          [](Canvas& c) {
              // An empty niche with a cobweb.
              c.fill_rect(24, 12, 32, 34, hex(0x7A7A6A));
              c.fill_rect(30, 18, 20, 22, hex(0x2A2420));
              c.line(30, 18, 38, 26, hex(0xD8D8D8, 160));
              c.line(38, 18, 30, 26, hex(0xD8D8D8, 120));
              c.line(30, 22, 36, 18, hex(0xD8D8D8, 120));
              c.fill_rect(24, 46, 32, 2, hex(0x5A5A4A));
          }}},
        // Ember Cave.
        {"15003-1",
         {"3",
          [](Canvas& c) {
              cave(c, 40, GROUND, 36, 28);
              // The box for the sparks stays inside the mouth, which cave has just laid out from x
              // 22 to 57.
              embers(c, 26, 54, 26, 46, "cave-1", 22);
              for (int k = 0; k < 3; ++k)
                  c.line(30 + k * 8, 16, 32 + k * 8, 10, hex(0xF8A048, 120));
          }}},
        {"15003-2",
         {"3",
          [](Canvas& c) {
              cave(c, 40, GROUND, 36, 28);
              embers(c, 30, 50, 40, 46, "cave-2", 5);
              smoke_column(c, 40, 10, 30);
          }}},
        {"15003-3",
         {"3",
          [](Canvas& c) {
              // This wider mouth takes up most of the picture, x 8 to 71 from y 8 down, so the
              // party seems to stand within the cave.
              cave(c, 40, GROUND, 64, 40);
              embers(c, 10, 70, 10, 46, "ash", 10);
              Dice d("ash-grey");
              for (int i = 0; i < 30; ++i)
                  c.set(d.range(10, 70), d.range(8, 46), hex(0xB0A8A0));
              party(c, 22, GROUND);
          }}},
        {"15003-4",
         {"3",
          [](Canvas& c) {
              cave(c, 40, GROUND, 64, 40);
              spirit(c, 28, GROUND - 2, 22);
              chest(c, 44, GROUND, false);
          }}},
        {"15003-7",
         {"3",
          [](Canvas& c) {
              cave(c, 40, GROUND, 64, 40);
              spirit(c, 26, GROUND - 2, 22);
              flame(c, 50, GROUND, 14);
              card_floating(c, 50, 18, rarity_colour("epic"));
          }}},
        {"15003-8",
         {"3",
          [](Canvas& c) {
              cave(c, 40, GROUND, 64, 40);
              spirit(c, 26, GROUND - 2, 28);
              card_floating(c, 52, 16, rarity_colour("legendary"));
          }}},
        // Jelly Pond.
        {"15004-1",
         {"1",
          [](Canvas& c) {
              bushes(c, 18, GROUND);
              question_marks(c, 30, 18);
              question_marks(c, 50, 14);
          }}},
        {"15004-2",
         {"1",
          [](Canvas& c) {
              jelly(c, 40, GROUND - 2, 50);
              figure(c, "8001", 14, GROUND);
              figure(c, "8002", 66, GROUND);
              zz(c, 18, 28);
              zz(c, 70, 28);
          }}},
        {"15004-3",
         {"1",
          [](Canvas& c) {
              jelly(c, 40, GROUND - 2, 50);
              figure(c, "8001", 24, GROUND, SheetRow::Attack, 1);
              figure(c, "8002", 44, GROUND, SheetRow::Attack, 2);
              figure(c, "8003", 62, GROUND, SheetRow::Attack, 1);
          }}},
        {"15004-4",
         {"1",
          [](Canvas& c) {
              jelly(c, 40, GROUND - 2, 56);
              jar(c, 40, GROUND, false);
          }}},
        {"15004-6",
         {"1",
          [](Canvas& c) {
              jelly(c, 40, GROUND - 2, 56);
              jar(c, 40, GROUND, true);
              card_floating(c, 40, 12, rarity_colour("rare"));
          }}},
        // Shipwreck.
        {"15005-1",
         {"2",
          [](Canvas& c) {
              boat(c, 38, GROUND, true);
              crate(c, 60, GROUND, false);
              crate(c, 8, GROUND, false);
          }}},
        {"15005-2",
         {"2",
          [](Canvas& c) {
              boat(c, 46, GROUND, true);
              // A loose plank in the air, with strokes above it like those of falling_stone, over
              // the party on the left.
              c.fill_rect(14, 14, 16, 3, hex(0x7A5232));
              for (int k = 0; k < 3; ++k)
                  c.line(16 + k * 5, 8, 16 + k * 5, 12, hex(0xFFFFFF, 150));
              party(c, 10, GROUND);
          }}},
        {"15005-3",
         {"2",
          [](Canvas& c) {
              boat(c, 50, GROUND, true);
              crate(c, 14, GROUND, true);
              crate(c, 28, GROUND, true);
          }}},
        // Trapped Goblin.
        {"15006-1",
         {"1",
          [](Canvas& c) {
              figure(c, "8601", 34, GROUND, SheetRow::Hurt, 1);
              // The boulder is drawn after the goblin and starts at x 33, so it covers the
              // figure's right side and pins it down.
              boulder(c, 48, GROUND, 30);
          }}},
        {"15006-2",
         {"1",
          [](Canvas& c) {
              boulder(c, 62, GROUND, 22);
              figure(c, "8601", 40, GROUND, SheetRow::Skill, 1);
              coins(c, 20, GROUND, 5);
          }}},
        {"15006-3",
         {"1",
          [](Canvas& c) {
              // The goblin is gone; four short dark marks on the ground lead away to the left of
              // the stone.
              boulder(c, 44, GROUND, 30);
              for (int i = 0; i < 4; ++i)
                  c.fill_rect(6 + i * 6, GROUND + 2 + (i % 2), 2, 1, hex(0x3A5A2A));
          }}},
        // The goblin camp.
        {"15007-1",
         {"1",
          [](Canvas& c) {
              bushes(c, 6, GROUND);
              bushes(c, 44, GROUND);
              smoke_column(c, 46, 4, 34);
              tent(c, 30, GROUND - 8, hex(0x8A6A3A));
          }}},
        {"15007-2",
         {"1",
          [](Canvas& c) {
              tent(c, 62, GROUND, hex(0x8A6A3A));
              coins(c, 34, GROUND, 8);
              crate(c, 44, GROUND, true);
              // The first frame of the death row serves as a sleeper here, which the letters above
              // it make clear.
              figure(c, "8603", 20, GROUND, SheetRow::Death, 0);
              zz(c, 20, 24);
          }}},
        {"15007-3",
         {"1",
          [](Canvas& c) {
              tent(c, 40, GROUND, hex(0x8A6A3A));
              figure(c, "8011", 20, GROUND, SheetRow::Attack, 1);
              figure(c, "8603", 60, GROUND, SheetRow::Attack, 2);
              outlined_sign(c, "#|#|#|.|#", 40, 12, hex(0xF8E070), INK);
          }}},
        {"15007-4",
         {"1",
          [](Canvas& c) {
              tent(c, 16, GROUND, hex(0x8A6A3A));
              tent(c, 64, GROUND, hex(0x7A5A34));
              coins(c, 34, GROUND, 9);
              crate(c, 30, GROUND - 6, false);
              // The 16 pixel icon is placed by its top left corner, so GROUND - 16 stands it on
              // the ground.
              c.draw(material("5003", 16), 44, GROUND - 16);
          }}},
        // Murloc Peddler.
        {"15008-1",
         {"2",
          [](Canvas& c) {
              raft(c, 44, GROUND);
              figure(c, "8204", 44, GROUND - 3, SheetRow::Skill, 1);
              crate(c, 56, GROUND - 3, false);
          }}},
        {"15008-2", {"2", [](Canvas& c) { bowl(c, 40, GROUND); }}},
        {"15008-3",
         {"2",
          [](Canvas& c) {
              raft(c, 44, GROUND);
              figure(c, "8204", 54, GROUND - 3);
              card_floating(c, 32, 18, rarity_colour("epic"));
              c.line(24, 16, 28, 22, hex(0xF8E848));
              c.line(40, 14, 36, 20, hex(0xF8E848));
          }}},
        // Rusty Chest.
        {"15009-1",
         {"2",
          [](Canvas& c) {
              mud(c, GROUND);
              chest(c, 31, GROUND + 2, false, 5);
          }}},
        {"15009-2",
         {"2",
          [](Canvas& c) {
              mud(c, GROUND);
              chest(c, 31, GROUND + 2, true, 5);
              paper_map(c, 40, 16);
          }}},
        {"15009-3",
         {"2",
          [](Canvas& c) {
              mud(c, GROUND);
              // With 12 of 16 rows cut off, just the top of the closed lid is left above the mud,
              // and two specks of mud lie beside it.
              chest(c, 31, GROUND + 2, false, 12);
              c.circle(24, GROUND - 1, 1.5, hex(0x8A7450));
              c.circle(54, GROUND, 1.5, hex(0x8A7450));
          }}},
        // Spring of Shadows.
        {"15010-1",
         {"3",
          [](Canvas& c) {
              black_rocks(c, 40, GROUND);
              pool(c, 40, GROUND - 4, 30, hex(0x7AD8E8));
          }}},
        {"15010-2",
         {"3",
          [](Canvas& c) {
              black_rocks(c, 40, GROUND);
              pool(c, 40, GROUND - 4, 30, hex(0x7AD8E8));
              eyes(c, 16, 36);
              eyes(c, 58, 32);
          }}},
        {"15010-3",
         {"3",
          [](Canvas& c) {
              black_rocks(c, 40, GROUND);
              pool(c, 40, GROUND - 4, 30, hex(0x7AD8E8));
              c.fill_rect(4, GROUND - 2, 24, 3, hex(0x14141C, 180));
              c.fill_rect(52, GROUND - 2, 26, 3, hex(0x14141C, 180));
              eyes(c, 14, 36);
              eyes(c, 60, 30);
              eyes(c, 34, 24);
          }}},
        {"15010-4",
         {"3",
          [](Canvas& c) {
              pool(c, 40, GROUND - 4, 24, hex(0x7AD8E8));
              figure(c, "8401", 14, GROUND);
              figure(c, "8402", 64, GROUND);
              // This figure's feet are at y 40, above the water's first row at 44, so it appears
              // to stand behind the pool.
              figure(c, "8403", 40, GROUND - 8);
          }}},
        {"15010-5",
         {"3",
          [](Canvas& c) {
              black_rocks(c, 40, GROUND);
              pool(c, 40, GROUND - 4, 30, hex(0x9AE8F0));
              c.circle(66, 10, 5, hex(0xF2F0DC));
          }}},
        // Stuck Cart.
        {"15011-1",
         {"3",
          [](Canvas& c) {
              lava_crack(c, 44, GROUND, 12);
              cart(c, 44, GROUND, 4);
              figure(c, "901", 16, GROUND);
              question_marks(c, 16, 14);
          }}},
        {"15011-2",
         {"3",
          [](Canvas& c) {
              // The crack now lies at the left and the cart stands level beside it, free of the
              // lava.
              lava_crack(c, 14, GROUND, 8);
              cart(c, 48, GROUND, 0);
              figure(c, "901", 70, GROUND, SheetRow::Skill, 1);
          }}},
        {"15011-3",
         {"3",
          [](Canvas& c) {
              lava_crack(c, 40, GROUND, 16);
              figure(c, "901", 66, GROUND, SheetRow::Walk, 1);
          }}},
    };
    return all;
}

Canvas event_picture(const std::string& name, const std::string& eventScene) {
    auto it = pages().find(name);
    // A known page keeps its recipe's scene whatever the event table says; the event's scene
    // matters just for pages without a recipe.
    const std::string scene = it != pages().end() ? it->second.scene : eventScene;
    // Seeding with the page's name lets pages that share a scene show different stretches of it.
    Dice d("event-" + name);
    Canvas c = backdrop_window(scene, d.range(0, 287), 70, W, H);
    if (it != pages().end())
        it->second.draw(c);
    else
        question_marks(c, W / 2, H / 2);
    // The border comes last because water, mud and lava are filled right up to the picture's
    // edges.
    c.frame(0, 0, W, H, INK);
    return c;
}

} // namespace

void add_event_picture_assets(Catalog& cat, const Tables& tables) {
    // Each page image once, with the scene of the first event that names it.
    std::map<std::string, std::string> images;
    for (const auto& [id, row] : tables.events.items()) {
        // Scene "1" stands in when sceneType is missing, is no array, is empty or does not begin
        // with a string. Of several scenes the first one counts.
        std::string scene = "1";
        if (row.contains("sceneType") && row["sceneType"].is_array() && !row["sceneType"].empty() &&
            row["sceneType"][0].is_string())
            scene = row["sceneType"][0].get<std::string>();
        // Events without a page object have no pictures to make.
        if (!row.contains("evt") || !row["evt"].is_object()) continue;
        for (const auto& [pageId, page] : row["evt"].items()) {
            const std::string img = page.is_object() ? page.value("img", std::string()) : "";
            // emplace leaves an existing entry alone, so a picture named by several events keeps
            // the first scene. A page that is no object, or names no image, adds nothing.
            if (!img.empty()) images.emplace(img, scene);
        }
    }
    // The recipe holds its own copies of the name and scene, because it runs long after this local
    // map is gone.
    for (const auto& [img, scene] : images)
        cat.image("Assets/Images/Battle/EventDialog/EventImage/" + img,
                  [img = img, scene = scene] { return event_picture(img, scene); });
}

} // namespace assetgen
