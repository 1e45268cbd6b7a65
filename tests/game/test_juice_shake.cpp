/*
 * Checks two movement effects and a shake frame by frame against numbers worked out in the test.
 * The spring tests step a local copy of the motion beside the effect and demand agreement to
 * 1e-12, so the order of the integration steps counts as well as the constants. The shake tests
 * start a shake, run frames until it reports its end, and then require the target back at its
 * starting position. Frame loops carry an upper limit, so a shake that never ended would fail an
 * expectation and not hang the run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ComponentsEffect/JuiceEffects.h"
#include "ComponentsEffect/ShakeEffect.h"
#include "engine/render/canvas_item.h"
#include "engine/render/sprite.h"
#include "tests/support/headless.h"

using dl::Vec2;
using testing_support::Headless;
using testing_support::LogCapture;

namespace {
// The spring, stepped by hand: force, velocity, then displacement.
struct Spring {
    // Stiffness and damping come first so the tests can write Spring{150, 9, 0, 0.4}: k, damp,
    // start displacement, start velocity.
    double k, damp, x = 0, v = 0;
    void step(double dt) {
        double f = -k * x - damp * v;
        v += f * dt;
        // Displacement uses the velocity already updated on the line before. Swapping the two
        // lines gives another series of values and breaks the 1e-12 match. With {150, 9, 0, 0.4}
        // and dt 1/60, the force is -3.6, v becomes 0.34 and x about 0.00567.
        x += v * dt;
    }
};
} // namespace

// The kick depends on the direction of the move, not its length: 0.4 times the x part of the unit
// vector. Moves of 30 and 0.01 to the right both add 0.4, (3, 4) adds 0.4 * 3/5 = 0.24, and a zero
// move adds nothing and must not divide by its zero length.
TEST(JuiceMovement, SwaysAgainstTheDragAndSettles) {
    Headless h;
    auto* icon = h.root()->make_child<dl::Node2D>("Icon");
    auto* juice = icon->make_child<JuiceMovement>();
    juice->init_juice_movement_effect(icon);
    struct Case {
        Vec2 move;
        double added;
    } cases[] = {{{30, 0}, 0.4}, {{0.01, 0}, 0.4}, {{-5, 0}, -0.4}, {{0, 0}, 0}, {{3, 4}, 0.24}};
    for (const auto& c : cases) {
        // Kicks add up on the same oscillator, so each case compares the change and not the total.
        double before = juice->oscillator_velocity;
        juice->update_move_velocity(c.move);
        EXPECT_NEAR(juice->oscillator_velocity - before, c.added, 1e-12);
    }
    // From a rightward kick the object tips left first; the frames follow
    // the spring step by step.
    juice->displacement = 0;
    // The cases above leave 0.64 of velocity behind. It must go, or the reference spring would
    // start from a different state.
    juice->oscillator_velocity = 0;
    juice->update_move_velocity({10, 0});
    Spring ref{150, 9, 0, 0.4};
    for (int frame = 1; frame <= 60; ++frame) {
        h.frames(1);
        ref.step(1.0 / 60);
        ASSERT_NEAR(icon->rotation(), -ref.x, 1e-12) << frame;
        if (frame == 3) {
            EXPECT_LT(icon->rotation(), 0);
        }
    }
    h.frames(60);
    EXPECT_NEAR(icon->rotation(), 0, 1e-3) << "settled within about a second";
}

// A Node2D takes the displacement as radians, while a Control reads the same number as degrees: 10
// gives about -0.1745 rad. A step of zero time leaves the spring where it is and only writes the
// rotation out.
TEST(JuiceMovement, ControlsTurnInDegrees) {
    Headless h;
    auto* c = h.root()->make_child<dl::Control>("Btn");
    auto* juice = h.root()->make_child<JuiceMovement>();
    juice->init_juice_movement_effect(c);
    juice->displacement = 10;
    juice->step(0);
    EXPECT_NEAR(c->rotation(), dl::deg_to_rad(-10), 1e-12);
}

// One spring drives both bound items, so it must advance once per frame and not once per item.
// Width grows by 0.6 of the displacement while height loses the same: after the first frame x is
// 0.0417, so the scale is (1.025, 0.975).
TEST(JuiceScale, SquashesOnceFromTheGivenSpeed) {
    Headless h;
    auto* a = h.root()->make_child<dl::Node2D>("A");
    auto* b = h.root()->make_child<dl::Control>("B");
    auto* juice = h.root()->make_child<JuiceScale>();
    juice->to_bind_effect_node_item(a);
    juice->to_bind_effect_node_item(b);
    juice->set_base_velocity(9.0);
    juice->set_base_velocity(3.0); // the second replaces the first
    Spring ref{150, 10, 0, 3.0};
    for (int frame = 1; frame <= 20; ++frame) {
        h.frames(1);
        ref.step(1.0 / 60);
        Vec2 want{1 + 0.6 * ref.x, 1 - 0.6 * ref.x};
        ASSERT_TRUE(a->scale().is_equal_approx(want, 1e-12)) << frame;
        ASSERT_TRUE(b->scale().is_equal_approx(want, 1e-12)) << frame;
    }
}

TEST(ShakeEffect, DiesAwayAfterItsFramesAndPutsThePositionBack) {
    Headless h;
    auto* target = h.root()->make_child<dl::Node2D>("Head");
    target->set_position({40, 20});
    auto* shake = h.root()->make_child<ShakeEffect>();
    shake->shake_effect(target); // 1 s, strength 6
    EXPECT_EQ(shake->shakeType, "position");
    double strength = 6;
    int frames = 0;
    bool moved = false;
    while (shake->shaking() && frames < 200) {
        h.frames(1);
        ++frames;
        if (shake->shaking()) {
            // At 60 frames a second the weight is 6 / 1 / 60 = 0.1, so each frame keeps nine
            // tenths: 6, 5.4, 4.86 and so on. After 39 frames about 0.098 is left.
            strength = dl::lerp(strength, 0, 6.0 / 1.0 / 60);
            ASSERT_NEAR(shake->shakeStrength, strength, 1e-9);
            Vec2 d = target->position() - Vec2{40, 20};
            ASSERT_LE(std::abs(d.x), strength + 1e-9);
            // Without this flag a target that never moved would pass the bound above on every
            // frame.
            moved |= d.length() > 0.01;
        }
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(frames, 40) << "39 frames of shaking, then the end";
    EXPECT_EQ(target->position(), Vec2(40, 20));
}

// The decay weight is 6 / time * frame, which goes above 1 for short shakes or long frames. Plain
// interpolation with weight 2 would turn 6 into -6 and back without ever settling, so these cases
// check that the end still comes.
TEST(ShakeEffect, EveryShakeEndsWithItsObjectBackWhateverTheFrameTime) {
    const struct {
        double time, strength, frame;
        int most_frames; // it ends within these
    } cases[] = {
        {1, 6, 1.0 / 60, 40},   // the usual shake
        {0.05, 6, 1.0 / 60, 3}, // one frame's weight is 2
        {0.5, 6, 0.1, 3},       // a stalled frame: weight 1.2
        {0.01, 50, 1.0, 3},     // far past the whole way
        {1, 0, 1.0 / 60, 2},    // nothing to shake
        {1, -3, 1.0 / 60, 2},   // a strength below zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " s, " << c.strength << ", " << c.frame);
        Headless h;
        auto* target = h.root()->make_child<dl::Node2D>("Head");
        target->set_position({40, 20});
        auto* shake = h.root()->make_child<ShakeEffect>();
        shake->shake_effect(target, c.time, c.strength);
        ASSERT_TRUE(shake->shaking());
        int frames = 0;
        while (shake->shaking() && frames < 100) {
            h.frames(1, c.frame);
            ++frames;
            // Each axis may reach the full strength, so the distance may reach strength times the
            // square root of two. The absolute value keeps the bound meaningful for -3.
            EXPECT_LE((target->position() - Vec2{40, 20}).length(),
                      std::abs(c.strength) * std::sqrt(2.0) + 1e-9);
        }
        EXPECT_LE(frames, c.most_frames);
        EXPECT_EQ(shake->shakeStrength, 0);
        EXPECT_EQ(target->position(), Vec2(40, 20));
        // The next shake starts from the real rest position.
        shake->shake_effect(target, 1, 6);
        // The rest position is taken when a shake starts. Any offset left over from the last shake
        // would become the new rest position, and the object would drift a little with each one.
        EXPECT_EQ(shake->initPosi, Vec2(40, 20));
    }
}

// A camera is shaken through its offset, where a Node2D has its position moved. Over 9999 s the
// weight per frame is only 0.00001, so after 300 frames the strength is still about 0.997.
TEST(ShakeEffect, OffsetShakesAndARefusedSecondShake) {
    Headless h;
    auto* cam = h.root()->make_child<dl::Camera2D>("Camera");
    auto* shake = h.root()->make_child<ShakeEffect>();
    shake->shake_effect(cam, 9999, 1.0);
    EXPECT_EQ(shake->shakeType, "offset");
    LogCapture logs;
    h.frames(300);
    EXPECT_TRUE(shake->shaking()) << "a shake of 9999 s does not end by itself";
    shake->shake_effect(cam, 1, 6);
    EXPECT_TRUE(logs.has(dl::LogLevel::Print, "[shakeEffect] 抖动未完成"));
    // The refused call asked for strength 6, so a value under 2 shows that the running shake kept
    // its own 1.0.
    EXPECT_LT(shake->shakeStrengthCache, 2) << "the running shake goes on";
    EXPECT_LE(cam->offset().length(), 1.5);
}
