/*
 * Runs the rooms of a battle: a room record becomes the room's state, its props and enemies are
 * placed, and its command list is worked off one entry at a time. A one-shot timer takes the next
 * command from `roomCmd`; a command either starts the timer again itself or leaves that to
 * whatever it opened, such as a dialog or a fight. A won fight edits the list before it goes on.
 * For a room change, generate_next_room or generate_custom_next_room builds the room ahead,
 * goto_next_room moves the view and the party there, and changed_current_room shifts the world
 * back and resumes the commands.
 */
#include "Scenes/Battle/RoomContainer.h"

#include "Components/Dialog/DialogConatiner.h"
#include "ComponentsEffect/LeafEffect.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/BattleLane.h"
#include "Scenes/Battle/BottomBar/BottomBar.h"
#include "Scenes/Battle/Dialog/BattleDialogStandIns.h"
#include "Scenes/Battle/Dialog/MapDialog.h"
#include "Scenes/Battle/GroundProps/GroundProp.h"
#include "Scenes/Battle/GroundProps/GroundPropWatch.h"
#include "Scenes/Battle/Road/RoadBuffContainer.h"
#include "Scenes/Battle/Road/RoadPanel.h"
#include "Scenes/Battle/RoleComponents/SacredManage.h"
#include "Scenes/Battle/SkillTipArrowPanel.h"
#include "Scenes/Battle/Tips/TipsContainer.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/Topbar/Topbar.h"
#include "Scenes/Battle/Weather/WeatherPanel.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/Utils.h"
#include "Scripts/Method/BattleMapMth.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/io/scene_registry.h"
#include "engine/render/sprite.h"
#include <algorithm>
#include <cmath>

using dl::Record;

namespace {

// Prefix of the registry paths of the ground props; a prop's id is appended to it directly, so the
// closing slash must stay.
constexpr const char* GROUND_PROP_PATH = "Scenes/Battle/GroundProps/";

// The fight rooms' table by room type.
const char* fight_room_table(const std::string& type) {
    if (type == "Mas") return "ROOM_ENEMY_NORMAL_DATA";
    if (type == "Boss") return "ROOM_ENEMY_BOSS_DATA";
    if (type == "TsMas") return "ROOM_ENEMY_SPEC_DATA";
    return nullptr;
}

// Rooms of type "Ts" have commands and may have enemies, but count as no fight room here, so
// _handle_and_save_one_fight_end_data skips them.
bool is_fight_room(const std::string& type) {
    return fight_room_table(type) != nullptr;
}

// For these types set_room_data empties the room's lists, so neither props, enemies nor commands
// come from the record.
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

// Unlike list_field, a value of the wrong kind is dropped without a report: it counts as absent.
std::optional<Record> optional_field(const Record& room, const char* key) {
    const Record& v = dl::rec_get(room, key);
    if (v.is_object()) return v;
    return std::nullopt;
}

void set_leaves_follow_units(RoleContainer& lane, bool follow) {
    for (UnitBattle* unit : lane.units())
        if (LeafEffect* leaves = unit->leaf_effect()) leaves->set_particles_local_coords(follow);
}

bool any_ground_prop_registered() {
    // rfind with start 0 can match only at the very beginning, so this tests for the prefix and
    // does not search the whole path.
    for (const std::string& p : dl::scene_registry().paths())
        if (p.rfind(GROUND_PROP_PATH, 0) == 0) return true;
    return false;
}

} // namespace

RoomContainer::RoomContainer(Battle* battle) : dl::Node2D("RoomContainer"), battle_(battle) {
    // Without a battle the watch keeps its default value; the other methods also test `battle_`
    // before they use it.
    if (battle_) groundWatch_ = make_battle_ground_watch(*battle_);
    currentRoom_ = make_child<dl::Node2D>("CurrentRoom");
    nextRoom_ = make_child<dl::Node2D>("NextRoom");
    previousRoom_ = make_child<dl::Node2D>("PreviousRoom");
    waitTimer_ = make_child<dl::Timer>("TirggerWaitTimer");
    // One shot per start: a timeout takes one command, and the next needs a new
    // trigger_room_event.
    waitTimer_->set_one_shot(true);
    waitTimer_->timeout.connect(this, "on_wait_timeout", [this] { on_wait_timeout(); });
}

