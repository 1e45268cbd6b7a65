/*
 * Scrolls a row of background pieces sideways and renews them as they run out. _ready measures the
 * spacing of the pieces laid by the constructor, move_to_pos gives each piece its own tween entry,
 * and the completion handler swaps at most one piece that has gone too far left for a fresh one.
 */
#include "Scenes/Battle/FireFlyBgContainer.h"

#include <memory>
#include <vector>

#include "ComponentsEffect/FireFlyBackgroundEffect.h"
#include "engine/animation/tween.h"

FireFlyBgContainer::FireFlyBgContainer() : dl::Control("FireFlyBgContainer") {
    set_anchors_full_rect();
    set_mouse_filter(dl::MouseFilter::Ignore);
    effect_ = make_child<dl::Node2D>("Effect");
    for (int i = 0; i < PIECES; ++i) {
        auto* piece = effect_->add(std::make_unique<FireFlyBackgroundEffect>(nextPattern_++));
        piece->set_position({FireFlyBackgroundEffect::WIDTH * i, 0});
    }
    tween_ = make_child<dl::Tween>("Tween");
    tween_->tween_all_completed.connect(this, &FireFlyBgContainer::_on_tween_all_completed);
}

void FireFlyBgContainer::_ready() {
    std::vector<dl::Node2D*> items;
    for (const auto& c : effect_->children())
        if (auto* n = dynamic_cast<dl::Node2D*>(c.get())) items.push_back(n);
    posDistance = items.size() >= 2 ? items[1]->position().x - items[0]->position().x : 0.0;
}

void FireFlyBgContainer::move_to_pos(double offsetPosX, double tweenTime) {
    for (const auto& c : effect_->children()) {
        auto* n = dynamic_cast<dl::Node2D*>(c.get());
        if (!n) continue;
        const double x = n->position().x;
        tween_->interpolate_property(n, "position:x", x, x - offsetPosX, tweenTime,
                                     dl::Trans::Linear, dl::Ease::InOut);
    }
    tween_->start();
}

void FireFlyBgContainer::_on_tween_all_completed() {
    dl::Node2D* gone = nullptr;
    for (const auto& c : effect_->children()) {
        auto* n = dynamic_cast<dl::Node2D*>(c.get());
        if (n && n->position().x < -posDistance) {
            // Only noted here and removed after the loop, so the child list does not change while
            // it is being iterated.
            gone = n;
            break;
        }
    }
    if (!gone) return;
    // Read before the piece is freed. With a spacing of 100 and a move of 120 the pieces end at
    // -120 and -20; the new one goes to 200 - 120 = 80, exactly one spacing after the survivor.
    const double x = gone->position().x;
    gone->remove_and_queue_free();
    auto* piece = effect_->add(std::make_unique<FireFlyBackgroundEffect>(nextPattern_++));
    piece->set_position({2 * posDistance + x, 0});
}
