/*
 * Paints the battle figures pixel by pixel and registers the pictures made from them in the asset
 * catalogue. A unit id picks a Look (family, colours, gear), and a sheet row with a frame number
 * picks a Pose. draw_figure hands both to the painter of the family, then finish_frame adds
 * outline, hurt tint and death effect. The painters draw figures facing right, and unit_frame
 * mirrors enemies as its last step. Sheets, heads, ground pictures and boss introductions are
 * built from unit_frame, so a change to a look or a pose shows in all of them.
 */
#include "tools/assetgen/units.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "tools/assetgen/catalog.h"

namespace assetgen {

namespace {

// The family selects the painter in draw_figure, the cell size in unit_cell, the proportions in
// body_of and the way of dying in finish_frame. A new value that is not added to draw_figure falls
// through to draw_static, which paints nothing for a family it does not list.
enum class Family {
    Human,
    Goblin,
    Murloc,
    Boar,
    Slime,
    Shade,
    SlimeKing,
    TidePriestess,
    Warden,
    Colossus,
    Boulder,
    Ship,
    BuriedGoblin,
    SunTower,
    MoonTower
};

// draw_weapon paints what is held in the hand. Ropes and Blades are painted by the figure painters
// instead, because they hang on the body and not on the hand position.
enum class Weapon {
    None,
    Dagger,
    Fists,
    SwordShield,
    Bottle,
    Staff,
    Sword,
    Spear,
    Axe,
    Club,
    Bow,
    Trident,
    Hoe,
    Hammer,
    Blades,
    Ropes
};
// For shades this is only a marker: draw_shade turns Helmet into a thorn shell and PointyHat into
// tentacles and does not call draw_headgear.
enum class Headgear { None, Hood, Helmet, PointyHat, Hair, Bald, Plume, Crown, StrawHat, Beard };

// The defaults add up to a complete plain human, so a look needs to set just what differs, and
// look_of can use an untouched Look for ids without an entry.
struct Look {
    Family family = Family::Human;
    Argb skin = hex(0xF1C27D);
    Argb main = hex(0x7A8A99);   // clothes / body
    Argb second = hex(0x4A3B2F); // trousers / belly / detail
    Argb accent = hex(0xFFD75E); // glow, weapon trim, eyes of shades
    // Also the colour of hood, helmet, pointed hat, beard and cape, so changing it for a unit can
    // recolour more than its hair.
    Argb hair = hex(0x3B2A1E);
    Weapon weapon = Weapon::None;
    Headgear gear = Headgear::Hair;
    int wide = 0;      // extra torso width
    bool robe = false; // long robe instead of legs
    bool cape = false;
    // Goblins add it to leg and torso height, shades grow by 6 pixels each way per step, and for
    // slimes any value but 0 selects the larger base.
    int size = 0; // family-specific size step
    // Counted twice, once for the legs and once for the torso, so 2 makes a human four pixels
    // taller. body_of reads it in its default branch.
    int tall = 0; // extra leg and torso height
};

// The table is built by the lambda on the first call and stays unchanged until the program ends,
// so references into it may be kept.
const std::map<std::string, Look>& looks() {
    static const std::map<std::string, Look> table = [] {
        std::map<std::string, Look> t;
        // Sets what differs between humans; skin, accent, width and the flags keep the defaults of
        // Look until a line below the call changes them.
        auto human = [](Argb main, Argb second, Weapon w, Headgear g, Argb hair) {
            Look l;
            l.main = main;
            l.second = second;
            l.weapon = w;
            l.gear = g;
            l.hair = hair;
            return l;
        };
        // The professions.
        t["101"] =
            human(hex(0x3F8F4A), hex(0x5B4530), Weapon::Dagger, Headgear::Hood, hex(0x2F6B37));
        t["101"].cape = true;
        t["102"] =
            human(hex(0xC0392B), hex(0x3A2E2A), Weapon::Fists, Headgear::Bald, hex(0x2B1D14));
        t["102"].wide = 2;
        t["102"].skin = hex(0xD9A066);
        t["103"] = human(hex(0xB8C4CC), hex(0x2F5C9A), Weapon::SwordShield, Headgear::Helmet,
                         hex(0x8893A0));
        t["103"].wide = 1;
        t["104"] = human(hex(0x8A8A8A), hex(0x555555), Weapon::None, Headgear::Hair, hex(0x444444));
        t["107"] =
            human(hex(0x7D4BA8), hex(0x4A2D66), Weapon::Bottle, Headgear::Hair, hex(0xE07B2A));
        t["107"].robe = true;
        t["107"].accent = hex(0x7CFC6A);
        t["108"] =
            human(hex(0x2E7DB8), hex(0x1D4F78), Weapon::Staff, Headgear::PointyHat, hex(0x1D4F78));
        t["108"].robe = true;
        t["108"].accent = hex(0x8FE3FF);
        t["501"] =
            human(hex(0xF2F0E6), hex(0x3555A0), Weapon::Sword, Headgear::Hair, hex(0xF5D547));
        // draw_humanoid takes a cape's colour from the hair field, but compares it with exactly
        // this look's hair, 0xF5D547, and then paints the cape red. Another hair colour here would
        // change the cape as well.
        t["501"].cape = true;
        t["501"].accent = hex(0xFFE066);
        t["501"].tall = 2;
        t["501"].wide = 1;
        // Camp figures.
        t["901"] =
            human(hex(0x8C6239), hex(0x5A3E24), Weapon::None, Headgear::Beard, hex(0xE8E8E8));
        t["901"].robe = true;
        t["902"] =
            human(hex(0x9C8F7A), hex(0x5C5346), Weapon::Hammer, Headgear::Hair, hex(0x6B4A2B));
        t["902"].wide = 1;

        // Slimes: a dome, per id a colour and details.
        auto slime = [](Argb body, int size) {
            Look l;
            l.family = Family::Slime;
            l.main = body;
            l.second = shade(body, 1.3);
            l.size = size;
            return l;
        };
        t["8001"] = slime(hex(0x4A90D9), 0);
        t["8002"] = slime(hex(0x5DBB4A), 0);
        // Size 1 gives the larger base and also turns on the stones, which draw_slime paints in
        // the accent colour set below.
        t["8003"] = slime(hex(0x8F8A80), 1);
        t["8003"].accent = hex(0x5E5A52); // stones
        // Goblins: short, big ears.
        auto goblin = [](Weapon w, Headgear g, Argb cloth) {
            Look l;
            l.family = Family::Goblin;
            l.skin = hex(0x7BB661);
            l.main = cloth;
            l.second = hex(0x5A4632);
            l.weapon = w;
            l.gear = g;
            return l;
        };
        t["8011"] = goblin(Weapon::Spear, Headgear::Bald, hex(0x8B6B3E));
        t["8012"] = goblin(Weapon::Axe, Headgear::Helmet, hex(0x9C3B2E));
        t["8012"].hair = hex(0x777777);
        t["8601"] = goblin(Weapon::Ropes, Headgear::Bald, hex(0xB8A27A));
        t["8602"] = goblin(Weapon::Spear, Headgear::Plume, hex(0x6E2E8C));
        t["8602"].wide = 1;
        t["8602"].size = 1;
        // 8602 once it has thrown all its spears.
        t["8602-no_arrow"] = t["8602"];
        // The entry was copied from 8602 after its width and size had been set, so both sheets
        // show the same body. Changes made to 8602 below this point would not reach the copy.
        t["8602-no_arrow"].weapon = Weapon::None;
        t["8603"] = goblin(Weapon::Club, Headgear::Bald, hex(0x6B5B3E));
        t["8603"].skin = hex(0x94B35A);
        // Murlocs: fish-folk with a head fin.
        auto murloc = [](Weapon w, Argb skin, Argb cloth) {
            Look l;
            l.family = Family::Murloc;
            l.skin = skin;
            l.main = cloth;
            l.second = shade(skin, 1.25);
            l.accent = hex(0xE8553F);
            l.weapon = w;
            // No headgear, because draw_humanoid gives murlocs a fin on the crown, painted in the
            // accent colour.
            l.gear = Headgear::None;
            return l;
        };
        t["8201"] = murloc(Weapon::Trident, hex(0x3FA89A), hex(0x5B4A3A));
        t["8202"] = murloc(Weapon::Bow, hex(0x5FB8C9), hex(0x3F6B3A));
        t["8203"] = murloc(Weapon::Spear, hex(0x3B8C6E), hex(0x8C3B3B));
        t["8203"].wide = 1;
        t["8204"] = murloc(Weapon::Staff, hex(0x7A74C9), hex(0x3D3470));
        t["8204"].robe = true;
        // The accent colours the orb of the staff and the head fin alike.
        t["8204"].accent = hex(0xB3F0FF);
        // Boars: stout, snout and tusks.
        auto boar = [](Weapon w, Headgear g, Argb cloth) {
            Look l;
            l.family = Family::Boar;
            l.skin = hex(0xB07A5A);
            l.main = cloth;
            l.second = hex(0x4A3A2E);
            l.weapon = w;
            l.gear = g;
            // Boars start at width 2, which makes a torso of 9 pixels in body_of.
            l.wide = 2;
            return l;
        };
        t["8211"] = boar(Weapon::Hoe, Headgear::StrawHat, hex(0x6F8F3A));
        t["8212"] = boar(Weapon::Club, Headgear::Bald, hex(0x7A3030));
        t["8212"].wide = 3;
        t["8212"].skin = hex(0x8E5E48);
        t["8213"] = boar(Weapon::Bow, Headgear::Hood, hex(0x4E6B4A));
        // Shades: floating dark wisps with glowing eyes.
        auto shadeLook = [](Weapon w, int size, Argb eye) {
            Look l;
            l.family = Family::Shade;
            l.main = hex(0x3A2D52);
            l.second = hex(0x5C4A80);
            l.accent = eye;
            l.weapon = w;
            l.size = size;
            return l;
        };
        t["8401"] = shadeLook(Weapon::None, 0, hex(0xFFD94A));
        t["8401"].gear = Headgear::Helmet; // thorn shell
        t["8402"] = shadeLook(Weapon::Blades, 0, hex(0xFF5A5A));
        t["8403"] = shadeLook(Weapon::None, 0, hex(0x7CFFB0));
        t["8403"].gear = Headgear::PointyHat; // tentacles
        // Size 1 also moves this shade into a 48-pixel cell, see unit_cell.
        t["8404"] = shadeLook(Weapon::None, 1, hex(0xC77DFF));
        // Bosses and lane objects of a family of their own: three colours.
        auto plain = [](Family family, Argb main, Argb second, Argb accent = Look{}.accent) {
            // Only family and colours are set. The weapon stays None and the other fields keep
            // their defaults, which the painters of these families do not read.
            Look l;
            l.family = family;
            l.main = main;
            l.second = second;
            l.accent = accent;
            return l;
        };
        // Bosses.
        Look king = slime(hex(0x3F7FD0), 2);
        // The family is replaced after slime() has set the rest. Size 2 still selects the larger
        // base, but draw_slime paints stones for Family::Slime alone, so the king gets a crown and
        // no stones.
        king.family = Family::SlimeKing;
        king.accent = hex(0xFFD23F);
        t["8901"] = king;
        Look priest = murloc(Weapon::Staff, hex(0x2F9FB0), hex(0xE8E0C8));
        // The family of its own gives the 48-pixel cell and the stretched painter. draw_priestess
        // sets it back to Murloc on a copy while it draws the body.
        priest.family = Family::TidePriestess;
        priest.accent = hex(0xFF8FA3);
        t["8921"] = priest;
        t["8941"] = plain(Family::Warden, hex(0xD9A93A), hex(0xB9C3D6), hex(0xFFF1A8));
        t["8991"] = plain(Family::Colossus, hex(0x4A4658), hex(0x2E2B38), hex(0xB55CFF));
        // Lane objects.
        t["9001"] = plain(Family::Boulder, hex(0x8A8578), hex(0x6A665C));
        t["9002"] = plain(Family::Ship, hex(0x7A5236), hex(0x4E3322), hex(0xD8CDB0));
        // Built as a goblin to take over its skin and trouser colours; the new family then sends
        // it to draw_static.
        Look buried = goblin(Weapon::None, Headgear::None, hex(0x8B6B3E));
        buried.family = Family::BuriedGoblin;
        t["9003"] = buried;
        t["9004"] = plain(Family::SunTower, hex(0xB5A88A), hex(0x857A62), hex(0xFFC83D));
        t["9005"] = plain(Family::MoonTower, hex(0x9FA3B5), hex(0x6E7286), hex(0xCFE3FF));
        return t;
    }();
    return table;
}

// Looks up the whole id text, so "8602-no_arrow" is an entry separate from "8602". An id without
// an entry gets the default human rather than an error. Both results live in statics, so the
// reference stays valid.
const Look& look_of(const std::string& id) {
    static const Look fallback;
    auto it = looks().find(id);
    return it == looks().end() ? fallback : it->second;
}

// ---- poses ----

struct Pose {
    int bob = 0;    // upper body lift (negative: up)
    // Positive spreads the legs, negative draws them together; 0 is the middle of the stride.
    int step = 0;   // leg swing, -1..1
    int lean = 0;   // upper body shift forward
    int arm = 0;    // 0 down, 1 raised back, 2 forward strike, 3 both up
    // Read by the slime, shade, priestess, warden and colossus painters; draw_humanoid shows a
    // skill through the raised arms alone.
    int glow = 0;   // skill aura 0..3
    // Read by draw_slime alone: each step adds two pixels of width and takes one of height, before
    // scaling.
    int squash = 0; // for blobs: wider and lower
    int flash = 0;  // hurt: 2 white, 1 red
};

// Turns a sheet row and frame into offsets that the painters add to their coordinates. Fields a
// row does not set stay 0. The frame must be 0 to 3, because the tables below hold four entries
// and are indexed without a check.
Pose pose_of(SheetRow row, int f) {
    Pose p;
    switch (row) {
    case SheetRow::Idle:
        // The middle two frames rise by a pixel and the blob stands at full height in them, so the
        // loop reads as one breath.
        p.bob = (f == 1 || f == 2) ? -1 : 0;
        p.squash = (f == 1 || f == 2) ? 0 : 1;
        break;
    case SheetRow::Walk: {
        // The stride passes through the middle in frames 1 and 3, which are also the frames where
        // the body is lifted. After frame 3 the cycle joins frame 0 without a jump.
        static const int steps[4] = {-1, 0, 1, 0};
        p.step = steps[f];
        p.bob = f % 2 ? -1 : 0;
        p.squash = f % 2 ? 0 : 1;
        break;
    }
    case SheetRow::Attack: {
        // Frame 0 leans back with the arm raised, 1 and 2 strike with a growing lean, and 3
        // returns with the arm down.
        static const int lean[4] = {-1, 2, 3, 1};
        static const int arm[4] = {1, 2, 2, 0};
        p.lean = lean[f];
        p.arm = arm[f];
        p.step = f == 2 ? 1 : 0;
        p.squash = f == 0 ? 2 : 0;
        p.bob = f == 0 ? 0 : -1;
        break;
    }
    case SheetRow::Skill: {
        static const int glow[4] = {1, 2, 3, 2};
        // The aura peaks in frame 2, together with the highest lift; the arm goes back once and
        // then both stay up.
        p.glow = glow[f];
        p.arm = f == 0 ? 1 : 3;
        p.bob = f == 2 ? -2 : -1;
        break;
    }
    case SheetRow::Hurt:
        // The integer division holds the recoil for two frames and then lets it go: -2, -2, -1, 0.
        p.lean = f < 3 ? -2 + f / 2 : 0;
        p.flash = f == 0 ? 2 : (f == 1 ? 1 : 0);
        p.squash = f < 2 ? 2 : 0;
        break;
    case SheetRow::Death:
    // Count shares the branch of Death. For the Death row draw_figure paints with a Hurt pose, and
    // finish_frame takes the flash from here, which tints the first frame red.
    case SheetRow::Count:
        p.lean = -1;
        p.flash = f == 0 ? 1 : 0;
        break;
    }
    return p;
}

Argb dark_outline(const Look& l) {
    (void)l;
    return hex(0x1A1420);
}

// ---- humanoids ----

struct Body {
    // All in pixels. draw_humanoid stacks them from the ground upwards, so more leg or torso
    // height pushes the head towards the top of the cell.
    int legH, torsoW, torsoH, headW, headH;
};

// Look 501 with tall 2 and wide 1 gets legs of 8, a torso of 8 by 10 and a head of 8 by 8. In a
// 32-pixel cell with no bob its hip is at row 23, the torso starts at 13 and the head at 6; hats
// need room above that.
Body body_of(const Look& l) {
    switch (l.family) {
    case Family::Goblin:
        return {4 + l.size, 6 + l.wide, 6 + l.size, 8, 7};
    case Family::Murloc:
        return {5, 7 + l.wide, 7, 9, 8};
    case Family::Boar:
        return {5, 7 + l.wide, 8, 9, 8};
    default:
        return {6 + l.tall, 7 + l.wide, 8 + l.tall, 8, 8};
    }
}

// Paints the weapon around the hand, whose upper left pixel is (hx, hy). Arm 2 lays swords, spears
// and the axe group level to the front; the other arm values hold them upright or slanting. The
// parameter s moves the upper end of a staff and its orb together.
void draw_weapon(Canvas& c, const Look& l, int hx, int hy, const Pose& p, int s) {
    const Argb steel = hex(0xD8DEE6), steelDark = hex(0x8E98A6), wood = hex(0x8B5A2B);
    const bool forward = p.arm == 2;
    switch (l.weapon) {
    case Weapon::Dagger:
        if (forward)
            c.line(hx + 1, hy, hx + 4, hy, steel);
        else
            c.line(hx, hy + 1, hx + 2, hy - 2, steel);
        break;
    case Weapon::Sword:
    case Weapon::SwordShield:
        if (forward) {
            c.line(hx + 1, hy, hx + 8, hy, steel);
            c.set(hx + 1, hy - 1, l.accent);
            c.set(hx + 1, hy + 1, l.accent);
        } else if (p.arm == 1 || p.arm == 3) {
            // Arm 1 and arm 3 both carry the hand above the shoulder, so the blade goes straight
            // up from there.
            c.line(hx, hy - 1, hx, hy - 8, steel);
            c.set(hx - 1, hy - 1, l.accent);
            c.set(hx + 1, hy - 1, l.accent);
        } else {
            c.line(hx + 1, hy, hx + 5, hy - 5, steel);
            c.set(hx, hy - 1, l.accent);
        }
        if (l.weapon == Weapon::SwordShield) {
            // The shield on the body's front side.
            int sx = hx - 2 + (forward ? 1 : 0), sy = hy - 6;
            c.fill_rect(sx, sy, 4, 7, l.second);
            c.frame(sx, sy, 4, 7, steel);
            c.set(sx + 1, sy + 3, l.accent);
            c.set(sx + 2, sy + 3, l.accent);
        }
        break;
    case Weapon::Fists:
        // The hand has already been painted, so the glove covers it. In a strike it moves two
        // pixels further out.
        c.fill_rect(hx - 1 + (forward ? 2 : 0), hy - 1, 3, 3, shade(l.skin, 0.85));
        c.set(hx + (forward ? 2 : 0), hy - 1, hex(0xE8E8E8));
        break;
    case Weapon::Bottle:
        c.fill_rect(hx + (forward ? 2 : 0), hy - 3, 2, 2, hex(0xDDDDDD));
        c.fill_rect(hx - 1 + (forward ? 2 : 0), hy - 1, 4, 3, l.accent);
        break;
    case Weapon::Staff:
        // The staff stays upright in every pose and simply travels with the hand.
        c.line(hx + 1, hy + 5, hx + 1, hy - 9 + s, wood);
        c.circle(hx + 1.5, hy - 9.5 + s, 1.6, l.accent);
        break;
    case Weapon::Spear:
    case Weapon::Trident:
        if (forward) {
            c.line(hx - 4, hy, hx + 9, hy, wood);
            c.line(hx + 10, hy, hx + 11, hy, steel);
            if (l.weapon == Weapon::Trident) {
                c.line(hx + 9, hy - 2, hx + 11, hy - 2, steel);
                c.line(hx + 9, hy + 2, hx + 11, hy + 2, steel);
            }
        } else {
            c.line(hx + 1, hy + 6, hx + 1, hy - 10, wood);
            c.line(hx + 1, hy - 11, hx + 1, hy - 12, steel);
            if (l.weapon == Weapon::Trident) {
                c.line(hx - 1, hy - 10, hx - 1, hy - 12, steel);
                c.line(hx + 3, hy - 10, hx + 3, hy - 12, steel);
                c.line(hx - 1, hy - 10, hx + 3, hy - 10, steel);
            }
        }
        break;
    case Weapon::Axe:
    case Weapon::Hammer:
    case Weapon::Club: {
        // (tx, ty) is the far end of the handle, where the head of the axe, hammer or club is set:
        // five pixels ahead in a strike, six above the hand otherwise.
        int tx = forward ? hx + 5 : hx + 1, ty = forward ? hy : hy - 6;
        if (forward)
            c.line(hx, hy, tx, ty, wood);
        else
            c.line(hx + 1, hy, tx, ty, wood);
        if (l.weapon == Weapon::Axe) {
            c.fill_rect(tx - 1, ty - 2, 3, 4, steel);
            c.set(tx + 2, ty - 1, steelDark);
        } else if (l.weapon == Weapon::Hammer) {
            c.fill_rect(tx - 2, ty - 1, 5, 3, steelDark);
        } else {
            c.fill_rect(tx - 1, ty - 2, 3, 4, shade(wood, 0.8));
        }
        break;
    }
    case Weapon::Bow: {
        int bx = hx + 2 + (forward ? 1 : 0);
        // The offsets bend the bow: the tips at dy -5 and 5 sit at bx - 1, the rows with distance
        // 3 and 4 at bx, and the middle at bx + 1. The string runs down bx - 1 and so meets both
        // tips.
        for (int dy = -5; dy <= 5; ++dy)
            c.set(bx + (std::abs(dy) < 3 ? 1 : 0) - (std::abs(dy) > 4 ? 1 : 0), hy + dy, wood);
        c.line(bx - 1, hy - 5, bx - 1, hy + 5, hex(0xEEEEEE));
        // The arrow appears while shooting; in the other poses draw_humanoid shows a quiver
        // instead.
        if (forward) c.line(bx - 3, hy, bx + 4, hy, steelDark);
        break;
    }
    case Weapon::Hoe:
        c.line(hx + 1, hy + 6, hx + 1, hy - 9, wood);
        c.fill_rect(hx + 1, hy - 10, 4, 2, steelDark);
        break;
    // Nothing to paint at the hand: draw_humanoid winds the ropes around the torso and draw_shade
    // draws the blades from the body's sides.
    case Weapon::Ropes:
    case Weapon::Blades:
    case Weapon::None:
        break;
    }
}

// (x, y) is the upper left corner of the head box of hw by hh pixels, with the face to the right.
// The eye is already painted at rows y + 3 and y + 4, so what belongs above the face must end
// before them.
void draw_headgear(Canvas& c, const Look& l, int x, int y, int hw, int hh) {
    switch (l.gear) {
    case Headgear::Hood:
        c.fill_rect(x - 1, y - 1, hw + 1, 3, l.hair);
        c.fill_rect(x - 1, y, 3, hh, l.hair);
        c.set(x - 2, y + 1, l.hair);
        break;
    case Headgear::Helmet:
        // The comparison repeats the default of Look::hair: a helmet whose colour was left alone
        // turns grey instead of brown. The two values have to be changed together.
        c.fill_rect(x - 1, y - 1, hw + 2, 4, l.hair == hex(0x3B2A1E) ? hex(0x9AA4B0) : l.hair);
        c.fill_rect(x + hw / 2, y - 3, 2, 2, l.second);
        break;
    case Headgear::PointyHat:
        c.fill_rect(x - 2, y, hw + 4, 2, l.hair);
        // Each row is one pixel narrower than the one below and moves right by one every second
        // row. For a head 8 wide the rows measure 6, 5, 4, 3 and 2, which bends the tip slightly.
        for (int i = 0; i < 5; ++i)
            c.fill_rect(x + 1 + i / 2, y - 1 - i, hw - 2 - i, 1, l.hair);
        c.set(x + hw / 2, y - 2, l.accent);
        break;
    case Headgear::Hair:
        c.fill_rect(x, y - 1, hw, 3, l.hair);
        c.fill_rect(x - 1, y, 2, hh - 2, l.hair);
        break;
    case Headgear::Beard:
        c.fill_rect(x, y - 1, hw, 2, l.hair);
        // Starts below the eye and reaches one row past the chin, over the torso that was painted
        // before.
        c.fill_rect(x + hw / 2 - 1, y + hh - 3, hw / 2 + 2, 4, l.hair);
        break;
    case Headgear::Plume:
        c.fill_rect(x, y - 1, hw, 2, hex(0x8A8A8A));
        c.fill_rect(x + 1, y - 4, 2, 3, hex(0xD83A3A));
        c.fill_rect(x - 1, y - 5, 3, 2, hex(0xD83A3A));
        break;
    case Headgear::StrawHat:
        c.fill_rect(x - 2, y, hw + 4, 1, hex(0xE3C36B));
        c.fill_rect(x + 1, y - 2, hw - 2, 2, hex(0xE3C36B));
        c.fill_rect(x + 1, y - 1, hw - 2, 1, hex(0xB5473A));
        break;
    case Headgear::Crown:
    case Headgear::Bald:
    case Headgear::None:
        break;
    }
}

// Paints from back to front: back arm, legs, cape, torso, head, headgear, front arm, weapon. A
// part covers whatever came before it, so moving a step changes what is hidden.
void draw_humanoid(Canvas& c, const Look& l, const Pose& p) {
    const Body b = body_of(l);
    const int ground = c.h - 1;
    const int cx = c.w / 2;
    // Left without the bob, so the feet stay on the ground while torso, head and arms move.
    const int hipY = ground - b.legH;
    const int top = hipY - b.torsoH + p.bob;
    const int tx = cx - b.torsoW / 2 + p.lean;
    const Argb legC = l.second, armBack = shade(l.skin, 0.75);
    // Back arm (behind the body).
    c.fill_rect(tx - 1, top + 1, 2, b.torsoH - 2, shade(l.main, 0.7));
    c.fill_rect(tx - 1, top + b.torsoH - 2, 2, 2, armBack);
    // Legs.
    if (l.robe) {
        // The height takes the bob back out, so the robe starts with the body and still ends on
        // the ground. With the hip at 25 and a bob of -1 it covers rows 24 to 31.
        c.fill_rect(tx - 1, hipY + p.bob, b.torsoW + 2, ground - hipY - p.bob + 1,
                    shade(l.main, 0.85));
        c.fill_rect(tx - 1 + (p.step > 0 ? 1 : 0), ground, 3, 1, hex(0x2A2A2A));
        c.fill_rect(tx + b.torsoW - 2 + (p.step > 0 ? 1 : 0), ground, 3, 1, hex(0x2A2A2A));
    } else {
        // The legs swing against each other: with cx at 16 they start at 12 and 18 for step 1, and
        // at 14 and 16 for step -1. They follow half the lean, rounded towards zero, so a lean of
        // 3 moves the body by three pixels and the feet by one.
        int backX = cx - 3 - p.step + p.lean / 2, frontX = cx + 1 + p.step + p.lean / 2;
        c.fill_rect(backX, hipY, 2, b.legH, shade(legC, 0.75));
        c.fill_rect(frontX, hipY, 2, b.legH, legC);
        c.fill_rect(backX, ground, 3, 1, hex(0x2A211C));
        c.fill_rect(frontX, ground, 3, 1, hex(0x2A211C));
    }
    // Cape behind the torso.
    if (l.cape)
        c.fill_rect(tx - 2, top + 1, 2, b.torsoH + 2,
                    shade(l.hair == hex(0xF5D547) ? hex(0xB83232) : l.hair, 0.9));
    // Torso with a belt.
    c.fill_rect(tx, top, b.torsoW, b.torsoH, l.main);
    c.fill_rect(tx, top, b.torsoW, 1, shade(l.main, 1.15));
    // A robe runs on below the torso in one piece, so the belt is left out.
    if (!l.robe) c.fill_rect(tx, top + b.torsoH - 2, b.torsoW, 1, shade(l.second, 0.8));
    // Head.
    const int hx = cx - b.headW / 2 + 1 + p.lean, hy = top - b.headH + 1;
    const Argb skin = l.skin;
    // The lowest head row is the first torso row, so the two join without a gap at the neck. Each
    // family paints its own head shape, but all keep the box of headW by headH that the eye and
    // the headgear are placed by.
    switch (l.family) {
    case Family::Goblin:
        c.fill_rect(hx, hy + 1, b.headW, b.headH - 1, skin);
        // Long ears to both sides, a big nose forward.
        c.line(hx - 3, hy + 1, hx - 1, hy + 3, skin);
        c.line(hx + b.headW, hy + 3, hx + b.headW + 2, hy + 1, skin);
        c.fill_rect(hx + b.headW, hy + 4, 2, 2, shade(skin, 0.85));
        break;
    case Family::Murloc:
        c.fill_rect(hx - 1, hy + 1, b.headW + 1, b.headH - 1, skin);
        c.fill_rect(hx, hy, b.headW - 1, 1, skin);
        // A fin along the crown and a wide mouth.
        for (int i = 0; i < 5; ++i)
            c.fill_rect(hx + 1 + i, hy - 1 - (i % 2 ? 1 : 2), 1, 2 + (i % 2 ? 0 : 1), l.accent);
        c.fill_rect(hx + b.headW - 5, hy + b.headH - 3, 5, 1, shade(skin, 0.5));
        c.set(hx - 2, hy + 4, shade(skin, 0.8));
        break;
    case Family::Boar:
        c.fill_rect(hx, hy + 1, b.headW, b.headH - 1, skin);
        c.fill_rect(hx + 1, hy - 1, 2, 2, shade(skin, 0.8));        // ear
        c.fill_rect(hx + b.headW - 1, hy + 3, 3, 3, hex(0xE6A38A)); // snout
        c.set(hx + b.headW + 1, hy + 4, hex(0x5A2E22));
        c.set(hx + b.headW - 1, hy + 6, hex(0xF4F0E0)); // tusk
        c.set(hx + b.headW - 1, hy + 7, hex(0xF4F0E0));
        break;
    default:
        c.fill_rect(hx, hy + 1, b.headW, b.headH - 1, skin);
        c.fill_rect(hx + 1, hy, b.headW - 2, 1, skin);
        break;
    }
    // The eye on the facing side.
    const int eyeX = hx + b.headW - 3, eyeY = hy + 3;
    // Two pixels high and three in from the front edge of the head box, which makes the figure
    // look to the right.
    c.set(eyeX, eyeY, hex(0x161616));
    c.set(eyeX, eyeY + 1, hex(0x161616));
    if (l.family == Family::Murloc) c.set(eyeX + 1, eyeY, hex(0xFFFFFF));
    draw_headgear(c, l, hx, hy, b.headW, b.headH);
    // Ropes of a captive.
    if (l.weapon == Weapon::Ropes) {
        c.line(tx - 1, top + 2, tx + b.torsoW, top + 4, hex(0xC9A86A));
        c.line(tx - 1, top + 5, tx + b.torsoW, top + 3, hex(0xC9A86A));
    }
    // Front arm and the weapon in its hand.
    const int sx = tx + b.torsoW - 2, sy = top + 1;
    // The position for a hanging arm. Each raised or striking branch below must move it to the end
    // of its sleeve, since the hand and the weapon are both placed by it.
    int handX = sx, handY = sy + 5;
    const Argb sleeve = shade(l.main, 0.9);
    if (l.weapon == Weapon::Ropes) {
        // Bound: the arm stays at the side.
    } else if (p.arm == 1) {
        c.fill_rect(sx, sy - 3, 2, 4, sleeve);
        handX = sx;
        handY = sy - 4;
    } else if (p.arm == 2) {
        c.fill_rect(sx, sy + 1, 5, 2, sleeve);
        handX = sx + 5;
        handY = sy + 1;
    } else if (p.arm == 3) {
        c.fill_rect(sx, sy - 4, 2, 5, sleeve);
        c.fill_rect(tx - 1, sy - 4, 2, 5, shade(l.main, 0.7));
        handX = sx;
        handY = sy - 5;
    } else {
        c.fill_rect(sx, sy, 2, 5, sleeve);
    }
    // The hand comes before the weapon so that grips, gloves and bottles lie over it.
    c.fill_rect(handX, handY, 2, 2, skin);
    draw_weapon(c, l, handX, handY, p, 0);
    if (l.weapon == Weapon::Bow && p.arm != 2) {
        // The quiver on the back.
        c.fill_rect(tx - 2, top - 2, 2, 6, hex(0x6B4A2B));
    }
}

// ---- other families ----

void draw_slime(Canvas& c, const Look& l, const Pose& p, int scale) {
    const int ground = c.h - 1;
    // All sizes are multiplied by scale, so the king is the same drawing at scale 2 and not an
    // enlarged bitmap.
    const int baseW = (l.size ? 22 : 20) * scale, baseH = (l.size ? 17 : 16) * scale;
    // A normal slime resting in Idle frame 0 has squash 1 and measures 22 by 15; in frame 1 it
    // measures 20 by 16. The bob is halved as an integer, so a lift of -1 adds nothing at scale 1
    // and one pixel at scale 2.
    int w = baseW + 2 * p.squash * scale + p.glow,
        h = baseH - p.squash * scale - p.bob * scale / 2 + p.glow / 2;
    if (h < 6) h = 6;
    const int x = c.w / 2 - w / 2 + p.lean * scale, y = ground - h + 1;
    c.ellipse(x, y, w, h * 2, l.main); // the lower half is cut by the ground
    c.fill_rect(0, ground + 1, c.w, c.h, 0);
    // A flat bottom.
    c.fill_rect(x + 1, ground - 1, w - 2, 2, shade(l.main, 0.85));
    // Shine and eyes on the facing side.
    c.fill_rect(x + w / 4, y + 2 * scale, 2 * scale, scale, l.second);
    // The eyes sit right of the middle: for a width of 20 they begin at x + 12 and x + 16, which
    // turns the face to the right.
    const int ex = x + w * 3 / 5, ey = y + h / 2 - scale;
    c.fill_rect(ex, ey, 2 * scale, 3 * scale, hex(0xFFFFFF));
    c.fill_rect(ex + 4 * scale, ey, 2 * scale, 3 * scale, hex(0xFFFFFF));
    c.fill_rect(ex + scale, ey + scale, scale, 2 * scale, hex(0x161616));
    c.fill_rect(ex + 5 * scale, ey + scale, scale, 2 * scale, hex(0x161616));
    // The family is tested as well because the king also has a size above 0.
    if (l.family == Family::Slime && l.size) {
        // Stones on a rock slime.
        c.fill_rect(x + 3, y + h - 4, 3, 2, l.accent);
        c.fill_rect(x + w - 6, y + 3, 2, 2, l.accent);
        c.fill_rect(x + w / 2 - 1, y + 1, 3, 2, l.accent);
    }
    if (l.family == Family::SlimeKing) {
        // The crown.
        const int cw = 12, cx0 = x + w / 2 - cw / 2, cy0 = y - 5;
        // The prongs at 0, 5 and 10 are two pixels wide, so the last one ends exactly at the edge
        // of the 12-pixel band. The crown is placed from the slime's top and moves with its
        // squash.
        c.fill_rect(cx0, cy0 + 2, cw, 4, l.accent);
        for (int i = 0; i < 3; ++i)
            c.fill_rect(cx0 + i * 5, cy0, 2, 3, l.accent);
        c.set(cx0 + 5, cy0 + 3, hex(0xE83A5A));
    }
    if (p.glow) c.circle(x + w / 2.0, y - 2.0, 1.0 + p.glow, with_alpha(l.second, 160));
}

// Layers a light body over a dark one, then the face, and last whatever gear, weapon and aura call
// for. The body has no legs; a walk shows in the hem.
void draw_shade(Canvas& c, const Look& l, const Pose& p) {
    const int ground = c.h - 1;
    const int s = l.size;
    // Size 0 gives 12 by 20 pixels for the 32-pixel cell, size 1 gives 18 by 26 for the 48-pixel
    // one.
    const int w = 12 + 6 * s, h = 20 + 6 * s;
    const int x = c.w / 2 - w / 2 + p.lean, y = ground - h - 2 + p.bob;
    // A hooded wisp: round top, ragged hem floating above the ground.
    c.ellipse(x, y, w, w, l.main);
    c.fill_rect(x, y + w / 2, w, h - w / 2, l.main);
    // One tatter every three pixels, long and short in turn, and an odd step swaps them. The added
    // 2 keeps the remainder from going negative when step is -1: for i = 0 it yields 1 instead of
    // -1.
    for (int i = 0; i < w; i += 3)
        c.fill_rect(x + i, y + h, 2, 2 + ((i / 3 + p.step + 2) % 2), l.main);
    c.fill_rect(x + 2, y + 2, w - 4, h - 4, l.second);
    c.ellipse(x + 1, y + 1, w - 2, w - 2, l.second);
    // The face hollow with two glowing eyes looking forward.
    c.ellipse(x + w / 2 - 2, y + 3, w / 2 + 1, w / 2, hex(0x120C1C));
    c.fill_rect(x + w - 5, y + 5 + s, 2, 2, l.accent);
    c.fill_rect(x + w - 8, y + 5 + s, 2, 2, l.accent);
    if (l.gear == Headgear::Helmet) {
        // A thorned shell over the back.
        for (int i = 0; i < 4; ++i)
            c.line(x + 1 + i * 2, y + 4 + i * 3, x - 2 + i * 2, y + 2 + i * 3, hex(0x9C8A5A));
        c.fill_rect(x - 1, y + 3, 3, h - 6, hex(0x6B5A3A));
    }
    if (l.gear == Headgear::PointyHat) {
        // Tentacles reaching forward.
        for (int i = 0; i < 3; ++i) {
            int ty = y + h - 6 + i * 2;
            int reach = 4 + ((i + (p.arm ? 3 : 0)) % 3) * 2;
            c.line(x + w - 2, ty, x + w - 2 + reach, ty - 2 + i, l.second);
            c.set(x + w - 2 + reach, ty - 2 + i, l.accent);
        }
    }
    if (l.weapon == Weapon::Blades) {
        const Argb blade = hex(0xE6E0F5);
        if (p.arm == 2) {
            c.line(x + w - 1, y + 10, x + w + 7, y + 8, blade);
            c.line(x + w - 1, y + 13, x + w + 7, y + 14, blade);
        } else {
            c.line(x + w - 1, y + 12, x + w + 3, y + 4, blade);
            c.line(x - 1, y + 12, x - 4, y + 5, blade);
        }
    }
    if (p.glow) {
        // Two sparks per glow step, six at most. Multiplying by 5 and 7 before the remainder
        // scatters them without random numbers, so every run paints the same frame.
        for (int i = 0; i < p.glow * 2; ++i)
            c.set(x - 2 + (i * 5) % (w + 4), y - 2 + (i * 7) % (h + 2), l.accent);
    }
}

void draw_priestess(Canvas& c, const Look& l, const Pose& p) {
    // A tall robed murloc with a shell staff and a coral crown: a murloc
    // drawn on a larger frame with a long robe.
    Look m = l;
    // body_of and the head switch of draw_humanoid go by the family. With TidePriestess left in
    // place they would take their default branches and draw a human.
    m.family = Family::Murloc;
    m.robe = true;
    m.wide = 3;
    Canvas inner(32, 32);
    draw_humanoid(inner, m, p);
    // Stretch upward: draw the 32 px figure scaled by 1.5 in height.
    const int ground = c.h - 1;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            Argb v = inner.get(x, y);
            if (!alpha_of(v)) continue;
            // A source row becomes a span of one and a half rows on average, measured from the
            // ground. In a 48-pixel cell row 29 covers 44 to 46 and row 30 covers 46 to 47, each
            // painted one higher. The spans overlap so that no gap opens, and the lower row wins.
            // Columns keep their width and move 8 pixels in, to the middle of the cell.
            int dy0 = ground - (31 - y) * 3 / 2, dy1 = ground - (31 - y - 1) * 3 / 2;
            for (int dy = std::min(dy0, dy1); dy <= std::max(dy0, dy1); ++dy)
                c.fill_rect(8 + x * 1, dy - 1, 1, 1, v);
        }
    // Coral crown.
    Canvas::Box b = c.opaque_box();
    // The crown sits on the highest painted row after stretching; if nothing was painted, row 0 is
    // used.
    const int top = b.y0 < 0 ? 0 : b.y0;
    for (int i = 0; i < 3; ++i)
        c.fill_rect(b.x0 + 4 + i * 3, top - 3 + (i % 2), 2, 3, l.accent);
    if (p.glow) c.circle(b.x1 + 1.0, top + 2.0, 1.5 + p.glow, with_alpha(hex(0x9FE8FF), 150));
}

void draw_warden(Canvas& c, const Look& l, const Pose& p) {
    // A broad armoured guardian: gold half with a sun, silver half with a
    // moon, a great sword.
    const int ground = c.h - 1, cx = c.w / 2 + p.lean;
    // Helm, shoulders, chest, signs and sword are measured from here and share the bob, while the
    // legs below are measured from the ground.
    const int top = ground - 36 + p.bob;
    c.fill_rect(cx - 7 - p.step, ground - 9, 5, 10, shade(l.main, 0.7));
    c.fill_rect(cx + 2 + p.step, ground - 9, 5, 10, shade(l.second, 0.7));
    c.fill_rect(cx - 9, top + 10, 9, 18, l.main);
    c.fill_rect(cx, top + 10, 9, 18, l.second);
    c.fill_rect(cx - 12, top + 9, 6, 5, shade(l.main, 1.1));  // shoulder
    c.fill_rect(cx + 6, top + 9, 6, 5, shade(l.second, 1.1)); // shoulder
    c.fill_rect(cx - 5, top, 10, 10, shade(l.second, 0.8));   // helm
    // The helm is painted silver at full width first, then gold over its back half.
    c.fill_rect(cx - 5, top, 5, 10, shade(l.main, 0.8));
    c.fill_rect(cx + 1, top + 4, 4, 2, l.accent);       // visor glow
    c.circle(cx - 4.5, top + 17.5, 2.5, l.accent);      // sun
    c.circle(cx + 4.5, top + 17.5, 2.5, hex(0xE8F0FF)); // moon
    // A disc in the silver of the chest covers the upper right of the moon and leaves a crescent.
    c.circle(cx + 5.5, top + 16.5, 2.0, l.second);
    const Argb steel = hex(0xE0E6EE);
    // Three sword positions for four arm values: 2 thrusts level, 1 and 3 raise the blade, 0 holds
    // it lower.
    if (p.arm == 2) {
        c.line(cx + 10, top + 16, cx + 22, top + 16, steel);
        c.line(cx + 10, top + 17, cx + 22, top + 17, steel);
    } else if (p.arm) {
        c.line(cx + 10, top + 12, cx + 10, top - 6, steel);
        c.line(cx + 11, top + 12, cx + 11, top - 6, steel);
    } else {
        c.line(cx + 10, top + 26, cx + 10, top + 6, steel);
        c.line(cx + 11, top + 26, cx + 11, top + 6, steel);
    }
    if (p.glow) c.circle(cx, top - 4.0, 2.0 + p.glow, with_alpha(l.accent, 140));
}

void draw_colossus(Canvas& c, const Look& l, const Pose& p) {
    // A hulking golem of dark stone with a glowing core.
    const int ground = c.h - 1, cx = c.w / 2 + p.lean;
    // Body, head, arms and core hang from this row and take the bob; the legs stand on the ground
    // without it.
    const int top = ground - 42 + p.bob;
    c.fill_rect(cx - 12 - p.step, ground - 10, 8, 11, l.second);
    c.fill_rect(cx + 4 + p.step, ground - 10, 8, 11, l.second);
    c.fill_rect(cx - 15, top + 10, 30, 23, l.main);
    c.fill_rect(cx - 20, top + 8, 8, 8, shade(l.main, 1.15));
    c.fill_rect(cx + 12, top + 8, 8, 8, shade(l.main, 1.15));
    c.fill_rect(cx - 6, top + 1, 12, 10, shade(l.main, 0.9));
    c.fill_rect(cx + 1, top + 4, 4, 2, l.accent);
    c.circle(cx + 0.5, top + 20.5, 4.0, l.accent);
    c.circle(cx + 0.5, top + 20.5, 2.0, hex(0xF3D9FF));
    // Cracks.
    c.line(cx - 12, top + 14, cx - 7, top + 26, shade(l.main, 0.6));
    c.line(cx + 9, top + 12, cx + 12, top + 28, shade(l.main, 0.6));
    // Arms: fists hanging, raised or thrown forward.
    if (p.arm == 2) {
        c.fill_rect(cx + 12, top + 14, 14, 6, shade(l.main, 1.05));
        c.fill_rect(cx + 24, top + 12, 6, 9, l.second);
    } else if (p.arm) {
        c.fill_rect(cx + 13, top, 6, 14, shade(l.main, 1.05));
        c.fill_rect(cx + 12, top - 5, 8, 6, l.second);
    } else {
        c.fill_rect(cx + 14, top + 14, 6, 14, shade(l.main, 1.05));
        c.fill_rect(cx + 13, top + 27, 8, 6, l.second);
    }
    // The back arm hangs in every pose; the front one alone acts out the attack and the skill.
    c.fill_rect(cx - 20, top + 14, 6, 14, shade(l.main, 0.85));
    if (p.glow)
        for (int i = 0; i < p.glow * 3; ++i)
            c.set(cx - 18 + (i * 11) % 36, top - 2 + (i * 5) % 20, l.accent);
}

// Objects do not act. A backward lean of any size moves them by one pixel, which shows a hit, and
// a forward lean is ignored. Arm, bob and glow are not read, and step matters to the buried goblin
// alone.
void draw_static(Canvas& c, const Look& l, const Pose& p) {
    const int ground = c.h - 1, cx = c.w / 2 + (p.lean < 0 ? -1 : 0);
    switch (l.family) {
    case Family::Boulder:
        c.ellipse(cx - 16, ground - 22, 32, 26, l.main);
        c.ellipse(cx - 10, ground - 20, 14, 8, shade(l.main, 1.2));
        c.line(cx - 4, ground - 14, cx + 6, ground - 6, l.second);
        c.line(cx + 6, ground - 6, cx + 10, ground - 8, l.second);
        c.fill_rect(cx - 16, ground - 2, 32, 3, l.second);
        break;
    case Family::Ship:
        // A hull on its side, a broken mast and a torn sail.
        for (int i = 0; i < 12; ++i)
            c.fill_rect(cx - 20 + i / 2, ground - 12 + i, 40 - i, 1,
                        i < 2 ? shade(l.main, 1.2) : l.main);
        c.line(cx - 18, ground - 8, cx + 18, ground - 8, l.second);
        c.line(cx - 12, ground - 4, cx + 14, ground - 4, l.second);
        c.fill_rect(cx - 2, ground - 30, 2, 19, l.second);
        c.line(cx, ground - 30, cx + 6, ground - 34, l.second);
        c.fill_rect(cx + 1, ground - 28, 9, 8, l.accent);
        c.line(cx + 6, ground - 22, cx + 10, ground - 21, shade(l.accent, 0.8));
        c.fill_rect(cx + 12, ground - 14, 4, 4, hex(0x1E1410)); // hole
        break;
    case Family::BuriedGoblin:
        // Head in the ground, legs kicking in the air.
        c.ellipse(cx - 8, ground - 3, 16, 6, hex(0x6B5A44));
        c.fill_rect(cx - 3, ground - 11, 6, 8, l.main);
        // One leg kicks outwards for a positive step, the other for a negative one. The shoes
        // below repeat the same offsets and have to stay in line with their legs.
        c.fill_rect(cx - 3 - (p.step > 0 ? 1 : 0), ground - 18, 2, 7, l.second);
        c.fill_rect(cx + 1 + (p.step < 0 ? 1 : 0), ground - 17, 2, 6, l.second);
        c.fill_rect(cx - 4 - (p.step > 0 ? 1 : 0), ground - 19, 3, 1, hex(0x2A211C));
        c.fill_rect(cx + 1 + (p.step < 0 ? 1 : 0), ground - 18, 3, 1, hex(0x2A211C));
        c.line(cx - 7, ground - 4, cx - 9, ground - 7, l.skin); // an ear sticking out
        break;
    case Family::SunTower:
    case Family::MoonTower: {
        c.fill_rect(cx - 7, ground - 34, 14, 35, l.main);
        c.fill_rect(cx - 9, ground - 36, 18, 4, l.second);
        c.fill_rect(cx - 9, ground - 2, 18, 3, l.second);
        for (int y = ground - 30; y < ground - 2; y += 5)
            c.line(cx - 7, y, cx + 6, y, shade(l.main, 0.85));
        c.fill_rect(cx - 2, ground - 12, 4, 7, hex(0x2A2430)); // door
        if (l.family == Family::SunTower) {
            c.circle(cx, ground - 42.0, 5.0, l.accent);
            for (int i = 0; i < 8; ++i) {
                // Eight rays, 45 degrees apart, on a radius of 7. Rounding puts the diagonal ones
                // 5 pixels away on each axis, since 7 * cos(45°) is about 4.95.
                double a = i * 3.14159265358979 / 4;
                c.set(cx + static_cast<int>(std::lround(7 * std::cos(a))),
                      ground - 42 + static_cast<int>(std::lround(7 * std::sin(a))), l.accent);
            }
        } else {
            c.circle(cx, ground - 42.0, 5.0, l.accent);
            c.circle(cx + 2.5, ground - 43.5, 4.0, 0);
            // Cut the crescent: clear what the second disc covered.
            for (int y = ground - 48; y <= ground - 38; ++y)
                for (int x = cx - 2; x <= cx + 7; ++x) {
                    // Tests pixel centres against the second disc; centre and radius (4 * 4 = 16)
                    // repeat that circle call and must change with it, as must the loop bounds
                    // that enclose it.
                    double dx = x + 0.5 - (cx + 2.5), dy = y + 0.5 - (ground - 43.5);
                    if (dx * dx + dy * dy <= 16) c.set(x, y, 0);
                }
        }
        break;
    }
    default:
        break;
    }
}

// These families sink and fade on death instead of falling over, as they have no upright body to
// tip.
bool is_static_family(Family f) {
    return f == Family::Boulder || f == Family::Ship || f == Family::BuriedGoblin ||
           f == Family::SunTower || f == Family::MoonTower;
}

// Hurt and death changes over the drawn figure.
void finish_frame(Canvas& c, const Look& l, SheetRow row, int f, const Pose& p) {
    // The outline goes on first, so the tint and the death effects treat it as part of the figure.
    c.outline(dark_outline(l));
    if (p.flash) {
        // The alpha here is the strength of the tint, not its opacity: 170 gives a mix of two
        // thirds white, 110 about 43 percent red. mix gets the colour itself at full alpha.
        const Argb tint = p.flash == 2 ? hex(0xFFFFFF, 170) : hex(0xFF3030, 110);
        for (auto& v : c.px)
            if (alpha_of(v)) v = mix(v, with_alpha(tint, 255), alpha_of(tint) / 255.0);
    }
    if (row != SheetRow::Death) return;
    if (is_static_family(l.family) || l.family == Family::Slime || l.family == Family::SlimeKing ||
        l.family == Family::Shade || l.family == Family::Colossus) {
        // Crumbles or melts: sinks and fades.
        Canvas out(c.w, c.h);
        // Each frame sinks three pixels more. Frame 3 is 9 lower, at 64 percent brightness and an
        // alpha of 105; what passes the bottom of the cell is gone. Drawing into an empty canvas
        // leaves no trace of the old position.
        out.draw(c, 0, f * 3);
        for (auto& v : out.px)
            if (alpha_of(v)) v = with_alpha(shade(v, 1.0 - 0.12 * f), 255 - f * 50);
        c = out;
        return;
    }
    // Falls backwards: kneels, tips over, lies and fades.
    Canvas out(c.w, c.h);
    if (f == 0) {
        out.draw(c, -1, 1);
    } else if (f == 1) {
        // Lower half squeezed: kneeling.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                Argb v = c.get(x, y);
                if (!alpha_of(v)) continue;
                // Rows of the upper half drop by three, and the lower half is pressed to two
                // thirds against the ground: in a 32-pixel cell row 16 lands on 21 while row 31
                // stays.
                int ny = y < c.h / 2 ? y + 3 : c.h - 1 - (c.h - 1 - y) * 2 / 3;
                out.set(x - 2, ny, v);
            }
    } else {
        // Lying on its back: the upright figure turned a quarter.
        Canvas::Box b = c.opaque_box();
        // A negative x0 means that the figure has no visible pixel; the frame then stays empty.
        if (b.x0 >= 0) {
            for (int y = b.y0; y <= b.y1; ++y)
                for (int x = b.x0; x <= b.x1; ++x) {
                    Argb v = c.get(x, y);
                    if (!alpha_of(v)) continue;
                    // (x, y) -> lying with the head to the back side.
                    int nx = c.w / 2 - (b.y1 - b.y0) / 2 + (y - b.y0);
                    // Columns become rows: the back edge of the figure lands on the ground row, so
                    // its former width is now its height above the ground.
                    int ny = c.h - 1 - (x - b.x0);
                    nx = c.w - 1 - nx;
                    // Frame 2 keeps the colours, frame 3 is darker and partly transparent.
                    out.set(nx, ny, f == 3 ? with_alpha(shade(v, 0.8), 170) : v);
                }
        }
    }
    c = out;
}

