// The battle's dialog parts: the panels of the event, shop and bag dialogs
// and of the end of a run (nine-patch, cut at 4 px: their edges are plain
// lines that stretch cleanly, their fills opaque so nothing behind shows
// through), the glow behind a victory, the map cards' close icon, the
// line over a sold ware's price and the reward cells' borders.
#include <cmath>

#include "tools/assetgen/catalog.h"
#include "tools/assetgen/style.h"

namespace assetgen {

namespace {

// A nine-patch panel with a second, inner line: `trim` one pixel inside the
// wooden frame.
Canvas trimmed_panel(Argb fill, Argb frame, Argb trim) {
    Canvas c = panel(48, 32, fill, frame);
    c.fill_rect(3, 3, 42, 1, trim);
    c.fill_rect(3, 28, 42, 1, shade(trim, 0.7));
    c.fill_rect(3, 3, 1, 26, trim);
    c.fill_rect(44, 3, 1, 26, shade(trim, 0.7));
    return c;
}

// Soft rays behind a won run's panel (160 x 60, the rectangle the dialog
// stretches it over): brightest above the panel's middle, fading out.
Canvas victory_light() {
    const int w = 160, h = 60;
    Canvas c(w, h);
    const double cx = (w - 1) / 2.0, cy = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x - cx) / (w / 2.0), dy = (y - cy) / (h / 2.0);
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r >= 1) continue;
            const double angle = std::atan2(dy, dx * 2.2);
            const double ray = std::pow(0.5 + 0.5 * std::cos(angle * 12), 3);
            const double a = (1 - r) * (0.25 + 0.75 * ray);
            // Bands of eight steps keep it pixel-art, not a smooth airbrush.
            const int level = static_cast<int>(a * 8);
            if (level > 0) c.set(x, y, hex(0xFFE49A, level * 22));
        }
    return c;
}

} // namespace

void add_battle_dialog_assets(Catalog& cat, const Tables& /*tables*/) {
    // The event dialog: a story's panel, night blue in a light wooden frame.
    cat.image("Assets/Images/Battle/EventDialog/evt-dialog-panel",
              [] { return trimmed_panel(hex(0x242A3C), FRAME_LIGHT, hex(0x3A4A66)); });
    // The run shop: a trader's stall, warm brown in dark wood with a gold line.
    cat.image("Assets/Images/Battle/BusinessDialog/business-dialog-panel",
              [] { return trimmed_panel(hex(0x3A2C24), FRAME_DARK, hex(0xC8A040)); });
    // The battle bag: leather, a stitched seam inside the frame.
    cat.image("Assets/Images/GUI/Dialog/bag-dialog-panel",
              [] { return trimmed_panel(hex(0x3A2A1E), hex(0x9A6434), hex(0x6A4222)); });
    // The end of a run: gold for a victory, slate blue for a defeat.
    cat.image("Assets/Images/GUI/Dialog/BattleEndDialog/success-bg",
              [] { return trimmed_panel(hex(0x2E2A3E), hex(0xD8A840), hex(0xF0D080)); });
    cat.image("Assets/Images/GUI/Dialog/BattleEndDialog/fail-bg",
              [] { return trimmed_panel(hex(0x24262E), hex(0x6A7484), hex(0x4A5060)); });
    cat.image("Assets/Images/GUI/Dialog/BattleEndDialog/light", [] { return victory_light(); });
    // The map card's skip button (16 x 16): a red round button with a cross.
    cat.image("Assets/Images/GUI/icon/close-icon", [] {
        Canvas c(16, 16);
        c.circle(8, 8, 7, INK);
        c.circle(8, 8, 6, hex(0xB04A3A));
        c.circle(7.5, 7, 4.5, hex(0xC85A48));
        for (int i = 0; i < 5; ++i) {
            c.fill_rect(5 + i, 5 + i, 2, 1, hex(0xF8F0E0));
            c.fill_rect(9 - i, 5 + i, 2, 1, hex(0xF8F0E0));
        }
        return c;
    });
    // The line struck through a sold ware's price (as wide as the cell,
    // one pixel high).
    cat.image("Assets/Images/Battle/BusinessDialog/delete-line", [] {
        Canvas c(16, 1, hex(0xE04040));
        c.set(0, 0, hex(0xA02828));
        c.set(15, 0, hex(0xA02828));
        return c;
    });
    // The end of a run's reward cells: a gold border after a victory ("1"),
    // a grey one after a defeat ("2").
    for (const auto& [kind, rim] : {std::pair{"1", hex(0xE0B040)}, std::pair{"2", hex(0x7A808C)}})
        cat.image(std::string("Assets/Images/Props/prop-border") + kind, [rim = rim] {
            Canvas c(16, 16);
            c.frame(0, 0, 16, 16, shade(rim, 0.55));
            c.frame(1, 1, 14, 14, rim);
            c.set(1, 1, mix(rim, hex(0xFFFFFF), 0.6));
            c.set(0, 0, 0);
            c.set(15, 0, 0);
            c.set(0, 15, 0);
            c.set(15, 15, 0);
            return c;
        });
}

} // namespace assetgen
