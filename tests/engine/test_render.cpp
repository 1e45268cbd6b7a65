// Pixels of drawn frames: where sprites land on the canvas, how the canvas
// scales to the window, and how text and pictures keep their draw order.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/sprite.h"
#include "engine/ui/controls.h"
#include "tests/support/render.h"

using namespace dl;
using testing_support::Drawn;
using testing_support::rgb;
using testing_support::solid_texture;

namespace {

constexpr uint32_t RED = 0xFFFF0000u;
constexpr uint32_t BLUE = 0xFF0000FFu;

// The bounding box of the pixels of one colour.
Rect2 box_of(const Image& img, uint32_t colour) {
    int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if ((img.at(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    return Rect2(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

struct SpriteCase {
    const char* what;
    bool centered;
    Vec2 position;
    Vec2 scale;
    Vec2 camera;      // camera position (top left anchor); nan = no camera
    bool under_layer; // inside a canvas layer with offset (3, 3)
    Rect2 expected;   // canvas pixels covered
};

} // namespace

TEST(Render, SpriteLandsOnTheExpectedCanvasPixels) {
    const double none = -1;
    const SpriteCase cases[] = {
        {"top left corner at its position",
         false,
         {10, 20},
         {1, 1},
         {none, 0},
         false,
         {10, 20, 4, 6}},
        {"centred on its position", true, {10, 20}, {1, 1}, {none, 0}, false, {8, 17, 4, 6}},
        {"scaled twice", false, {10, 20}, {2, 2}, {none, 0}, false, {10, 20, 8, 12}},
        {"seen through a camera", false, {10, 20}, {1, 1}, {6, 4}, false, {4, 16, 4, 6}},
        {"in a canvas layer the camera does not move",
         false,
         {10, 20},
         {1, 1},
         {6, 4},
         true,
         {13, 23, 4, 6}},
        {"half a pixel snaps to a whole pixel",
         false,
         {10.5, 20.4},
         {1, 1},
         {none, 0},
         false,
         {11, 20, 4, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d;
        Node* parent = d.root();
        if (c.camera.x != none) {
            auto* cam = d.root()->make_child<Camera2D>();
            cam->set_position(c.camera);
            cam->make_current();
        }
        if (c.under_layer) {
            auto* layer = d.root()->make_child<CanvasLayer>("Layer", 1);
            layer->set_offset({3, 3});
            parent = layer;
        }
        auto* s = parent->make_child<Sprite>();
        s->set_texture(solid_texture(4, 6, RED));
        s->set_centered(c.centered);
        s->set_position(c.position);
        s->set_scale(c.scale);
        Image img = d.canvas();
        ASSERT_EQ(img.width, 288);
        ASSERT_EQ(img.height, 162);
        EXPECT_EQ(box_of(img, RED), c.expected);
    }
}

TEST(Render, FramesRegionsAndFlipPickTheRightTexels) {
    // A 4x2 sheet: columns red, blue, red+blue halves... each cell 2x2 of
    // one colour, frames 0..3 = red, blue, green, white.
    Image sheet(4, 4, 0);
    sheet.fill_rect(0, 0, 2, 2, RED);
    sheet.fill_rect(2, 0, 2, 2, BLUE);
    sheet.fill_rect(0, 2, 2, 2, 0xFF00FF00u);
    sheet.fill_rect(2, 2, 2, 2, 0xFFFFFFFFu);
    auto tex = make_texture(sheet, "sheet");
    const struct {
        int frame;
        uint32_t colour;
    } frames[] = {{0, RED}, {1, BLUE}, {2, 0xFF00FF00u}, {3, 0xFFFFFFFFu}};
    for (const auto& f : frames) {
        Drawn d;
        auto* s = d.root()->make_child<Sprite>();
        s->set_texture(tex);
        s->set_hframes(2);
        s->set_vframes(2);
        ASSERT_TRUE(s->set_frame(f.frame));
        s->set_centered(false);
        s->set_position({5, 5});
        Image img = d.canvas();
        EXPECT_EQ(box_of(img, f.colour), Rect2(5, 5, 2, 2)) << "frame " << f.frame;
    }
    {
        testing_support::LogCapture logs;
        Sprite s;
        s.set_texture(tex);
        s.set_hframes(2);
        EXPECT_FALSE(s.set_frame(2));
        EXPECT_TRUE(logs.has(LogLevel::Error, "frame 2"));
    }
    // Flipping mirrors the texels: red on the left becomes red on the right.
    Image halves(4, 1, BLUE);
    halves.fill_rect(0, 0, 1, 1, RED);
    Drawn d;
    auto* s = d.root()->make_child<Sprite>();
    s->set_texture(make_texture(halves));
    s->set_centered(false);
    s->set_position({0, 0});
    s->set_flip_h(true);
    Image img = d.canvas();
    EXPECT_EQ(rgb(img, 3, 0), 0xFF0000u);
    EXPECT_EQ(rgb(img, 0, 0), 0x0000FFu);
    // A negative scale mirrors the same way, around the node's origin.
    s->set_flip_h(false);
    s->set_position({10, 0});
    s->set_scale({-1, 1});
    img = d.canvas();
    EXPECT_EQ(rgb(img, 9, 0), 0xFF0000u);
    EXPECT_EQ(rgb(img, 6, 0), 0x0000FFu);
}

TEST(Render, RepeatedRegionTilesTheTextureEveryWidth) {
    // A background 8 px wide with a red first column, repeated over 20 px.
    Image bg(8, 2, BLUE);
    bg.fill_rect(0, 0, 1, 2, RED);
    Drawn d;
    auto* s = d.root()->make_child<Sprite>();
    s->set_texture(make_texture(bg));
    s->set_centered(false);
    s->set_region_enabled(true);
    s->set_repeat(true);
    s->set_region_rect(Rect2(0, 0, 20, 2));
    Image img = d.canvas();
    for (int x = 0; x < 22; ++x) {
        uint32_t want = x >= 20 ? 0 : (x % 8 == 0 ? 0xFF0000u : 0x0000FFu);
        EXPECT_EQ(rgb(img, x, 0), want) << "x=" << x;
    }
    // Scrolled by 3 px the first red column is at 5.
    s->set_region_rect(Rect2(3, 0, 20, 2));
    img = d.canvas();
    EXPECT_EQ(rgb(img, 5, 1), 0xFF0000u);
    EXPECT_EQ(rgb(img, 13, 1), 0xFF0000u);
    EXPECT_EQ(rgb(img, 4, 1), 0x0000FFu);
}

TEST(Render, CanvasFitsWindowsWithSquarePixels) {
    const struct {
        int w, h;
        double canvas_w;
        double scale;
    } cases[] = {
        {288, 162, 288, 1.0},
        {576, 324, 288, 2.0},
        {800, 450, 288, 800.0 / 288},
        {432, 243, 288, 1.5},
        {1000, 450, 360, 450.0 / 162},
        {800, 600, 288, 800.0 / 288}, // taller: the canvas keeps its height, bars above and below
    };
    for (const auto& c : cases) {
        CanvasFit f = fit_canvas(c.w, c.h);
        EXPECT_EQ(f.canvas, Vec2(c.canvas_w, 162)) << c.w << "x" << c.h;
        EXPECT_NEAR(f.scale, c.scale, 1e-9) << c.w << "x" << c.h;
        EXPECT_LE(f.viewport.end().x, c.w);
        EXPECT_LE(f.viewport.end().y, c.h);
    }
    // At 800x450 a 10x10 square of the canvas is a square in the window.
    Drawn d(800, 450);
    auto* r = d.root()->make_child<ColorRect>("Sq", Color::from8(255, 0, 0));
    r->set_position({100, 50});
    r->set_size({10, 10});
    Image out = d.output();
    ASSERT_EQ(out.width, 800);
    ASSERT_EQ(out.height, 450);
    Rect2 b = box_of(out, RED);
    EXPECT_EQ(b.size.x, b.size.y);
    EXPECT_NEAR(b.size.x, 10 * 800.0 / 288, 1.0);
    EXPECT_NEAR(b.position.x, 100 * 800.0 / 288, 1.0);
    EXPECT_NEAR(b.position.y, 50 * 800.0 / 288, 1.0);
}

TEST(Render, WiderWindowWidensTheCanvasForAnchoredControls) {
    Drawn d(1000, 450);
    EXPECT_EQ(d.tree->canvas_size(), Vec2(360, 162));
    auto* bar = d.root()->make_child<ColorRect>("Bar", Color::from8(0, 0, 255));
    bar->set_anchors(1, 0, 1, 0); // pinned to the right edge
    bar->set_position({350, 0});
    bar->set_size({10, 10});
    Image img = d.canvas();
    EXPECT_EQ(img.width, 360);
    EXPECT_EQ(box_of(img, BLUE), Rect2(350, 0, 10, 10));
}

TEST(Render, TextIsSharpAtTheWindowScaleAndKeepsDrawOrder) {
    // A white label on black, then a half-transparent red panel over the
    // left half of the label: the panel must tint the text under it (draw
    // order), and the text must be made of window pixels, not canvas blocks.
    Drawn d(576, 324); // scale 2
    auto* label = d.root()->make_child<Label>("L", "HHHHHHHH");
    label->set_font_size(16);
    label->set_position({10, 10});
    label->set_auto_translate(false);
    Image before = d.output();
    Rect2 text = box_of(before, 0xFFFFFFu);
    ASSERT_GT(text.size.x, 0);
    // "H" in Unifont has one-pixel stems: at scale 2 rasterised at 32 px
    // they are two window pixels wide, and the text is 8 * 16 px wide.
    EXPECT_NEAR(text.size.x, 8 * 8 * 2, 4);
    EXPECT_EQ(d.renderer->stats().layers, 1);

    auto* panel = d.root()->make_child<ColorRect>("P", Color(1, 0, 0, 0.5));
    panel->set_position({0, 0});
    panel->set_size({30, 40});
    Image after = d.output();
    EXPECT_EQ(d.renderer->stats().layers, 2) << "the panel over the text starts a new layer";
    // A text pixel under the panel: white blended with half red.
    int tx = -1, ty = -1;
    for (int y = 20; y < 64 && tx < 0; ++y)
        for (int x = 20; x < 58; ++x)
            if (rgb(before, x, y) == 0xFFFFFFu) {
                tx = x;
                ty = y;
                break;
            }
    ASSERT_GE(tx, 0);
    uint32_t p = after.at(tx, ty);
    EXPECT_NEAR((p >> 16) & 255, 255, 2);
    EXPECT_NEAR((p >> 8) & 255, 127, 3);
    EXPECT_NEAR(p & 255, 127, 3);
    // The background under the panel: half red over black.
    uint32_t bgp = after.at(2, 2);
    EXPECT_NEAR((bgp >> 16) & 255, 128, 3);
    EXPECT_EQ(bgp & 0xFFFF, 0u);
    // Text to the right of the panel is untouched.
    EXPECT_EQ(rgb(after, static_cast<int>(text.end().x) - 2, ty),
              rgb(before, static_cast<int>(text.end().x) - 2, ty));
}

TEST(Render, LaterLayersComposeAlikeByBothPathsAtFullHD) {
    // At 1920x1080 (scale 6.67) a later layer is scaled to the output first
    // and blended unscaled; the one scaled blended copy must give the same
    // picture: half-transparent, opaque and mirrored pictures over texts,
    // partly off the canvas.
    Drawn d(1920, 1080);
    for (int i = 0; i < 6; ++i) {
        auto* l = d.root()->make_child<Label>(str("L", i), "HHHH 1234");
        l->set_auto_translate(false);
        l->set_position({double(10 + i * 40), double(20 + i * 20)});
    }
    auto* veil = d.root()->make_child<ColorRect>("Veil", Color(0.2, 0.6, 1, 0.4));
    veil->set_position({5, 15});
    veil->set_size({170, 90});
    Image pic(7, 5, 0xFF00FF00u);
    pic.set(0, 0, 0x80FF0000u);
    pic.set(6, 4, 0x00000000u);
    auto* s = d.root()->make_child<Sprite>("S");
    s->set_texture(make_texture(pic, "pic"));
    s->set_position({275, 120});
    s->set_scale({3, 2});
    s->set_flip_h(true);
    auto* edge = d.root()->make_child<ColorRect>("Edge", Color(1, 1, 0, 0.7));
    edge->set_position({d.tree->canvas_size().x - 6, 150});
    edge->set_size({20, 20});
    Image fast = d.output();
    ASSERT_EQ(d.renderer->stats().layers, 2);
    d.renderer->set_scaled_blend_layers(true);
    Image direct = d.output();
    ASSERT_EQ(fast.width, direct.width);
    int differ = 0;
    for (size_t i = 0; i < fast.pixels.size(); ++i) {
        uint32_t a = fast.pixels[i], b = direct.pixels[i];
        for (int sh = 0; sh < 24; sh += 8)
            if (std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)) > 2) {
                ++differ;
                break;
            }
    }
    EXPECT_EQ(differ, 0);
}

TEST(Render, UnchangedTextIsNotRasterisedAgain) {
    Drawn d(576, 324);
    for (int i = 0; i < 5; ++i) {
        auto* l = d.root()->make_child<Label>("L", "text " + std::to_string(i));
        l->set_position({0, i * 16.0});
    }
    d.renderer->render(*d.tree);
    EXPECT_EQ(d.renderer->stats().text_rasterised, 5);
    d.renderer->render(*d.tree);
    EXPECT_EQ(d.renderer->stats().text_rasterised, 0);
    static_cast<Label*>(d.root()->get_node("L"))->set_text("changed");
    d.renderer->render(*d.tree);
    EXPECT_EQ(d.renderer->stats().text_rasterised, 1);
}

TEST(Render, ClipAndModulate) {
    Drawn d;
    auto* holder = d.root()->make_child<ColorRect>("Holder", Color(0, 0, 0, 0));
    holder->set_position({10, 10});
    holder->set_size({5, 5});
    holder->set_clip_contents(true);
    holder->set_modulate(Color(1, 0, 0, 1)); // keeps only red
    auto* inner = holder->make_child<ColorRect>("Inner", Color(1, 1, 1, 1));
    inner->set_position({-5, -5});
    inner->set_size({20, 20});
    Image img = d.canvas();
    EXPECT_EQ(box_of(img, RED), Rect2(10, 10, 5, 5));
}

TEST(Render, MirroredFramesOfASheetShowTheirOwnTexels) {
    // Two frames of 3x1: frame 0 = red, red, blue; frame 1 = green, white, white.
    Image sheet(6, 1, 0);
    sheet.set(0, 0, RED);
    sheet.set(1, 0, RED);
    sheet.set(2, 0, BLUE);
    sheet.set(3, 0, 0xFF00FF00u);
    sheet.set(4, 0, 0xFFFFFFFFu);
    sheet.set(5, 0, 0xFFFFFFFFu);
    auto tex = make_texture(sheet, "two");
    const struct {
        int frame;
        bool flip;
        uint32_t px[3];
    } cases[] = {
        {0, false, {0xFF0000u, 0xFF0000u, 0x0000FFu}},
        {0, true, {0x0000FFu, 0xFF0000u, 0xFF0000u}},
        {1, false, {0x00FF00u, 0xFFFFFFu, 0xFFFFFFu}},
        {1, true, {0xFFFFFFu, 0xFFFFFFu, 0x00FF00u}},
    };
    Drawn d;
    auto* s = d.root()->make_child<Sprite>();
    s->set_texture(tex);
    s->set_hframes(2);
    s->set_centered(false);
    for (const auto& c : cases) {
        s->set_frame(c.frame);
        s->set_flip_h(c.flip);
        Image img = d.canvas();
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(rgb(img, x, 0), c.px[x]) << "frame " << c.frame << " flip " << c.flip;
        EXPECT_EQ(rgb(img, 3, 0), 0u);
    }
}

TEST(Render, TurnedSpritesAndMeshesCoverTheirShape) {
    Drawn d;
    auto* s = d.root()->make_child<Sprite>();
    s->set_texture(solid_texture(4, 6, RED));
    s->set_centered(false);
    s->set_position({20, 20});
    s->set_rotation_degrees(90); // x -> down, y -> left
    Image img = d.canvas();
    Rect2 b = box_of(img, RED);
    EXPECT_NEAR(b.position.x, 14, 1);
    EXPECT_NEAR(b.position.y, 20, 1);
    EXPECT_NEAR(b.size.x, 6, 1);
    EXPECT_NEAR(b.size.y, 4, 1);

    // A triangle of one colour: its inside is lit, the other half of its
    // square is not.
    struct Tri : Node2D {
        void _draw(const DrawState& st) override {
            Vertex v[3] = {{{0, 0}, {0, 0}, Color(0, 0, 1, 1)},
                           {{20, 0}, {0, 0}, Color(0, 0, 1, 1)},
                           {{0, 20}, {0, 0}, Color(0, 0, 1, 1)}};
            int idx[3] = {0, 1, 2};
            st.renderer->draw_mesh(st.transform, nullptr, v, 3, idx, 3, st.modulate);
        }
    };
    auto* t = d.root()->make_child<Tri>();
    t->set_position({100, 100});
    img = d.canvas();
    EXPECT_EQ(rgb(img, 103, 103), 0x0000FFu);
    EXPECT_EQ(rgb(img, 117, 117), 0u);
}

namespace {

// A 12x8 picture of 3x2 checks with a half-transparent corner texel and a
// clear 3x3 corner.
Image checks() {
    Image pic(12, 8, 0xFF20C040u);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            if ((x / 3 + y / 2) % 2) pic.set(x, y, 0xFFE03010u);
    pic.set(0, 0, 0x80FFFFFFu);
    pic.fill_rect(9, 5, 3, 3, 0x00000000u);
    return pic;
}

// The pixels of `img` that are not `back`, and the box around them.
struct Lit {
    int count = 0;
    Rect2 box;
};
Lit lit_pixels(const Image& img, uint32_t back) {
    Lit out;
    int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (rgb(img, x, y) != back) {
                ++out.count;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 >= 0) out.box = Rect2(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    return out;
}

const Color BACKDROP_COLOUR(0.1, 0.1, 0.3, 1);
const uint32_t BACKDROP = Image::argb(BACKDROP_COLOUR) & 0xFFFFFFu;

} // namespace

TEST(Render, TurnedPicturesTakeTheTexelUnderEachPixelCentre) {
    // On a software renderer a small turned picture is resampled by the
    // renderer itself: each pixel whose centre falls inside the picture
    // takes the texel under that centre. Quarter turns and mirrors then
    // move texels exactly, and a turn too small to move a centre changes
    // nothing (SDL's triangles put such a picture half a pixel off).
    const Image pic = checks();
    auto tex = make_texture(pic, "checks");
    struct Case {
        const char* what;
        double degrees;
        bool flip_h;
        Color modulate;
        // Texel (tx, ty) shows on canvas pixel
        // (x0 + where[0] * tx + where[1] * ty, y0 + where[2] * tx + where[3] * ty).
        int where[4];
        int x0, y0;
    };
    const Case cases[] = {
        {"a turn too small to move a centre",
         0.001,
         false,
         Color(1, 1, 1, 1),
         {1, 0, 0, 1},
         100,
         60},
        {"a quarter turn", 90, false, Color(1, 1, 1, 1), {0, -1, 1, 0}, 99, 60},
        // Upside down is a mirrored copy, not a resampled picture.
        {"a half turn", 180, false, Color(1, 1, 1, 1), {-1, 0, 0, -1}, 99, 59},
        {"three quarters", 270, false, Color(1, 1, 1, 1), {0, 1, -1, 0}, 100, 59},
        {"a quarter turn, mirrored", 90, true, Color(1, 1, 1, 1), {0, -1, -1, 0}, 99, 71},
        {"a quarter turn, tinted", 90, false, Color(0.5, 1, 0.8, 1), {0, -1, 1, 0}, 99, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d;
        auto* bg = d.root()->make_child<ColorRect>("Bg", BACKDROP_COLOUR);
        bg->set_size({288, 162});
        auto* s = d.root()->make_child<Sprite>("S");
        s->set_texture(tex);
        s->set_centered(false);
        s->set_flip_h(c.flip_h);
        s->set_position({100, 60});
        s->set_rotation_degrees(c.degrees);
        s->set_modulate(c.modulate);
        Image img = d.canvas();
        EXPECT_EQ(d.renderer->stats().resampled, c.degrees == 180 ? 0 : 1);
        int shown = 0;
        for (int ty = 0; ty < pic.height; ++ty)
            for (int tx = 0; tx < pic.width; ++tx) {
                uint32_t texel = pic.at(tx, ty);
                int x = c.x0 + c.where[0] * tx + c.where[1] * ty;
                int y = c.y0 + c.where[2] * tx + c.where[3] * ty;
                uint32_t got = rgb(img, x, y);
                if ((texel >> 24) == 0) {
                    EXPECT_EQ(got, BACKDROP) << tx << "," << ty;
                    continue;
                }
                ++shown;
                if ((texel >> 24) != 255) continue;
                Color want = Image::color(texel) * c.modulate;
                EXPECT_NEAR(int((got >> 16) & 255), want.r8(), 1) << tx << "," << ty;
                EXPECT_NEAR(int((got >> 8) & 255), want.g8(), 1) << tx << "," << ty;
                EXPECT_NEAR(int(got & 255), want.b8(), 1) << tx << "," << ty;
            }
        EXPECT_EQ(lit_pixels(img, BACKDROP).count, shown) << "no pixel beside the picture";
    }
}

TEST(Render, TurnedAndScaledTextKeepsItsSizeOnTheWindow) {
    // Text runs are rasterised at the window's scale; turned or scaled, a
    // run must still cover the place of its line box on the window (a
    // turned run was once laid out at the window's scale twice, several
    // times too large), by SDL's triangles and by the renderer's own
    // resampling alike. The resampled run, turned too little to move a
    // pixel centre, is the upright run exactly.
    struct Case {
        const char* what;
        int output_w, output_h;
        double degrees;
        double scale;
    };
    const Case cases[] = {
        {"turned a little", 800, 450, 8, 1},
        {"turned the other way, shrunk", 800, 450, -9, 0.6},
        {"popping up", 800, 450, 0, 0.45},
        {"turned and shrunk at full HD", 1920, 1080, 6, 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d(c.output_w, c.output_h);
        auto* bg = d.root()->make_child<ColorRect>("Bg", BACKDROP_COLOUR);
        bg->set_size({288, 162});
        auto* holder = d.root()->make_child<Node2D>("Holder");
        holder->set_position({100, 60});
        auto* l = holder->make_child<Label>("L", "-128 +7");
        l->set_auto_translate(false);
        l->set_font_size(16);
        const double k = d.renderer->fit().scale;
        const Lit upright = lit_pixels(d.output(), BACKDROP);
        ASSERT_GT(upright.count, 50);
        if (c.degrees == 0 && c.scale == 1) continue;
        holder->set_rotation_degrees(c.degrees);
        holder->set_scale({c.scale, c.scale});
        // The line box of 7 characters of 8 by 16 canvas pixels, turned
        // and scaled, on the window.
        const double a = c.degrees * M_PI / 180;
        const double w = 56 * c.scale * k, h = 16 * c.scale * k;
        const double box_w = std::abs(w * std::cos(a)) + std::abs(h * std::sin(a));
        const double box_h = std::abs(w * std::sin(a)) + std::abs(h * std::cos(a));
        const Lit own = lit_pixels(d.output(), BACKDROP);
        EXPECT_GT(d.renderer->stats().resampled, 0);
        d.renderer->set_resampled_pictures(false);
        const Lit sdl = lit_pixels(d.output(), BACKDROP);
        EXPECT_EQ(d.renderer->stats().resampled, 0);
        for (const Lit* run : {&own, &sdl}) {
            SCOPED_TRACE(run == &own ? "resampled" : "SDL");
            EXPECT_LE(run->box.size.x, box_w + 2);
            EXPECT_GE(run->box.size.x, box_w * 0.7);
            EXPECT_LE(run->box.size.y, box_h + 2);
        }
        EXPECT_NEAR(own.count, sdl.count, sdl.count * 0.15);
        EXPECT_NEAR(own.count, upright.count * c.scale * c.scale, upright.count * 0.3);
    }
    // A turn too small to move a pixel centre.
    Drawn d(800, 450);
    auto* holder = d.root()->make_child<Node2D>("Holder");
    holder->set_position({100.3, 60.2});
    auto* l = holder->make_child<Label>("L", "-128 +7");
    l->set_auto_translate(false);
    const Image upright = d.output();
    holder->set_rotation_degrees(0.001);
    const Image turned = d.output();
    EXPECT_EQ(d.renderer->stats().resampled, 1);
    EXPECT_EQ(turned, upright);
}

TEST(Render, AVeilOverWholeTextsLeavesThemUnderItWithoutANewLayer) {
    // A fill of one colour that covers whole texts (a dialog's dimming veil)
    // is drawn into the canvas and the texts under it take the veiled
    // colour: the picture is the unveiled one veiled, pixel for pixel, and
    // no layer is put on for it. A veil over part of a text, and a picture
    // over a veiled text, still start a new layer.
    struct Case {
        const char* what;
        Color veil;
        Rect2 place;       // canvas pixels
        bool whole;        // covers every text
        int layers;        // canvas layers put on
        bool picture_over; // a picture drawn over the first text after the veil
    };
    const Case cases[] = {
        {"a dialog's veil over the screen",
         Color(0, 0, 0, 0.5),
         {-2000, -2000, 4288, 4162},
         true,
         1,
         false},
        {"a coloured veil over the texts",
         Color(0.2, 0.6, 1, 0.4),
         {4, 4, 200, 100},
         true,
         1,
         false},
        {"an opaque panel over the texts",
         Color(0.3, 0.2, 0.1, 1),
         {4, 4, 200, 100},
         true,
         1,
         false},
        {"a veil over part of a text", Color(0, 0, 0, 0.5), {0, 0, 40, 100}, false, 2, false},
        {"a picture over a veiled text",
         Color(0, 0, 0, 0.5),
         {-2000, -2000, 4288, 4162},
         false,
         2,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d(800, 450);
        auto* bg = d.root()->make_child<ColorRect>("Bg", Color(0.9, 0.8, 0.3, 1));
        bg->set_size({288, 162});
        for (int i = 0; i < 3; ++i) {
            auto* l = d.root()->make_child<Label>(str("L", i), "HHHH 1234");
            l->set_auto_translate(false);
            l->set_font_color(i == 1 ? Color(1, 0.2, 0.2, 1) : Color(1, 1, 1, 1));
            l->set_position({double(10 + i * 50), double(20 + i * 25)});
        }
        const Image before = d.output();
        ASSERT_EQ(d.renderer->stats().layers, 1);
        auto* veil = d.root()->make_child<ColorRect>("Veil", c.veil);
        veil->set_position(c.place.position);
        veil->set_size(c.place.size);
        if (c.picture_over) {
            auto* s = d.root()->make_child<Sprite>("S");
            s->set_texture(solid_texture(6, 6, BLUE));
            s->set_centered(false);
            s->set_position({12, 22});
        }
        const Image after = d.output();
        EXPECT_EQ(d.renderer->stats().layers, c.layers);
        if (!c.whole) continue;
        // Every pixel is the unveiled one under the veil.
        // (the veil's own edge left aside: it lands within a window pixel)
        const double k = d.renderer->fit().scale;
        const Rect2 veiled(c.place.position * k + Vec2{2, 2}, c.place.size * k - Vec2{4, 4});
        int wrong = 0;
        for (int y = 0; y < after.height; ++y)
            for (int x = 0; x < after.width; ++x) {
                if (!veiled.has_point({x + 0.5, y + 0.5})) continue;
                Color want = Image::color(before.at(x, y)).lerp(c.veil, c.veil.a);
                Color got = Image::color(after.at(x, y));
                if (std::abs(got.r8() - want.r8()) > 3 || std::abs(got.g8() - want.g8()) > 3 ||
                    std::abs(got.b8() - want.b8()) > 3)
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Render, TheFramePutTogetherOnTheCpuIsSdlsPixelForPixel) {
    // A software frame is put together on the CPU (one scaling of the
    // canvas whatever its layers); SDL's own composition of the same frame
    // (every layer scaled and blended on the output in turn) must give the
    // same picture: texts under a later layer's panel, a text over it,
    // faded, mirrored, clipped, turned and scaled texts, letterboxed and odd
    // output sizes.
    const struct {
        int w, h;
    } sizes[] = {{1920, 1080}, {800, 450}, {1000, 600}, {1366, 768}, {577, 325}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
        Drawn d(size.w, size.h);
        auto* bg = d.root()->make_child<ColorRect>("Bg", Color(0.9, 0.8, 0.3, 1));
        bg->set_size({400, 162});
        auto label = [&](Node* parent, const std::string& name, Vec2 at, Color ink) {
            auto* l = parent->make_child<Label>(name, "HP 12/30 战斗");
            l->set_auto_translate(false);
            l->set_font_color(ink);
            l->set_position(at);
            return l;
        };
        for (int i = 0; i < 5; ++i)
            label(d.root(), str("L", i), {double(4 + i * 37), double(10 + i * 22)},
                  Color(1, 1 - i * 0.2, 0.4, 1));
        label(d.root(), "Faded", {150, 120}, Color(0.2, 0.3, 1, 1))
            ->set_modulate(Color(1, 1, 1, 0.45));
        auto* mirror = d.root()->make_child<Node2D>("Mirror");
        mirror->set_position({120, 100});
        mirror->set_scale({-1, 1});
        label(mirror, "M", {0, 0}, Color(1, 1, 1, 1));
        auto* box = d.root()->make_child<ColorRect>("Box", Color(0, 0, 0, 0));
        box->set_position({60, 60});
        box->set_size({50, 9});
        box->set_clip_contents(true);
        label(box, "Clipped", {-10, -3}, Color(0.3, 1, 0.3, 1));
        auto* turn = d.root()->make_child<Node2D>("Turn");
        turn->set_position({200, 40});
        turn->set_rotation_degrees(11);
        turn->set_scale({0.7, 0.7});
        label(turn, "T", {0, 0}, Color(1, 0.5, 1, 1));
        // A dialog: a half-transparent panel over some texts, a text on it.
        auto* panel = d.root()->make_child<ColorRect>("Panel", Color(0.1, 0.2, 0.4, 0.7));
        panel->set_position({30, 25});
        panel->set_size({110, 60});
        label(d.root(), "OnPanel", {40, 40}, Color(1, 1, 1, 1));
        auto* pic = d.root()->make_child<Sprite>("Pic");
        pic->set_texture(solid_texture(9, 7, 0x80FF8000u));
        pic->set_centered(false);
        pic->set_position({45, 44});
        const Image own = d.output();
        EXPECT_GE(d.renderer->stats().layers, 3);
        EXPECT_GT(d.renderer->stats().recomposed, 0u);
        d.renderer->set_own_composition(false);
        const Image sdl = d.output();
        EXPECT_EQ(d.renderer->stats().recomposed, 0u);
        ASSERT_EQ(own.width, sdl.width);
        int differ = 0;
        Rect2 where;
        for (int y = 0; y < own.height; ++y)
            for (int x = 0; x < own.width; ++x)
                if (own.at(x, y) != sdl.at(x, y))
                    where = differ++ ? where.merge(Rect2(x, y, 1, 1)) : Rect2(x, y, 1, 1);
        EXPECT_EQ(differ, 0) << "in " << where.position.x << "," << where.position.y << " "
                             << where.size.x << "x" << where.size.y;
    }
}