// Paints one frame facing right, for both sides. The canvas must have the size unit_cell gives,
// because the painters place everything by its width and height.
Canvas draw_figure(const std::string& id, SheetRow row, int f) {
    const Look& l = look_of(id);
    const int cell = unit_cell(id);
    Canvas c(cell, cell);
    Pose p = pose_of(row, f);
    // All four death frames start from the same body, leaning back by one with the arm down. The
    // motion comes from finish_frame.
    if (row == SheetRow::Death) p = pose_of(SheetRow::Hurt, 2);
    switch (l.family) {
    case Family::Human:
    case Family::Goblin:
    case Family::Murloc:
    case Family::Boar:
        draw_humanoid(c, l, p);
        break;
    case Family::Slime:
        draw_slime(c, l, p, 1);
        break;
    case Family::SlimeKing:
        draw_slime(c, l, p, 2);
        break;
    case Family::Shade:
        draw_shade(c, l, p);
        break;
    case Family::TidePriestess:
        draw_priestess(c, l, p);
        break;
    case Family::Warden:
        draw_warden(c, l, p);
        break;
    case Family::Colossus:
        draw_colossus(c, l, p);
        break;
    default: {
        Pose still = p;
        // In the idle row step alternates between -1 and 1 to make the buried legs kick; in all
        // other rows objects hold still.
        still.step = row == SheetRow::Idle ? (f % 2 ? 1 : -1) : 0;
        draw_static(c, l, still);
        break;
    }
    }
    // The pose is computed anew because p was replaced for the Death row, and the red flash of its
    // first frame would be lost with it.
    finish_frame(c, l, row, f, pose_of(row, f));
    return c;
}

} // namespace

