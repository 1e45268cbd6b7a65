#include "Scripts/Autoplay/AutoplayCuts.h"

#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/Dialog/CardRoomDialogs.h"
#include "Scenes/Battle/Dialog/MapDialog.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scripts/Autoplay/BotView.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

BotAct BotCuts::cancel(const std::string& what) {
    ++presses;
    dl::log::print("[Autoplay] the cancel key " + what);
    return BotAct::key_action("ui_cancel", "the cancel key " + what);
}

std::optional<BotAct> BotCuts::next() {
    switch (stage) {
    case Stage::None:
        return std::nullopt;
    case Stage::Cancel:
        stage = Stage::Release;
        return cancel("under a drag");
    case Stage::Release:
        stage = Stage::None;
        return BotAct::release(releaseAt, "let go of the cut drag");
    }
    return std::nullopt;
}

BotAct BotCuts::maybe_cut_drag(BotAct drag, dl::Random& rng) {
    if (drag.kind != BotAct::Kind::Drag || rng.unit() >= DRAG_CUT_SHARE) return drag;
    stage = Stage::Cancel;
    releaseAt = drag.to;
    return BotAct::drag_hold(drag.from, drag.to, drag.frames, drag.what + " (to be cut)");
}

std::optional<BotAct> BotCuts::maybe_cut_hold(dl::Random& rng, const std::string& held) {
    if (rng.unit() >= HOLD_CUT_SHARE) return std::nullopt;
    return cancel("over a held " + held);
}

std::optional<BotAct> BotCuts::maybe_cancel(const BotView& view, Battle& scene, dl::Random& rng) {
    const BattleGui& gui = scene.gui();
    dl::CanvasItem* top = view.top_dialog();
    const char* where = nullptr;
    if (!top) {
        if (gui.timeline && gui.timeline->timeLinePlayState()) where = "in a fight";
    } else if (top == gui.mapDialogContainer) {
        where = "on the map";
    } else if (top == gui.eventDialog) {
        where = "in an event";
    } else if (top == gui.businessDialog) {
        where = "in a shop";
    } else if (top == gui.bagDialog) {
        where = "in the bag";
    } else if (top == gui.dialogueContainer) {
        where = "in a dialogue";
    } else if ((gui.recoverDialog && top == gui.recoverDialog->container()) ||
               (gui.sacredSelectDialog && top == gui.sacredSelectDialog->container())) {
        where = "in a card room";
    }
    if (!where || rng.unit() >= CANCEL_SHARE) return std::nullopt;
    return cancel(where);
}
