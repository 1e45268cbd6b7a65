#pragma once
// A particle emitter computed on the CPU.
//
// In one cycle of `lifetime` seconds the emitter sends out `amount`
// particles; particle i leaves at lifetime x (1 - explosiveness) x i /
// amount, so an explosiveness of 1 sends them all at once. A one-shot
// emitter runs one cycle: `emitting` turns off when its last particle has
// been sent, and `finished` is sent once when every particle has died (the
// burst has ended; a burst cut short by turning `emitting` off ends the
// same way). A continuous emitter repeats the cycle while `emitting` is
// on. Setting `emitting` on starts a new cycle (a new burst for a one-shot
// emitter); particles already out live on. The amount, the
// colour ramp and the texture may be changed at any time; they apply to
// the particles sent after the change (the ramp and texture also to the
// ones alive, as they are drawn).
//
// Each particle starts at the emitter (point) or at a random point of a
// box of `box_extents` around it, moves in `direction` turned by a random
// angle within +-spread degrees at a random speed from the velocity range,
// falls with `gravity` (px/s^2, a vector), slows by a random damping from
// the damping range (px/s^2, never below standing still), and is drawn at
// a random scale from the scale range times the scale curve at its age
// (0..1 of its life), coloured `color` times the colour ramp at its age.
// Without a texture a particle is a square of one pixel (times its scale).
//
// Coordinates: with `local_coords` on (the default), particles live in
// the emitter's coordinates and move with it; off, they live in the
// layer's coordinates and stay where they were sent when the emitter
// moves. Switching while particles are alive keeps each one where it is
// on screen at that moment.
//
// The random source is the emitter's own; `set_seed` makes the particles
// the same every time. Unseeded emitters take a seed from the game's
// source when they are created; an emitter made with a seed draws nothing
// from it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/canvas_item.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace dl {

// Colours along 0..1 with linear blending between stops (kept sorted).
class ColorRamp {
public:
    ColorRamp() = default;
    ColorRamp(std::initializer_list<std::pair<double, Color>> stops);
    // From a colour at 0 to the same colour fully transparent at 1.
    static ColorRamp fade_out(Color c);
    void add(double offset, Color c);
    bool empty() const { return stops_.empty(); }
    Color sample(double t) const;
    const std::vector<std::pair<double, Color>>& stops() const { return stops_; }

private:
    std::vector<std::pair<double, Color>> stops_;
};

// Values along 0..1 through points (x, value), linear between them, held
// flat beyond the ends.
class Curve {
public:
    Curve() = default;
    Curve(std::initializer_list<Vec2> points);
    void add(double x, double value);
    bool empty() const { return points_.empty(); }
    double sample(double x) const;

private:
    std::vector<Vec2> points_;
};

class ParticleEmitter : public Node2D {
public:
    enum class Shape { Point, Box };
    struct Particle {
        Vec2 position; // emitter or layer coordinates (see local_coords)
        Vec2 velocity;
        double age = 0;
        double life = 1;
        double scale = 1;
        double damping = 0;
        bool alive = false;
    };

    explicit ParticleEmitter(std::string name = "ParticleEmitter");
    // With its own seed: makes no draw from the game's source (for looks
    // that must not move a seeded run).
    ParticleEmitter(std::string name, uint64_t seed);
    const char* class_name() const override { return "ParticleEmitter"; }

    // ---- settings ----
    int amount() const { return amount_; }
    // At least 1; a smaller amount is logged and raised to 1.
    void set_amount(int n);
    double lifetime() const { return lifetime_; }
    // Above 0; anything else is logged and ignored.
    void set_lifetime(double seconds);
    bool one_shot() const { return one_shot_; }
    void set_one_shot(bool o) { one_shot_ = o; }
    double explosiveness() const { return explosiveness_; }
    void set_explosiveness(double e); // held to 0..1
    double speed_scale() const { return speed_scale_; }
    void set_speed_scale(double s) { speed_scale_ = s < 0 ? 0 : s; }