// Gives the side length of a unit's square frame. Sheet layout, canvas size and the scaling in
// unit_head depend on it, so a figure that outgrows its cell needs a change here and not in its
// painter.
int unit_cell(const std::string& id) {
    const Look& l = look_of(id);
    switch (l.family) {
    case Family::SlimeKing:
    case Family::TidePriestess:
    case Family::Warden:
    case Family::Colossus:
    case Family::Boulder:
    case Family::Ship:
    case Family::SunTower:
    case Family::MoonTower:
        return 48;
    case Family::Shade:
        return l.size ? 48 : 32;
    default:
        return 32;
    }
}

// strtol stops at the first character that is not a digit, so "8602-no_arrow" counts as 8602 and
// is an enemy. Text without a leading number gives 0, which makes it a unit of the player's side.
bool unit_is_enemy(const std::string& id) {
    return std::strtol(id.c_str(), nullptr, 10) > 8000;
}

// Keeps the order of the ids and does not drop duplicates.
std::vector<UnitInfo> figure_units(const std::vector<std::string>& ids) {
    std::vector<UnitInfo> out;
    for (const std::string& id : ids)
        out.push_back({id, unit_is_enemy(id), unit_cell(id)});
    return out;
}

// Mirroring comes after all painting and death effects, so the painters need no left-facing
// variant. Everything that shows a figure should come through here to get the right direction.
Canvas unit_frame(const std::string& id, SheetRow row, int frame) {
    Canvas c = draw_figure(id, row, frame);
    return unit_is_enemy(id) ? c.mirrored() : c;
}

