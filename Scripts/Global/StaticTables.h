#pragma once
// The registry of static tables: every table of the game's content is loaded
// once at start-up from its JSON file under Data/, checked against its form,
// and then shared read-only under its registry name ("ROLE_SKILL_DATA").

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/record.h"

using dl::Record;

class StaticTables;

// Collects what a table's check finds. `fail` marks the table as broken
// (start-up stops with every message); `warn_absent` is for rows that the
// game itself admits are missing and is logged once as a warning.
class TableCheck {
public:
    explicit TableCheck(std::string asset) : asset_(std::move(asset)) {}

    void fail(std::string_view row, std::string_view field, std::string_view text);
    void warn_absent(std::string_view row, std::string_view field, std::string_view text);

    bool ok() const { return errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }
    const std::string& asset() const { return asset_; }

private:
    std::string asset_;
    std::vector<std::string> errors_;
};

struct TableSpec {
    std::string registryName; // "ROLE_FIGHT_DIST_DATA"
    // "Data/role_fight_dist", stored as Data/role_fight_dist.json. Empty for
    // a further check of a table that another spec loads: a check that a
    // higher layer contributes (the card classes against the card table).
    std::string asset;
    // Checks the table's form; may look at the other tables (all are loaded
    // before any is checked). Empty when the table has no check.
    std::function<void(const Record& table, const StaticTables& tables, TableCheck& check)> check;
};

class StaticTables {
public:
    // Loads every table of `specs` from `resourceRoot` (the folder holding
    // Data/), then runs every check (a further check after the table's own).
    // On failure returns false and fills `error` with a message naming each
    // file and row at fault.
    bool load(const std::vector<TableSpec>& specs, const std::filesystem::path& resourceRoot,
              std::string* error);

    // The table registered under `name`; an unknown name logs an error naming
    // it and gives an empty dictionary.
    const Record& get(std::string_view name) const;
    bool has(std::string_view name) const;

    // Registers or replaces a table (the working copy of the card table).
    void set(const std::string& name, Record table);
    // Mutable access for the one table that is a working copy.
    Record* get_mutable(std::string_view name);

    std::vector<std::string> names() const;

private:
    std::map<std::string, std::shared_ptr<Record>, std::less<>> tables_;
};

// Reads one table file (Data/<name>.json). Returns false with a message when
// the file is missing or is not JSON.
bool read_table_file(const std::filesystem::path& file, Record& out, std::string* error);

// The table forms, grouped by the files that define them.
std::vector<TableSpec> table_specs_roles_skills_cards_camp(); // Tables/RoleTables.cpp
std::vector<TableSpec> table_specs_rooms_events_world();      // Tables/WorldTables.cpp
// Every table the game loads at start-up, in registry order.
std::vector<TableSpec> all_table_specs();
