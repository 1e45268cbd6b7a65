// The run map's room cards. A card is 72 x 100 (the map dialog stretches
// its picture over that): the upper part shows what the room is, a band
// at y 55..66 carries the title the dialog writes over it and the foot
// holds the open button (10, 78, 52 x 14). Each room type has a frame of
// its own colour:
//   "Mas-bg" a fight (red-brown), "Mas-boss" the boss (crimson, a crown on
//   the frame), "Sd" a shop (gold, a stall), "Sw" a card choice (purple,
//   three cards), "Hf" a recovery (green, a campfire and a heart), "Sj" an
//   event (blue, a scroll with a question), "Zy" resources (amber, coins
//   and materials), "NewScene" the next scene (teal, a road to a gate).
// Fight cards carry a picture of their fight ("Mas-<group id>", 48 x 40 at
// 12, 12): the group's enemies standing on the ground of their scene, with
// one to three pips of danger by the group's level.
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "tools/assetgen/catalog.h"
#include "tools/assetgen/icons.h"
#include "tools/assetgen/style.h"
#include "tools/assetgen/units.h"
#include "tools/assetgen/world.h"

namespace assetgen {

namespace {

constexpr int CARD_W = 72, CARD_H = 100;
// The room's picture area and the title band, in card pixels.
constexpr int ART_X = 8, ART_Y = 8, ART_W = 56, ART_H = 46;
constexpr int BAND_Y = 55, BAND_H = 12;

// The card: an outline with cut corners, a frame of the type's colour, a
// dark body, the art window and the title band.
Canvas card_base(Argb frame, Argb body) {
    Canvas c = panel(CARD_W, CARD_H, body, frame);
    c.fill_rect(3, 3, CARD_W - 6, 1, shade(frame, 0.6));
    c.fill_rect(ART_X - 1, ART_Y - 1, ART_W + 2, ART_H + 2, INK);
    c.fill_rect(ART_X, ART_Y, ART_W, ART_H, shade(body, 0.6));
    c.fill_rect(4, BAND_Y, CARD_W - 8, BAND_H, shade(body, 1.5));
    c.fill_rect(4, BAND_Y, CARD_W - 8, 1, shade(frame, 0.9));
    c.fill_rect(4, BAND_Y + BAND_H - 1, CARD_W - 8, 1, shade(frame, 0.6));
    // The foot where the open button stands.
    c.fill_rect(8, 75, CARD_W - 16, 20, shade(body, 0.8));
    return c;
}

// Paints the art window with a stretch of a scene's backdrop.
void art_backdrop(Canvas& c, const std::string& type, int x) {
    c.draw(backdrop_window(type, x, 78, ART_W, ART_H), ART_X, ART_Y);
}

Canvas shop_card() {
    Canvas c = card_base(hex(0xD8A840), hex(0x3A2C24));
    art_backdrop(c, "1", 40);
    const int x = ART_X + 8, y = ART_Y + 12;
    // The stall: an awning of stripes, a counter with wares, two posts.
    c.fill_rect(x, y + 8, 2, 24, hex(0x6A4428));
    c.fill_rect(x + 38, y + 8, 2, 24, hex(0x6A4428));
    for (int i = 0; i < 8; ++i)
        c.fill_rect(x + i * 5, y, 5, 8, i % 2 ? hex(0xF4ECD8) : hex(0xC84A3A));
    c.fill_rect(x, y + 8, 40, 1, INK);
    c.fill_rect(x - 1, y + 22, 42, 6, hex(0x9A6434));
    c.fill_rect(x - 1, y + 22, 42, 1, hex(0xC88A50));
    c.draw(battle_prop("smallHealBottle", 16), x + 4, y + 7);
    c.draw(dew(16), x + 20, y + 7);
    c.draw(material("coin", 16), x + 26, y + 12);
    return c;
}

Canvas card_choice_card() {
    Canvas c = card_base(hex(0xA860E0), hex(0x2E2440));
    art_backdrop(c, "4", 100);
    // Three cards fanned out, the middle one raised, in a glow.
    c.circle(ART_X + 28, ART_Y + 24, 18, hex(0xE0C8FF, 60));
    auto card = [&](int x, int y, Argb rim) {
        c.fill_rect(x, y, 14, 19, INK);
        c.fill_rect(x + 1, y + 1, 12, 17, rim);
        c.fill_rect(x + 2, y + 2, 10, 15, hex(0x3A2A52));
        c.fill_rect(x + 5, y + 7, 4, 4, mix(rim, hex(0xFFFFFF), 0.4));
    };
    card(ART_X + 6, ART_Y + 17, rarity_colour("rare"));
    card(ART_X + 36, ART_Y + 17, rarity_colour("epic"));
    card(ART_X + 21, ART_Y + 10, rarity_colour("legendary"));
    c.set(ART_X + 20, ART_Y + 6, hex(0xFFFFFF));
    c.set(ART_X + 37, ART_Y + 8, hex(0xFFFFFF));
    return c;
}

Canvas recovery_card() {
    Canvas c = card_base(hex(0x5AB05A), hex(0x1E3226));
    art_backdrop(c, "4", 200);
    const int cx = ART_X + 28, ground = ART_Y + 40;
    // A campfire under a heart.
    c.fill_rect(cx - 9, ground - 2, 18, 3, hex(0x6A4428));
    c.line(cx - 8, ground, cx + 8, ground - 4, hex(0x8A5A32));
    c.ellipse(cx - 5, ground - 14, 10, 13, hex(0xF08A28));
    c.ellipse(cx - 3, ground - 10, 6, 9, hex(0xF8D048));
    for (int r = 0; r < 3; ++r)
        c.circle(cx, ground - 8, 14 + r * 4, hex(0xFFC860, 30 - r * 8));
    outlined_sign(c,
                  ".##...##.|####.####|#########|#########|.#######.|..#####..|...###...|....#...",
                  cx, ART_Y + 10, hex(0xE0506A), INK);
    return c;
}

Canvas event_card() {
    Canvas c = card_base(hex(0x4A8AD8), hex(0x1E2A40));
    art_backdrop(c, "1", 160);
    // An unrolled scroll with a big question mark.
    const int x = ART_X + 12, y = ART_Y + 6;
    c.fill_rect(x, y + 2, 32, 32, hex(0xE8D8A8));
    c.fill_rect(x - 2, y, 36, 4, hex(0xC8A870));
    c.fill_rect(x - 2, y + 32, 36, 4, hex(0xC8A870));
    Canvas q(12, 18);
    sign(q,
         "..######..|.########.|##......##|........##|......###.|....###...|....##....|....##...."
         "|..........|....##....|....##....",
         1, 2, hex(0x3A5AA8));
    c.draw(q, x + 10, y + 8);
    c.fill_rect(x + 2, y + 29, 28, 1, hex(0xC8B888));
    return c;
}

Canvas resources_card() {
    Canvas c = card_base(hex(0xE0A030), hex(0x3A2E1E));
    art_backdrop(c, "2", 20);
    const int x = ART_X + 6, y = ART_Y + 22;
    // A heap of the camp's resources: coins, wood, stone, crystal.
    c.ellipse(x - 2, y + 12, 48, 10, hex(0x6A4A2A));
    c.draw(material("5001", 16), x + 2, y + 2);
    c.draw(material("5002", 16), x + 26, y + 3);
    c.draw(material("5003", 16), x + 15, y - 6);
    c.draw(material("coin", 16), x + 10, y + 5);
    c.draw(material("coin", 16), x + 20, y + 8);
    c.set(x + 30, y - 4, hex(0xFFFFFF));
    c.set(x + 8, y - 2, hex(0xFFFFFF));
    return c;
}

Canvas next_scene_card() {
    Canvas c = card_base(hex(0x3AB0A8), hex(0x1A3234));
    art_backdrop(c, "3", 60);
    // A road running up to a stone gate in the light.
    const int cx = ART_X + 28, top = ART_Y + 10;
    c.fill_rect(cx - 11, top, 22, 26, hex(0x8A8272));
    c.fill_rect(cx - 7, top + 5, 14, 21, hex(0xFFF4C0));
    c.fill_rect(cx - 12, top - 2, 24, 3, hex(0xA89E8A));
    for (int y = 0; y < ART_H - 36; ++y) {
        const int half = 3 + y * 2;
        c.fill_rect(cx - half, top + 26 + y, 2 * half, 1, hex(0xC8A870));
    }
    outlined_sign(c, "..#..|...#.|#####|...#.|..#..", cx, top + 15, hex(0x3AB0A8), INK);
    return c;
}

Canvas fight_card(bool boss) {
    Canvas c =
        boss ? card_base(hex(0xB8283A), hex(0x2A1418)) : card_base(hex(0xA8583A), hex(0x2A1E1C));
    const int cx = CARD_W / 2;
    if (boss) {
        // A crown standing on the top edge.
        Canvas crown(21, 9);
        crown.fill_rect(0, 3, 21, 6, hex(0xF0C850));
        for (int k : {0, 5, 10, 15, 20})
            crown.fill_rect(k, 0, 1, 3, hex(0xF0C850));
        crown.fill_rect(0, 7, 21, 2, hex(0xB8902A));
        crown.set(5, 5, hex(0xE04848));
        crown.set(10, 5, hex(0x4A9AE8));
        crown.set(15, 5, hex(0xE04848));
        crown.outline(INK);
        c.draw(crown, cx - 11, -2);
    } else {
        // Crossed swords on the top edge.
        Canvas swords(13, 9);
        swords.line(0, 0, 8, 8, hex(0xD8D8E0));
        swords.line(12, 0, 4, 8, hex(0xD8D8E0));
        swords.fill_rect(1, 5, 3, 1, hex(0x8A5A32));
        swords.fill_rect(9, 5, 3, 1, hex(0x8A5A32));
        swords.outline(INK);
        c.draw(swords, cx - 7, -2);
    }
    return c;
}

// The scene of a fight group by its tags.
std::string group_scene(const nlohmann::ordered_json& row) {
    std::string scene = "1";
    if (row.contains("tags") && row["tags"].is_array())
        for (const auto& t : row["tags"]) {
            const std::string tag = t.is_string() ? t.get<std::string>() : "";
            if (tag == "murloc" || tag == "pig") scene = "2";
            if (tag == "shadow") scene = "4";
            if (tag == "light") scene = "3";
        }
    return scene;
}

// The enemies of a group in the order they show: the boss first, then the
// others as listed, each id once, lane objects left out.
std::vector<std::string> group_faces(const nlohmann::ordered_json& row) {
    std::vector<std::string> ids;
    if (row.contains("enemyList") && row["enemyList"].is_array())
        for (const auto& e : row["enemyList"]) {
            const std::string id = e.is_object() ? e.value("id", std::string()) : "";
            const int n = std::atoi(id.c_str());
            if (id.empty() || n >= 9000) continue;
            if (std::find(ids.begin(), ids.end(), id) != ids.end()) continue;
            if (n > 8900)
                ids.insert(ids.begin(), id);
            else
                ids.push_back(id);
        }
    return ids;
}

Canvas fight_picture(const std::string& groupId, const nlohmann::ordered_json& row) {
    constexpr int W = 48, H = 40, GROUND = 36;
    Dice d("fight-" + groupId);
    Canvas c = backdrop_window(group_scene(row), d.range(0, 287), 90, W, H);
    const std::vector<std::string> faces = group_faces(row);
    auto figure = [&](const std::string& id) { return cropped(unit_frame(id, SheetRow::Idle, 1)); };
    const bool bossLead = !faces.empty() && std::atoi(faces[0].c_str()) > 8900;
    if (bossLead) {
        // The boss as a portrait: its upper part fills the picture.
        const Canvas big = figure(faces[0]);
        c.draw(big, (W - big.w) / 2, std::min(2, H - big.h));
    }
    // The others stand on the ground, the first in front.
    const size_t from = bossLead ? 1 : 0;
    const size_t shown = std::min<size_t>(faces.size() - from, bossLead ? 2 : 3);
    static const int places[4][3] = {{0, 0, 0}, {24, 0, 0}, {16, 32, 0}, {12, 36, 24}};
    for (size_t k = shown; k-- > 0;) {
        const Canvas f = figure(faces[from + k]);
        const int cx = bossLead ? (k == 0 ? 10 : 38) : places[shown][k];
        c.draw(f, cx - f.w / 2, GROUND - f.h);
    }
    // Danger: one to three pips by the group's level.
    const int level = row.value("level", 1);
    const int pips = level >= 7 ? 3 : level >= 4 ? 2 : 1;
    for (int i = 0; i < pips; ++i) {
        c.fill_rect(2 + i * 5, 2, 4, 4, INK);
        c.fill_rect(3 + i * 5, 3, 2, 2, hex(0xE04848));
    }
    c.frame(0, 0, W, H, INK);
    return c;
}

} // namespace

void add_map_card_assets(Catalog& cat, const Tables& tables) {
    const std::string folder = "Assets/Images/Battle/map/";
    cat.image(folder + "Mas-bg", [] { return fight_card(false); });
    cat.image(folder + "Mas-boss", [] { return fight_card(true); });
    cat.image(folder + "Sd", [] { return shop_card(); });
    cat.image(folder + "Sw", [] { return card_choice_card(); });
    cat.image(folder + "Hf", [] { return recovery_card(); });
    cat.image(folder + "Sj", [] { return event_card(); });
    cat.image(folder + "Zy", [] { return resources_card(); });
    cat.image(folder + "NewScene", [] { return next_scene_card(); });
    for (const std::string& id : tables.fight_groups()) {
        const nlohmann::ordered_json row = *tables.fight_group(id);
        cat.image(folder + "Mas-" + id, [id, row] { return fight_picture(id, row); });
    }
}

} // namespace assetgen