// Frames run across and rows follow the numeric order of SheetRow: with 48-pixel cells, frame 2 of
// row 1 starts at (96, 48). More than four columns would run past the pose tables.
Canvas unit_sheet(const std::string& id) {
    const int cell = unit_cell(id);
    Canvas sheet(cell * SHEET_COLUMNS, cell * SHEET_ROWS);
    for (int r = 0; r < SHEET_ROWS; ++r)
        for (int f = 0; f < SHEET_COLUMNS; ++f)
            sheet.draw(unit_frame(id, static_cast<SheetRow>(r), f), f * cell, r * cell);
    return sheet;
}

Canvas enlarge(const Canvas& c, int k) {
    if (k <= 1) return c;
    Canvas out(c.w * k, c.h * k);
    // Integer division lets a block of k by k pixels read one source pixel: for k = 2, columns 6
    // and 7 both take column 3. The edges stay hard and no new colours appear.
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            out.px[size_t(y) * out.w + x] = c.px[size_t(y / k) * c.w + x / k];
    return out;
}

// Cuts the top of the idle figure into a 16-pixel disc. Order matters: backdrop, figure, then the
// ring over both.
Canvas unit_head(const std::string& id, bool timeline) {
    const bool enemy = unit_is_enemy(id);
    Canvas head(16, 16);
    // A round backdrop in the side's colour: warm for the party, red for
    // the enemies; the timeline's heads get a ring.
    const Argb back = enemy ? hex(0x7A2E2E) : hex(0x2E5A7A);
    head.circle(8, 8, 8, shade(back, 0.6));
    head.circle(8, 8, 7, back);
    // Already mirrored for enemies, so the head looks the same way as the unit on the field.
    Canvas fig = unit_frame(id, SheetRow::Idle, 1);
    Canvas::Box b = fig.opaque_box();
    if (b.x0 >= 0) {
        // The top of the figure: its head, scaled down for the large ones.
        const int k = fig.w > 32 ? 2 : 1;
        Canvas crop(16 * k, 16 * k);
        // The middle of all visible pixels, weapon included, so something held far out to one side
        // shifts the head off centre.
        const int cx = (b.x0 + b.x1) / 2;
        for (int y = 0; y < crop.h; ++y)
            for (int x = 0; x < crop.w; ++x)
                crop.set(x, y, fig.get(cx - crop.w / 2 + x, b.y0 - 1 + y));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // For large figures every second pixel is taken from a crop of 32 by 32.
                Argb v = crop.get(x * k, y * k);
                double dx = x + 0.5 - 8, dy = y + 0.5 - 8;
                // 49 is the square of the inner radius 7, so hats and weapons are clipped there
                // and the dark rim stays visible.
                if (alpha_of(v) && dx * dx + dy * dy <= 49) head.set(x, y, v);
            }
    }
    if (timeline) {
        const Argb ring = enemy ? hex(0xE05050) : hex(0x58C0F0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                double dx = x + 0.5 - 8, dy = y + 0.5 - 8, d = dx * dx + dy * dy;
                // Covers distances from about 6.5 to 8 from the centre, and with that the
                // outermost pixels of the figure too.
                if (d <= 64 && d > 42) head.set(x, y, ring);
            }
    }
    return head;
}

