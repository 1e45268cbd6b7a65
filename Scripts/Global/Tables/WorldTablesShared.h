#pragma once
// What the checks of the world's tables share (Tables/*Table*.cpp: buffs,
// rooms, tasks, events, roads and weather, dialogues, tutorials): the
// registry names they read or refer to, the fixed lists their values are
// taken from, the ids they recognise, and the checks one family uses of
// another. The list of these tables is table_specs_rooms_events_world()
// (WorldTables.cpp).
//
// References into the tables of units, skills, sacred cards and scene types
// are checked only when those tables are registered; the references inside
// this group always are.

#include <array>
#include <string>
#include <string_view>

#include "Scripts/Global/GameIds.h"
#include "Scripts/Global/StaticTables.h"
#include "Scripts/Global/Tables/TableReader.h"

namespace world_tables {

using table_read::At;
using table_read::Names;
using table_read::names_of;

// Registry names of the tables this group reads or refers to.
inline constexpr std::string_view kBuffs = "BATTLE_INFO_BUFF_DATA";
inline constexpr std::string_view kRoomsNormal = "ROOM_ENEMY_NORMAL_DATA";
inline constexpr std::string_view kRoomsBoss = "ROOM_ENEMY_BOSS_DATA";
inline constexpr std::string_view kRoomsSpecial = "ROOM_ENEMY_SPEC_DATA";
inline constexpr std::string_view kTasks = "TASK_DATA";
inline constexpr std::string_view kEvents = "ROOM_EVENT_DATA";
inline constexpr std::string_view kEventsSpecial = "ROOM_EVENT_SPEC_DATA";
inline constexpr std::string_view kRoads = "BATTLE_INFO_ROAD_DATA";
inline constexpr std::string_view kWeathers = "BATTLE_INFO_WEATHER_DATA";
inline constexpr std::string_view kRoadLayouts = "ROOM_ROAD_NORMAL_DATA";
inline constexpr std::string_view kWeatherLayouts = "ROOM_WEATHER_NORMAL_DATA";
inline constexpr std::string_view kDialogues = "DIALOGUE_DATA";
inline constexpr std::string_view kTutorials = "TUTORIAL_INFO_DATA";
// Tables of the other group.
inline constexpr std::string_view kUnits = "ROLE_FIGHT_DIST_DATA";
inline constexpr std::string_view kSkills = "ROLE_SKILL_DATA";
inline constexpr std::string_view kCards = "SACRED_CARD_DATA";
inline constexpr std::string_view kCardsAsset = "SACRED_CARD";
inline constexpr std::string_view kSceneTypes = "GAME_SCENE_INFO_DATA";

inline constexpr int kMaxSlot = 5;

inline const Names kBuffKeys = names_of(BUFF_NAMES);
inline const Names kBuffTypes = names_of(BUFF_KINDS);
inline const Names kRoomTags = {"slime", "goblin", "murloc", "pig", "shadow", "light"};
// Commands that a table may hold; the others are pushed by the battle at run time.
inline const Names kRoomCommands = {"Wait",        "PlayDialogue", "Fight",   "OpenMap",
                                    "OpenMapIcon", "OpenFristMap", "Complate"};
inline const Names kMaterials = names_of(MATERIAL_KEYS);
inline const Names kRarities = {"legendary", "epic", "rare", "common"};
inline const Names kMapRoomTypes = {"Ts", "Mas", "TsMas", "Boss", "Sj",
                                    "Sd", "Sw",  "Hf",    "Zy",   "NewScene"};
inline const Names kEventColors = {"red", "green", "gold"};
inline const Names kEventRewards = [] {
    Names n = names_of(MATERIAL_KEYS);
    n.emplace("dew");
    return n;
}();
inline const Names kRoadKeys = {
    "fireRoad", "waterRoad", "thistlesRoad", "vigourRoad", "leafBenedictionSpeed", "lightningRoad"};
inline const Names kRoadElements = {"fire", "water", "grass", "lightning", "normal"};
inline const Names kWeatherKeys = {"firestore", "lightning", "rain",   "lightningRoad",
                                   "108-01",    "108-14",    "8204-01"};
inline const Names kWeatherElements = {"fire", "lightning", "water", "normal"};
inline const Names kDialogueCommands = {"next",          "end",        "choose",
                                        "inviteSuccess", "customFunc", "stopStoryAnim"};
// The tutorials that the game opens by key.
inline const Names kTutorialKeys = {"fristGameBattleInfo",    "1001EndInfo",
                                    "home4003Dialog",         "homeReviveDialog",
                                    "homeGetMapItemDialog",   "homeGetMedalItemDialog",
                                    "homeShopTutorialDialog", "homeWorkshopTutorialDialog",
                                    "homeDemoEndDialog",      "battleOprDialog-1",
                                    "battleOprDialog-2",      "battleMapDialog-icon",
                                    "battleMapDialog-Mas",    "battleMapDialog-Sw",
                                    "battleMapDialog-Sd",     "battleMapDialog-Hf",
                                    "battleMapDialog-Sj",     "homeSkillUsedTypeDialog",
                                    "battleBuffIntro",        "battleGroundIntro",
                                    "battleWeatherIntro"};

// Operations that a dialogue line may call, with the object that owns them.
struct CustomCall {
    std::string_view sceneLink;
    std::string_view funcName;
};
inline constexpr std::array<CustomCall, 1> kDialogueCustomCalls = {
    CustomCall{"Home/HomeGroundContainer/902/ScriptNode", "to_revive_roles"},
};

// Ground props that a room may place: each id names a scenery scene.
inline bool is_ground_prop_id(std::string_view id) {
    if (!table_read::is_digits(id, 5)) return false;
    int v = std::stoi(std::string(id));
    return (v >= 19001 && v <= 19010) || (v >= 19051 && v <= 19056) || (v >= 19101 && v <= 19105) ||
           (v >= 19401 && v <= 19404);
}

// The section of the card table that a card id belongs to ("-1" for none).
inline std::string card_section(std::string_view id) {
    if (!table_read::is_digits(id) || id.size() > 9) return "-1";
    int v = std::stoi(std::string(id));
    if (v < 2000) return "-1";
    if (v <= 2050) return "once";
    if (v <= 2100) return "speconce";
    if (v <= 2200) return "spec";
    return "sacred";
}

inline bool is_boss_unit(std::string_view id) {
    if (!table_read::is_digits(id) || id.size() > 9) return false;
    return unit_kind(std::stoi(std::string(id))) == UnitKind::Boss;
}

// The working card table, else the untouched one, else null.
inline const Record* card_table(const StaticTables& tables) {
    if (tables.has(kCards)) return &tables.get(kCards);
    if (tables.has(kCardsAsset)) return &tables.get(kCardsAsset);
    return nullptr;
}

// ---- the checks, by family ----

// BuffTable.cpp
void check_buffs(const Record& table, const StaticTables& tables, TableCheck& check);

// RoomTables.cpp
enum class RoomTable { Normal, Boss, Special };
// What every built room holds (dialogues, road and weather, enemies, ground
// props and commands): the room tables' rows and the opening rooms of tasks.
void check_room_content(const At& at, const Record& rec, const StaticTables& tables,
                        bool needEnemies);
void check_room_table(const Record& table, const StaticTables& tables, TableCheck& check,
                      RoomTable kind);

// TaskTable.cpp
// A card id of a reward or an option: a row of the card table.
void check_card_ref(const At& at, const std::string& id, const StaticTables& tables);
void check_tasks(const Record& table, const StaticTables& tables, TableCheck& check);

// EventTables.cpp
void check_events(const Record& table, const StaticTables& tables, TableCheck& check);
void check_special_events(const Record& table, const StaticTables& tables, TableCheck& check);

// RoadWeatherTables.cpp
void check_roads(const Record& table, const StaticTables& tables, TableCheck& check);
void check_weathers(const Record& table, const StaticTables& tables, TableCheck& check);
void check_road_layouts(const Record& table, const StaticTables& tables, TableCheck& check);
void check_weather_layouts(const Record& table, const StaticTables& tables, TableCheck& check);

// DialogueTable.cpp
void check_dialogues(const Record& table, const StaticTables& tables, TableCheck& check);

// TutorialTable.cpp
void check_tutorials(const Record& table, const StaticTables& tables, TableCheck& check);

} // namespace world_tables
