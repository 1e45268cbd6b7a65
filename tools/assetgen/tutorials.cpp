// The tutorial pages' diagrams (112 x 63, the frame the tutorial dialog
// shows them in): a sketch of the place each page explains, built from the
// game's own pictures (figures, heads, skill and buff icons, road tiles,
// map cards, medals, props), with a pointer where the player acts and an
// arrow where something moves. The pages name their picture in the
// tutorial table ("img"); a name the recipes do not know gets the generic
// sketch of a screen, so no page shows a placeholder.
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "tools/assetgen/catalog.h"
#include "tools/assetgen/icons.h"
#include "tools/assetgen/signs.h"
#include "tools/assetgen/style.h"
#include "tools/assetgen/units.h"
#include "tools/assetgen/world.h"

namespace assetgen {

namespace {

// The recipes place things with plain numbers made for this size: a plate of 104 x 55 at (4, 4)
// leaves four pixels on each side. Changing W or H means moving those too.
constexpr int W = 112, H = 63;
constexpr Argb LIGHT = hex(0xF8E070);

// The pictures of other families a diagram shows, drawn when it is.
using Parts = std::map<std::string, Catalog::Draw>;

// Runs the stored drawing function on each call and keeps no result, so asking twice draws twice.
// An unknown path gives a default Canvas instead of an error, so a wrong path shows up only as a
// gap in the diagram.
Canvas part(const Parts& parts, const std::string& path) {
    auto it = parts.find(path);
    return it == parts.end() ? Canvas() : it->second();
}

// A tapping hand (a pointer) with its tip at (x, y).
void pointer(Canvas& c, int x, int y) {
    // The mask is nine rows high; the spare rows below leave room for the outline.
    Canvas p(9, 11);
    sign(
        p,
        "..#......|..##.....|..###....|..####...|..#####..|..######.|..####...|..#.##...|......##.",
        0, 0, hex(0xFFFFFF));
    p.outline(INK);
    // The fingertip is in column 2 of the mask's first row, so the shift puts it in column x, one
    // row above y.
    c.draw(p, x - 2, y - 1);
    // Drawn after the hand, so the translucent halo also lies over the fingertip. The half pixels
    // put its centre in the middle of pixel (x, y).
    c.circle(x + 0.5, y + 0.5, 3.5, hex(0xFFFFFF, 70));
}

// A thick arrow from (x0, y) to (x1, y), pointing right or left.
void arrow(Canvas& c, int x0, int x1, int y, Argb colour = LIGHT) {
    // The direction comes from the order of x0 and x1. The shaft loop ends on an exact match, so
    // x0 must lie at least three columns away from x1; otherwise x starts beyond the stop and
    // moves away from it.
    const int dir = x1 > x0 ? 1 : -1;
    for (int x = x0; x != x1 - dir * 3; x += dir)
        c.fill_rect(x, y - 1, 1, 3, colour);
    // The head is four columns with heights 7, 5, 3 and 1, the last on x1 itself. An arrow from 70
    // to 56 has its shaft on columns 70 to 60 and its head on 59 to 56.
    for (int k = 0; k < 4; ++k)
        c.fill_rect(x1 - dir * (3 - k), y - 3 + k, 1, 7 - 2 * k, colour);
}

// A stretch of the lane: backdrop, the ground, the ten slots' marks.
Canvas lane(const std::string& scene, int from) {
    // The recipes pass different values of from with the same scene, so that their pages do not
    // all show the same stretch.
    Canvas c = backdrop_window(scene, from, 80, W, H);
    for (int s = 0; s < 10; ++s) {
        // The extra 2 widens the gap between the two sides. Marks start at 6, 16, 26, 36 and 46,
        // then at 58, 68, 78, 88 and 98; each is 8 wide, so the middle gap is 4 pixels and the
        // others 2.
        const int x = 6 + s * 10 + (s >= 5 ? 2 : 0);
        c.fill_rect(x, 52, 8, 1, hex(0xFFFFFF, 70));
    }
    return c;
}

// The row just below a figure's feet: stand puts the lowest opaque pixel on row 49. The slot marks
// lie a little lower, on row 52, and road tiles start five rows above this line.
constexpr int LANE_GROUND = 50;

// Slot 1 is the one next to the middle on both sides, at 48 for roles and 62 for enemies. Slot 2
// gives 38 and 72, slot 5 gives 8 and 102. The result is a centre for stand, so recipes subtract
// half a picture's width when they draw icons or tiles there.
int slot_x(int slot, bool enemy) {
    // Role slots 1..5 from the middle leftwards, enemy slots rightwards.
    return enemy ? 62 + (slot - 1) * 10 : 48 - (slot - 1) * 10;
}

// cx is the figure's centre and ground the row below its feet, unlike Canvas::draw, which takes
// the top left corner.
void stand(Canvas& c, const std::string& id, int cx, int ground, SheetRow row = SheetRow::Idle,
           int frame = 1) {
    // Cropping removes the clear margin of the frame. Without it the feet would float above the
    // ground by the height of that margin, and the centring would follow the frame instead of the
    // visible figure.
    const Canvas f = cropped(unit_frame(id, row, frame));
    c.draw(f, cx - f.w / 2, ground - f.h);
}

// A dark interface plate like the game's panels.
void plate(Canvas& c, int x, int y, int w, int h) {
    // The fill's alpha is 245, just short of opaque. A plate covers what is already there, so
    // recipes draw it before its contents.
    c.draw(panel(w, h, hex(0x2E2A3E, 245), FRAME), x, y);
}

// Runs after a recipe has finished, so the two outermost pixels on each side belong to the frame:
// an ink ring, then a translucent light ring. Whatever a recipe draws there is covered or tinted.
void screen_frame(Canvas& c) {
    c.frame(0, 0, W, H, INK);
    c.frame(1, 1, W - 2, H - 2, with_alpha(FRAME_LIGHT, 160));
}

// The camp: its backdrop and a building.
Canvas camp(const Parts& parts, const std::string& building, int bx) {
    Canvas c(W, H);
    const Canvas bg = part(parts, "Assets/Images/GUI/bg/home-bg-1");
    // The negative offset picks the part of the backdrop that starts at (60, 90).
    c.draw(bg, -60, -90);
    const Canvas b = part(parts, "Assets/Images/Home/building-" + building);
    // bx is the building's left edge, and its height is subtracted so that its base rests on row
    // 50. A missing picture has no width and is skipped, leaving a camp without a building.
    if (b.w) c.draw(b, bx, 50 - b.h);
    // The grass is painted after the backdrop and hides its lower part. It starts on row 50, the
    // same line as the building's base, and its top row is then lightened.
    c.fill_rect(0, 50, W, H - 50, hex(0x5D8A44));
    c.fill_rect(0, 50, W, 1, hex(0x7DBF5A));
    return c;
}

using Recipe = std::function<Canvas(const Parts&)>;

// The table is a function-local static: built once, on the first call, and then shared, so
// returned iterators stay valid. Keys are the page names of the tutorial table. A key that no page
// uses has no effect, and a repeated key would silently keep only one recipe. Inside a recipe,
// later draws cover earlier ones.
const std::map<std::string, Recipe>& recipes() {
    static const std::map<std::string, Recipe> all = {
        // The camp.
        {"home-1",
         [](const Parts& p) {
             Canvas c = camp(p, "TaskBoard", 30);
             // The plate covers columns 70 to 105 and rows 8 to 37; the task picture, the stars
             // and the coin that follow are placed inside it.
             plate(c, 70, 8, 36, 30);
             c.draw(part(p, "Assets/Images/Home/Dialog/4003/task-bg"), 76, 11);
             c.draw(part(p, "Assets/Images/Home/Dialog/4003/Star"), 79, 30);
             c.draw(part(p, "Assets/Images/Home/Dialog/4003/Star"), 85, 30);
             c.draw(material("coin", 16), 88, 13);
             pointer(c, 44, 34);
             return c;
         }},
        {"home-revive-1",
         [](const Parts& p) {
             Canvas c = camp(p, "Hostel", 60);
             // A role lying down to rest, with its rest count.
             Canvas lying = cropped(unit_frame("102", SheetRow::Death, 3));
             // Placed by its left edge rather than through stand, but with the same rule for the
             // ground: subtracting the height rests the figure on row 50.
             c.draw(lying, 18, 50 - lying.h);
             // Two Z shapes, the second smaller, five columns to the right and four rows higher,
             // so they seem to rise from the sleeper.
             sign(c, "###|..#|.#.|###", 40, 28, hex(0xF0F0FF));
             sign(c, "##|.#|##", 45, 24, hex(0xF0F0FF));
             draw_sign(c, Sign::Moon, 30, 14, true, INK);
             c.draw(material("5002", 16), 84, 8);
             arrow(c, 70, 56, 16);
             return c;
         }},
        {"home-revive-2",
         [](const Parts& p) {
             Canvas c = camp(p, "Workshop", 64);
             stand(c, "902", 36, 50);
             c.draw(panel(30, 14, hex(0xF4ECD8, 240), FRAME_DARK), 46, 10);
             // Single-row masks make dots on the paper: columns 53, 55 and 57, then 63 and 65
             // after a wider gap.
             sign(c, "#.#.#", 53, 16, INK);
             sign(c, "#.#", 63, 16, INK);
             stand(c, "101", 14, 50, SheetRow::Death, 3);
             return c;
         }},
        {"home-mapitem-1",
         [](const Parts& p) {
             Canvas c = lane("3", 40);
             stand(c, "8941", 74, LANE_GROUND, SheetRow::Death, 3);
             c.draw(part(p, "Assets/Images/Props/prop-icon-map"), 40, 16);
             arrow(c, 62, 58, 24);
             return c;
         }},
        {"home-mapitem-2",
         [](const Parts& p) {
             Canvas c(W, H, hex(0x2A2430));
             Canvas map = part(p, "Assets/Images/Home/GUI/4004/map-bg");
             // The offset shows the part of the map that starts at (56, 10). The three icons come
             // afterwards, at columns 16, 50 and 84, so they lie over it.
             c.draw(map, -56, -10);
             for (int k = 0; k < 3; ++k)
                 c.draw(part(p, "Assets/Images/Props/prop-icon-map"), 16 + k * 34, 42);
             return c;
         }},
        {"home-medalitem-1",
         [](const Parts& p) {
             Canvas c = camp(p, "Carriage", 70);
             c.draw(enlarge(part(p, "Assets/Images/GUI/medal/medal-adv-unlock"), 2), 14, 6);
             for (int k = 0; k < 4; ++k)
                 c.set(12 + k * 14, 6 + (k % 2) * 40, hex(0xFFF0A0));
             return c;
         }},
        {"home-medalitem-2",
         [](const Parts& p) {
             Canvas c(W, H, hex(0x2E2A3E));
             plate(c, 6, 6, 100, 51);
             stand(c, "103", 28, 50);
             c.draw(part(p, "Assets/Images/GUI/medal/medal-lv-3"), 48, 12);
             c.draw(part(p, "Assets/Images/GUI/medal/medal-adv-unlock"), 64, 12);
             c.draw(part(p, "Assets/Images/GUI/medal/medal-bless-lock"), 80, 12);
             // The medals start at columns 48, 64 and 80; column 72 points at the middle one.
             pointer(c, 72, 28);
             return c;
         }},
        {"home-shop-tutorial-1",
         [](const Parts& p) {
             Canvas c(W, H, hex(0x2E2A3E));
             plate(c, 4, 4, 104, 55);
             stand(c, "901", 18, 52);
             for (int k = 0; k < 3; ++k) {
                 // Each cell is drawn before its bottle, at the same corner, so the bottle lies on
                 // top. The cells start at columns 40, 60 and 80; the middle one holds the
                 // different bottle, and the pointer at column 66 falls on it.
                 c.draw(part(p, "Assets/Images/GUI/bag/bag-bg"), 40 + k * 20, 12);
                 c.draw(battle_prop(k == 1 ? "fireRoadBottle" : "smallHealBottle", 16), 40 + k * 20,
                        12);
             }
             c.draw(dew(16), 44, 32);
             pointer(c, 66, 22);
             return c;
         }},
        {"home-shop-tutorial-2",
         [](const Parts& p) {
             Canvas c(W, H, hex(0x2E2A3E));
             plate(c, 4, 4, 104, 55);
             c.draw(battle_prop("smallHealBottle", 16), 14, 22);
             arrow(c, 34, 50, 30);
             for (int k = 0; k < 3; ++k)
                 for (int r = 0; r < 2; ++r)
                     c.draw(part(p, "Assets/Images/GUI/bag/bag-bg"), 56 + k * 16, 14 + r * 16);
             // Uses the corner of the grid's first cell, so it must follow the loops or the cell
             // would cover it. The same bottle stands left of the arrow, which reads as one item
             // moving into the bag.
             c.draw(battle_prop("smallHealBottle", 16), 56, 14);
             return c;
         }},
        {"home-shop-tutorial-3",
         [](const Parts&) {
             Canvas c(W, H, hex(0x2E2A3E));
             plate(c, 4, 4, 104, 55);
             // Three pieces of one material, placed close enough to overlap into a heap, with a
             // single piece of another after the arrow: several go in, one comes out.
             c.draw(material("5001", 16), 16, 16);
             c.draw(material("5001", 16), 22, 26);
             c.draw(material("5001", 16), 12, 32);
             arrow(c, 42, 66, 31);
             c.draw(material("5003", 16), 78, 23);
             return c;
         }},
        {"home-shop-tutorial-4",
         [](const Parts&) {
             Canvas c(W, H, hex(0x2E2A3E));
             plate(c, 4, 4, 104, 55);
             for (int k = 0; k < 4; ++k)
                 c.draw(material(k % 2 ? "5002" : "5003", 16), 14 + k * 22, 14);
             draw_sign(c, Sign::Swap, 56, 44, true, INK);
             return c;
         }},
        {"home-workshop-tutorial-1",
         [](const Parts& p) {
             Canvas c = camp(p, "Workshop", 8);
             for (int k = 0; k < 3; ++k)
                 c.draw(part(p, "Assets/Images/Battle/SacredProps/card-back"), 56 + k * 16,
                        12 + (k % 2) * 4);
             return c;
         }},
        {"home-workshop-tutorial-2",
         [](const Parts& p) {
             Canvas c(W, H, hex(0x2E2A3E));
             plate(c, 4, 4, 104, 55);
             c.draw(part(p, "Assets/Images/Battle/SacredProps/2208"), 72, 14);
             c.draw(material("5001", 16), 12, 16);
             c.draw(material("5003", 16), 12, 34);
             arrow(c, 34, 64, 30);
             return c;
         }},
        {"home-workshop-tutorial-3",
         [](const Parts& p) {
             Canvas c(W, H, hex(0x2E2A3E));
             plate(c, 4, 4, 104, 55);
             stand(c, "101", 22, 52);
             for (int k = 0; k < 4; ++k)
                 c.draw(part(p, "Assets/Images/Home/GUI/PrepareEquipmentDialog/eq-slot"),
                        42 + k * 16, 30);
             c.draw(part(p, "Assets/Images/Battle/SacredProps/2531"), 44, 4);
             pointer(c, 50, 38);
             return c;
         }},
        {"home-demo-end-1",
         [](const Parts& p) {
             // The party by the carriage, a heart of thanks over them.
             Canvas c = camp(p, "Carriage", 56);
             stand(c, "101", 16, 50);
             stand(c, "102", 30, 50);
             stand(c, "103", 44, 50);
             draw_sign(c, Sign::Heart, 30, 12, true, INK);
             draw_sign(c, Sign::Star, 14, 18, false, INK);
             draw_sign(c, Sign::Star, 46, 16, false, INK);
             return c;
         }},
        // The fight.
        {"battle-base-opr-1",
         [](const Parts& p) {
             Canvas c = lane("1", 0);
             c.fill_rect(8, 8, 96, 2, hex(0x303040));
             // Painted over the upper row of the two-row dark track, leaving the lower row as its
             // shadow. The heads come next and so sit on the bar, and both arrows point right.
             c.fill_rect(8, 8, 96, 1, hex(0x58C0F0));
             c.draw(part(p, "Assets/Images/Role/101/time-head"), 24, 1);
             c.draw(part(p, "Assets/Images/Battle/Enemy/8001/time-head"), 60, 1);
             arrow(c, 44, 56, 20);
             arrow(c, 80, 92, 20);
             stand(c, "101", slot_x(1, false), LANE_GROUND);
             stand(c, "8001", slot_x(1, true), LANE_GROUND);
             return c;
         }},
        {"battle-base-opr-2",
         [](const Parts&) {
             Canvas c = lane("1", 30);
             stand(c, "102", slot_x(1, false), LANE_GROUND, SheetRow::Attack, 2);
             stand(c, "8001", slot_x(1, true), LANE_GROUND, SheetRow::Hurt, 1);
             // The plate comes after the figures, so it would cover them where they meet; its bar
             // and three blocks must follow it.
             plate(c, 4, 4, 40, 20);
             draw_sign(c, Sign::Mana, 12, 10, false, INK);
             c.fill_rect(18, 9, 22, 3, hex(0x5898F0));
             draw_sign(c, Sign::Clock, 12, 18, false, INK);
             for (int k = 0; k < 3; ++k)
                 c.fill_rect(18 + k * 5, 17, 3, 3, hex(0x58C0F0));
             return c;
         }},
        {"battle-base-opr-3",
         [](const Parts& p) {
             Canvas c = lane("1", 60);
             stand(c, "101", slot_x(1, false), LANE_GROUND);
             stand(c, "8011", slot_x(2, true), LANE_GROUND, SheetRow::Skill, 1);
             // Subtracting 8 centres a 16-pixel icon above the figure, here from column 40 for the
             // role in slot 1.
             c.draw(part(p, "Assets/Images/Battle/DelayBuff/icon/8011-11"), slot_x(1, false) - 8,
                    10);
             // Covers rows 42 to 61. The last of these is also the inner ring of screen_frame,
             // which is drawn over it later.
             plate(c, 4, 42, 46, 20);
             c.draw(part(p, "Assets/Images/GUI/Skill/101-11"), 10, 44);
             // The border goes on the same corner as its skill icon and after it; the second skill
             // has no border, so the first reads as the chosen one.
             c.draw(part(p, "Assets/Images/GUI/Skill/skill-border-click"), 10, 44);
             c.draw(part(p, "Assets/Images/GUI/Skill/101-12"), 28, 44);
             pointer(c, 16, 52);
             return c;
         }},
        {"battle-map-1",
         [](const Parts& p) {
             Canvas c = lane("1", 90);
             Canvas icon = part(p, "Assets/Images/Battle/GUI/map-icon");
             // A 16 x 16 Canvas serves as a window onto the icon strip: drawing the strip at -48
             // brings the cell that starts at column 48 into view, the fourth cell of 16. The bag
             // below is cut the same way, and both are then doubled to 32 pixels.
             Canvas last(16, 16);
             last.draw(icon, -48, 0);
             c.draw(enlarge(last, 2), 74, 2);
             Canvas bag(16, 16);
             bag.draw(part(p, "Assets/Images/Battle/GUI/bag-icon"), -48, 0);
             c.draw(enlarge(bag, 2), 40, 2);
             pointer(c, 88, 20);
             return c;
         }},
        {"battle-map-1-1",
         [](const Parts& p) {
             Canvas c(W, H, hex(0x1E1A28));
             const char* cards[] = {"Mas-bg", "Sj", "Sd"};
             for (int k = 0; k < 3; ++k)
                 c.draw(shrunk(part(p, std::string("Assets/Images/Battle/map/") + cards[k]), 2),
                        8 + k * 34, 7);
             // Laid six pixels in from the corner of the first card at (8, 7), so it must come
             // after the loop. The next recipe keeps the same distance: card at (10, 7), picture
             // at (16, 13).
             c.draw(shrunk(part(p, "Assets/Images/Battle/map/Mas-10002"), 2), 14, 13);
             pointer(c, 60, 40);
             return c;
         }},
        // The rooms of the map: their card, large.
        {"battle-map-2",
         [](const Parts& p) {
             Canvas c(W, H, hex(0x1E1A28));
             // The room recipes share one layout: the card, halved, at (10, 7), and what the room
             // holds on its right.
             c.draw(shrunk(part(p, "Assets/Images/Battle/map/Mas-bg"), 2), 10, 7);
             c.draw(shrunk(part(p, "Assets/Images/Battle/map/Mas-10002"), 2), 16, 13);
             stand(c, "8001", 70, 50);
             stand(c, "8011", 90, 50);
             c.draw(dew(16), 76, 8);
             return c;
         }},
        {"battle-map-3",
         [](const Parts& p) {
             Canvas c(W, H, hex(0x1E1A28));
             c.draw(shrunk(part(p, "Assets/Images/Battle/map/Sw"), 2), 10, 7);
             c.draw(part(p, "Assets/Images/Battle/SacredProps/2213"), 60, 16);
             c.draw(part(p, "Assets/Images/Battle/SacredProps/2201"), 84, 16);
             return c;
         }},
        {"battle-map-4",
         [](const Parts& p) {
             Canvas c(W, H, hex(0x1E1A28));
             c.draw(shrunk(part(p, "Assets/Images/Battle/map/Sd"), 2), 10, 7);
             c.draw(part(p, "Assets/Images/Battle/SacredProps/2223"), 58, 10);
             c.draw(battle_prop("smallHealBottle", 16), 86, 14);
             c.draw(dew(16), 62, 44);
             c.draw(dew(16), 88, 36);
             return c;
         }},
        {"battle-map-5",
         [](const Parts& p) {
             Canvas c(W, H, hex(0x1E1A28));
             c.draw(shrunk(part(p, "Assets/Images/Battle/map/Hf"), 2), 10, 7);
             stand(c, "103", 80, 50);
             // Drawn after the figure so that the effect lies over it.
             c.draw(part(p, "Assets/Images/Battle/Effect/halo-addHp"), 68, 26);
             return c;
         }},
        {"battle-map-6",
         [](const Parts& p) {
             Canvas c(W, H, hex(0x1E1A28));
             c.draw(shrunk(part(p, "Assets/Images/Battle/map/Sj"), 2), 10, 7);
             c.draw(part(p, "Assets/Images/Battle/EventDialog/EventImage/15002-1"), 52, 10);
             return c;
         }},
        // How skills are used.
        {"home-skill-used-type-1",
         [](const Parts& p) {
             Canvas c = lane("1", 120);
             stand(c, "101", slot_x(1, false), LANE_GROUND, SheetRow::Skill, 2);
             stand(c, "8001", slot_x(1, true), LANE_GROUND, SheetRow::Hurt, 1);
             c.draw(enlarge(part(p, "Assets/Images/GUI/Skill/101-11"), 2), 6, 6);
             // Needs the same factor and corner as the icon beneath it, or the border would no
             // longer fit round the skill.
             c.draw(enlarge(part(p, "Assets/Images/GUI/Skill/skill-border-click-active"), 2), 6, 6);
             pointer(c, 20, 22);
             return c;
         }},
        {"home-skill-used-type-2",
         [](const Parts& p) {
             Canvas c = lane("1", 150);
             stand(c, "8001", slot_x(2, true), LANE_GROUND);
             c.draw(part(p, "Assets/Images/GUI/Skill/101-13"), 8, 40);
             c.draw(part(p, "Assets/Images/GUI/Skill/skill-border-select"), 8, 40);
             for (int k = 1; k <= 5; ++k) {
                 // Five steps on a straight line from (16, 44) towards (72, 16), in whole pixels:
                 // k = 3 gives (44, 30). The loop stops before k = 6, the end point, which is
                 // where the arrowhead below is centred.
                 const int x = 16 + (slot_x(2, true) - 16) * k / 6, y = 44 - (28 * k) / 6;
                 // Subtracting 4 puts the middle of an 8-pixel piece on the computed point.
                 c.draw(part(p, "Assets/Images/Battle/skill-arrow-last"), x - 4, y - 4);
             }
             c.draw(part(p, "Assets/Images/Battle/skill-arrow"), slot_x(2, true) - 8, 8);
             return c;
         }},
        {"home-skill-used-type-3",
         [](const Parts& p) {
             Canvas c(W, H, hex(0x2E2A3E));
             plate(c, 4, 4, 104, 55);
             c.draw(enlarge(part(p, "Assets/Images/GUI/Skill/103-13"), 2), 16, 14);
             c.draw(enlarge(part(p, "Assets/Images/GUI/Skill/skill-border-passive"), 2), 16, 14);
             stand(c, "103", 74, 52);
             draw_sign(c, Sign::Shield, 90, 18, true, INK);
             return c;
         }},
        // Buffs.
        {"battle-buff-intro-1",
         [](const Parts& p) {
             Canvas c = lane("2", 20);
             stand(c, "8201", 56, LANE_GROUND);
             const char* buffs[] = {"bleed", "slow", "armor"};
             // Icons start at columns 30, 48 and 66; the middle one is centred on column 56, where
             // the figure stands.
             for (int k = 0; k < 3; ++k)
                 c.draw(part(p, std::string("Assets/Images/Battle/BuffIcon/") + buffs[k]),
                        30 + k * 18, 6);
             return c;
         }},
        // Roads.
        {"battle-ground-intro-1",
         [](const Parts& p) {
             Canvas c = lane("1", 180);
             for (int s = 1; s <= 3; ++s)
                 c.draw(part(p, "Assets/Images/Battle/RoadBuff/fireRoad"), slot_x(s, true) - 10,
                        LANE_GROUND - 5);
             stand(c, "8001", slot_x(2, true), LANE_GROUND);
             stand(c, "101", slot_x(1, false), LANE_GROUND);
             return c;
         }},
        {"battle-ground-intro-2",
         [](const Parts& p) {
             Canvas c = lane("1", 200);
             const char* roads[] = {"fireRoad", "waterRoad", "thistlesRoad", "vigourRoad"};
             for (int k = 0; k < 4; ++k) {
                 const int x = 8 + k * 26;
                 // Each name is used twice, for the tile on the ground and for its icon above, so
                 // it must exist under both paths. The tiles start at columns 8, 34, 60 and 86,
                 // the icons two pixels further in.
                 c.draw(part(p, std::string("Assets/Images/Battle/RoadBuff/") + roads[k]), x,
                        LANE_GROUND - 5);
                 c.draw(part(p, std::string("Assets/Images/Battle/RoadBuff/icon/") + roads[k]),
                        x + 2, 16);
             }
             return c;
         }},
        {"battle-ground-intro-3",
         [](const Parts& p) {
             Canvas c = lane("1", 220);
             c.draw(part(p, "Assets/Images/Battle/RoadBuff/thistlesRoad"), 16, LANE_GROUND - 5);
             draw_sign(c, Sign::Forward, 42, LANE_GROUND - 2, false, INK);
             c.draw(part(p, "Assets/Images/Battle/RoadBuff/fireRoad"), 50, LANE_GROUND - 5);
             c.draw(part(p, "Assets/Images/Battle/RoadBuff/waterRoad"), 78, LANE_GROUND - 5);
             // The signs sit at columns 60 and 88, ten to the right of where their tiles start, so
             // each is above the road it belongs to.
             draw_sign(c, Sign::Flame, 60, 20, true, INK);
             draw_sign(c, Sign::Wave, 88, 20, true, INK);
             return c;
         }},
        {"battle-ground-intro-4",
         [](const Parts& p) {
             Canvas c = lane("1", 240);
             c.draw(part(p, "Assets/Images/Battle/RoadBuff/fireRoad"), slot_x(1, false) - 10,
                    LANE_GROUND - 5);
             stand(c, "102", slot_x(2, false), LANE_GROUND, SheetRow::Walk, 1);
             // Runs left, from column 48 to 34: the burning tile is in slot 1 and the figure walks
             // in slot 2, behind it.
             arrow(c, slot_x(1, false), slot_x(2, false) - 4, 22);
             stand(c, "8001", slot_x(1, true), LANE_GROUND);
             return c;
         }},
        // Weather.
        {"battle-weather-intro-1",
         [](const Parts& p) {
             Canvas c = lane("3", 10);
             stand(c, "101", slot_x(1, false), LANE_GROUND);
             c.draw(part(p, "Assets/Images/Battle/DelayBuff/icon/weather-firestore"),
                    slot_x(1, false) - 8, 12);
             // Starts four rows above the picture, so the top of the effect is cut off by the
             // edge.
             c.draw(part(p, "Assets/Images/Battle/FightEffect/Weather_firestore"), 80, -4);
             return c;
         }},
        {"battle-weather-intro-2",
         [](const Parts& p) {
             Canvas c = lane("3", 50);
             c.draw(part(p, "Assets/Images/Battle/RoadBuff/fireRoad"), slot_x(2, false) - 10,
                    LANE_GROUND - 5);
             stand(c, "101", slot_x(1, false), LANE_GROUND, SheetRow::Walk, 2);
             // Runs right, from column 38 to 50: here the fire is in slot 2 and the figure is
             // already in slot 1, the reverse of the retreat in battle-ground-intro-4.
             arrow(c, slot_x(2, false), slot_x(1, false) + 2, 20);
             c.draw(part(p, "Assets/Images/Battle/DelayBuff/icon/weather-rain"),
                    slot_x(2, true) - 8, 12);
             stand(c, "8001", slot_x(2, true), LANE_GROUND);
             return c;
         }},
    };
    return all;
}

// A page without a recipe: a sketch of a screen with a lane and a panel.
Canvas generic_page(const std::string& page) {
    // The backdrop's offset comes from the page name, between 0 and 287, so different pages can
    // show different stretches while one page keeps its own. The remainder is taken before the
    // cast, which keeps the value within an int.
    Canvas c = lane("1", static_cast<int>(name_hash(page) % 288));
    plate(c, 8, 6, 60, 20);
    // Two plain bars stand for lines of text on the plate, the second shorter and dimmer.
    c.fill_rect(14, 12, 40, 3, hex(0xE0D8C0));
    c.fill_rect(14, 18, 28, 2, hex(0xA0A0B0));
    return c;
}

// Every picture name the tutorial table gives its pages.
std::set<std::string> page_images(const nlohmann::ordered_json& table) {
    // A set, because several pages may name the same picture: each is registered once, and in
    // sorted order whatever the order of the table.
    std::set<std::string> pages;
    // The lambda calls itself, which needs a named std::function captured by reference. That
    // reference is valid because walk is used only within this function.
    std::function<void(const nlohmann::ordered_json&)> walk = [&](const nlohmann::ordered_json& j) {
        if (j.is_object()) {
            for (const auto& [k, v] : j.items()) {
                // An "img" that is empty or not a string is not collected, so it registers no
                // picture.
                if (k == "img" && v.is_string() && !v.get<std::string>().empty())
                    pages.insert(v.get<std::string>());
                // Also runs for a value just collected; a string is neither object nor array, so
                // that call ends at once. Going into each value finds pages at any depth, without
                // relying on the table's layout.
                walk(v);
            }
        } else if (j.is_array()) {
            for (const auto& v : j)
                walk(v);
        }
    };
    walk(table);
    return pages;
}

} // namespace

// Call this after the other families have been added: the parts are copied from the catalog here,
// and a picture added later would come out as an empty Canvas in the diagrams. The copy also keeps
// the drawings apart from the catalog, which grows in the loop below.
void add_tutorial_assets(Catalog& cat, const Tables& tables) {
    // The diagrams show pictures of the other families: their drawings are
    // taken as they stand (the catalog holds them until it is written).
    auto parts = std::make_shared<Parts>(cat.images().begin(), cat.images().end());
    // The set of names lives only as long as the loop, and the drawings run later, so each lambda
    // holds its own copy of the name. The parts are held through a shared pointer: one map serves
    // every page and lasts as long as any of the lambdas.
    for (const std::string& page : page_images(tables.tutorials))
        cat.image("Assets/Images/GUI/tutorial/" + page, [page, parts] {
            // The recipe is looked up when the picture is drawn, not when it is registered. A name
            // without one falls back to generic_page, and both kinds get the same frame as the
            // last step.
            auto it = recipes().find(page);
            Canvas c = it == recipes().end() ? generic_page(page) : it->second(*parts);
            screen_frame(c);
            return c;
        });
}

} // namespace assetgen
