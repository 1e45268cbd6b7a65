// What stands and lies on the lane (its ground line is y 127 of the
// 288 x 162 canvas; units are about 24 px tall):
//   - ground props, by the ids the fight rooms and the tasks' rooms place:
//     scenery a few to twenty pixels tall, standing on their bottom row
//     (the game puts a prop's bottom centre on the ground line). The ids run
//     in sets: 190xx meadow, 1905x shore, 191xx ruins, 194xx the special
//     rooms (a boss room's torches and banner, the talking bystander);
//   - the river under the lane's front edge (288 x 10, repeated sideways;
//     the game draws the lane's reflection over it);
//   - road tiles, one slot (22 px) wide, lying on the ground under a unit;
//   - falling weather and strikes: drawn in the upper half of the picture,
//     whose centre the game brings down onto the slot's ground point;
//   - the bottles roles throw.
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "tools/assetgen/catalog.h"
#include "tools/assetgen/icons.h"
#include "tools/assetgen/style.h"

namespace assetgen {

namespace {

// A tuft of blades, `h` tall, `n` blades; dry grass is yellowed.
Canvas tuft(int w, int h, int n, Argb blade, Argb tip, const std::string& seed) {
    Canvas c(w, h);
    Dice d(seed);
    for (int i = 0; i < n; ++i) {
        const int x = 1 + (w - 2) * i / std::max(1, n - 1);
        const int top = d.range(0, h / 2);
        const int lean = d.range(-2, 2);
        c.line(x, h - 1, x + lean, top, blade);
        c.set(x + lean, top, tip);
    }
    c.outline(with_alpha(INK, 160));
    return c;
}

Canvas rocks(int w, int h, Argb stone, const std::string& seed) {
    Canvas c(w, h);
    Dice d(seed);
    c.ellipse(0, h / 3, w * 2 / 3, h - h / 3, shade(stone, 0.85));
    c.ellipse(w / 3, 0, w * 2 / 3, h, stone);
    c.ellipse(w / 3 + 2, 1, w / 3, h / 3, shade(stone, 1.25));
    for (int i = 0; i < 3; ++i)
        c.set(d.range(w / 3, w - 2), d.range(h / 2, h - 2), shade(stone, 0.7));
    c.outline(INK);
    return c;
}

Canvas flowers(Argb petal, const std::string& seed) {
    Canvas c(13, 9);
    Dice d(seed);
    for (int i = 0; i < 3; ++i) {
        const int x = 2 + i * 4, top = d.range(1, 4);
        c.line(x, 8, x, top + 1, hex(0x4E8A38));
        c.set(x - 1, top + 1, petal);
        c.set(x + 1, top + 1, petal);
        c.set(x, top, petal);
        c.set(x, top + 2, petal);
        c.set(x, top + 1, hex(0xF8E060));
    }
    c.set(5, 6, hex(0x6BA84A));
    c.set(9, 7, hex(0x6BA84A));
    c.outline(with_alpha(INK, 160));
    return c;
}

Canvas stump() {
    Canvas c(12, 9);
    c.fill_rect(1, 3, 10, 6, hex(0x7A5232));
    c.ellipse(1, 0, 10, 5, hex(0xC89A64));
    c.ellipse(3, 1, 6, 3, hex(0xA87A48));
    c.set(5, 2, hex(0xC89A64));
    c.fill_rect(0, 7, 2, 2, hex(0x6A4428)); // roots
    c.fill_rect(10, 7, 2, 2, hex(0x6A4428));
    c.fill_rect(3, 4, 1, 4, hex(0x5E3E22));
    c.fill_rect(8, 5, 1, 3, hex(0x5E3E22));
    c.outline(INK);
    return c;
}

Canvas mushrooms() {
    Canvas c(12, 9);
    auto cap = [&](int x, int y, int w, Argb col) {
        c.fill_rect(x + w / 2 - 1, y + 2, 2, 9 - y - 2, hex(0xF0E6D0));
        c.ellipse(x, y, w, 4, col);
        c.set(x + 1, y + 1, hex(0xFFFFFF));
        c.set(x + w - 2, y + 2, hex(0xFFFFFF));
    };
    cap(0, 2, 7, hex(0xD04838));
    cap(6, 4, 5, hex(0xE07A40));
    c.outline(INK);
    return c;
}

Canvas bush(Argb leaf, const std::string& seed) {
    Canvas c(18, 11);
    Dice d(seed);
    c.ellipse(0, 4, 9, 7, shade(leaf, 0.85));
    c.ellipse(8, 3, 10, 8, shade(leaf, 0.9));
    c.ellipse(4, 0, 10, 9, leaf);
    for (int i = 0; i < 6; ++i)
        c.set(d.range(4, 13), d.range(1, 6), shade(leaf, 1.3));
    c.set(6, 6, hex(0xE05050)); // two berries
    c.set(12, 5, hex(0xE05050));
    c.outline(INK);
    return c;
}

Canvas reeds() {
    Canvas c(11, 18);
    for (int i = 0; i < 4; ++i) {
        const int x = 1 + i * 3, top = 3 + (i % 2) * 3;
        c.line(x, 17, x + (i % 2 ? 1 : 0), top, hex(0x6A8A3A));
        c.fill_rect(x + (i % 2 ? 1 : 0), top - 3, 2, 4, hex(0x8A5A2A)); // the cattail
    }
    c.outline(with_alpha(INK, 160));
    return c;
}

Canvas log_pile() {
    Canvas c(20, 7);
    c.fill_rect(2, 1, 16, 6, hex(0x7A5232));
    c.fill_rect(2, 1, 16, 1, hex(0x9A6A42));
    c.ellipse(16, 1, 4, 6, hex(0xC89A64));
    c.set(17, 3, hex(0x8A6038));
    c.fill_rect(6, 3, 5, 1, hex(0x5E3E22));
    c.set(8, 0, hex(0x5DA04A)); // a sprout
    c.set(8, 1, hex(0x5DA04A));
    c.outline(INK);
    return c;
}

Canvas signpost() {
    Canvas c(14, 18);
    c.fill_rect(6, 4, 2, 14, hex(0x7A5232));
    c.fill_rect(1, 3, 12, 6, hex(0xB08050));
    c.fill_rect(1, 3, 12, 1, hex(0xC89A64));
    c.fill_rect(12, 5, 2, 2, hex(0xB08050)); // the pointing end
    c.fill_rect(3, 5, 6, 1, hex(0x5E3E22));
    c.fill_rect(3, 7, 4, 1, hex(0x5E3E22));
    c.outline(INK);
    return c;
}

Canvas shells() {
    Canvas c(12, 5);
    c.ellipse(0, 1, 5, 4, hex(0xF0D8C0));
    c.line(1, 4, 2, 1, hex(0xC8A088));
    c.line(3, 4, 2, 1, hex(0xC8A088));
    c.ellipse(6, 2, 3, 3, hex(0x9A9A9A));
    c.ellipse(9, 1, 3, 4, hex(0xE8A0A8));
    c.outline(INK);
    return c;
}

Canvas driftwood() {
    Canvas c(20, 6);
    c.line(0, 5, 19, 2, hex(0xC8B498));
    c.line(0, 4, 19, 1, hex(0xB8A488));
    c.line(1, 5, 18, 3, hex(0xA89478));
    c.line(12, 2, 15, 0, hex(0xB8A488));
    c.outline(INK);
    return c;
}

Canvas barrel() {
    Canvas c(12, 13);
    c.ellipse(0, 0, 12, 13, hex(0x8A5A32));
    c.fill_rect(1, 2, 10, 9, hex(0x8A5A32));
    c.fill_rect(0, 3, 12, 1, hex(0x5A5A62));
    c.fill_rect(0, 9, 12, 1, hex(0x5A5A62));
    c.fill_rect(4, 1, 1, 11, hex(0x6A4222));
    c.fill_rect(8, 1, 1, 11, hex(0x6A4222));
    c.fill_rect(7, 0, 3, 3, 0); // a broken stave
    c.outline(INK);
    return c;
}

Canvas column(bool standing) {
    Canvas c(12, standing ? 22 : 8);
    const Argb stone = hex(0xC8BCA4);
    if (standing) {
        c.fill_rect(3, 4, 6, 16, stone);
        c.fill_rect(4, 4, 1, 16, shade(stone, 1.15));
        c.fill_rect(7, 4, 1, 16, shade(stone, 0.85));
        c.fill_rect(1, 19, 10, 3, shade(stone, 0.9));
        c.fill_rect(2, 1, 8, 3, shade(stone, 0.9));
        c.fill_rect(6, 0, 4, 2, 0); // the broken top
        c.line(4, 9, 6, 12, shade(stone, 0.7));
    } else {
        c.fill_rect(0, 2, 12, 6, stone);
        c.fill_rect(0, 2, 12, 1, shade(stone, 1.15));
        c.ellipse(9, 2, 3, 6, shade(stone, 1.1));
        c.line(3, 4, 6, 6, shade(stone, 0.7));
    }
    c.outline(INK);
    return c;
}

Canvas lantern() {
    Canvas c(10, 16);
    const Argb stone = hex(0xA8A090);
    c.fill_rect(3, 10, 4, 6, stone);
    c.fill_rect(1, 14, 8, 2, shade(stone, 0.85));
    c.fill_rect(2, 5, 6, 5, stone);
    c.fill_rect(3, 6, 4, 3, hex(0xF8C860)); // the light
    c.fill_rect(4, 7, 2, 1, hex(0xFFF0C0));
    c.fill_rect(0, 3, 10, 2, shade(stone, 0.9));
    c.fill_rect(3, 1, 4, 2, shade(stone, 0.9));
    c.set(5, 0, shade(stone, 0.9));
    c.outline(INK);
    return c;
}

Canvas statue_head() {
    Canvas c(14, 12);
    const Argb stone = hex(0xB8B0A0);
    c.ellipse(1, 0, 12, 12, stone);
    c.fill_rect(3, 4, 3, 1, shade(stone, 0.6)); // closed eyes
    c.fill_rect(8, 4, 3, 1, shade(stone, 0.6));
    c.fill_rect(6, 5, 2, 3, shade(stone, 0.85));
    c.fill_rect(5, 9, 4, 1, shade(stone, 0.7));
    c.line(9, 0, 11, 5, shade(stone, 0.6)); // a crack
    c.set(2, 9, hex(0x5DA04A));             // moss
    c.set(3, 10, hex(0x5DA04A));
    c.outline(INK);
    return c;
}

Canvas torch() {
    Canvas c(8, 20);
    c.fill_rect(3, 8, 2, 12, hex(0x6A4428));
    c.fill_rect(2, 7, 4, 2, hex(0x5A5A62));
    c.ellipse(1, 1, 6, 7, hex(0xF08A28));
    c.ellipse(2, 3, 4, 5, hex(0xF8D048));
    c.set(4, 0, hex(0xF08A28));
    c.set(4, 5, hex(0xFFF8E0));
    c.outline(INK);
    return c;
}

Canvas banner() {
    Canvas c(12, 22);
    c.fill_rect(1, 0, 1, 22, hex(0x6A4428));
    c.fill_rect(2, 2, 9, 10, hex(0x8A2A3A));
    c.fill_rect(2, 12, 3, 2, hex(0x8A2A3A)); // the swallow tail
    c.fill_rect(8, 12, 3, 2, hex(0x8A2A3A));
    c.fill_rect(2, 2, 9, 1, hex(0xB8404E));
    sign(c, ".#.|###|.#.", 5, 5, hex(0xF0C850));
    c.outline(INK);
    return c;
}

// The bystander of the special room: an old villager with a walking stick,
// looking left, towards the fight.
Canvas bystander() {
    Canvas c(14, 22);
    const Argb skin = hex(0xE8C8A0), coat = hex(0x6A7A4A), hat = hex(0x9A7A48);
    c.fill_rect(4, 12, 7, 8, coat);          // coat
    c.fill_rect(5, 20, 2, 2, hex(0x4A3A2A)); // legs
    c.fill_rect(8, 20, 2, 2, hex(0x4A3A2A));
    c.ellipse(4, 4, 7, 8, skin);  // head
    c.fill_rect(3, 3, 9, 2, hat); // straw hat
    c.fill_rect(5, 1, 5, 2, hat);
    c.set(5, 7, INK);                         // an eye, looking left
    c.fill_rect(4, 9, 4, 2, hex(0xF0F0F0));   // white beard
    c.fill_rect(1, 10, 1, 12, hex(0x8A6038)); // the stick
    c.fill_rect(1, 13, 4, 1, skin);           // the hand on it
    c.outline(INK);
    return c;
}

// The picture of a ground prop by id: a fixed look for the ids of the sets,
// a plant or a stone for others.
Canvas ground_prop(const std::string& id) {
    static const std::map<std::string, std::function<Canvas()>> looks = {
        {"19001", signpost},
        {"19002", [] { return tuft(9, 9, 5, hex(0x4E8A38), hex(0x8CD06A), "19002"); }},
        {"19003", [] { return rocks(14, 9, hex(0x9A9AA2), "19003"); }},
        {"19004", [] { return flowers(hex(0xF8F8F0), "19004"); }},
        {"19005", [] { return tuft(12, 14, 7, hex(0x5D9A44), hex(0x9CE07A), "19005"); }},
        {"19006", stump},
        {"19007", mushrooms},
        {"19008", [] { return bush(hex(0x4F8F3A), "19008"); }},
        {"19009", reeds},
        {"19010", log_pile},
        {"19051", shells},
        {"19052", [] { return tuft(10, 11, 5, hex(0x9AA04A), hex(0xD8D87A), "19052"); }},
        {"19053", driftwood},
        {"19054", [] { return rocks(16, 10, hex(0x7A8A8A), "19054"); }},
        {"19055", [] { return tuft(13, 13, 6, hex(0xA8A85A), hex(0xE8E09A), "19055"); }},
        {"19056", barrel},
        {"19101", [] { return column(true); }},
        {"19102", [] { return column(false); }},
        {"19103", lantern},
        {"19104", [] { return tuft(10, 10, 5, hex(0x9A8A4A), hex(0xD8C07A), "19104"); }},
        {"19105", statue_head},
        {"19401", torch},
        {"19402", banner},
        {"19403", bystander},
    };
    auto it = looks.find(id);
    if (it != looks.end()) return it->second();
    Dice d("ground-" + id);
    return d.range(0, 1) ? rocks(12, 8, hex(0x9A9AA2), id)
                         : tuft(9, 9, 5, hex(0x4E8A38), hex(0x8CD06A), id);
}

// Every prop id a room can place: the "propPos" entries of the fight rooms
// and of the tasks' rooms, wherever they stand in a record.
void collect_prop_ids(const nlohmann::ordered_json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            if (key == "propPos" && value.is_array()) {
                for (const auto& p : value)
                    if (p.is_object() && p.contains("id") && p["id"].is_string())
                        out.insert(p["id"].get<std::string>());
            } else {
                collect_prop_ids(value, out);
            }
        }
    } else if (j.is_array()) {
        for (const auto& v : j)
            collect_prop_ids(v, out);
    }
}

