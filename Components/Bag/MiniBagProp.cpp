/*
 * Moves a dragged prop's icon with the pointer, tells the owner which cell is under it, and
 * completes or drops the drag when the press ends. init_mini_prop_info() has to run before the
 * icon enters the screen, because _ready() looks up the owner and writes the source into its
 * cache. After that, pointer events move the icon, area signals keep the list of entered cells and
 * the owner's target up to date, and _process() watches the owner's currentSelectPropIdx for the
 * release. The finished_ flag closes all these paths once the drag has ended.
 */
#include "Components/Bag/MiniBagProp.h"

#include "Components/Bag/PropDrag.h"
#include "Components/Common/WidgetSupport.h"
#include "ComponentsEffect/JuiceEffects.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/physics/collision.h"
#include "engine/render/sprite.h"

MiniBagProp::MiniBagProp(std::string name) : dl::Node2D(std::move(name)) {
    image_ = make_child<dl::Sprite>("Sprite");
    area_ = make_child<dl::CollisionArea>("Area2D");
    // The icon looks at the drop cells and is seen by nothing.
    area_->set_collision_layer(0);
    // The mask is emptied first, so the drop layer's bit is the one layer the icon looks at.
    area_->set_collision_mask(0);
    area_->set_collision_mask_bit(PROP_DROP_LAYER_BIT, true);
    area_->set_monitorable(false);
    auto* shape = area_->make_child<dl::CollisionShape>("CollisionShape2D");
    shape->set_rect_size({8, 8});
    sway_ = make_child<JuiceMovement>("JuiceMovement");
    area_->area_entered.connect(this, &MiniBagProp::on_area_entered);
    area_->area_exited.connect(this, &MiniBagProp::on_area_exited);
    set_process(true);
    set_process_input(true);
}

void MiniBagProp::init_mini_prop_info(dl::CanvasItem* descTip, const std::string& sourceKind,
                                      const std::string& propId, int sourceIdx,
                                      PropDragOwner* dragOwner) {
    PropDescTipNode = descTip;
    // The owner is a node of the screen: held by a handle, so a shop that
    // closes under the drag is seen as gone.
    owner_ = dynamic_cast<dl::Node*>(dragOwner);
    sourceType = sourceKind;
    bagPropId = propId;
    itemIdx = sourceIdx;
    image_->set_texture_path("Assets/Images/GUI/bag/SacredProps/" + propId);
    setUp_ = true;
}

// The tracker's start point, pointer events and the distance test all use canvas pixels, so the
// icon's own layer position is converted before it is compared.
dl::Vec2 MiniBagProp::screen_position() const {
    return layer_to_canvas(global_position());
}

bool MiniBagProp::has_hide() const {
    return drag_.inside(screen_position());
}

PropDragOwner* MiniBagProp::owner() const {
    return dynamic_cast<PropDragOwner*>(owner_.get());
}

void MiniBagProp::_ready() {
    currentScene = dl::rec_str(widget_support::game_record(), "scene", "home");
    // The icon must already be at its pick-up point when it enters the screen, since the 10 px are
    // measured from here.
    pressedPos = screen_position();
    drag_.start(pressedPos);
    hide();
    sway_->init_juice_movement_effect(image_);
    // An icon that was not set up stays hidden and idle: input and processing test the same flag.
    if (!setUp_) return;

    PropDragOwner* o = owner();
    if (!o) {
        dl::log::error(dl::str("[MiniBagProp] no shop owns the dragged prop ", bagPropId,
                               " (scene ", currentScene, ")"));
        finished_ = true;
        queue_free();
        return;
    }
    o->selectInfoCache["sourceType"] = sourceType;
    o->selectInfoCache["currentIdx"] = itemIdx;
}

