/*
 * Turns tagged text into styled items, lays them out in lines and draws them in a label whose text
 * can appear bit by bit and whose links can be clicked. Parser writes glyphs, breaks and pictures
 * into one item list, each with an index into a table of styles; the layout's x and advance arrays
 * use the same item indices. A new text passes through text_changed, which parses it and marks the
 * layout stale, and layout() rebuilds that when next asked. _draw and link_at walk the items in
 * the same order and must agree on positions and on the count of visible characters.
 */
#include "engine/ui/rich_text.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/assets.h"
#include "engine/render/outline.h"
#include "engine/render/renderer.h"
#include "engine/text/font.h"
#include "engine/text/line_break.h"
#include "engine/text/regex.h"
#include "engine/text/translation.h"

namespace dl {

namespace {

// Pixels of jitter per shake level.
constexpr double SHAKE_PX_PER_LEVEL = 0.2;
// A bare [shake] moves glyphs by up to 5 * 0.2 = 1 pixel on each axis.
constexpr double DEFAULT_SHAKE_LEVEL = 5;

// "[name]", "[/name]", "[name=value]" and "[name key=value ...]". Tags are
// ASCII, so the pattern works on bytes: UTF-8 text around them never
// matches a bracket by accident, and no validation pass is needed.
const Regex& tag_pattern() {
    // Group 1 is the slash, group 2 the name, group 3 the value with its leading "=" or space:
    // "[img=20]" gives "", "img" and "=20". Names in capitals do not match and stay plain text,
    // and a value cannot hold brackets.
    static const Regex re(R"(\[(/?)([a-z]+)([= ][^\[\]]*)?\])", Regex::BYTES);
    return re;
}

enum class TagKind { Center, Color, Srb, Img, Shake, Valign, Url, Unknown };

TagKind kind_of(std::string_view name) {
    if (name == "center") return TagKind::Center;
    if (name == "color") return TagKind::Color;
    if (name == "srb") return TagKind::Srb;
    if (name == "img") return TagKind::Img;
    if (name == "shake") return TagKind::Shake;
    if (name == "valign") return TagKind::Valign;
    if (name == "url") return TagKind::Url;
    return TagKind::Unknown;
}

bool parse_number(std::string_view text, double& out) {
    if (text.empty() || text.size() > 32) return false;
    // strtod needs a terminated string, which a view does not promise. The end test refuses
    // trailing characters such as "12px", and isfinite refuses "inf" and "nan". `out` may be
    // overwritten even when the result is false.
    std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// " key=value key2=value2" -> pairs; false when a part has no "=".
bool parse_attributes(std::string_view text,
                      std::vector<std::pair<std::string_view, std::string_view>>& out) {
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i >= text.size()) break;
        size_t end = text.find(' ', i);
        if (end == std::string_view::npos) end = text.size();
        std::string_view part = text.substr(i, end - i);
        // The first "=" splits the part, so "a=b=c" gives the key "a" and the value "b=c". An
        // empty key or value is refused, and a value cannot contain a space. The pairs are views
        // into the source text and must not outlive it.
        size_t eq = part.find('=');
        if (eq == std::string_view::npos || eq == 0 || eq + 1 == part.size()) return false;
        out.emplace_back(part.substr(0, eq), part.substr(eq + 1));
        i = end;
    }
    return true;
}

struct OpenTag {
    TagKind kind;
    std::string name;
    RichStyle change; // only the fields of its kind are read
};

// Works out the style from the bottom of the stack up, so an inner tag overrides an outer one of
// its kind. Starting from nothing each time is what brings the outer value back: after
// [color=red][color=blue], closing the inner tag gives red again.
RichStyle fold(const std::vector<OpenTag>& stack) {
    RichStyle s;
    for (const auto& t : stack) {
        switch (t.kind) {
        case TagKind::Center:
            s.center = true;
            break;
        case TagKind::Color:
        case TagKind::Srb:
            if (t.change.has_color) {
                s.has_color = true;
                s.color = t.change.color;
            }
            break;
        case TagKind::Shake:
            s.shake = t.change.shake;
            break;
        case TagKind::Valign:
            s.valign = t.change.valign;
            break;
        case TagKind::Url:
            s.link = t.change.link;
            break;
        default:
            break;
        }
    }
    return s;
}

void warn_tag(std::string_view tag, std::string_view why) {
    // The same text may be parsed many times, so a given tag and reason are logged once.
    if (log::once(str("richtext:", tag, why)))
        log::warn(str("[RichText] ", why, ": \"", tag, "\" is shown as text"));
}

class Parser {
public:
    explicit Parser(RichDocument& doc) : doc_(doc) {
        // Style 0 is the plain one. It must exist before the first item, since text ahead of the
        // first tag refers to it.
        doc_.styles.assign(1, RichStyle{});
        style_ = 0;
    }

