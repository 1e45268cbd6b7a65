#pragma once
// The slot numbers over the lane (`GUI/PosIdxNumPanel`): "1" to "5" over
// each side's slots, shown while the player holds a skill so the slots a
// skill names can be read off. They grow from nothing (scale 0) to full size
// and back over 0.2 s, cubic ease-out; between holds they stay at scale 0.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/canvas_item.h"

namespace dl {
class Tween;
}

class PosIdxNumPanel : public dl::CanvasLayer {
public:
    static constexpr double NUM_Y = 90;
    static constexpr double TIME = 0.2;

    explicit PosIdxNumPanel(int layer);
    const char* class_name() const override { return "PosIdxNumPanel"; }

    void set_view_offset_source(std::function<double()> source) { viewOffset_ = std::move(source); }
    void show_posidx_num();
    void hide_posidx_num();
    struct Num {
        bool isEnemy;
        int64_t posIdx;
        dl::Node2D* node;
    };
    const std::vector<Num>& nums() const { return nums_; }

private:
    void scale_to(double s);

    std::function<double()> viewOffset_;
    std::vector<Num> nums_;
    dl::Tween* tween_;
};
