// Effects carried by drawable nodes: what each draws (pixels under the
// software renderer), their parameters as properties that tweens drive, and
// bad names and values.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/render/effects.h"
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

constexpr uint32_t BLUE = 0x3080C0u;

// 12 x 12, transparent but for an opaque 8 x 8 square at 2..9.
TextureRef framed_square() {
    // The clear border of 2 pixels gives effects room to draw around the shape, such as an outline
    // or a swollen side, inside the picture.
    Image img(12, 12, 0);
    img.fill_rect(2, 2, 8, 8, 0xFF000000u | BLUE);
    return make_texture(std::move(img), "square");
}

// Picks one colour byte: shift 16 is red, 8 green and 0 blue.
int channel(uint32_t c, int shift) {
    return static_cast<int>((c >> shift) & 255);
}

// One probe of the drawn canvas, in canvas pixels. The predicate allows ranges and relations as
// well as exact colours, and the text says in a failure message which part of the picture was
// wrong.
struct Check {
    int x, y;
    std::function<bool(uint32_t)> ok;
    const char* what;
};

// Accepts a colour within 2 of the wanted one in each channel, so rounding while blending does not
// fail a test. The wanted value is copied into the returned function, which can therefore outlive
// the call.
std::function<bool(uint32_t)> is(uint32_t want) {
    return [want](uint32_t c) {
        for (int s : {0, 8, 16})
            if (std::abs(channel(c, s) - channel(want, s)) > 2) return false;
        return true;
    };
}
// Stands for an empty canvas only where the clear colour is black, so the tests that use it set
// that colour first.
const auto background = is(0);
const auto square = is(BLUE);
// For places where shading may change the exact colour and it matters only that something was
// drawn.
const auto coloured = [](uint32_t c) { return c != 0; };
// All three channels must be equal, and within 2 of 111, so a merely faded blue does not pass as
// grey.
const auto grey = [](uint32_t c) {
    return channel(c, 16) == channel(c, 8) && channel(c, 8) == channel(c, 0) &&
           std::abs(channel(c, 0) - 111) <= 2;
};

} // namespace

TEST(Effects, EachEffectDrawsThePictureChanged) {
    using Params = std::vector<std::pair<std::string, Value>>;
    const Color red(1, 0, 0);
    // The square's opaque part covers canvas pixels 42..49 both ways.
    const struct {
        const char* effect;
        Params params;
        std::vector<Check> checks;
    } cases[] = {
        {"", {}, {{45, 45, square, "plain"}, {41, 45, background, "margin"}}},
        {"gray", {}, {{45, 45, grey, "grey"}, {41, 45, background, "margin"}}},
        {"gray", {{"amount", 0.0}}, {{45, 45, square, "no grey"}}},
        {"outline",
         {{"outline_color", red}},
         {{41, 45, is(0xFF0000), "line left"},
          {50, 45, is(0xFF0000), "line right"},
          {45, 41, is(0xFF0000), "line above"},
          {40, 45, background, "one pixel wide"},
          {41, 41, background, "not across the corner"},
          {45, 45, square, "inside unchanged"}}},
        {"outline", {{"outline_color", red}, {"visible", false}}, {{41, 45, background, "hidden"}}},
        {"outline",
         {{"outline_color", red}, {"width", 2.0}},
         {{40, 45, is(0xFF0000), "two wide"}, {41, 41, is(0xFF0000), "round the corner"}}},
        {"red_mask", {}, {{45, 45, square, "s1 0"}}},
        {"red_mask",
         {{"s1", 1.0}},
         {{45, 45, is(0xE62626), "full"}, {41, 45, background, "shape"}}},
        {"red_mask",
         {{"s1", 0.5}},
         {{45, 45,
           [](uint32_t c) {
               // Half strength lies midway between the plain and the fully masked colour: red (48
               // + 230) / 2 = 139 and blue (192 + 38) / 2 = 115.
               return std::abs(channel(c, 16) - (0x30 + 0xE6) / 2) <= 3 &&
                      std::abs(channel(c, 0) - (0xC0 + 0x26) / 2) <= 3;
           },
           "half way"}}},
        {"card", {}, {{45, 45, square, "flat and whole"}}},
        {"card", {{"dissolve_value", 0.0}}, {{45, 45, background, "burnt"}}},
        {"card", {{"gray", true}}, {{45, 45, grey, "grey"}}},
        {"card",
         {{"y_rot", 60.0}},
         {{42, 45, background, "left edge moved in"},
          {48, 45, background, "right edge moved in"},
          {45, 45, coloured, "middle"}}},
        {"card",
         {{"x_rot", 60.0}},
         {{45, 42, background, "top moved in"},
          {45, 49, background, "bottom moved in"},
          {45, 46, coloured, "middle"}}},
        {"bulge", {{"bulge", 0.0}}, {{41, 46, background, "flat"}, {42, 46, square, "edge"}}},
        {"bulge", {{"bulge", 1.0}}, {{41, 46, square, "side swells"}, {45, 45, square, "middle"}}},
        {"bulge", {{"bulge", -1.0}}, {{42, 46, background, "side pinched"}}},
        {"glow", {}, {{45, 45, square, "closed"}}},
        {"glow",
         {{"open", true}},
         {{45, 45,
           [](uint32_t c) { return channel(c, 16) > 0x30 + 40 && channel(c, 8) > 0x80 + 40; },
           "lit"},
          {41, 45, background, "shape"}}},
    };
    for (const auto& c : cases) {
        Drawn d;
        // The background checks compare with black, so the canvas has to be cleared to it.
        d.renderer->set_clear_color(Color(0, 0, 0));
        auto* s = d.root()->make_child<Sprite>();
        s->set_centered(false);
        s->set_position({40, 40});
        s->set_texture(framed_square());
        // The plain case names no effect and draws the bare sprite, which is the reference for all
        // the others.
        if (*c.effect) {
            ASSERT_TRUE(s->set_effect(c.effect));
        }
        // Parameters belong to the effect, so they can only be set once it is in place; before
        // that set_effect_param returns false.
        for (const auto& [name, value] : c.params)
            ASSERT_TRUE(s->set_effect_param(name, value)) << c.effect << " " << name;
        d.frames(1);
        Image img = d.canvas();
        for (const Check& k : c.checks)
            EXPECT_TRUE(k.ok(rgb(img, k.x, k.y)))
                << c.effect << ": " << k.what << " at " << k.x << "," << k.y << " is " << std::hex
                << rgb(img, k.x, k.y);
    }
}