// Fills the room's state from a record and returns whether the room can be built. On false,
// `mapId`, `roomSpecId` and `roomType` already belong to the new record while the lists still hold
// the previous room's content, so a caller must not build from them.
bool RoomContainer::set_room_data(const Record& roomData) {
    // A record without a mapId, as a custom room may be, keeps the id of the room before.
    if (roomData.contains("mapId")) mapId = dl::rec_int(roomData, "mapId", mapId);
    roomSpecId = dl::rec_str(roomData, "specId", "-1");
    roomType = dl::rec_str(roomData, "type", "");

    if (served_by_dialogs(roomType)) {
        // Emptied so that nothing of the previous room is placed or run a second time.
        roomDialogue = roomEnemy = roomPropPos = roomCmd = Record::array();
        roomCustomFuncNode.clear();
        roomInitRoad.reset();
        roomInitWeather.reset();
        return true;
    }
    const Record* source = nullptr;
    if (const char* tableName = fight_room_table(roomType)) {
        if (roomSpecId == "-1") {
            dl::log::error(dl::str("[RoomContainer set_room_data] 房间信息有误-mapId: ", mapId));
            return false;
        }
        const Record& rows = table(tableName);
        // Checked first because `rows` is const: reading a missing key could not add an entry for
        // it.
        if (!dl::rec_has(rows, roomSpecId)) {
            dl::log::error(dl::str("[RoomContainer set_room_data] specId ", roomSpecId, " 不在 ",
                                   tableName, "-mapId: ", mapId));
            return false;
        }
        source = &rows[roomSpecId];
    } else if (roomType == "Ts") {
        // A "Ts" room carries its content in its own record and needs no specId.
        source = &roomData;
    } else {
        dl::log::error(dl::str("[RoomContainer set_room_data] 房间Type有误-mapId: ", mapId));
        return false;
    }
    // The lists are copies, so taking entries off `roomCmd` or `roomDialogue` later leaves the
    // table as it was.
    roomDialogue = list_field(*source, "dialogue", mapId);
    roomEnemy = list_field(*source, "enemyList", mapId);
    roomPropPos = list_field(*source, "propPos", mapId);
    roomCmd = list_field(*source, "ctx", mapId);
    roomInitRoad = optional_field(*source, "initRoad");
    roomInitWeather = optional_field(*source, "initWeather");
    roomCustomFuncNode.clear();
    return true;
}

// Builds the first record of the current scene straight into the current group, with no move of
// the view. The commands are not started here; that takes a trigger_room_event from elsewhere.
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
    // Written into the run's own record, not a copy, so later readers of `mapData` see this room
    // as used.
    scene[0]["closed"] = true;
    set_room_data(scene[0]);
    gen_room_props(currentRoom_, view_offset());
    gen_room_enemies(view_offset());
    if (roomInitRoad && battle_ && battle_->road_visuals())
        battle_->road_visuals()->init_current_road_effect(*roomInitRoad, false);
    if (battle_ && battle_->weather_panel()) battle_->weather_panel()->init_battle_weather();
}

// Places the room's props under `group`, with x counted from `offsetX`: posX 100 with an offset of
// 50 gives 150. An id that is unknown or is no 2D node ends the whole placing: props before it
// stay, those after it are not made.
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
        // The position and the watch are set before add_child, so the prop has both when it enters
        // the tree.
        if (auto* ground = dynamic_cast<GroundProp*>(prop2d)) ground->set_watch(groundWatch_);
        group->add_child(std::move(prop));
    }
}

// Creates the enemies of `roomEnemy` on their slots. The eid runs on across rooms and is not reset
// here: starting at 5, three enemies get 5, 6 and 7, and the next room or arrival begins at 8.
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

// Brings one more enemy into a running room. "minion" and "normal" appear on their slot, "support"
// starts further right and walks in. Returns null after an unknown `addMth`, a request for a party
// unit, a full side or a refused creation.
UnitBattle* RoomContainer::add_enemy_midway(bool isEnemy, const Record& roleInfo,
                                            const std::string& addMth) {
    if (!isEnemy) {
        dl::log::error("[add_enemy_midway] 暂不支持生成 Role");
        return nullptr;
    }
    const bool normal = addMth == "normal";
    const bool minion = addMth == "minion";
    const bool support = addMth == "support";
    if (!normal && !minion && !support) {
        dl::log::error(dl::str("[add_enemy_midway] 暂不支持 ", addMth));
        return nullptr;
    }
    BattleLane* lane = battle_ ? battle_->roles() : nullptr;
    Utils* utils = services().utils;
    if (!lane || !utils) return nullptr;
    double offsetX = view_offset() + (support ? OFFSET_BASE_POSX / 2 : 0.0);
    int64_t slot = dl::rec_int(roleInfo, "posIdx", -1);
    // A slot outside the range, such as the default -1, skips the search and goes to the creation
    // unchanged.
    if (slot >= 1 && slot <= DataManager::BATTLE_MAX_POSI) {
        // The asked slot may be held already (the lane shifted since the
        // caller chose it): two units on one slot would break every later
        // push there, so the arrival takes the nearest free slot behind it,
        // else in front of it, and is refused on a full side.
        std::vector<int64_t> free = BattleRoleMth().get_all_empty_pos_idx(*lane, true);
        // With 2, 4 and 5 free, a request for 3 gets 4; with only 1 and 2 free it finds none
        // behind and takes 2. Both picks are the nearest slot only as long as the list is in
        // ascending order.
        if (std::find(free.begin(), free.end(), slot) == free.end()) {
            auto behind =
                std::find_if(free.begin(), free.end(), [&](int64_t s) { return s > slot; });
            if (behind != free.end()) {
                slot = *behind;
            } else if (!free.empty()) {
                slot = free.back();
            } else {
                dl::log::error(dl::str("[add_enemy_midway] 没有空位: ", slot));
                return nullptr;
            }
        }
    }
    // The id comes from `professionId` and the slot from `posIdx` here, while the room's own enemy
    // list names them `id` and `idx`.
    Record enemyData{
        {"id", dl::rec_str(roleInfo, "professionId", "")}, {"idx", slot}, {"eid", roomEnemyEid}};
    double x = utils->get_fight_idx_real_posi(true, slot, offsetX);
    UnitBattle* unit = lane_generate_enemy(*lane, enemyData, {x, Battle::GROUND_Y});
    // A refused enemy was reported by its creation; the id is still spent.
    roomEnemyEid += 1;
    if (!unit) return nullptr;
    if (support) {
        // It walks from 90 px to the right onto its slot.
        unit->role_to_supported();
    } else {
        unit->role_to_minioned();
        // A "normal" arrival looks like a summon but counts for victory.
        if (normal) unit->isMinion = false;
    }
    return unit;
}

