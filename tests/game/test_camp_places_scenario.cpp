// The camp's workshop and hostel as a player goes through them, from the
// prepared test game (Data/init_test.json in slot index 3): a card found in a run is made in the
// workshop and put into a role's card slot from the run preparation
// (tests/scenarios/camp/workshop.txt); a waiting profession is offered a
// drink at the tavern and recruited (tests/scenarios/camp/hostel.txt). The
// archive is decoded before and after and read as the game left it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/record.h"
#include "tests/support/scenario_run.h"

TEST(CampPlacesScenario, ACardMadeInTheWorkshopGoesIntoARolesSlot) {
    const dl::Record after = scenario::run_camp_script(
        "workshop",
        {"workshop_camp.png", "workshop_list.png", "workshop_detail.png", "workshop_make_end.png",
         "workshop_slot_list.png", "workshop_take_in.png", "workshop_equipped.png"},
        [](dl::Record& game) {
            // As the record stands: card 2203 found in a run, not yet seen.
            EXPECT_EQ(game["4006"]["2203"]["workshopState"], 0);
            EXPECT_EQ(game["roleList"][0]["roleSacredEquipment"]["eq1"]["sacredId"], "-1");
        });
    // Made (a rare card: 50 of "5002" and 3 of "5003") and then put in.
    EXPECT_EQ(after["4006"]["2203"]["workshopState"], 3);
    EXPECT_EQ(after["baseStoreProps"]["5002"], 930 - 50);
    EXPECT_EQ(after["baseStoreProps"]["5003"], 930 - 3);
    const dl::Record& eq1 = after["roleList"][0]["roleSacredEquipment"]["eq1"];
    EXPECT_EQ(eq1["sacredId"], "2203");
    EXPECT_EQ(eq1["sacredType"], "sacred");
    EXPECT_EQ(after["4006"]["2101"]["workshopState"], 2) << "the other made card stays free";
}

TEST(CampPlacesScenario, ADrinkAtTheTavernRecruitsTheWaitingProfession) {
    const dl::Record after = scenario::run_camp_script(
        "hostel",
        {"hostel_camp_left.png", "hostel_list.png", "hostel_drink.png", "hostel_dialogue.png",
         "hostel_choice.png", "hostel_recruited.png"},
        [](dl::Record& game) {
            game["bottomMenu"]["4005"] = 1;
            game["ground"].push_back("3101");
        });
    ASSERT_EQ(after["roleList"].size(), 6U);
    const dl::Record& added = after["roleList"][5];
    EXPECT_EQ(added["pid"], 7) << "one above the highest pid (6)";
    EXPECT_EQ(added["professionId"], "101");
    EXPECT_EQ(added["level"], "1");
    EXPECT_EQ(after["4005"], dl::Record::array({"107"}));
    EXPECT_EQ(after["baseStoreProps"]["coin"], 9500 - 100);
}
