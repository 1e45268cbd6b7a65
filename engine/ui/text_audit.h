#pragma once
// A look over every text a frame shows, as a player's eye takes it in: the
// check behind "every text fits and can be read", run over the built tree
// of any screen rather than over a list of its labels.
//
// The frame's draw order is drawn into a recording renderer (nothing is
// rasterised), so a text is exactly the runs its control draws, where it
// draws them, and a picture is its opaque pixels (alpha of at least one
// half; meshes and effects count as nothing). Then, for every run of text
// that can be seen:
//   - small       it is drawn less than `min_height` canvas pixels tall (a
//                 label under a scaled node);
//   - cut         a clip or the canvas edge cuts part of it off (the clip of
//                 a scrolling list is no fault: the rest scrolls into view);
//   - overlap     it runs into a text of another control, or stands beside
//                 one on its line with less than a space (half the font
//                 size) between them, so that the two read as one;
//   - covered     a later picture (a control, a panel, a bar) lies over a
//                 part of it; a run covered whole is hidden (behind a
//                 dialog) and not looked at further;
//   - frame       it stands partly off the picture it is drawn on: the
//                 backdrop is the last picture drawn before it under the
//                 middle of the run, and every part of the run must be on
//                 an opaque pixel of the same control. Texts with an
//                 outline are meant to stand over the scene and skip this.
// Runs that are transparent, off the canvas, outside their clip or drawn
// before a control that takes every press on the screen (the screen under
// a dialog) are not seen. Each fault names the control's path, its text and what is wrong,
// once per control and kind. Numbers with an outline that pass each other
// over the scene (damage numbers thrown about) are no overlap.
//
// What moves is judged once it is at rest: given where every item stood
// in the frame before (`before`), an item whose transform or modulation
// has changed since (a dialog popping in, a toast fading, a number in
// flight, a screen cover sweeping over) shows no texts and hides none.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace dl {

class SceneTree;

// Where every drawn item stood in one frame, by object id, in draw order.
// It is taken every frame of a checked script, so it is a flat list that
// keeps its room from one frame to the next; a lookup sorts a copy once.
struct DrawSnapshot {
    struct Place {
        Transform2D transform;
        Color modulate;
    };
    std::vector<std::pair<uint64_t, Place>> items;
};
DrawSnapshot snapshot_draw_order(const SceneTree& tree);
// The same, refilling `into` in place.
void snapshot_draw_order(const SceneTree& tree, DrawSnapshot& into);

struct TextAuditRules {
    // The smallest text height a player can read, in canvas pixels (a text
    // within 1% of it passes: a scale of 0.999 is no smaller text).
    double min_height = 8;
    // The frame before, to leave out what moves; null judges everything.
    const DrawSnapshot* before = nullptr;
    // Paths whose items (and what is under them) are not looked at: a
    // developer's overlay.
    std::vector<std::string> ignored;
    // Names of pictures drawn over a text on purpose (a strike line over a
    // price): they cover nothing.
    std::vector<std::string> marks;
};

struct TextFault {
    enum class Kind { Small, Cut, Overlap, Covered, Frame };
    Kind kind;
    std::string path; // of the control that draws the text
    std::string text; // the run of text
    std::string detail;
    // "path \"text\": detail"
    std::string describe() const;
};

std::vector<TextFault> audit_texts(const SceneTree& tree, const TextAuditRules& rules = {});

} // namespace dl
