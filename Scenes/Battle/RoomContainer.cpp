#include "Scenes/Battle/RoomContainer.h"

#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/BattleLane.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/Utils.h"
#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/io/scene_registry.h"

using dl::Record;

namespace {

constexpr const char* GROUND_PROP_PATH = "Scenes/Battle/GroundProps/";

// The fight rooms' table by room type.
const char* fight_room_table(const std::string& type) {
    if (type == "Mas") return "ROOM_ENEMY_NORMAL_DATA";
    if (type == "Boss") return "ROOM_ENEMY_BOSS_DATA";
    if (type == "TsMas") return "ROOM_ENEMY_SPEC_DATA";
    return nullptr;
}

bool served_by_dialogs(const std::string& type) {
    return type == "Hf" || type == "Sd" || type == "Sw" || type == "Sj" || type == "Zy";
}

// A list field of a room record: the list, or an empty one; a field that is
// there but is no list is reported with the room's id.
Record list_field(const Record& room, const char* key, int64_t mapId) {
    const Record& v = dl::rec_get(room, key);
    if (v.is_array()) return v;
    if (!v.is_null())
        dl::log::error(dl::str("[RoomContainer set_room_data] ", key, " 有误-mapId: ", mapId));
    return Record::array();
}

std::optional<Record> optional_field(const Record& room, const char* key) {
    const Record& v = dl::rec_get(room, key);
    if (v.is_object()) return v;
    return std::nullopt;
}

bool any_ground_prop_registered() {
    for (const std::string& p : dl::scene_registry().paths())
        if (p.rfind(GROUND_PROP_PATH, 0) == 0) return true;
    return false;
}

} // namespace

RoomContainer::RoomContainer(Battle* battle) : dl::Node2D("RoomContainer"), battle_(battle) {
    currentRoom_ = make_child<dl::Node2D>("CurrentRoom");
    nextRoom_ = make_child<dl::Node2D>("NextRoom");
    previousRoom_ = make_child<dl::Node2D>("PreviousRoom");
    waitTimer_ = make_child<dl::Timer>("TirggerWaitTimer");
    waitTimer_->set_one_shot(true);
    waitTimer_->timeout.connect(this, "on_wait_timeout", [this] { on_wait_timeout(); });
}

void RoomContainer::set_room_data(const Record& roomData) {
    if (roomData.contains("mapId")) mapId = dl::rec_int(roomData, "mapId", mapId);
    roomSpecId = dl::rec_str(roomData, "specId", "-1");
    roomType = dl::rec_str(roomData, "type", "");

    if (served_by_dialogs(roomType)) {
        roomDialogue = roomEnemy = roomPropPos = roomCmd = Record::array();
        roomCustomFuncNode.clear();
        roomInitRoad.reset();
        roomInitWeather.reset();
        return;
    }
    const Record* source = nullptr;
    if (const char* tableName = fight_room_table(roomType)) {
        if (roomSpecId == "-1") {
            dl::log::error(dl::str("[RoomContainer set_room_data] 房间信息有误-mapId: ", mapId));
            return;
        }
        const Record& rows = table(tableName);
        if (!dl::rec_has(rows, roomSpecId)) {
            dl::log::error(dl::str("[RoomContainer set_room_data] specId ", roomSpecId, " 不在 ",
                                   tableName, "-mapId: ", mapId));
            return;
        }
        source = &rows[roomSpecId];
    } else if (roomType == "Ts") {
        source = &roomData;
    } else {
        dl::log::error(dl::str("[RoomContainer set_room_data] 房间Type有误-mapId: ", mapId));
        return;
    }
    roomDialogue = list_field(*source, "dialogue", mapId);
    roomEnemy = list_field(*source, "enemyList", mapId);
    roomPropPos = list_field(*source, "propPos", mapId);
    roomCmd = list_field(*source, "ctx", mapId);
    roomInitRoad = optional_field(*source, "initRoad");
    roomInitWeather = optional_field(*source, "initWeather");
    roomCustomFuncNode.clear();
}

void RoomContainer::init_frist_room() {
    BattleManager* bm = services().battle;
    if (!bm) return;
    Record& run = bm->battle_data;
    Record& scenes = run["mapData"];
    int64_t idx = dl::rec_int(run, "currentBattleSceneIdx", 0);
    // A map without the current scene was reported when the run was taken
    // (init_battle_data); the room stays empty.
    if (!scenes.is_array() || idx < 0 || idx >= static_cast<int64_t>(scenes.size())) return;
    Record& scene = scenes[static_cast<size_t>(idx)];
    if (!scene.is_array() || scene.empty() || !scene[0].is_object()) {
        dl::log::error(
            dl::str("[RoomContainer] init_frist_room: scene ", idx, " of mapData has no rooms"));
        return;
    }
    scene[0]["closed"] = true;
    set_room_data(scene[0]);
    gen_room_props(currentRoom_, view_offset());
    gen_room_enemies(view_offset());
    // The room's road (RoadBuffContainer) and weather (WeatherPanel) start
    // with their own parts of the battle.
}

void RoomContainer::gen_room_props(dl::Node2D* group, double offsetX) {
    // Until the ground props are registered there is nothing to place.
    if (roomPropPos.empty() || !any_ground_prop_registered()) return;
    for (const Record& entry : roomPropPos) {
        std::string path = GROUND_PROP_PATH + dl::rec_str(entry, "id", "");
        std::unique_ptr<dl::Node> prop =
            dl::scene_registry().exists(path) ? dl::scene_registry().instance(path) : nullptr;
        auto* prop2d = dynamic_cast<dl::Node2D*>(prop.get());
        if (!prop2d) {
            dl::log::error("[room container props gen] propId 错误");
            return;
        }
        prop2d->set_position({dl::rec_real(entry, "posX", 0) + offsetX, Battle::GROUND_Y});
        group->add_child(std::move(prop));
    }
}

void RoomContainer::gen_room_enemies(double offsetX) {
    BattleLane* lane = battle_ ? battle_->roles() : nullptr;
    Utils* utils = services().utils;
    if (!lane || !utils) return;
    for (const Record& entry : roomEnemy) {
        int64_t slot = dl::rec_int(entry, "idx", -1);
        Record enemyData{
            {"id", dl::rec_str(entry, "id", "")}, {"idx", slot}, {"eid", roomEnemyEid}};
        double x = utils->get_fight_idx_real_posi(true, slot, offsetX);
        lane_generate_enemy(*lane, enemyData, {x, Battle::GROUND_Y});
        roomEnemyEid += 1;
    }
}

void RoomContainer::trigger_room_event(double waitTime) {
    if (roomCmd.empty()) {
        dl::log::print("房间Commend为空");
        return;
    }
    if (!waitTimer_->is_stopped()) on_wait_timeout();
    waitTimer_->start(waitTime);
}

void RoomContainer::on_wait_timeout() {
    if (!roomCmd.is_array() || roomCmd.empty()) {
        dl::log::error("[RoomContainer] 未找到 cmd");
        return;
    }
    std::string cmd = dl::rec_str(roomCmd[0], "cmd", "");
    roomCmd.erase(roomCmd.begin());
    execute_room_cmd(cmd);
}

void RoomContainer::execute_room_cmd(const std::string& cmd) {
    executed_.push_back(cmd);
    if (cmd != "Wait") dl::log::print(dl::str("[RoomContainer] cmd: ", cmd));
}
