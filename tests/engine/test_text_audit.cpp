// The look over a frame's texts: small fixtures, each with the one fault a
// player would see (or none), and what the audit names for it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/containers.h"
#include "engine/ui/controls.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_audit.h"
#include "tests/support/headless.h"

using namespace dl;
using testing_support::Headless;

namespace {

using Kind = TextFault::Kind;

// The rectangle is in the parent's coordinates, and the default colour is opaque, so a panel hides
// what was drawn before it unless a case passes a lower alpha.
ColorRect* panel(Node* parent, const std::string& name, Rect2 r, Color c = {0.2, 0.2, 0.3, 1}) {
    auto* p = parent->make_child<ColorRect>(name, c);
    p->set_position(r.position);
    p->set_size(r.size);
    return p;
}

Label* label(Node* parent, const std::string& name, const std::string& text, Vec2 at) {
    auto* l = parent->make_child<Label>(name, text);
    l->set_auto_translate(false);
    l->set_font_size(8);
    l->set_position(at);
    return l;
}

// A 20x20 frame picture: opaque, with a transparent hole in its middle
// (12x12 from 4, 4).
TextureRef framed() {
    Image img(20, 20, 0xFF334455);
    img.fill_rect(4, 4, 12, 12, 0x00000000);
    return make_texture(std::move(img), "frame");
}

// One fault a case expects. Faults are compared in order, so a case with several must list them in
// the order the audit returns them.
struct Expected {
    const char* node; // last part of the path
    Kind kind;
};

// There is no default branch, so a compiler can warn when a new Kind has no name here; "?" is left
// for a value outside the enum.
std::string kind_name(Kind k) {
    switch (k) {
    case Kind::Small:
        return "small";
    case Kind::Cut:
        return "cut";
    case Kind::Overlap:
        return "overlap";
    case Kind::Covered:
        return "covered";
    case Kind::Frame:
        return "frame";
    }
    return "?";
}

} // namespace

