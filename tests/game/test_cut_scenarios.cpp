// The battle's holds, drags and rooms cut the way a player can cut them (the
// cancel key, the back button, the close request, the loss of focus, a
// second finger, a dialog closing under a drag), played through the game as
// scenarios (tests/scenarios/cut/). Each row runs its script on its run
// record, checks the script's own tree lines and then reads the archive the
// game left: nothing was given, taken or left half done by a cut.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/core/record.h"
#include "tests/support/scenario_run.h"

namespace fs = std::filesystem;
using dl::Record;

namespace {

const Record& run_of(const Record& root) {
    return root["game"][3]["battleData"];
}

std::string worn(const Record& run, int64_t pid, const char* slot) {
    for (const Record& r : run["roleList"])
        if (dl::rec_int(r, "pid", -1) == pid)
            return dl::rec_str(r["roleSacredEquipment"][slot], "sacredId", "?");
    return "no role";
}

bool closed(const Record& run, int64_t mapId) {
    for (const Record& room : run["mapData"][0])
        if (dl::rec_int(room, "mapId", -1) == mapId) return dl::rec_bool(room, "closed", false);
    ADD_FAILURE() << "no room " << mapId;
    return false;
}

// The three card rooms, each cut mid-drag, then taken properly once (the
// recovery and the choice); the event's end saved the run.
void offer_cards(const Record& run) {
    EXPECT_EQ(run["dew"], 30) << "nothing paid in the shop";
    const Record& shop = run["mapInitSacredData"]["2"]["business"]["sacred"];
    ASSERT_EQ(shop.size(), 4U) << dl::rec_dump(shop);
    for (const Record& offer : shop)
        EXPECT_FALSE(dl::rec_bool(offer, "hasBuy", true)) << dl::rec_dump(offer);
    // The front role: healed once (10 + 60 of 78), wearing only the card of
    // the choice, taken after its cut drag.
    const Record& front = run["roleList"][0];
    ASSERT_EQ(front["pid"], 1);
    EXPECT_EQ(front["currentRoleData"]["currentHp"], 70);
    const std::string taken = worn(run, 1, "eq1");
    EXPECT_NE(taken, "-1");
    for (const dl::Record& offer : shop)
        EXPECT_NE(dl::rec_str(offer, "id", ""), taken) << "no card of the shop is worn";
    for (const char* slot : {"eq2", "eq3", "eq4"})
        EXPECT_EQ(worn(run, 1, slot), "-1") << slot;
    for (int64_t pid : {2, 3})
        for (const char* slot : {"eq1", "eq2", "eq3", "eq4"})
            EXPECT_EQ(worn(run, pid, slot), "-1") << pid << " " << slot;
    EXPECT_FALSE(closed(run, 2)) << "the shop stays until skipped";
    EXPECT_TRUE(closed(run, 3)) << "the recovery, taken once";
    EXPECT_TRUE(closed(run, 4)) << "the choice, taken once";
    EXPECT_TRUE(closed(run, 5)) << "the event that saved the run";
    EXPECT_EQ(run["mapInitSacredData"]["4"]["sacred"], Record::array()) << "the choice's cards";
}

// The shrine's three rooms left mid-way and entered again around a reload.
void event_pages(const Record& run) {
    EXPECT_EQ(run["dew"], 45) << "the offering paid once";
    EXPECT_EQ(worn(run, 2, "eq3"), "2101") << "the shrine's card in the third pocket";
    for (int64_t pid : {1, 2, 3}) {
        for (const char* slot : {"eq1", "eq2", "eq3", "eq4"}) {
            if (pid == 2 && std::string(slot) == "eq3") continue;
            EXPECT_EQ(worn(run, pid, slot), "-1") << pid << " " << slot;
        }
    }
    EXPECT_TRUE(closed(run, 2));
    EXPECT_FALSE(closed(run, 3));
    EXPECT_FALSE(closed(run, 4));
    const Record& offers = run["mapInitSacredData"];
    // Room 3's search keeps the page it drew first, and each room the page
    // it stands at (saved with the run by the event's end).
    EXPECT_EQ(offers["3"]["eventDraws"]["1/0/0"], "2") << dl::rec_dump(offers);
    EXPECT_EQ(offers["3"]["event"]["page"], "2");
    EXPECT_EQ(offers["4"]["event"]["page"], "3");
    EXPECT_EQ(offers["2"]["eventDraws"]["1/0/0"], "4");
}

struct Case {
    const char* name;
    const char* script;
    const char* run;
    std::function<void(const Record& run)> check;
};

const Case kCases[] = {
    {"offer_cards", "cut/offer_cards.txt", "cut/offer_cards_run.json", offer_cards},
    {"event_pages", "cut/event_pages.txt", "cut/event_pages_run.json", event_pages},
    // The map around its card rooms and the fight's holds: the scripts'
    // tree lines say it all (the rooms' cards, the sp not paid, the bottles
    // still in the bag).
    {"card_room_map", "cut/card_room_map.txt", "cut/card_room_map_run.json", nullptr},
    {"held_presses", "cut/held_presses.txt", "cut/held_presses_run.json", nullptr},
};

// The case's name in the test's output.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class CutScenarios : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(CutScenarios, ACutTakesNothingAndLeavesNothingHalfDone) {
    const Case& c = GetParam();
    const fs::path dir = scenario::fresh_dir(std::string("cut_") + c.name);
    const fs::path script = scenario::script_path(c.script);
    const scenario::Played played = scenario::play(
        dir, script, "--seed 1 --start-battle " + scenario::script_path(c.run).string());
    ASSERT_TRUE(played.ok()) << played.log;
    scenario::expect_tree_lines(script, played.log);
    if (c.check) {
        const Record root = scenario::decoded_root(dir);
        ASSERT_TRUE(root.is_object());
        c.check(run_of(root));
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cuts, CutScenarios, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });
