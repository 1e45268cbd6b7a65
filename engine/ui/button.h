#pragma once
// Pressable buttons: a text button with a look per state, and a texture
// button with a picture per state.
//
// Signals, for a touch (or the mouse, touch 0) that presses the button:
//   button_down               when the press lands on the button;
//   pressed, then button_up   when it is released over the button (a click);
//   button_up                 alone when it is released anywhere else, or
//                             when the press is taken away (cancelled);
//   press_cancelled           just before that button_up when the press was
//                             taken away (the window lost focus, a scroll
//                             took the touch), so an owner can tell a cut
//                             from a finger that lifted.
// The button keeps the touch that pressed it until its release, so moving
// off and back on before letting go still clicks. A disabled button takes
// presses (nothing below it sees them) but sends nothing. In toggle mode a
// click flips the button on or off and sends `toggled` before `pressed`.
// Sounds are the owner's business: the button plays none.

#include <string>

#include "engine/render/canvas_item.h"
#include "engine/render/texture.h"

namespace dl {

// The look a button is drawn with.
enum class ButtonDrawMode { Normal, Hover, Pressed, Disabled };

// How a text button looks in one state: a nine-patch panel cut from
// `texture` with `margins` (left, top, right, bottom), or a plain fill
// when there is no texture, and the colour of its text.
struct ButtonLook {
    TextureRef texture;
    int margins[4] = {0, 0, 0, 0};
    Color fill{0, 0, 0, 0};
    Color font_color{1, 1, 1, 1};
};

class Button : public Control {
public:
    explicit Button(std::string name = "Button", std::string text = "");
    const char* class_name() const override { return "Button"; }

    // ---- state ----
    bool disabled() const { return disabled_; }
    // Disabling a held button ends its press: button_up is sent, no click.
    virtual void set_disabled(bool d);
    bool toggle_mode() const { return toggle_mode_; }
    void set_toggle_mode(bool t);
    // On or off in toggle mode (always off otherwise).
    bool toggled_on() const { return toggled_on_; }
    // Sends `toggled` when the state changes.
    void set_toggled_on(bool on);
    // A press is held on the button right now.
    bool held() const { return held_index_ >= 0; }
    // The held touch is over the button.
    bool held_inside() const { return held() && held_inside_; }
    ButtonDrawMode draw_mode() const;

    // ---- text ----
    // The text is a translation key, shown as tr(text) and looked up again
    // when the language changes, unless auto-translation is off.
    const std::string& text() const { return text_; }
    void set_text(std::string text);
    const std::string& shown_text() const { return shown_; }
    void set_auto_translate(bool on);
    int font_size() const { return font_size_; }
    void set_font_size(int size);

    // ---- looks ----
    // Every state starts with a plain look of its own (grey panels, white
    // text; grey text when disabled).
    void set_look(ButtonDrawMode mode, ButtonLook look);
    const ButtonLook& look(ButtonDrawMode mode) const;

    Signal<> button_down{this, "button_down"};
    Signal<> button_up{this, "button_up"};
    Signal<> press_cancelled{this, "press_cancelled"};
    Signal<> pressed{this, "pressed"};
    Signal<bool> toggled{this, "toggled"};

    bool _gui_input(const InputEvent& event) override;
    Vec2 content_min_size() const override;
    void _draw(const DrawState& state) override;
    void _notification(int what) override;
    void _exit_tree() override;
    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;

protected:
    // Draws the text centred in the rectangle in the colour of the look.
    void draw_text_centred(const DrawState& state, const Color& color) const;

private:
    void refresh_shown();
    void end_hold(bool click);

    bool disabled_ = false;
    bool toggle_mode_ = false;
    bool toggled_on_ = false;
    int held_index_ = -1;
    bool held_inside_ = false;

    std::string text_;
    std::string shown_;
    bool auto_translate_ = true;
    int font_size_ = 16;
    ButtonLook looks_[4];
};

// A button drawn with a picture per state. Without `expand` it is at least
// as large as its normal picture; with it the pictures stretch to its size.
class TextureButton : public Button {
public:
    explicit TextureButton(std::string name = "TextureButton");
    const char* class_name() const override { return "TextureButton"; }

    // A state without a picture of its own shows the normal one.
    void set_texture(ButtonDrawMode mode, TextureRef texture);
    // The picture at an asset path (a placeholder when the file is missing).
    void set_texture_path(ButtonDrawMode mode, std::string_view path);
    const TextureRef& texture(ButtonDrawMode mode) const;
    // The picture drawn now.
    const TextureRef& current_texture() const;
    bool expand() const { return expand_; }
    void set_expand(bool e);
    bool flip_h() const { return flip_h_; }
    void set_flip_h(bool f) { flip_h_ = f; }

    Vec2 content_min_size() const override;
    void _draw(const DrawState& state) override;

private:
    TextureRef textures_[4];
    bool expand_ = false;
    bool flip_h_ = false;
};

} // namespace dl
