#pragma once
// Interface controls that draw: a coloured rectangle, a texture, a nine-patch
// panel, a text label and progress bars. They are controls (rectangle,
// anchors, mouse filter), and work in the world as well (under a Node2D).

#include <string>
#include <vector>

#include "engine/render/canvas_item.h"
#include "engine/render/texture.h"

namespace dl {

class Renderer;

class ColorRect : public Control {
public:
    explicit ColorRect(std::string name = "ColorRect", Color color = Color())
        : Control(std::move(name)), color_(color) {}
    const char* class_name() const override { return "ColorRect"; }
    Color color() const { return color_; }
    void set_color(Color c) { color_ = c; }
    void _draw(const DrawState& state) override;
    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;

private:
    Color color_;
};

class TextureRect : public Control {
public:
    enum class Stretch { Scale, Tile, Keep, KeepCentered, KeepAspect, KeepAspectCentered };

    explicit TextureRect(std::string name = "TextureRect") : Control(std::move(name)) {}
    const char* class_name() const override { return "TextureRect"; }
    const TextureRef& texture() const { return texture_; }
    void set_texture(TextureRef t);
    void set_texture_path(std::string_view path);
    Stretch stretch() const { return stretch_; }
    void set_stretch(Stretch s) { stretch_ = s; }
    // Without `expand` the control is at least as large as its texture.
    bool expand() const { return expand_; }
    void set_expand(bool e);
    bool flip_h() const { return flip_h_; }
    void set_flip_h(bool f) { flip_h_ = f; }
    bool flip_v() const { return flip_v_; }
    void set_flip_v(bool f) { flip_v_ = f; }

    Vec2 content_min_size() const override;
    void _draw(const DrawState& state) override;
    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;

private:
    TextureRef texture_;
    Stretch stretch_ = Stretch::Scale;
    bool expand_ = false;
    bool flip_h_ = false;
    bool flip_v_ = false;
};

// A panel from a texture cut in nine: the corners keep their size, the
// edges stretch along one axis, the centre along both.
class NinePatchRect : public Control {
public:
    explicit NinePatchRect(std::string name = "NinePatchRect") : Control(std::move(name)) {}
    const char* class_name() const override { return "NinePatchRect"; }
    const TextureRef& texture() const { return texture_; }
    void set_texture(TextureRef t) { texture_ = std::move(t); }
    void set_texture_path(std::string_view path);
    // Margins in texture pixels: left, top, right, bottom.
    void set_patch_margins(int left, int top, int right, int bottom);
    int patch_margin(int side) const { return margins_[side]; }
    // A part of the texture to cut (empty: the whole texture).
    void set_region_rect(Rect2 r) { region_ = r; }
    Rect2 region_rect() const { return region_; }
    bool draw_center() const { return draw_center_; }
    void set_draw_center(bool d) { draw_center_ = d; }

    Vec2 content_min_size() const override;
    void _draw(const DrawState& state) override;

private:
    TextureRef texture_;
    int margins_[4] = {0, 0, 0, 0};
    Rect2 region_;
    bool draw_center_ = true;
};

// Draws `region` of a texture (empty: all of it) cut in nine by `margins`
// (left, top, right, bottom, in texture pixels) into `dest`.
void draw_nine_patch(Renderer& renderer, const Transform2D& xf, const Texture& texture,
                     const Rect2& region, const int margins[4], const Rect2& dest,
                     const Color& modulate, bool draw_center = true);

// One line or several lines of text in the game's font.
//
// The text is a translation key: what is shown is tr(text), looked
// up when the text is set and again when the language changes
// (NOTIFICATION_TRANSLATION_CHANGED). Texts that are not keys (numbers,
// names) are shown as they are, since a missing key translates to itself;
// set_auto_translate(false) shows the text without any lookup.
class Label : public Control {
public:
    enum class Align { Left, Center, Right };
    enum class VAlign { Top, Center, Bottom };

    explicit Label(std::string name = "Label", std::string text = "");
    const char* class_name() const override { return "Label"; }

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    // The text as shown (translated).
    const std::string& shown_text() const { return shown_; }
    bool auto_translate() const { return auto_translate_; }
    void set_auto_translate(bool on);

    int font_size() const { return font_size_; }
    void set_font_size(int size);
    Color font_color() const { return color_; }
    void set_font_color(Color c) { color_ = c; }
    Align align() const { return align_; }
    void set_align(Align a) { align_ = a; }
    VAlign valign() const { return valign_; }
    void set_valign(VAlign v) { valign_ = v; }
    // Wraps lines at the control's width (between words, and between any
    // two wide characters).
    bool autowrap() const { return autowrap_; }
    void set_autowrap(bool w);
    // Extra pixels between lines.
    int line_spacing() const { return line_spacing_; }
    void set_line_spacing(int px);
    // Keeps the text inside the rectangle with a visible sign: the lines
    // that do not fit its height are left out and the last one shown ends
    // in "…", as does a line too wide for a label that does not wrap. The
    // label then keeps the size it is given instead of growing to its text.
    bool clip_text() const { return clip_text_; }
    void set_clip_text(bool c);
    // Whether the text shown is shorter than the whole text (clip_text).
    bool shortened() const;
    // A dark edge one font pixel wide around every glyph, for texts drawn
    // over the scene, which must read on a bright sky as on the night
    // (transparent: none).
    Color outline_color() const { return outline_; }
    void set_outline_color(Color c) { outline_ = c; }

