/*
 * Sizes, draws and exposes by name the basic controls: plain and textured rectangles, nine-patch
 * frames, text labels and value bars. Setters store state and announce a changed minimum size;
 * drawing later reads that state and multiplies colours by the modulate passed in. Label text goes
 * from source to translated string, then into lines that are laid out lazily and cached until
 * text, settings or size make them stale. A bar's value is kept inside its range, becomes a ratio,
 * and the ratio becomes the filled part of a rectangle. Property access tries the control's own
 * names first and hands the rest to the base class.
 */
#include "engine/ui/controls.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/assets.h"
#include "engine/render/outline.h"
#include "engine/render/renderer.h"
#include "engine/text/font.h"
#include "engine/text/line_break.h"
#include "engine/text/translation.h"

namespace dl {

namespace {
// The control's area in its own coordinates, so the origin is zero; the transform in the draw
// state does the placing.
Rect2 local_rect(const Control& c) {
    return Rect2({0, 0}, c.size());
}
} // namespace

// ---------------- ColorRect ----------------

void ColorRect::_draw(const DrawState& state) {
    if (!state.renderer) return;
    state.renderer->fill_rect(state.transform, local_rect(*this), color_ * state.modulate);
}

bool ColorRect::get_property(std::string_view name, Value& out) const {
    if (name == "color") {
        out = color_;
    } else if (name == "color:a") {
        out = color_.a;
    } else {
        return Control::get_property(name, out);
    }
    return true;
}

// The type test is part of each condition, so a known name with an unsuitable value also falls
// through to the base class. "color:a" changes the alpha alone and leaves red, green and blue as
// they were.
bool ColorRect::set_property(std::string_view name, const Value& value) {
    Color c;
    double d;
    if (name == "color" && value_get(value, c)) {
        color_ = c;
    } else if (name == "color:a" && value_as_real(value, d)) {
        color_.a = d;
    } else {
        return Control::set_property(name, value);
    }
    return true;
}

// ---------------- TextureRect ----------------

void TextureRect::set_texture(TextureRef t) {
    texture_ = std::move(t);
    notify_min_size_changed();
    // Without expand the texture's size is the minimum, so the current size is set again now that
    // this minimum has changed.
    if (!expand_) set_size(size());
}

void TextureRect::set_texture_path(std::string_view path) {
    set_texture(assets::image(path));
}

void TextureRect::set_expand(bool e) {
    expand_ = e;
    notify_min_size_changed();
}

// With expand on, or with no texture, the picture asks for no room and the control may be any
// size.
Vec2 TextureRect::content_min_size() const {
    if (expand_ || !texture_) return {};
    return texture_->size();
}

void TextureRect::_draw(const DrawState& state) {
    if (!texture_ || !state.renderer) return;
    Vec2 ts = texture_->size();
    Vec2 sz = size();
    Rect2 src({0, 0}, ts);
    Rect2 dest({0, 0}, sz);
    switch (stretch_) {
    case Stretch::Scale:
        break;
    case Stretch::Tile: {
        // Tiles start at the top left. The last column and row are cut in source and destination
        // alike, so they are cropped instead of squeezed: a 40 wide control with a 16 wide texture
        // gets pieces of 16, 16 and 8.
        for (double y = 0; y < sz.y; y += ts.y)
            for (double x = 0; x < sz.x; x += ts.x) {
                Vec2 part{std::min(ts.x, sz.x - x), std::min(ts.y, sz.y - y)};
                state.renderer->draw_texture(state.transform, *texture_, Rect2({x, y}, part),
                                             Rect2({0, 0}, part), state.modulate, flip_h_, flip_v_);
            }
        return;
    }
    case Stretch::Keep:
        dest = Rect2({0, 0}, ts);
        break;
    case Stretch::KeepCentered:
        // Rounded down to whole pixels: 21 wide with a 16 wide texture gives 2.5, so 2. A texture
        // larger than the control gets a negative offset and sticks out on both sides.
        dest = Rect2(((sz - ts) / 2).floor(), ts);
        break;
    case Stretch::KeepAspect:
    case Stretch::KeepAspectCentered: {
        // The smaller of the two scales makes the whole picture fit. A 20x20 texture in a 100x50
        // control has scales 5 and 2.5, so it is drawn 50x50, at x 25 when centred and at x 0
        // otherwise.
        double k = std::min(sz.x / ts.x, sz.y / ts.y);
        Vec2 fitted = ts * k;
        Vec2 pos = stretch_ == Stretch::KeepAspectCentered ? (sz - fitted) / 2 : Vec2{};
        dest = Rect2(pos, fitted);
        break;
    }
    }
    state.renderer->draw_texture(state.transform, *texture_, dest, src, state.modulate, flip_h_,
                                 flip_v_);
}

bool TextureRect::get_property(std::string_view name, Value& out) const {
    if (name == "flip_h") {
        out = flip_h_;
    } else if (name == "flip_v") {
        out = flip_v_;
    } else {
        return Control::get_property(name, out);
    }
    return true;
}

bool TextureRect::set_property(std::string_view name, const Value& value) {
    bool b;
    if (name == "flip_h" && value_get(value, b)) {
        flip_h_ = b;
    } else if (name == "flip_v" && value_get(value, b)) {
        flip_v_ = b;
    } else {
        return Control::set_property(name, value);
    }
    return true;
}

// ---------------- NinePatchRect ----------------

void NinePatchRect::set_texture_path(std::string_view path) {
    // No size notification is needed here, because the minimum size comes from the margins alone.
    texture_ = assets::image(path);
}

void NinePatchRect::set_patch_margins(int left, int top, int right, int bottom) {
    margins_[0] = std::max(0, left);
    margins_[1] = std::max(0, top);
    margins_[2] = std::max(0, right);
    margins_[3] = std::max(0, bottom);
    notify_min_size_changed();
}

Vec2 NinePatchRect::content_min_size() const {
    // Room for the corners at their natural size; below this the borders would have to shrink.
    return {double(margins_[0] + margins_[2]), double(margins_[1] + margins_[3])};
}

void NinePatchRect::_draw(const DrawState& state) {
    if (!texture_ || !state.renderer) return;
    draw_nine_patch(*state.renderer, state.transform, *texture_, region_, margins_,
                    local_rect(*this), state.modulate, draw_center_);
}

void draw_nine_patch(Renderer& renderer, const Transform2D& xf, const Texture& texture,
                     const Rect2& region, const int margins[4], const Rect2& dest,
                     const Color& modulate, bool draw_center) {
    // A region without width stands for the whole texture.
    Rect2 src = region.size.x > 0 ? region : Rect2({0, 0}, texture.size());
    Vec2 sz = dest.size;
    double l = margins[0], t = margins[1], r = margins[2], b = margins[3];
    // Margins never exceed the picture or the control.
    l = std::min(l, src.size.x);
    // Left and top are limited first, and right and bottom get what remains. With a source 10 wide
    // and margins 6 and 8, left stays 6, right becomes 4 and the middle column is empty.
    r = std::min(r, src.size.x - l);
    t = std::min(t, src.size.y);
    b = std::min(b, src.size.y - t);
    // On the destination each border takes at most half, so opposite borders never overlap. In a
    // width of 10, margins 8 and 3 become 5 and 3; the source cut stays 8, so that border is drawn
    // squeezed.
    double dl = std::min(l, sz.x / 2), dr = std::min(r, sz.x / 2);
    double dt = std::min(t, sz.y / 2), db = std::min(b, sz.y / 2);
    // Four cut positions per axis bound three cells: cell i runs from entry i to entry i + 1, in
    // the source (sx, sy) and in the destination (dx, dy).
    const double sx[4] = {src.position.x, src.position.x + l, src.end().x - r, src.end().x};
    const double sy[4] = {src.position.y, src.position.y + t, src.end().y - b, src.end().y};
    const Vec2 o = dest.position;
    const double dx[4] = {o.x, o.x + dl, o.x + sz.x - dr, o.x + sz.x};
    const double dy[4] = {o.y, o.y + dt, o.y + sz.y - db, o.y + sz.y};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !draw_center) continue;
            Rect2 s(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            Rect2 d(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
            // Zero margins or a control too small for a middle leave cells without area, which are
            // not drawn.
            if (s.size.x <= 0 || s.size.y <= 0 || d.size.x <= 0 || d.size.y <= 0) continue;
            renderer.draw_texture(xf, texture, d, s, modulate);
        }
}

// ---------------- text layout ----------------

std::vector<std::string> wrap_text(std::string_view text, int font_size, double width) {
    // Works on code points, not bytes, so that one index addresses both a character and its
    // advance, and the spans from break_lines can be used on either.
    Font& font = Font::main();
    std::u32string cps;
    cps.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = utf8_next(text, i);
        // Carriage returns are dropped, so text with CRLF line ends breaks just like text with LF.
        if (cp != '\r') cps.push_back(cp);
    }
    std::vector<double> advances;
    advances.reserve(cps.size());
    for (char32_t cp : cps)
        advances.push_back(font.advance(cp, font_size));
    std::vector<std::string> lines;
    for (const LineSpan& span : break_lines(cps, advances, width)) {
        // Trailing spaces and the newline are cut from the line, so they do not count when its
        // width is measured for alignment.
        size_t b = span.begin, e = span.end;
        while (e > b && (cps[e - 1] == ' ' || cps[e - 1] == '\n'))
            --e;
        // After the first line no line starts with a space.
        while (!lines.empty() && b < e && cps[b] == ' ')
            ++b;
        std::string line;
        for (size_t k = b; k < e; ++k)
            utf8_append(line, cps[k]);
        lines.push_back(std::move(line));
    }
    // Callers can rely on at least one line, even for empty text.
    if (lines.empty()) lines.emplace_back();
    return lines;
}