TEST(Effects, ABurningCardLosesPartOfItselfAndGlowsAtTheEdge) {
    // A 32 x 32 card: 1024 pixels; the share burnt follows the value, with
    // a glowing edge while it burns.
    const struct {
        double value;
        int min_gone, max_gone;
        bool edge;
    } cases[] = {{1.1, 0, 0, false},
                 {0.9, 20, 300, true},
                 {0.5, 250, 800, true},
                 {0.1, 800, 1024, true},
                 {0.0, 1024, 1024, false}};
    for (const auto& c : cases) {
        Drawn d;
        d.renderer->set_clear_color(Color(0, 0, 0));
        auto* s = d.root()->make_child<Sprite>();
        s->set_centered(false);
        s->set_position({40, 40});
        s->set_texture(solid_texture(32, 32, 0xFF000000u | BLUE));
        s->set_effect("card");
        s->set_effect_param("dissolve_value", c.value);
        d.frames(1);
        Image img = d.canvas();
        // Gone pixels show the black background, and burning ones are matched by the exact colour
        // of the edge. The loops cover just the card, so the empty canvas around it is not counted
        // as burnt.
        int gone = 0, burning = 0;
        for (int y = 40; y < 72; ++y)
            for (int x = 40; x < 72; ++x) {
                uint32_t px = rgb(img, x, y);
                gone += px == 0;
                burning += px == 0xF0A040u;
            }
        EXPECT_GE(gone, c.min_gone) << c.value;
        EXPECT_LE(gone, c.max_gone) << c.value;
        // Checked both ways: the glow must appear while the card burns and must be absent when it
        // is whole or fully gone.
        EXPECT_EQ(burning > 0, c.edge) << c.value << ": " << burning << " burning";
    }
}

TEST(Effects, GrassSwaysAtTheTopAndStaysRootedAtTheBottom) {
    Drawn d;
    d.renderer->set_clear_color(Color(0, 0, 0));
    auto* s = d.root()->make_child<Sprite>();
    s->set_centered(false);
    s->set_position({40, 40});
    s->set_texture(framed_square());
    s->set_effect("sway");
    s->set_effect_param("strength", 2.0);
    s->set_effect_param("speed", 1.0);
    d.frames(3);
    // A phase that puts the swing at its rightmost when drawn now.
    s->set_effect_param("offset", PI / 2 - d.tree->time());
    Image right = d.canvas();
    // Row 42 is the top of the opaque square and row 49 its last. The swing pulls column 42 clear
    // at the top and fills column 50, while the bottom row keeps its place.
    EXPECT_EQ(rgb(right, 42, 42), 0u) << "the top has moved right";
    EXPECT_NE(rgb(right, 50, 42), 0u);
    EXPECT_NE(rgb(right, 42, 49), 0u) << "the bottom stays";
    s->set_effect_param("offset", -PI / 2 - d.tree->time());
    Image left = d.canvas();
    // The mirror image of the checks above: column 41 is filled and column 49 is cleared.
    EXPECT_NE(rgb(left, 41, 42), 0u) << "and then left";
    EXPECT_EQ(rgb(left, 49, 42), 0u);
}

