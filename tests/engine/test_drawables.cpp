// Drawable nodes: animated sprites, progress bars and nine-patch panels.

#include <gtest/gtest.h>

#include "engine/animation/tween.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls.h"
#include "tests/support/render.h"

using namespace dl;
using testing_support::Drawn;
using testing_support::Headless;
using testing_support::LogCapture;
using testing_support::rgb;
using testing_support::solid_texture;

namespace {

// Builds a three-frame "walk" with the given speed and looping, plus a one-frame "idle" that
// always loops. The walk frames put 0x40 in blue, green and red in turn, so each has its own
// colour.
std::shared_ptr<SpriteFrames> three_frames(double speed, bool loop) {
    auto f = std::make_shared<SpriteFrames>();
    f->add_animation("walk", speed, loop);
    for (int i = 0; i < 3; ++i)
        f->add_frame("walk", solid_texture(2, 2, 0xFF000000u | (0x40u << (8 * i))));
    f->add_animation("idle", 1, true);
    f->add_frame("idle", solid_texture(2, 2, 0xFFFFFFFFu));
    return f;
}

} // namespace

TEST(AnimatedSprite, AdvancesBySpeedTimesSpeedScale) {
    // The frame is the whole part of seconds x speed x scale: 0.25 x 10 x 1 = 2.5 shows frame 2,
    // and 0.25 x 10 x 0.5 = 1.25 shows frame 1.
    const struct {
        double speed, scale, seconds;
        int frame;
    } cases[] = {
        {10, 1, 0.05, 0}, {10, 1, 0.1, 1},    {10, 1, 0.25, 2},
        {10, 2, 0.1, 2},  {10, 0.5, 0.25, 1}, {10, 0, 1.0, 0}, // a speed scale of 0 holds the frame
    };
    for (const auto& c : cases) {
        Headless h;
        auto* s = h.root()->make_child<AnimatedSprite>();
        s->set_frames(three_frames(c.speed, false));
        s->set_speed_scale(c.scale);
        s->play("walk");
        // Turns seconds into steps at 60 a second, so 0.05 is 3 frames. Rounding keeps a product
        // that falls a hair short of a whole number from losing a step.
        h.frames(static_cast<int>(std::lround(c.seconds * 60)));
        EXPECT_EQ(s->frame(), c.frame) << c.speed << " fps x" << c.scale << " for " << c.seconds;
    }
}

TEST(AnimatedSprite, FinishedSignalAtTheEndOrEveryWrap) {
    for (bool loop : {false, true}) {
        Headless h;
        auto* s = h.root()->make_child<AnimatedSprite>();
        s->set_frames(three_frames(10, loop));
        int finished = 0;
        s->animation_finished.connect(nullptr, [&] { ++finished; });
        s->play("walk");
        // Three frames at 10 a second last 0.3 s. The checks come at 0.25 s, before the end; at
        // 0.35 s, after one end; and at 0.65 s, when a looping walk has wrapped at 0.3 and 0.6.
        h.seconds(0.25);
        EXPECT_EQ(finished, 0);
        h.seconds(0.1); // the last frame has had its time
        EXPECT_EQ(finished, 1) << "loop " << loop;
        h.seconds(0.3);
        EXPECT_EQ(finished, loop ? 2 : 1) << "loop " << loop;
        EXPECT_EQ(s->is_playing(), loop);
        // At 0.65 s the looping walk is 0.05 s into its third pass and back on frame 0; the other
        // one rests on its last frame.
        EXPECT_EQ(s->frame(), loop ? 0 : 2);
    }
    // Stop holds the frame; play of another animation starts it at frame 0;
    // an unknown name is logged and changes nothing.
    LogCapture logs;
    Headless h;
    auto* s = h.root()->make_child<AnimatedSprite>();
    s->set_frames(three_frames(10, true));
    s->play("walk");
    // Stops half way through frame 1, so a stop that rewound or kept advancing would show in the
    // frame read after a full second.
    h.seconds(0.15);
    s->stop();
    h.seconds(1);
    EXPECT_EQ(s->frame(), 1);
    s->play("idle");
    EXPECT_EQ(s->frame(), 0);
    EXPECT_EQ(s->animation(), "idle");
    s->play("jump");
    EXPECT_EQ(s->animation(), "idle");
    EXPECT_TRUE(logs.has(LogLevel::Error, "no animation \"jump\""));
}

TEST(AnimatedSprite, DrawsTheCurrentFrameOfASheet) {
    Image sheet(4, 2, 0xFF0000FFu);
    sheet.fill_rect(2, 0, 2, 2, 0xFFFF0000u);
    auto frames = std::make_shared<SpriteFrames>();
    // The 4 x 2 sheet is cut into two 2 x 2 frames side by side, blue then red, and that frame
    // size is what get_rect reports below.
    frames->add_sheet("blink", make_texture(sheet), 2, 1);
    EXPECT_EQ(frames->frame_count("blink"), 2);
    Drawn d;
    auto* s = d.root()->make_child<AnimatedSprite>();
    s->set_frames(frames);
    s->set_animation("blink");
    // Puts the frame's top left corner on the sprite's position, so pixel (0, 0) belongs to it.
    s->set_centered(false);
    EXPECT_EQ(rgb(d.canvas(), 0, 0), 0x0000FFu);
    s->set_frame(1);
    EXPECT_EQ(rgb(d.canvas(), 0, 0), 0xFF0000u);
    EXPECT_EQ(s->get_rect(), Rect2(0, 0, 2, 2));
}