// ---------------- Label ----------------

Label::Label(std::string name, std::string text) : Control(std::move(name)) {
    set_mouse_filter(MouseFilter::Ignore);
    set_text(std::move(text));
}

// Brings shown_ up to date from text_, which keeps the untranslated source so that it can be
// translated again when the language changes. If the result is the same string, the layout and the
// minimum size stay as they are.
void Label::refresh_shown() {
    std::string shown = auto_translate_ ? tr(text_) : text_;
    if (shown == shown_) return;
    shown_ = std::move(shown);
    layout_dirty_ = true;
    notify_min_size_changed();
    if (!autowrap_) set_size(size());
}

void Label::set_text(std::string text) {
    text_ = std::move(text);
    refresh_shown();
}

void Label::set_auto_translate(bool on) {
    auto_translate_ = on;
    refresh_shown();
}

void Label::set_font_size(int size) {
    size = std::max(1, size);
    if (size == font_size_) return;
    font_size_ = size;
    layout_dirty_ = true;
    notify_min_size_changed();
    // The parameter hides the size() method, hence the explicit this.
    if (!autowrap_) set_size(this->size());
}

void Label::set_autowrap(bool w) {
    autowrap_ = w;
    layout_dirty_ = true;
    notify_min_size_changed();
}

void Label::set_line_spacing(int px) {
    line_spacing_ = px;
    notify_min_size_changed();
}

