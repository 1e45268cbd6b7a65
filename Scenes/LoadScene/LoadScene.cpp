/*
 * Draws the two covers row by row and drives them with a pair of clips. show_load stores the kind
 * and point of the cover and plays "MaskIn", whose first key sets up and shows one mask and whose
 * last key emits show_load_end. The mask then stays up until hide_load plays "MaskOut", which
 * moves whichever mask is still visible, hides both and emits hide_load_end. The kind and the
 * circle's place are therefore set on the way in and reused on the way out.
 */
#include "Scenes/LoadScene/LoadScene.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animation.h"
#include "engine/core/scene_tree.h"
#include "engine/render/renderer.h"

using dl::Vec2;

void LineMaskRect::_draw(const dl::DrawState& state) {
    if (!state.renderer) return;
    const Vec2 s = size();
    // Body right of the slant, then the slanted edge row by row.
    state.renderer->fill_rect(state.transform, {{SLANT, 0}, {s.x - SLANT, s.y}},
                              color * state.modulate);
    for (int y = 0; y < static_cast<int>(s.y); ++y) {
        // The edge is taken at the middle of the row: at height 162 the top row starts at about x
        // = 39.9 and the bottom row at about 0.1, so the band is longest at its foot.
        double x0 = SLANT * (1.0 - (y + 0.5) / s.y);
        state.renderer->fill_rect(state.transform, {{x0, double(y)}, {SLANT - x0, 1}},
                                  color * state.modulate);
    }
}

Vec2 CircleMaskRect::circle_centre() const {
    auto* c = dynamic_cast<dl::Control*>(get_node_or_null("Circle"));
    if (!c) return size() * 0.5;
    return c->position() + c->pivot_offset();
}

double CircleMaskRect::circle_radius() const {
    auto* c = dynamic_cast<dl::Control*>(get_node_or_null("Circle"));
    if (!c) return 0;
    // The scale the clip animates is what opens and closes the circle; a scale of 0 gives radius
    // 0.
    return c->size().x * 0.5 * std::abs(c->scale().x);
}

void CircleMaskRect::_draw(const dl::DrawState& state) {
    if (!state.renderer) return;
    const Vec2 s = size();
    const Vec2 c = circle_centre();
    const double r = circle_radius();
    const dl::Color col = color * state.modulate;
    for (int y = 0; y < static_cast<int>(std::ceil(s.y)); ++y) {
        double dy = y + 0.5 - c.y;
        // Rows the circle does not reach are filled whole. The test also keeps the root below from
        // a negative number, and with radius 0 it holds for each row, which is the complete cover.
        if (std::abs(dy) >= r) {
            state.renderer->fill_rect(state.transform, {{0, double(y)}, {s.x, 1}}, col);
            continue;
        }
        // Half the width of the opening in this row. With centre (100, 81) and radius 50, row 120
        // has dy 39.5 and dx about 30.7, so the fill leaves x 69.3 to 130.7 open.
        double dx = std::sqrt(r * r - dy * dy);
        // The circle may reach past the mask's sides; clamping keeps both fills inside it.
        double left = std::clamp(c.x - dx, 0.0, s.x), right = std::clamp(c.x + dx, 0.0, s.x);
        if (left > 0) state.renderer->fill_rect(state.transform, {{0, double(y)}, {left, 1}}, col);
        if (right < s.x)
            state.renderer->fill_rect(state.transform, {{right, double(y)}, {s.x - right, 1}}, col);
    }
}

LoadScene::LoadScene() : dl::CanvasLayer("LoadScene", LAYER) {
    set_pause_mode(dl::PauseMode::Process);
    root_ = make_child<dl::Control>("Root");
    root_->set_mouse_filter(dl::MouseFilter::Ignore);
    line_ = root_->make_child<LineMaskRect>("LineMask");
    circle_mask_ = root_->make_child<CircleMaskRect>("CircleMask");
    circle_ = circle_mask_->make_child<dl::Control>("Circle");
    circle_->set_mouse_filter(dl::MouseFilter::Ignore);
    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    line_->hide();
    circle_mask_->hide();
}

double LoadScene::width() const {
    if (dl::SceneTree* t = tree()) return t->canvas_size().x;
    return 288;
}

