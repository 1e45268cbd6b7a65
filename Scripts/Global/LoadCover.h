#pragma once
// The loading overlay as the screen switch sees it (`services().load_scene`):
// the overlay covers the screen, is handed the new screen to uncover, shows
// the loading progress and reports the ends of its covers by two signals.
// The switch (LoadManager) knows no more of the overlay than this.

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/signal.h"

namespace dl {
class Node;
}

class LoadCover {
public:
    virtual ~LoadCover() = default;
    // Covers the screen with the clip of a kind ("line", "circle" at `posi`).
    virtual void cover_screen(const std::string& animType, dl::Vec2 posi) = 0;
    // Puts the new screen in place behind the cover and uncovers it.
    virtual void uncover_screen(std::unique_ptr<dl::Node> screen) = 0;
    // The loading progress, 0 to 1.
    virtual void show_progress(double prog) = 0;
    // Emitted when the cover is complete: the old screen may go.
    virtual dl::Signal<>& covered() = 0;
    // Emitted when the uncover has ended.
    virtual dl::Signal<>& uncovered() = 0;
};