// Expects a living owner, which _input() checks just before the call.
void MiniBagProp::follow(dl::Vec2 point) {
    PropDragOwner* o = owner();
    const dl::Vec2 to = canvas_to_layer(point);
    // The step is measured before the icon moves, as it would be zero afterwards. From (100, 50)
    // to (106, 50) the sway gets (6, 0).
    sway_->update_move_velocity(to - global_position());
    set_global_position(to);
    // Tested after the move, so icon and source picture swap at the 10 px line, and swap back if
    // the pointer returns.
    if (has_hide()) {
        hide();
        o->show_or_hide_select_item_icon(true);
    } else {
        show();
        o->show_or_hide_select_item_icon(false);
        if (dl::CanvasItem* tip = PropDescTipNode.get()) tip->hide();
    }
}

void MiniBagProp::_input(const dl::InputEvent& event) {
    if (!setUp_ || finished_ || !owner() || !event.is_pointer()) return;
    // Touches other than 0 and 1 are ignored by the tracker.
    if (drag_.feed(event) == dl::DragTracker::Step::Moved) follow(event.position);
}

// A cell's area is its direct child, so the parent is the cell; areas of anything else give null
// and are turned down by accepts().
PropDropCell* MiniBagProp::cell_of(dl::CollisionArea* area) {
    return area ? dynamic_cast<PropDropCell*>(area->parent()) : nullptr;
}

bool MiniBagProp::accepts(const PropDropCell* cell) const {
    // A prop is never dropped on its own side, nor on a locked cell.
    return cell && cell->sourceType != sourceType && !cell->is_locked();
}

void MiniBagProp::on_area_entered(dl::CollisionArea* area) {
    PropDropCell* cell = cell_of(area);
    PropDragOwner* o = owner();
    if (finished_ || !o || !accepts(cell)) return;
    enteredAreaNodeList.push_back(dl::Record{{"idx", cell->selfIdx}});
    o->set_select_prop_cache(static_cast<int>(dl::rec_int(enteredAreaNodeList.back(), "idx", -1)),
                             sourceType);
}

// Uses the same test as entering, so cells that were not added are skipped. If cell 2 and then
// cell 3 were entered, leaving 3 makes 2 the target again, while leaving 2 keeps 3.
void MiniBagProp::on_area_exited(dl::CollisionArea* area) {
    PropDropCell* cell = cell_of(area);
    PropDragOwner* o = owner();
    if (finished_ || !o || !accepts(cell)) return;
    for (size_t i = 0; i < enteredAreaNodeList.size(); ++i) {
        if (dl::rec_int(enteredAreaNodeList[i], "idx", -1) == cell->selfIdx) {
            enteredAreaNodeList.erase(enteredAreaNodeList.begin() + static_cast<long>(i));
            break;
        }
    }
    // Overlapping cells: the most recently entered one that is still under
    // the icon is the target.
    if (enteredAreaNodeList.empty())
        o->clear_select_prop_cache();
    else
        o->set_select_prop_cache(
            static_cast<int>(dl::rec_int(enteredAreaNodeList.back(), "idx", -1)), sourceType);
}

void MiniBagProp::_process(double) {
    if (!setUp_ || finished_) return;
    PropDragOwner* o = owner();
    if (!o) {
        // The shop closed under the drag: nothing to complete.
        finished_ = true;
        queue_free();
        return;
    }
    // The owner holds the pressed cell's index here while the press lasts; -1 means it was
    // released.
    if (o->currentSelectPropIdx != -1) return;
    // Set before the owner is called, so area signals or input raised by those calls cannot change
    // the target any more.
    finished_ = true;
    dl::Ref<MiniBagProp> self(this);
    // The source picture returns first, whether the release turns out to be a tap or a drop.
    o->show_or_hide_select_item_icon(true);
    // The call above may have closed the shop, so the handle is asked again before the raw pointer
    // is used further.
    if (!owner()) {
        if (self) queue_free();
        return;
    }
    // Released 6 px from the pick-up point, the press was a tap and the target is cleared; at 30
    // px the owner completes the drop.
    if (has_hide())
        o->clear_select_prop_cache();
    else
        o->add_prop_from_cache();
    if (self) queue_free();
}