// The water under the lane: dark teal with light ripples, seamless sideways.
Canvas river() {
    constexpr int W = 288, H = 10;
    Canvas c(W, H);
    gradient(c, 0, 0, W, H, hex(0x2E6A7A), hex(0x1E4A5E));
    c.fill_rect(0, 0, W, 1, hex(0x4E8A6A)); // the bank's wet edge
    Dice d("river");
    for (int i = 0; i < 26; ++i) {
        const int x = d.range(0, W - 1), y = d.range(2, H - 2), len = d.range(3, 8);
        for (int k = 0; k < len; ++k)
            c.set((x + k) % W, y, hex(0x8AC8D8, 170));
    }
    return c;
}

// A road tile (20 x 10) of one slot, by the road's key: a flat patch of
// ground cover, lying under a unit's feet.
Canvas road_tile(const std::string& key, const std::string& element) {
    Canvas c(20, 10);
    Dice d("road-" + key);
    auto patch = [&](Argb ground) {
        c.ellipse(0, 5, 20, 5, with_alpha(ground, 220));
        c.ellipse(3, 6, 14, 3, with_alpha(shade(ground, 1.2), 220));
    };
    if (key == "fireRoad" || element == "fire") {
        patch(hex(0x5A2A1A));
        for (int i = 0; i < 5; ++i) {
            const int x = 2 + i * 4, h = d.range(3, 6);
            c.fill_rect(x, 9 - h, 2, h - 1, hex(0xF08A28));
            c.set(x, 9 - h - 1, hex(0xF8D048));
            c.set(x + 1, 8, hex(0xF8D048));
        }
    } else if (key == "waterRoad" || element == "water") {
        c.ellipse(0, 5, 20, 5, hex(0x2A6AB8, 220));
        c.ellipse(2, 6, 16, 3, hex(0x4A9AE8, 230));
        c.fill_rect(5, 6, 4, 1, hex(0xC8F0FF));
        c.fill_rect(12, 7, 3, 1, hex(0xC8F0FF));
    } else if (key == "lightningRoad" || element == "lightning") {
        patch(hex(0x3A3428));
        c.line(2, 8, 7, 6, hex(0xF8E848));
        c.line(7, 6, 11, 8, hex(0xF8E848));
        c.line(11, 8, 17, 6, hex(0xF8E848));
        c.set(5, 4, hex(0xFFFFFF));
        c.set(14, 3, hex(0xFFFFFF));
    } else if (key == "thistlesRoad") {
        // Brambles: dark stems with purple thistle heads.
        patch(hex(0x2E4A22));
        for (int i = 0; i < 4; ++i) {
            const int x = 2 + i * 5, top = d.range(2, 4);
            c.line(x, 8, x + 1, top + 1, hex(0x4A6A2A));
            c.fill_rect(x, top - 1, 3, 2, hex(0xA050C0));
            c.set(x + 1, top - 2, hex(0xD8A0F0));
            c.set(x + 2, 6, hex(0xC8D8A0));
        }
    } else {
        // The green roads: fresh grass with sparkles of growth (vigour) or
        // drifting leaves (a leaf blessing).
        patch(hex(0x3A6A2A));
        const bool leaves = key.find("leaf") != std::string::npos;
        for (int i = 0; i < 5; ++i) {
            const int x = 2 + i * 4, y = d.range(3, 6);
            if (leaves) {
                c.fill_rect(x, y, 2, 1, hex(0x9AE070));
                c.set(x + 1, y - 1, hex(0xC8F0A0));
            } else {
                c.line(x, 8, x, y, hex(0x7AD05A));
                c.set(x + 1, y + 1, hex(0x9CE07A));
            }
        }
        c.set(6, 1, hex(0xFFFFE0));
        c.set(14, 2, hex(0xFFFFE0));
    }
    c.outline(with_alpha(INK, 120));
    return c;
}

