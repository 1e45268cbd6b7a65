#pragma once
// Builders for the widget set-ups that every screen repeats. Each creates a
// child of `parent` with the given name (a sibling of the same name makes it
// unique, as add_child does), sets it up and returns it, so a screen reads as
// a list of its parts and their places:
//
//     build::label(panel, "Title", "ShopDialog_Title", {24, 8});
//     auto* close = build::texture_button(panel, "CloseBtn", "Assets/Images/GUI/close-btn",
//                                         {180, 4});
//     auto* dialog = build::dialog(gui, "BusinessDialog", {{44, 21}, {200, 120}});
//     build::pass_through(dialog->Content(), "Shelf", {{8, 20}, {184, 40}});
//
// Places are in the parent's coordinates, as the layouts give them.

#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace dl {
class Control;
class Label;
class Node;
class TextureButton;
class TextureRect;
} // namespace dl
class DialogConatiner;

namespace build {

// A label showing the text of a translation key at a place, in the
// interface's font size. Labels take no presses.
dl::Label* label(dl::Node* parent, std::string name, std::string key, dl::Vec2 at);
// A label for texts that are no keys (numbers, names already translated):
// shown as given.
dl::Label* plain_label(dl::Node* parent, std::string name, std::string text, dl::Vec2 at);

// A button drawn with the picture at an asset path (a placeholder when the
// file is missing), at its picture's size, at a place.
dl::TextureButton* texture_button(dl::Node* parent, std::string name, std::string_view picture,
                                  dl::Vec2 at);

// A dialog, closed, with its panel `Bg` (and `Bg/Content`) at a rectangle of
// the screen. What it shows goes under `Content()`.
DialogConatiner* dialog(dl::Node* parent, std::string name, dl::Rect2 panel);

// A control that groups and places other widgets and lets presses through
// to what is below it (its children still take theirs).
dl::Control* pass_through(dl::Node* parent, std::string name, dl::Rect2 rect);

// A picture stretched over a rectangle, taking no presses; its texture is
// set by the caller.
dl::TextureRect* picture(dl::Node* parent, std::string name, dl::Rect2 rect);

} // namespace build
