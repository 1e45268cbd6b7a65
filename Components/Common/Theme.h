#pragma once
// The interface's look in one place: text sizes and the times of its
// animations. Widgets and screens take these instead of their own copies, so
// a change of the look is one edit.

#include "engine/core/math.h"

namespace theme {

// Interface text: labels, buttons, tips, bubbles and dialogs (8 px Unifont:
// four pixels a Latin letter, eight an ideograph).
inline constexpr int FONT_SIZE = 8;
// Screen titles.
inline constexpr int TITLE_FONT_SIZE = 16;

// The dark edge of texts drawn over the scene rather than on a panel
// (damage and gain numbers, status words, counters, slot numbers, badges,
// the camp's building titles): they read on the bright day sky as on the
// night.
inline constexpr dl::Color SCENE_TEXT_OUTLINE{0.08, 0.06, 0.1, 1};

// Interface animations are short tweens with cubic easing, ease-out.
inline constexpr double TWEEN_TIME = 0.2;  // dialogs and buttons
inline constexpr double SLIDE_TIME = 0.3;  // a sliding dialog, the choice menu
inline constexpr double BUBBLE_TIME = 0.1; // speech bubbles

} // namespace theme
