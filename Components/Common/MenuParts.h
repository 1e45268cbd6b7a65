#pragma once
// Small builders shared by the front end's screens and dialogs: labels,
// buttons with the panel look, a dialog's panel and its OK / Cancel row.
// Texts are translation keys unless said otherwise; sizes are canvas pixels.

#include <string>

#include "engine/ui/controls.h"

class BaseButton;
class DialogConatiner;
namespace dl {
class RichTextLabel;
}

namespace menu_parts {

constexpr int FONT_SIZE = 8;

dl::Label* label(dl::Node* parent, const std::string& name, const std::string& key, dl::Rect2 rect,
                 dl::Label::Align align = dl::Label::Align::Left);
// A rich text that wraps at its width and grows with its text.
dl::RichTextLabel* rich_label(dl::Node* parent, const std::string& name, dl::Rect2 rect);
// A button with the panel look of the interface (light text on a framed
// dark panel, brighter while held, greyed when disabled).
BaseButton* button(dl::Node* parent, const std::string& name, const std::string& key,
                   dl::Rect2 rect);
// Sizes a dialog's panel and puts its framed background behind the content.
void dialog_panel(DialogConatiner* dialog, dl::Rect2 rect);
// A confirmation: a dialog with a centred text ("Bg/Content/Text") and the
// buttons "Bg/Content/OkButton" and "Bg/Content/CancelButton"; Cancel
// closes it. The owner connects OK.
DialogConatiner* confirm_dialog(dl::Node* parent, const std::string& name, dl::Vec2 canvas);

} // namespace menu_parts
