// The horizontal slider: dragging with a finger or the mouse, the end of a
// drag with whether the value moved, steps, and values outside the range.

#include <gtest/gtest.h>

#include "engine/ui/slider.h"
#include "tests/support/headless.h"

using namespace dl;
using testing_support::Headless;
using testing_support::LogCapture;

namespace {

// A slider from 0 to 10 in steps of 1 at (10, 10), 100 x 10: the grabber is
// 6 px wide, so the value follows (x - 13) / 94 of the range.
struct SliderRig {
    Headless h;
    HSlider* slider;
    std::vector<double> values;
    std::vector<bool> ended;
    int started = 0;
    SliderRig() {
        slider = h.root()->make_child<HSlider>("Sound");
        slider->set_position({10, 10});
        slider->set_size({100, 10});
        slider->set_max_value(10);
        slider->set_value(8);
        slider->value_changed.connect(nullptr, [this](double v) { values.push_back(v); });
        slider->drag_ended.connect(nullptr, [this](bool changed) { ended.push_back(changed); });
        slider->drag_started.connect(nullptr, [this] { ++started; });
    }
    void touch(InputType type, double x, int index = 0) {
        h.tree->push_input(InputEvent::touch(type, {x, 15}, index));
        h.frames(1);
    }
};

} // namespace

TEST(HSlider, DragsSetTheValueAndTheEndOfADragIsReported) {
    const struct {
        const char* what;
        int index;
        bool disabled;
        std::vector<double> xs; // press, drags..., release
        std::vector<double> values;
        std::vector<bool> ended;
    } cases[] = {
        {"press and release where it stands", 0, false, {88.2, 88.2}, {}, {false}},
        {"drag to the middle", 0, false, {88.2, 70, 60}, {6, 5}, {true}},
        {"off the right end", 0, false, {60, 200, 300}, {5, 10}, {true}},
        {"off the left end", 0, false, {60, -50, -50}, {5, 0}, {true}},
        {"out and back", 0, false, {30, 60, 88.2}, {2, 5, 8}, {true}},
        {"a finger", 1, false, {13, 13}, {0}, {true}},
        {"disabled", 0, true, {30, 60, 60}, {}, {}},
    };
    for (const auto& c : cases) {
        SliderRig r;
        r.slider->set_disabled(c.disabled);
        r.touch(InputType::TouchPress, c.xs.front(), c.index);
        EXPECT_EQ(r.slider->is_dragging(), !c.disabled) << c.what;
        for (size_t i = 1; i + 1 < c.xs.size(); ++i)
            r.touch(InputType::TouchDrag, c.xs[i], c.index);
        r.touch(InputType::TouchRelease, c.xs.back(), c.index);
        EXPECT_EQ(r.values, c.values) << c.what;
        EXPECT_EQ(r.ended, c.ended) << c.what;
        EXPECT_EQ(r.started, c.disabled ? 0 : 1) << c.what;
        EXPECT_FALSE(r.slider->is_dragging()) << c.what;
    }
    // A press taken away still ends the drag.
    SliderRig r;
    r.touch(InputType::TouchPress, 60);
    r.h.tree->notify_focus(false);
    EXPECT_EQ(r.ended, std::vector<bool>{true});
    // The grabber stands where the value is.
    EXPECT_EQ(r.slider->grabber_rect(), Rect2(47, 0, 6, 10));
}

TEST(HSlider, ValuesKeepToTheRangeAndTheStep) {
    SliderRig r;
    LogCapture logs;
    const struct {
        double step, value, expect;
    } cases[] = {
        {1, 3.4, 3}, {1, 3.5, 4}, {0.5, 3.4, 3.5}, {0, 3.4, 3.4},
        {3, 10, 9},  {3, 7, 6},   {1, 12, 10},     {1, -4, 0},
    };
    for (const auto& c : cases) {
        r.slider->set_step(c.step);
        r.slider->set_value(c.value);
        EXPECT_DOUBLE_EQ(r.slider->value(), c.expect) << c.step << " " << c.value;
    }
    // Outside the range: clamped and logged once for the slider.
    EXPECT_EQ(logs.count(LogLevel::Warning, "[HSlider] Sound: value"), 1);
    r.slider->set_value(std::nan(""));
    EXPECT_DOUBLE_EQ(r.slider->value(), 0);
    r.slider->set_step(-1);
    EXPECT_DOUBLE_EQ(r.slider->step(), 1);
    // Moving the range's ends is no mistake of the caller's.
    int before = logs.count(LogLevel::Warning);
    r.slider->set_value(5);
    r.slider->set_min_value(6);
    EXPECT_DOUBLE_EQ(r.slider->value(), 6);
    EXPECT_EQ(logs.count(LogLevel::Warning), before);
}
