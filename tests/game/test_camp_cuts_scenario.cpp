// The camp's actions cut short as a player cuts them, from the prepared
// test game (Data/init_test.json in slot index 3): the view swiped with
// drags and a second finger (tests/scenarios/camp/camp_swipe.txt); the
// hostel's recruiting dialogue closed by the cancel key before its choice,
// with the whole camp after the coins were paid, and by the back button
// after they were paid again (hostel_cut.txt); a camp
// story's dialogue closed by the cancel key (story_cut.txt). The archive is
// read back as the game left it: nothing paid is lost and no story is left
// half done.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/record.h"
#include "tests/support/scenario_run.h"

namespace {

bool holds(const dl::Record& list, const std::string& id) {
    if (!list.is_array()) return false;
    for (const dl::Record& e : list)
        if ((e.is_string() && e.get<std::string>() == id) ||
            (e.is_object() && dl::rec_str(e, "id", "") == id))
            return true;
    return false;
}

} // namespace

TEST(CampCutsScenario, TheViewFollowsSwipesThroughTheRealInputPath) {
    scenario::run_camp_script("camp_swipe",
                              {"camp_swipe_left.png", "camp_swipe_middle.png",
                               "camp_swipe_right.png", "camp_swipe_menu.png"},
                              [](dl::Record&) {});
}

TEST(CampCutsScenario, ARecruitPaidForJoinsEvenWhenTheDialogueIsClosedEarly) {
    const dl::Record after =
        scenario::run_camp_script("hostel_cut",
                                  {"hostel_cut_choice.png", "hostel_cut_refused.png",
                                   "hostel_cut_answer.png", "hostel_cut_recruited.png"},
                                  [](dl::Record& game) {
                                      game["bottomMenu"]["4005"] = 1;
                                      game["ground"].push_back("3101");
                                  });
    // One recruitment, paid once: the dialogue cut at its choice took
    // nothing, the one left with the camp gave its coins back, the one cut
    // after the payment still recorded the role.
    ASSERT_EQ(after["roleList"].size(), 6U);
    EXPECT_EQ(after["roleList"][5]["professionId"], "101");
    EXPECT_EQ(after["roleList"][5]["pid"], 7);
    EXPECT_EQ(after["4005"], dl::Record::array({"107"}));
    EXPECT_EQ(after["baseStoreProps"]["coin"], 9500 - 100);
}

TEST(CampCutsScenario, AStoryDialogueClosedEarlyStillEndsTheStory) {
    const dl::Record after = scenario::run_camp_script(
        "story_cut",
        {"story_cut_first_line.png", "story_cut_ended.png", "story_cut_board.png",
         "story_cut_again.png"},
        [](dl::Record& game) {
            // As a camp stands when the second task has just been won.
            game["battleEndTaskInfo"] = {
                {"taskSource", "4003"}, {"taskId", "1002"}, {"isSuccess", true}, {"battleNum", 3}};
            game["bottomMenu"]["4004"] = -1;
            game["bottomMenu"]["4005"] = -1;
            dl::Record ground = dl::Record::array();
            for (const dl::Record& id : game["ground"])
                if (id != "902") ground.push_back(id);
            game["ground"] = ground;
            game["4004"] = dl::Record::array();
            game["4005"] = dl::Record::array({"107"});
        });
    EXPECT_EQ(after["currectStoryKey"], "") << "the story is not left to play again";
    EXPECT_EQ(after["battleEndTaskInfo"]["taskId"], "-1") << "the task end is closed";
    EXPECT_EQ(after["bottomMenu"]["4004"], 1);
    EXPECT_EQ(after["bottomMenu"]["4005"], 0);
    EXPECT_TRUE(holds(after["4004"], "1951")) << after["4004"].dump();
    int masons = 0;
    for (const dl::Record& id : after["ground"])
        if (id == "902") ++masons;
    EXPECT_EQ(masons, 1);
}
