#include "Scripts/Global/StaticTables.h"

// Forms of the unit, skill, sacred card, camp and prop tables.
std::vector<TableSpec> table_specs_roles_skills_cards_camp() {
    return {};
}
