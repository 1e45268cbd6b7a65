/*
 * Draws a nine-patch panel, mirrored on request, and gives placeholder textures a plain middle.
 * The mirroring is also reachable by property name, so generic code such as an animation can
 * switch it.
 */
#include "Components/Common/PanelFrame.h"

#include <algorithm>

#include "engine/render/renderer.h"

void PanelFrame::_draw(const dl::DrawState& state) {
    const dl::TextureRef& tex = texture();
    if (!tex || !state.renderer) return;
    // The flip maps x to width - x: on a panel 100 wide, 10 lands at 90.
    dl::Transform2D xf = state.transform;
    // Mirrored about the panel's own middle: it keeps its place.
    if (flip_h_)
        xf = xf * dl::Transform2D::translation({size().x, 0}) * dl::Transform2D::scaling({-1, 1});
    const dl::Rect2 dest({0, 0}, size());
    const int m[4] = {patch_margin(0), patch_margin(1), patch_margin(2), patch_margin(3)};
    if (!tex->is_placeholder()) {
        dl::draw_nine_patch(*state.renderer, xf, *tex, region_rect(), m, dest, state.modulate,
                            draw_center());
        return;
    }
    // Only the border is drawn here; the middle is filled below.
    dl::draw_nine_patch(*state.renderer, xf, *tex, region_rect(), m, dest, state.modulate, false);
    // Margins run left, top, right, bottom, and each is held to half the panel. A panel 6 wide
    // with margins of 4 gets 3 and 3, so nothing is left inside and the fill is skipped.
    const double l = std::min<double>(m[0], size().x / 2), r = std::min<double>(m[2], size().x / 2);
    const double t = std::min<double>(m[1], size().y / 2), b = std::min<double>(m[3], size().y / 2);
    const dl::Rect2 inside(l, t, size().x - l - r, size().y - t - b);
    if (inside.size.x <= 0 || inside.size.y <= 0) return;
    // Takes the first pixel inside the left and top margins, kept within the texture when the
    // margins exceed it.
    const int px = std::clamp(m[0], 0, tex->width() - 1);
    const int py = std::clamp(m[1], 0, tex->height() - 1);
    state.renderer->draw_texture(xf, *tex, inside, dl::Rect2(px, py, 1, 1), state.modulate);
}

bool PanelFrame::get_property(std::string_view name, dl::Value& out) const {
    if (name == "flip_h") {
        out = flip_h_;
        return true;
    }
    return dl::NinePatchRect::get_property(name, out);
}

bool PanelFrame::set_property(std::string_view name, const dl::Value& value) {
    // A value that is not a bool is passed on to the base class.
    if (auto* b = std::get_if<bool>(&value); b && name == "flip_h") {
        flip_h_ = *b;
        return true;
    }
    return dl::NinePatchRect::set_property(name, value);
}
