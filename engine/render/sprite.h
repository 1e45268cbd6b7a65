#pragma once
// Pictures in the world: a sprite shows (part of) a texture, an animated
// sprite plays named animations made of frames.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/render/canvas_item.h"
#include "engine/render/texture.h"

namespace dl {

class Sprite : public Node2D {
public:
    explicit Sprite(std::string name = "Sprite") : Node2D(std::move(name)) {}
    const char* class_name() const override { return "Sprite"; }

    const TextureRef& texture() const { return texture_; }
    void set_texture(TextureRef texture);
    // The image at an asset path (a placeholder when the file is missing).
    void set_texture_path(std::string_view path);

    // Centred on the node's origin (default), else the top left corner is.
    bool centered() const { return centered_; }
    void set_centered(bool c) { centered_ = c; }
    Vec2 offset() const { return offset_; }
    void set_offset(Vec2 o) { offset_ = o; }
    bool flip_h() const { return flip_h_; }
    void set_flip_h(bool f) { flip_h_ = f; }
    bool flip_v() const { return flip_v_; }
    void set_flip_v(bool f) { flip_v_ = f; }

    // A part of the texture. With `repeat` on, the region may be larger
    // than the texture, which then repeats over it (background layers
    // repeat every texture width).
    bool region_enabled() const { return region_enabled_; }
    void set_region_enabled(bool e) { region_enabled_ = e; }
    Rect2 region_rect() const { return region_; }
    void set_region_rect(Rect2 r) { region_ = r; }
    bool repeat() const { return repeat_; }
    void set_repeat(bool r) { repeat_ = r; }

    // Frames in a grid of hframes x vframes, counted row by row.
    int hframes() const { return hframes_; }
    void set_hframes(int n) { hframes_ = n < 1 ? 1 : n; }
    int vframes() const { return vframes_; }
    void set_vframes(int n) { vframes_ = n < 1 ? 1 : n; }
    int frame() const { return frame_; }
    // A frame outside the grid is refused with a logged error.
    bool set_frame(int f);
    int frame_count() const { return hframes_ * vframes_; }

    // The drawn rectangle in local coordinates.
    Rect2 get_rect() const;
    // The source rectangle in texture pixels (the current frame).
    Rect2 source_rect() const;
    Rect2 effect_bounds() const override { return get_rect(); }

    void _draw(const DrawState& state) override;
    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;

private:
    TextureRef texture_;
    bool centered_ = true;
    Vec2 offset_;
    bool flip_h_ = false;
    bool flip_v_ = false;
    bool region_enabled_ = false;
    Rect2 region_;
    bool repeat_ = false;
    int hframes_ = 1;
    int vframes_ = 1;
    int frame_ = 0;
};

// Named animations, each a list of frames with a speed in frames per
// second and a loop flag.
class SpriteFrames {
public:
    struct Frame {
        TextureRef texture;
        Rect2 region; // empty: the whole texture
    };
    struct Anim {
        std::vector<Frame> frames;
        double speed = 5.0;
        bool loop = true;
    };

    Anim& add_animation(const std::string& name, double speed = 5.0, bool loop = true);
    bool has_animation(const std::string& name) const { return anims_.count(name) > 0; }
    const Anim* animation(const std::string& name) const;
    Anim* animation(const std::string& name);
    void add_frame(const std::string& name, TextureRef texture, Rect2 region = {});
    // Adds the cells of a sheet of hframes x vframes, row by row, from
    // `first` for `count` cells (-1: to the end).
    void add_sheet(const std::string& name, TextureRef sheet, int hframes, int vframes,
                   int first = 0, int count = -1);
    std::vector<std::string> names() const;
    int frame_count(const std::string& name) const;

private:
    std::map<std::string, Anim> anims_;
};

class AnimatedSprite : public Node2D, public Ticker {
public:
    explicit AnimatedSprite(std::string name = "AnimatedSprite") : Node2D(std::move(name)) {}
    const char* class_name() const override { return "AnimatedSprite"; }

    void set_frames(std::shared_ptr<SpriteFrames> frames);
    const std::shared_ptr<SpriteFrames>& frames() const { return frames_; }

    // Plays an animation (empty: the current one) from its current frame;
    // a different animation starts at frame 0. An unknown name is logged.
    void play(const std::string& anim = "", bool backwards = false);
    void stop();
    bool is_playing() const { return playing_; }
    const std::string& animation() const { return animation_; }
    // Switches the animation shown (frame 0) without starting it.
    void set_animation(const std::string& anim);
    int frame() const { return frame_; }
    void set_frame(int f);
    double speed_scale() const { return speed_scale_; }
    void set_speed_scale(double s) { speed_scale_ = s; }

    bool centered() const { return centered_; }
    void set_centered(bool c) { centered_ = c; }
    Vec2 offset() const { return offset_; }
    void set_offset(Vec2 o) { offset_ = o; }
    bool flip_h() const { return flip_h_; }
    void set_flip_h(bool f) { flip_h_ = f; }
    bool flip_v() const { return flip_v_; }
    void set_flip_v(bool f) { flip_v_ = f; }

    Rect2 get_rect() const;
    Rect2 effect_bounds() const override { return get_rect(); }

    // Emitted when the last frame has been shown for its time: at the end
    // of a one-shot animation (which then stops), and at every wrap of a
    // looping one.
    Signal<> animation_finished{this, "animation_finished"};
    Signal<> frame_changed{this, "frame_changed"};

    void engine_tick(double delta) override;
    void _draw(const DrawState& state) override;
    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;

protected:
    void _entered_tree_internal() override;

private:
    const SpriteFrames::Frame* current() const;
    std::shared_ptr<SpriteFrames> frames_;
    std::string animation_ = "default";
    int frame_ = 0;
    double elapsed_ = 0;
    double speed_scale_ = 1.0;
    bool playing_ = false;
    bool backwards_ = false;
    bool centered_ = true;
    Vec2 offset_;
    bool flip_h_ = false;
    bool flip_v_ = false;
};

} // namespace dl
