#pragma once
// The hostel (`GUI/Dialog/BottomBarDialogContainer/4005`, content at
// `Bg/Content`): the professions waiting to be recruited, the record's list
// "4005", in four places (two columns, two rows). A place's drink button
// opens the drink modal (`DrinkModal`, a dialog inside the hostel); its OK
// closes the modal and the hostel and starts the profession's recruiting
// dialogue in the camp dialogue, whose good end adds the role. The hostel
// itself changes no record.
//
// A waiting profession without a recruiting dialogue or without a row in
// the unit table shows its place, but its drink button is disabled: there
// is no conversation to start.

#include <array>
#include <functional>
#include <string>

#include "engine/ui/controls.h"

class BaseButton;
class DialogConatiner;
class RoleHeadIcon;
namespace dl {
class RichTextLabel;
}

// One place of the hostel.
class HostelItem : public dl::Control {
public:
    static constexpr double WIDTH = 116;
    static constexpr double HEIGHT = 42;

    HostelItem();
    const char* class_name() const override { return "HostelItem"; }

    std::string roleProfessionId = "-1";
    // Shows a profession, or only the empty background for "-1".
    void render(const std::string& professionId);
    // Whether the profession can be offered a drink (a recruiting dialogue
    // and a unit row).
    bool can_drink() const;

    std::function<void(HostelItem&)> on_drink;

    RoleHeadIcon* head() const { return head_; }
    dl::Label* name_label() const { return name_; }
    dl::Label* desc_label() const { return desc_; }
    BaseButton* drink_button() const { return drink_; }
    dl::TextureRect* empty_bg() const { return empty_; }

private:
    dl::TextureRect* bg_;
    dl::TextureRect* empty_;
    RoleHeadIcon* head_;
    dl::Label* name_;
    dl::Label* desc_;
    BaseButton* drink_;
};

// The drink modal's content (`DrinkModal/Bg/Content`).
class DrinkModalContent : public dl::Control {
public:
    DrinkModalContent();
    const char* class_name() const override { return "DrinkModalContent"; }

    std::string roleProfessionId = "-1";
    void open_drink_modal(const std::string& professionId);
    void attach(DialogConatiner* modal) { modal_ = modal; }

    // OK: the modal and the hostel close, and the recruiting dialogue opens.
    std::function<void(const std::string& professionId)> on_agree;

    dl::RichTextLabel* content_label() const { return text_; }
    BaseButton* ok_button() const { return ok_; }
    BaseButton* cancel_button() const { return cancel_; }

private:
    void on_ok();
    DialogConatiner* modal_ = nullptr;
    dl::RichTextLabel* text_;
    BaseButton* ok_;
    BaseButton* cancel_;
};

class HostelContent : public dl::Control {
public:
    static constexpr int PLACES = 4;
    static constexpr dl::Rect2 PANEL{{16, 12}, {256, 124}};

    HostelContent();
    const char* class_name() const override { return "HostelContent"; }

    // The dialog this content stands in; its opening rebuilds the places.
    void attach(DialogConatiner* dialog);
    // Opens a camp dialogue by id (the camp's dialogue player).
    std::function<void(const std::string& dialogueId)> open_dialogue;

    // Labels and places from the record's list "4005".
    void render_hostel();
    void agree_drink(const std::string& professionId);

    dl::Label* number_label() const { return number_; }
    dl::Label* desc_label() const { return desc_; }
    HostelItem* place(int i) const;
    DialogConatiner* drink_modal() const { return modal_; }
    DrinkModalContent* drink() const { return drink_; }

private:
    DialogConatiner* dialog_ = nullptr;
    dl::Label* number_;
    dl::Label* desc_;
    dl::Control* places_;
    DialogConatiner* modal_;
    DrinkModalContent* drink_;
};
