#pragma once
// The global service through which every persisted change of a game under
// way passes. Each `save_` operation edits the game record, the handbook
// record or the archive root held by DataManager and then writes the
// archive. A guard that finds the input or the state wrong logs a warning or
// an error and returns without a change and without a save.
//
// The operations are grouped by what they change; each group is defined in
// its own source file.

#include <string>

#include "engine/record.h"

class DataManager;

class FlowManager {
public:
    // ---- settings, handbook, story and roles (FlowManagerSettings.cpp) ----

    // ---- the camp (FlowManagerCamp.cpp) ----

    // ---- a battle run (FlowManagerRun.cpp) ----

    // ---- shared by the groups above (FlowManager.cpp) ----

    // Copies the camp's live counts (the camp's top bar) into baseStoreProps
    // of the game record. False, with an error, when the camp is not shown.
    bool _update_home_base_store_props();

private:
    DataManager& data() const;
};
