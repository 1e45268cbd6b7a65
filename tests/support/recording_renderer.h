#pragma once
// A renderer that keeps a list of what was drawn, in canvas pixels, so tests
// can ask which texts, pictures and rectangles a frame held, where and in
// which colour, without rasterising anything.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_canvas.h"
#include "engine/text/font.h"

namespace testing_support {

struct RecordingRenderer : dl::Renderer {
    enum class Kind { Fill, Texture, Text, Mesh };
    struct Call {
        Kind kind;
        dl::Rect2 rect;  // canvas pixels (text: top left of its line box, width measured)
        dl::Color color; // fill colour, modulation or text colour
        std::string text;
        std::string texture; // the texture's name
        std::optional<dl::Rect2> clip;
    };
    std::vector<Call> calls;
    std::vector<dl::Rect2> clips;
    dl::Vec2 size{288, 162};

    dl::Vec2 canvas_size() const override { return size; }
    double output_scale() const override { return 1; }

    static dl::Rect2 bounds(const dl::Transform2D& xf, const dl::Rect2& r) {
        dl::Vec2 a = xf.xform(r.position), b = xf.xform(r.end());
        return {{std::min(a.x, b.x), std::min(a.y, b.y)},
                {std::abs(b.x - a.x), std::abs(b.y - a.y)}};
    }
    std::optional<dl::Rect2> clip() const {
        if (clips.empty()) return std::nullopt;
        return clips.back();
    }
    void fill_rect(const dl::Transform2D& xf, const dl::Rect2& rect,
                   const dl::Color& color) override {
        calls.push_back({Kind::Fill, bounds(xf, rect), color, "", "", clip()});
    }
    void draw_texture(const dl::Transform2D& xf, const dl::Texture& texture, const dl::Rect2& dest,
                      const dl::Rect2&, const dl::Color& modulate, bool, bool,
                      dl::BlendMode) override {
        calls.push_back({Kind::Texture, bounds(xf, dest), modulate, "", texture.name(), clip()});
    }
    void draw_mesh(const dl::Transform2D&, const dl::Texture*, const dl::Vertex*, size_t,
                   const int*, size_t, const dl::Color& modulate, dl::BlendMode) override {
        calls.push_back({Kind::Mesh, {}, modulate, "", "", clip()});
    }
    void draw_text(const dl::Transform2D& xf, dl::Vec2 position, std::string_view text,
                   int font_size, const dl::Color& color) override {
        double w = dl::Font::main().text_width(text, font_size);
        calls.push_back({Kind::Text, bounds(xf, dl::Rect2(position, {w, double(font_size)})), color,
                         std::string(text), "", clip()});
    }
    void push_clip(const dl::Rect2& r) override {
        clips.push_back(clips.empty() ? r : clips.back().intersection(r));
    }
    void pop_clip() override {
        if (!clips.empty()) clips.pop_back();
    }

    // Draws the tree's draw order as the platform does.
    void draw(const dl::SceneTree& tree) {
        calls.clear();
        for (const dl::DrawItem& item : dl::SceneCanvas::of(tree).collect_draw_order()) {
            dl::DrawState state;
            state.renderer = this;
            state.transform = item.transform;
            state.modulate = item.modulate;
            state.clip = item.clip;
            clips.clear();
            if (item.clip) clips.push_back(*item.clip);
            item.item->_draw(state);
        }
        clips.clear();
    }

    std::vector<Call> of(Kind kind) const {
        std::vector<Call> out;
        for (const auto& c : calls)
            if (c.kind == kind) out.push_back(c);
        return out;
    }
    std::vector<Call> texts() const { return of(Kind::Text); }
    // All text drawn, joined in draw order.
    std::string all_text() const {
        std::string s;
        for (const auto& c : calls)
            if (c.kind == Kind::Text) s += c.text;
        return s;
    }
};

} // namespace testing_support