namespace {

// An object lying on the ground: its standing figure squashed to a third of
// its height in darker tones over a shadow; broken, with pieces missing.
Canvas ground_picture(const std::string& id, bool broken) {
    // Takes the first idle frame as seen in battle, so objects on the enemy side lie the way they
    // stood.
    const Canvas figure = unit_frame(id, SheetRow::Idle, 0);
    const Canvas::Box box = figure.opaque_box();
    // A figure without visible pixels still yields a small grey picture, so the size computations
    // below have something to work on.
    if (box.width() == 0) return Canvas(8, 4, hex(0x3A3A3A));
    const int w = box.width();
    // A box 30 high gives 11 rows. The last would read row 30, one past the end, which is why the
    // loop below clamps to the last row. The canvas is 4 wider and 3 higher to hold the shadow.
    const int h = box.height() / 3 + 1;
    Canvas pic(w + 4, h + 3);
    pic.ellipse(0, h - 1, w + 4, 4, hex(0x000000, 90));
    Dice dice(id + (broken ? "-broken" : "-ground"));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Argb c = figure.get(box.x0 + x, box.y0 + std::min(box.height() - 1, y * 3));
            if (alpha_of(c) == 0) continue;
            // Drops about one pixel in three. Transparent pixels are skipped before the roll and
            // use up no number, so a change to the figure's shape moves the holes that follow.
            if (broken && dice.next() % 3 == 0) continue;
            pic.blend(x + 2, y, shade(c, broken ? 0.45 : 0.65));
        }
    return pic;
}

} // namespace

