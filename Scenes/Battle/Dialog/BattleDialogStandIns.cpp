#include "Scenes/Battle/Dialog/BattleDialogStandIns.h"

#include "Scripts/Global/BattleManager.h"

namespace {

void quiet(dl::Control* c) {
    c->set_anchors_full_rect();
    c->set_mouse_filter(dl::MouseFilter::Ignore);
}

} // namespace

MapDialogContent::MapDialogContent(BattleManager* battle)
    : dl::Control("Content"), battle_(battle) {
    quiet(this);
}

void MapDialogContent::render_map() {
    if (!battle_) return;
    const dl::Record& run = battle_->battle_data;
    const dl::Record& scenes = dl::rec_get(run, "mapData");
    int64_t idx = dl::rec_int(run, "currentBattleSceneIdx", 0);
    if (!scenes.is_array() || idx < 0 || idx >= static_cast<int64_t>(scenes.size())) return;
    const dl::Record& scene = scenes[static_cast<size_t>(idx)];
    if (!scene.is_array()) return;
    auto shown = [&](const dl::Record& room) {
        for (const dl::Record& slot : mapItemContaienrData)
            if (slot.is_object() && slot.contains("mapData") &&
                dl::rec_get(slot["mapData"], "mapId") == dl::rec_get(room, "mapId"))
                return true;
        return false;
    };
    size_t next = 0;
    for (dl::Record& slot : mapItemContaienrData) {
        if (slot.is_object() && !slot.empty()) continue;
        while (next < scene.size() &&
               (!scene[next].is_object() || dl::rec_bool(scene[next], "closed", false) ||
                shown(scene[next])))
            ++next;
        if (next == scene.size()) break;
        slot = dl::Record{{"mapData", scene[next]}};
        ++next;
    }
}

const dl::Record& MapDialogContent::map_item_contaienr_data(int n) const {
    static const dl::Record none;
    return n >= 1 && n <= 3 ? mapItemContaienrData[n - 1] : none;
}

DialogueDialogContent::DialogueDialogContent() : dl::Control("Content") {
    quiet(this);
}

TipsContainer::TipsContainer() : dl::Control("TipsContainer") {
    quiet(this);
}

void MapDialogContent::close_map_item(int64_t mapId) {
    for (dl::Record& slot : mapItemContaienrData)
        if (slot.is_object() && slot.contains("mapData") &&
            dl::rec_int(slot["mapData"], "mapId", -1) == mapId)
            slot = dl::Record();
    if (!battle_) return;
    dl::Record& run = battle_->battle_data;
    dl::Record& scenes = run["mapData"];
    int64_t idx = dl::rec_int(run, "currentBattleSceneIdx", 0);
    if (!scenes.is_array() || idx < 0 || idx >= static_cast<int64_t>(scenes.size())) return;
    for (dl::Record& room : scenes[static_cast<size_t>(idx)])
        if (room.is_object() && dl::rec_int(room, "mapId", -1) == mapId) room["closed"] = true;
}