TEST(ProgressBar, ValueIsClampedTweenableAndFillsItsShare) {
    Drawn d;
    auto* bar = d.root()->make_child<ProgressBar>();
    bar->set_position({10, 10});
    bar->set_size({100, 4});
    bar->set_background_color(Color(0, 0, 1, 1));
    bar->set_fill_color(Color(1, 0, 0, 1));
    // The bar is 100 pixels wide and its values run from 0 to 100, so one unit is one pixel. A
    // value of 12.4 is kept as it is, but only 12 whole pixels are filled.
    const struct {
        double value, shown;
        int red_pixels;
    } cases[] = {{40, 40, 40}, {150, 100, 100}, {-5, 0, 0}, {12.4, 12.4, 12}};
    for (const auto& c : cases) {
        bar->set_value(c.value);
        EXPECT_DOUBLE_EQ(bar->value(), c.shown);
        Image img = d.canvas();
        int red = 0;
        // Row 11 lies inside the bar, which covers rows 10 to 13, and the loop covers its full
        // width from 10 to 109.
        for (int x = 10; x < 110; ++x)
            red += rgb(img, x, 11) == 0xFF0000u;
        EXPECT_EQ(red, c.red_pixels) << c.value;
        EXPECT_EQ(rgb(img, 109, 11), c.red_pixels == 100 ? 0xFF0000u : 0x0000FFu);
    }
    // The bar drains right to left with that fill mode.
    bar->set_value(25);
    // A quarter full now means the rightmost 25 pixels, so the two ends swap colours compared with
    // the cases above.
    bar->set_fill_mode(FillMode::RightToLeft);
    Image img = d.canvas();
    EXPECT_EQ(rgb(img, 109, 11), 0xFF0000u);
    EXPECT_EQ(rgb(img, 10, 11), 0x0000FFu);

    // "value" is a property a tween drives (a trailing hp bar).
    std::vector<double> seen;
    bar->value_changed.connect(nullptr, [&](double v) { seen.push_back(v); });
    auto* tw = d.root()->make_child<Tween>();
    tw->interpolate_property(bar, "value", 100.0, 0.0, 0.5);
    tw->start();
    d.seconds(0.25);
    // Half way through a straight run from 100 to 0. The margin of 2 allows for the value moving
    // in steps of a frame.
    EXPECT_NEAR(bar->value(), 50, 2);
    d.seconds(0.5);
    EXPECT_DOUBLE_EQ(bar->value(), 0);
    // The signal must fire along the way, not just at the end; half a second is about 30 frames.
    EXPECT_GT(seen.size(), 10u);
}

TEST(ProgressBar, TextureBarCutsItsProgressImage) {
    Drawn d;
    auto* bar = d.root()->make_child<TextureProgress>();
    bar->set_under_texture(solid_texture(20, 2, 0xFF0000FFu));
    bar->set_progress_texture(solid_texture(20, 2, 0xFF00FF00u));
    bar->set_max_value(10);
    // Half of the maximum shows the left 10 of the 20 progress pixels, so the change to the under
    // texture falls between x = 9 and x = 10.
    bar->set_value(5);
    // In the world, under a Node2D, at the texture's size.
    Image img = d.canvas();
    EXPECT_EQ(rgb(img, 9, 0), 0x00FF00u);
    EXPECT_EQ(rgb(img, 10, 0), 0x0000FFu);
    EXPECT_EQ(rgb(img, 20, 0), 0u);
    EXPECT_DOUBLE_EQ(bar->ratio(), 0.5);
}

TEST(NinePatch, CornersKeepTheirSizeWhenStretched) {
    // 6x6: 2 px red corners, green edges, blue centre.
    Image img(6, 6, 0xFF0000FFu);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // Marks pixels within two of either side. Both flags together make a corner, one alone
            // an edge, and neither leaves the blue centre.
            bool ex = x < 2 || x >= 4, ey = y < 2 || y >= 4;
            if (ex && ey)
                img.set(x, y, 0xFFFF0000u);
            else if (ex || ey)
                img.set(x, y, 0xFF00FF00u);
        }
    Drawn d;
    auto* p = d.root()->make_child<NinePatchRect>();
    p->set_texture(make_texture(img));
    p->set_patch_margins(2, 2, 2, 2);
    // At 30 x 20 the corners must still be 2 pixels: columns 0-1 and 28-29, rows 0-1 and 18-19.
    // The probes sit on both sides of these borders, and (30, 10) is the first column outside.
    p->set_size({30, 20});
    Image out = d.canvas();
    const struct {
        int x, y;
        uint32_t colour;
    } probes[] = {{0, 0, 0xFF0000u},   {1, 1, 0xFF0000u},   {2, 0, 0x00FF00u},   {27, 0, 0x00FF00u},
                  {28, 0, 0xFF0000u},  {29, 19, 0xFF0000u}, {15, 10, 0x0000FFu}, {0, 10, 0x00FF00u},
                  {15, 18, 0x00FF00u}, {30, 10, 0u}};
    for (const auto& pr : probes)
        EXPECT_EQ(rgb(out, pr.x, pr.y), pr.colour) << pr.x << "," << pr.y;
    // The panel cannot shrink below its fixed corners: margins of 2 + 2 on each axis.
    EXPECT_EQ(p->combined_min_size(), Vec2(4, 4));
}
