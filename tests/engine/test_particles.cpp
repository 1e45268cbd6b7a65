// The CPU particle emitter: bursts and their end, continuous emission,
// explosiveness, motion, seeds, local and world coordinates, colour ramps
// and scale curves on screen, and bad settings.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/particles.h"
#include "tests/support/render.h"

using namespace dl;
using testing_support::Drawn;
using testing_support::Headless;
using testing_support::LogCapture;
using testing_support::rgb;
using testing_support::solid_texture;

namespace {

// Makes a burst whose particles are all sent at once and stay where they were born: no speed, no
// gravity. Whatever movement a test sees then comes from what that test sets afterwards.
ParticleEmitter* still_burst(Node* parent, int amount, double lifetime) {
    auto* e = parent->make_child<ParticleEmitter>("Burst");
    e->set_one_shot(true);
    e->set_amount(amount);
    e->set_lifetime(lifetime);
    e->set_explosiveness(1);
    e->set_initial_velocity(0, 0);
    e->set_gravity({0, 0});
    return e;
}

} // namespace

TEST(Particles, AOneShotBurstEndsOnceWhenItsLastParticleHasDied) {
    const struct {
        int amount;
        double lifetime, explosiveness;
        // Particles leave lifetime / amount * (1 - explosiveness) seconds apart. For 4 particles,
        // 1 s and 0.5 that is 0.125 s, so the last leaves at 3 * 0.125 = 0.375 and dies one
        // lifetime later, at 1.375.
        double sent_by, ends_at; // seconds
    } cases[] = {
        {10, 0.5, 1.0, 0.0, 0.5},
        {10, 0.5, 0.0, 0.45, 0.95},
        {4, 1.0, 0.5, 0.375, 1.375},
    };
    for (const auto& c : cases) {
        Headless h;
        auto* e = h.root()->make_child<ParticleEmitter>();
        e->set_one_shot(true);
        e->set_amount(c.amount);
        e->set_lifetime(c.lifetime);
        e->set_explosiveness(c.explosiveness);
        e->set_initial_velocity(10, 20);
        int finished = 0;
        e->finished.connect(nullptr, [&] { ++finished; });
        // Times become frames at 60 per second. Taking off 1e-6 keeps a product such as 0.45 * 60
        // from being rounded up to 28 by a tiny floating-point excess; the added frame makes sure
        // the last particle is out, so this row gives 28.
        const int sent_frame = static_cast<int>(std::ceil(c.sent_by * 60 - 1e-6)) + 1;
        const int end_frame = static_cast<int>(std::ceil(c.ends_at * 60 - 1e-6));
        h.frames(sent_frame);
        EXPECT_FALSE(e->emitting()) << "every particle sent by " << c.sent_by;
        EXPECT_EQ(e->alive_count(), c.amount);
        // Stops one frame short of the end. In the second row the end is frame 57, so 28 + 28
        // frames reach frame 56, where a particle must still live; the two frames after that step
        // past the end.
        h.frames(end_frame - sent_frame - 1);
        EXPECT_EQ(finished, 0) << c.ends_at;
        EXPECT_FALSE(e->is_finished());
        EXPECT_GT(e->alive_count(), 0);
        h.frames(2);
        EXPECT_EQ(finished, 1) << c.ends_at;
        EXPECT_TRUE(e->is_finished());
        EXPECT_EQ(e->alive_count(), 0);
        h.seconds(1);
        EXPECT_EQ(finished, 1) << "reported once";
        // Started again, it bursts and reports again.
        e->set_emitting(true);
        EXPECT_FALSE(e->is_finished());
        // The extra 0.1 s covers rounding to whole frames, so the second burst has surely ended.
        h.seconds(c.ends_at + 0.1);
        EXPECT_EQ(finished, 2);
    }
}

TEST(Particles, ABurstCutShortEndsWhenItsParticlesHaveDied) {
    Headless h;
    auto* e = h.root()->make_child<ParticleEmitter>();
    e->set_one_shot(true);
    e->set_amount(10);
    e->set_lifetime(1);
    int finished = 0;
    e->finished.connect(nullptr, [&] { ++finished; });
    // With 10 particles over 1 s one leaves each 0.1 s: at 0, 0.1 and 0.2.
    h.seconds(0.25); // 3 of 10 sent
    EXPECT_EQ(e->alive_count(), 3);
    e->set_emitting(false);
    // At 0.75 s the three are still within their lifetime of 1 s, so an unchanged count shows that
    // sending has stopped. The last of them dies at about 1.2 s, before the final check at 1.35 s.
    h.seconds(0.5);
    EXPECT_EQ(e->alive_count(), 3) << "no more are sent";
    EXPECT_EQ(finished, 0);
    h.seconds(0.6);
    EXPECT_EQ(finished, 1);
}

