/*
 * Draws a text up to nine times: eight shifted copies in the edge colour, then the text itself on
 * top.
 */
#include "engine/render/outline.h"

namespace dl {

void draw_outlined_text(Renderer& r, const Transform2D& xf, Vec2 position, std::string_view text,
                        int font_size, const Color& color, const Color& outline) {
    if (outline.a > 0 && color.a > 0) {
        // One pixel of the 16 px font design, at this size.
        const double px = font_size / 16.0;
        Color edge = outline;
        // An edge of alpha 0.8 around a text of alpha 0.5 is drawn at 0.4.
        edge.a *= color.a;
        static constexpr int AROUND[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                             {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
        for (const auto& d : AROUND)
            r.draw_text(xf, position + Vec2{d[0] * px, d[1] * px}, text, font_size, edge);
    }
    r.draw_text(xf, position, text, font_size, color);
}

} // namespace dl
