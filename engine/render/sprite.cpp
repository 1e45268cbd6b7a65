/*
 * Turns sprite state into draw_texture calls and steps named animations over time. For a still
 * picture source_rect picks the texels and get_rect the place, and _draw passes both on, tiling
 * where a repeating region leaves the texture. An animated node holds its frame lists through a
 * shared pointer and keeps its own animation name, frame index and elapsed time; engine_tick
 * advances these and _draw reads them through current(). Property names neither class handles go
 * to Node2D.
 */
#include "engine/render/sprite.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/assets.h"
#include "engine/render/renderer.h"

namespace dl {

// ---------------- Sprite ----------------

void Sprite::set_texture(TextureRef texture) {
    texture_ = std::move(texture);
}

void Sprite::set_texture_path(std::string_view path) {
    texture_ = assets::image(path);
}

bool Sprite::set_frame(int f) {
    // The limit follows the grid, so hframes and vframes must be set first: a 4 x 2 grid takes 0
    // to 7, the default grid only 0. A refused frame leaves the old one in place.
    if (f < 0 || f >= frame_count()) {
        log::error(str("[Sprite] ", name(), ": frame ", f, " outside 0..", frame_count() - 1));
        return false;
    }
    frame_ = f;
    return true;
}

Rect2 Sprite::source_rect() const {
    if (!texture_) return {};
    Rect2 base = region_enabled_ ? region_ : Rect2({0, 0}, texture_->size());
    if (hframes_ == 1 && vframes_ == 1) return base;
    // Cells are whole texels: 100 texels in 3 columns give cells of 33, and the last texel column
    // stays unused.
    Vec2 cell{std::floor(base.size.x / hframes_), std::floor(base.size.y / vframes_)};
    // Frame 5 with 4 columns is column 1 (5 % 4), row 1 (5 / 4).
    int fx = frame_ % hframes_, fy = frame_ / hframes_;
    return Rect2(base.position + Vec2{cell.x * fx, cell.y * fy}, cell);
}

Rect2 Sprite::get_rect() const {
    Rect2 src = source_rect();
    Vec2 pos = offset_;
    // Half the size is floored to keep odd sizes on whole pixels: a width of 15 starts at -7, not
    // -7.5.
    if (centered_) pos -= (src.size / 2).floor();
    return Rect2(pos, src.size);
}

void Sprite::_draw(const DrawState& state) {
    if (!texture_ || !state.renderer) return;
    Rect2 src = source_rect();
    if (src.size.x <= 0 || src.size.y <= 0) return;
    Rect2 dest = get_rect();
    const double tw = texture_->width(), th = texture_->height();
    bool inside =
        src.position.x >= 0 && src.position.y >= 0 && src.end().x <= tw && src.end().y <= th;
    if (!repeat_ || inside) {
        state.renderer->draw_texture(state.transform, *texture_, dest, src, state.modulate, flip_h_,
                                     flip_v_);
        return;
    }
    // The texture repeats over the region: one tile per texture period.
    double x0 = std::floor(src.position.x / tw) * tw;
    // Rounding down rather than towards zero matters for negative positions: -10 with a period of
    // 64 starts at -64, so the tile covering the left or top edge isn't missed.
    double y0 = std::floor(src.position.y / th) * th;
    for (double ty = y0; ty < src.end().y; ty += th) {
        for (double tx = x0; tx < src.end().x; tx += tw) {
            // Cuts the tile to the region: x 50, width 100 and a 64 wide texture give pieces of
            // 14, 64 and 22.
            Rect2 tile = Rect2(tx, ty, tw, th).intersection(src);
            if (tile.size.x <= 0 || tile.size.y <= 0) continue;
            Vec2 rel = tile.position - src.position;
            // The renderer mirrors only the texels within a piece, so its place has to be mirrored
            // here too: the 14 wide first piece of a 100 wide region moves from 0 to 86.
            if (flip_h_) rel.x = src.size.x - rel.x - tile.size.x;
            if (flip_v_) rel.y = src.size.y - rel.y - tile.size.y;
            Rect2 d(dest.position + rel, tile.size);
            Rect2 s(tile.position - Vec2{tx, ty}, tile.size);
            state.renderer->draw_texture(state.transform, *texture_, d, s, state.modulate, flip_h_,
                                         flip_v_);
        }
    }
}

bool Sprite::get_property(std::string_view name, Value& out) const {
    if (name == "frame") {
        out = static_cast<int64_t>(frame_);
    } else if (name == "offset") {
        out = offset_;
    } else if (name == "offset:x") {
        out = offset_.x;
    } else if (name == "offset:y") {
        out = offset_.y;
    } else if (name == "flip_h") {
        out = flip_h_;
    } else if (name == "flip_v") {
        out = flip_v_;
    } else if (name == "centered") {
        out = centered_;
    } else if (name == "region_position") {
        out = region_.position;
    } else if (name == "region_size") {
        out = region_.size;
    } else {
        return Node2D::get_property(name, out);
    }
    return true;
}

bool Sprite::set_property(std::string_view name, const Value& value) {
    double d;
    Vec2 v;
    bool b;
    // A known name with a value of the wrong type fails its test and ends up at Node2D like an
    // unknown name.
    if (name == "frame" && value_as_real(value, d)) {
        return set_frame(static_cast<int>(std::lround(d)));
    } else if (name == "offset" && value_get(value, v)) {
        offset_ = v;
    } else if (name == "offset:x" && value_as_real(value, d)) {
        offset_.x = d;
    } else if (name == "offset:y" && value_as_real(value, d)) {
        offset_.y = d;
    } else if (name == "flip_h" && value_get(value, b)) {
        flip_h_ = b;
    } else if (name == "flip_v" && value_get(value, b)) {
        flip_v_ = b;
    } else if (name == "centered" && value_get(value, b)) {
        centered_ = b;
    } else if (name == "region_position" && value_get(value, v)) {
        region_.position = v;
    } else if (name == "region_size" && value_get(value, v)) {
        region_.size = v;
    } else {
        return Node2D::set_property(name, value);
    }
    return true;
}

// ---------------- SpriteFrames ----------------

SpriteFrames::Anim& SpriteFrames::add_animation(const std::string& name, double speed, bool loop) {
    // An existing animation keeps its frames; only speed and loop are replaced.
    Anim& a = anims_[name];
    a.speed = speed;
    a.loop = loop;
    return a;
}

const SpriteFrames::Anim* SpriteFrames::animation(const std::string& name) const {
    auto it = anims_.find(name);
    return it == anims_.end() ? nullptr : &it->second;
}

SpriteFrames::Anim* SpriteFrames::animation(const std::string& name) {
    auto it = anims_.find(name);
    return it == anims_.end() ? nullptr : &it->second;
}

void SpriteFrames::add_frame(const std::string& name, TextureRef texture, Rect2 region) {
    anims_[name].frames.push_back(Frame{std::move(texture), region});
}

void SpriteFrames::add_sheet(const std::string& name, TextureRef sheet, int hframes, int vframes,
                             int first, int count) {
    if (!sheet || hframes < 1 || vframes < 1) return;
    Vec2 cell{std::floor(sheet->width() / double(hframes)),
              std::floor(sheet->height() / double(vframes))};
    int total = hframes * vframes;
    // The range is cut to the sheet: with 8 cells, first 6 and count 5 add cells 6 and 7. A
    // negative first still counts towards the end, so -2 and 5 add cells 0 to 2.
    int end = count < 0 ? total : std::min(total, first + count);
    for (int i = std::max(0, first); i < end; ++i)
        add_frame(name, sheet, Rect2({cell.x * (i % hframes), cell.y * (i / hframes)}, cell));
}

std::vector<std::string> SpriteFrames::names() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : anims_)
        out.push_back(k);
    return out;
}