// Returns a pointer that the current room's group owns; the caller must not delete it.
dl::Node2D* RoomContainer::generate_ground_destructible_prop(const std::string& iconAssetLink,
                                                             double posiX, bool isNext) {
    dl::SceneRegistry& registry = dl::scene_registry();
    std::unique_ptr<dl::Node> made =
        registry.exists(GroundProp::PATH) ? registry.instance(GroundProp::PATH) : nullptr;
    auto* prop = dynamic_cast<GroundProp*>(made.get());
    if (!prop) {
        dl::log::error("[room container props gen] propId 错误");
        return nullptr;
    }
    prop->set_icon(iconAssetLink);
    prop->set_position({posiX + (isNext ? NEXT_ROOM_SHIFT : 0.0), Battle::GROUND_Y});
    // The prop joins the current group even for the next room, where only its x is shifted:
    // changed_current_room frees what is in the next group, but moves the current group's children
    // over to the previous one and keeps them.
    currentRoom_->add_child(std::move(made));
    return prop;
}

// Starts the wait after which the next command runs. An empty list is a normal end and only prints
// a message.
void RoomContainer::trigger_room_event(double waitTime) {
    if (roomCmd.empty()) {
        dl::log::print("房间Commend为空");
        return;
    }
    // A command still waiting is run now instead of being lost to the restart: with A and B
    // listed, a second call during A's wait runs A at once and starts the wait for B.
    if (!waitTimer_->is_stopped()) on_wait_timeout();
    waitTimer_->start(waitTime);
}

void RoomContainer::on_wait_timeout() {
    if (!roomCmd.is_array() || roomCmd.empty()) {
        dl::log::error("[RoomContainer] 未找到 cmd");
        return;
    }
    std::string cmd = dl::rec_str(roomCmd[0], "cmd", "");
    // Taken off before it runs, because the command may call trigger_room_event or change the list
    // itself; left in place it would be run again.
    roomCmd.erase(roomCmd.begin());
    execute_room_cmd(cmd);
}

