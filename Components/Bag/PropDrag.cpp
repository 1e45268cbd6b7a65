#include "Components/Bag/PropDrag.h"

#include "engine/animation/tween.h"
#include "engine/physics/collision.h"

PropDropCell::PropDropCell(std::string name, std::string sourceType_, int selfIdx_)
    : dl::Control(std::move(name)), sourceType(std::move(sourceType_)), selfIdx(selfIdx_) {
    area_ = make_child<dl::CollisionArea>("Area2D");
    // The cell is seen by the dragged icon; it looks at nothing itself.
    area_->set_collision_layer(0);
    area_->set_collision_layer_bit(PROP_DROP_LAYER_BIT, true);
    area_->set_collision_mask(0);
    area_->set_monitoring(false);
    shape_ = area_->make_child<dl::CollisionShape>("CollisionShape2D");
    scale_tween_ = make_child<dl::Tween>("ScaleTween");
}

void PropDropCell::_resized() {
    dl::Control::_resized();
    // The area covers the cell, centred on it; the cell swells around its middle.
    area_->set_position(size() * 0.5);
    shape_->set_rect_size(size());
    set_pivot_offset(size() * 0.5);
}

void PropDropCell::amplify_to(double s) {
    scale_tween_->remove_all();
    scale_tween_->interpolate_property(this, "scale", scale(), dl::Vec2{s, s}, AMPLIFY_TIME,
                                       dl::Trans::Cubic, dl::Ease::Out);
    scale_tween_->start();
}

void PropDropCell::on_amplify_prop_item() {
    amplify_to(AMPLIFY_SCALE);
}

void PropDropCell::off_amplify_prop_item() {
    amplify_to(1.0);
}