TEST(Particles, AContinuousEmitterKeepsItsAmountOutAndNeverReportsAnEnd) {
    Headless h;
    auto* e = h.root()->make_child<ParticleEmitter>();
    e->set_amount(20);
    e->set_lifetime(1);
    int finished = 0;
    e->finished.connect(nullptr, [&] { ++finished; });
    // 180 frames are three lifetimes, so old particles are replaced several times. The limit is
    // checked on each frame, since a new particle sent before an old one dies would show for a
    // moment only.
    for (int i = 0; i < 180; ++i) {
        h.frames(1);
        ASSERT_LE(e->alive_count(), 20) << "frame " << i;
    }
    EXPECT_EQ(e->alive_count(), 20);
    // Stopping by hand lets the living particles run out within one lifetime, but without one_shot
    // this is not an end to report.
    e->set_emitting(false);
    h.seconds(1.1);
    EXPECT_EQ(e->alive_count(), 0);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(e->is_finished());
}

TEST(Particles, ExplosivenessSendsTheCycleSoonerOrAllAtOnce) {
    const struct {
        double explosiveness;
        // 16 frames are about 0.267 s. At explosiveness 0 the gap is 0.1 s and 3 are out; at 0.5
        // it is 0.05 s and 6 are out, the last at 0.25 s; at 0.8 it is 0.02 s, so all ten have
        // left by 0.18 s.
        int sent_after_16_frames; // of 10 over a lifetime of 1 s
    } cases[] = {{0.0, 3}, {0.5, 6}, {0.8, 10}, {1.0, 10}};
    for (const auto& c : cases) {
        Headless h;
        auto* e = h.root()->make_child<ParticleEmitter>();
        e->set_amount(10);
        e->set_lifetime(1);
        e->set_explosiveness(c.explosiveness);
        h.frames(16);
        EXPECT_EQ(e->alive_count(), c.sent_after_16_frames) << c.explosiveness;
    }
}

TEST(Particles, ParticlesMoveByDirectionSpeedGravityAndDamping) {
    const struct {
        Vec2 direction;
        double speed, damping;
        Vec2 gravity;
        double rotation_degrees; // of the emitter, standing at (100, 50)
        bool local;
        int frames;
        Vec2 expected; // in the emitter's coordinates, or the layer's
        // Motion advances frame by frame, so it differs a little from the exact formulas. Under
        // gravity the gap can be near g * t * dt / 2 = 100 / 120 = 0.83 px, and under damping near
        // 60 / 120 = 0.5 px, which the tolerances 1.0 and 0.6 allow. The damped distance itself is
        // v^2 / (2 * 120) = 15.
        double tolerance;
    } cases[] = {
        {{1, 0}, 60, 0, {0, 0}, 0, true, 30, {30, 0}, 1e-9},
        {{0, -1}, 0, 0, {0, 100}, 0, true, 60, {0, 50}, 1.0},    // d = g t^2 / 2
        {{1, 0}, 60, 120, {0, 0}, 0, true, 30, {15, 0}, 0.6},    // stops after 0.5 s
        {{1, 0}, 60, 120, {0, 0}, 0, true, 60, {15, 0}, 0.6},    // and stays stopped
        {{3, 4}, 50, 0, {0, 0}, 0, true, 60, {30, 40}, 1e-9},    // a direction of any length
        {{1, 0}, 60, 0, {0, 0}, 90, true, 30, {30, 0}, 1e-9},    // turns with the emitter
        {{1, 0}, 60, 0, {0, 0}, 90, false, 30, {100, 80}, 1e-9}, // in the layer
    };
    for (const auto& c : cases) {
        Headless h;
        // A lifetime of 10 s outlasts the longest case of 60 frames, so the particle is there to
        // be measured.
        auto* e = still_burst(h.root(), 1, 10);
        e->set_position({100, 50});
        e->set_rotation_degrees(c.rotation_degrees);
        // Decides what the stored position means. Turned by 90 degrees, a local particle still
        // reads (30, 0), while one in the layer reads (100, 50) + (0, 30) = (100, 80), as y points
        // down.
        e->set_local_coords(c.local);
        e->set_direction(c.direction);
        // Without spread the one particle leaves exactly along the direction, which the tolerance
        // of 1e-9 needs.
        e->set_spread(0);
        e->set_initial_velocity(c.speed, c.speed);
        e->set_damping(c.damping, c.damping);
        e->set_gravity(c.gravity);
        h.frames(c.frames);
        ASSERT_EQ(e->alive_count(), 1);
        Vec2 p = e->particles()[0].position;
        EXPECT_NEAR(p.x, c.expected.x, c.tolerance) << c.speed << " " << c.rotation_degrees;
        EXPECT_NEAR(p.y, c.expected.y, c.tolerance) << c.speed << " " << c.rotation_degrees;
    }
}