TEST(Effects, TheCircleCoversEverythingButACircle) {
    // A radius of 1 is half the node's 40 pixel side, so 20 pixels around (120, 80). The probe at
    // y = 62 is 18 away and open, the one at y = 58 is 22 away and covered. At 0.5 the circle is
    // 10 pixels, so y = 68 is covered. A radius of 20 means 400 pixels, more than the 186 or so to
    // the farthest corner.
    const struct {
        double radius;
        std::vector<Check> checks;
    } cases[] = {
        {1.0,
         {{120, 80, background, "centre open"},
          {120, 62, background, "inside, near the edge"},
          {120, 58, is(0xFFFFFF), "outside above"},
          {0, 0, is(0xFFFFFF), "canvas corner"},
          {287, 161, is(0xFFFFFF), "other corner"}}},
        {0.5, {{120, 80, background, "centre"}, {120, 68, is(0xFFFFFF), "smaller circle"}}},
        {0.0, {{120, 80, is(0xFFFFFF), "closed"}, {5, 150, is(0xFFFFFF), "all covered"}}},
        {20.0, {{0, 0, background, "open wide"}, {287, 161, background, "nothing covered"}}},
    };
    for (const auto& c : cases) {
        Drawn d;
        d.renderer->set_clear_color(Color(0, 0, 0));
        // The node's own green must not show anywhere: what is covered takes the effect's colour.
        auto* circle = d.root()->make_child<ColorRect>("Circle", Color(0, 1, 0));
        circle->set_position({100, 60});
        circle->set_size({40, 40});
        // The effect is chosen first because the "effect:" properties after it are looked up on
        // the effect the node carries at that moment. The colour is given as text and converted.
        ASSERT_TRUE(circle->set("effect", std::string("circle")));
        ASSERT_TRUE(circle->set("effect:color", std::string("#ffffff")));
        ASSERT_TRUE(circle->set("effect:radius", c.radius));
        d.frames(1);
        Image img = d.canvas();
        for (const Check& k : c.checks)
            EXPECT_TRUE(k.ok(rgb(img, k.x, k.y)))
                << c.radius << ": " << k.what << " is " << std::hex << rgb(img, k.x, k.y);
        // No pixel left open outside the circle, none covered well inside.
        const double r = 20 * c.radius;
        int open_outside = 0, covered_inside = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                // Measured from the pixel's centre, hence the halves.
                double dist = Vec2(x + 0.5, y + 0.5).distance_to({120, 80});
                uint32_t px = rgb(img, x, y);
                // A band of 1.5 pixels on either side of the circle is left unchecked, as pixels
                // on the rim may be partly covered. For a radius of 0 the inner test can never be
                // true, and for 400 pixels the outer one cannot, so each case still gets the check
                // that applies to it.
                if (dist > r + 1.5 && px != 0xFFFFFFu) ++open_outside;
                if (dist < r - 1.5 && px != 0) ++covered_inside;
            }
        EXPECT_EQ(open_outside, 0) << c.radius;
        EXPECT_EQ(covered_inside, 0) << c.radius;
    }
}