// Each case builds its nodes under a fresh root, runs one frame and compares the audit's whole
// result with its list, so an unexpected extra fault fails a case just as a missing one does.
TEST(TextAudit, NamesWhatAPlayerWouldSeeWrongWithAText) {
    const struct {
        const char* what;
        std::function<void(Node*)> build;
        std::vector<Expected> faults;
    } cases[] = {
        {"a label on its panel",
         [](Node* r) {
             label(panel(r, "Box", {10, 10, 100, 30}), "Title", "Enemies", {4, 4});
         },
         {}},
        {"a label half off its panel",
         [](Node* r) {
             // 19 letters make 76 px, so the text runs from 4 to 80 on a panel 60 px wide.
             label(panel(r, "Box", {10, 10, 60, 30}), "Title", "Nothing was brought", {4, 4});
         },
         {{"Title", Kind::Frame}}},
        {"a count over the corner of its icon",
         [](Node* r) {
             // The count spans x 18 to 30 and the icon ends at 26: the last letter stands on the
             // box, the others on the icon.
             Node* box = panel(r, "Box", {0, 0, 120, 60});
             panel(box, "Icon", {10, 10, 16, 16}, {0.8, 0.7, 0.1, 1});
             label(box, "Count", "x12", {18, 18});
         },
         {{"Count", Kind::Frame}}},
        {"two titles that run together",
         [](Node* r) {
             // "Carriage" ends at 10 + 32 = 42, 6 px past the start of "Repair". The label drawn
             // later is the one named.
             Node* bar = panel(r, "Bar", {0, 100, 288, 20});
             label(bar, "Carriage", "Carriage", {10, 4});
             label(bar, "Repair", "Repair", {36, 4});
         },
         {{"Repair", Kind::Overlap}}},
        {"two captions a letter apart that read as one",
         [](Node* r) {
             // "Attack" ends at 28 and "Skills" starts at 31. The boxes do not touch, but a 3 px
             // gap is narrower than one letter and still counts as an overlap.
             Node* bar = panel(r, "Bar", {0, 100, 288, 20});
             label(bar, "Attack", "Attack", {4, 4});
             label(bar, "Skills", "Skills", {31, 4});
         },
         {{"Skills", Kind::Overlap}}},
        {"a price struck through on purpose",
         [](Node* r) {
             // The line crosses the price at y 13 to 15 and would cover part of it; it is let
             // through because its name is in the rules' marks.
             Node* box = panel(r, "Box", {0, 0, 100, 40});
             label(box, "Price", "22", {10, 10});
             panel(box, "DeleteLine", {8, 13, 14, 2}, {0.8, 0.1, 0.1, 1});
         },
         {}},
        {"two titles side by side",
         [](Node* r) {
             // Here the gap is 8 px, from 42 to 50, which is enough.
             Node* bar = panel(r, "Bar", {0, 100, 288, 20});
             label(bar, "Carriage", "Carriage", {10, 4});
             label(bar, "Repair", "Repair", {50, 4});
         },
         {}},
        {"a label partly under a control drawn after it",
         [](Node* r) {
             // The text spans x 4 to 76 and the later panel hides 40 to 70, leaving both ends
             // showing.
             Node* box = panel(r, "Box", {0, 0, 200, 60});
             label(box, "Desc", "a long description", {4, 4});
             panel(box, "Button", {40, 0, 30, 20}, {0.6, 0.1, 0.1, 1});
         },
         {{"Desc", Kind::Covered}}},
        {"a label behind a dialog, and the dialog's own text",
         [](Node* r) {
             // The opaque dialog hides the first label completely. That is no fault, and neither
             // is the overlap of two texts at the same place.
             label(panel(r, "Screen", {0, 0, 288, 162}), "Behind", "hidden", {10, 10});
             label(panel(r, "Dialog", {0, 0, 288, 162}), "Front", "shown", {10, 10});
         },
         {}},
        {"the screen's labels under a dialog that takes every press",
         [](Node* r) {
             // "78/78" ends at 24, past the start of "30", and the talk panel hides part of both.
             // Neither is reported, because the Stop control over the whole screen comes after
             // them; the talk line comes after that control and is still judged.
             Node* bar = panel(r, "Bar", {0, 140, 288, 22});
             label(bar, "Hp", "78/78", {4, 4});
             label(bar, "Sp", "30", {20, 4}); // would run into "78/78"
             auto* tap = r->make_child<Control>("TapArea");
             tap->set_size({288, 162});
             tap->set_mouse_filter(MouseFilter::Stop);
             label(panel(r, "Talk", {10, 120, 268, 30}), "Line", "Who did this?", {4, 4});
         },
         {}},
        {"a label seen through a faint veil",
         [](Node* r) {
             label(panel(r, "Screen", {0, 0, 288, 162}), "Behind", "dimmed", {10, 10});
             panel(r, "Veil", {0, 0, 288, 162}, {0, 0, 0, 0.4});
         },
         {}},
        {"a label drawn at half the size",
         [](Node* r) {
             Node* box = panel(r, "Box", {0, 0, 200, 60});
             label(box, "Slot", "12", {4, 4})->set_scale({0.5, 0.5});
         },
         {{"Slot", Kind::Small}}},
        {"a tab that cuts its caption",
         [](Node* r) {
             // The caption is 28 px wide from x 2, and the tab clips at 20. Clipping makes this
             // Cut, where the unclipped panel above gives Frame.
             auto* tab = panel(r, "Tab", {10, 10, 20, 12});
             tab->set_clip_contents(true);
             label(tab, "Caption", "Weather", {2, 2});
         },
         {{"Caption", Kind::Cut}}},
        {"a list whose last line scrolls out of view",
         [](Node* r) {
             // Four rows need at least 32 px and the list shows 20. Rows cut off by scrolling are
             // not faults, unlike the clipped caption above.
             Node* bg = panel(r, "Bg", {0, 0, 200, 100});
             auto* list = bg->make_child<ScrollContainer>("List");
             list->set_size({100, 20});
             auto* col = list->make_child<VBoxContainer>("Col");
             for (int i = 0; i < 4; ++i) {
                 auto* row = col->make_child<Label>("Row" + std::to_string(i), "row");
                 row->set_font_size(8);
             }
         },
         {}},
        {"a label that runs off the screen",
         [](Node* r) {
             label(panel(r, "Bg", {0, 0, 288, 162}), "Far", "far right", {270, 4});
         },
         {{"Far", Kind::Cut}}},
        {"a damage number with an outline over the scene",
         [](Node* r) {
             // The number spans y 56 to 64, half on the sky and half on the unit, which starts at
             // 60. The outline makes that acceptable; the next case drops it and expects Frame.
             panel(r, "Sky", {0, 0, 288, 80}, {0.9, 0.95, 1, 1});
             panel(r, "Unit", {100, 60, 20, 30}, {0.5, 0.3, 0.2, 1});
             label(r, "Damage", "-12", {104, 56})->set_outline_color({0, 0, 0, 1});
         },
         {}},
        {"the same number without an outline",
         [](Node* r) {
             panel(r, "Sky", {0, 0, 288, 80}, {0.9, 0.95, 1, 1});
             panel(r, "Unit", {100, 60, 20, 30}, {0.5, 0.3, 0.2, 1});
             label(r, "Damage", "-12", {104, 56});
         },
         {{"Damage", Kind::Frame}}},
        {"a text inside the hole of a frame picture stands on what is behind",
         [](Node* r) {
             // The text covers 5 to 13 by 6 to 14, inside the hole from 4 to 16, so it stands
             // wholly on Bg.
             Node* bg = panel(r, "Bg", {0, 0, 100, 100});
             auto* f = bg->make_child<TextureRect>("Frame");
             f->set_texture(framed());
             f->set_position({10, 10});
             label(f, "In", "ab", {5, 6});
         },
         {}},
        {"a rich text that runs into a label below it",
         [](Node* r) {
             // A 40 px line holds ten letters, so the 33-letter text wraps and reaches past y 20,
             // where the heading starts.
             Node* box = panel(r, "Box", {0, 0, 200, 100});
             auto* rt = box->make_child<RichTextLabel>("Desc");
             rt->set_font_size(8);
             rt->set_size({40, 30});
             rt->set_position({4, 4});
             rt->set_text("one two three four five six seven");
             label(box, "Next", "Next heading", {4, 20});
         },
         {{"Next", Kind::Overlap}}},
    };
    TextAuditRules rules;
    rules.marks = {"DeleteLine"};
    for (const auto& c : cases) {
        Headless h;
        c.build(h.root());
        h.frames(1);
        std::vector<TextFault> got = audit_texts(*h.tree, rules);
        std::vector<std::string> names, want;
        for (const TextFault& f : got) {
            // If the path had no slash, rfind gives npos, and npos + 1 wraps to 0, which keeps the
            // whole path.
            const std::string last = f.path.substr(f.path.rfind('/') + 1);
            names.push_back(last + " " + kind_name(f.kind));
        }
        for (const Expected& e : c.faults)
            want.push_back(std::string(e.node) + " " + kind_name(e.kind));
        std::string all;
        for (const TextFault& f : got)
            all += "\n  " + f.describe();
        EXPECT_EQ(names, want) << c.what << all;
    }
}