TEST(Particles, SpreadAndBoxKeepParticlesInsideTheirLimits) {
    Headless h;
    auto* e = h.root()->make_child<ParticleEmitter>();
    e->set_amount(200);
    e->set_lifetime(5);
    e->set_explosiveness(1);
    e->set_emission_shape(ParticleEmitter::Shape::Box);
    e->set_box_extents({6, 2});
    e->set_direction({0, -1});
    e->set_spread(30);
    // The speed is almost nothing, so after one frame the positions still show where the particles
    // were born, yet the velocity has a direction to measure. The 1e-3 in the box checks covers
    // the small drift.
    e->set_initial_velocity(0.001, 0.001);
    e->set_gravity({0, 0});
    h.frames(1);
    ASSERT_EQ(e->alive_count(), 200);
    double min_x = 1e9, max_x = -1e9;
    for (const auto& p : e->particles()) {
        EXPECT_LE(std::abs(p.position.x), 6.0 + 1e-3);
        EXPECT_LE(std::abs(p.position.y), 2.0 + 1e-3);
        // The angle away from straight up. With y pointing down, up is (0, -1) and gives atan2(0,
        // 1) = 0; swapping the arguments in this way makes the angle grow to both sides of up.
        double off_up = std::atan2(p.velocity.x, -p.velocity.y);
        EXPECT_LE(std::abs(off_up), deg_to_rad(30) + 1e-9);
        min_x = std::min(min_x, p.position.x);
        max_x = std::max(max_x, p.position.x);
    }
    // The extents reach 6 to each side, so the box is 12 wide. The limits above would also hold
    // for particles all born at the centre, and this check rules that out.
    EXPECT_GT(max_x - min_x, 8) << "spread over the box, not all at one point";
}

TEST(Particles, TheSameSeedGivesTheSameParticles) {
    // The lambda returns its vector by value, so the particles outlive the tree and the emitter,
    // which are destroyed when it ends.
    auto run = [](uint64_t seed) {
        Headless h;
        auto* e = h.root()->make_child<ParticleEmitter>();
        e->set_amount(40);
        e->set_lifetime(0.8);
        e->set_explosiveness(0.3);
        e->set_emission_shape(ParticleEmitter::Shape::Box);
        e->set_box_extents({5, 3});
        e->set_spread(180);
        e->set_initial_velocity(10, 50);
        e->set_damping(0, 20);
        e->set_scale_range(0.5, 2);
        e->set_seed(seed);
        h.frames(45);
        return e->particles();
    };
    auto a = run(7), b = run(7), c = run(8);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    // Different seeds may also give different counts, so the sizes are compared first and the loop
    // stays within c. A single differing position is enough.
    bool differs = a.size() != c.size();
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].alive, b[i].alive);
        EXPECT_EQ(a[i].position, b[i].position) << i;
        EXPECT_EQ(a[i].velocity, b[i].velocity) << i;
        EXPECT_EQ(a[i].scale, b[i].scale) << i;
        if (i < c.size() && !(a[i].position == c[i].position)) differs = true;
    }
    EXPECT_TRUE(differs) << "another seed gives other particles";
}

TEST(Particles, AnEmitterMadeWithASeedLeavesTheGamesSourceAlone) {
    // The random source is shared with the rest of the process, so its state is kept here and put
    // back at the end.
    const Random saved = rng();
    Headless h;
    rng().seed_with(11);
    // Drawing from a copy tells which number comes next without moving the real source on. If the
    // emitter drew even one number, the later comparison would fail.
    Random copy = rng();
    const uint64_t expected = copy.next_u64();
    // The seed has to come through the constructor: as the last part of this test shows, an
    // emitter made without one has already drawn from the source by the time make_child returns.
    auto* e = h.root()->add(std::make_unique<ParticleEmitter>("Seeded", 5));
    e->set_amount(8);
    h.frames(30);
    EXPECT_FALSE(e->particles().empty());
    EXPECT_EQ(rng().next_u64(), expected);
    // An emitter without a seed takes one from the game's source.
    rng().seed_with(11);
    h.root()->make_child<ParticleEmitter>();
    EXPECT_NE(rng().next_u64(), expected);
    rng() = saved;
}

