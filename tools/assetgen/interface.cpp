// The interface pieces: nine-patch panels, buttons in their states, bars,
// card faces by kind and rarity, icons of props, buffs, roads, weather and
// skills, medals, the emotion icons of speech bubbles, tutorial pages.
//
// Sizes: a picture the game shows at its own size is drawn at the size of
// the placeholder that stood for it (the game's rule in
// Scripts/Global/PlaceholderRule.cpp, then the engine's words: panels
// 48x32, buttons 40x16, icons 16x16, pictures 24x24), so no layout moves
// when a generated file takes the placeholder's place; a test holds the
// two together. Nine-patch panels keep a border of 3 px inside the 4 px
// margin the widgets cut at.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "tools/assetgen/catalog.h"
#include "tools/assetgen/icons.h"
#include "tools/assetgen/style.h"

namespace assetgen {

namespace {

Canvas potion(int s, Argb liquid) {
    Canvas c(s, s);
    const int m = s / 2;
    c.fill_rect(m - 1, 1, 3, 2, hex(0x8B5A2B));
    c.fill_rect(m - 1, 3, 3, 2, hex(0xD8E0E8, 200));
    c.circle(m + 0.5, s * 0.62, s * 0.33, hex(0xD8E0E8, 220));
    c.circle(m + 0.5, s * 0.66, s * 0.27, liquid);
    c.set(m - 2, static_cast<int>(s * 0.5), hex(0xFFFFFF));
    c.outline(INK);
    return c;
}

} // namespace

// The picture of a battle prop by id.
Canvas battle_prop(const std::string& id, int s) {
    if (id == "smallHealBottle") return potion(s, hex(0xE04848));
    if (id == "fireRoadBottle") return potion(s, hex(0xF08A28));
    Canvas c(s, s);
    if (id == "worm") {
        for (int i = 0; i < 5; ++i)
            c.circle(3 + i * 2.2, s / 2.0 + (i % 2 ? 1 : -1), 2.0,
                     i == 4 ? hex(0xE89AA0) : hex(0xD8788A));
        c.set(13, s / 2 - 2, INK);
    } else if (id == "sunnyDoll") {
        c.circle(s / 2.0, 5, 4, hex(0xF8F8F0));
        c.fill_rect(s / 2 - 3, 8, 7, 6, hex(0xF8F8F0));
        c.fill_rect(s / 2 - 1, 4, 1, 1, INK);
        c.fill_rect(s / 2 + 1, 4, 1, 1, INK);
        c.fill_rect(s / 2 - 4, 8, 9, 1, hex(0xE05050));
    } else {
        c.circle(s / 2.0, s / 2.0, s / 2.0 - 2, hex(0x9A7AC8));
    }
    c.outline(INK);
    return c;
}

// Materials and coins.
Canvas material(const std::string& id, int s) {
    Canvas c(s, s);
    const double m = s / 2.0;
    if (id == "coin") {
        c.circle(m, m, m - 1, hex(0xE8B830));
        c.circle(m, m, m - 3, hex(0xF8D860));
        c.fill_rect(static_cast<int>(m) - 1, 4, 2, s - 8, hex(0xC89820));
    } else if (id == "5001") { // wood
        c.fill_rect(2, s / 2 - 3, s - 4, 6, hex(0x9A6A3A));
        c.circle(s - 3.5, m, 3, hex(0xD8B080));
        c.circle(s - 3.5, m, 1.5, hex(0x9A6A3A));
    } else if (id == "5002") { // stone
        c.ellipse(2, 4, s - 4, s - 6, hex(0x9A9A9A));
        c.ellipse(4, 5, s / 2, s / 3, hex(0xC0C0C0));
    } else if (id == "5003") { // crystal
        for (int y = 2; y < s - 2; ++y) {
            int half = y < s / 2 ? (y - 1) / 2 + 1 : (s - 2 - y) / 2 + 1;
            c.fill_rect(static_cast<int>(m) - half, y, 2 * half, 1,
                        y < s / 2 ? hex(0x8AE8F8) : hex(0x4AB8E0));
        }
    } else if (id == "prop-icon-map") {
        c.fill_rect(2, 3, s - 4, s - 6, hex(0xE8D8A8));
        c.line(4, 6, s - 5, s - 6, hex(0xC04040));
        c.fill_rect(s - 6, s - 7, 2, 2, hex(0xC04040));
    } else {
        c.circle(m, m, m - 2, hex(0x7AC8A0));
    }
    c.outline(INK);
    return c;
}

Canvas dew(int s) {
    Canvas c(s, s);
    for (int y = 1; y < s - 1; ++y) {
        const double t = (y - 1) / double(s - 2);
        const double half =
            t < 0.5 ? t * s * 0.6
                    : std::sqrt(std::max(0.0, 1 - (t - 0.62) * (t - 0.62) / 0.16)) * s * 0.38;
        c.fill_rect(static_cast<int>(s / 2.0 - half), y, std::max(1, static_cast<int>(2 * half)), 1,
                    hex(0x6ED0F0));
    }
    c.set(s / 2 - 2, s / 2 + 1, hex(0xFFFFFF));
    c.outline(INK);
    return c;
}

// A skill icon: a framed square with a symbol for the owner's kind of
// action, coloured by the owner (profession or enemy id).
Canvas skill_icon(const std::string& skillId) {
    const std::string owner = skillId.substr(0, skillId.find('-'));
    const int kind = std::atoi(skillId.substr(skillId.find('-') + 1).c_str());
    Dice d("skill-" + owner);
    const Argb base = hex(0x303848);
    const Argb tone = mix(hex(0x5A8AD8), hex(0xD86A5A), d.unit());
    Canvas c = panel(16, 16, base, kind < 10 ? hex(0xB0B0B8) : (kind < 40 ? FRAME : hex(0x6AB070)));
    static const char* sword[5] = {"....#", "...#.", "#.#..", ".#...", "#.#.."};
    static const char* star[5] = {"..#..", ".###.", "#####", ".###.", "..#.."};
    static const char* boot[5] = {".##..", ".##..", ".##..", ".####", ".####"};
    static const char* wave[5] = {".....", "#..#.", ".##.#", ".....", "#.#.#"};
    const char* const* sym = kind < 10 ? sword : (kind < 40 ? (kind % 2 ? star : wave) : boot);
    glyph(c, sym, 5, 5, kind < 10 ? hex(0xE8E8F0) : tone);
    // A small mark per skill number, so the skills of one owner differ.
    for (int i = 0; i < kind % 5; ++i)
        c.set(3 + i * 2, 12, hex(0xF0E0A0));
    return c;
}

// A status icon by the buff's key: a symbol on a badge, red-edged for the
// harmful ones.
Canvas buff_icon(const std::string& key, int s) {
    static const std::map<std::string, std::pair<Argb, const char*>> looks = {
        {"displacement", {hex(0x8A8AD8), "#...#|.#.#.|..#..|.#.#.|#...#"}},
        {"armor", {hex(0x9AA4B0), "#####|#####|#####|.###.|..#.."}},
        {"slow", {hex(0x5A9AD8), "..#..|.###.|#.#.#|..#..|..#.."}},
        {"bleed", {hex(0xD04848), "..#..|.###.|#####|#####|.###."}},
        {"tired", {hex(0x9A8A6A), "#####|...#.|..#..|.#...|#####"}},
        {"sleep", {hex(0x6A6AC8), "###..|..#..|.#...|###.#|....#"}},
        {"silence", {hex(0x7A7A7A), "#...#|.#.#.|..#..|.###.|#####"}},
        {"useHpSkill", {hex(0xC85A8A), ".#.#.|#####|#####|.###.|..#.."}},
        {"attackDamage", {hex(0xE07A3A), "....#|...#.|#.#..|.#...|#.#.."}},
        {"skillDamage", {hex(0xB86AE0), "..#..|.###.|#####|.###.|..#.."}},
        {"reduceDamageHp", {hex(0x5AB07A), ".###.|#####|#.#.#|..#..|..#.."}},
        {"speedAddition", {hex(0xE8C840), "..##.|.##..|####.|..##.|.##.."}},
        {"reboundDamage", {hex(0xD8A040), "#....|##...|#.#..|#..#.|####."}},
    };
    auto it = looks.find(key);
    const Argb colour = it == looks.end() ? hex(0x8A8A8A) : it->second.first;
    std::string rows = it == looks.end() ? "#####|#...#|#...#|#...#|#####" : it->second.second;
    Canvas c = badge(s, shade(colour, 0.55), [](Canvas&) {});
    const char* lines[5];
    std::string parts[5];
    for (int r = 0; r < 5; ++r) {
        parts[r] = rows.substr(r * 6, 5);
        lines[r] = parts[r].c_str();
    }
    glyph(c, lines, s / 2 - 2, s / 2 - 2, hex(0xF4F0E0));
    (void)colour;
    return c;
}

// A road (lane effect) icon: a strip of ground in the road's element.
Argb road_colour(const std::string& key, const std::string& element) {
    return element == "fire"                                                  ? hex(0xE8602A)
           : element == "water"                                               ? hex(0x3A9AE8)
           : element == "thorn"                                               ? hex(0x6A9A3A)
           : element == "light" || key.find("lightning") != std::string::npos ? hex(0xF0E040)
           : element == "leaf" || key.find("leaf") != std::string::npos       ? hex(0x7AD05A)
                                                                              : hex(0xE07AA8);
}

namespace {

// A mote rising off a road on the lane: a small dot of the road's colour.
Canvas road_mote(const std::string& key, const std::string& element) {
    Canvas c(3, 3);
    c.circle(1.5, 1.5, 1.5, with_alpha(road_colour(key, element), 200));
    c.set(1, 1, hex(0xFFFFFF, 220));
    return c;
}

} // namespace

Canvas road_icon(const std::string& key, const std::string& element, int s) {
    const Argb colour = road_colour(key, element);
    Canvas c(s, s);
    c.fill_rect(1, s - 6, s - 2, 4, hex(0x7A5A3A));
    for (int x = 2; x < s - 2; x += 3)
        c.fill_rect(x, s - 9 + (x % 2), 2, 3, colour);
    c.circle(s / 2.0, s / 2.0 - 2, 3, colour);
    c.outline(INK);
    return c;
}

Canvas weather_icon(const std::string& key, const std::string& element, int s) {
    Canvas c = badge(s, hex(0x3A4A6A), [](Canvas&) {});
    const double m = s / 2.0;
    if (element == "fire" || key.find("fire") != std::string::npos) {
        c.ellipse(static_cast<int>(m) - 3, 3, 6, 9, hex(0xF08A28));
        c.ellipse(static_cast<int>(m) - 1, 6, 3, 5, hex(0xFFE066));
    } else if (key.find("lightning") != std::string::npos || element == "light") {
        c.line(static_cast<int>(m) + 2, 3, static_cast<int>(m) - 2, static_cast<int>(m),
               hex(0xF8E848));
        c.line(static_cast<int>(m) - 2, static_cast<int>(m), static_cast<int>(m) + 2,
               static_cast<int>(m), hex(0xF8E848));
        c.line(static_cast<int>(m) + 2, static_cast<int>(m), static_cast<int>(m) - 2, s - 3,
               hex(0xF8E848));
    } else {
        c.ellipse(3, 4, s - 6, 5, hex(0xE0E8F0));
        for (int i = 0; i < 3; ++i)
            c.line(5 + i * 3, 10, 4 + i * 3, 12, hex(0x6AB8F0));
    }
    return c;
}

namespace {

// Emotion icons of the speech bubbles, two frames each.
Canvas emotion(const std::string& name, int frame) {
    Canvas c(16, 16);
    const int bob = frame == 2 ? 1 : 0;
    static const std::map<std::string, const char*> marks = {
        {"speak", "....|####|#..#|####"}, {"music", "..##|..#.|.##.|.##."},
        {"anger", "#.#.|.#..|#.#.|...."}, {"sweat", ".#..|###.|###.|.#.."},
        {"sleep", "###.|.#..|#...|###."}, {"question", ".##.|...#|..#.|..#."},
        {"love", "#.#.|###.|.#..|...."},  {"restless", "#.#.|.#.#|#.#.|.#.#"},
        {"amaze", ".#..|.#..|.#..|...."}};
    const Argb colour = name == "anger"   ? hex(0xE04040)
                        : name == "love"  ? hex(0xF06890)
                        : name == "sweat" ? hex(0x6AC0F0)
                        : name == "music" ? hex(0xA070E0)
                                          : hex(0xF0E8D0);
    auto it = marks.find(name);
    const std::string rows = it == marks.end() ? "####|####|####|####" : it->second;
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            if (rows[r * 5 + k] == '#') c.fill_rect(4 + k * 2, 3 + r * 2 + bob, 2, 2, colour);
    c.outline(INK);
    return c;
}

Canvas medal(const std::string& kind, bool lit, int s) {
    // Level medals a numbered shield, adventure a star, blessing a leaf.
    const Argb gold = lit ? hex(0xE8B830) : hex(0x6A6A70);
    Canvas c(s, s);
    c.fill_rect(s / 2 - 3, 0, 2, 5, lit ? hex(0xC04040) : hex(0x505058));
    c.fill_rect(s / 2 + 1, 0, 2, 5, lit ? hex(0x4060C0) : hex(0x505058));
    c.circle(s / 2.0, s * 0.62, s * 0.36, gold);
    c.circle(s / 2.0, s * 0.62, s * 0.24, shade(gold, 1.2));
    static const char* star[5] = {"..#..", ".###.", "#####", ".#.#.", "#...#"};
    static const char* leaf[5] = {"...##", "..###", ".###.", "###..", "#...."};
    if (kind == "adv")
        glyph(c, star, s / 2 - 2, static_cast<int>(s * 0.62) - 2,
              lit ? hex(0xFFF4C0) : hex(0x8A8A90));
    if (kind == "bless")
        glyph(c, leaf, s / 2 - 2, static_cast<int>(s * 0.62) - 2,
              lit ? hex(0x8AE870) : hex(0x8A8A90));
    c.outline(INK);
    return c;
}

Canvas level_medal(int level, int s) {
    Canvas c = medal("lv", true, s);
    static const char* digits[10][5] = {
        {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
        {"###", "..#", "###", "#..", "###"}, {"###", "..#", "###", "..#", "###"},
        {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
        {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", ".#.", ".#."},
        {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"}};
    glyph(c, digits[level % 10], s / 2 - 1, static_cast<int>(s * 0.62) - 2, INK);
    return c;
}

} // namespace

void add_interface_assets(Catalog& cat, const Tables& tables) {
    // Panels (nine-patch: 4 px margins) and the dialogue's border.
    for (const char* path :
         {"Assets/Images/GUI/Dialog/dialog-panel", "Assets/Images/GUI/Dialog/archive-item-panel",
          "Assets/Images/GUI/MessageBox/msgbox-panel",
          "Assets/Images/GUI/popupMenu/popupMenu-panel"})
        cat.image(path, [] { return panel(48, 32); });
    // The description tips and the skill card draw their panel stretched
    // over the whole item: drawn at the item's size, the frame keeps its
    // one-pixel line instead of a thick edge that runs under the text.
    cat.image("Assets/Images/GUI/desc-item/card-desc-panel", [] { return panel(120, 48); });
    cat.image("Assets/Images/GUI/desc-item/prop-desc-panel", [] { return panel(96, 44); });
    cat.image("Assets/Images/GUI/desc-item/skill-desc-panel", [] { return panel(120, 66); });
    // Opaque: the bottom bar's titles and the role panels under a dialogue
    // would show through its lines.
    cat.image("Assets/Images/GUI/Dialogue/dialogue-border",
              [] { return panel(48, 32, hex(0x201C2C), FRAME_LIGHT); });
    cat.image("Assets/Images/GUI/MessageBox/msgbox-badge", [] {
        Canvas c(24, 24);
        c.circle(12, 12, 6, INK);
        c.circle(12, 12, 5, FRAME_LIGHT);
        return c;
    });
    // Buttons and their states.
    constexpr Argb wood = hex(0x8A6038), red = hex(0xB04A3A);
    cat.image("Assets/Images/GUI/popupMenu/popupMenu-btn-normal",
              [] { return button(40, 16, wood); });
    cat.image("Assets/Images/GUI/popupMenu/popupMenu-btn-active",
              [] { return button(40, 16, wood, ButtonState::Pressed); });
    // The leave button's face: a live button of dark wood, on which its light
    // "aaa897" label stands out (on the lighter wood of the other buttons it
    // read as a disabled one); resting roles grey it with their own dimming.
    cat.image("Assets/Images/GUI/base-btn-bg-1", [] { return button(40, 16, hex(0x55361E)); });
    // A light face: the join button writes its label in dark "4d4c44" on it.
    cat.image("Assets/Images/GUI/base-btn-bg-2", [] { return button(40, 16, hex(0xB8D89A)); });
    // The close button: a bold cross on red. Dialogs squeeze the picture
    // into a small square (12 x 12 or 12 x 8), so the cross is drawn in
    // strokes of a sixth of the picture: a thin one would fall between the
    // pixels the squeeze keeps.
    for (const auto& [path, w, h] : {std::tuple{"Assets/Images/GUI/Dialog/close-btn", 48, 32},
                                     std::tuple{"Assets/Images/GUI/close-btn", 40, 16}})
        cat.image(path, [w = w, h = h] {
            Canvas c = button(w, h, red);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const double u = (x + 0.5) / w, v = (y + 0.5) / h;
                    const bool inside = u > 0.22 && u < 0.78 && v > 0.2 && v < 0.76;
                    if (inside && (std::abs(u - v) < 0.09 || std::abs(u + v - 0.98) < 0.09))
                        c.set(x, y, hex(0xF8F0E0));
                }
            return c;
        });
    // The event buttons' labels are light in their colour ("c6a59b" on red
    // ...) and dark grey when disabled: deep faces under the light labels,
    // a pale grey one under the dark label, so each reads at a glance.
    for (const char* state : {"red", "green", "gold", "disabled"}) {
        const std::string s = state;
        const Argb face = s == "red"     ? hex(0x5E201C)
                          : s == "green" ? hex(0x24502C)
                          : s == "gold"  ? hex(0x5C4810)
                                         : hex(0xA4A096);
        cat.image("Assets/Images/Battle/EventDialog/evt-btn-bg-" + s,
                  [face] { return button(48, 32, face); });
    }
    // An inactive tab's label is dark ("575546"): the tab is pale paper, the
    // active one (light label) the dark panel.
    cat.image("Assets/Images/GUI/swiper/swiper-item",
              [] { return panel(24, 24, hex(0xD4CCB8), FRAME_DARK); });
    cat.image("Assets/Images/GUI/swiper/swiper-item-active",
              [] { return panel(24, 24, FILL_LIGHT, FRAME_LIGHT); });
    // The handbook card detail's rarity labels: a dark band framed in the
    // colour of the rarity's text.
    for (const auto& [rarity, color] :
         {std::pair{"common", 0xa9a799U}, std::pair{"rare", 0x72878cU},
          std::pair{"epic", 0x6c596fU}, std::pair{"legendary", 0xbca26eU}}) {
        const Argb tint = hex(color);
        cat.image(std::string("Assets/Images/Home/GUI/4002/handbook-card-rarity-bg-") + rarity,
                  [tint] { return panel(52, 11, shade(tint, 0.25), shade(tint, 0.8)); });
    }
    cat.image("Assets/Images/Home/GUI/role-border",
              [] { return panel(24, 24, hex(0x000000, 0), FRAME_DARK); });
    cat.image("Assets/Images/Home/GUI/role-border-active",
              [] { return panel(24, 24, hex(0xFFE080, 40), FRAME_LIGHT); });
    // The hostel's places, the commission board's marker, the workshop's light.
    cat.image("Assets/Images/Home/GUI/4005/hostel-item-bg",
              [] { return panel(116, 42, FILL_LIGHT, FRAME); });
    cat.image("Assets/Images/Home/GUI/4005/hostel-item-empty", [] {
        Canvas c = panel(116, 42, hex(0x24212F, 200), FRAME_DARK);
        for (int x = 8; x < 108; x += 6)
            c.fill_rect(x, 21, 3, 1, hex(0x4A4560));
        return c;
    });
    cat.image("Assets/Images/Home/task-marker", [] {
        Canvas c(5, 8);
        c.fill_rect(1, 0, 3, 5, hex(0xF5D547));
        c.fill_rect(1, 6, 3, 2, hex(0xF5D547));
        c.frame(0, 0, 5, 8, hex(0x6B4A2B, 120));
        return c;
    });
    cat.image("Assets/Images/Home/workshop-light", [] {
        Canvas c(12, 12);
        c.circle(6, 6, 6, hex(0x8FE3FF, 70));
        c.circle(6, 6, 3.5, hex(0xCFF4FF, 150));
        c.circle(6, 6, 1.5, hex(0xFFFFFF, 230));
        return c;
    });
    cat.image("Assets/Images/Home/GUI/BottomBar/bottom-bar-lock", [] {
        Canvas c = panel(24, 24, hex(0x2A2A30, 240), hex(0x6A6A70));
        c.fill_rect(9, 11, 7, 6, hex(0xA0A0A8));
        c.frame(10, 7, 5, 5, hex(0xA0A0A8));
        return c;
    });
    cat.image("Assets/Images/Home/GUI/BottomBar/bottom-bar-repair", [] {
        Canvas c = panel(24, 24, FILL, FRAME);
        c.line(7, 17, 15, 9, hex(0x8B5A2B));
        c.fill_rect(13, 6, 5, 3, hex(0x9AA0A8));
        return c;
    });
    // The open buildings of the camp's bottom bar (16 x 16): a framed tile
    // with the building's sign.
    const struct {
        const char* id;
        Argb back;
        const char* rows[5];
        Argb ink;
    } buildings[] = {
        {"4001", hex(0x5A3A2A), {"  #  ", " ### ", " ### ", "#####", " # # "}, hex(0xF0A040)},
        {"4003", hex(0x4A3A24), {"#####", "# # #", "#####", "# # #", "#####"}, hex(0xE8D8A8)},
        {"4004", hex(0x2E3E4E), {" ### ", "# # #", "#####", "# # #", " ### "}, hex(0xC89A5A)},
        {"4005", hex(0x4A2E2E), {"#### ", "#  ##", "#  ##", "#### ", "#### "}, hex(0xE8C060)},
        {"4006", hex(0x2E2A4E), {"  #  ", " # # ", "#   #", " # # ", "  #  "}, hex(0x8FE3FF)},
        {"4007", hex(0x2E4A32), {" ### ", "  #  ", " ### ", "#####", " ### "}, hex(0xF5D547)},
    };
    for (const auto& b : buildings)
        cat.image(std::string("Assets/Images/Home/GUI/BottomBar/") + b.id, [b] {
            Canvas c = panel(16, 16, b.back, FRAME);
            glyph(c, b.rows, 6, 5, b.ink);
            return c;
        });
    // The handbook's enemy frames (26 x 26): plain, and gold for a boss.
    cat.image("Assets/Images/Home/GUI/4002/enemy-border",
              [] { return panel(26, 26, hex(0x24212F, 230), hex(0x7A6AA0)); });
    cat.image("Assets/Images/Home/GUI/4002/boss-border",
              [] { return panel(26, 26, hex(0x2F2418, 230), FRAME_LIGHT); });
    // The task board's card and its difficulty stars (5 x 5, full and half).
    cat.image("Assets/Images/Home/Dialog/4003/task-bg",
              [] { return panel(24, 24, hex(0x3A3424, 240), FRAME); });
    for (const bool half : {false, true})
        cat.image(std::string("Assets/Images/Home/Dialog/4003/") + (half ? "StarHalf" : "Star"),
                  [half] {
                      Canvas c(5, 5);
                      const char* rows[5] = {"  #  ", "#####", " ### ", " ### ", "#   #"};
                      glyph(c, rows, 0, 0, hex(0x6A5A30));
                      const char* lit[5] = {"  #  ", "###  ", " ##  ", " ##  ", "#    "};
                      glyph(c, half ? lit : rows, 0, 0, hex(0xF5D547));
                      return c;
                  });
    // The run preparation: the party's window, the card slots and the shop
    // button (long beside an empty party, short beside Go).
    cat.image("Assets/Images/Home/GUI/PrepareEquipmentDialog/role-window-bg", [] {
        Canvas c = panel(100, 44, hex(0x2A3A4A, 240), FRAME_DARK);
        c.fill_rect(2, 34, 96, 8, hex(0x3E5A34));
        c.fill_rect(2, 34, 96, 1, hex(0x5A7A48));
        return c;
    });
    cat.image("Assets/Images/Home/GUI/PrepareEquipmentDialog/eq-slot",
              [] { return panel(18, 18, hex(0x24212F, 230), FRAME_DARK); });
    cat.image("Assets/Images/Home/GUI/PrepareEquipmentDialog/eq-slot-open",
              [] { return panel(18, 18, hex(0x2E3A52, 240), FRAME_LIGHT); });
    cat.image("Assets/Images/Home/GUI/PrepareEquipmentDialog/eq-lock", [] {
        Canvas c(18, 18);
        c.fill_rect(6, 8, 7, 6, hex(0xA0A0A8));
        c.frame(7, 4, 5, 5, hex(0xA0A0A8));
        c.set(9, 10, INK);
        c.set(9, 11, INK);
        return c;
    });
    const struct {
        const char* name;
        ButtonState state;
    } shopStates[] = {{"normal", ButtonState::Normal},
                      {"pressed", ButtonState::Pressed},
                      {"disabled", ButtonState::Disabled}};
    for (const auto& st : shopStates)
        for (const bool shortForm : {false, true}) {
            const std::string name = std::string("shop-btn-") + st.name + (shortForm ? "2" : "");
            cat.image("Assets/Images/Home/GUI/PrepareEquipmentDialog/" + name, [st, shortForm] {
                const int h = shortForm ? 18 : 37;
                Canvas c = button(21, h, hex(0x8A5A2A), st.state);
                // A bag: its body and the knot.
                const int y = h / 2 - 3;
                c.fill_rect(7, y + 2, 7, 5, hex(0xE8C878));
                c.fill_rect(9, y, 3, 2, hex(0xE8C878));
                c.set(10, y + 4, hex(0x8A5A2A));
                return c;
            });
        }
    // Bars: the action-value pips (3 x 4, as the bottom bar lays them out).
    cat.image("Assets/Images/Battle/BottomPanel/progress-av", [] {
        Canvas c(3, 4, hex(0x58C0F0));
        c.fill_rect(0, 0, 3, 1, hex(0xA8E8FF));
        return c;
    });
    cat.image("Assets/Images/Battle/BottomPanel/progress-av-empty",
              [] { return Canvas(3, 4, hex(0x3A3A48)); });
    for (int k = 1; k <= 3; ++k)
        cat.image("Assets/Images/Battle/BottomPanel/normal-panel-eq-broken-" + std::to_string(k),
                  [k] {
                      Canvas c(48, 32);
                      Dice d("crack-" + std::to_string(k));
                      int x = 24, y = 2;
                      while (y < 30) {
                          int nx = std::clamp(x + d.range(-4, 4), 3, 44), ny = y + d.range(2, 4);
                          c.line(x, y, nx, ny, hex(0xF0F0F0));
                          x = nx;
                          y = ny;
                      }
                      return c;
                  });
    // Skill icons and their borders by kind.
    for (const auto& [id, row] : tables.skills.items())
        cat.image("Assets/Images/GUI/Skill/" + id, [id = id] { return skill_icon(id); });
    for (const char* type : {"attack", "skill", "move"}) {
        const std::string t = type;
        cat.image("Assets/Images/GUI/Skill/skill-border-" + t, [t] {
            Canvas c(16, 16);
            const Argb rim = t == "attack"  ? hex(0xC0C0C8)
                             : t == "skill" ? FRAME_LIGHT
                                            : hex(0x7AC07A);
            c.frame(0, 0, 16, 16, INK);
            c.frame(1, 1, 14, 14, rim);
            return c;
        });
    }
    // The camp's skill items: a border per used type, brighter when taken,
    // the choosable light and the lock.
    for (const char* type : {"normal", "click", "select", "passive"}) {
        const std::string t = type;
        const Argb rim = t == "click"     ? hex(0x6AB0F0)
                         : t == "select"  ? hex(0xF0A050)
                         : t == "passive" ? hex(0xB080E0)
                                          : hex(0xA0A0A8);
        cat.image("Assets/Images/GUI/Skill/skill-border-" + t, [rim] {
            Canvas c(16, 16);
            c.frame(0, 0, 16, 16, INK);
            c.frame(1, 1, 14, 14, shade(rim, 0.6));
            return c;
        });
        cat.image("Assets/Images/GUI/Skill/skill-border-" + t + "-active", [rim] {
            Canvas c(16, 16);
            c.frame(0, 0, 16, 16, INK);
            c.frame(1, 1, 14, 14, rim);
            c.set(1, 1, hex(0xFFFFFF));
            return c;
        });
    }
    for (const char* type : {"attack", "skill", "move"})
        cat.image(std::string("Assets/Images/GUI/Skill/skill-border-") + type + "-active", [] {
            Canvas c(16, 16);
            c.frame(0, 0, 16, 16, INK);
            c.frame(1, 1, 14, 14, FRAME_LIGHT);
            return c;
        });
    cat.image("Assets/Images/GUI/Skill/skill-light", [] {
        Canvas c(16, 16);
        c.frame(0, 0, 16, 16, hex(0xFFE080));
        c.frame(1, 1, 14, 14, hex(0xFFE080, 120));
        return c;
    });
    cat.image("Assets/Images/GUI/Skill/skill-lock", [] {
        Canvas c(16, 16);
        c.fill_rect(4, 7, 8, 7, hex(0x9A9AA2));
        c.frame(5, 2, 6, 6, hex(0x9A9AA2));
        c.outline(INK);
        return c;
    });
    cat.image("Assets/Images/GUI/desc-item/skill-desc-pos-1",
              [] { return panel(24, 24, FILL_LIGHT, FRAME_LIGHT); });
    cat.image("Assets/Images/GUI/desc-item/skill-desc-pos-2",
              [] { return panel(24, 24, FILL, FRAME_DARK); });
    // The skill card's empty and locked faces, at the card's size (120 x 66)
    // so that their frame keeps its one-pixel line: an empty place is a
    // dashed outline, a locked one carries a lock in its middle.
    cat.image("Assets/Images/GUI/desc-item/skill-desc-null", [] {
        Canvas c = panel(120, 66, hex(0x202028, 200), hex(0x3A3A44));
        for (int x = 6; x < 112; x += 6) {
            c.fill_rect(x, 5, 3, 1, hex(0x4A4A56));
            c.fill_rect(x, 60, 3, 1, hex(0x4A4A56));
        }
        for (int y = 8; y < 58; y += 6) {
            c.fill_rect(5, y, 1, 3, hex(0x4A4A56));
            c.fill_rect(114, y, 1, 3, hex(0x4A4A56));
        }
        return c;
    });
    cat.image("Assets/Images/GUI/desc-item/skill-desc-lock", [] {
        Canvas c = panel(120, 66, hex(0x202028, 220), hex(0x505058));
        c.fill_rect(54, 32, 12, 10, hex(0x9A9AA2));
        c.frame(56, 24, 8, 9, hex(0x9A9AA2));
        c.frame(57, 25, 6, 8, hex(0x9A9AA2));
        c.fill_rect(59, 35, 2, 4, hex(0x202028));
        return c;
    });
    cat.image("Assets/Images/GUI/desc-item/arrow-up", [] {
        Canvas c(24, 24);
        for (int i = 0; i < 5; ++i)
            c.fill_rect(12 - i, 7 + i, 2 * i + 1, 1, hex(0x6AD06A));
        c.fill_rect(11, 12, 3, 5, hex(0x6AD06A));
        c.outline(INK);
        return c;
    });
    // Props, materials, the dew, the bag.
    // Battle props: in the bag, and in a prop cell (a reward or a price).
    for (const auto& [id, row] : tables.props.items()) {
        cat.image("Assets/Images/GUI/bag/SacredProps/" + id,
                  [id = id] { return battle_prop(id, 16); });
        cat.image("Assets/Images/Props/" + id, [id = id] { return battle_prop(id, 16); });
    }
    for (const char* id : {"coin", "5001", "5002", "5003", "prop-icon-map"}) {
        const std::string m = id;
        cat.image("Assets/Images/Props/" + m, [m] { return material(m, 16); });
        if (m != "prop-icon-map")
            cat.image("Assets/Images/GUI/icon/prop-" + m, [m] {
                // The battle's top bar shows these at 10 px over the day
                // sky: the light crystal gets an edge two pixels wide, so
                // that some of it stays in every row and column scaled down.
                Canvas c = material(m, 16);
                if (m == "5003") c.outline(INK);
                return c;
            });
    }
    // The dew stands at 6 to 10 px beside its counts, scaled down from 24:
    // its dark edge is three pixels wide, so that some of it stays in every
    // row and column and it reads as a line on the day sky.
    cat.image("Assets/Images/Battle/dew", [] {
        Canvas c(24, 24);
        c.draw(dew(18), 3, 3);
        c.outline(INK);
        c.outline(INK);
        return c;
    });
    cat.image("Assets/Images/GUI/bag/bag-bg", [] { return panel(16, 16, FILL, FRAME_DARK); });
    cat.image("Assets/Images/GUI/bag/bag-boder-1", [] {
        Canvas c(16, 16);
        c.frame(0, 0, 16, 16, FRAME_DARK);
        return c;
    });
    cat.image("Assets/Images/GUI/bag/bag-boder-actived", [] {
        Canvas c(16, 16);
        c.frame(0, 0, 16, 16, FRAME_LIGHT);
        c.frame(1, 1, 14, 14, hex(0xFFE080, 160));
        return c;
    });
    cat.image("Assets/Images/GUI/bag/bag-lock", [] {
        Canvas c(16, 16);
        c.fill_rect(4, 7, 8, 7, hex(0x9A9AA2));
        c.frame(5, 2, 6, 6, hex(0x9A9AA2));
        c.outline(INK);
        return c;
    });
    cat.image("Assets/Images/Home/GUI/PrepareEquipmentDialog/battle-shop-border-actived", [] {
        Canvas c(48, 32);
        c.frame(0, 0, 48, 32, FRAME_LIGHT);
        c.frame(1, 1, 46, 30, hex(0xFFE080, 160));
        return c;
    });
    // The preparation shop: the unlit shelf border, the shopkeeper and his
    // speech bubble.
    cat.image("Assets/Images/Home/GUI/PrepareEquipmentDialog/battle-shop-border-1", [] {
        Canvas c(48, 32);
        c.frame(0, 0, 48, 32, FRAME_DARK);
        return c;
    });
    cat.image("Assets/Images/Home/GUI/PrepareEquipmentDialog/man-pop-bubble",
              [] { return panel(84, 30, hex(0xF4ECD8, 240), FRAME_DARK); });
    cat.image("Assets/Images/Home/GUI/PrepareEquipmentDialog/man-pop", [] {
        Canvas c(32, 48);
        c.ellipse(9, 4, 14, 14, hex(0xE8C8A0));  // head
        c.fill_rect(8, 2, 16, 5, hex(0x6A3A2A)); // hair
        c.set(13, 11, INK);
        c.set(18, 11, INK);
        c.fill_rect(6, 18, 20, 22, hex(0x3A6A8A));  // coat
        c.fill_rect(10, 20, 12, 18, hex(0xE8E0D0)); // apron
        c.fill_rect(8, 40, 6, 8, hex(0x4A3A2A));    // legs
        c.fill_rect(18, 40, 6, 8, hex(0x4A3A2A));
        c.outline(INK);
        return c;
    });
    // Medals.
    for (int lv = 1; lv <= 10; ++lv)
        cat.image("Assets/Images/GUI/medal/medal-lv-" + std::to_string(lv),
                  [lv] { return level_medal(lv, 24); });
    for (const char* kind : {"adv", "bless"}) {
        const std::string k = kind;
        cat.image("Assets/Images/GUI/medal/medal-" + k + "-lock",
                  [k] { return medal(k, false, 24); });
        cat.image("Assets/Images/GUI/medal/medal-" + k + "-unlock",
                  [k] { return medal(k, true, 24); });
    }
    cat.image("Assets/Images/GUI/medal/medal-sparkle", [] {
        return strip(6, 24, 24, [](Canvas& c, int f) {
            const int r = 2 + f * 2;
            const Argb glow = with_alpha(hex(0xFFF0A0), 255 - f * 40);
            c.line(12 - r, 12, 12 + r, 12, glow);
            c.line(12, 12 - r, 12, 12 + r, glow);
            c.set(12, 12, hex(0xFFFFFF));
        });
    });
    // The card choice's refresh button.
    cat.image("Assets/Images/GUI/icon/refresh-icon", [] {
        // A ring with a gap at the top right and an arrow head at the gap.
        Canvas c(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const double dx = x + 0.5 - 8, dy = y + 0.5 - 8, d2 = dx * dx + dy * dy;
                if (d2 >= 16 && d2 <= 36 && !(x >= 9 && y <= 6)) c.set(x, y, hex(0xE8D8A0));
            }
        c.fill_rect(9, 1, 1, 5, hex(0xE8D8A0));
        c.fill_rect(9, 5, 4, 1, hex(0xE8D8A0));
        return c;
    });
    // Status, road and weather icons.
    for (const auto& [key, row] : tables.buffs.items())
        cat.image("Assets/Images/Battle/BuffIcon/" + key,
                  [key = key] { return buff_icon(key, 16); });
    for (const auto& [key, row] : tables.roads.items()) {
        const std::string k = key, element = row.value("type", std::string());
        cat.image("Assets/Images/Battle/RoadBuff/icon/" + k,
                  [k, element] { return road_icon(k, element, 16); });
        cat.image("Assets/Images/Battle/FightEffect/" + k,
                  [k, element] { return road_icon(k, element, 24); });
        cat.image("Assets/Particles/road-" + k, [k, element] { return road_mote(k, element); });
    }
    for (const auto& [key, row] : tables.weather.items()) {
        const std::string k = key, element = row.value("type", std::string());
        cat.image("Assets/Images/Battle/DelayBuff/icon/weather-" + k,
                  [k, element] { return weather_icon(k, element, 16); });
    }
    // Speech-bubble emotions, two frames each.
    for (const char* e :
         {"speak", "music", "anger", "sweat", "sleep", "question", "love", "restless", "amaze"})
        for (int f = 1; f <= 2; ++f) {
            const std::string name = e;
            cat.image("Assets/Images/GUI/MessageBox/msgmoji-icon/" + name + std::to_string(f),
                      [name, f] { return emotion(name, f); });
        }
    // The healing halo round a unit and a sleep bubble: soft rings.
    auto ring = [](int size, double outer, double inner, Argb rim, Argb fill) {
        Canvas c(size, size);
        const double m = size / 2.0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double dx = x + 0.5 - m, dy = y + 0.5 - m;
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d <= outer && d > inner)
                    c.set(x, y, rim);
                else if (d <= inner)
                    c.set(x, y, fill);
            }
        return c;
    };
    cat.image("Assets/Images/Battle/Effect/halo-addHp",
              [ring] { return ring(24, 11.5, 9.5, hex(0xB4ECB0, 150), hex(0x76A576, 35)); });
    cat.image("Assets/Particles/sleep-bubble", [ring] {
        Canvas c = ring(8, 4, 3, hex(0xFFFFFF), hex(0xFFFFFF, 60));
        c.set(2, 2, hex(0xFFFFFF));
        return c;
    });
    // The revival glow.
    cat.image("Assets/Images/Effect/revive", [] {
        Canvas c(24, 24);
        c.circle(12, 12, 11, hex(0xFFF0A0, 70));
        c.circle(12, 12, 7, hex(0xFFF6C0, 120));
        c.fill_rect(11, 5, 2, 14, hex(0xFFFFFF, 220));
        c.fill_rect(6, 10, 12, 2, hex(0xFFFFFF, 220));
        return c;
    });
}

} // namespace assetgen
