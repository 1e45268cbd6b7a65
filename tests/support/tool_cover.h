#pragma once
// Whether the developer's test tool (its frame rate and its button, drawn
// above every screen of the test build) covers a text or a button of a
// screen: a text by where its glyphs are drawn, a button by its whole box.

#include <gtest/gtest.h>

#include <string>

#include "Scenes/Overlays/TestTool/TestTool.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/controls.h"

namespace tool_cover {

// Where a label's text is drawn, on the canvas (its first line's width by
// its alignment, all its lines' height).
inline dl::Rect2 text_rect(const dl::Label& l) {
    const dl::Rect2 r = l.global_rect();
    const double w = l.text_width(l.shown_text());
    double x = r.position.x;
    if (l.align() == dl::Label::Align::Center) x += (r.size.x - w) / 2;
    if (l.align() == dl::Label::Align::Right) x += r.size.x - w;
    return dl::Rect2({x, r.position.y}, {w, l.text_size().y});
}

// Every shown text and every button under `root` that `area` covers.
inline void expect_uncovered(const dl::Node& root, const dl::Rect2& area, const std::string& what,
                             const std::string& where) {
    for (const auto& child : root.children()) {
        const auto* item = dynamic_cast<const dl::CanvasItem*>(child.get());
        if (item && !item->is_visible_in_tree()) continue;
        if (const auto* label = dynamic_cast<const dl::Label*>(child.get());
            label && !label->shown_text().empty()) {
            EXPECT_FALSE(text_rect(*label).intersects(area))
                << where << ": the test tool's " << what << " covers \"" << label->shown_text()
                << "\"";
        }
        if (const auto* button = dynamic_cast<const dl::Button*>(child.get())) {
            EXPECT_FALSE(button->global_rect().intersects(area))
                << where << ": the test tool's " << what << " covers the button " << button->path()
                << " at " << button->global_rect().position.x << ","
                << button->global_rect().position.y << " " << button->global_rect().size.x << "x"
                << button->global_rect().size.y;
        }
        expect_uncovered(*child, area, what, where);
    }
}

// The tool's frame rate (one line of it) and its button, each checked
// against the texts and buttons under `screen`.
inline void expect_tool_clear_of(TestTool& tool, const dl::Node& screen, const std::string& where) {
    tool.GameInfoLabel()->set_text("FPS: 60\n");
    // The rate's line break ends its text: one line is drawn.
    dl::Rect2 rate = text_rect(*tool.GameInfoLabel());
    rate.size.y = tool.GameInfoLabel()->font_size();
    expect_uncovered(screen, rate, "rate", where);
    expect_uncovered(screen, tool.get_node_as<dl::Control>("TestToolButton")->global_rect(),
                     "button", where);
}

} // namespace tool_cover
