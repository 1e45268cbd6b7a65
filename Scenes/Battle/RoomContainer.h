#pragma once
// The current room of the battle scene ("Battle/RoomContainer"): it takes a
// room record of the run map (or of an event), turns it into the room's
// content (ground props, enemies, road, weather, dialogues) and runs the
// room's command queue `roomCmd`, one command per trigger.
//
// What stands here today: the room's fields, taking a room record
// (`set_room_data`), the first room of a scene (`init_frist_room`: the room
// record is marked closed and its enemies join the lane before the party),
// and the trigger with its wait timer (`trigger_room_event`: a second call
// while the wait runs carries out the pending command at once and waits
// again, so every call runs exactly one command). What each command does,
// the fights' start and end, the next room and the room change are the
// command table's (`execute_room_cmd`), which the rooms' own work fills.
//
// Children: `CurrentRoom`, `NextRoom`, `PreviousRoom` (ground props of the
// room in view, of the room being entered and of the room just left) and
// the wait timer `TirggerWaitTimer`.
//
// A room record that cannot be used is reported with the field and the id
// and skipped where it is: a scene without rooms leaves the room empty, an
// enemy with an unknown id or a slot outside 1..5 is left out.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/record.h"
#include "engine/render/canvas_item.h"

class Battle;
namespace dl {
class Timer;
}

class RoomContainer : public dl::Node2D {
public:
    // One room width in px (the per-room view step is a tenth of it).
    static constexpr double OFFSET_BASE_POSX = 180;
    static constexpr double currentPosOffsetContent = 0.1;
    static constexpr double background2PosOffsetContent = -0.25;
    static constexpr double background3PosOffsetContent = -0.5;

    explicit RoomContainer(Battle* battle);
    const char* class_name() const override { return "RoomContainer"; }

    // ---- the room ----
    int64_t mapId = -1;
    std::string roomSpecId = "-1";
    std::string roomType = "Mas";
    dl::Record roomDialogue = dl::Record::array();
    dl::Record roomEnemy = dl::Record::array();
    // The next enemy eid; it only grows, so eids are unique in a scene.
    int64_t roomEnemyEid = 1;
    dl::Record roomPropPos = dl::Record::array();
    std::vector<dl::Ref<dl::Node>> roomCustomFuncNode;
    // The command queue: entries {cmd: name}.
    dl::Record roomCmd = dl::Record::array();
    std::optional<dl::Record> roomInitRoad;
    std::optional<dl::Record> roomInitWeather;
    bool isRoomFromMap = true;
    bool canGenRoomProps = true;

    // ---- the view ----
    bool isCurrentRoom = true;
    double currentPosOffset = 0.0;
    double background2PosOffset = 0.0;
    double background3PosOffset = 0.0;
    // The view offset added to every slot x: OFFSET_BASE_POSX x currentPosOffset.
    double view_offset() const { return OFFSET_BASE_POSX * currentPosOffset; }

    // Takes a room record as the current room.
    void set_room_data(const dl::Record& roomData);
    // The current scene's first room: marked closed, taken, and its content
    // made in view: ground props, enemies (in roomEnemy order), road, weather.
    void init_frist_room();
    // Asks for the next command, `waitTime` seconds from now.
    void trigger_room_event(double waitTime = 0.3);
    // Carries out one command taken off the queue. The commands of the room
    // table ("OpenFristMap", "OpenMap", "OpenMapIcon", "Fight",
    // "PlayDialogue", "OpenEvent", "PausedFight", "ContinueFight",
    // "PlayCustomFunc", "Complate") are the rooms' own; "Wait" and unknown
    // names do nothing and leave the queue waiting for an outside trigger.
    virtual void execute_room_cmd(const std::string& cmd);
    // The room change at the end of a camera pan (the rooms' own work).
    virtual void changed_current_room() {}

    dl::Node2D* CurrentRoom() const { return currentRoom_; }
    dl::Node2D* NextRoom() const { return nextRoom_; }
    dl::Node2D* PreviousRoom() const { return previousRoom_; }
    dl::Timer* TirggerWaitTimer() const { return waitTimer_; }
    // The commands carried out so far, in order (what a test follows).
    const std::vector<std::string>& executed_cmds() const { return executed_; }

private:
    void gen_room_props(dl::Node2D* group, double offsetX);
    void gen_room_enemies(double offsetX);
    void on_wait_timeout();

    Battle* battle_;
    dl::Node2D* currentRoom_;
    dl::Node2D* nextRoom_;
    dl::Node2D* previousRoom_;
    dl::Timer* waitTimer_;
    std::vector<std::string> executed_;
};
