#pragma once
// Texts drawn over the scene (damage numbers, status words, counters) must
// read on the bright day sky as on the night: they get a dark edge one
// pixel of the font's design wide (size / 16: half a canvas pixel at the
// interface's 8 px), drawn as eight copies of the run around it before the
// run itself. The edge fades with the text.

#include <string_view>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace dl {

// Draws one run of text with an edge of `outline` under it; a transparent
// outline draws the run alone.
void draw_outlined_text(Renderer& r, const Transform2D& xf, Vec2 position, std::string_view text,
                        int font_size, const Color& color, const Color& outline);

} // namespace dl
