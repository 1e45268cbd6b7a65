#pragma once
// The camp's bottom menu (`GUI/Bottombar`): one item (`BottombarItem`) per
// building of the record's `bottomMenu`, in stored order, beside the view's
// two arrow buttons. An open building's item (state 1) opens that
// building's dialog "default" from the item's centre; a locked one (-1)
// gives the toast "ToastInfo_noUnlock"; a repairable one (0) asks for the
// repair dialog, which is built with the repairs (`on_repair`, nothing yet).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/controls.h"

class BaseButton;
class DialogConatiner;

class BottombarItem : public dl::Control {
public:
    // The item is as wide as a title of three ideographs; its picture is
    // ICON square in the middle.
    static constexpr double WIDTH = 24;
    static constexpr double ICON = 16;

    BottombarItem();
    const char* class_name() const override { return "BottombarItem"; }

    std::string bottomItemId = "-1";
    int64_t bottomItemState = -1;
    int64_t bottomIdx = 0;
    bool isRepairing = false;

    void render_item(const std::string& itemKey, int64_t itemState, int64_t idx);

    // What a press on an open or repairable item leads to (the bar's).
    std::function<void(BottombarItem&)> on_open;
    std::function<void(BottombarItem&)> on_repair;

    BaseButton* button() const { return button_; }
    dl::TextureRect* image() const { return image_; }
    dl::Label* title_label() const { return title_; }
    dl::Label* repair_label() const { return repair_; }

private:
    void on_pressed();

    dl::TextureRect* image_;
    dl::Control* titleBox_;
    dl::Label* title_;
    dl::Label* repair_;
    BaseButton* button_;
};

class Bottombar : public dl::Control {
public:
    Bottombar();
    const char* class_name() const override { return "Bottombar"; }

    // The dialog of a building id (the camp's BottomBarDialogContainer).
    std::function<DialogConatiner*(const std::string& id)> dialog_of;
    // A repairable item was pressed (the repair dialog, once it is built).
    std::function<void(const std::string& id)> on_repair;

    // Removes every item, then makes one per key of the record's bottomMenu.
    void render_bottom_list();
    std::vector<BottombarItem*> items() const;
    BottombarItem* item(const std::string& id) const;

private:
    void open_building(BottombarItem& item);
    dl::Control* holder_;
};
