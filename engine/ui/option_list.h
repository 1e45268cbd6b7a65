#pragma once
// A button that shows the chosen entry of a list and, when clicked, opens
// the list in a popup drawn above every layer. Each entry has a text (a
// translation key unless auto-translation is off) and a whole-number id.
//
// `item_selected(index)` is sent when the player picks an entry (also the
// one already chosen); choosing from code (select, select_by_id) sends
// nothing. A press outside the popup, the cancel action, disabling or
// hiding the list closes the popup without a choice.

#include <string>
#include <vector>

#include "engine/ui/button.h"

namespace dl {

class OptionList : public Button {
public:
    // The popup's layer: above every layer the game uses.
    static constexpr int POPUP_LAYER = 1 << 20;

    explicit OptionList(std::string name = "OptionList");
    ~OptionList() override;
    const char* class_name() const override { return "OptionList"; }

    // Adds an entry and gives its index; an id below 0 takes the index.
    int add_item(std::string text, int id = -1);
    void clear();
    int item_count() const { return static_cast<int>(items_.size()); }
    // The entry's text as given ("" for an index out of range).
    const std::string& item_text(int index) const;
    // The entry's text as shown (translated).
    std::string item_shown_text(int index) const;
    int item_id(int index) const;  // -1 for an index out of range
    int index_of_id(int id) const; // -1 when no entry has it

    int selected() const { return selected_; }
    int selected_id() const { return item_id(selected_); }
    // Chooses an entry from code (-1: none); an index out of range is logged
    // and changes nothing.
    void select(int index);
    // False (and a warning) when no entry has the id.
    bool select_by_id(int id);

    // The entries' texts are translation keys (on by default).
    bool items_translated() const { return translate_; }
    void set_items_translated(bool on);

    bool is_open() const { return popup_ != 0; }
    void open_popup();
    void close_popup();
    // The popup's panel (null while closed), for tests and looks.
    Control* popup_panel() const;

    void set_disabled(bool d) override;

    Signal<int> item_selected{this, "item_selected"};

    Vec2 content_min_size() const override;
    void _draw(const DrawState& state) override;
    void _notification(int what) override;
    void _exit_tree() override;

private:
    struct Item {
        std::string text;
        int id;
    };
    void refresh_text();
    void picked(int index);

    std::vector<Item> items_;
    int selected_ = -1;
    bool translate_ = true;
    ObjectId popup_ = 0;
};

} // namespace dl