void Label::set_clip_text(bool c) {
    if (c == clip_text_) return;
    clip_text_ = c;
    layout_dirty_ = true;
    notify_min_size_changed();
}

// The flag is a result of the layout, so a stale layout is redone before it is read.
bool Label::shortened() const {
    relayout();
    return shortened_;
}

// Without wrapping or clipping the lines do not depend on the control's size, so the cached layout
// stays good.
void Label::_resized() {
    if (autowrap_ || clip_text_) layout_dirty_ = true;
}

void Label::_notification(int what) {
    if (what == NOTIFICATION_TRANSLATION_CHANGED) refresh_shown();
}

double Label::text_width(std::string_view text) const {
    return Font::main().text_width(text, font_size_);
}

// Rebuilds the cached lines, their widths and the shortened flag when they are stale. It is const
// so that size queries and drawing can call it freely; methods that read those fields must call it
// first.
void Label::relayout() const {
    double width = autowrap_ ? size().x : 0;
    // The width compared is 0 unless wrapping is on. A new width of a clipped label that does not
    // wrap is therefore noticed through the dirty flag set in _resized, not here.
    if (!layout_dirty_ && width == layout_width_ && (!clip_text_ || size().y == layout_height_))
        return;
    layout_dirty_ = false;
    layout_width_ = width;
    layout_height_ = size().y;
    // A width of 0 is what is passed for no wrapping, so a wrapping label that has no width yet
    // passes 1 instead.
    lines_ = wrap_text(shown_, font_size_, autowrap_ ? std::max(1.0, width) : 0);
    shortened_ = false;
    if (clip_text_) {
        // As many lines as the height holds (one at least); the last one
        // shown ends in the sign when lines were left out.
        const double lh = Font::main().line_height(font_size_);
        // n lines need n * lh + (n - 1) * spacing, which solves to n = (height + spacing) / (lh +
        // spacing). With lh 10, spacing 2 and height 34 that is 36 / 12 = 3 lines. The tiny addend
        // keeps an exact fit from being rounded down to one line fewer.
        const size_t fit = static_cast<size_t>(
            std::max(1.0, std::floor((size().y + line_spacing_ + 1e-6) / (lh + line_spacing_))));
        const bool more = lines_.size() > fit;
        if (more) lines_.resize(fit);
        // Each kept line is also cut to the control's width, so the label counts as shortened when
        // a line was too wide, even if no line was left out.
        for (size_t i = 0; i < lines_.size(); ++i) {
            std::string cut =
                shorten_line(lines_[i], font_size_, size().x, more && i + 1 == lines_.size());
            if (cut != lines_[i]) shortened_ = true;
            lines_[i] = std::move(cut);
        }
    }
    // Measured after shortening; entry i belongs to lines_[i], and drawing relies on that for
    // alignment.
    line_widths_.clear();
    for (const auto& l : lines_)
        line_widths_.push_back(text_width(l));
}