    // Copies the text between tags and hands the tags to handle. `pos` is set past the tag before
    // the call, so a refused tag is added as text once and the walk goes on behind it; a picture
    // moves `pos` further, past its closing tag.
    void run(std::string_view text) {
        auto tags = tag_pattern().search_all(text);
        size_t pos = 0;
        for (size_t i = 0; i < tags.size(); ++i) {
            const RegexMatch& m = tags[i];
            if (m.start() < pos) continue; // inside a picture's path
            add_text(text.substr(pos, m.start() - pos));
            pos = m.end();
            if (!handle(text, tags, i, pos)) add_text(m.group(0));
        }
        add_text(text.substr(pos));
    }

private:
    // Applies the tag at tags[i]; false when it is to be shown as text.
    // May move `pos` past content the tag consumed.
    bool handle(std::string_view text, const std::vector<RegexMatch>& tags, size_t i, size_t& pos) {
        const RegexMatch& m = tags[i];
        const bool closing = !m.group(1).empty();
        const std::string_view name = m.group(2);
        const std::string_view value = m.group(3);
        const TagKind kind = kind_of(name);
        // Brackets around an unknown word, such as "[b]", stay in the text without a warning.
        if (kind == TagKind::Unknown) return false;
        const std::string_view whole = m.group(0);
        if (closing) {
            if (!value.empty()) return bad(whole, "a closing tag takes no value");
            // Closes the innermost open tag of that name, even under others, which stay open: in
            // "[color=red][center]x[/color]y" the y has lost the colour but is still centred.
            for (size_t k = stack_.size(); k-- > 0;)
                if (stack_[k].name == name) {
                    stack_.erase(stack_.begin() + static_cast<long>(k));
                    restyle();
                    return true;
                }
            return bad(whole, "a closing tag that closes nothing");
        }
        OpenTag tag{kind, std::string(name), {}};
        const bool has_eq = !value.empty() && value[0] == '=';
        const std::string_view eq_value = has_eq ? value.substr(1) : std::string_view();
        std::vector<std::pair<std::string_view, std::string_view>> attrs;
        if (!value.empty() && !has_eq && !parse_attributes(value, attrs))
            return bad(whole, "attributes are written key=value");
        switch (kind) {
        case TagKind::Center:
            if (!value.empty()) return bad(whole, "[center] takes no value");
            break;
        case TagKind::Color: {
            auto c = has_eq ? parse_color(eq_value) : std::nullopt;
            if (!c) return bad(whole, "a colour tag needs a colour");
            tag.change.has_color = true;
            tag.change.color = *c;
            break;
        }
        case TagKind::Srb:
            if (has_eq) return bad(whole, "[srb] takes the attribute c");
            // With c given twice the last one counts. A bare [srb] changes nothing, but is still
            // put on the stack so that its closing tag finds a partner.
            for (auto [k, v] : attrs) {
                auto c = k == "c" ? parse_color(v) : std::nullopt;
                if (!c) return bad(whole, "[srb] takes the attribute c with a colour");
                tag.change.has_color = true;
                tag.change.color = *c;
            }
            break;
        case TagKind::Shake: {
            double level = DEFAULT_SHAKE_LEVEL;
            if (has_eq) return bad(whole, "[shake] takes the attribute level");
            for (auto [k, v] : attrs)
                if (k != "level" || !parse_number(v, level) || level < 0)
                    return bad(whole, "[shake] takes the attribute level with a number");
            tag.change.shake = level * SHAKE_PX_PER_LEVEL;
            break;
        }
        case TagKind::Valign: {
            double px = 0;
            if (has_eq || attrs.size() != 1 || attrs[0].first != "px" ||
                !parse_number(attrs[0].second, px))
                return bad(whole, "[valign] needs px=number");
            tag.change.valign = px;
            break;
        }
        case TagKind::Img:
            if (!attrs.empty()) return bad(whole, "a picture is written [img=width]path[/img]");
            // A picture never goes on the stack: it becomes one item here, and its closing tag is
            // consumed with it.
            return picture(text, tags, i, pos, has_eq, eq_value);
        case TagKind::Url: {
            if (!attrs.empty()) return bad(whole, "a link is written [url=address]");
            std::string address(eq_value);
            if (!has_eq) {
                // The shown text is the address.
                size_t close = find_closing(tags, i, "url");
                size_t end = close < tags.size() ? tags[close].start() : text.size();
                address = std::string(text.substr(m.end(), end - m.end()));
            }
            if (address.empty()) return bad(whole, "a link needs an address");
            // The index the address is about to get. Each [url] adds its own entry, so two links
            // to one address remain distinct for styles and clicks.
            tag.change.link = static_cast<int>(doc_.links.size());
            doc_.links.push_back(std::move(address));
            break;
        }
        case TagKind::Unknown:
            return false;
        }
        stack_.push_back(std::move(tag));
        restyle();
        return true;
    }

