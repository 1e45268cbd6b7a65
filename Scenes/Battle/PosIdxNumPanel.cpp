/*
 * Builds one digit node per slot and side up front, and from then on only places and scales them.
 * Showing and hiding share one routine: it puts the digits at their slots' present lane x, then
 * tweens their scale, so a view offset changed between two calls is picked up by the next one.
 */
#include "Scenes/Battle/PosIdxNumPanel.h"

#include <string>

#include "Components/Common/Build.h"
#include "Components/Common/Theme.h"
#include "Scripts/Global/Utils.h"
#include "engine/animation/tween.h"
#include "engine/ui/controls.h"

PosIdxNumPanel::PosIdxNumPanel(int layer) : dl::CanvasLayer("PosIdxNumPanel", layer) {
    set_follow_camera(true);
    for (bool enemy : {false, true}) {
        for (int i = 1; i <= 5; ++i) {
            auto* n =
                make_child<dl::Node2D>(std::string(enemy ? "Enemy" : "Role") + std::to_string(i));
            n->set_scale({0, 0});
            auto* l = build::plain_label(n, "Label", std::to_string(i), {-2, -4});
            l->set_modulate(enemy ? dl::Color{1, 0.75, 0.7, 1} : dl::Color{0.8, 1, 0.75, 1});
            l->set_outline_color(theme::SCENE_TEXT_OUTLINE);
            nums_.push_back({enemy, i, n});
        }
    }
    tween_ = make_child<dl::Tween>("Tween");
}

void PosIdxNumPanel::scale_to(double s) {
    // Without an offset source the slots are placed for an offset of 0.
    const double offset = viewOffset_ ? viewOffset_() : 0.0;
    Utils utils;
    for (const Num& n : nums_) {
        n.node->set_position({utils.get_fight_idx_real_posi(n.isEnemy, n.posIdx, offset), NUM_Y});
        tween_->ui(n.node, "scale", dl::Vec2{s, s}, TIME);
    }
    tween_->start();
}

void PosIdxNumPanel::show_posidx_num() {
    scale_to(1);
}

void PosIdxNumPanel::hide_posidx_num() {
    scale_to(0);
}
