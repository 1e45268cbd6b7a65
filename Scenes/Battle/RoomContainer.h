#pragma once
// The current room of the battle scene ("Battle/RoomContainer"): it takes a
// room record of the run map (or of an event), turns it into the room's
// content (ground props, enemies, road, weather, dialogues) and runs the
// room's command queue `roomCmd`, one command per trigger.
//
// The first room of a scene (`init_frist_room`) is marked closed and its
// enemies join the lane before the party. The trigger (`trigger_room_event`)
// starts the wait timer; a second call while the wait runs carries out the
// pending command at once and waits again, so every call runs exactly one
// command. A fight runs "Fight" -> banner -> `handle_fight_start` -> victory
// (`handle_fight_success`) or defeat (`handle_fight_fail`); each end runs
// once per fight, however many dying units report it.
//
// Rooms are crossed left to right: the next room is built 198 px to the
// right (`generate_next_room`), the camera pans over (`goto_next_room`) and
// at the pan's end the world is shifted back by a room width
// (`changed_current_room`), keeping a per-room view offset that grows by a
// tenth of a room width per built room.
//
// Children: `CurrentRoom`, `NextRoom`, `PreviousRoom` (ground props of the
// room in view, of the room being entered and of the room just left) and
// the wait timer `TirggerWaitTimer`.
//
// A room record that cannot be used is reported with the field and the id
// and skipped where it is: a scene without rooms leaves the room empty, an
// enemy with an unknown id or a slot outside 1..5 is left out.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/record.h"
#include "engine/render/canvas_item.h"

class Battle;
class GroundPropWatch;
class UnitBattle;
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
    // Where the next room stands: one room width and one view step (180 x 1.1).
    static constexpr double NEXT_ROOM_SHIFT = 198;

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

    // Takes a room record as the current room; false when the record could
    // not be used (reported with the room's mapId, the room left as it was).
    bool set_room_data(const dl::Record& roomData);
    // The current scene's first room: marked closed, taken, and its content
    // made in view: ground props, enemies (in roomEnemy order), road, weather.
    void init_frist_room();
    // Asks for the next command, `waitTime` seconds from now.
    void trigger_room_event(double waitTime = 0.3);
    // Carries out one command taken off the queue ("OpenFristMap",
    // "OpenMap", "OpenMapIcon", "Fight", "PlayDialogue", "OpenEvent",
    // "PausedFight", "ContinueFight", "PlayCustomFunc", "Complate"); "Wait"
    // does nothing and leaves the queue waiting for an outside trigger; an
    // unknown name is reported with the room's mapId and does the same.
    void execute_room_cmd(const std::string& cmd);

    // Brings an enemy into the running fight (enemy behaviours): roleInfo
    // {professionId, posIdx}; addMth "normal" (arrives like a summon, counts
    // for victory), "minion" (a summon: not counted, dies at the victory) or
    // "support" (walks in from 90 px to the right). Not part of roomEnemy, so
    // it gives no dew. Roles and other ways are refused with an error. The
    // unit, or null.
    UnitBattle* add_enemy_midway(bool isEnemy, const dl::Record& roleInfo,
                                 const std::string& addMth);
    // A destructible ground prop where a static unit died: the picture at
    // iconAssetLink, at x posiX (+198 when isNext), on the ground line, in
    // CurrentRoom. The prop, or null when it cannot be made.
    dl::Node2D* generate_ground_destructible_prop(const std::string& iconAssetLink, double posiX,
                                                  bool isNext);

    // ---- fights ----
    // The fight-start banner has ended: the fight begins.
    void handle_fight_start();
    // The enemy side is beaten (called by the unit that finds it so); a call
    // after the current fight has ended does nothing.
    void handle_fight_success();
    // The victory banner has ended: what follows the won fight.
    void handle_fight_success_tips_anim_end();
    // The party is beaten; a call after the current fight has ended does
    // nothing.
    void handle_fight_fail();
    // The run is won ("Complate").
    void handle_cmd_complate();
    // True between a fight's start and its end.
    bool is_fighting() const { return fightState_ == FightState::Fighting; }

    // ---- the next room and the room change ----
    // The map's fight card `nextRoomMapId` was chosen: builds that room of
    // the current scene as the next room (nothing while canGenRoomProps is
    // false).
    void generate_next_room(int64_t nextRoomMapId);
    // An event leads to a fight: builds `roomData` as the next room; false
    // when the record cannot be used (reported, nothing built).
    bool generate_custom_next_room(const dl::Record& roomData);
    // The map has closed: the camera pans to the next room, the party walks.
    void goto_next_room();
    // The room change at the end of the pan.
    void changed_current_room();

    dl::Node2D* CurrentRoom() const { return currentRoom_; }
    dl::Node2D* NextRoom() const { return nextRoom_; }
    dl::Node2D* PreviousRoom() const { return previousRoom_; }
    dl::Timer* TirggerWaitTimer() const { return waitTimer_; }
    // The commands carried out so far, in order (what a test follows).
    const std::vector<std::string>& executed_cmds() const { return executed_; }

private:
    enum class FightState { None, Fighting, Ended };

    void build_next_room(const dl::Record& roomData);
    void map_icon_step(bool opening, dl::Node* callingTimer);
    // "OpenEvent": the event dialog opens, over the map when the map is
    // about to open.
    void open_event_over_map();
    void _handle_and_save_one_fight_end_data();
    bool reopen_map_after_bad_room(const std::string& why);
    void remove_cmds(std::initializer_list<const char*> names);
    void gen_room_props(dl::Node2D* group, double offsetX);
    void gen_room_enemies(double offsetX);
    void on_wait_timeout();

    Battle* battle_;
    // What the ground props placed here watch of the fight.
    std::shared_ptr<const GroundPropWatch> groundWatch_;
    dl::Node2D* currentRoom_;
    dl::Node2D* nextRoom_;
    dl::Node2D* previousRoom_;
    dl::Timer* waitTimer_;
    std::vector<std::string> executed_;
    FightState fightState_ = FightState::None;
};
