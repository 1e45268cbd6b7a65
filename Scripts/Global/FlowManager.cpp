/*
 * Ties what follows a save to its outcome, whether refused at once, with nothing to write, or
 * answered later by the writer, and copies the camp's live counts into the game record.
 */
#include "Scripts/Global/FlowManager.h"

#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/HomeLiveCounts.h"
#include "Scripts/Global/Services.h"
#include "engine/core/log.h"

DataManager& FlowManager::data() const {
    return *services().data;
}

bool FlowManager::_update_home_base_store_props() {
    HomeLiveCounts* counts = services().home_counts;
    if (!counts) {
        dl::log::error("[FlowManager] _update_home_base_store_props: the camp's top bar is not "
                       "shown; the store is left as it is");
        return false;
    }
    dl::Record& store = data().game_data["baseStoreProps"];
    if (!store.is_object()) store = dl::Record::object();
    // Only keys already in the store are refreshed; a store just replaced by an empty object stays
    // empty, as no key is added from the counts.
    for (auto& [key, value] : store.items())
        value = counts->get_prop_num(key);
    return true;
}

// The callback hangs on the save asked last, so one asked in between would take it instead; with
// no save on its way it is dropped.
bool FlowManager::give_back_if_refused(bool answer, std::function<void()> giveBack) {
    if (!giveBack) return answer;
    if (!answer)
        giveBack();
    else
        data().on_last_save_refused(std::move(giveBack));
    return answer;
}

bool FlowManager::when_answered(bool answer, std::function<void(bool written)> then) {
    if (!then) return answer;
    if (!answer) {
        then(false);
        return false;
    }
    // Nothing on its way (the operation had nothing to save): nothing to wait for.
    if (!data().saves_pending())
        then(true);
    else
        data().on_last_save_answered(std::move(then));
    return true;
}