    bool picture(std::string_view text, const std::vector<RegexMatch>& tags, size_t i, size_t& pos,
                 bool has_eq, std::string_view eq_value) {
        const std::string_view whole = tags[i].group(0);
        double width = 0;
        if (has_eq && (!parse_number(eq_value, width) || width <= 0))
            return bad(whole, "a picture's width must be a number above 0");
        size_t close = find_closing(tags, i, "img");
        if (close >= tags.size()) return bad(whole, "a picture without its [/img]");
        std::string_view path = text.substr(tags[i].end(), tags[close].start() - tags[i].end());
        while (!path.empty() && path.front() == ' ')
            path.remove_prefix(1);
        while (!path.empty() && path.back() == ' ')
            path.remove_suffix(1);
        if (path.empty()) return bad(whole, "a picture without a path");
        RichImage img;
        img.path = std::string(path);
        img.texture = assets::image(img.path);
        // A missing or empty texture counts as 16 x 16, which keeps its place in the line and
        // keeps the division below away from zero. A width of 40 for a 20 x 10 picture gives 40 x
        // 20.
        Vec2 natural = img.texture ? img.texture->size() : Vec2{16, 16};
        if (natural.x <= 0 || natural.y <= 0) natural = {16, 16};
        img.size = width > 0 ? Vec2{width, width * natural.y / natural.x} : natural;
        RichItem item;
        item.kind = RichItem::Kind::Image;
        item.style = style_;
        item.image = static_cast<int>(doc_.images.size());
        doc_.images.push_back(std::move(img));
        doc_.items.push_back(item);
        // A picture counts as one character for the gradual display, though it adds nothing to the
        // plain text.
        ++doc_.char_count;
        pos = tags[close].end();
        return true;
    }

    // Gives the first later closing tag of that name that has no value, or tags.size() when there
    // is none. Nesting is not counted.
    static size_t find_closing(const std::vector<RegexMatch>& tags, size_t i,
                               std::string_view name) {
        for (size_t j = i + 1; j < tags.size(); ++j)
            if (tags[j].group(1) == "/" && tags[j].group(2) == name && !tags[j].has(3)) return j;
        return tags.size();
    }