TEST(Effects, TheReflectionMirrorsWhatIsDrawnAboveIt) {
    Drawn d;
    d.renderer->set_clear_color(Color(0, 0, 0));
    // A red line at rows 30-31, then the river picture at rows 40-49.
    auto* line = d.root()->make_child<ColorRect>("Line", Color(1, 0, 0));
    line->set_position({0, 30});
    line->set_size({288, 2});
    auto* river = d.root()->make_child<Sprite>("River");
    river->set_centered(false);
    river->set_position({100, 40});
    river->set_texture(solid_texture(40, 10, 0xFF000040u));
    river->set_effect("reflection");
    // No ripples at first, so each row mirrors exactly one row above the picture and the colours
    // can be worked out.
    river->set_effect_param("wave", 0.0);
    // Mixes water and mirror image half and half. The line's red 255 becomes about 128, and the
    // water's blue 0x40 over black becomes 0x20.
    river->set_effect_param("strength", 0.5);
    d.frames(1);
    Image img = d.canvas();
    // Row 40 + k mirrors row 39 - k: rows 48 and 49 show the line.
    for (int y : {48, 49})
        EXPECT_NEAR(channel(rgb(img, 110, y), 16), 128, 3) << y;
    // These rows mirror 39, 34 and 32, which are all black; 32 is the row directly below the line,
    // so an error of one row would turn it red.
    for (int y : {40, 45, 47})
        EXPECT_TRUE(is(0x000020u)(rgb(img, 110, y))) << y << ": the water over black";
    // The picture begins at x = 100, while the line crosses the whole canvas.
    EXPECT_EQ(rgb(img, 99, 48), 0u) << "nothing outside the picture";
    EXPECT_EQ(rgb(img, 110, 30), 0xFF0000u) << "the line itself is untouched";

    // Ripples shift rows sideways, a row at a time.
    river->set_effect_param("wave", 3.0);
    river->set_effect_param("wave_length", 4.0);
    line->set_size({110, 2}); // the line now ends at x = 110
    Image rippled = d.canvas();
    // Counts pixels that differ from a straight mirror image, in which red would end exactly at x
    // = 110. The limit of 60 lies between no red and the 128 of the reflected line. Unrippled, the
    // count would be 0.
    int shifted = 0;
    for (int y : {48, 49})
        for (int x = 105; x < 116; ++x)
            shifted += (channel(rgb(rippled, x, y), 16) > 60) != (x < 110);
    EXPECT_GT(shifted, 0);
}

TEST(Effects, AnEffectActsOnItsNodeAloneNotOnItsChildren) {
    Drawn d;
    d.renderer->set_clear_color(Color(0, 0, 0));
    auto* parent = d.root()->make_child<Sprite>();
    parent->set_centered(false);
    parent->set_position({40, 40});
    parent->set_texture(framed_square());
    parent->set_effect("gray");
    auto* child = parent->make_child<Sprite>();
    child->set_centered(false);
    // Relative to the parent, so the child's square covers canvas columns 62 to 69 and does not
    // touch the parent's. Its pixel at 65 must keep the exact plain colour.
    child->set_position({20, 0});
    child->set_texture(framed_square());
    d.frames(1);
    Image img = d.canvas();
    EXPECT_TRUE(grey(rgb(img, 45, 45)));
    EXPECT_EQ(rgb(img, 65, 45), BLUE);
}

TEST(Effects, ParametersAreTweenedLikeProperties) {
    Headless h;
    auto* mask = h.root()->make_child<Sprite>("RedMask");
    mask->set_effect("red_mask");
    auto* tween = h.root()->make_child<Tween>();
    // The parameter is addressed by a property path, so the tween needs to know nothing about
    // effects. The run goes from 0.2 to 0.7 in 0.2 seconds.
    ASSERT_TRUE(
        tween->interpolate_property(mask, "effect:s1", 0.2, 0.7, 0.2, Trans::Cubic, Ease::Out));
    tween->start();
    h.seconds(0.1);
    double mid = std::get<double>(mask->get("effect:s1"));
    // At half time a cubic ease-out has covered 1 - 0.5 cubed = 0.875 of the way, about 0.64,
    // whereas a linear run would be at 0.45.
    EXPECT_GT(mid, 0.45) << "cubic ease-out is past half way at half time";
    EXPECT_LT(mid, 0.7);
    h.seconds(0.15);
    // 0.25 seconds have passed in all, more than the tween's length, and the value must be exactly
    // the end value. The property and effect_param have to read the same stored number.
    EXPECT_DOUBLE_EQ(std::get<double>(mask->get("effect:s1")), 0.7);
    EXPECT_DOUBLE_EQ(std::get<double>(mask->effect_param("s1")), 0.7);
}

