#pragma once
// The small prop icon that follows the finger while a prop is dragged
// between a shop's shelf and the bag. Its owner (the run's shop or the
// camp's preparation shop) creates it on the pressed cell's image, sets it
// up and adds it to the layer that holds its dialogs; the icon tells the
// owner which cell lies under it and hands the drop over when the press
// ends. The owner hands itself in when it sets the icon up (it is the
// content node of its shop dialog: "PrepareShopDialog/Bg/Content" at the
// camp, "Dialog/BusinessDialog/Bg/Content" under "GUI" in a battle), so no
// name path leads to it; an icon set up without an owner logs an error and
// frees itself.
//
// Drags follow touch indices 0 and 1; while the icon is less than 10 px
// from the pick-up point it stays hidden and the source cell keeps its
// image (a release there is a tap, not a drop). An owner that closes under
// the drag ends it with `cancel_drag`: no drop, the source cell shows its
// prop again, the target is cleared and the icon goes at once.

#include <string>

#include "engine/core/record.h"
#include "engine/input/drag.h"
#include "engine/render/canvas_item.h"

namespace dl {
class CollisionArea;
class Sprite;
} // namespace dl
class JuiceMovement;
class PropDragOwner;
class PropDropCell;

class MiniBagProp : public dl::Node2D {
public:
    static constexpr double HIDE_RADIUS = 10;

    explicit MiniBagProp(std::string name = "MiniBagProp");
    const char* class_name() const override { return "MiniBagProp"; }

    // The description tip hidden once the icon moves (empty until set up).
    dl::Ref<dl::CanvasItem> PropDescTipNode;
    std::string sourceType = "bag";
    std::string bagPropId;
    int itemIdx = -1;
    std::string currentScene;
    // Screen position when the icon entered the screen: the pick-up point.
    dl::Vec2 pressedPos;
    // {idx: selfIdx} of the cells under the icon, in the order entered.
    dl::Record enteredAreaNodeList = dl::Record::array();

    // Stores the tip, the source kind, the prop id, the source index and
    // the owner (a node of the screen that implements PropDragOwner), and
    // shows the prop's image. The owner calls it before adding the icon.
    void init_mini_prop_info(dl::CanvasItem* descTip, const std::string& sourceKind,
                             const std::string& propId, int sourceIdx, PropDragOwner* dragOwner);
    // Whether the icon is still less than 10 px from the pick-up point.
    bool has_hide() const;
    // Ends the drag without a drop (see the file's comment).
    void cancel_drag();

    // The owner handed in, while it lives, or null.
    PropDragOwner* owner() const;
    dl::Sprite* image() const { return image_; }
    dl::CollisionArea* area() const { return area_; }
    JuiceMovement* sway() const { return sway_; }
    // The icon's position in screen (canvas) pixels.
    dl::Vec2 screen_position() const;

    void _ready() override;
    void _input(const dl::InputEvent& event) override;
    void _process(double delta) override;

private:
    static PropDropCell* cell_of(dl::CollisionArea* area);
    bool accepts(const PropDropCell* cell) const;
    void on_area_entered(dl::CollisionArea* area);
    void on_area_exited(dl::CollisionArea* area);
    void follow(dl::Vec2 point);

    dl::Sprite* image_;
    dl::CollisionArea* area_;
    JuiceMovement* sway_;
    dl::DragTracker drag_{HIDE_RADIUS};
    dl::Ref<dl::Node> owner_;
    bool setUp_ = false;
    bool finished_ = false;
};