// A falling strike: `content` drawn in the top half of a w x h picture.
Canvas falling(int w, int h, const std::function<void(Canvas&)>& content) {
    Canvas c(w, h);
    content(c);
    c.outline(with_alpha(INK, 200));
    return c;
}

Canvas weather_strike(const std::string& kind) {
    if (kind == "firestore") // a burning stone with its trail
        return falling(16, 36, [](Canvas& c) {
            for (int i = 0; i < 8; ++i)
                c.fill_rect(7 - i / 3, 2 + i, 3 + i / 2, 1, hex(0xF8D048, 120 + i * 12));
            c.circle(8, 14, 5, hex(0xF08A28));
            c.circle(8, 14, 3, hex(0xF8D048));
            c.circle(9, 16, 2, hex(0x7A3A1A));
        });
    if (kind == "lightning" || kind == "8902-11") // a bolt down to the ground point
        return falling(12, 40, [](Canvas& c) {
            const int xs[] = {7, 4, 8, 5, 7};
            for (int i = 0; i + 1 < 5; ++i) {
                c.line(xs[i], i * 5, xs[i + 1], i * 5 + 5, hex(0xF8E848));
                c.line(xs[i] + 1, i * 5, xs[i + 1] + 1, i * 5 + 5, hex(0xFFFFC0));
            }
            c.circle(6, 20, 2, hex(0xFFFFFF));
        });
    if (kind == "rain") // a dark cloud and its streaks
        return falling(24, 40, [](Canvas& c) {
            c.ellipse(0, 2, 14, 8, hex(0x6A7488));
            c.ellipse(8, 0, 16, 10, hex(0x7A8498));
            c.fill_rect(2, 6, 20, 3, hex(0x5A6478));
            for (int i = 0; i < 5; ++i)
                c.line(4 + i * 4, 11 + (i % 2) * 2, 3 + i * 4, 16 + (i % 2) * 2, hex(0x6AB8F0));
        });
    if (kind == "lightningRoad") // a spark leaping off the ground
        return falling(12, 20, [](Canvas& c) {
            c.line(6, 1, 3, 5, hex(0xF8E848));
            c.line(3, 5, 8, 6, hex(0xF8E848));
            c.line(8, 6, 5, 10, hex(0xF8E848));
            c.set(2, 2, hex(0xFFFFFF));
            c.set(9, 3, hex(0xFFFFFF));
        });
    if (kind == "8204-01") // the shaman's wave rolling in from the side
        return falling(24, 24, [](Canvas& c) {
            c.ellipse(2, 4, 20, 10, hex(0x3A8AD8));
            c.ellipse(4, 2, 12, 8, hex(0x5AA8F0));
            c.fill_rect(14, 4, 6, 2, hex(0xE8F8FF)); // foam at the crest
            c.set(12, 3, hex(0xE8F8FF));
        });
    if (kind == "108-01") // a shard of ice
        return falling(8, 28, [](Canvas& c) {
            for (int y = 2; y < 14; ++y) {
                const int half = y < 8 ? 1 + (y - 2) / 3 : 1 + (13 - y) / 3;
                c.fill_rect(4 - half, y, 2 * half, 1, y < 8 ? hex(0xC8F0FF) : hex(0x8AC8F0));
            }
        });
    if (kind == "108-14") // a drowsy cloud over two slots
        return falling(40, 32, [](Canvas& c) {
            c.ellipse(0, 4, 18, 10, hex(0xC8C0E8));
            c.ellipse(12, 1, 18, 12, hex(0xD8D0F0));
            c.ellipse(24, 4, 16, 10, hex(0xC8C0E8));
            sign(c, "###|..#|.#.|###", 10, 5, hex(0x6A6AC8));
            sign(c, "###|..#|.#.|###", 26, 3, hex(0x6A6AC8));
        });
    // The wind: gusts curling towards the slot.
    return falling(24, 24, [](Canvas& c) {
        c.line(2, 3, 16, 3, hex(0xE8F0F8));
        c.line(16, 3, 19, 5, hex(0xE8F0F8));
        c.line(5, 7, 20, 7, hex(0xD8E8F0));
        c.line(20, 7, 21, 9, hex(0xD8E8F0));
        c.line(1, 10, 14, 10, hex(0xE8F0F8));
    });
}

