#pragma once
// The game's static tables for the tests of saves and runs: read and checked
// once per test process, then copied into each test's data service (a copy
// of its own, as the card texts are rewritten in place), and the file sync
// of saves turned off (durability is not under test; writes stay atomic).

#include <gtest/gtest.h>

#include <string>

#include "Scripts/Global/DataManager.h"
#include "engine/io/secure_file.h"

namespace test_tables {

// The tables as loaded by a data service; empty when they do not load.
inline const StaticTables& loaded() {
    static const StaticTables tables = [] {
        DataManager dm;
        std::string why;
        if (!dm.load_tables(DEWLANE_RESOURCE_DIR, &why)) ADD_FAILURE() << why;
        return dm.tables();
    }();
    return tables;
}

// A registry of its own: a deep copy of every table, for a test to change.
inline StaticTables own_copy() {
    StaticTables copy;
    for (const std::string& name : loaded().names())
        copy.set(name, loaded().get(name));
    return copy;
}

// Gives `dm` its own copy of the game's tables and turns the file sync off
// (the fixture's TearDown restores the hooks with set_file_system_hooks({})).
inline void give_tables(DataManager& dm) {
    const StaticTables& tables = loaded();
    ASSERT_FALSE(tables.names().empty()) << "the game's tables do not load";
    for (const std::string& name : tables.names())
        dm.tables().set(name, tables.get(name));
    dl::FileSystemHooks hooks;
    hooks.sync = false;
    dl::set_file_system_hooks(hooks);
}

} // namespace test_tables