int SpriteFrames::frame_count(const std::string& name) const {
    const Anim* a = animation(name);
    return a ? static_cast<int>(a->frames.size()) : 0;
}

// ---------------- AnimatedSprite ----------------

void AnimatedSprite::_entered_tree_internal() {
    Node2D::_entered_tree_internal();
    tree()->register_ticker(SceneTree::TICK_CLIP, this, this);
}

void AnimatedSprite::set_frames(std::shared_ptr<SpriteFrames> frames) {
    // The animation name and the playing state survive the change, and frame_changed is not
    // emitted.
    frames_ = std::move(frames);
    frame_ = 0;
    elapsed_ = 0;
}

void AnimatedSprite::play(const std::string& anim, bool backwards) {
    std::string name = anim.empty() ? animation_ : anim;
    if (!frames_ || !frames_->has_animation(name)) {
        log::error(str("[AnimatedSprite] ", this->name(), ": no animation \"", name, "\""));
        return;
    }
    // Playing the current animation again keeps its frame and elapsed time, so repeated calls
    // don't restart it. A finished one-shot still stands on its last frame; set_frame(0) takes it
    // back to the start.
    if (name != animation_) {
        animation_ = name;
        // The max covers an animation without frames, where the last index would be -1.
        frame_ = backwards ? std::max(0, frames_->frame_count(name) - 1) : 0;
        elapsed_ = 0;
        frame_changed.emit();
    }
    backwards_ = backwards;
    playing_ = true;
}

void AnimatedSprite::stop() {
    playing_ = false;
}

void AnimatedSprite::set_animation(const std::string& anim) {
    if (anim == animation_) return;
    // Unlike play, this accepts a name without checking it; while the name is unknown, current()
    // returns null and nothing is drawn.
    animation_ = anim;
    frame_ = 0;
    elapsed_ = 0;
    frame_changed.emit();
}

void AnimatedSprite::set_frame(int f) {
    int n = frames_ ? frames_->frame_count(animation_) : 0;
    if (n == 0) {
        frame_ = 0;
        return;
    }
    f = std::clamp(f, 0, n - 1);
    // Cleared before the early return, so setting the same frame again still gives it its full
    // time.
    elapsed_ = 0;
    if (f == frame_) return;
    frame_ = f;
    frame_changed.emit();
}

