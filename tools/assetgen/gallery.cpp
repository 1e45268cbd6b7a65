// Two review pictures: every unit's frames side by side (a row per unit:
// idle, walk, attack, skill, hurt and death, four frames each), and every
// scene type's background (the layers put together, then each alone).
// The game's `--gallery` shows them on its asset pages.
#include <map>

#include "tools/assetgen/catalog.h"
#include "tools/assetgen/units.h"

namespace assetgen {

namespace {

constexpr int CELL = 48;

Canvas units_page(const std::vector<std::string>& ids) {
    Canvas page(CELL * SHEET_COLUMNS * SHEET_ROWS + 4, CELL * static_cast<int>(ids.size()) + 4,
                hex(0x2B2A33));
    for (size_t u = 0; u < ids.size(); ++u) {
        const int y0 = 2 + CELL * static_cast<int>(u);
        page.fill_rect(0, y0, page.w, CELL, u % 2 ? hex(0x34333D) : hex(0x2B2A33));
        for (int r = 0; r < SHEET_ROWS; ++r) {
            for (int f = 0; f < SHEET_COLUMNS; ++f) {
                const Canvas frame = unit_frame(ids[u], static_cast<SheetRow>(r), f);
                const int x0 = 2 + CELL * (r * SHEET_COLUMNS + f);
                page.fill_rect(x0, y0 + CELL - 2, CELL - 1, 1, hex(0x55545F));
                page.draw(frame, x0 + (CELL - frame.w) / 2, y0 + CELL - 1 - frame.h);
            }
        }
    }
    return page;
}

} // namespace

void add_gallery_assets(Catalog& cat, const Tables& tables) {
    std::vector<std::string> ids;
    for (const auto& [id, row] : tables.units.items())
        ids.push_back(id);
    // Pages of ten units.
    for (size_t first = 0, page = 1; first < ids.size(); first += 10, ++page) {
        std::vector<std::string> part(ids.begin() + static_cast<long>(first),
                                      ids.begin() +
                                          static_cast<long>(std::min(ids.size(), first + 10)));
        cat.image("Assets/Images/Gallery/units-" + std::to_string(page),
                  [part] { return units_page(part); });
    }
    const std::vector<std::string> types = tables.scene_types();
    // The layers' own drawings, copied now: the catalog is moved after.
    std::map<std::string, Catalog::Draw> layerDraws;
    for (const std::string& t : types)
        for (const std::string& path : {"Assets/Images/GUI/bg/battle-bg-" + t + "-2",
                                        "Assets/Images/GUI/bg/battle-bg-" + t + "-3",
                                        "Assets/Images/GUI/bg/battle-bg-" + t + "-4",
                                        "Assets/Images/GUI/bg/battle-front-bg-" + t})
            if (cat.has_image(path)) layerDraws[path] = cat.images().at(path);
    cat.image("Assets/Images/Gallery/scenes", [types, layerDraws] {
        auto draw = [&](const std::string& path) {
            auto it = layerDraws.find(path);
            return it == layerDraws.end() ? Canvas() : it->second();
        };
        const int W = 288, H = 162;
        Canvas page(W * 2 + 6, (H + 2) * static_cast<int>(types.size()) + 2, hex(0x2B2A33));
        for (size_t i = 0; i < types.size(); ++i) {
            const std::string base = "Assets/Images/GUI/bg/battle-bg-" + types[i];
            const int y0 = 2 + static_cast<int>(i) * (H + 2);
            // Left: the whole scene with a party and a foe standing on it.
            Canvas full(W, H);
            full.draw(draw(base + "-2"), 0, 0);
            full.draw(draw(base + "-3"), 0, 0);
            full.draw(draw(base + "-4"), 0, 0);
            full.draw(unit_frame("103", SheetRow::Idle, 0), 60, 127 - 31);
            full.draw(unit_frame("8001", SheetRow::Idle, 0), 190, 127 - 31);
            full.draw(draw("Assets/Images/GUI/bg/battle-front-bg-" + types[i]), 0, 0);
            page.draw(full, 2, y0);
            // Right: the layers one under another, shrunk to half.
            const char* layers[] = {"-2", "-3", "-4"};
            for (int k = 0; k < 4; ++k) {
                Canvas layer = draw(k < 3 ? base + layers[k]
                                          : "Assets/Images/GUI/bg/battle-front-bg-" + types[i]);
                const int ox = 4 + W + (k % 2) * (W / 2), oy = y0 + (k / 2) * (H / 2);
                page.fill_rect(ox, oy, W / 2, H / 2, k % 2 ? hex(0x6A6A7A) : hex(0x50505E));
                for (int y = 0; y < H / 2; ++y)
                    for (int x = 0; x < W / 2; ++x)
                        page.blend(ox + x, oy + y, layer.get(x * 2, y * 2));
            }
        }
        return page;
    });
}

} // namespace assetgen
