#pragma once
// The look every family of pictures shares: the interface palette (dark
// slate panels in a warm wooden frame, so the font's light text reads on
// them), the frame and button shapes, pixel signs, and the small steps that
// compose a picture from others (strips of frames, shrunk figures).
//
// Signs are masks of '#' (ink) and '.' or ' ' (clear) rows, drawn at whole
// pixels: a sign is the same on every machine and reads at 1x, where the
// game shows most pictures (the canvas is 288x162, scaled to the window by
// a whole factor).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/assetgen/canvas.h"

namespace assetgen {

constexpr Argb INK = hex(0x1A1420);
constexpr Argb FRAME = hex(0xB08850);
constexpr Argb FRAME_LIGHT = hex(0xE0C080);
constexpr Argb FRAME_DARK = hex(0x6A4A2A);
constexpr Argb FILL = hex(0x2E2A3E);
constexpr Argb FILL_LIGHT = hex(0x3C3852, 240);
constexpr Argb PAPER = hex(0xF4ECD8);
constexpr Argb LOCK_GREY = hex(0x9A9AA2);

// The colours of the card rarities, from common to legendary.
Argb rarity_colour(const std::string& rarity);

// A panel: a frame of three pixels (dark line, wood, light line) with cut
// corners, around a fill. Nine-patch panels keep that border inside the
// 4 px margin the widgets cut at.
Canvas panel(int w, int h, Argb fill = FILL, Argb frame = FRAME);

// A button face: raised when up, sunk when pressed, grey when disabled.
enum class ButtonState { Normal, Hover, Pressed, Disabled };
Canvas button(int w, int h, Argb face, ButtonState state = ButtonState::Normal);

// A sign from mask rows ('#' inked), its top left corner at (x, y).
void glyph(Canvas& c, const char* const rows[5], int x, int y, Argb colour);
void sign(Canvas& c, const std::vector<std::string_view>& rows, int x, int y, Argb colour);
// The same with rows separated by '|' ("#.#|.#.|#.#").
void sign(Canvas& c, std::string_view rows, int x, int y, Argb colour);
// A sign centred on (cx, cy) with a one-pixel outline of `edge` round it.
void outlined_sign(Canvas& c, std::string_view rows, int cx, int cy, Argb colour, Argb edge);
int sign_width(std::string_view rows);
int sign_height(std::string_view rows);

// A round badge with a symbol drawn over it.
Canvas badge(int size, Argb back, const std::function<void(Canvas&)>& symbol);

// A padlock, `w` wide, its shackle above the body, centred on (cx, cy).
void padlock(Canvas& c, int cx, int cy, int w, Argb body = LOCK_GREY);

// A strip of frames side by side (an animated sprite's sheet).
Canvas strip(int frames, int w, int h, const std::function<void(Canvas&, int)>& draw);

// A picture made k times smaller: a pixel is the block's most common opaque
// colour, clear when most of the block is clear. Figures keep their shape.
Canvas shrunk(const Canvas& c, int k);

// The opaque part of a picture, cut to its opaque box.
Canvas cropped(const Canvas& c);

// A band of vertical gradient (four-row steps, as the skies).
void gradient(Canvas& c, int x, int y, int w, int h, Argb top, Argb bottom);

} // namespace assetgen