TEST(Particles, SwitchingCoordinatesKeepsParticlesWhereTheyAreThenFollowsOrStays) {
    // The emitter rides on a unit; its particles are switched from following
    // the unit to staying behind and back, as a room change does.
    Headless h;
    auto* unit = h.root()->make_child<Node2D>("Unit");
    // With a lifetime of 100 s the same particle is followed through all the switches.
    auto* e = still_burst(unit, 1, 100);
    e->set_position({0, -4});
    h.frames(1);
    // Brings both meanings of the stored position into one space, so the checks can compare them
    // across a switch.
    auto on_screen = [&] {
        const auto& p = e->particles()[0];
        return e->local_coords() ? e->to_global(p.position) : p.position;
    };
    EXPECT_EQ(on_screen(), (Vec2{0, -4}));
    unit->set_position({50, 0});
    EXPECT_EQ(on_screen(), (Vec2{50, -4})) << "follows while local";
    // The switch must rewrite the stored position: (0, 0) in the emitter becomes (50, -4) in the
    // layer. Changing the flag alone would make the particle jump to the origin.
    e->set_local_coords(false);
    EXPECT_EQ(on_screen(), (Vec2{50, -4})) << "unchanged by the switch";
    unit->set_position({80, 0});
    h.frames(1);
    EXPECT_EQ(on_screen(), (Vec2{50, -4})) << "stays behind in the layer";
    // The unit is now at 80, so the particle at 50 is stored as 30 px left of the emitter. Moving
    // the unit to 100 then shows it at 70.
    e->set_local_coords(true);
    EXPECT_EQ(on_screen(), (Vec2{50, -4}));
    unit->set_position({100, 0});
    EXPECT_EQ(on_screen(), (Vec2{70, -4})) << "follows again";
}

TEST(Particles, AmountRampAndTextureSetBeforeABurstApplyToIt) {
    Headless h;
    auto* e = still_burst(h.root(), 3, 1);
    int finished = 0;
    e->finished.connect(nullptr, [&] { ++finished; });
    h.seconds(0.5);
    EXPECT_EQ(e->alive_count(), 3);
    EXPECT_FALSE(e->emitting());
    // The first three particles are half way through their life here, so starting again must add
    // five to them, not replace them.
    e->set_amount(5);
    e->set_texture(solid_texture(3, 3, 0xFFFFFFFFu));
    e->set_color_ramp(ColorRamp::fade_out(Color(1, 0, 0)));
    e->set_emitting(true);
    h.frames(1);
    EXPECT_EQ(e->alive_count(), 8) << "the first burst's particles live on";
    // The first burst is now older than 1 s and gone, and its death must not be reported while the
    // second burst still has living particles.
    h.seconds(0.55);
    EXPECT_EQ(e->alive_count(), 5);
    EXPECT_EQ(finished, 0);
    h.seconds(0.5);
    EXPECT_EQ(finished, 1) << "one end, after the last burst";
}

TEST(Particles, RampsAndCurvesAreSampledBetweenTheirStops) {
    // The middle stop is given last on purpose: stops must be put in order of time before
    // sampling. At 0.25 the colour lies half way from red to green, and the curve gives 1 + 2 *
    // 0.25 = 1.5. Outside 0 to 1 the end values hold.
    ColorRamp ramp{{0.0, Color(1, 0, 0)}, {1.0, Color(0, 0, 1)}, {0.5, Color(0, 1, 0)}};
    Curve curve{{0, 1}, {1, 3}};
    const struct {
        double t;
        Color color;
        double scale;
    } cases[] = {
        {-1, Color(1, 0, 0), 1},  {0, Color(1, 0, 0), 1},          {0.25, Color(0.5, 0.5, 0), 1.5},
        {0.5, Color(0, 1, 0), 2}, {0.75, Color(0, 0.5, 0.5), 2.5}, {1, Color(0, 0, 1), 3},
        {2, Color(0, 0, 1), 3},
    };
    for (const auto& c : cases) {
        Color got = ramp.sample(c.t);
        EXPECT_NEAR(got.r, c.color.r, 1e-9) << c.t;
        EXPECT_NEAR(got.g, c.color.g, 1e-9) << c.t;
        EXPECT_NEAR(got.b, c.color.b, 1e-9) << c.t;
        EXPECT_NEAR(curve.sample(c.t), c.scale, 1e-9) << c.t;
    }
    // Only the alpha runs down over the life; the colour stays as given.
    Color faded = ColorRamp::fade_out(Color(0.2, 0.4, 0.6)).sample(0.5);
    EXPECT_NEAR(faded.a, 0.5, 1e-9);
    EXPECT_NEAR(faded.g, 0.4, 1e-9);
}

