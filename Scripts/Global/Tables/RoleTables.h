#pragma once
// The unit, skill, sacred card, camp and prop tables: their forms are
// listed by table_specs_roles_skills_cards_camp() (StaticTables.h).

class StaticTables;

// Registers SACRED_CARD_DATA as a deep copy of the untouched card table
// SACRED_CARD: the copy whose descriptions the live card texts rewrite, while
// the original keeps the translation keys. Logs an error and registers
// nothing when SACRED_CARD is not loaded.
void make_sacred_card_working_copy(StaticTables& tables);
