#pragma once
// The choice menu of a dialogue: one item per choice, the first one marked.
// A press on the marked item confirms it (`select_item`); a press on another
// item marks that one instead, so a second press confirms it. The menu grows
// out of its bottom edge when it opens and shrinks back when it closes.

#include <string>

#include "Components/Common/PanelFrame.h"
#include "engine/core/record.h"
#include "engine/core/signal.h"

namespace dl {
class Button;
class Tween;
class VBoxContainer;
} // namespace dl

// One item of the menu: a panel with a button showing the choice's title.
class PopupBtn : public PanelFrame {
public:
    static constexpr const char* ACTIVE_TEXTURE =
        "Assets/Images/GUI/popupMenu/popupMenu-btn-active";
    static constexpr const char* NORMAL_TEXTURE =
        "Assets/Images/GUI/popupMenu/popupMenu-btn-normal";
    static constexpr const char* ACTIVE_COLOR = "cdcbc3";
    static constexpr const char* NORMAL_COLOR = "acaaa0";
    static constexpr double HEIGHT = 14;

    explicit PopupBtn(std::string name = "PopupBtn");
    const char* class_name() const override { return "PopupBtn"; }

    bool isActive() const { return isActive_; }
    // Shows the marked or the plain look.
    void set_isActive(bool active);
    int itemIdx() const { return itemIdx_; }
    const std::string& itemText() const { return itemText_; }
    // Fills the item: its index and its text (a translation key).
    void render_popup_btn(int idx, const std::string& text);

    dl::Button* button() const { return button_; }

    // The item's button was pressed (its index).
    dl::Signal<int> item_pressed{this, "item_pressed"};

private:
    bool isActive_ = false;
    int itemIdx_ = -1;
    std::string itemText_;
    dl::Button* button_;
};

class PopupMenu : public PanelFrame {
public:
    static constexpr double WIDTH = 80;
    static constexpr double TWEEN_TIME = 0.3;

    explicit PopupMenu(std::string name = "PopupMenu");
    const char* class_name() const override { return "PopupMenu"; }

    // The texts of the choices; setting it rebuilds the items.
    const dl::Record& popupList() const { return popupList_; }
    void set_popupList(const dl::Record& list);

    // Fills the menu with the texts and grows it open.
    void open_popup_menu(const dl::Record& list);
    // Shrinks it and hides it at the end; presses on its items while it
    // shrinks do nothing.
    void close_popup_menu();

    size_t item_count() const;
    PopupBtn* item(size_t i) const;
    dl::Tween* tween() const { return tween_; }

    // The confirmed choice: the list and its index.
    dl::Signal<dl::Record, int> select_item{this, "select_item"};

private:
    void on_item_pressed(int idx);

    dl::Record popupList_ = dl::Record::array();
    bool closing_ = false;
    dl::VBoxContainer* list_;
    dl::Tween* tween_;
};