void AnimatedSprite::engine_tick(double delta) {
    if (!playing_ || !frames_) return;
    const SpriteFrames::Anim* a = frames_->animation(animation_);
    // Speed and scale form a divisor below, so zero or negative values hold the frame, and no time
    // builds up meanwhile.
    if (!a || a->frames.empty() || a->speed <= 0 || speed_scale_ <= 0) return;
    const int n = static_cast<int>(a->frames.size());
    const double per_frame = 1.0 / (a->speed * speed_scale_);
    elapsed_ += delta;
    // Steps over as many frames as the time covers (a slow frame of the
    // game does not slow the animation).
    int guard = 0;
    // At speed 5 and scale 2 a frame lasts 0.1 s, so a delta of 0.25 takes two steps and carries
    // 0.05 over. The small tolerance keeps rounding errors from delaying a step by a tick, the
    // guard caps the steps of one tick at 1000, and playing_ is tested again because a signal
    // handler may call stop().
    while (elapsed_ + 1e-9 >= per_frame && playing_ && guard++ < 1000) {
        elapsed_ -= per_frame;
        bool at_end = backwards_ ? frame_ <= 0 : frame_ >= n - 1;
        if (at_end) {
            if (a->loop) {
                frame_ = backwards_ ? n - 1 : 0;
                if (n > 1) frame_changed.emit();
                animation_finished.emit();
            } else {
                // State is settled before the signal, so a handler that calls play() is not
                // overruled afterwards.
                playing_ = false;
                elapsed_ = 0;
                animation_finished.emit();
                return;
            }
        } else {
            frame_ += backwards_ ? -1 : 1;
            frame_changed.emit();
        }
        // A handler may have switched the animation or its frames.
        if (!frames_ || !(a = frames_->animation(animation_)) || a->frames.empty()) return;
    }
}

const SpriteFrames::Frame* AnimatedSprite::current() const {
    if (!frames_) return nullptr;
    const SpriteFrames::Anim* a = frames_->animation(animation_);
    if (!a || a->frames.empty()) return nullptr;
    // The shared frame list can change length without this node knowing, hence the clamp.
    return &a->frames[std::clamp(frame_, 0, static_cast<int>(a->frames.size()) - 1)];
}

Rect2 AnimatedSprite::get_rect() const {
    const SpriteFrames::Frame* f = current();
    if (!f || !f->texture) return {};
    // _draw uses the same width test for its source; the two must agree or the picture is
    // stretched.
    Vec2 size = f->region.size.x > 0 ? f->region.size : f->texture->size();
    Vec2 pos = offset_;
    if (centered_) pos -= (size / 2).floor();
    return Rect2(pos, size);
}

void AnimatedSprite::_draw(const DrawState& state) {
    const SpriteFrames::Frame* f = current();
    if (!f || !f->texture || !state.renderer) return;
    Rect2 src = f->region.size.x > 0 ? f->region : Rect2({0, 0}, f->texture->size());
    state.renderer->draw_texture(state.transform, *f->texture, get_rect(), src, state.modulate,
                                 flip_h_, flip_v_);
}

bool AnimatedSprite::get_property(std::string_view name, Value& out) const {
    if (name == "frame") {
        out = static_cast<int64_t>(frame_);
    } else if (name == "speed_scale") {
        out = speed_scale_;
    } else if (name == "playing") {
        out = playing_;
    } else if (name == "animation") {
        out = animation_;
    } else if (name == "offset") {
        out = offset_;
    } else if (name == "flip_h") {
        out = flip_h_;
    } else if (name == "flip_v") {
        out = flip_v_;
    } else {
        return Node2D::get_property(name, out);
    }
    return true;
}

bool AnimatedSprite::set_property(std::string_view name, const Value& value) {
    double d;
    Vec2 v;
    bool b;
    if (name == "frame" && value_as_real(value, d)) {
        // Out of range numbers are clamped here and still reported as set, where Sprite refuses
        // them.
        set_frame(static_cast<int>(std::lround(d)));
    } else if (name == "speed_scale" && value_as_real(value, d)) {
        speed_scale_ = d;
    } else if (name == "playing" && value_get(value, b)) {
        // Switching on goes through play() with its defaults, so the animation resumes forwards
        // even if it last ran backwards.
        if (b)
            play();
        else
            stop();
    } else if (auto* s = std::get_if<std::string>(&value); name == "animation" && s) {
        set_animation(*s);
    } else if (name == "offset" && value_get(value, v)) {
        offset_ = v;
    } else if (name == "flip_h" && value_get(value, b)) {
        flip_h_ = b;
    } else if (name == "flip_v" && value_get(value, b)) {
        flip_v_ = b;
    } else {
        return Node2D::set_property(name, value);
    }
    return true;
}

} // namespace dl