    static bool bad(std::string_view tag, std::string_view why) {
        warn_tag(tag, why);
        return false;
    }

    void restyle() {
        // Equal styles share one table entry. _draw relies on this: it compares indices to decide
        // whether neighbouring glyphs can go out in one run. Items store the index in 16 bits,
        // hence the limit below.
        RichStyle s = fold(stack_);
        for (size_t k = 0; k < doc_.styles.size(); ++k)
            if (doc_.styles[k] == s) {
                style_ = static_cast<uint16_t>(k);
                return;
            }
        if (doc_.styles.size() >= 0xFFFF) return; // keeps the last style
        doc_.styles.push_back(s);
        style_ = static_cast<uint16_t>(doc_.styles.size() - 1);
        if (s.shake > 0) doc_.has_shake = true;
    }

    void add_text(std::string_view t) {
        for (size_t i = 0; i < t.size();) {
            char32_t cp = utf8_next(t, i);
            // Dropping "\r" makes "\r\n" a single break. A break is an item but not a visible
            // character: "a\tb\r\nc" gives five items and a char_count of 4, the tab having become
            // a space.
            if (cp == '\r') continue;
            RichItem item;
            item.style = style_;
            if (cp == '\n') {
                item.kind = RichItem::Kind::Break;
                doc_.plain += '\n';
            } else {
                if (cp == '\t') cp = ' ';
                item.cp = cp;
                utf8_append(doc_.plain, cp);
                ++doc_.char_count;
            }
            doc_.items.push_back(item);
        }
    }

    RichDocument& doc_;
    std::vector<OpenTag> stack_;
    uint16_t style_ = 0;
};

// A jitter in [-1, 1] per glyph and frame.
double jitter(uint64_t frame, size_t item, int axis) {
    // Computed from frame, item and axis alone, so nothing is stored and drawing a frame twice
    // gives the same offsets. item * 2 + axis + 1 keeps the axes apart: item 3 uses 7 and 8.
    uint64_t h = frame * 0x9E3779B97F4A7C15ull ^ (item * 2 + axis + 1) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 29;
    // The top 53 bits, as many as a double holds exactly, become a fraction from 0 up to but not
    // including 1, then are spread over -1 to 1.
    return (static_cast<double>(h >> 11) / static_cast<double>(1ull << 53)) * 2 - 1;
}

} // namespace

RichDocument parse_rich_text(std::string_view text) {
    RichDocument doc;
    Parser(doc).run(text);
    return doc;
}

