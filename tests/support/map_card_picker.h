#pragma once
// The player at the run map, headless: taps through the normal input path.
// `pick_first_open_fight_card` opens the map with the map button when it is
// not open yet, highlights the first card that shows a fight room and
// presses its open button; the map closes and the party walks on. False
// when the map shows no fight card.

#include <cmath>

#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/Dialog/MapDialog.h"
#include "Scenes/Battle/RoomContainer.h"
#include "Scenes/Battle/Topbar/Topbar.h"
#include "engine/core/input.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/button.h"

namespace battle_test {

inline void step_seconds(dl::SceneTree& tree, double seconds) {
    for (long i = 0; i < std::lround(seconds * 60); ++i)
        tree.step(1.0 / 60.0);
}

// A tap at a point of the canvas: a press, a frame, the release, a frame.
inline void tap_at(dl::SceneTree& tree, dl::Vec2 at) {
    tree.push_input(dl::InputEvent::touch(dl::InputType::TouchPress, at, 0));
    tree.step(1.0 / 60.0);
    tree.push_input(dl::InputEvent::touch(dl::InputType::TouchRelease, at, 0));
    tree.step(1.0 / 60.0);
}

inline void tap(dl::SceneTree& tree, const dl::Control& c) {
    tap_at(tree, c.canvas_rect().center());
}

// Opens the map by its button (when it is not open) and waits until it is.
inline bool open_map_by_button(Battle& b) {
    dl::SceneTree& tree = *b.tree();
    DialogConatiner* dialog = b.gui().mapDialogContainer;
    if (!dialog->visible()) {
        BattleMapBtn* btn = b.gui().mapBtn;
        if (!btn->visible()) return false;
        // Past the button's growth, then a tap on its picture.
        step_seconds(tree, 0.35);
        if (!dialog->visible()) tap_at(tree, btn->global_transform_with_canvas().xform({0, 0}));
    }
    step_seconds(tree, 0.4);
    return dialog->visible();
}

// Highlights card `n` (1..3) and presses its open button.
inline void enter_card(Battle& b, int n) {
    dl::SceneTree& tree = *b.tree();
    MapItem* card = b.gui().mapDialog->card(n);
    if (!card->isActive()) {
        tap(tree, *card->card_button());
        step_seconds(tree, 0.35);
    }
    tap(tree, *card->open_button());
}

inline bool pick_first_open_fight_card(Battle& b) {
    if (!open_map_by_button(b)) return false;
    MapDialog* map = b.gui().mapDialog;
    for (int n = 1; n <= 3; ++n) {
        const dl::Record& slot = map->map_item_contaienr_data(n);
        if (!slot.is_object() || !slot.contains("mapData")) continue;
        std::string type = dl::rec_str(slot["mapData"], "type", "");
        if (type != "Mas" && type != "TsMas" && type != "Boss") continue;
        enter_card(b, n);
        return true;
    }
    return false;
}

} // namespace battle_test
