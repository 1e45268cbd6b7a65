/*
 * Gives the Content and TipsContainer controls the same start: stretched over their parent and
 * passing mouse input by.
 */
#include "Scenes/Battle/Dialog/BattleDialogStandIns.h"

namespace {

void quiet(dl::Control* c) {
    c->set_anchors_full_rect();
    c->set_mouse_filter(dl::MouseFilter::Ignore);
}

} // namespace

DialogueDialogContent::DialogueDialogContent() : dl::Control("Content") {
    quiet(this);
}

TipsContainer::TipsContainer() : dl::Control("TipsContainer") {
    quiet(this);
}
