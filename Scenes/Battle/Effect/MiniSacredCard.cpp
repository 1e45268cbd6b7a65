/*
 * Drags a small card after the finger and keeps track of which equipment slot it would drop on.
 * Pointer moves go through the drag tracker to `follow`; overlaps with slot areas fill
 * `enteredAreaNodeList`, whose last entry is the target written to the panel's drop record.
 * `_process` waits for the press to end, hands that record over and frees the card. Id, type and
 * position must be set before it enters the tree, as `_ready` reads them.
 */
#include "Scenes/Battle/Effect/MiniSacredCard.h"

#include "Components/Card/CardDescTip.h"
#include "Components/Card/SacredCardSprite.h"
#include "ComponentsEffect/JuiceEffects.h"
#include "Scenes/Battle/BottomBar/EquipmentBorderBox.h"
#include "Scenes/Battle/BottomBar/NormalPanel.h"
#include "engine/animation/animation.h"
#include "engine/core/input.h"
#include "engine/physics/collision.h"

MiniSacredCard::MiniSacredCard(const CardDropParts& parts, std::string name)
    : dl::Node2D(std::move(name)), parts_(parts), panel_(parts.normalPanel) {
    image_ = make_child<SacredCardSprite>("SacredCardSprite",
                                          SacredCardSprite::EffectType::EFFECT_BORDER);
    image_->set_scale({CARD_SCALE, CARD_SCALE});
    area_ = make_child<dl::CollisionArea>("Area2D");
    // The card looks at the slots and is seen by nothing.
    area_->set_collision_layer(0);
    // The mask is emptied before its one bit is set, so the area reports nothing but what lies on
    // the slots' layer.
    area_->set_collision_mask(0);
    area_->set_collision_mask_bit(CARD_DROP_LAYER_BIT, true);
    area_->set_monitorable(false);
    area_->make_child<dl::CollisionShape>("CollisionShape2D")->set_rect_size({8, 8});
    sway_ = make_child<JuiceMovement>("JuiceMovement");
    area_->area_entered.connect(this, &MiniSacredCard::on_area_entered);
    area_->area_exited.connect(this, &MiniSacredCard::on_area_exited);
    set_process(true);
    set_process_input(true);
}

void MiniSacredCard::init_mini_card_info(const std::string& cid, const std::string& ctype) {
    cardId = cid;
    cardType = ctype;
    image_->render_card_item(cid, ctype, true);
}

dl::Vec2 MiniSacredCard::screen_position() const {
    return layer_to_canvas(global_position());
}

bool MiniSacredCard::has_hide() const {
    // Measured from the card's position, not its visibility: true while it is still close to where
    // it was picked up.
    return drag_.inside(screen_position());
}

template <class F> void MiniSacredCard::for_each_slot(F&& f) const {
    NormalPanel* panel = panel_.get();
    // The panel may be gone before this card is, for instance when the scene is torn down; then
    // there are no slots to visit.
    if (!panel) return;
    for (NormalControl* c : panel->controls())
        for (EquipmentBorderBox* box : c->slots())
            f(*box);
}

void MiniSacredCard::_ready() {
    pressedPos = screen_position();
    // The drag is measured from the card's own starting point, not from where the finger touched.
    // At distance 0 it counts as not yet moved, hence the hiding below.
    drag_.start(pressedPos);
    hide();
    sway_->init_juice_movement_effect(image_);
    for_each_slot([this](EquipmentBorderBox& box) {
        if (box.can_take(cardType)) box.clips()->play("highlight");
    });
}

void MiniSacredCard::_exit_tree() {
    // The slots are put back here and not at the drop, so that their light and size are undone
    // however the card leaves the tree.
    for_each_slot([](EquipmentBorderBox& box) {
        box.clips()->stop();
        box.clips()->play("RESET");
        box.to_close_amp();
    });
    dl::Node2D::_exit_tree();
}

void MiniSacredCard::follow(dl::Vec2 point) {
    const dl::Vec2 to = canvas_to_layer(point);
    // The sway needs the distance of this move, so it is taken before the position changes;
    // afterwards it would be zero.
    sway_->update_move_velocity(to - global_position());
    set_global_position(to);
    // Checked after the move, so dragging back to the start hides the card again. The description
    // tip, once hidden, is not reopened.
    if (has_hide()) {
        hide();
        return;
    }
    show();
    if (parts_.descTip) parts_.descTip->hide_card_desc_tip();
}

void MiniSacredCard::_input(const dl::InputEvent& event) {
    if (finished_ || !event.is_pointer()) return;
    // Touches other than 0 and 1 are ignored by the tracker.
    if (drag_.feed(event) == dl::DragTracker::Step::Moved) follow(event.position);
}

void MiniSacredCard::mark_target() {
    // The list must not be empty here. The slot entered last wins, and it is recorded even if it
    // cannot take this card; only its growing depends on `can_take`.
    EquipmentBorderBox* target = enteredAreaNodeList.back().areaNode.get();
    if (target) target->set_add_card_info(cardId, cardType);
    for_each_slot([](EquipmentBorderBox& box) { box.to_close_amp(); });
    if (target && target->can_take(cardType)) target->to_start_amp();
}

void MiniSacredCard::on_area_entered(dl::CollisionArea* area) {
    auto* box = area ? dynamic_cast<EquipmentBorderBox*>(area->parent()) : nullptr;
    if (finished_ || !box) return;
    enteredAreaNodeList.push_back({box->eqidx, dl::Ref<EquipmentBorderBox>(box)});
    mark_target();
}

void MiniSacredCard::on_area_exited(dl::CollisionArea* area) {
    auto* box = area ? dynamic_cast<EquipmentBorderBox*>(area->parent()) : nullptr;
    if (finished_ || !box) return;
    for (auto it = enteredAreaNodeList.begin(); it != enteredAreaNodeList.end(); ++it) {
        // With slots 1 and 2 entered in that order, 2 is the target; leaving 2 makes 1 the target
        // again, while leaving 1 keeps 2.
        if (it->eqidx == box->eqidx) {
            enteredAreaNodeList.erase(it);
            break;
        }
    }
    if (!enteredAreaNodeList.empty()) {
        mark_target();
        return;
    }
    // Over no slot at all the record is emptied, so that a release there does not use the last
    // slot touched.
    if (NormalPanel* panel = panel_.get()) panel->clear_sacred_card_cache();
    for_each_slot([](EquipmentBorderBox& box) { box.to_close_amp(); });
}

void MiniSacredCard::_process(double) {
    if (finished_) return;
    NormalPanel* panel = panel_.get();
    if (panel && panel->offer_card_pressed()) return;
    // Set before the drop is handed over, because the card lives on until the queued free and must
    // ignore input and overlaps until then. Without a panel it ends at once, with no drop.
    finished_ = true;
    if (panel) panel->add_sacred_card_from_cache();
    queue_free();
}