// Runs one command. "PausedFight", a "PlayDialogue" with nothing to play and the map commands go
// on to the next entry from here; the others stop the list until something calls
// trigger_room_event, as the end of a won fight does.
void RoomContainer::execute_room_cmd(const std::string& cmd) {
    // Recorded before anything else, so "Wait" and unknown commands are in the record too.
    executed_.push_back(cmd);
    if (cmd == "Wait") return;
    dl::log::print(dl::str("[RoomContainer] cmd: ", cmd));
    const BattleGui* gui = battle_ ? &battle_->gui() : nullptr;
    if (cmd == "OpenFristMap") {
        // The scene owns the timer, so it goes with the scene.
        auto* timer = battle_ ? battle_->make_child<dl::Timer>() : make_child<dl::Timer>();
        timer->set_one_shot(true);
        timer->timeout.connect(this, "open_frist_map",
                               [this, timer] { map_icon_step(true, timer); });
        timer->start(1.2);
    } else if (cmd == "OpenMap" || cmd == "OpenMapIcon") {
        // Read before the step, which can run further commands and so might change the flag; the
        // save must depend on the room being left.
        bool fromMap = isRoomFromMap;
        map_icon_step(cmd == "OpenMap", nullptr);
        if (fromMap) _handle_and_save_one_fight_end_data();
    } else if (cmd == "Fight") {
        if (gui && gui->topbar) gui->topbar->switch_to_timeline_bar();
        bool isBoss = roomType == "Boss";
        if (gui && gui->tips) {
            // Set before the tips start, so it is in place when they report their end. The fight
            // itself begins in that callback, not here.
            gui->tips->fightStartEnded = [this] { handle_fight_start(); };
            gui->tips->play_fight_start_tips(isBoss);
        }
        if (battle_ && battle_->roles())
            battle_->roles()->to_execute_all_role_talk_hook("fightStartRole");
    } else if (cmd == "PlayDialogue") {
        if (roomDialogue.empty() || !gui || !gui->dialogue) {
            trigger_room_event();
            return;
        }
        const Record& first = roomDialogue[0];
        // The id is copied out before the erase, since `first` refers into the list. An entry that
        // is no string is turned into text, so the number 12 gives "12".
        std::string id = first.is_string() ? first.get<std::string>() : first.dump();
        roomDialogue.erase(roomDialogue.begin());
        gui->dialogue->open_dialogue_dialog(id);
    } else if (cmd == "OpenEvent") {
        open_event_over_map();
    } else if (cmd == "PausedFight") {
        if (gui && gui->timeline) gui->timeline->schedule().set_room_cmd_paused_fight_state(true);
        // Goes straight on, so that the commands listed behind the pause can run while the
        // timeline stands still, up to a "ContinueFight".
        trigger_room_event();
    } else if (cmd == "ContinueFight") {
        if (gui && gui->timeline) gui->timeline->schedule().set_room_cmd_paused_fight_state(false);
    } else if (cmd == "PlayCustomFunc") {
        if (roomCustomFuncNode.empty()) return;
        dl::Ref<dl::Node> unit = roomCustomFuncNode.front();
        // Removed before the call, so a function that queues another one does not find its own
        // entry in front. A null node, or one without the operation, just uses up its entry.
        roomCustomFuncNode.erase(roomCustomFuncNode.begin());
        dl::Node* n = unit.get();
        if (n && n->has_op("play_custom_room_func")) n->call_op("play_custom_room_func");
    } else if (cmd == "Complate") {
        handle_cmd_complate();
        dl::log::print("游戏结束");
    } else {
        dl::log::error(
            dl::str("[RoomContainer] unknown room command \"", cmd, "\"-mapId: ", mapId));
    }
}

// Opens the event dialog, at once or as soon as the map that is on its way has finished opening.
// Without a map dialog there is nothing to wait for.
void RoomContainer::open_event_over_map() {
    const BattleGui* gui = battle_ ? &battle_->gui() : nullptr;
    if (!gui || !gui->eventDialog) return;
    DialogConatiner* event = gui->eventDialog;
    DialogConatiner* map = gui->mapDialogContainer;
    // The map that the previous command asked for opens when its button's
    // animation ends; the event goes on over it, so it waits for the map to
    // have opened: it then stands above the map on the stack of open dialogs
    // too, and the cancel key closes the event, not the map under it.
    const bool mapComing =
        map && ((gui->mapBtn && gui->mapBtn->hasOpenMapAfterIconAnimEnd) ||
                (map->visible() && map->tweenType() == "open" && map->tween()->is_active()));
    if (!mapComing) {
        event->open_dialog("center", {0, 0});
        return;
    }
    // A second request during the wait adds nothing, so the event opens once. The one-shot
    // connection also keeps later openings of the map from bringing the event back.
    if (map->dialog_after_open.is_connected(this, "open_event_over_map")) return;
    map->dialog_after_open.connect(
        this, "open_event_over_map",
        [event] {
            event->open_dialog("center", {0, 0});
        },
        dl::CONNECT_ONESHOT);
}

// The common step of the map commands. It also unlocks generate_next_room for one choice of room,
// which is why the error paths there come through here as well.
void RoomContainer::map_icon_step(bool opening, dl::Node* callingTimer) {
    if (callingTimer) callingTimer->queue_free();
    canGenRoomProps = true;
    if (battle_ && battle_->gui().mapBtn) battle_->gui().mapBtn->show_battle_map_icon(opening);
    if (!roomCmd.empty()) trigger_room_event();
}

// ---------------- fights ----------------

