#pragma once
// The loading overlay: a global layer above every screen with two covers, a
// line that sweeps across the screen and a circle that closes on a point.
// "MaskIn" covers the screen and then says so (`show_load_end`); "MaskOut"
// uncovers the new screen and says so (`hide_load_end`).

#include <memory>
#include <string>

#include "Scripts/Global/Layers.h"
#include "Scripts/Global/LoadCover.h"
#include "engine/render/canvas_item.h"

namespace dl {
class AnimationPlayer;
}

// The line cover: an opaque band with a slanted leading edge.
class LineMaskRect : public dl::Control {
public:
    static constexpr double SLANT = 40;
    explicit LineMaskRect(std::string name) : dl::Control(std::move(name)) {}
    void _draw(const dl::DrawState& state) override;
    dl::Color color{0.07, 0.07, 0.09, 1};
};

// The circle cover: opaque everywhere outside the circle of its child
// `Circle` (a square whose size, pivot and scale give the circle).
class CircleMaskRect : public dl::Control {
public:
    explicit CircleMaskRect(std::string name) : dl::Control(std::move(name)) {}
    void _draw(const dl::DrawState& state) override;
    // Centre and radius of the open circle, in this mask's coordinates.
    dl::Vec2 circle_centre() const;
    double circle_radius() const;
    dl::Color color{0.07, 0.07, 0.09, 1};
};

class LoadScene : public dl::CanvasLayer, public LoadCover {
public:
    static constexpr int LAYER = LAYER_LOADING;
    static constexpr double CLIP_TIME = 0.45;

    LoadScene();
    const char* class_name() const override { return "LoadScene"; }

    std::string currentAnimType = "line";
    dl::Vec2 currentAnimPosi;

    void show_load(const std::string& animType = "line", dl::Vec2 posi = {});
    void hide_load(std::unique_ptr<dl::Node> node);
    void set_load_progress(double prog);

    // The cover the screen switch uses (Scripts/Global/LoadCover.h).
    void cover_screen(const std::string& animType, dl::Vec2 posi) override {
        show_load(animType, posi);
    }
    void uncover_screen(std::unique_ptr<dl::Node> screen) override { hide_load(std::move(screen)); }
    void show_progress(double prog) override { set_load_progress(prog); }
    dl::Signal<>& covered() override { return show_load_end; }
    dl::Signal<>& uncovered() override { return hide_load_end; }

    // The cover is complete ("MaskIn" at its last key): the screen may go.
    dl::Signal<> show_load_end{this, "show_load_end"};
    // The uncover has ended ("MaskOut" at its last key).
    dl::Signal<> hide_load_end{this, "hide_load_end"};

    // Steps the clips call at their first and last keys.
    void _mask_in_anim_start();
    void _mask_in_anim_end();
    void _mask_out_anim_start();
    void _mask_out_anim_end();

    LineMaskRect* LineMask() const { return line_; }
    CircleMaskRect* CircleMask() const { return circle_mask_; }
    dl::Control* Circle() const { return circle_; }
    dl::AnimationPlayer* player() const { return player_; }

private:
    void build_clips();
    double width() const;

    dl::Control* root_;
    LineMaskRect* line_;
    CircleMaskRect* circle_mask_;
    dl::Control* circle_;
    dl::AnimationPlayer* player_;
};
