/*
 * Keeps a running record of one bot run and turns it into log lines. The policy calls sight at
 * each decision outside a loading screen and battle while a fight scene is up, and both only read
 * the tree and the run record. Rooms arrive by two paths, a press on the map and a change of the
 * room under way, and both end in note_room, which logs a room once per run. close_run formats
 * what has gathered and clears it for the next run.
 */
#include "Scripts/Autoplay/AutoplayJournal.h"

#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/RoomContainer.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scripts/Autoplay/BotView.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "engine/core/log.h"
#include "engine/render/canvas_item.h"

namespace {

// "task 1002" or "route 1951": the run's task as the camp holds it.
std::string run_source(const dl::Record& run, const dl::Record& game) {
    const std::string source = dl::rec_str(run, "taskSource", "");
    const int64_t idx = dl::rec_int(run, "taskIdx", -1);
    if (source == "4003") {
        const dl::Record& tasks = dl::rec_get(game, "task");
        // A missing taskIdx reads as -1 and fails this test, as does an index past the end, so the
        // plain "task board" is returned. With index 1 and a list of 1001 and 1002, the result is
        // "task 1002".
        if (tasks.is_array() && idx >= 0 && static_cast<size_t>(idx) < tasks.size())
            return "task " + dl::rec_str(tasks[static_cast<size_t>(idx)], "?");
        return "task board";
    }
    if (source == "4004") {
        const dl::Record& routes = dl::rec_get(game, "4004");
        if (routes.is_array() && idx >= 0 && static_cast<size_t>(idx) < routes.size())
            return "route " + dl::rec_str(routes[static_cast<size_t>(idx)], "id", "?");
        return "carriage";
    }
    return "source " + source;
}

} // namespace

void AutoplayJournal::sight(const BotView& view) {
    std::string what = view.screen_name();
    if (what.empty()) return;
    // An open dialog replaces the screen's name, so the screen itself is noted only on a look with
    // no dialog over it.
    if (dl::CanvasItem* top = view.top_dialog()) what = top->path();
    if (seen_.insert(what).second) dl::log::print("[Autoplay] first sight of " + what);
}

void AutoplayJournal::battle(Battle& scene) {
    BattleManager* bm = services().battle;
    const DataManager* dm = services().data;
    if (!bm || !dm) return;
    const dl::Record& run = bm->battle_data;
    // Returning here keeps the last values gathered, which close_run still needs.
    if (dl::rec_str(run, "taskSource", "").empty()) return; // handed over already
    if (!started_) {
        // Source and party are taken once, so they show the run as it was first seen, whatever
        // happens to roleList later.
        started_ = true;
        source_ = run_source(run, dm->game_data);
        party_.clear();
        for (const dl::Record& r : dl::rec_get(run, "roleList"))
            party_ += dl::str(party_.empty() ? "" : " ", dl::rec_str(r, "professionId", "?"),
                              " (pid ", dl::rec_int(r, "pid", -1), ")");
    }
    // Set before note_room runs below, since that prints the scene number.
    scene_ = dl::rec_int(run, "currentBattleSceneIdx", 0);
    const dl::Record& map = dl::rec_get(run, "mapData");
    scenes_ = map.is_array() ? static_cast<int64_t>(map.size()) : 0;
    fights_ = dl::rec_int(dl::rec_get(run, "statisticData"), "battleNum", 0);
    if (RoomContainer* room = scene.room(); room && room->mapId != lastMapId_) {
        lastMapId_ = room->mapId;
        note_room(scene, room->mapId, room->roomType);
    }
    // The lane while a fight runs: who stands, with what hp.
    TimeLine* timeline = scene.gui().timeline;
    auto* lane = dynamic_cast<RoleContainer*>(scene.get_node_or_null("RoleContainer"));
    // Outside a running fight lane_ stays untouched, so the summary can still show the last fight.
    if (!timeline || !timeline->timeLinePlayState() || !lane) return;
    lane_.clear();
    for (const UnitBattle* u : lane->units()) {
        if (u->is_big_child()) continue;
        lane_ += dl::str(lane_.empty() ? "" : ", ", u->is_enemy() ? "enemy " : "role ",
                         u->profession_id(), " hp ", u->is_died() ? 0 : u->hp(), "/", u->max_hp());
    }
}

void AutoplayJournal::enter_room(Battle& scene, int64_t mapId, const std::string& type) {
    if (BattleManager* bm = services().battle)
        scene_ = dl::rec_int(bm->battle_data, "currentBattleSceneIdx", 0);
    note_room(scene, mapId, type);
}

void AutoplayJournal::note_room(Battle& scene, int64_t mapId, const std::string& type) {
    // Set before the duplicate check, so going back to a logged room still makes it the last one.
    // The index counts from 0: index 0 prints as "scene 1".
    lastRoom_ = dl::str(mapId, " ", type, " in scene ", scene_ + 1);
    if (!entered_.insert(mapId).second) return;
    rooms_.push_back(type);
    ++kinds_[type];
    std::string party;
    if (auto* lane = dynamic_cast<RoleContainer*>(scene.get_node_or_null("RoleContainer")))
        for (const UnitBattle* u : lane->units())
            if (!u->is_enemy() && !u->is_died())
                party += dl::str(party.empty() ? "" : ", ", u->profession_id(), " ", u->hp(), "/",
                                 u->max_hp());
    dl::log::print(dl::str("[Autoplay] enters room ", lastRoom_, ", party ",
                           party.empty() ? std::string("none standing") : party));
}

std::string AutoplayJournal::close_run(bool victory) {
    std::string rooms;
    // The map iterates by type name, not in the order entered, for example "Boss x1 Mas x2".
    for (const auto& [kind, n] : kinds_)
        rooms += dl::str(rooms.empty() ? "" : " ", kind, " x", n);
    std::string line =
        dl::str("[Autoplay] run summary: ", victory ? "victory" : "defeat", ", ",
                source_.empty() ? std::string("?") : source_, ", party ", party_, ", scene ",
                scene_ + 1, " of ", scenes_, ", fights ", fights_, ", rooms ", rooms_.size(), " (",
                rooms, "), ended in room ", lastRoom_, ", last fight's lane: ", lane_);
    // The seen set outlives the reset, so a screen is logged once per journal, not once per run.
    const std::set<std::string> seen = std::move(seen_);
    *this = AutoplayJournal();
    seen_ = seen;
    return line;
}