RichLayout layout_rich_text(const RichDocument& doc, int font_size, double wrap_width,
                            int line_spacing) {
    RichLayout out;
    const size_t n = doc.items.size();
    // Both arrays run parallel to doc.items; a break keeps the advance 0. An empty document
    // returns with no lines.
    out.x.assign(n, 0);
    out.advance.assign(n, 0);
    if (n == 0) return out;
    Font& font = Font::main();
    const double fh = font.line_height(font_size);
    for (size_t i = 0; i < n; ++i) {
        const RichItem& it = doc.items[i];
        if (it.kind == RichItem::Kind::Glyph)
            out.advance[i] = font.advance(it.cp, font_size);
        else if (it.kind == RichItem::Kind::Image)
            out.advance[i] = doc.images[it.image].size.x;
    }

    // Needs out.x already filled for begin..end, since the width is read from the last item that
    // is not a space or break.
    auto close_line = [&](size_t begin, size_t end) {
        RichLayout::Line line;
        line.begin = begin;
        line.end = end;
        // The width leaves out the spaces (and the break) at the end.
        size_t last = end;
        while (last > begin) {
            const RichItem& it = doc.items[last - 1];
            if (it.kind == RichItem::Kind::Break ||
                (it.kind == RichItem::Kind::Glyph && it.cp == ' '))
                --last;
            else
                break;
        }
        line.width = last > begin ? out.x[last - 1] + out.advance[last - 1] : 0;
        // An empty line may begin past the last item; the last item's style then decides whether
        // it is centred.
        size_t first = begin < end ? begin : (begin < n ? begin : n - 1);
        line.center = doc.styles[doc.items[first].style].center;
        // Starting from the font height gives even an empty line its full height. With a font
        // height of 16 and a valign of -4, above stays 16 and below is 4: the line is 20 high, and
        // the glyph starts 4 pixels under its top.
        double above = fh, below = 0;
        for (size_t k = begin; k < end; ++k) {
            const RichItem& it = doc.items[k];
            if (it.kind == RichItem::Kind::Image) {
                above = std::max(above, doc.images[it.image].size.y);
            } else if (it.kind == RichItem::Kind::Glyph) {
                // Lifted text stands higher on the line; lowered text
                // (a negative lift) reaches below its bottom.
                double v = doc.styles[it.style].valign;
                above = std::max(above, fh + v);
                below = std::max(below, -v);
            }
        }
        line.bottom = above;
        line.height = above + below;
        out.lines.push_back(line);
    };

    // Lines break by the text rules; a picture breaks as an ideograph.
    std::u32string cps(n, U' ');
    // One code point per item, so the spans that break_lines returns are item ranges as they
    // stand.
    for (size_t i = 0; i < n; ++i) {
        const RichItem& it = doc.items[i];
        cps[i] = it.kind == RichItem::Kind::Glyph   ? it.cp
                 : it.kind == RichItem::Kind::Image ? OBJECT_CHAR
                                                    : U'\n';
    }
    for (const LineSpan& span : break_lines(cps, out.advance, wrap_width)) {
        double w = 0;
        for (size_t k = span.begin; k < span.end; ++k) {
            // x restarts at 0 on each line. Centring is left to line_x, because it depends on the
            // control's width, which can change without a new layout.
            out.x[k] = w;
            w += out.advance[k];
        }
        close_line(span.begin, span.end);
    }

    double y = 0;
    double widest = 0;
    for (size_t k = 0; k < out.lines.size(); ++k) {
        // Spacing goes between lines only: three lines of 16 with a spacing of 2 start at 0, 18
        // and 36, and the total height is 52.
        if (k > 0) y += line_spacing;
        out.lines[k].top = y;
        y += out.lines[k].height;
        widest = std::max(widest, out.lines[k].width);
    }
    out.size = {widest, y};
    return out;
}

Vec2 measure_rich_text(std::string_view text, int font_size, double wrap_width, int line_spacing) {
    return layout_rich_text(parse_rich_text(text), font_size, wrap_width, line_spacing).size;
}

// ---------------- RichTextLabel ----------------

RichTextLabel::RichTextLabel(std::string name) : Control(std::move(name)) {
    // Presses that hit no link go on to what lies below.
    set_mouse_filter(MouseFilter::Pass);
}

void RichTextLabel::set_text(std::string text) {
    // Cleared even when the text is unchanged, or a later change of language would replace the
    // text given here.
    key_.clear();
    if (text == text_) return;
    text_ = std::move(text);
    text_changed();
}

void RichTextLabel::set_translation_key(std::string key) {
    key_ = std::move(key);
    std::string shown = key_.empty() ? std::string() : tr(key_);
    if (shown == text_) return;
    text_ = std::move(shown);
    text_changed();
}

void RichTextLabel::_notification(int what) {
    if (what != NOTIFICATION_TRANSLATION_CHANGED || key_.empty()) return;
    std::string shown = tr(key_);
    if (shown == text_) return;
    text_ = std::move(shown);
    text_changed();
}

