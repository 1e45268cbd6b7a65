/*
 * Prepares a battle without the front end, in two separate ways. One parses a run record from
 * disk, writes it into an archive slot and enters the scene; the other starts a fight directly on
 * the lane and timeline handed in. A flag shared by its setter and getter carries the wish for an
 * immediate fight to whoever asks.
 */
#include "Scenes/Battle/BattleDevStart.h"

#include <fstream>
#include <sstream>

#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/LoadManager.h"
#include "Scripts/Global/Services.h"
#include "engine/core/log.h"

namespace {
bool g_devStartFight = false;
}

void set_dev_start_fight(bool on) {
    g_devStartFight = on;
}

bool dev_start_fight_wanted() {
    return g_devStartFight;
}

void dev_start_fight(RoleContainer& roles, TimeLine& timeline) {
    roles.begin_fight();
    for (UnitBattle* unit : roles.units())
        if (!unit->isBigChild) unit->init_fight_start_data();
    // Comes last, so the units already hold their fight-start data when the timeline starts.
    timeline.init_time_line();
    dl::log::print("[Battle] 开始战斗 (lane)");
}

bool start_battle_from_file(const std::string& file, std::string* error) {
    // Returns false so that a check can leave in one statement; a null `error` drops the text. A
    // missing run.json gives "--start-battle run.json: cannot be read".
    auto fail = [&](std::string why) {
        if (error) *error = "--start-battle " + file + ": " + why;
        return false;
    };
    Services& s = services();
    if (!s.data || !s.battle || !s.load) return fail("the game's services are not running");
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    std::optional<dl::Record> run = dl::rec_parse(text.str(), &why);
    if (!run) return fail("is not JSON (" + why + ")");
    // Valid JSON such as [1] parses but stops here, before the archive is touched.
    if (!run->is_object()) return fail("is not a battle-run record (a JSON dictionary)");

    DataManager& data = *s.data;
    if (!data.to_save_root_data(DataManager::base_root()) || !data.to_init_data(DEV_BATTLE_SLOT))
        return fail("the archive cannot be written");
    data.game_data["scene"] = "battle";
    data.game_data["battleData"] = *run;
    if (!data.to_save_game_data()) return fail("the archive cannot be written");
    s.battle->init_battle_data();
    s.load->goto_scene(Battle::PATH);
    return true;
}