const std::vector<std::string>& Label::lines() const {
    relayout();
    return lines_;
}

Vec2 Label::text_size() const {
    relayout();
    double w = 0;
    for (double lw : line_widths_)
        w = std::max(w, lw);
    int n = static_cast<int>(lines_.size());
    double lh = Font::main().line_height(font_size_);
    // Spacing stands between lines only: three lines of 10 with spacing 2 are 34 high, not 36.
    double h = n > 0 ? n * lh + (n - 1) * line_spacing_ : 0;
    return {w, h};
}

Vec2 Label::content_min_size() const {
    if (shown_.empty()) return {};
    // A shortened label keeps the box it is given (one line at least).
    if (clip_text_) return {0, Font::main().line_height(font_size_)};
    Vec2 t = text_size();
    // A wrapping label asks for no width, as its lines adapt to the width it is given. Only the
    // height that results from that width is required.
    if (autowrap_) return {0, t.y};
    return t;
}

void Label::_draw(const DrawState& state) {
    if (!state.renderer || shown_.empty()) return;
    relayout();
    Vec2 sz = size();
    Vec2 total = text_size();
    double lh = Font::main().line_height(font_size_);
    double y = 0;
    if (valign_ == VAlign::Center)
        y = std::floor((sz.y - total.y) / 2);
    else if (valign_ == VAlign::Bottom)
        y = sz.y - total.y;
    if (clip_text_) {
        // The clip rectangle is built from two transformed corners. Taking the smaller coordinate
        // and the absolute difference keeps it valid when a negative scale swaps them.
        Vec2 a = state.transform.xform({0, 0}), b = state.transform.xform(sz);
        state.renderer->push_clip(Rect2({std::min(a.x, b.x), std::min(a.y, b.y)},
                                        {std::abs(b.x - a.x), std::abs(b.y - a.y)}));
    }
    Color c = color_ * state.modulate;
    for (size_t i = 0; i < lines_.size(); ++i) {
        double x = 0;
        if (align_ == Align::Center)
            x = std::floor((sz.x - line_widths_[i]) / 2);
        else if (align_ == Align::Right)
            x = sz.x - line_widths_[i];
        if (!lines_[i].empty())
            draw_outlined_text(*state.renderer, state.transform, {x, y}, lines_[i], font_size_, c,
                               outline_);
        // Blank lines draw nothing but still move y on, so empty rows keep their height.
        y += lh + line_spacing_;
    }
    // Must match the push above under the same condition, so nothing between the two may return
    // early.
    if (clip_text_) state.renderer->pop_clip();
}