TEST(Effects, ParameterValuesAreConvertedOrRefused) {
    const struct {
        const char* effect;
        const char* param;
        Value given;
        bool accepted;
        // What the parameter holds afterwards, in its own type: the integer 0 becomes false, 2
        // becomes 2.0 and a single 2.0 fills both parts of a vector. In a refused row it is the
        // default, which must be untouched; NaN is refused although it is a double.
        Value stored;
    } cases[] = {
        {"outline", "outline_color", std::string("#e24b4b"), true, Color::from8(0xe2, 0x4b, 0x4b)},
        {"outline", "outline_color", std::string("not a colour"), false, Color()},
        {"outline", "visible", int64_t{0}, true, false},
        {"outline", "visible", std::string("yes"), false, true},
        {"outline", "width", int64_t{2}, true, 2.0},
        {"card", "x_rot", Vec2{1, 2}, false, 0.0},
        {"card", "dissolve_value", 0.25, true, 0.25},
        {"reflection", "scale", 2.0, true, Vec2{2, 2}},
        {"glow", "open", true, true, true},
        {"bulge", "bulge", std::nan(""), false, 0.0},
    };
    for (const auto& c : cases) {
        LogCapture logs;
        // A new effect for each case, so that the value left after a refusal can only be the
        // default.
        auto fx = make_effect(c.effect);
        ASSERT_TRUE(fx) << c.effect;
        EXPECT_EQ(fx->set_param(c.param, c.given), c.accepted) << c.effect << "." << c.param;
        EXPECT_EQ(fx->param(c.param), c.stored) << c.effect << "." << c.param;
        // A refusal gives exactly one warning and an accepted value none, conversions included.
        EXPECT_EQ(logs.count(LogLevel::Warning, "[Effect]"), c.accepted ? 0 : 1);
    }
}

TEST(Effects, UnknownNamesAreLoggedOnceAndChangeNothing) {
    LogCapture logs;
    Headless h;
    auto* s = h.root()->make_child<Sprite>("Head");
    EXPECT_FALSE(s->set_effect_param("outline_color", Color())) << "no effect yet";
    EXPECT_FALSE(s->set_effect_param("outline_color", Color()));
    // Two identical calls leave one line in the log, so code that sets a parameter every frame
    // does not flood it. Both calls still return false.
    EXPECT_EQ(logs.count(LogLevel::Warning, "has no effect"), 1);

    ASSERT_TRUE(s->set_effect("outline"));
    // The refusal must come before the old effect is dropped, or the node would be left with none.
    EXPECT_FALSE(s->set_effect("sparkle"));
    EXPECT_FALSE(s->set_effect("sparkle"));
    EXPECT_EQ(logs.count(LogLevel::Warning, "\"sparkle\""), 1);
    EXPECT_EQ(std::get<std::string>(s->get("effect")), "outline") << "the old effect stays";

    // One letter away from the real name, so this also shows that near misses are not matched.
    EXPECT_FALSE(s->set_effect_param("outline_colour", Color(1, 0, 0)));
    EXPECT_FALSE(s->set_effect_param("outline_colour", Color(1, 0, 0)));
    EXPECT_EQ(logs.count(LogLevel::Warning, "outline_colour"), 1);
    // Read under the correct name: the red given with the misspelt one must not have reached it.
    EXPECT_EQ(std::get<Color>(s->effect_param("outline_color")), Color()) << "unchanged";

    // Through properties the generic property check logs it, once.
    EXPECT_FALSE(s->set("effect:glow", 1.0));
    // "glow" is a known effect, but the outline carried here has no parameter of that name.
    EXPECT_FALSE(s->set("effect:glow", 1.0));
    EXPECT_EQ(logs.count(LogLevel::Error, "effect:glow"), 1);
    Value v;
    EXPECT_FALSE(s->get_property("effect:glow", v));

    // A tween of a parameter that does not exist is refused.
    auto* tween = h.root()->make_child<Tween>();
    // "s1" belongs to red_mask and the node carries an outline. Refusing at this point tells the
    // caller at once, rather than leaving a tween that runs and changes nothing.
    EXPECT_FALSE(tween->interpolate_property(s, "effect:s1", 0.0, 1.0, 0.1));

    EXPECT_TRUE(s->set("effect", std::string("")));
    EXPECT_EQ(s->effect(), nullptr);
    h.frames(2); // draws nothing odd, no crash
}

TEST(Effects, TheGameEffectsAreAllKnown) {
    std::vector<std::string> kinds = effect_kinds();
    // Looks for each name in the list without comparing the lists as a whole, so new kinds can be
    // added without changing this test.
    for (const char* k :
         {"bulge", "outline", "red_mask", "card", "gray", "sway", "glow", "reflection", "circle"}) {
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), k), kinds.end()) << k;
        auto fx = make_effect(k);
        ASSERT_TRUE(fx) << k;
        // The object must report the name it was made with, so that a name read back from a node
        // can be used to make the same effect again.
        EXPECT_EQ(fx->kind(), k);
        EXPECT_FALSE(fx->param_names().empty()) << k;
    }
}