void RichTextLabel::text_changed() {
    // The parse comes first: set_percent_visible below needs the new char_count, and the fitting
    // needs the new items.
    doc_ = parse_rich_text(text_);
    canvas_changed(); // its links make it a pick target or not
    layout_dirty_ = true;
    // Link indices belong to the old document. The touch itself stays recorded, so its release is
    // still consumed but clicks nothing.
    pressed_link_ = -1;
    if (by_ratio_) set_percent_visible(ratio_);
    notify_min_size_changed();
    if (fit_content_)
        fit_height();
    else if (!autowrap_)
        set_size(size());
}

int RichTextLabel::visible_characters() const {
    return visible_;
}

void RichTextLabel::set_visible_characters(int count) {
    by_ratio_ = false;
    visible_ = count < 0 ? -1 : count;
}

double RichTextLabel::percent_visible() const {
    // Returns the ratio as it was set, not one worked back from whole characters: 0.25 of 10
    // characters shows 2, yet still reads 0.25, not 0.2.
    if (by_ratio_) return ratio_;
    if (visible_ < 0 || doc_.char_count == 0) return 1;
    return std::min(1.0, double(visible_) / doc_.char_count);
}

void RichTextLabel::set_percent_visible(double ratio) {
    if (std::isnan(ratio)) return;
    ratio = std::clamp(ratio, 0.0, 1.0);
    by_ratio_ = true;
    ratio_ = ratio;
    // The small addition makes up for rounding: 0.29 * 100 comes out just under 29 in doubles, and
    // would otherwise show 28. A full ratio is stored as -1, meaning no limit.
    visible_ = ratio >= 1 ? -1 : static_cast<int>(std::floor(ratio * doc_.char_count + 1e-9));
}

void RichTextLabel::set_font_size(int size) {
    size = std::max(1, size);
    if (size == font_size_) return;
    font_size_ = size;
    layout_dirty_ = true;
    notify_min_size_changed();
    if (fit_content_)
        fit_height();
    else if (!autowrap_)
        set_size(this->size());
}

void RichTextLabel::set_line_spacing(int px) {
    line_spacing_ = px;
    layout_dirty_ = true;
    notify_min_size_changed();
    if (fit_content_) fit_height();
}

void RichTextLabel::set_autowrap(bool on) {
    autowrap_ = on;
    layout_dirty_ = true;
    notify_min_size_changed();
    if (fit_content_)
        fit_height();
    else if (!autowrap_)
        set_size(size());
}

void RichTextLabel::set_fit_content_height(bool on) {
    fit_content_ = on;
    notify_min_size_changed();
    if (on) fit_height();
}

void RichTextLabel::fit_height() {
    double h = layout().size.y;
    // A wrapping label keeps its width, which decides its lines; one that does not wrap grows to
    // its widest line but never shrinks here.
    double w = autowrap_ ? size().x : std::max(size().x, layout().size.x);
    set_size({w, h});
}

void RichTextLabel::_resized() {
    if (!autowrap_) return;
    // Only a new width can move the line breaks. fit_height calls layout(), which records the
    // width, so a resize that changes just the height stops here and does not loop.
    if (layout_width_ != size().x) {
        layout_dirty_ = true;
        if (fit_content_) {
            notify_min_size_changed();
            fit_height();
        }
    }
}

// Rebuilds when marked stale or when the wrapping width differs from the last one; without
// autowrap the width is 0. The reference shows the new content after the next rebuild, so it
// should not be kept across changes.
const RichLayout& RichTextLabel::layout() const {
    double width = autowrap_ ? size().x : 0;
    if (layout_dirty_ || width != layout_width_) {
        layout_ = layout_rich_text(doc_, font_size_, width, line_spacing_);
        layout_width_ = width;
        layout_dirty_ = false;
    }
    return layout_;
}

Vec2 RichTextLabel::content_size_for_width(double width) const {
    // Measures at another width without touching the cached layout, which drawing and clicks still
    // use.
    double wrap = autowrap_ ? width : 0;
    if (!layout_dirty_ && wrap == layout_width_) return layout_.size;
    return layout_rich_text(doc_, font_size_, wrap, line_spacing_).size;
}

