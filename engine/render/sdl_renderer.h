#pragma once
// The renderer on SDL: draws a frame of the scene tree into a canvas-sized
// target texture and scales it nearest-neighbour to the output (a window,
// or memory in headless runs).
//
// Text is not drawn into the canvas: glyph runs are rasterised at the
// output's scale and put on the output over the scaled canvas, so they stay
// sharp. To keep the draw order, pictures that come after a text in draw
// order and overlap it start a new canvas layer (see sdl_renderer.cpp).
// When the output is the canvas itself (scale 1, the canvas screenshot),
// text is drawn straight into the canvas at its own size.
//
// A software renderer puts the frame together on the CPU, straight into the
// memory it shows (layer_compositor.h): one scaling of the canvas whatever
// the number of layers. In a window it draws into the window's own
// framebuffer (SDL's hint that the framebuffer is not a texture of another
// renderer, which would cost a GPU upload per frame, or many milliseconds
// on a virtual display).

#include <memory>
#include <string>

#include "engine/render/renderer.h"

struct SDL_Window;

namespace dl {

class SceneTree;

constexpr int CANVAS_HEIGHT = 162;
constexpr int CANVAS_DESIGN_WIDTH = 288;

// How the canvas fits an output of a given size: the canvas keeps its height
// and widens on wider outputs; the scale is the same on both axes.
struct CanvasFit {
    Vec2 canvas{CANVAS_DESIGN_WIDTH, CANVAS_HEIGHT};
    double scale = 1;
    Rect2 viewport; // in output pixels, whole numbers, centred
};
CanvasFit fit_canvas(int output_width, int output_height);
// The same for a canvas already chosen (screenshots of a tree whose canvas
// size was set by hand).
CanvasFit fit_canvas_to(Vec2 canvas, int output_width, int output_height);

class SdlRenderer final : public Renderer {
public:
    // A renderer for a window: the platform's default renderer, or the
    // software renderer when that cannot be had. Null (and a logged error)
    // when neither works.
    static std::unique_ptr<SdlRenderer> for_window(SDL_Window* window);
    // A software renderer drawing into memory of the given output size.
    static std::unique_ptr<SdlRenderer> offscreen(int width, int height);
    ~SdlRenderer() override;

    // The output changed size (window resized).
    void set_output_size(int width, int height);
    int output_width() const;
    int output_height() const;
    // The fit for the current output size.
    CanvasFit fit() const;
    // Output pixels -> canvas pixels (pointer positions).
    Vec2 output_to_canvas(Vec2 p) const;
    // "software", "opengl", ...
    std::string backend() const;
    void set_clear_color(const Color& c);

    // Draws the frame and shows it.
    void render(const SceneTree& tree);
    // Draws the tree afresh and returns the picture, at canvas size or at
    // output size.
    Image capture_canvas(const SceneTree& tree);
    Image capture_output(const SceneTree& tree);

    struct Stats {
        int frames = 0;
        int text_rasterised = 0; // glyph runs rasterised in the last frame
        int layers = 0;          // canvas layers put on the output in the last frame
        int readbacks = 0;       // rectangles of later layers read back to the CPU for blending
                                 // (no GPU blend)
        int resampled = 0;       // turned or scaled pictures resampled by the renderer itself
        size_t recomposed = 0;   // output pixels of texts under later layers put together again
                                 // (software renderers)
        size_t text_cache = 0;   // glyph runs kept
        size_t uploads = 0;      // textures uploaded and kept
    };
    Stats stats() const;
    // When SDL puts the frame together on a software renderer (see
    // set_own_composition), later canvas layers are scaled to the output
    // without blending and then blended unscaled (both fast paths there);
    // on, they take the one scaled blended copy instead (benchmarks compare
    // the two).
    void set_scaled_blend_layers(bool on);
    // On a software renderer small turned and scaled pictures and text runs
    // are resampled by the renderer itself and copied unscaled, which is
    // many times faster there than SDL's triangles and scaled blended
    // copies (on by default; off, SDL draws them: tests and benchmarks
    // compare the two).
    void set_resampled_pictures(bool on);
    // On a software renderer the frame's layers and texts are put together
    // on the CPU straight into the output (on by default, and only with
    // resampled pictures); off, SDL puts them on as on a GPU renderer
    // (tests compare the pixels of the two, benchmarks their time).
    void set_own_composition(bool on);

    // ---- Renderer ----
    Vec2 canvas_size() const override;
    double output_scale() const override;
    void fill_rect(const Transform2D& xf, const Rect2& rect, const Color& color) override;
    void draw_texture(const Transform2D& xf, const Texture& texture, const Rect2& dest,
                      const Rect2& src, const Color& modulate, bool flip_h = false,
                      bool flip_v = false, BlendMode blend = BlendMode::Normal) override;
    void draw_mesh(const Transform2D& xf, const Texture* texture, const Vertex* vertices,
                   size_t vertex_count, const int* indices, size_t index_count,
                   const Color& modulate, BlendMode blend = BlendMode::Normal) override;
    void draw_text(const Transform2D& xf, Vec2 position, std::string_view text, int font_size,
                   const Color& color) override;
    void push_clip(const Rect2& canvas_rect) override;
    void pop_clip() override;
    bool grab_canvas(const Rect2& canvas_rect) override;
    void draw_grab(const Rect2& src, const Rect2& dest, const Color& modulate) override;

    struct Impl;

private:
    explicit SdlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d_;
};

} // namespace dl
