// Screen builders and clip helpers: a small screen built with them takes
// presses where a player expects, and the clips pass through their figures.

#include <gtest/gtest.h>

#include "Components/Common/Build.h"
#include "Components/Common/Clips.h"
#include "Components/Common/Theme.h"
#include "Components/Dialog/DialogConatiner.h"
#include "engine/ui/button.h"
#include "tests/support/global_services.h"

using dl::Vec2;

namespace {

double alpha_at(const dl::Animation& clip, double t) {
    for (const auto& track : clip.tracks())
        if (track.property == "modulate:a") return std::get<double>(track.sample(t));
    return 1.0; // no fade track: opaque throughout
}

Vec2 scale_at(const dl::Animation& clip, double t) {
    for (const auto& track : clip.tracks())
        if (track.property == "scale") return std::get<Vec2>(track.sample(t));
    return {1, 1};
}

} // namespace

TEST(ScreenHelpers, ABuiltScreenTakesPressesWhereAPlayerExpects) {
    TreeServices s;
    auto* screen = s.root()->make_child<dl::Control>("Screen");
    screen->set_size({288, 162});
    auto* below = build::texture_button(screen, "MapBtn", "Assets/Images/GUI/map-btn", {10, 10});
    int map_presses = 0;
    below->pressed.connect(nullptr, [&] { ++map_presses; });
    // A button sizes itself to its picture (a placeholder here).
    EXPECT_GT(below->size().x, 0);
    EXPECT_GT(below->size().y, 0);
    // A group laid over the button lets its presses through; its own
    // label takes none either.
    auto* group = build::pass_through(screen, "Group", {{0, 0}, {288, 162}});
    auto* title = build::label(group, "Title", "MainMenu_Title", {12, 12});
    EXPECT_EQ(title->font_size(), theme::FONT_SIZE);
    auto* count = build::plain_label(group, "Count", "12", {40, 12});
    EXPECT_EQ(count->shown_text(), "12");
    auto tap = [&](Vec2 at) {
        s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchPress, at, 0));
        s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchRelease, at, 0));
        s.frames(1);
    };
    tap({14, 14});
    EXPECT_EQ(map_presses, 1);

    // A dialog: closed at first, its content where the panel is; opened, it
    // covers the screen below.
    auto* dialog = build::dialog(screen, "BusinessDialog", {{44, 21}, {200, 120}});
    EXPECT_FALSE(dialog->visible());
    EXPECT_EQ(dialog->get_node("Bg/Content"), dialog->Content());
    EXPECT_EQ(dialog->Content()->global_rect(), dl::Rect2(44, 21, 200, 120));
    dialog->open_dialog("center");
    s.seconds(0.5);
    tap({14, 14});
    EXPECT_EQ(map_presses, 1);
}

TEST(ScreenHelpers, PopAndShakeClipsPassThroughTheirFigures) {
    using clips::Pop;
    const struct {
        const char* what;
        std::shared_ptr<dl::Animation> clip;
        double t;
        double alpha;
        Vec2 scale; // x < 0: strictly between the ends, eased ahead of linear
    } cases[] = {
        {"in: start",
         clips::pop_in("open", {.length = 0.2, .scale = {0.9, 0.9}}),
         0,
         0,
         {0.9, 0.9}},
        {"in: middle",
         clips::pop_in("open", {.length = 0.2, .scale = {0.9, 0.9}}),
         0.1,
         0.5,
         {-1, 0}},
        {"in: end", clips::pop_in("open", {.length = 0.2, .scale = {0.9, 0.9}}), 0.2, 1, {1, 1}},
        {"in: short fade done",
         clips::pop_in("j", {.length = 0.3, .scale = {0.7, 0.7}, .fade = 0.1}),
         0.1,
         1,
         {-1, 0}},
        {"in: overshoot at its peak",
         clips::pop_in("j", {.length = 0.3, .scale = {0.7, 0.7}, .overshoot = 1.08, .peak = 0.18}),
         0.18,
         0.6,
         {1.08, 1.08}},
        {"in: no fade", clips::pop_in("b", {.length = 0.2, .fade = 0}), 0, 1, {0.9, 0.9}},
        {"out: start", clips::pop_out("close", {.length = 0.1}), 0, 1, {1, 1}},
        {"out: end", clips::pop_out("close", {.length = 0.1}), 0.1, 0, {0.9, 0.9}},
        {"out: late fade not begun",
         clips::pop_out("close", {.length = 0.4, .fade = 0.1}),
         0.3,
         1,
         {-1, 0}},
        {"out: late fade half way",
         clips::pop_out("close", {.length = 0.4, .fade = 0.1}),
         0.35,
         0.5,
         {-1, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(alpha_at(*c.clip, c.t), c.alpha, 1e-9) << c.what;
        Vec2 sc = scale_at(*c.clip, c.t);
        if (c.scale.x >= 0) {
            EXPECT_TRUE(sc.is_equal_approx(c.scale)) << c.what << ": " << sc.x;
        } else {
            // Cubic, ease-out: past the linear midpoint of its segment.
            EXPECT_GT(sc.x, 0.9) << c.what;
            EXPECT_LT(sc.x, 1.08) << c.what;
        }
    }
    // Cubic ease-out runs ahead of a straight line; linear stays on it.
    EXPECT_GT(scale_at(*clips::pop_in("e", {.length = 0.2, .scale = {0.5, 0.5}}), 0.1).x,
              0.75 + 0.1);
    EXPECT_NEAR(scale_at(*clips::pop_in(
                             "l", {.length = 0.2, .scale = {0.5, 0.5}, .trans = dl::Trans::Linear}),
                         0.1)
                    .x,
                0.75, 1e-9);

    auto shake = clips::shake("shake", 0.3, 8.0);
    const double at[] = {0, 0.075, 0.15, 0.225, 0.3};
    const double degrees[] = {0, -8, 8, -4, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(std::get<double>(shake->tracks()[0].sample(at[i])), degrees[i], 1e-9) << i;
    EXPECT_EQ(shake->tracks()[0].property, "rotation_degrees");
}
