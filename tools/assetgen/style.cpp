/*
 * Draws the shared pieces that other pictures are built from, each as pixels on a Canvas. Some
 * functions return a new Canvas (panels, buttons, badges, strips, reduced or cropped copies),
 * while others paint onto the caller's Canvas at a given place. Text masks reach the pixels by one
 * path: rows_of cuts the string at its bars, and the vector form of sign paints the '#' cells.
 * Shapes are layered, so later calls cover earlier ones and the order of the fills matters.
 * Nothing is kept between calls.
 */
#include "tools/assetgen/style.h"

#include <algorithm>
#include <map>

namespace assetgen {

// The match is exact and case-sensitive; any other text, including an empty one, gets the grey of
// the last line.
Argb rarity_colour(const std::string& rarity) {
    if (rarity == "legendary") return hex(0xF0A030);
    if (rarity == "epic") return hex(0xA860E0);
    if (rarity == "rare") return hex(0x4A9AE8);
    return hex(0x9AA0A8);
}

// The ink edges stop two pixels short of each corner and the four set calls ink the diagonal
// pixels, so three pixels at each corner stay clear. The third, lighter line exists only at the
// top and left.
Canvas panel(int w, int h, Argb fill, Argb frame) {
    Canvas c(w, h);
    c.fill_rect(1, 1, w - 2, h - 2, fill);
    c.fill_rect(2, 0, w - 4, 1, INK);
    c.fill_rect(2, h - 1, w - 4, 1, INK);
    c.fill_rect(0, 2, 1, h - 4, INK);
    c.fill_rect(w - 1, 2, 1, h - 4, INK);
    c.set(1, 1, INK);
    c.set(w - 2, 1, INK);
    c.set(1, h - 2, INK);
    c.set(w - 2, h - 2, INK);
    c.fill_rect(2, 1, w - 4, 1, frame);
    c.fill_rect(2, h - 2, w - 4, 1, shade(frame, 0.7));
    c.fill_rect(1, 2, 1, h - 4, frame);
    c.fill_rect(w - 2, 2, 1, h - 4, shade(frame, 0.8));
    c.fill_rect(2, 2, w - 4, 1, shade(frame, 1.25));
    c.fill_rect(2, 2, 1, h - 4, shade(frame, 1.1));
    return c;
}

Canvas button(int w, int h, Argb face, ButtonState state) {
    if (state == ButtonState::Hover) face = shade(face, 1.15);
    if (state == ButtonState::Disabled) face = mix(face, hex(0x707070), 0.7);
    Canvas c(w, h);
    // Pressing moves the top of the face down one row while its bottom stays put. With h = 16 the
    // face covers rows 1 to 14 when up and rows 2 to 14 when pressed, and it loses its bottom lip
    // and top highlight.
    const int sink = state == ButtonState::Pressed ? 1 : 0;
    c.fill_rect(1, 0, w - 2, h, INK);
    c.fill_rect(0, 1, w, h - 2, INK);
    c.fill_rect(1, 1 + sink, w - 2, h - 2 - sink,
                state == ButtonState::Pressed ? shade(face, 0.85) : face);
    if (!sink) {
        c.fill_rect(1, h - 3, w - 2, 2, shade(face, 0.65));
        c.fill_rect(2, 1, w - 4, 1, shade(face, 1.3));
    }
    return c;
}

void glyph(Canvas& c, const char* const rows[5], int x, int y, Argb colour) {
    for (int r = 0; r < 5; ++r)
        for (int k = 0; rows[r][k]; ++k)
            if (rows[r][k] == '#') c.set(x + k, y + r, colour);
}

void sign(Canvas& c, const std::vector<std::string_view>& rows, int x, int y, Argb colour) {
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t k = 0; k < rows[r].size(); ++k)
            if (rows[r][k] == '#')
                c.blend(x + static_cast<int>(k), y + static_cast<int>(r), colour);
}

namespace {

// The views point into the caller's text, which must outlive them. There is one row more than
// there are bars: "##|#" gives two rows, "##|" a second empty one, and an empty text one empty
// row.
std::vector<std::string_view> rows_of(std::string_view rows) {
    std::vector<std::string_view> out;
    size_t from = 0;
    for (;;) {
        const size_t bar = rows.find('|', from);
        out.push_back(rows.substr(from, bar == std::string_view::npos ? rows.npos : bar - from));
        if (bar == std::string_view::npos) break;
        from = bar + 1;
    }
    return out;
}

} // namespace

void sign(Canvas& c, std::string_view rows, int x, int y, Argb colour) {
    sign(c, rows_of(rows), x, y, colour);
}

