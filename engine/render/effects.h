#pragma once
// Effects: a drawing treatment that a drawable node carries, with named
// parameters set from code at any time.
//
//     sprite->set_effect("outline");
//     sprite->set_effect_param("outline_color", Color::from8(0xe2, 0x4b, 0x4b));
//     tween->interpolate_property(mask, "effect:s1", 0.2, 0.7, 0.2, Trans::Cubic, Ease::Out);
//
// A node has at most one effect. Its parameters are also the node's
// properties "effect:<parameter>", so tweens and clips drive them like any
// other property; the property "effect" is the effect's name ("" for none).
// An unknown effect name, an unknown parameter or a value of the wrong kind
// is logged once and changes nothing.
//
// While the node draws, its drawing calls go through the effect, which
// draws them changed: through a CPU pass over the picture (cached per
// picture and part), as a mesh whose points are moved, with extra layers,
// or from a copy of the canvas drawn so far. Effects act on the node's own
// drawing, not on its children's. Shaped effects (bulge, tilt, sway, the
// circle) follow the node's drawn rectangle (`effect_bounds`: a sprite's
// picture, a control's rectangle), so a picture drawn in several parts (a
// nine-patch) bends as one.
//
// The effects, with their parameters and defaults:
//  - "bulge": bulge (0). Swells the middle of each side outward by bulge x a
//    quarter of the half size (inward when negative); the corners stay.
//  - "outline": outline_color (white), visible (true), width (1). A line of
//    `width` texture pixels around the opaque part of the picture.
//  - "red_mask": s1 (0), mask_color (e62626). Mixes the picture toward the
//    mask colour by s1 (0..1).
//  - "card": x_rot (0), y_rot (0), dissolve_value (1.1), gray (false),
//    burn_color (f0a040). Tilts the picture in perspective by x_rot / y_rot
//    degrees about its horizontal / vertical axis; burns it away as
//    dissolve_value falls from 1 to 0 (a glowing edge, nothing left at 0);
//    grey when gray.
//  - "gray": amount (1). Mixes the picture toward its grey by amount.
//  - "sway": offset (0), speed (1), strength (1.5). Sways the top of the
//    picture sideways by strength px x sin(time x speed + offset); the bottom
//    stays.
//  - "glow": open (false), glow_color (fff299), speed (3). While open, a
//    light that pulses over the picture.
//  - "reflection": y_zoom (1), scale (1, 1), strength (0.55), wave (1),
//    wave_speed (2), wave_length (10). Shows, over the picture, the canvas
//    drawn above it mirrored at its top edge, with ripples; y_zoom and scale
//    (the view's vertical zoom and the picture's scale) keep the ripples the
//    same size in the picture's pixels.
//  - "circle": radius (1), center (0.5, 0.5), color (black). Covers the whole
//    canvas except a circle: centre at `center` (0..1 across the node's
//    rectangle), radius = radius x half the rectangle's smaller side; the
//    node draws nothing else.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/value.h"
#include "engine/render/canvas_item.h"
#include "engine/render/renderer.h"

namespace dl {

// What an effect knows while its node draws.
struct EffectFrame {
    Renderer* out = nullptr; // the renderer underneath
    const CanvasItem* node = nullptr;
    Rect2 bounds;          // the node's drawn rectangle (local); may be empty
    Transform2D transform; // the node's local -> canvas
    Color modulate;
    double time = 0; // seconds of the tree
};

class Effect {
public:
    virtual ~Effect() = default;
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    const std::string& kind() const { return kind_; }

    bool has_param(std::string_view name) const { return find(name) != nullptr; }
    std::vector<std::string> param_names() const;
    // Sets a parameter. Reals take whole numbers; flags take numbers (not
    // 0 is on); colours take colour texts ("#e24b4b"); points take one
    // number for both coordinates. An unknown name or a value of another
    // kind is logged once per effect and name and changes nothing.
    bool set_param(std::string_view name, const Value& value);
    // The value; an unknown name is logged once and gives an empty value.
    Value param(std::string_view name) const;
    // The same without logging (property access: the caller logs).
    bool try_set_param(std::string_view name, const Value& value);
    bool try_get_param(std::string_view name, Value& out) const;