double RichTextLabel::unwrapped_width() const {
    if (!autowrap_) return layout().size.x;
    return layout_rich_text(doc_, font_size_, 0, line_spacing_).size.x;
}

Vec2 RichTextLabel::content_min_size() const {
    if (doc_.items.empty()) return {};
    if (!autowrap_) return layout().size;
    // The width is left at 0 so that a parent may narrow the label; the height follows from the
    // wrapping at the present width.
    if (fit_content_) return {0, layout().size.y};
    return {};
}

double RichTextLabel::line_x(const RichLayout::Line& line) const {
    return line.center ? std::floor((size().x - line.width) / 2) : 0;
}

Rect2 RichTextLabel::item_rect(size_t item) const {
    const RichLayout& l = layout();
    if (item >= doc_.items.size()) return {};
    const double fh = Font::main().line_height(font_size_);
    for (const auto& line : l.lines) {
        if (item < line.begin || item >= line.end) continue;
        const RichItem& it = doc_.items[item];
        double x = line_x(line) + l.x[item];
        if (it.kind == RichItem::Kind::Image) {
            Vec2 s = doc_.images[it.image].size;
            // Pictures stand on the line's text bottom and ignore valign, just as _draw places
            // them.
            return {x, line.top + line.bottom - s.y, s.x, s.y};
        }
        double y = line.top + line.bottom - fh - doc_.styles[it.style].valign;
        return {x, y, l.advance[item], fh};
    }
    return {};
}

// Gathers neighbouring glyphs of one style into a run and draws it with one call, placed by its
// first glyph. A change of style, a picture, a shaking glyph or the end of a line ends the run.
void RichTextLabel::_draw(const DrawState& state) {
    if (!state.renderer || doc_.items.empty()) return;
    const RichLayout& l = layout();
    Renderer& r = *state.renderer;
    const double fh = Font::main().line_height(font_size_);
    const uint64_t frame = tree() ? tree()->frame() : 0;
    const int limit = visible_ < 0 ? doc_.char_count : visible_;
    int shown = 0; // characters met so far

    std::string run;
    double run_x = 0, run_y = 0;
    int run_style = -1;
    auto colour_of = [&](const RichStyle& s) {
        Color c = s.has_color ? s.color : (s.link >= 0 ? link_color_ : color_);
        return c * state.modulate;
    };
    auto flush = [&] {
        // Spaces at the end of a run show nothing (and are not measured).
        while (!run.empty() && run.back() == ' ')
            run.pop_back();
        if (run_style >= 0 && !run.empty())
            draw_outlined_text(r, state.transform, {run_x, run_y}, run, font_size_,
                               colour_of(doc_.styles[run_style]), outline_);
        run.clear();
        run_style = -1;
    };
    for (const auto& line : l.lines) {
        const double lx = line_x(line);
        for (size_t i = line.begin; i < line.end; ++i) {
            const RichItem& it = doc_.items[i];
            if (it.kind == RichItem::Kind::Break) continue;
            // Leaves only the inner loop, so the flush after it still draws the part of the line
            // gathered so far.
            if (shown >= limit) break;
            ++shown;
            const double x = lx + l.x[i];
            if (it.kind == RichItem::Kind::Image) {
                flush();
                const RichImage& img = doc_.images[it.image];
                if (img.texture)
                    r.draw_texture(state.transform, *img.texture,
                                   Rect2({x, line.top + line.bottom - img.size.y}, img.size),
                                   Rect2({0, 0}, img.texture->size()), state.modulate);
                continue;
            }
            const RichStyle& s = doc_.styles[it.style];
            const double y = line.top + line.bottom - fh - s.valign;
            if (s.shake > 0) {
                // A shaking glyph has its own offset, so it is drawn alone, after the waiting run.
                // The layout is not changed, so neighbours and clicks keep their places.
                flush();
                if (it.cp == ' ') continue;
                std::string one;
                utf8_append(one, it.cp);
                Vec2 d{jitter(frame, i, 0) * s.shake, jitter(frame, i, 1) * s.shake};
                draw_outlined_text(r, state.transform, Vec2{x, y} + d, one, font_size_,
                                   colour_of(s), outline_);
                continue;
            }
            if (run_style != it.style) {
                flush();
                run_style = it.style;
                run_x = x;
                run_y = y;
            }
            utf8_append(run, it.cp);
        }
        flush();
        if (shown >= limit) break;
    }
    flush();
}

