// A card-choice room played as a player plays it, from the test record's
// roles (tests/scenarios/cards/card_choice_run.json, entered with
// --start-battle): the map, the room's dialog, the first offered card dragged
// onto the front role's first card slot, the next fight won
// (tests/scenarios/cards/card_choice.txt). The archive is then decoded as
// the game left it: the card is in the role's slots of the saved run.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/record.h"
#include "tests/support/scenario_run.h"

namespace fs = std::filesystem;

TEST(CardChoiceScenario, TheTakenCardIsInTheFrontRolesSlotAfterTheNextSave) {
    const fs::path dir = scenario::fresh_dir("card_choice");
    const fs::path script = scenario::script_path("cards/card_choice.txt");
    const scenario::Played played = scenario::play(
        dir, script,
        "--seed 1 --start-battle " + scenario::script_path("cards/card_choice_run.json").string());
    ASSERT_TRUE(played.ok()) << played.log;
    scenario::expect_screenshots(dir, {"card_choice_backs.png", "card_choice_drag.png",
                                       "card_choice_taken.png", "card_choice_after_fight.png"});
    scenario::expect_tree_lines(script, played.log);

    dl::Record root = scenario::decoded_root(dir);
    const dl::Record& run = root["game"][3]["battleData"];
    std::set<std::string> pool;
    for (const dl::Record& id : run["sacredPool"])
        pool.insert(id.get<std::string>());
    ASSERT_EQ(run["roleList"].size(), 2U);
    const dl::Record& front = run["roleList"][0];
    ASSERT_EQ(front["pid"], 1);
    const dl::Record& slots = front["roleSacredEquipment"];
    const std::string taken = dl::rec_str(slots["eq1"], "sacredId", "-1");
    EXPECT_TRUE(pool.count(taken)) << "an offer of the run's pool: " << taken;
    EXPECT_EQ(slots["eq1"]["sacredType"], "sacred");
    EXPECT_EQ(slots["eq1"]["isBroken"], false);
    for (const char* key : {"eq2", "eq3", "eq4"})
        EXPECT_EQ(slots[key]["sacredId"], "-1") << key;
    for (const char* key : {"eq1", "eq2", "eq3", "eq4"})
        EXPECT_EQ(run["roleList"][1]["roleSacredEquipment"][key]["sacredId"], "-1") << key;
    // The room is closed, and its emptied offers are gone with the fight.
    EXPECT_EQ(run["mapData"][0][1]["closed"], true);
    EXPECT_TRUE(run["mapInitSacredData"].empty());
    fs::remove_all(dir);
}
