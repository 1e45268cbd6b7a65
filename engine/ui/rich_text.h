#pragma once
// Rich text: texts with tags, taken apart, laid out and drawn.
//
// Tags (names in lower case; each is closed by "[/name]", and one left
// open lasts to the end of the text):
//   [center]                 lines that start inside it are centred
//   [color=#RRGGBB]          the colour of the enclosed text (any colour
//                            text that parse_color reads: "#c3d5e0", "c3d5e0", "red")
//   [srb] / [srb c=RRGGBB]   a section of live values, coloured when `c` is given
//   [img=N]path[/img]        the picture at an asset path, N pixels wide with
//                            its aspect kept; [img]path[/img] at its own size
//   [shake] [shake level=N]  the enclosed glyphs jitter by up to N/5 pixels
//                            (level 5 when not given), anew every frame
//   [valign px=N]            the enclosed text is lifted by N pixels
//                            (fractions allowed; negative lowers it);
//                            pictures keep their place on the line, so
//                            text beside a picture taller than the font
//                            is lifted towards the picture's middle
//   [url=address]text[/url]  a link; [url]address[/url] shows the address
// Anything else in square brackets is text ("[Fireball]" stays as it is).
// A known tag with a bad value ("[color=#zz]", "[img=-3]", an [img]
// without its "[/img]") and a closing tag that closes nothing are shown as
// text too, and logged once. Measuring and drawing use the same parse, so
// what is measured is exactly what is shown.
//
// Layout: lines break at line breaks and where they would grow wider than
// the wrap width, by the rules of line_break.h: after spaces (a word moves
// to the next line whole), and before or after any wide character or
// picture, but never before closing punctuation, after opening punctuation
// or between a number and its unit; a word longer than a line is cut.
// Pictures and text stand on the bottom of their line; a line is as tall
// as its tallest picture or the font lifted by [valign], plus what a
// negative [valign] lowers below it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/canvas_item.h"
#include "engine/render/texture.h"

namespace dl {

struct RichStyle {
    bool has_color = false; // else the label's colour
    Color color;
    double shake = 0; // jitter in pixels; 0 still
    double valign = 0;
    int link = -1; // index in RichDocument::links
    bool center = false;
    bool operator==(const RichStyle&) const = default;
};

struct RichItem {
    enum class Kind : uint8_t { Glyph, Image, Break };
    Kind kind = Kind::Glyph;
    char32_t cp = 0; // glyphs
    uint16_t style = 0;
    int image = -1; // index in RichDocument::images
};

struct RichImage {
    std::string path;
    TextureRef texture;
    Vec2 size; // as shown
};

// A text taken apart into what it shows.
struct RichDocument {
    std::vector<RichItem> items;
    std::vector<RichStyle> styles; // styles[0] is the plain style
    std::vector<RichImage> images;
    std::vector<std::string> links;
    std::string plain;  // the shown characters (no tags, no pictures)
    int char_count = 0; // shown characters and pictures (line breaks not counted)
    bool has_shake = false;
};

RichDocument parse_rich_text(std::string_view text);

struct RichLayout {
    struct Line {
        size_t begin = 0, end = 0; // items [begin, end)
        double top = 0;            // of the line box
        double height = 0;
        double bottom = 0; // where text and pictures stand, from the top of the box
        double width = 0;  // without the spaces at its end
        bool center = false;
    };
    std::vector<Line> lines;
    std::vector<double> x;       // per item, from the start of its line
    std::vector<double> advance; // per item
    Vec2 size;                   // widest line, total height
};

// Lays out a document; a wrap width of 0 or less breaks only at line breaks.
RichLayout layout_rich_text(const RichDocument& doc, int font_size, double wrap_width,
                            int line_spacing = 0);

// The size of a tagged text laid out at a wrap width (0: no wrapping).
Vec2 measure_rich_text(std::string_view text, int font_size, double wrap_width = 0,
                       int line_spacing = 0);

// A control that shows rich text.
//
// The text is set as it stands (set_text) or as a translation key
// (set_translation_key), which is looked up again when the language
// changes. By default lines wrap at the control's width; with fit-content
// the height follows the text. The visible characters (a count, or a
// fraction of total_character_count) let a text be typed out: hidden
// characters keep their place, so the shown ones never move.
class RichTextLabel : public Control {
public:
    explicit RichTextLabel(std::string name = "RichTextLabel");
    const char* class_name() const override { return "RichTextLabel"; }

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    const std::string& translation_key() const { return key_; }
    void set_translation_key(std::string key);

    // The shown characters without tags or pictures.
    const std::string& plain_text() const { return doc_.plain; }
    // Shown characters plus pictures, what the visible count counts.
    int total_character_count() const { return doc_.char_count; }
    const RichDocument& document() const { return doc_; }

    // -1 shows everything.
    int visible_characters() const;
    void set_visible_characters(int count);
    // 0..1 of total_character_count.
    double percent_visible() const;
    void set_percent_visible(double ratio);

    int font_size() const { return font_size_; }
    void set_font_size(int size);
    Color default_color() const { return color_; }
    void set_default_color(Color c) { color_ = c; }
    // A dark edge around the glyphs for texts over the scene (transparent: none).
    Color outline_color() const { return outline_; }
    void set_outline_color(Color c) { outline_ = c; }
    Color link_color() const { return link_color_; }
    void set_link_color(Color c) { link_color_ = c; }
    int line_spacing() const { return line_spacing_; }
    void set_line_spacing(int px);
    bool autowrap() const { return autowrap_; }
    void set_autowrap(bool on);
    // The height follows the text at the control's width.
    bool fit_content_height() const { return fit_content_; }
    void set_fit_content_height(bool on);

    // The size the text takes at a width (wrapped when autowrap is on).
    Vec2 content_size_for_width(double width) const;
    double content_height(double width) const { return content_size_for_width(width).y; }
    // The widest line with no wrapping.
    double unwrapped_width() const;
    // The layout at the control's width.
    const RichLayout& layout() const;
    int line_count() const { return static_cast<int>(layout().lines.size()); }
    // The rectangle of an item (local), or an empty one.
    Rect2 item_rect(size_t item) const;

    // The address of a link tag that was clicked (pressed and released on it).
    Signal<std::string> link_clicked{this, "link_clicked"};

    // Only a text with links takes presses; the others let every press
    // and hover through to what lies below.
    bool is_pick_target() const override {
        return !doc_.links.empty() && Control::is_pick_target();
    }
    Vec2 content_min_size() const override;
    void _draw(const DrawState& state) override;
    bool _gui_input(const InputEvent& event) override;
    void _notification(int what) override;
    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;

protected:
    void _resized() override;

private:
    void text_changed();
    void fit_height();
    int link_at(Vec2 local) const;
    double line_x(const RichLayout::Line& line) const;

    std::string text_;
    std::string key_;
    RichDocument doc_;
    int font_size_ = 16;
    Color color_;
    Color link_color_{0.55, 0.75, 0.95, 1};
    Color outline_{0, 0, 0, 0};
    int line_spacing_ = 0;
    bool autowrap_ = true;
    bool fit_content_ = false;
    int visible_ = -1;
    double ratio_ = 1;
    bool by_ratio_ = false;
    int pressed_link_ = -1;
    int pressed_index_ = -1;

    mutable RichLayout layout_;
    mutable double layout_width_ = -2;
    mutable bool layout_dirty_ = true;
};

} // namespace dl
