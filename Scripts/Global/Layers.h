#pragma once
// The canvas layer numbers of the game, lowest drawn first. The world (seen
// through the current camera) is layer 0; everything else is drawn on the
// screen, unmoved by the camera. A screen's GUI stands above its world, and
// its dialogs above its GUI; the services that live under the root (story,
// tutorials, settings, toasts, the loading overlay, the developer's test
// tool) stand above every screen in that order; an option list's popup is
// above everything, so that it is drawn and picked over the layer that
// opened it.
//
// The gaps leave room for a layer between two of these without renumbering.
//
// The story's letterbox is the exception: its bars are drawn with the
// screens' GUI, on the same layer number, above the GUI's own parts (their z
// stays below Z_STORY_BARS) and below the parts that a story must never
// cover (Z_ABOVE_STORY: the dialogue of the camp and of the battle, the
// camp's dialogs), so a story's lines, choices and notices stay readable
// over its bars. Tutorials stand on a layer of their own above it all.

inline constexpr int LAYER_WORLD = 0;
inline constexpr int LAYER_GUI = 1;
inline constexpr int LAYER_DIALOGS = 2;
inline constexpr int LAYER_STORY = LAYER_GUI;
inline constexpr int Z_STORY_BARS = 1000;
inline constexpr int Z_ABOVE_STORY = 2000;
inline constexpr int LAYER_TUTORIAL = 20;
inline constexpr int LAYER_SETTINGS = 30;
inline constexpr int LAYER_TOASTS = 40;
// Covers every screen and dialog while a screen is switched.
inline constexpr int LAYER_LOADING = 100;
inline constexpr int LAYER_TEST_TOOL = 110;
// The number the engine's option lists give their popups
// (`dl::OptionList::POPUP_LAYER`).
inline constexpr int LAYER_POPUPS = 1 << 20;

static_assert(LAYER_WORLD < LAYER_GUI && LAYER_GUI < LAYER_DIALOGS && LAYER_STORY == LAYER_GUI &&
                  Z_STORY_BARS < Z_ABOVE_STORY && LAYER_DIALOGS < LAYER_TUTORIAL &&
                  LAYER_STORY < LAYER_TUTORIAL && LAYER_TUTORIAL < LAYER_SETTINGS &&
                  LAYER_SETTINGS < LAYER_TOASTS && LAYER_TOASTS < LAYER_LOADING &&
                  LAYER_LOADING < LAYER_TEST_TOOL && LAYER_TEST_TOOL < LAYER_POPUPS,
              "layers are listed in drawing order");