    // The width of a text in this label's font and size.
    double text_width(std::string_view text) const;
    // The lines as laid out (and shortened) and the size they take.
    const std::vector<std::string>& lines() const;
    Vec2 text_size() const;
    int line_count() const { return static_cast<int>(lines().size()); }

    Vec2 content_min_size() const override;
    void _draw(const DrawState& state) override;
    void _notification(int what) override;
    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;

protected:
    void _resized() override;

private:
    void refresh_shown();
    void relayout() const;

    std::string text_;
    std::string shown_;
    bool auto_translate_ = true;
    int font_size_ = 16;
    Color color_;
    Align align_ = Align::Left;
    VAlign valign_ = VAlign::Top;
    bool autowrap_ = false;
    int line_spacing_ = 0;
    bool clip_text_ = false;
    Color outline_{0, 0, 0, 0};
    mutable bool layout_dirty_ = true;
    mutable bool shortened_ = false;
    mutable double layout_width_ = -1;
    mutable double layout_height_ = -1;
    mutable std::vector<std::string> lines_;
    mutable std::vector<double> line_widths_;
};

// Splits a text into lines no wider than `width` (width <= 0: only at
// line breaks), by the rules of line_break.h: after spaces, around wide
// characters but never before closing or after opening punctuation nor
// between a number and its unit; a word longer than a line is cut.
std::vector<std::string> wrap_text(std::string_view text, int font_size, double width);

// A value between a minimum and a maximum. "value" can be tweened.
class Range : public Control {
public:
    explicit Range(std::string name = "Range") : Control(std::move(name)) {}
    const char* class_name() const override { return "Range"; }
    double min_value() const { return min_; }
    void set_min_value(double v);
    double max_value() const { return max_; }
    void set_max_value(double v);
    double value() const { return value_; }
    // Clamped to min..max.
    virtual void set_value(double v);
    // (value - min) / (max - min), 0 when the range is empty.
    double ratio() const;
    void set_ratio(double r) { set_value(min_ + r * (max_ - min_)); }

    Signal<double> value_changed{this, "value_changed"};

    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;

private:
    double min_ = 0;
    double max_ = 100;
    double value_ = 0;
};

enum class FillMode { LeftToRight, RightToLeft, TopToBottom, BottomToTop };

// The part of a rectangle that a bar filled to `ratio` covers.
Rect2 fill_part(const Rect2& whole, double ratio, FillMode mode);

// A bar of colours: a background and a fill, with an optional border.
class ProgressBar : public Range {
public:
    explicit ProgressBar(std::string name = "ProgressBar") : Range(std::move(name)) {}
    const char* class_name() const override { return "ProgressBar"; }
    Color fill_color() const { return fill_; }
    void set_fill_color(Color c) { fill_ = c; }
    Color background_color() const { return background_; }
    void set_background_color(Color c) { background_ = c; }
    // A border of one pixel in this colour (transparent: none).
    void set_border_color(Color c) { border_ = c; }
    FillMode fill_mode() const { return mode_; }
    void set_fill_mode(FillMode m) { mode_ = m; }
    void _draw(const DrawState& state) override;
    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;

private:
    Color fill_{0.85, 0.2, 0.2, 1};
    Color background_{0.1, 0.1, 0.1, 0.8};
    Color border_{0, 0, 0, 0};
    FillMode mode_ = FillMode::LeftToRight;
};

// A bar of images: under (background), progress (cut to the value) and
// over (a frame), each with a tint.
class TextureProgress : public Range {
public:
    explicit TextureProgress(std::string name = "TextureProgress") : Range(std::move(name)) {}
    const char* class_name() const override { return "TextureProgress"; }
    void set_under_texture(TextureRef t) { under_ = std::move(t); }
    void set_progress_texture(TextureRef t) { progress_ = std::move(t); }
    void set_over_texture(TextureRef t) { over_ = std::move(t); }
    const TextureRef& under_texture() const { return under_; }
    const TextureRef& progress_texture() const { return progress_; }
    const TextureRef& over_texture() const { return over_; }
    void set_tint_under(Color c) { tint_under_ = c; }
    void set_tint_progress(Color c) { tint_progress_ = c; }
    void set_tint_over(Color c) { tint_over_ = c; }
    FillMode fill_mode() const { return mode_; }
    void set_fill_mode(FillMode m) { mode_ = m; }

    Vec2 content_min_size() const override;
    void _draw(const DrawState& state) override;
    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;

private:
    TextureRef under_, progress_, over_;
    Color tint_under_, tint_progress_, tint_over_;
    FillMode mode_ = FillMode::LeftToRight;
};

} // namespace dl