void RoomContainer::handle_fight_start() {
    // A second report of the same start is ignored: it would set up the timeline and run the hooks
    // twice. Only Fighting blocks, so a room after an ended fight can start its own.
    if (fightState_ == FightState::Fighting) return;
    fightState_ = FightState::Fighting;
    if (BattleManager* bm = services().battle) bm->reset_role_skill_cache();
    if (AudioManager* audio = services().audio)
        audio->play_main_bgm(roomType == "Boss" ? "BattleBoss" : "BattleEnemy");
    if (!battle_) return;
    const BattleGui& gui = battle_->gui();
    // The timeline and the road buffs are set up before the units take their fight data below.
    if (gui.timeline) gui.timeline->init_time_line();
    if (gui.bagBtn) gui.bagBtn->show_battle_bag_icon();
    if (RoadPanel* roads = battle_->road_panel()) roads->init_current_road_buff();
    RoleContainer* lane = battle_->roles();
    if (lane) {
        // In a fight the leaves a unit stirs up stay where they fell.
        set_leaves_follow_units(*lane, false);
        // The dying units' reports of this fight's end reach the room again.
        lane->begin_fight();
        // Every living unit in container order (the first room's enemies
        // before the party); each role's cards start right after its data.
        for (UnitBattle* unit : lane->units()) {
            // Extra bodies of a big enemy have no fight data of their own to start, and dead units
            // take no part.
            if (unit->isBigChild || unit->is_died()) continue;
            unit->init_fight_start_data();
            if (!unit->is_enemy() && unit->sacred_manage()) {
                unit->sacred_manage()->init_role_hook();
                unit->sacred_manage()->to_execute_sacred_hook("fightAttrHook");
            }
        }
        if (FlowManager* flow = services().flow)
            for (UnitBattle* unit : BattleRoleMth().get_all_roles(*lane, true))
                flow->save_battle_add_enemy_handbook(unit->profession_id());
    }
    // Comes last, when the units have their fight data and the roles' hooks have run.
    if (gui.bottomBar) gui.bottomBar->change_bottom_panel("fight");
}

// Ends a won fight: pays the dew, clears what belonged to the fight, closes the room on the map
// and plays the success tips, whose end leads to the next command.
void RoomContainer::handle_fight_success() {
    // Success and failure both leave the Fighting state, so the first report decides the fight; a
    // repeated one cannot pay the dew again.
    if (fightState_ != FightState::Fighting) return;
    fightState_ = FightState::Ended;
    const BattleGui* gui = battle_ ? &battle_->gui() : nullptr;
    // Dew of the room's own enemies: summoned and brought-in ones are not in roomEnemy.
    int64_t dew = 0;
    const Record& dist = table("ROLE_FIGHT_DIST_DATA");
    for (const Record& e : roomEnemy) {
        std::string id = dl::rec_str(e, "id", "");
        // An enemy without a row in the table adds nothing: two rows with 3 and 2 dew and a third
        // enemy without one give 5.
        if (dl::rec_has(dist, id)) dew += dl::rec_int(dist[id], "dew", 0);
    }
    if (dew > 0 && gui && gui->rewards) {
        dl::Vec2 screen = services().tree ? services().tree->canvas_size() : dl::Vec2{};
        // The 20 and 10 taken off are half of the {40, 20} passed along below. A 320 by 180 canvas
        // gives {140, 80}.
        dl::Vec2 centre{screen.x / 2 - 20, screen.y / 2 - 10};
        gui->rewards->add_rewards("dew", dew, centre, {40, 20});
    }
    RoleContainer* lane = battle_ ? battle_->roles() : nullptr;
    if (lane) {
        // Summoned and static units go first, so the reset and the talk hook below run after their
        // clearing.
        lane->destroy_all_minion_role();
        lane->clear_all_static_role();
    }
    if (gui && gui->timeline) gui->timeline->clear_time_line();
    // Every intent arrow goes (the weather's warnings among them).
    if (gui && gui->skillTipArrows) gui->skillTipArrows->clear_all_skill_arrow();
    if (battle_ && battle_->weather_panel())
        battle_->weather_panel()->arrows().clear_all_skill_arrow();
    if (battle_ && battle_->road_panel()) battle_->road_panel()->clear_all_road_buff();
    if (gui && gui->bagBtn) gui->bagBtn->hide_battle_bag_icon();
    if (gui && gui->bagDialog && gui->bagDialog->visible()) gui->bagDialog->close_dialog();
    if (gui && gui->bottomBar) {
        gui->bottomBar->change_bottom_panel("normal");
        gui->bottomBar->fight_panel()->reset_fight_panel();
    }
    if (lane) {
        lane->reset_role_data();
        lane->to_execute_all_role_talk_hook("fightEndRole");
    }
    // The map card of this room, when the map still shows one, is closed:
    // the room record is marked closed.
    if (isRoomFromMap) {
        BattleManager* bm = services().battle;
        if (bm && gui && gui->mapDialog)
            gui->mapDialog->close_room_card(mapId);
        else if (bm) {
            // Without a map dialog to do it, the record is marked here. The index is negative when
            // the current scene has no such room, and then nothing is written.
            Record& run = bm->battle_data;
            int64_t idx = BattleMapMth().get_map_item_data_index_by_id(run, mapId);
            int64_t sceneIdx = dl::rec_int(run, "currentBattleSceneIdx", 0);
            if (idx >= 0)
                run["mapData"][static_cast<size_t>(sceneIdx)][static_cast<size_t>(idx)]["closed"] =
                    true;
        }
    }
    if (gui && gui->tips) {
        gui->tips->fightSuccessEnded = [this] { handle_fight_success_tips_anim_end(); };
        gui->tips->play_fight_success_tips();
    } else {
        // With no tips to wait for, the next step is taken at once, so the room goes on either
        // way.
        handle_fight_success_tips_anim_end();
    }
}