bool Label::get_property(std::string_view name, Value& out) const {
    if (name == "text") {
        // The source text, not the translated one on screen, so reading and writing back does not
        // replace the source by its translation.
        out = text_;
    } else if (name == "font_color") {
        out = font_color();
    } else if (name == "font_size") {
        out = static_cast<int64_t>(font_size_);
    } else {
        return Control::get_property(name, out);
    }
    return true;
}

bool Label::set_property(std::string_view name, const Value& value) {
    Color c;
    double d;
    if (auto* s = std::get_if<std::string>(&value); name == "text" && s) {
        set_text(*s);
    } else if (name == "font_color" && value_get(value, c)) {
        color_ = c;
    } else if (name == "font_size" && value_as_real(value, d)) {
        // Rounded to the nearest whole size, so 12.6 becomes 13; results below 1 are raised to 1
        // by the setter.
        set_font_size(static_cast<int>(std::lround(d)));
    } else {
        return Control::set_property(name, value);
    }
    return true;
}

// ---------------- Range ----------------

void Range::set_min_value(double v) {
    min_ = v;
    if (max_ < min_) max_ = min_;
    Range::set_value(value_);
}

void Range::set_max_value(double v) {
    max_ = v;
    if (min_ > max_) min_ = max_;
    Range::set_value(value_);
}

void Range::set_value(double v) {
    // NaN would pass through the clamp and never equal the stored value, so it is ignored.
    if (std::isnan(v)) return;
    v = std::clamp(v, min_, max_);
    // The signal is sent for real changes only, so a handler that sets the same value again does
    // not start a loop.
    if (v == value_) return;
    value_ = v;
    value_changed.emit(value_);
}

double Range::ratio() const {
    // An empty range has no meaningful ratio; returning 0 also avoids dividing by zero.
    if (max_ <= min_) return 0;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0, 1.0);
}

bool Range::get_property(std::string_view name, Value& out) const {
    if (name == "value") {
        out = value_;
    } else if (name == "min_value") {
        out = min_;
    } else if (name == "max_value") {
        out = max_;
    } else if (name == "ratio") {
        out = ratio();
    } else {
        return Control::get_property(name, out);
    }
    return true;
}

// The order of assignments matters, since a value is clamped to the range in force at that moment:
// with a maximum of 100, setting 150 and then raising the maximum to 200 leaves 100.
bool Range::set_property(std::string_view name, const Value& value) {
    double d;
    if (name == "value" && value_as_real(value, d)) {
        set_value(d);
    } else if (name == "min_value" && value_as_real(value, d)) {
        set_min_value(d);
    } else if (name == "max_value" && value_as_real(value, d)) {
        set_max_value(d);
    } else if (name == "ratio" && value_as_real(value, d)) {
        set_ratio(d);
    } else {
        return Control::set_property(name, value);
    }
    return true;
}

// Cuts the filled part out of a rectangle, rounded to whole pixels along the fill axis. A width of
// 50 at ratio 0.25 gives 12.5, so 13. From the right, that part starts 37 pixels in, so the far
// edge stays fixed while the bar grows.
Rect2 fill_part(const Rect2& whole, double ratio, FillMode mode) {
    ratio = std::clamp(ratio, 0.0, 1.0);
    Vec2 p = whole.position, s = whole.size;
    switch (mode) {
    case FillMode::LeftToRight:
        return Rect2(p, {std::round(s.x * ratio), s.y});
    case FillMode::RightToLeft: {
        double w = std::round(s.x * ratio);
        return Rect2({p.x + s.x - w, p.y}, {w, s.y});
    }
    case FillMode::TopToBottom:
        return Rect2(p, {s.x, std::round(s.y * ratio)});
    case FillMode::BottomToTop: {
        double h = std::round(s.y * ratio);
        return Rect2({p.x, p.y + s.y - h}, {s.x, h});
    }
    }
    return whole;
}

// ---------------- ProgressBar ----------------