    // ---- drawing, called in place of the node's own calls ----
    virtual void begin(EffectFrame& /*frame*/) {}
    virtual void end(EffectFrame& /*frame*/) {}
    virtual void draw_texture(EffectFrame& f, const Transform2D& xf, const Texture& texture,
                              const Rect2& dest, const Rect2& src, const Color& modulate,
                              bool flip_h, bool flip_v, BlendMode blend);
    virtual void fill_rect(EffectFrame& f, const Transform2D& xf, const Rect2& rect,
                           const Color& color);
    virtual void draw_mesh(EffectFrame& f, const Transform2D& xf, const Texture* texture,
                           const Vertex* vertices, size_t vertex_count, const int* indices,
                           size_t index_count, const Color& modulate, BlendMode blend);
    virtual void draw_text(EffectFrame& f, const Transform2D& xf, Vec2 position,
                           std::string_view text, int font_size, const Color& color);

protected:
    explicit Effect(std::string kind) : kind_(std::move(kind)) {}
    void declare(const std::string& name, Value initial);
    double real(std::string_view name) const;
    bool flag(std::string_view name) const;
    Color color(std::string_view name) const;
    Vec2 vec(std::string_view name) const;

    // Shaped effects move the points of what is drawn: `area` is the node's
    // rectangle (or the part being drawn when the node has none). `variant`
    // names the state of the warp (parameters rounded to the steps the warp
    // uses): the same variant must give the same warp.
    virtual bool warps(const EffectFrame& /*f*/) const { return false; }
    virtual uint64_t warp_variant(const EffectFrame& /*f*/) const { return 0; }
    virtual Vec2 warp(const EffectFrame& /*f*/, const Rect2& /*area*/, Vec2 p) const { return p; }

    // Draws a picture part moved by warp(). The picture is warped on the CPU
    // at its own pixel size (a mesh of triangles filled with their picture
    // pixels) and drawn as one picture, so it lands on whole pixels like any
    // other and looks the same on every renderer; results are kept per
    // picture, part and variant.
    void draw_warped(EffectFrame& f, const Transform2D& xf, const Texture& texture,
                     const Rect2& dest, const Rect2& src, const Color& modulate, bool flip_h,
                     bool flip_v, BlendMode blend);
    // The part `src` of a picture after a CPU pass, `pad` pixels larger on
    // each side, kept until the picture goes (or it is long unused). The
    // pass gets the part (straight 0xAARRGGBB) and writes `out`, which is
    // already sized and transparent; `variant` names what the pass depends
    // on besides the picture. A pass whose variant changes from frame to
    // frame (a burn under way) makes transient pictures.
    using Pass = std::function<void(const Image& part, Image& out)>;
    TextureRef passed(const Texture& texture, const Rect2& src, int pad, uint64_t variant,
                      const Pass& pass, bool transient = false);
    // The rectangle warps follow.
    static Rect2 area_of(const EffectFrame& f, const Rect2& dest) {
        return f.bounds.size.x > 0 && f.bounds.size.y > 0 ? f.bounds : dest;
    }

private:
    const Value* find(std::string_view name) const;
    std::string kind_;
    std::vector<std::pair<std::string, Value>> params_;
};

// A new effect by name; an unknown name is logged once and gives null.
std::unique_ptr<Effect> make_effect(std::string_view kind);
// The names make_effect knows.
std::vector<std::string> effect_kinds();

// Draws a node through its effect, if it has one (the renderer calls this
// for every item of the draw order).
void draw_canvas_item(CanvasItem& item, const DrawState& state);

} // namespace dl