TEST(Particles, DrawnWithTheirRampColourAndCurveScale) {
    Drawn d;
    auto* e = still_burst(d.root(), 1, 1);
    e->set_position({20, 20});
    e->set_texture(solid_texture(2, 2, 0xFFFFFFFFu));
    e->set_color_ramp(ColorRamp{{0.0, Color(1, 0, 0)}, {1.0, Color(0, 0, 1)}});
    e->set_scale_curve(Curve{{0, 1}, {1, 4}});
    d.renderer->set_clear_color(Color(0, 0, 0));
    d.frames(1);
    Image first = d.canvas();
    // The pixel is packed as 0xRRGGBB, so the shift by 16 leaves red and the mask 0xFF leaves
    // blue.
    uint32_t born = rgb(first, 20, 20);
    EXPECT_GT(born >> 16, 0xF0u) << "red at birth";
    EXPECT_LT(born & 0xFF, 0x10u);
    // At scale 1 the picture reaches 1 px to each side of x = 20, so x = 17 still shows the black
    // clear colour.
    EXPECT_EQ(rgb(first, 17, 20), 0u) << "2 px wide";
    // At about 0.9 of its life the scale is 1 + 3 * 0.9 = 3.7, so the picture reaches 3.7 px to
    // the left and covers x = 17. Blue is then near 0.9 * 255 = 230 and red near 25, well inside
    // the limits below.
    d.seconds(0.9);
    Image late = d.canvas();
    uint32_t c = rgb(late, 20, 20);
    EXPECT_GT(c & 0xFF, 0xC0u) << "mostly blue near its end";
    EXPECT_LT(c >> 16, 0x40u);
    EXPECT_NE(rgb(late, 17, 20), 0u) << "grown by the curve";
    d.seconds(0.2);
    EXPECT_EQ(rgb(d.canvas(), 20, 20), 0u) << "gone";
}

TEST(Particles, BadSettingsAreLoggedOnceAndShownSensibly) {
    LogCapture logs;
    Headless h;
    auto* e = h.root()->make_child<ParticleEmitter>("Leaves");
    // Each setting gets two bad values in a row: the first is replaced and logged, the second is
    // replaced without another message.
    e->set_amount(0);
    e->set_amount(-3);
    EXPECT_EQ(e->amount(), 1);
    e->set_lifetime(-1);
    e->set_lifetime(0);
    EXPECT_DOUBLE_EQ(e->lifetime(), 1.0);
    e->set_direction({0, 0});
    EXPECT_EQ(e->direction(), (Vec2{1, 0}));
    // A picture that cannot be found leaves a placeholder texture, not a null one, and is logged
    // as Print, not as a warning.
    e->set_texture_path("Assets/Particles/leaf-missing");
    e->set_texture_path("Assets/Particles/leaf-missing");
    ASSERT_TRUE(e->texture());
    EXPECT_TRUE(e->texture()->is_placeholder());
    EXPECT_EQ(logs.count(LogLevel::Warning, "amount"), 1);
    EXPECT_EQ(logs.count(LogLevel::Warning, "lifetime"), 1);
    EXPECT_EQ(logs.count(LogLevel::Warning, "direction"), 1);
    EXPECT_EQ(logs.count(LogLevel::Print, "leaf-missing"), 1) << "a missing picture is said once";
    h.seconds(2);
    EXPECT_EQ(e->alive_count(), 1) << "still emits with what it has";
}

TEST(Particles, PropertiesDriveTheEmitterFromClips) {
    Headless h;
    auto* e = h.root()->make_child<ParticleEmitter>();
    // Stops the emitter before its first frame, so no particle is sent with settings that are only
    // half made.
    e->set_emitting(false);
    // Properties carry typed values: a whole number travels as int64_t, and std::get below throws
    // if the value comes back as another type.
    EXPECT_TRUE(e->set("amount", int64_t{12}));
    EXPECT_TRUE(e->set("one_shot", true));
    EXPECT_TRUE(e->set("explosiveness", 1.0));
    EXPECT_TRUE(e->set("emitting", true));
    h.frames(1);
    EXPECT_EQ(e->alive_count(), 12);
    EXPECT_EQ(std::get<int64_t>(e->get("amount")), 12);
    // A one-shot emitter turns emitting off by itself once its particles are sent, and the
    // property shows that, not the true that was set.
    EXPECT_FALSE(std::get<bool>(e->get("emitting")));
}