// Runs before each play, so the tracks and the sizes fit the canvas of that moment. At width 288
// the band travels from -328 to 0 on the way in and from -40 to 288 on the way out.
void LoadScene::build_clips() {
    // The clips follow the width of the visible canvas, which may change.
    const double w = width(), h = 162, slant = LineMaskRect::SLANT;
    root_->set_position({0, 0});
    root_->set_size({w, h});
    line_->set_size({w + slant, h});
    circle_mask_->set_position({0, 0});
    circle_mask_->set_size({w, h});

    auto in = std::make_shared<dl::Animation>("MaskIn", CLIP_TIME);
    // Mirrored, the band's body is on its left: it covers at x = 0.
    in->value_track("Root/LineMask", "position:x")
        .key(0, -(w + slant), dl::Trans::Cubic, dl::Ease::InOut)
        .key(CLIP_TIME, 0.0);
    in->value_track("Root/CircleMask/Circle", "scale")
        .key(0, Vec2{1, 1}, dl::Trans::Cubic, dl::Ease::In)
        .key(CLIP_TIME, Vec2{0, 0});
    in->method_track(".").call(0, [this] { _mask_in_anim_start(); }).call(CLIP_TIME, [this] {
        _mask_in_anim_end();
    });
    auto out = std::make_shared<dl::Animation>("MaskOut", CLIP_TIME);
    // Unmirrored, the body is right of the slant: it covers at x = -slant
    // and sweeps on to the right.
    out->value_track("Root/LineMask", "position:x")
        .key(0, -slant, dl::Trans::Cubic, dl::Ease::InOut)
        .key(CLIP_TIME, w);
    out->value_track("Root/CircleMask/Circle", "scale")
        .key(0, Vec2{0, 0}, dl::Trans::Cubic, dl::Ease::Out)
        .key(CLIP_TIME, Vec2{1, 1});
    out->method_track(".").call(0, [this] { _mask_out_anim_start(); }).call(CLIP_TIME, [this] {
        _mask_out_anim_end();
    });
    player_->add_animation(in);
    player_->add_animation(out);
}

void LoadScene::show_load(const std::string& animType, Vec2 posi) {
    // Stored before the clip plays, because its first key reads both.
    currentAnimType = animType;
    currentAnimPosi = posi;
    build_clips();
    player_->stop();
    player_->play("MaskIn");
}

void LoadScene::hide_load(std::unique_ptr<dl::Node> node) {
    build_clips();
    // Whatever the circle's last frame was, the uncover starts covered.
    player_->stop();
    player_->play("MaskOut");
    if (node && tree()) {
        // The new screen is the current one before it joins the tree: its
        // start-up (in its ready step) may ask for it, as the camp's stories do.
        tree()->set_current_scene(node.get());
        tree()->root()->add_child(std::move(node));
    }
}

void LoadScene::set_load_progress(double) {}

void LoadScene::_mask_in_anim_start() {
    line_->hide();
    circle_mask_->hide();
    line_->set_pivot_offset(line_->size() * 0.5);
    // Turning the band by both axes about its centre puts the slant on the right, the leading side
    // of a sweep from the left.
    line_->set_scale({-1, -1});
    const double W = circle_mask_->size().x, x = currentAnimPosi.x;
    // The radius reaches the farther side edge: at width 288 and x = 100 it is 188. Size 2r and
    // pivot (r, r) put the circle's centre on the given point, and scaling keeps it there.
    const double r = std::max(W - x, x);
    circle_->set_size({2 * r, 2 * r});
    circle_->set_pivot_offset({r, r});
    circle_->set_position(currentAnimPosi - Vec2{r, r});
    if (currentAnimType == "line")
        line_->show();
    else
        circle_mask_->show();
}

void LoadScene::_mask_in_anim_end() {
    show_load_end.emit();
}

void LoadScene::_mask_out_anim_start() {
    line_->set_pivot_offset(line_->size() * 0.5);
    // At its start the unmirrored band stands at -SLANT, so its body covers the same screen area
    // as the mirrored one did at 0 and the turn does not show.
    line_->set_scale({1, 1});
}

void LoadScene::_mask_out_anim_end() {
    // Hidden before the signal, so listeners find the screen already uncovered.
    line_->hide();
    circle_mask_->hide();
    hide_load_end.emit();
}