void RoomContainer::remove_cmds(std::initializer_list<const char*> names) {
    // Runs from the back, because an erase moves the later entries down one place: in OpenMap,
    // Wait, OpenMap the indices 2 and 0 are erased and Wait stays. Testing before the decrement
    // keeps the unsigned index from being used below 0, also for an empty list.
    for (size_t i = roomCmd.size(); i-- > 0;) {
        std::string c = dl::rec_str(roomCmd[i], "cmd", "");
        for (const char* n : names)
            if (c == n) {
                roomCmd.erase(roomCmd.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    }
}

// Decides how the run goes on after a win by editing the rest of `roomCmd`, then starts it. The
// edits must come before the trigger at the end, which acts on the changed list.
void RoomContainer::handle_fight_success_tips_anim_end() {
    BattleManager* bm = services().battle;
    MapDialog* map = battle_ ? battle_->gui().mapDialog : nullptr;
    if (bm) {
        const Record& run = bm->battle_data;
        int64_t sceneIdx = dl::rec_int(run, "currentBattleSceneIdx", 0);
        const Record& boss = dl::rec_get(run, "bossData");
        int64_t bossCount = boss.is_array() ? static_cast<int64_t>(boss.size()) : 0;
        if (roomType == "Boss") {
            // `bossData` is counted against the scene index: with 3 entries, scene 0 has a scene
            // after it (3 > 1), so the ending gives way to the map. In scene 2 the test fails (3 >
            // 3) and the room's own commands run unchanged.
            if (bossCount > sceneIdx + 1) {
                remove_cmds({"Complate"});
                roomCmd.push_back({{"cmd", "OpenMap"}});
                if (map) map->add_go_next_scene_map_item();
            }
        } else if (roomType == "Mas" || roomType == "TsMas") {
            const Record& scenes = dl::rec_get(run, "mapData");
            Record rooms = Record::array();
            if (scenes.is_array() && sceneIdx >= 0 &&
                sceneIdx < static_cast<int64_t>(scenes.size()))
                rooms = scenes[static_cast<size_t>(sceneIdx)];
            // No enemy room is left in this scene. With 1 boss entry and scene index 1 there is no
            // boss for it (1 <= 1), so the run is completed; with scene index 0 the boss is added
            // to the map instead.
            if (BattleMapMth().get_map_data_enemy_num(rooms) == 0) {
                if (bossCount <= sceneIdx) {
                    // The map commands are taken out first, so the list does not offer another
                    // room on its way to the ending.
                    remove_cmds({"OpenFristMap", "OpenMap", "OpenMapIcon"});
                    roomCmd.push_back({{"cmd", "Complate"}});
                } else if (map) {
                    map->add_boss_map_item();
                }
            }
        }
    }
    trigger_room_event();
}

// Ends a lost fight. The command list is not triggered, so what is left of it stays where it is
// while the end dialog is open.
void RoomContainer::handle_fight_fail() {
    if (fightState_ != FightState::Fighting) return;
    fightState_ = FightState::Ended;
    const BattleGui* gui = battle_ ? &battle_->gui() : nullptr;
    if (gui && gui->timeline) gui->timeline->clear_time_line();
    if (gui && gui->battleEndDialog) gui->battleEndDialog->open_battle_end_dialog(false);
    dl::log::print("战斗失败");
}

void RoomContainer::handle_cmd_complate() {
    if (BattleManager* bm = services().battle) {
        Record& stats = bm->battle_data["statisticData"];
        // The last fight is counted here because it ends without the map command that would count
        // it in _handle_and_save_one_fight_end_data. A missing number counts as 0, so it becomes
        // 1.
        stats["battleNum"] = dl::rec_int(stats, "battleNum", 0) + 1;
    }
    const BattleGui* gui = battle_ ? &battle_->gui() : nullptr;
    if (gui && gui->timeline) gui->timeline->clear_time_line();
    if (gui && gui->battleEndDialog) gui->battleEndDialog->open_battle_end_dialog(true);
}

// Books a finished fight room of the map: drops the sacred offers of closed rooms, counts the
// battle and saves. It runs from the map commands, and only if the room was chosen on the map.
void RoomContainer::_handle_and_save_one_fight_end_data() {
    if (!is_fight_room(roomType)) return;
    BattleManager* bm = services().battle;
    if (!bm) return;
    Record& run = bm->battle_data;
    int64_t sceneIdx = dl::rec_int(run, "currentBattleSceneIdx", 0);
    const Record& scenes = dl::rec_get(run, "mapData");
    Record& offers = run["mapInitSacredData"];
    if (offers.is_object() && scenes.is_array() && sceneIdx >= 0 &&
        sceneIdx < static_cast<int64_t>(scenes.size())) {
        for (const Record& roomRec : scenes[static_cast<size_t>(sceneIdx)]) {
            // The offers are keyed by the mapId as text, so room 12 is looked up as "12".
            std::string key = std::to_string(dl::rec_int(roomRec, "mapId", -1));
            if (dl::rec_bool(roomRec, "closed", false) && offers.contains(key)) offers.erase(key);
        }
    }
    bm->remove_sacred_cache_list = Record::array();
    Record& stats = run["statisticData"];
    stats["battleNum"] = dl::rec_int(stats, "battleNum", 0) + 1;
    // Saved last, so the stored run has the offers removed and the new count.
    if (FlowManager* flow = services().flow) flow->save_battle_one_fight_end_game_data(run);
}

// ---------------- the next room and the room change ----------------

bool RoomContainer::reopen_map_after_bad_room(const std::string& why) {
    dl::log::error(dl::str("[RoomContainer] ", why, " (mapId ", mapId,
                           "): the room is closed and the map opens again"));
    // This step sets `canGenRoomProps` again; without it, generate_next_room would ignore the
    // player's next choice.
    map_icon_step(true, nullptr);
    return true;
}

void RoomContainer::generate_next_room(int64_t nextRoomMapId) {
    // The flag is used up by the first choice, so a second click on the map cannot build another
    // room over the same place. map_icon_step sets it again.
    if (!canGenRoomProps) return;
    canGenRoomProps = false;
    // Remembered for the end of the fight: only a room from the map has its card closed there and
    // its result saved by the map commands.
    isRoomFromMap = true;
    BattleManager* bm = services().battle;
    int64_t idx =
        bm ? BattleMapMth().get_map_item_data_index_by_id(bm->battle_data, nextRoomMapId) : -1;
    if (!bm || idx < 0) {
        dl::log::error(dl::str("[RoomContainer generate_next_room] no room ", nextRoomMapId,
                               " in the current scene"));
        map_icon_step(true, nullptr);
        return;
    }
    Record& run = bm->battle_data;
    int64_t sceneIdx = dl::rec_int(run, "currentBattleSceneIdx", 0);
    // A reference into the run, so closing the room below changes the real record, while the room
    // is built from a copy.
    Record& rec = run["mapData"][static_cast<size_t>(sceneIdx)][static_cast<size_t>(idx)];
    Record copy = rec;
    if (!set_room_data(copy)) {
        // A fight room that cannot be built would leave the run standing in
        // the previous room: close it and let the player choose again.
        rec["closed"] = true;
        // The record may lack an id of its own; this makes the report name the room that was
        // chosen.
        mapId = nextRoomMapId;
        reopen_map_after_bad_room("a room that cannot be built was chosen");
        return;
    }
    build_next_room(copy);
}

// Builds a room that is not on the map. It neither asks for nor uses up the `canGenRoomProps`
// permission, and returns false with nothing placed when the record cannot be used.
bool RoomContainer::generate_custom_next_room(const Record& roomData) {
    isRoomFromMap = false;
    if (!set_room_data(roomData)) return false;
    build_next_room(roomData);
    return true;
}

// Places the room beside the current one, from the state that set_room_data has just filled; the
// record itself is not read again.
void RoomContainer::build_next_room(const Record& /*roomData*/) {
    double c = view_offset();
    gen_room_props(nextRoom_, c + NEXT_ROOM_SHIFT);
    // Uses `currentPosOffset` before it is advanced: at 0 the enemies are counted from 1.1 times
    // the base offset, at 1 from 2.1 times.
    gen_room_enemies(OFFSET_BASE_POSX * (1.1 + currentPosOffset));
    if (roomInitRoad && battle_ && battle_->road_visuals())
        battle_->road_visuals()->init_current_road_effect(*roomInitRoad, true);
    if (battle_ && battle_->weather_panel()) battle_->weather_panel()->init_battle_weather();
    // Advanced only after everything is placed, or the room would stand one step too far.
    // changed_current_room reads the new values, so each build needs one room change after it.
    currentPosOffset += currentPosOffsetContent;
    background2PosOffset += background2PosOffsetContent;
    background3PosOffset += background3PosOffsetContent;
}

// Starts the move into the room that was built. The targets are worked out from the positions at
// this moment, so a second call during the move would aim further than one room.
void RoomContainer::goto_next_room() {
    if (!battle_) return;
    isCurrentRoom = false;
    dl::Node2D* cam = battle_->camera();
    battle_->move_to_pos(cam->position().x + NEXT_ROOM_SHIFT,
                         battle_->background(1)->position().x + OFFSET_BASE_POSX,
                         battle_->background(2)->position().x +
                             OFFSET_BASE_POSX * (1 + background2PosOffsetContent),
                         battle_->background(3)->position().x +
                             OFFSET_BASE_POSX * (1 + background3PosOffsetContent));
    if (RoleContainer* lane = battle_->roles())
        for (UnitBattle* unit : BattleRoleMth().get_all_roles(*lane, false))
            if (!unit->isBigChild) unit->set_role_to_move(unit->position().x + NEXT_ROOM_SHIFT);
}

namespace {
constexpr double BG_WIDTH = DataManager::BATTLE_BACKGROUND_WIDTH;
// Brings a layer that went a whole background width or more to the left
// back into (-288, 0]; the images repeat, so nothing shows.
void wrap_layer(dl::Node2D* n) {
    double x = n->position().x;
    // With a width of 288, x = -700 holds 2 whole widths, so 576 is added and -124 remains.
    // Positions right of -288 are left alone.
    if (x < -BG_WIDTH) x += std::trunc(x / -BG_WIDTH) * BG_WIDTH;
    n->set_position({x, n->position().y});
}
} // namespace

// Makes the room that was reached the current one and moves the whole world back, so that
// positions do not grow from room to room. The view, the layers and the units must move within
// this one call, or the jump would show.
void RoomContainer::changed_current_room() {
    isCurrentRoom = true;
    // The first branch applies when the advance in build_next_room has brought the offset to
    // exactly 0; the world then goes back two base widths instead of one.
    double shift = currentPosOffset == 0.0 ? 2 * OFFSET_BASE_POSX : OFFSET_BASE_POSX;
    // A copy of the child list, because removing a child changes the list that would otherwise be
    // walked.
    auto children_of = [](dl::Node* n) {
        std::vector<dl::Node*> out;
        for (const auto& c : n->children())
            out.push_back(c.get());
        return out;
    };
    // The previous group must be emptied before the current props move into it below, or they
    // would be freed with the old ones. The next room's props go too and are made anew in the
    // current group.
    for (dl::Node2D* group : {previousRoom_, nextRoom_})
        for (dl::Node* child : children_of(group))
            child->remove_and_queue_free();
    for (dl::Node* child : children_of(currentRoom_)) {
        std::unique_ptr<dl::Node> owned = currentRoom_->remove_child(child);
        if (auto* n2d = dynamic_cast<dl::Node2D*>(owned.get()))
            n2d->set_position({n2d->position().x - OFFSET_BASE_POSX, Battle::GROUND_Y});
        // Ownership passes from one group to the other; the props stay alive and can still be seen
        // at the left until the next change.
        previousRoom_->add_child(std::move(owned));
    }
    if (battle_ && battle_->road_visuals()) {
        // The old road is cleared before the next one takes its place, so the effect that moves
        // over is not cleared with it.
        battle_->road_visuals()->clear_current_road();
        battle_->road_visuals()->change_next_road_to_current_road();
    }
    // Only now, with the old props out of the current group, can the new ones be added without
    // being moved along. The room's state is still the one used by build_next_room.
    gen_room_props(currentRoom_, view_offset());
    if (!battle_) {
        trigger_room_event();
        return;
    }
    if (RoleContainer* lane = battle_->roles()) {
        // The world shifts back under the view: the leaves go with their units.
        set_leaves_follow_units(*lane, true);
        // Every unit goes with the world, the extra slot bodies of big
        // enemies too (they would be left a room width away from their main).
        for (UnitBattle* unit : lane->units()) {
            unit->set_position({unit->position().x - shift, unit->position().y});
            // The walking target moves by the same amount, so a unit still on its way keeps its
            // remaining distance: at 500 with target 560, a shift of 320 gives 180 and 240, again
            // 60 apart.
            if (!unit->isBigChild) unit->set_role_to_move(unit->newPosX - shift);
        }
    }
    double c = view_offset();
    battle_->camera()->set_position({c, battle_->camera()->position().y});
    battle_->bg()->set_position({c, battle_->bg()->position().y});
    dl::Node2D* b1 = battle_->background(1);
    dl::Node2D* b2 = battle_->background(2);
    dl::Node2D* b3 = battle_->background(3);
    dl::Node2D* fg = battle_->front_ground();
    b1->set_position({0, b1->position().y});
    // Set from the running offset and not from the current position, so small errors at the end of
    // a move do not add up.
    b2->set_position({OFFSET_BASE_POSX * background2PosOffset, b2->position().y});
    b3->set_position({OFFSET_BASE_POSX * background3PosOffset, b3->position().y});
    // The front layer has no running offset, so it is shifted from where it stands, by the same
    // amount as the units.
    fg->set_position({fg->position().x - shift, fg->position().y});
    wrap_layer(b2);
    wrap_layer(b3);
    wrap_layer(fg);
    // The new room's first command waits until everything stands in its new place, since it may
    // open a dialog or start the fight.
    trigger_room_event();
}
