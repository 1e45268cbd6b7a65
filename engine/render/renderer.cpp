/*
 * Builds a frame from four filled strips that do not overlap, so a translucent colour is not
 * blended twice.
 */
#include "engine/render/renderer.h"

namespace dl {

void Renderer::outline_rect(const Transform2D& xf, const Rect2& r, const Color& color,
                            double width) {
    // Width 3 on a 10 x 4 rectangle becomes 2, leaving side strips of height 0.
    double w = std::min({width, r.size.x / 2, r.size.y / 2});
    if (w <= 0) return;
    fill_rect(xf, Rect2(r.position, {r.size.x, w}), color);
    fill_rect(xf, Rect2(r.position.x, r.end().y - w, r.size.x, w), color);
    fill_rect(xf, Rect2(r.position.x, r.position.y + w, w, r.size.y - 2 * w), color);
    fill_rect(xf, Rect2(r.end().x - w, r.position.y + w, w, r.size.y - 2 * w), color);
}

} // namespace dl
