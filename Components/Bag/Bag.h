#pragma once
// The grid of the six bag slots and its cells. At the camp (the game
// record's scene "home") it shows the camp's bag, `battleBagData` of the game
// record; in a battle the run's bag, `bagData` of the battle-run record.
// Presses on the cells are passed on as the bag's own signals; the owner
// decides what they do (aim a prop in a fight, start a drag in a shop).

#include <string>
#include <vector>

#include "Components/Bag/PropDrag.h"
#include "Components/Common/WidgetSupport.h"
#include "engine/ui/controls.h"

namespace dl {
class AnimationPlayer;
class TextureButton;
} // namespace dl

class BagItem : public PropDropCell {
public:
    static constexpr double CELL_SIZE = 20;

    explicit BagItem(int selfIdx, std::string name = "");
    const char* class_name() const override { return "BagItem"; }

    // The prop shown, "-1" when none.
    std::string sacredPropId = "-1";

    // Stores the slot type and prop id and shows them: the lock overlay
    // exactly when the type is "lock", the prop's image unless the id is "-1".
    // An id without a row in the battle-prop table shows an empty cell (and
    // is held as "-1"), with one error.
    void render_bag_prop(const std::string& type, const std::string& battlePropId);

    void on_high_light_prop_border() override;
    void off_high_light_prop_border() override;

    dl::TextureRect* border() const { return border_; }
    dl::TextureRect* prop_image() const { return prop_; }
    dl::TextureRect* lock_overlay() const { return lock_; }
    dl::TextureButton* button() const { return button_; }

    dl::Signal<int, std::string> bag_item_press_down{this, "bag_item_press_down"};
    dl::Signal<int, std::string> bag_item_press_up{this, "bag_item_press_up"};
    dl::Signal<int, std::string> bag_item_pressed{this, "bag_item_pressed"};

private:
    dl::TextureRect* border_;
    dl::TextureRect* prop_;
    dl::TextureRect* lock_;
    dl::TextureButton* button_;
    widget_support::BadIdReport bad_;
};

class Bag : public dl::Control {
public:
    static constexpr int CELL_COUNT = 6;

    explicit Bag(std::string name = "Bag");
    const char* class_name() const override { return "Bag"; }

    // "home" until the bag enters the screen, then the game record's scene.
    std::string currentScene = "home";

    // Shows every slot of the source in its cell; with `hasPlayAnim` the bag
    // then squashes (clip "squish"). A cell without a slot in the source
    // shows a locked empty cell.
    void render_bag_item(bool hasPlayAnim = false);
    // The cell at an index, or null.
    BagItem* get_bag_item_node(int idx) const;
    // The slots the bag shows now (a copy; an empty list when none).
    dl::Record source_slots() const;

    dl::NinePatchRect* background() const { return bg_; }
    dl::AnimationPlayer* animation_player() const { return player_; }

    dl::Signal<int, std::string> press_down{this, "press_down"};
    dl::Signal<int, std::string> press_up{this, "press_up"};
    dl::Signal<int, std::string> bag_pressed{this, "bag_pressed"};

    void _ready() override;
    void _process(double delta) override;

private:
    dl::NinePatchRect* bg_;
    std::vector<BagItem*> cells_;
    dl::AnimationPlayer* player_;
    bool warned_extra_ = false;
};
