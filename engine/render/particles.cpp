/*
 * Moves a pool of short-lived particles and draws them as one mesh of quads. Each advance first
 * ages and moves the living, then spawns those whose emission time has come, and finally emits
 * finished once a one-shot burst has died out. _draw only reads the pool, taking colour and size
 * from the ramp and the curve at the particle's age as a share of its life. Dead particles keep
 * their slots until spawn reuses them. local_coords_ decides whether stored positions are in the
 * emitter's coordinates or global ones, so spawning, drawing and switching must agree on it.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/assets.h"

namespace dl {

// ---------------- ramps and curves ----------------

ColorRamp::ColorRamp(std::initializer_list<std::pair<double, Color>> stops) {
    for (const auto& [t, c] : stops)
        add(t, c);
}

ColorRamp ColorRamp::fade_out(Color c) {
    return ColorRamp{{0.0, c}, {1.0, c.with_alpha(0)}};
}

void ColorRamp::add(double offset, Color c) {
    // Stops may come in any order. One with an offset already present goes after it, which makes a
    // hard step: with B and then C at 0.5, sampling at 0.5 gives B and just past it starts from C.
    auto at = std::upper_bound(stops_.begin(), stops_.end(), offset,
                               [](double t, const auto& s) { return t < s.first; });
    stops_.insert(at, {offset, c});
}

Color ColorRamp::sample(double t) const {
    if (stops_.empty()) return Color();
    // Outside the stops the end colours hold. Between stops at 0.2 and 0.6, t 0.3 is a quarter of
    // the way.
    if (t <= stops_.front().first) return stops_.front().second;
    if (t >= stops_.back().first) return stops_.back().second;
    for (size_t i = 1; i < stops_.size(); ++i) {
        if (t > stops_[i].first) continue;
        const auto& [t0, c0] = stops_[i - 1];
        const auto& [t1, c1] = stops_[i];
        return t1 > t0 ? c0.lerp(c1, (t - t0) / (t1 - t0)) : c1;
    }
    return stops_.back().second;
}

Curve::Curve(std::initializer_list<Vec2> points) {
    for (const Vec2& p : points)
        add(p.x, p.y);
}

void Curve::add(double x, double value) {
    auto at = std::upper_bound(points_.begin(), points_.end(), x,
                               [](double t, const Vec2& p) { return t < p.x; });
    points_.insert(at, Vec2{x, value});
}

double Curve::sample(double x) const {
    // An empty curve gives 1, which changes nothing when used as a factor.
    if (points_.empty()) return 1.0;
    if (x <= points_.front().x) return points_.front().y;
    if (x >= points_.back().x) return points_.back().y;
    for (size_t i = 1; i < points_.size(); ++i) {
        if (x > points_[i].x) continue;
        const Vec2 a = points_[i - 1], b = points_[i];
        return b.x > a.x ? lerp(a.y, b.y, (x - a.x) / (b.x - a.x)) : b.y;
    }
    return points_.back().y;
}

// ---------------- emitter ----------------

ParticleEmitter::ParticleEmitter(std::string name)
    : Node2D(std::move(name)), random_(rng().next_u64()) {
    set_process(true);
}

// The given seed replaces the draw from the shared generator, so equal seeds, settings and steps
// repeat the same particles.
ParticleEmitter::ParticleEmitter(std::string name, uint64_t seed)
    : Node2D(std::move(name)), random_(seed) {
    set_process(true);
}

void ParticleEmitter::set_amount(int n) {
    if (n < 1) {
        if (log::once(str("particles:amount:", this->name())))
            log::warn(str("[Particles] ", this->name(), ": an amount of ", n,
                          " is not possible; 1 is used"));
        n = 1;
    }
    // A change in mid-cycle moves the times still to come. With a lifetime of 2 s and no
    // explosiveness, index 5 is due at 1 s for an amount of 10 but at 0.5 s for 20, so the next
    // advance may send several at once to catch up.
    amount_ = n;
    if (next_index_ > amount_) next_index_ = amount_;
}

void ParticleEmitter::set_lifetime(double seconds) {
    // Written as a negation so that NaN is refused too. The cycle loop in advance needs a positive
    // lifetime to make progress. Particles already out keep the life they were born with.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        if (log::once(str("particles:lifetime:", name())))
            log::warn(
                str("[Particles] ", name(), ": a lifetime of ", seconds, " s is not possible"));
        return;
    }
    lifetime_ = seconds;
}

void ParticleEmitter::set_explosiveness(double e) {
    // clamp would let NaN through, so non-finite values become 0 first.
    explosiveness_ = std::clamp(std::isfinite(e) ? e : 0.0, 0.0, 1.0);
}

void ParticleEmitter::set_direction(Vec2 d) {
    if (d.length_squared() <= 0) {
        if (log::once(str("particles:direction:", name())))
            log::warn(str("[Particles] ", name(), ": a direction needs a length; kept as it was"));
        return;
    }
    direction_ = d.normalized();
}

void ParticleEmitter::set_spread(double degrees) {
    // The spread goes to each side of the direction: 45 opens a cone of 90 degrees and 180 covers
    // the full circle.
    spread_ = std::clamp(std::abs(degrees), 0.0, 180.0);
}

void ParticleEmitter::set_initial_velocity(double min, double max) {
    velocity_min_ = std::min(min, max);
    velocity_max_ = std::max(min, max);
}

void ParticleEmitter::set_damping(double min, double max) {
    // Damping is a loss of speed, so negative limits become 0.
    damping_min_ = std::max(0.0, std::min(min, max));
    damping_max_ = std::max(0.0, std::max(min, max));
}

void ParticleEmitter::set_scale_range(double min, double max) {
    scale_min_ = std::min(min, max);
    scale_max_ = std::max(min, max);
}

void ParticleEmitter::set_texture_path(std::string_view path) {
    texture_ = assets::image(path);
}

void ParticleEmitter::set_local_coords(bool local) {
    if (local == local_coords_) return;
    // Keep every particle where it is now: from the emitter's coordinates
    // to the layer's, or back.
    Transform2D g = global_transform();
    if (!local) {
        for (Particle& p : particles_) {
            // A velocity has no origin, so it takes the basis without the translation.
            p.position = g.xform(p.position);
            p.velocity = g.basis_xform(p.velocity);
        }
    } else {
        Transform2D inv = g.inverse();
        for (Particle& p : particles_) {
            p.position = inv.xform(p.position);
            p.velocity = inv.basis_xform(p.velocity);
        }
    }
    local_coords_ = local;
}

// Switching on begins a new cycle but leaves living particles alone, whereas restart removes them
// and also works while emitting.
void ParticleEmitter::set_emitting(bool on) {
    if (on == emitting_) return;
    emitting_ = on;
    if (on) {
        cycle_time_ = 0;
        next_index_ = 0;
        burst_sent_ = false;
        finished_ = false;
    } else if (one_shot_) {
        burst_sent_ = true; // a burst cut short ends when its particles have died
    }
}

void ParticleEmitter::restart() {
    particles_.clear();
    emitting_ = true;
    cycle_time_ = 0;
    next_index_ = 0;
    burst_sent_ = false;
    finished_ = false;
}

int ParticleEmitter::alive_count() const {
    int n = 0;
    for (const Particle& p : particles_)
        n += p.alive ? 1 : 0;
    return n;
}

double ParticleEmitter::emit_time(int index) const {
    // With a lifetime of 2 s, explosiveness 0.5 and an amount of 4, the times are 0, 0.25, 0.5 and
    // 0.75 s, followed by a pause until the cycle ends. At explosiveness 1 they are all 0.
    return lifetime_ * (1.0 - explosiveness_) * index / amount_;
}

namespace {
// Sums of frame times drift by a few ulps; particle births and deaths
// within this of their time count as on time, so a continuous emitter never
// has more than `amount` particles out.
constexpr double TIME_EPS = 1e-9;

// One particle over dt seconds: gravity, then damping, then the move.
void move_particle(ParticleEmitter::Particle& p, Vec2 gravity, double dt) {
    p.age += dt;
    if (p.age >= p.life - TIME_EPS) {
        p.alive = false;
        return;
    }
    p.velocity += gravity * dt;
    if (p.damping > 0) {
        double speed = p.velocity.length();
        // Damping takes off a constant speed per second and stops at rest instead of reversing:
        // speed 100 with damping 40 over 0.5 s leaves 80.
        double slower = std::max(0.0, speed - p.damping * dt);
        p.velocity = speed > 0 ? p.velocity * (slower / speed) : Vec2{};
    }
    p.position += p.velocity * dt;
}
} // namespace

void ParticleEmitter::spawn(double age) {
    Particle p;
    Vec2 at;
    // The extents reach to both sides of the emitter, so the box is twice as wide and high.
    if (shape_ == Shape::Box)
        at = {random_.range_real(-box_extents_.x, box_extents_.x),
              random_.range_real(-box_extents_.y, box_extents_.y)};
    double angle = std::atan2(direction_.y, direction_.x) +
                   deg_to_rad(spread_ > 0 ? random_.range_real(-spread_, spread_) : 0.0);
    // The order of the random draws is part of what a seed produces; adding, removing or moving
    // one changes later particles. A spread of 0 already skips a draw.
    double speed = random_.range_real(velocity_min_, velocity_max_);
    p.damping = random_.range_real(damping_min_, damping_max_);
    p.scale = random_.range_real(scale_min_, scale_max_);
    p.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
    p.position = at;
    // Only the rotation is applied to the velocity, so the emitter's scale moves the starting
    // point but not the speed.
    if (!local_coords_) {
        Transform2D g = global_transform();
        p.position = g.xform(at);
        p.velocity = p.velocity.rotated(g.get_rotation());
    }
    p.life = lifetime_;
    p.alive = true;
    // It left `age` seconds ago, inside this frame.
    p.age = 0;
    if (age > 0) move_particle(p, gravity_, age);
    // After a very long step the particle may have lived its whole life already, and it is then
    // not stored.
    if (!p.alive) return;
    // The vector grows only when no dead slot is left, so its order, which is also the drawing
    // order, need not be the order of birth.
    for (Particle& slot : particles_)
        if (!slot.alive) {
            slot = p;
            return;
        }
    particles_.push_back(p);
}

void ParticleEmitter::advance(double delta) {
    double dt = delta * speed_scale_;
    // Zero, negative and NaN steps change nothing, so a speed scale of 0 freezes the particles and
    // delays finished.
    if (!(dt > 0)) return;
    // This goes before spawning: it frees slots for the newcomers, and those are brought up to the
    // frame's end by spawn itself and must not move twice.
    for (Particle& p : particles_)
        if (p.alive) move_particle(p, gravity_, dt);

    if (emitting_) {
        double end = cycle_time_ + dt;
        // Lifetime 1 s, amount 4, cycle time 0.7 and dt 0.4: end is 1.1, index 3 (due at 0.75) is
        // born with age 0.35, the cycle wraps and end becomes 0.1, index 0 is born with age 0.1,
        // and index 1 (due at 0.25) waits. The guard limits the births of a single call.
        for (int guard = 0; guard < 100000; ++guard) {
            double t = emit_time(next_index_);
            if (t > end + TIME_EPS) break;
            spawn(end - t);
            if (++next_index_ < amount_) continue;
            if (one_shot_) {
                burst_sent_ = true;
                emitting_ = false;
                break;
            }
            // The next cycle starts a lifetime after this one began.
            next_index_ = 0;
            // This may go below 0 when a cycle has sent everything early. With explosiveness 1,
            // lifetime 1 s and end 0.1 it becomes -0.9, and the negative cycle time counts down to
            // the next burst.
            end -= lifetime_;
        }
        cycle_time_ = end;
    }

    if (one_shot_ && burst_sent_ && !finished_ && alive_count() == 0) {
        // Set before the signal, so a handler that calls restart finds its own reset of the flag
        // left in place.
        finished_ = true;
        finished.emit();
    }
}

Color ParticleEmitter::particle_color(const Particle& p) const {
    Color c = color_;
    if (!ramp_.empty()) c = c * ramp_.sample(p.life > 0 ? p.age / p.life : 1.0);
    return c;
}

double ParticleEmitter::particle_scale(const Particle& p) const {
    double s = p.scale;
    if (!scale_curve_.empty()) s *= scale_curve_.sample(p.life > 0 ? p.age / p.life : 1.0);
    return s;
}

void ParticleEmitter::_draw(const DrawState& state) {
    if (!state.renderer) return;
    vertices_.clear();
    indices_.clear();
    const Vec2 size = texture_ ? texture_->size() : Vec2{1, 1};
    // Particles kept in global coordinates are first taken back to the emitter's by the inverse,
    // so that state.transform applies to both kinds alike.
    Transform2D xf =
        local_coords_ ? state.transform : state.transform * global_transform().inverse();
    // Under a plain move and scale, particles land on whole canvas pixels as
    // pictures do; otherwise they are drawn turned with the emitter.
    const bool snap = xf.is_axis_aligned();
    // The absolute values keep a mirrored emitter from swapping lo and hi.
    const Vec2 px_scale = snap ? Vec2{std::abs(xf.a), std::abs(xf.d)} : Vec2{1, 1};
    for (const Particle& p : particles_) {
        if (!p.alive) continue;
        Color c = particle_color(p) * state.modulate;
        if (c.a <= 0) continue;
        Vec2 half = size * (particle_scale(p) * 0.5);
        if (half.x == 0 || half.y == 0) continue;
        Vec2 lo = p.position - half, hi = p.position + half;
        if (snap) {
            // Corners are put through xf here, so draw_mesh gets an identity transform for them
            // below. The centre and size are transformed apart because rounding has to happen on
            // the canvas.
            Vec2 centre = xf.xform(p.position);
            Vec2 h = half * px_scale;
            lo = (centre - h).round();
            hi = (centre + h).round();
            // Tiny particles keep one pixel rather than blinking.
            if (hi.x <= lo.x) hi.x = lo.x + 1;
            if (hi.y <= lo.y) hi.y = lo.y + 1;
        }
        // Four corners per particle, going round from lo; the triangles 0, 1, 2 and 0, 2, 3 share
        // the diagonal. base shifts them past the particles already in the mesh.
        int base = static_cast<int>(vertices_.size());
        vertices_.push_back({lo, {0, 0}, c});
        vertices_.push_back({{hi.x, lo.y}, {1, 0}, c});
        vertices_.push_back({hi, {1, 1}, c});
        vertices_.push_back({{lo.x, hi.y}, {0, 1}, c});
        for (int k : {0, 1, 2, 0, 2, 3})
            indices_.push_back(base + k);
    }
    if (vertices_.empty()) return;
    state.renderer->draw_mesh(snap ? Transform2D() : xf, texture_.get(), vertices_.data(),
                              vertices_.size(), indices_.data(), indices_.size(), Color(), blend_);
}

bool ParticleEmitter::get_property(std::string_view name, Value& out) const {
    if (name == "emitting") {
        out = emitting_;
    } else if (name == "amount") {
        out = static_cast<int64_t>(amount_);
    } else if (name == "lifetime") {
        out = lifetime_;
    } else if (name == "one_shot") {
        out = one_shot_;
    } else if (name == "explosiveness") {
        out = explosiveness_;
    } else if (name == "speed_scale") {
        out = speed_scale_;
    } else if (name == "local_coords") {
        out = local_coords_;
    } else if (name == "color") {
        out = color_;
    } else if (name == "gravity") {
        out = gravity_;
    } else {
        return Node2D::get_property(name, out);
    }
    return true;
}

bool ParticleEmitter::set_property(std::string_view name, const Value& value) {
    double d;
    const bool* b = std::get_if<bool>(&value);
    // Name and type must both fit: a known name with a value of the wrong type falls through to
    // Node2D. Values with limits go through their setters, and local_coords has to, since its
    // setter converts the living particles.
    if (name == "emitting" && b) {
        set_emitting(*b);
    } else if (name == "amount" && value_as_real(value, d)) {
        // Real numbers are rounded, so 2.6 becomes 3.
        set_amount(static_cast<int>(std::lround(d)));
    } else if (name == "lifetime" && value_as_real(value, d)) {
        set_lifetime(d);
    } else if (name == "one_shot" && b) {
        one_shot_ = *b;
    } else if (name == "explosiveness" && value_as_real(value, d)) {
        set_explosiveness(d);
    } else if (name == "speed_scale" && value_as_real(value, d)) {
        set_speed_scale(d);
    } else if (name == "local_coords" && b) {
        set_local_coords(*b);
    } else if (auto* c = std::get_if<Color>(&value); name == "color" && c) {
        color_ = *c;
    } else if (auto* g = std::get_if<Vec2>(&value); name == "gravity" && g) {
        gravity_ = *g;
    } else {
        return Node2D::set_property(name, value);
    }
    return true;
}

} // namespace dl
