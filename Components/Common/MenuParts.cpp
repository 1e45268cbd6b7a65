/*
 * Builds the labels, buttons and dialog frames of the menus in one font size and palette. The
 * small builders make one child each, and confirm_dialog combines them with dialog_panel into a
 * whole dialog. No state is kept between calls.
 */
#include "Components/Common/MenuParts.h"

#include "Components/Common/BaseButton.h"
#include "Components/Common/PanelFrame.h"
#include "Components/Dialog/DialogConatiner.h"
#include "engine/ui/rich_text.h"

using dl::Color;
using dl::Rect2;
using dl::Vec2;

namespace menu_parts {

dl::Label* label(dl::Node* parent, const std::string& name, const std::string& key, Rect2 rect,
                 dl::Label::Align align) {
    auto* l = parent->make_child<dl::Label>(name, key);
    l->set_font_size(FONT_SIZE);
    l->set_position(rect.position);
    l->set_size(rect.size);
    l->set_align(align);
    l->set_mouse_filter(dl::MouseFilter::Ignore);
    return l;
}

dl::RichTextLabel* rich_label(dl::Node* parent, const std::string& name, Rect2 rect) {
    auto* r = parent->make_child<dl::RichTextLabel>(name);
    r->set_font_size(FONT_SIZE);
    // Wrapping needs a width to break lines at, which the rectangle gives.
    r->set_autowrap(true);
    r->set_position(rect.position);
    r->set_size(rect.size);
    r->set_mouse_filter(dl::MouseFilter::Ignore);
    return r;
}

// Setting the size also runs the button's resize handler, which puts its pivot in the middle, so
// it swells evenly when held.
BaseButton* button(dl::Node* parent, const std::string& name, const std::string& key, Rect2 rect) {
    auto* b = parent->make_child<BaseButton>(name, key);
    b->set_font_size(FONT_SIZE);
    b->set_position(rect.position);
    b->set_size(rect.size);
    // Each mode gets a fresh look in which only the fill and the text colour differ from the
    // defaults.
    auto look = [&](Color fill, Color text) {
        dl::ButtonLook l;
        l.fill = fill;
        l.font_color = text;
        return l;
    };
    b->set_look(dl::ButtonDrawMode::Normal,
                look(Color(0.16, 0.2, 0.26, 0.95), Color(0.95, 0.93, 0.86, 1)));
    b->set_look(dl::ButtonDrawMode::Hover,
                look(Color(0.22, 0.28, 0.36, 0.95), Color(1, 1, 0.92, 1)));
    b->set_look(dl::ButtonDrawMode::Pressed, look(Color(0.3, 0.38, 0.48, 1), Color(1, 1, 1, 1)));
    b->set_look(dl::ButtonDrawMode::Disabled,
                look(Color(0.2, 0.2, 0.22, 0.8), Color(0.55, 0.55, 0.55, 1)));
    return b;
}

// Call it once for each dialog, as every call adds another background. The rectangle's position
// goes to the dialog alone; the background and content take only its size, since they lie inside
// Bg.
void dialog_panel(DialogConatiner* dialog, Rect2 rect) {
    dialog->set_panel_rect(rect);
    auto* panel = dialog->Bg()->make_child<PanelFrame>("Panel");
    panel->set_texture_path("Assets/Images/GUI/Dialog/dialog-panel");
    panel->set_patch_margins(4, 4, 4, 4);
    panel->set_size(rect.size);
    panel->set_mouse_filter(dl::MouseFilter::Ignore);
    dialog->Bg()->move_child(panel, 0); // behind the content
    dialog->Content()->set_size(rect.size);
}

// The dialog is centred on the canvas: at 320 by 180 its corner is at (85, 55). The text starts
// empty and OK does nothing until the owner has set the one and connected the other.
DialogConatiner* confirm_dialog(dl::Node* parent, const std::string& name, Vec2 canvas) {
    auto* d = parent->make_child<DialogConatiner>(name);
    const Vec2 size{150, 70};
    dialog_panel(d, {(canvas - size) * 0.5, size});
    auto* text = rich_label(d->Content(), "Text", {{8, 10}, {size.x - 16, 30}});
    text->set_text("");
    button(d->Content(), "OkButton", "GlobalInfo_Ok", {{14, 48}, {52, 14}});
    // 150 - 66 puts the left edge at 84 and the right edge at 136, which leaves 14 px beside it,
    // the same margin as OK has on the left.
    auto* cancel =
        button(d->Content(), "CancelButton", "GlobalInfo_Cancel", {{size.x - 66, 48}, {52, 14}});
    cancel->pressed.connect(d, "_on_CancelButton_pressed", [d] { d->close_dialog(); });
    return d;
}

} // namespace menu_parts
