#include "Scripts/Global/StaticTables.h"

// Forms of the buff, room, task, event, road, weather, dialogue and tutorial tables.
std::vector<TableSpec> table_specs_rooms_events_world() {
    return {};
}
