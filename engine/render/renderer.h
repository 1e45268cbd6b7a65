#pragma once
// The drawing interface handed to drawable nodes (DrawState::renderer).
//
// Every call takes the node's transform (local -> canvas pixels) and works
// in the node's local coordinates. The canvas is the game's pixel screen:
// 162 pixels high and 288 or more wide. Pictures land on whole canvas
// pixels; text is rasterised at the output's real scale, so it stays sharp
// when the canvas is scaled up to the window.

#include <cstddef>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace dl {

enum class BlendMode { Normal, Add };

struct Vertex {
    Vec2 position;         // local coordinates
    Vec2 uv;               // texture coordinates, 0..1 across the texture
    Color color = Color(); // multiplied with the texture (or the colour alone)
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // The visible canvas in canvas pixels.
    virtual Vec2 canvas_size() const = 0;
    // Output pixels per canvas pixel (1 when drawing at canvas size).
    virtual double output_scale() const = 0;

    virtual void fill_rect(const Transform2D& xf, const Rect2& rect, const Color& color) = 0;
    // A frame of `width` local pixels inside `rect`.
    virtual void outline_rect(const Transform2D& xf, const Rect2& rect, const Color& color,
                              double width = 1.0);
    // Draws the part `src` (texture pixels) of a texture into `dest` (local).
    virtual void draw_texture(const Transform2D& xf, const Texture& texture, const Rect2& dest,
                              const Rect2& src, const Color& modulate, bool flip_h = false,
                              bool flip_v = false, BlendMode blend = BlendMode::Normal) = 0;
    // The whole texture with its top left corner at `position`.
    void draw_texture_at(const Transform2D& xf, const Texture& texture, Vec2 position,
                         const Color& modulate) {
        draw_texture(xf, texture, Rect2(position, texture.size()), Rect2({0, 0}, texture.size()),
                     modulate);
    }
    // Triangles (three indices each) with or without a texture.
    virtual void draw_mesh(const Transform2D& xf, const Texture* texture, const Vertex* vertices,
                           size_t vertex_count, const int* indices, size_t index_count,
                           const Color& modulate, BlendMode blend = BlendMode::Normal) = 0;
    // One line of text in the game's font; `position` is the top left
    // corner of its line box (line height = font size).
    virtual void draw_text(const Transform2D& xf, Vec2 position, std::string_view text,
                           int font_size, const Color& color) = 0;

    // Clipping in canvas pixels; a pushed rectangle is cut by the one in force.
    virtual void push_clip(const Rect2& canvas_rect) = 0;
    virtual void pop_clip() = 0;

    // Copies a part of the canvas drawn so far (canvas pixels), so that it
    // can be drawn again (reflections). Only pictures are copied: texts put
    // on the output apart from the canvas are not in it. False when the
    // renderer cannot; the default cannot.
    virtual bool grab_canvas(const Rect2& /*canvas_rect*/) { return false; }
    // Draws a part of the last copy into a rectangle, both in canvas pixels.
    virtual void draw_grab(const Rect2& /*src*/, const Rect2& /*dest*/, const Color& /*modulate*/) {
    }
};

} // namespace dl