Canvas thrown_bottle(Argb liquid) {
    Canvas c(7, 9);
    c.fill_rect(3, 0, 1, 2, hex(0x8A6A4A)); // cork
    c.fill_rect(2, 2, 3, 1, hex(0xD8E0E8));
    c.ellipse(0, 3, 7, 6, hex(0xD8E0E8));
    c.ellipse(1, 4, 5, 5, liquid);
    c.set(2, 5, hex(0xFFFFFF));
    c.outline(INK);
    return c;
}

} // namespace

void add_lane_assets(Catalog& cat, const Tables& tables) {
    std::set<std::string> props;
    for (const auto* table : {&tables.rooms, &tables.bossRooms, &tables.specRooms, &tables.tasks})
        collect_prop_ids(*table, props);
    for (const std::string& id : props) {
        // The birds "19404" are a figure of their own (the camp's birds).
        if (id == "19404") continue;
        cat.image("Assets/Images/Battle/GroundProps/" + id, [id] { return ground_prop(id); });
    }
    cat.image("Assets/Images/GUI/bg/battle-river", [] { return river(); });
    for (const auto& [key, row] : tables.roads.items()) {
        const std::string k = key, element = row.value("type", std::string());
        cat.image("Assets/Images/Battle/RoadBuff/" + k,
                  [k, element] { return road_tile(k, element); });
    }
    // The strikes of the weather, of the goblin captain's skill that falls
    // like it and the wind that blows weather off a slot.
    std::vector<std::string> strikes;
    for (const auto& [key, row] : tables.weather.items())
        strikes.push_back(key);
    strikes.insert(strikes.end(), {"8902-11", "wind"});
    for (const std::string& k : strikes)
        cat.image("Assets/Images/Battle/FightEffect/Weather_" + k,
                  [k] { return weather_strike(k); });
    cat.image("Assets/Images/Battle/FightEffect/Role_101_12/bottle",
              [] { return thrown_bottle(hex(0xD03848)); });
    cat.image("Assets/Images/Battle/FightEffect/Role_107_12/bottle",
              [] { return thrown_bottle(hex(0x8AD050)); });
}

} // namespace assetgen