void ProgressBar::_draw(const DrawState& state) {
    if (!state.renderer) return;
    Rect2 all = local_rect(*this);
    state.renderer->fill_rect(state.transform, all, background_ * state.modulate);
    // A visible border takes one pixel on each side, and the ratio applies to what is inside: a
    // bar 102 wide has 100 to fill, so 0.5 gives 50. A border with zero alpha takes no room and is
    // not drawn.
    Rect2 inner = border_.a > 0 ? all.grow(-1) : all;
    Rect2 fill = fill_part(inner, ratio(), mode_);
    if (fill.size.x > 0 && fill.size.y > 0)
        state.renderer->fill_rect(state.transform, fill, fill_ * state.modulate);
    if (border_.a > 0) state.renderer->outline_rect(state.transform, all, border_ * state.modulate);
}

bool ProgressBar::get_property(std::string_view name, Value& out) const {
    if (name == "fill_color") {
        out = fill_;
    } else if (name == "background_color") {
        out = background_;
    } else {
        return Range::get_property(name, out);
    }
    return true;
}

bool ProgressBar::set_property(std::string_view name, const Value& value) {
    Color c;
    if (name == "fill_color" && value_get(value, c)) {
        fill_ = c;
    } else if (name == "background_color" && value_get(value, c)) {
        background_ = c;
    } else {
        // Names that are not the bar's own go to Range, which handles the value and its limits
        // before Control is asked.
        return Range::set_property(name, value);
    }
    return true;
}

// ---------------- TextureProgress ----------------

Vec2 TextureProgress::content_min_size() const {
    // The textures are stretched to the control, so they demand no minimum size.
    return {};
}

void TextureProgress::_draw(const DrawState& state) {
    if (!state.renderer) return;
    Vec2 sz = size();
    // Without a size of its own in both directions, the control draws each texture at that
    // texture's natural size.
    auto area = [&](const TextureRef& t) {
        return Rect2({0, 0}, sz.x > 0 && sz.y > 0 ? sz : t->size());
    };
    if (under_)
        state.renderer->draw_texture(state.transform, *under_, area(under_),
                                     Rect2({0, 0}, under_->size()), tint_under_ * state.modulate);
    if (progress_) {
        Rect2 dest_all = area(progress_);
        Rect2 src_all({0, 0}, progress_->size());
        double r = ratio();
        Rect2 d = fill_part(dest_all, r, mode_);
        // The source is cut in the same proportion as the destination.
        Rect2 s = src_all;
        if (dest_all.size.x > 0 && dest_all.size.y > 0) {
            // Source pixels per destination pixel. For a 100 wide texture on a 200 wide control kx
            // is 0.5, so at ratio 0.25 the filled 50 pixels show the first 25 of the texture. The
            // picture is uncovered as the value grows, not stretched.
            double kx = src_all.size.x / dest_all.size.x, ky = src_all.size.y / dest_all.size.y;
            s = Rect2((d.position - dest_all.position) * Vec2{kx, ky}, d.size * Vec2{kx, ky});
        }
        if (d.size.x > 0 && d.size.y > 0 && s.size.x > 0 && s.size.y > 0)
            state.renderer->draw_texture(state.transform, *progress_, d, s,
                                         tint_progress_ * state.modulate);
    }
    // Drawn last, so that it covers the progress picture.
    if (over_)
        state.renderer->draw_texture(state.transform, *over_, area(over_),
                                     Rect2({0, 0}, over_->size()), tint_over_ * state.modulate);
}

bool TextureProgress::get_property(std::string_view name, Value& out) const {
    if (name == "tint_progress") {
        out = tint_progress_;
    } else if (name == "tint_under") {
        out = tint_under_;
    } else if (name == "tint_over") {
        out = tint_over_;
    } else {
        return Range::get_property(name, out);
    }
    return true;
}

bool TextureProgress::set_property(std::string_view name, const Value& value) {
    Color c;
    if (name == "tint_progress" && value_get(value, c)) {
        tint_progress_ = c;
    } else if (name == "tint_under" && value_get(value, c)) {
        tint_under_ = c;
    } else if (name == "tint_over" && value_get(value, c)) {
        tint_over_ = c;
    } else {
        return Range::set_property(name, value);
    }
    return true;
}

} // namespace dl
