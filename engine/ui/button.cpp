/*
 * Turns touch events into button signals and draws the button to match. _gui_input starts, follows
 * and ends a hold on one touch, and draw_mode combines that hold with the disabled, toggle and
 * hover states to choose what is drawn. The text takes its own path: setters and the translation
 * notification lead to refresh_shown, whose result in shown_ is what gets measured and drawn.
 * TextureButton inherits the input and text handling and replaces only the measuring and drawing.
 */
#include "engine/ui/button.h"

#include <cmath>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/render/assets.h"
#include "engine/render/renderer.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "engine/ui/controls.h"

namespace dl {

namespace {
// The enumerator values index looks_ and textures_, both of four elements; a new mode needs both
// arrays enlarged.
int mode_index(ButtonDrawMode m) {
    return static_cast<int>(m);
}
} // namespace

// ---------------- Button ----------------

Button::Button(std::string name, std::string text) : Control(std::move(name)) {
    looks_[mode_index(ButtonDrawMode::Normal)].fill = Color(0.22, 0.22, 0.25, 1);
    looks_[mode_index(ButtonDrawMode::Hover)].fill = Color(0.32, 0.32, 0.36, 1);
    looks_[mode_index(ButtonDrawMode::Pressed)].fill = Color(0.14, 0.14, 0.16, 1);
    looks_[mode_index(ButtonDrawMode::Disabled)].fill = Color(0.22, 0.22, 0.25, 0.6);
    looks_[mode_index(ButtonDrawMode::Disabled)].font_color = Color(0.6, 0.6, 0.6, 1);
    set_text(std::move(text));
}

void Button::set_disabled(bool d) {
    if (d == disabled_) return;
    // Stored before end_hold, whose button_up handlers then see the button as disabled. end_hold
    // comes last because those handlers may free the button.
    disabled_ = d;
    if (d && held()) end_hold(false);
}

void Button::set_toggle_mode(bool t) {
    toggle_mode_ = t;
    // The state is dropped silently; no `toggled` is sent here.
    if (!t) toggled_on_ = false;
}

void Button::set_toggled_on(bool on) {
    if (!toggle_mode_) {
        if (on) log::warn(str("[Button] ", name(), " is not in toggle mode; it cannot be on"));
        return;
    }
    if (on == toggled_on_) return;
    toggled_on_ = on;
    toggled.emit(on);
}

// The order of the tests is the priority. A button toggled on shows Pressed even under the
// pointer, and one that is off shows Normal, not Hover, while its held touch has moved away.
ButtonDrawMode Button::draw_mode() const {
    if (disabled_) return ButtonDrawMode::Disabled;
    if (held_inside()) return ButtonDrawMode::Pressed;
    if (toggle_mode_ && toggled_on_) return ButtonDrawMode::Pressed;
    if (is_hovered() && !held()) return ButtonDrawMode::Hover;
    return ButtonDrawMode::Normal;
}

void Button::end_hold(bool click) {
    // The hold is cleared before any signal, so a handler that disables the button finds held()
    // false and does not enter end_hold a second time.
    held_index_ = -1;
    held_inside_ = false;
    // The signals may free the button: nothing of it is touched after them.
    Ref<Button> self(this);
    if (click) {
        if (toggle_mode_) {
            toggled_on_ = !toggled_on_;
            toggled.emit(toggled_on_);
            if (!self) return;
        }
        pressed.emit();
        if (!self) return;
    }
    button_up.emit();
}

// Returns true when the event is consumed. Moves and releases of a touch other than the held one
// give false; with no hold, held_index_ is -1.
bool Button::_gui_input(const InputEvent& event) {
    const bool inside = pick_contains(event.local);
    switch (event.type) {
    case InputType::TouchPress:
        if (held()) return true; // one touch at a time; the second is swallowed
        if (disabled_) return true;
        held_index_ = event.index;
        held_inside_ = true;
        // Sent after the hold is recorded, so a handler that disables the button gets the matching
        // button_up through end_hold. No member is touched afterwards.
        button_down.emit();
        return true;
    case InputType::TouchDrag:
        if (event.index != held_index_) return false;
        held_inside_ = inside;
        return true;
    case InputType::TouchRelease:
        if (event.index != held_index_) return false;
        // Decided by the position of the release itself, not by the last drag. A button hidden
        // while held still sends button_up but does not click.
        end_hold(inside && is_visible_in_tree());
        return true;
    case InputType::TouchCancel:
        if (event.index != held_index_) return false;
        end_hold(false);
        return true;
    default:
        return false;
    }
}

// Unlike a cancelled touch, leaving the tree sends no button_up.
void Button::_exit_tree() {
    // A press under way is forgotten; the touch no longer reaches the button.
    held_index_ = -1;
    held_inside_ = false;
}

void Button::refresh_shown() {
    std::string shown = auto_translate_ ? tr(text_) : text_;
    // Compares the resulting texts, so a key whose translation is the same in both languages
    // causes no new layout.
    if (shown == shown_) return;
    shown_ = std::move(shown);
    notify_min_size_changed();
    // Asking for the present size again lets the button grow when the new text needs more room; a
    // shorter text does not shrink it.
    set_size(size());
}

void Button::set_text(std::string text) {
    text_ = std::move(text);
    if (text_.empty()) {
        // No lookup for an empty text (it is no key).
        if (!shown_.empty()) {
            // Cleared before the notice, because content_min_size reads shown_.
            shown_.clear();
            notify_min_size_changed();
        }
        return;
    }
    refresh_shown();
}

void Button::set_auto_translate(bool on) {
    auto_translate_ = on;
    if (!text_.empty()) refresh_shown();
}

void Button::set_font_size(int size) {
    // Clamped before the comparison: after a size of -5 has become 1, a size of 0 changes nothing.
    size = std::max(1, size);
    if (size == font_size_) return;
    font_size_ = size;
    notify_min_size_changed();
    set_size(this->size());
}

void Button::_notification(int what) {
    // The lookup starts again from the key in text_, never from shown_, which holds the text of
    // the previous language.
    if (what == NOTIFICATION_TRANSLATION_CHANGED && !text_.empty()) refresh_shown();
}

void Button::set_look(ButtonDrawMode mode, ButtonLook look) {
    looks_[mode_index(mode)] = std::move(look);
    // Only the margins of the Normal look enter content_min_size; the other looks cannot change
    // the minimum.
    if (mode == ButtonDrawMode::Normal) notify_min_size_changed();
}

const ButtonLook& Button::look(ButtonDrawMode mode) const {
    return looks_[mode_index(mode)];
}

// Uses the Normal margins in every state, so hovering or pressing does not change the layout. With
// margins 8, 4, 8, 4 and two lines, the wider 50 and each 20 high, the result is 66 by 48.
Vec2 Button::content_min_size() const {
    const ButtonLook& n = looks_[mode_index(ButtonDrawMode::Normal)];
    Vec2 pad{double(n.margins[0] + n.margins[2]), double(n.margins[1] + n.margins[3])};
    if (shown_.empty()) return pad;
    Font& font = Font::main();
    double w = 0;
    int lines = 0;
    for (const auto& line : wrap_text(shown_, font_size_, 0)) {
        w = std::max(w, font.text_width(line, font_size_));
        ++lines;
    }
    return Vec2{w, lines * font.line_height(font_size_)} + pad;
}

void Button::draw_text_centred(const DrawState& state, const Color& color) const {
    if (shown_.empty()) return;
    Font& font = Font::main();
    // The same wrap_text call as in content_min_size, so the lines drawn are the lines measured.
    auto lines = wrap_text(shown_, font_size_, 0);
    double lh = font.line_height(font_size_);
    // Rounded down to whole units: two lines of 20 in a height of 45 start at 2, not 2.5. Text
    // taller than the button starts above it and spills over at both ends.
    double y = std::floor((size().y - lh * lines.size()) / 2);
    for (const auto& line : lines) {
        double x = std::floor((size().x - font.text_width(line, font_size_)) / 2);
        // An empty line draws nothing but still takes its height below.
        if (!line.empty())
            state.renderer->draw_text(state.transform, {x, y}, line, font_size_,
                                      color * state.modulate);
        y += lh;
    }
}

void Button::_draw(const DrawState& state) {
    if (!state.renderer) return;
    const ButtonLook& lk = looks_[mode_index(draw_mode())];
    Rect2 all({0, 0}, size());
    if (lk.texture)
        draw_nine_patch(*state.renderer, state.transform, *lk.texture, Rect2(), lk.margins, all,
                        state.modulate);
    else if (lk.fill.a > 0)
        state.renderer->fill_rect(state.transform, all, lk.fill * state.modulate);
    draw_text_centred(state, lk.font_color);
}

bool Button::get_property(std::string_view name, Value& out) const {
    if (name == "disabled") {
        out = disabled_;
    } else if (name == "text") {
        // Gives the key, not the translated text, so that it can be passed back to set_property
        // unchanged.
        out = text_;
    } else if (name == "toggled_on") {
        out = toggled_on_;
    } else {
        return Control::get_property(name, out);
    }
    return true;
}

bool Button::set_property(std::string_view name, const Value& value) {
    // Both name and type must match; "disabled" with a string value goes on to Control. Going
    // through the setters keeps their signals and checks.
    if (auto* b = std::get_if<bool>(&value); b && name == "disabled") {
        set_disabled(*b);
    } else if (auto* s = std::get_if<std::string>(&value); s && name == "text") {
        set_text(*s);
    } else if (auto* t = std::get_if<bool>(&value); t && name == "toggled_on") {
        set_toggled_on(*t);
    } else {
        return Control::set_property(name, value);
    }
    return true;
}

// ---------------- TextureButton ----------------

TextureButton::TextureButton(std::string name) : Button(std::move(name)) {}

void TextureButton::set_texture(ButtonDrawMode mode, TextureRef texture) {
    textures_[mode_index(mode)] = std::move(texture);
    if (mode == ButtonDrawMode::Normal) {
        notify_min_size_changed();
        // Without expand the button grows at once to hold a larger normal picture.
        if (!expand_) set_size(size());
    }
}

void TextureButton::set_texture_path(ButtonDrawMode mode, std::string_view path) {
    set_texture(mode, assets::image(path));
}

const TextureRef& TextureButton::texture(ButtonDrawMode mode) const {
    return textures_[mode_index(mode)];
}

const TextureRef& TextureButton::current_texture() const {
    const TextureRef& t = textures_[mode_index(draw_mode())];
    // The normal picture may be unset as well, so the result can be null and _draw tests it.
    return t ? t : textures_[mode_index(ButtonDrawMode::Normal)];
}

void TextureButton::set_expand(bool e) {
    expand_ = e;
    notify_min_size_changed();
}

// Takes the larger need on each axis: a text of 80 by 20 with a picture of 64 by 64 gives 80 by
// 64. With expand the pictures adapt to the button, so the text alone counts.
Vec2 TextureButton::content_min_size() const {
    Vec2 text = Button::content_min_size();
    const TextureRef& n = textures_[mode_index(ButtonDrawMode::Normal)];
    if (expand_ || !n) return text;
    return {std::max(text.x, n->size().x), std::max(text.y, n->size().y)};
}

void TextureButton::_draw(const DrawState& state) {
    if (!state.renderer) return;
    ButtonDrawMode mode = draw_mode();
    const TextureRef& t = current_texture();
    if (t) {
        // Without expand the picture keeps its own size at the top left corner, even when the
        // button is larger.
        Rect2 dest({0, 0}, expand_ ? size() : t->size());
        state.renderer->draw_texture(state.transform, *t, dest, Rect2({0, 0}, t->size()),
                                     state.modulate, flip_h_);
    }
    // The colour follows the real state even when the picture fell back to the normal one. The
    // panel and fill of the look are not drawn here.
    draw_text_centred(state, look(mode).font_color);
}

} // namespace dl
