// The battle's bars and pointers: the top bar's bag and map buttons (each
// a strip of the frames its appearance plays, the last one its resting
// look), the speed switch's two faces, the aiming arrow's head and trail,
// the locked role of the bottom bar, and the intent icons shown over the
// slots a coming strike will hit.
#include <cstdlib>

#include "tools/assetgen/catalog.h"
#include "tools/assetgen/signs.h"
#include "tools/assetgen/style.h"

namespace assetgen {

namespace {

constexpr int ICON = 16;
constexpr int APPEAR_FRAMES = 4;

// A satchel: body, flap and buckle; `squash` widens and lowers it (the
// frames of its bounce), `open` lifts the flap.
void satchel(Canvas& c, int squash, bool open) {
    const Argb leather = hex(0x9A6434), dark = hex(0x6A4222), light = hex(0xC88A50);
    const int w = 12 + squash, h = 9 - squash, x = (ICON - w) / 2, y = ICON - 2 - h;
    c.fill_rect(x, y, w, h, leather);
    c.fill_rect(x, y + h - 2, w, 2, dark);
    c.fill_rect(x + 1, y + 1, w - 2, 1, light);
    // The strap over the top.
    c.frame(x + 3, y - 4, w - 6, 5, dark);
    if (open) {
        c.fill_rect(x + 1, y - 2, w - 2, 2, light);
        c.set(x + w / 2 - 2, y - 4, hex(0xFFF0A0));
        c.set(x + w / 2 + 2, y - 5, hex(0xFFF0A0));
    } else {
        c.fill_rect(x, y, w, 4, shade(leather, 1.15));
        c.fill_rect(x, y + 4, w, 1, dark);
    }
    c.fill_rect(x + w / 2 - 1, y + 3, 3, 3, hex(0xE8C860)); // buckle
    c.set(x + w / 2, y + 4, dark);
    c.outline(INK);
}

// A map: a rolled scroll that opens over the frames; open, a dotted road to
// a red cross.
void scroll_map(Canvas& c, int f) {
    const Argb paper = hex(0xE8D8A8), edge = hex(0xB89868), road = hex(0x8A5A34);
    const int w = 4 + f * 3 + (f == 3 ? 1 : 0), x = (ICON - w) / 2;
    c.fill_rect(x, 3, w, 10, paper);
    c.fill_rect(x - 1, 2, 2, 12, edge); // the rolls at both ends
    c.fill_rect(x + w - 1, 2, 2, 12, edge);
    if (f >= 2) {
        for (int i = 0; i < w - 4; i += 2)
            c.set(x + 2 + i, 9 - (i / 2) % 3, road);
        const int cx = x + w - 4, cy = 6;
        c.set(cx - 1, cy - 1, hex(0xD03030));
        c.set(cx + 1, cy - 1, hex(0xD03030));
        c.set(cx, cy, hex(0xD03030));
        c.set(cx - 1, cy + 1, hex(0xD03030));
        c.set(cx + 1, cy + 1, hex(0xD03030));
    }
    c.outline(INK);
}

// The speed switch's face (18 x 18): a round plate with one play arrow
// (normal speed) or two (double speed, brighter).
Canvas speed_face(bool fast) {
    const int s = 18;
    Canvas c(s, s);
    const Argb plate = fast ? hex(0xC87A2A) : hex(0x3E5A78);
    c.circle(9, 9, 9, INK);
    c.circle(9, 9, 8, shade(plate, 0.7));
    c.circle(9, 8.5, 7, plate);
    auto arrow = [&](int x) {
        for (int i = 0; i < 4; ++i)
            c.fill_rect(x + i, 5 + i, 1, 8 - 2 * i, hex(0xF4ECD8));
    };
    if (fast) {
        arrow(4);
        arrow(9);
    } else {
        arrow(7);
    }
    return c;
}

// A coming strike: a red warning plate, the kind of the action on it and a
// tip pointing down at the slot. Tinted by its owner, as the skill icons.
Canvas intent_icon(const std::string& skillId) {
    Canvas c(ICON, ICON);
    const size_t dash = skillId.find('-');
    const int number = dash == std::string::npos ? 0 : std::atoi(skillId.c_str() + dash + 1);
    Dice d("skill-" + skillId.substr(0, dash));
    const Argb plate = mix(hex(0xB03028), hex(0xC85A20), d.unit());
    c.circle(8, 7, 7, INK);
    c.circle(8, 7, 6, plate);
    c.circle(7.5, 6.5, 4, shade(plate, 1.2));
    // The tip.
    c.fill_rect(7, 13, 3, 1, INK);
    c.set(8, 14, INK);
    c.fill_rect(7, 12, 3, 1, plate);
    c.set(8, 13, plate);
    const Sign kind = number < 10 ? Sign::Sword : number < 40 ? Sign::Burst : Sign::Boot;
    sign(c, sign_look(kind).small, 6, 5, hex(0xFFF4E0));
    return c;
}

} // namespace

void add_battle_bar_assets(Catalog& cat, const Tables& tables) {
    cat.image("Assets/Images/Battle/GUI/bag-icon", [] {
        // A bounce as it appears: squashed, stretched, a little squashed, at rest.
        static const int squash[APPEAR_FRAMES] = {3, -2, 1, 0};
        return strip(APPEAR_FRAMES, ICON, ICON,
                     [](Canvas& c, int f) { satchel(c, squash[f], f == 1 || f == 2); });
    });
    cat.image("Assets/Images/Battle/GUI/map-icon",
              [] { return strip(APPEAR_FRAMES, ICON, ICON, scroll_map); });
    cat.image("Assets/Images/Battle/speed-x1", [] { return speed_face(false); });
    cat.image("Assets/Images/Battle/speed-x2", [] { return speed_face(true); });
    // The aiming arrow: its head at the pointer, a ring with a dot, and the
    // trail of chevrons that turn along the way (drawn pointing right).
    cat.image("Assets/Images/Battle/skill-arrow", [] {
        Canvas c(ICON, ICON);
        const Argb gold = hex(0xF8D860);
        for (int y = 0; y < ICON; ++y)
            for (int x = 0; x < ICON; ++x) {
                const double dx = x + 0.5 - 8, dy = y + 0.5 - 8, d2 = dx * dx + dy * dy;
                if (d2 <= 36 && d2 > 16) c.set(x, y, gold);
            }
        for (int k : {0, 1, 13, 14}) {
            c.fill_rect(7, k, 2, 1, gold);
            c.fill_rect(k, 7, 1, 2, gold);
        }
        c.fill_rect(7, 7, 2, 2, hex(0xFFFFFF));
        c.outline(INK);
        return c;
    });
    cat.image("Assets/Images/Battle/skill-arrow-last", [] {
        Canvas c(8, 8);
        for (int i = 0; i < 4; ++i) {
            c.fill_rect(2 + i, 1 + i, 2, 1, hex(0xF8D860));
            c.fill_rect(2 + i, 6 - i, 2, 1, hex(0xF8D860));
        }
        c.outline(with_alpha(INK, 200));
        return c;
    });
    // A role control without a unit (16 x 16): a padlock on a dark plate.
    cat.image("Assets/Images/Battle/BottomPanel/role-lock", [] {
        Canvas c(ICON, ICON);
        c.circle(8, 8, 8, hex(0x1A1822, 200));
        padlock(c, 8, 9, 8);
        return c;
    });
    // The intent icons of every skill a unit can announce (any skill id).
    for (const auto& [id, row] : tables.skills.items())
        cat.image("Assets/Images/Battle/DelayBuff/icon/" + id,
                  [id = id] { return intent_icon(id); });
}

} // namespace assetgen
