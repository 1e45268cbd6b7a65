/*
 * Creates common widgets under a given parent and sets their font, place and mouse behaviour in
 * one call. Each function is independent and keeps no state; the parent must not be null, and the
 * returned pointer is for further set-up only, as the widget is made as the parent's child.
 */
#include "Components/Common/Build.h"

#include "Components/Common/Theme.h"
#include "Components/Dialog/DialogConatiner.h"
#include "engine/ui/button.h"
#include "engine/ui/controls.h"

namespace build {

dl::Label* label(dl::Node* parent, std::string name, std::string key, dl::Vec2 at) {
    auto* l = parent->make_child<dl::Label>(std::move(name));
    l->set_font_size(theme::FONT_SIZE);
    l->set_text(std::move(key));
    l->set_position(at);
    return l;
}

dl::Label* plain_label(dl::Node* parent, std::string name, std::string text, dl::Vec2 at) {
    auto* l = parent->make_child<dl::Label>(std::move(name));
    l->set_font_size(theme::FONT_SIZE);
    // Translation is turned off before the text is set, so a name or number that happens to match
    // a key is still shown as given.
    l->set_auto_translate(false);
    l->set_text(std::move(text));
    l->set_position(at);
    return l;
}

dl::TextureButton* texture_button(dl::Node* parent, std::string name, std::string_view picture,
                                  dl::Vec2 at) {
    auto* b = parent->make_child<dl::TextureButton>(std::move(name));
    b->set_texture_path(dl::ButtonDrawMode::Normal, picture);
    b->set_position(at);
    return b;
}

DialogConatiner* dialog(dl::Node* parent, std::string name, dl::Rect2 panel) {
    auto* d = parent->make_child<DialogConatiner>(std::move(name));
    d->set_panel_rect(panel);
    return d;
}

// Ignore is set on the group alone, so a button placed inside it keeps its own filter.
dl::Control* pass_through(dl::Node* parent, std::string name, dl::Rect2 rect) {
    auto* c = parent->make_child<dl::Control>(std::move(name));
    c->set_mouse_filter(dl::MouseFilter::Ignore);
    c->set_position(rect.position);
    c->set_size(rect.size);
    return c;
}

dl::TextureRect* picture(dl::Node* parent, std::string name, dl::Rect2 rect) {
    auto* t = parent->make_child<dl::TextureRect>(std::move(name));
    // Expanding lets the picture follow the rectangle set below instead of its own pixel size.
    t->set_expand(true);
    t->set_position(rect.position);
    t->set_size(rect.size);
    t->set_mouse_filter(dl::MouseFilter::Ignore);
    return t;
}

} // namespace build