TEST(TextAudit, AFaultNamesThePathTheTextAndWhatIsWrong) {
    Headless h;
    Node* box = panel(h.root(), "Box", {0, 0, 200, 60});
    label(box, "Slot", "5", {4, 4})->set_scale({0.6, 0.6});
    TextAuditRules rules;
    // Set here so that the 8.0 in the message does not depend on the default; 8 px scaled by 0.6
    // gives the 4.8.
    rules.min_height = 8;
    std::vector<TextFault> got = audit_texts(*h.tree, rules);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].describe(), "/root/Box/Slot \"5\": drawn 4.8 px tall, less than 8.0");
}

TEST(TextAudit, WhatMovedSinceTheFrameBeforeIsJudgedOnceItRests) {
    Headless h;
    Node* box = panel(h.root(), "Box", {10, 10, 60, 30});
    Label* title = label(box, "Title", "Nothing was brought", {4, 4});
    h.frames(1);
    DrawSnapshot before = snapshot_draw_order(*h.tree);
    title->set_position({5, 4}); // sliding in
    h.frames(1);
    TextAuditRules rules;
    // The rules keep a pointer, so assigning a new snapshot to before further down changes what
    // the next audit compares with. The snapshot must outlive the audits.
    rules.before = &before;
    EXPECT_TRUE(audit_texts(*h.tree, rules).empty()) << "a text in motion is not judged";
    // Taken with the title already at x 5. The next frame leaves it there, so it now counts as
    // resting and its overrun is reported.
    before = snapshot_draw_order(*h.tree);
    h.frames(1);
    const std::vector<TextFault> rest = audit_texts(*h.tree, rules);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].kind, TextFault::Kind::Frame);
    // An overlay left out is neither looked at nor hiding anything.
    rules.ignored = {"/root/Box"};
    // Only the box's path is listed, yet the fault of the title below it goes too.
    EXPECT_TRUE(audit_texts(*h.tree, rules).empty());
}
