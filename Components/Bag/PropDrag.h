#pragma once
// The two sides of dragging a prop between a shop's shelf and the bag.
//
// `PropDropCell` is a cell that a dragged prop icon can be dropped on: the
// bag's cells (source kind "bag") and the shelf cells of the two shops
// ("shop"). It carries a collision area on the drop layer, which the icon's
// own area overlaps, and the highlight and enlarge operations the owner
// uses on the target.
//
// `PropDragOwner` is the dialog content that owns a drag (the run's shop and
// the camp's preparation shop): the icon reads and writes its drag cache and
// calls its four operations; the owner buys or sells.

#include <string>

#include "engine/core/record.h"
#include "engine/render/canvas_item.h"

namespace dl {
class CollisionArea;
class CollisionShape;
class Tween;
} // namespace dl

// The collision layer bit of drop cells; the dragged icon's area looks at it.
inline constexpr int PROP_DROP_LAYER_BIT = 9;

class PropDropCell : public dl::Control {
public:
    static constexpr double AMPLIFY_SCALE = 1.15;
    static constexpr double AMPLIFY_TIME = 0.25;

    PropDropCell(std::string name, std::string sourceType, int selfIdx);
    const char* class_name() const override { return "PropDropCell"; }

    // "bag" or "shop": the kind of side the cell stands on.
    std::string sourceType;
    // The cell's index on its side, fixed in the layout.
    int selfIdx = 0;
    // The slot type last shown ("normal" or "lock"); a cell never shown is
    // not locked.
    std::string selfType;

    bool is_locked() const { return selfType == "lock"; }

    // Frame images of a lit and an unlit cell.
    virtual void on_high_light_prop_border() = 0;
    virtual void off_high_light_prop_border() = 0;
    // The cell's scale from its present scale to 1.15 / 1 over 0.25 s.
    void on_amplify_prop_item();
    void off_amplify_prop_item();

    dl::CollisionArea* area() const { return area_; }

protected:
    void _resized() override;

private:
    void amplify_to(double s);
    dl::CollisionArea* area_;
    dl::CollisionShape* shape_;
    dl::Tween* scale_tween_;
};

// The owner's side of a drag. Both shops keep the same two fields.
class PropDragOwner {
public:
    virtual ~PropDragOwner() = default;

    // {sourceType, currentIdx, toIdx}, initially {"shop", -1, -1}.
    dl::Record selectInfoCache = initial_select_info();
    // The index of the cell whose press is still held, -1 when none.
    int currentSelectPropIdx = -1;

    static dl::Record initial_select_info() {
        return dl::Record{{"sourceType", "shop"}, {"currentIdx", -1}, {"toIdx", -1}};
    }

    // Makes the cell at `idx` of the side opposite `sourceType` the target.
    virtual void set_select_prop_cache(int idx, const std::string& sourceType) = 0;
    // Clears the target's light and size, and `toIdx`.
    virtual void clear_select_prop_cache() = 0;
    // Completes the drop onto the target, if there is one.
    virtual void add_prop_from_cache() = 0;
    // Shows or hides the prop image of the source cell.
    virtual void show_or_hide_select_item_icon(bool isShow) = 0;
};