int sign_width(std::string_view rows) {
    size_t w = 0;
    for (std::string_view r : rows_of(rows))
        w = std::max(w, r.size());
    return static_cast<int>(w);
}

int sign_height(std::string_view rows) {
    return static_cast<int>(rows_of(rows).size());
}

// The mark is two pixels larger than the sign and the sign starts at (1, 1), which leaves room for
// the outline on each side. A sign 4 wide makes a mark 6 wide, covering cx - 3 to cx + 2.
void outlined_sign(Canvas& c, std::string_view rows, int cx, int cy, Argb colour, Argb edge) {
    const int w = sign_width(rows), h = sign_height(rows);
    Canvas mark(w + 2, h + 2);
    sign(mark, rows, 1, 1, colour);
    mark.outline(edge);
    c.draw(mark, cx - (w + 2) / 2, cy - (h + 2) / 2);
}

Canvas badge(int size, Argb back, const std::function<void(Canvas&)>& symbol) {
    Canvas c(size, size);
    const double r = size / 2.0;
    c.circle(r, r, r, INK);
    c.circle(r, r, r - 1, back);
    // The lighter disc is smaller and shifted up and left, leaving a darker crescent at the lower
    // right. For size 16 the radii are 8, 7 and 5.
    c.circle(r - 1, r - 1, r - 3, shade(back, 1.15));
    symbol(c);
    return c;
}

void padlock(Canvas& c, int cx, int cy, int w, Argb body) {
    const int bodyH = std::max(4, w * 3 / 4), shackle = std::max(3, w - 2);
    const int x = cx - w / 2, y = cy - bodyH / 2 + shackle / 2;
    Canvas lock(w + 2, bodyH + shackle + 2);
    lock.frame(1 + (w - shackle) / 2, 1, shackle, shackle, shade(body, 0.85));
    // The body starts on the shackle's last row and covers it, so the two join. With w = 10 the
    // shackle is 8 high on rows 1 to 8, and the body 7 high on rows 8 to 14.
    lock.fill_rect(1, 1 + shackle - 1, w, bodyH, body);
    lock.fill_rect(1, 1 + shackle - 1, w, 1, shade(body, 1.2));
    lock.fill_rect(1 + w / 2, shackle + bodyH / 2 - 1, 1, 2, INK);
    lock.outline(INK);
    c.draw(lock, x - 1, y - shackle - 1);
}

Canvas strip(int frames, int w, int h, const std::function<void(Canvas&, int)>& draw) {
    Canvas sheet(w * frames, h);
    for (int f = 0; f < frames; ++f) {
        Canvas one(w, h);
        draw(one, f);
        sheet.draw(one, f * w, 0);
    }
    return sheet;
}

Canvas shrunk(const Canvas& c, int k) {
    if (k <= 1) return c;
    // Rounds up, so 35 pixels at k = 2 give 18; the last block then reads past the source's edge
    // through get.
    Canvas out((c.w + k - 1) / k, (c.h + k - 1) / k);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            std::map<Argb, int> seen;
            int opaque = 0;
            for (int dy = 0; dy < k; ++dy)
                for (int dx = 0; dx < k; ++dx) {
                    const Argb v = c.get(x * k + dx, y * k + dy);
                    if (alpha_of(v) < 128) continue;
                    ++opaque;
                    ++seen[v];
                }
            // A pixel is kept when at least half its block is opaque: 2 of 4 at k = 2, but 5 of 9
            // at k = 3.
            if (opaque * 2 < k * k || seen.empty()) continue;
            // On a tie max_element returns the first entry, and the map is sorted by colour value,
            // so the smallest value wins and the result is repeatable.
            auto best =
                std::max_element(seen.begin(), seen.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
            out.set(x, y, best->first);
        }
    return out;
}

Canvas cropped(const Canvas& c) {
    const Canvas::Box b = c.opaque_box();
    Canvas out(b.width(), b.height());
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            out.set(x, y, c.get(b.x0 + x, b.y0 + y));
    return out;
}

void gradient(Canvas& c, int x, int y, int w, int h, Argb top, Argb bottom) {
    for (int r = 0; r < h; ++r) {
        // Integer division holds t for four rows. With h = 16 the steps are 0, 4/15, 8/15 and
        // 12/15; the full bottom colour is met only when h - 1 is a multiple of 4. A single row
        // uses t = 0, avoiding a division by zero.
        const double t = h > 1 ? (r / 4) * 4 / double(h - 1) : 0;
        c.fill_rect(x, y + r, w, 1, mix(top, bottom, t));
    }
}

} // namespace assetgen
