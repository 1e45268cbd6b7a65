#pragma once
// Shared set-up of the tests of the buff, room, task, event, road, weather,
// dialogue and tutorial tables: the tables loaded from the source tree, and
// small stand-ins for the unit, skill, card and scene tables they refer to.

#include <string>
#include <string_view>
#include <vector>

#include "Scripts/Global/StaticTables.h"

namespace world_test {

// The tables of this group, loaded once from the source tree (checks passed).
const StaticTables& loaded();
const Record& get(std::string_view name);

// A unit table holding the ids, dew and volumes of the game's units.
Record unit_fixture();
// A card table by section holding the cards that the tables name.
Record card_fixture();
Record skill_fixture();
Record scene_type_fixture();

// The loaded tables plus the stand-ins above under their registry names.
StaticTables with_fixtures();

// Runs the registered check of the table `name` on `tables` and returns its
// fault messages; `warnings` receives the warnings it logged.
std::vector<std::string> check_errors(const StaticTables& tables, std::string_view name,
                                      std::vector<std::string>* warnings = nullptr);

// Every text found anywhere in a record, depth first.
void collect_texts(const Record& r, std::vector<std::string>& out);

} // namespace world_test