    Shape emission_shape() const { return shape_; }
    void set_emission_shape(Shape s) { shape_ = s; }
    Vec2 box_extents() const { return box_extents_; }
    void set_box_extents(Vec2 e) { box_extents_ = {std::abs(e.x), std::abs(e.y)}; }
    Vec2 direction() const { return direction_; }
    void set_direction(Vec2 d);               // a zero vector is logged and ignored
    double spread() const { return spread_; } // degrees, 0..180
    void set_spread(double degrees);
    void set_initial_velocity(double min, double max);
    double initial_velocity_min() const { return velocity_min_; }
    double initial_velocity_max() const { return velocity_max_; }
    Vec2 gravity() const { return gravity_; }
    void set_gravity(Vec2 g) { gravity_ = g; }
    void set_damping(double min, double max);
    void set_scale_range(double min, double max);
    const Curve& scale_curve() const { return scale_curve_; }
    void set_scale_curve(Curve c) { scale_curve_ = std::move(c); }
    Color color() const { return color_; }
    void set_color(Color c) { color_ = c; }
    const ColorRamp& color_ramp() const { return ramp_; }
    void set_color_ramp(ColorRamp r) { ramp_ = std::move(r); }
    const TextureRef& texture() const { return texture_; }
    void set_texture(TextureRef t) { texture_ = std::move(t); }
    // The image at an asset path (a placeholder, logged once, when missing).
    void set_texture_path(std::string_view path);
    BlendMode blend_mode() const { return blend_; }
    void set_blend_mode(BlendMode b) { blend_ = b; }

    bool local_coords() const { return local_coords_; }
    void set_local_coords(bool local);

    void set_seed(uint64_t seed) { random_.seed_with(seed); }

    // ---- running ----
    bool emitting() const { return emitting_; }
    // Whether particles are being sent. On: starts a new cycle (nothing
    // when already on). Off: no more particles are sent.
    void set_emitting(bool on);
    // Removes every particle and starts a new cycle.
    void restart();
    // A one-shot burst has sent all its particles and they have all died
    // (until the next start).
    bool is_finished() const { return finished_; }
    // Emitted once when a one-shot burst has finished.
    Signal<> finished{this, "finished"};

    // Advances by `delta` seconds (times the speed scale). Called each
    // frame by the emitter's process callback; subclasses that override
    // _process call ParticleEmitter::_process.
    void advance(double delta);
    void _process(double delta) override { advance(delta); }

    const std::vector<Particle>& particles() const { return particles_; }
    int alive_count() const;
    // The drawn colour and scale of a particle at its age.
    Color particle_color(const Particle& p) const;
    double particle_scale(const Particle& p) const;

    void _draw(const DrawState& state) override;
    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;

private:
    void spawn(double age);
    double emit_time(int index) const;

    int amount_ = 8;
    double lifetime_ = 1.0;
    bool one_shot_ = false;
    double explosiveness_ = 0;
    double speed_scale_ = 1;
    Shape shape_ = Shape::Point;
    Vec2 box_extents_{1, 1};
    Vec2 direction_{1, 0};
    double spread_ = 45;
    double velocity_min_ = 0, velocity_max_ = 0;
    Vec2 gravity_{0, 98};
    double damping_min_ = 0, damping_max_ = 0;
    double scale_min_ = 1, scale_max_ = 1;
    Curve scale_curve_;
    Color color_;
    ColorRamp ramp_;
    TextureRef texture_;
    BlendMode blend_ = BlendMode::Normal;
    bool local_coords_ = true;

    bool emitting_ = true;
    bool finished_ = false;
    bool burst_sent_ = false; // one-shot: every particle of the cycle sent
    double cycle_time_ = 0;   // seconds into the current cycle
    int next_index_ = 0;      // the next particle of the cycle to send
    Random random_;
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

} // namespace dl