// Gives the link index under a local point, or -1. The whole height of the line counts, not just
// the glyph's own box.
int RichTextLabel::link_at(Vec2 local) const {
    if (doc_.links.empty()) return -1;
    const RichLayout& l = layout();
    const int limit = visible_ < 0 ? doc_.char_count : visible_;
    int shown = 0;
    for (const auto& line : l.lines) {
        const bool on_line = local.y >= line.top && local.y < line.top + line.height;
        const double lx = line_x(line);
        for (size_t i = line.begin; i < line.end; ++i) {
            const RichItem& it = doc_.items[i];
            if (it.kind == RichItem::Kind::Break) continue;
            // Characters on lines above the point must be counted too, so this comes before the
            // line test. A link not yet revealed cannot be hit.
            if (shown++ >= limit) return -1;
            if (!on_line) continue;
            const double x = lx + l.x[i];
            if (local.x >= x && local.x < x + l.advance[i]) return doc_.styles[it.style].link;
        }
    }
    return -1;
}

bool RichTextLabel::_gui_input(const InputEvent& event) {
    switch (event.type) {
    case InputType::TouchPress: {
        // One touch at a time: a second one is not taken while the first is held.
        if (pressed_index_ >= 0) return false;
        int link = link_at(event.local);
        if (link < 0) return false;
        pressed_link_ = link;
        pressed_index_ = event.index;
        return true;
    }
    case InputType::TouchDrag:
        return event.index == pressed_index_;
    case InputType::TouchRelease:
    case InputType::TouchCancel: {
        if (event.index != pressed_index_) return false;
        int link = pressed_link_;
        pressed_link_ = -1;
        pressed_index_ = -1;
        // A click needs the release over the link that was pressed. The state is cleared before
        // the signal and the address is copied, since a handler may set a new text and so replace
        // doc_.links.
        if (event.type == InputType::TouchRelease && link >= 0 && link_at(event.local) == link &&
            link < static_cast<int>(doc_.links.size()))
            link_clicked.emit(std::string(doc_.links[link]));
        return true;
    }
    default:
        return false;
    }
}

bool RichTextLabel::get_property(std::string_view name, Value& out) const {
    if (name == "text") {
        out = text_;
    } else if (name == "percent_visible") {
        out = percent_visible();
    } else if (name == "visible_characters") {
        out = static_cast<int64_t>(visible_);
    } else if (name == "default_color") {
        out = color_;
    } else {
        return Control::get_property(name, out);
    }
    return true;
}

bool RichTextLabel::set_property(std::string_view name, const Value& value) {
    double d;
    if (auto* s = std::get_if<std::string>(&value); s && name == "text") {
        set_text(*s);
    } else if (name == "percent_visible" && value_as_real(value, d)) {
        set_percent_visible(d);
    } else if (name == "visible_characters" && value_as_real(value, d)) {
        // Rounded to the nearest count, so a tweened 2.6 shows 3 characters.
        set_visible_characters(static_cast<int>(std::lround(d)));
    } else if (auto* c = std::get_if<Color>(&value); c && name == "default_color") {
        // Colour does not affect the layout, so nothing is marked stale; _draw reads it anew.
        color_ = *c;
    } else {
        return Control::set_property(name, value);
    }
    return true;
}

} // namespace dl
