/*
 * Builds the choice menu and its items. open_popup_menu rebuilds the items from a list and grows
 * the menu by a scale tween; close_popup_menu runs the tween the other way and hides the menu at
 * its end. Each item's button forwards its index through item_pressed to on_item_pressed, which
 * either moves the mark or emits select_item. The mark lives in the items themselves, and closing_
 * is what shuts out presses between a close and the next open.
 */
#include "Components/Dialog/PopupMenu.h"

#include "Components/Common/Theme.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"

namespace {
constexpr int FONT_SIZE = theme::FONT_SIZE;
constexpr double PAD = 4;
} // namespace

PopupBtn::PopupBtn(std::string name) : PanelFrame(std::move(name)) {
    set_patch_margins(3, 3, 3, 3);
    set_min_size({PopupMenu::WIDTH - 2 * PAD, HEIGHT});
    set_size({PopupMenu::WIDTH - 2 * PAD, HEIGHT});
    set_mouse_filter(dl::MouseFilter::Ignore);
    button_ = make_child<dl::Button>("Button");
    button_->set_anchors_full_rect();
    button_->set_font_size(FONT_SIZE);
    // The index is read at press time, so render_popup_btn may set it after this connection is
    // made.
    button_->pressed.connect(this, "_on_Button_pressed", [this] { item_pressed.emit(itemIdx_); });
    // Must follow the creation of button_, because set_isActive writes the button's looks.
    set_isActive(false);
}

void PopupBtn::set_isActive(bool active) {
    isActive_ = active;
    set_texture_path(active ? ACTIVE_TEXTURE : NORMAL_TEXTURE);
    // Made-up button pictures are bright; dimmed, the text stays readable.
    set_self_modulate(texture()->is_placeholder() ? dl::Color(0.45, 0.45, 0.45) : dl::Color());
    // The text keeps its colour when hovered or pressed.
    dl::ButtonLook look;
    look.fill = dl::Color(0, 0, 0, 0);
    look.font_color = dl::color_or_fallback(active ? ACTIVE_COLOR : NORMAL_COLOR);
    for (auto mode : {dl::ButtonDrawMode::Normal, dl::ButtonDrawMode::Hover,
                      dl::ButtonDrawMode::Pressed, dl::ButtonDrawMode::Disabled})
        button_->set_look(mode, look);
}

void PopupBtn::render_popup_btn(int idx, const std::string& text) {
    itemIdx_ = idx;
    itemText_ = text;
    button_->set_text(text);
}

PopupMenu::PopupMenu(std::string name) : PanelFrame(std::move(name)) {
    set_texture_path("Assets/Images/GUI/popupMenu/popupMenu-panel");
    set_patch_margins(3, 3, 3, 3);
    set_size({WIDTH, 22});
    list_ = make_child<dl::VBoxContainer>("VBoxContainer");
    list_->set_position({PAD, PAD});
    list_->set_size({WIDTH - 2 * PAD, 0});
    list_->set_mouse_filter(dl::MouseFilter::Ignore);
    tween_ = make_child<dl::Tween>("Tween");
    set_scale({0, 0});
    hide();
}

size_t PopupMenu::item_count() const {
    return list_->child_count();
}

PopupBtn* PopupMenu::item(size_t i) const {
    return i < list_->child_count() ? dynamic_cast<PopupBtn*>(list_->child(i)) : nullptr;
}

void PopupMenu::set_popupList(const dl::Record& list) {
    // Anything that is not an array becomes an empty list, which gives a menu without items.
    popupList_ = list.is_array() ? list : dl::Record::array();
    while (list_->child_count() > 0)
        list_->remove_child(list_->child(list_->child_count() - 1));
    int idx = 0;
    for (const auto& text : popupList_) {
        auto* btn = list_->make_child<PopupBtn>("PopupBtn");
        btn->render_popup_btn(idx, dl::rec_str(text));
        btn->set_isActive(idx == 0);
        btn->item_pressed.connect(this, &PopupMenu::on_item_pressed);
        ++idx;
    }
    const size_t n = popupList_.size();
    // One item needs 22 (the item's 14 plus 4 of padding above and below) and each further one
    // adds 14, so three items give 50. An empty list keeps the height of one.
    const double h = 22 + 14 * (n > 0 ? double(n - 1) : 0.0);
    set_size({WIDTH, h});
    // It grows out of the middle of its bottom edge.
    set_pivot_offset({WIDTH / 2, h});
}

void PopupMenu::open_popup_menu(const dl::Record& list) {
    set_popupList(list);
    closing_ = false;
    show();
    // Drops a close still under way; its waiting hide would otherwise take the reopened menu off
    // the screen.
    tween_->remove_all();
    tween_->ui(this, "scale", dl::Vec2{1, 1}, TWEEN_TIME);
    tween_->start();
}

void PopupMenu::close_popup_menu() {
    closing_ = true;
    tween_->remove_all();
    tween_->ui(this, "scale", dl::Vec2{0, 0}, TWEEN_TIME);
    tween_->interpolate_callback(
        this, TWEEN_TIME, [this] { hide(); }, "hide");
    tween_->start();
}

void PopupMenu::on_item_pressed(int idx) {
    // A choice was made: a second press while the menu shrinks would
    // confirm again.
    if (closing_) return;
    if (AudioManager* a = services().audio) a->play_once_repeat_effect("ButtonPressed");
    // An index of -1, from an item never filled, turns into a huge size_t, so item() returns null
    // and the press ends below.
    PopupBtn* pressed = item(static_cast<size_t>(idx));
    if (!pressed) return;
    if (pressed->isActive()) {
        select_item.emit(popupList_, idx);
        return;
    }
    // All marks are cleared before the new one is set, so one item at most is marked. With item 0
    // marked, a press on 2 moves the mark there, and the next press on 2 emits the list with 2.
    for (size_t i = 0; i < item_count(); ++i)
        item(i)->set_isActive(false);
    pressed->set_isActive(true);
}
