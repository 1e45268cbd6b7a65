// The list of the world's tables (buffs, rooms, tasks, events, roads and
// weather, dialogues, tutorials) with their checks, one family per file
// (WorldTablesShared.h).

#include "Scripts/Global/Tables/WorldTablesShared.h"

using namespace world_tables;

// Ties each table's registry name to its data path and its check. The names come from the shared
// constants that the checks also use for lookups, so a reference and its table cannot drift apart
// in spelling.
std::vector<TableSpec> table_specs_rooms_events_world() {
    return {
        {std::string(kBuffs), "Data/battle_info_buff", check_buffs},
        {std::string(kRoomsNormal), "Data/room_enemy_normal",
         [](const Record& t, const StaticTables& s, TableCheck& c) {
             // The three room tables share one check that takes the kind as a fourth argument, so
             // each entry wraps it to fit the three-argument form. The kind must match the entry's
             // name and path: a wrong one would still compile but apply another table's rules.
             check_room_table(t, s, c, RoomTable::Normal);
         }},
        {std::string(kRoomsBoss), "Data/room_enemy_boss",
         [](const Record& t, const StaticTables& s, TableCheck& c) {
             check_room_table(t, s, c, RoomTable::Boss);
         }},
        {std::string(kRoomsSpecial), "Data/room_enemy_spec",
         [](const Record& t, const StaticTables& s, TableCheck& c) {
             check_room_table(t, s, c, RoomTable::Special);
         }},
        {std::string(kTasks), "Data/task", check_tasks},
        {std::string(kEvents), "Data/room_event", check_events},
        {std::string(kEventsSpecial), "Data/room_event_spec", check_special_events},
        {std::string(kRoads), "Data/battle_info_road", check_roads},
        {std::string(kWeathers), "Data/battle_info_weather", check_weathers},
        {std::string(kRoadLayouts), "Data/room_road_normal", check_road_layouts},
        {std::string(kWeatherLayouts), "Data/room_weather_normal", check_weather_layouts},
        {std::string(kDialogues), "Data/dialogue", check_dialogues},
        {std::string(kTutorials), "Data/tutorial_info", check_tutorials},
    };
}