// Registers a drawing function per path instead of a finished picture. The units come from the
// table; the pictures after the loop belong to fixed ids and are registered whatever the table
// contains.
void add_unit_assets(Catalog& cat, const Tables& tables) {
    std::vector<std::string> ids;
    for (const auto& [id, row] : tables.units.items())
        ids.push_back(id);
    for (const UnitInfo& u : figure_units(ids)) {
        // A copy, which the closures copy again: u ends with the loop pass, and a reference to it
        // could not be kept by the catalogue.
        const std::string id = u.id;
        const std::string folder =
            u.enemy ? "Assets/Images/Battle/Enemy/" + id : "Assets/Images/Role/" + id;
        cat.image(folder + "/" + id, [id] { return unit_sheet(id); });
        cat.image(folder + "/head", [id] { return unit_head(id, false); });
        cat.image(folder + "/time-head", [id] { return unit_head(id, true); });
        // A standing figure alone (menus, role windows, the camp).
        if (!u.enemy) {
            // The same picture goes out under two paths, this one and "home" in the unit's folder.
            cat.image("Assets/Images/Role/" + id,
                      [id] { return unit_frame(id, SheetRow::Idle, 0); });
            cat.image(folder + "/home", [id] { return unit_frame(id, SheetRow::Idle, 0); });
        } else {
            cat.image("Assets/Images/Enemy/" + id,
                      [id] { return unit_frame(id, SheetRow::Idle, 0); });
        }
        // Both limits are exclusive, so ids 8901 to 8999 count as bosses here.
        if (std::strtol(id.c_str(), nullptr, 10) > 8900 &&
            std::strtol(id.c_str(), nullptr, 10) < 9000) {
            // A boss's introduction: the figure twice its size on a dark field.
            cat.image(folder + "/feature", [id] {
                Canvas pic(112, 112, hex(0x1C1626));
                // Dividing by 112.0 keeps the fraction; an integer division would give 0 in every
                // row and a flat colour. The number is the height of the picture.
                for (int y = 0; y < pic.h; ++y)
                    pic.fill_rect(0, y, pic.w, 1, mix(hex(0x2A1E3A), hex(0x120E18), y / 112.0));
                // The listed bosses have 48-pixel cells and become 96 wide. At (8, 12) that leaves
                // 8 pixels on the left and right, 12 above and 4 below.
                pic.draw(enlarge(unit_frame(id, SheetRow::Idle, 1), 2), 8, 12);
                return pic;
            });
        }
    }
    // Static objects of the lane leave a picture on the ground when the
    // fight is won ("icon"); the sun and moon towers leave their rubble when
    // they fall.
    for (const char* id : {"9001", "9002", "9003", "9004", "9005"})
        cat.image(std::string("Assets/Images/Battle/Enemy/") + id + "/icon",
                  [id] { return ground_picture(id, false); });
    // The closures hold a pointer to a string literal, which lives as long as the program, so no
    // copy of the text is needed.
    for (const char* id : {"9004", "9005"})
        cat.image(std::string("Assets/Images/Battle/Enemy/") + id + "/icon-died",
                  [id] { return ground_picture(id, true); });
    // Shadow 8401 in its shell (its skill "8401-11"): its sheet under a
    // grey-blue carapace.
    cat.image("Assets/Images/Battle/Enemy/8401/main-shield", [] {
        Canvas s = unit_sheet("8401");
        // The top eight bits, the alpha, are kept and just the colour bits come from the mix.
        // Transparent pixels stay empty, and the fading death frames keep their fade.
        for (Argb& p : s.px)
            if (p >> 24) p = (p & 0xff000000u) | (mix(p, hex(0x6F86A8), 0.5) & 0x00ffffffu);
        return s;
    });
    // Goblin 8602 after its five spears: the same sheet, empty-handed.
    cat.image("Assets/Images/Battle/Enemy/8602/main-no_arrow",
              [] { return unit_sheet("8602-no_arrow"); });
    // A role's empty head: a party place or a card holder with nobody in it,
    // a dark seat with a faint figure, so that it reads as a free place and
    // not as a picture that failed to load.
    cat.image("Assets/Images/Role/-1/head", [] {
        Canvas head(16, 16);
        head.circle(8, 8, 8, hex(0x4A4A58));
        head.circle(8, 8, 7, hex(0x24242C));
        head.circle(8, 6.5, 2.5, hex(0x3A3A46));
        head.fill_rect(4, 10, 8, 3, hex(0x3A3A46));
        head.fill_rect(5, 9, 6, 1, hex(0x3A3A46));
        return head;
    });
    // The hidden head of an entry not met yet.
    cat.image("Assets/Images/Battle/Enemy/-1/head", [] {
        Canvas head(16, 16);
        head.circle(8, 8, 8, hex(0x2A2A2A));
        head.circle(8, 8, 7, hex(0x4A4A4A));
        // Each '#' becomes one pixel. The mark is 5 by 6 and starts at (6, 4); the loop bounds
        // below must match the size of these rows.
        const char* q[] = {" ### ", "#   #", "   # ", "  #  ", "     ", "  #  "};
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 5; ++x)
                if (q[y][x] == '#') head.set(6 + x, 4 + y, hex(0xD0D0D0));
        return head;
    });
}

} // namespace assetgen
