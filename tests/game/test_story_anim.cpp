// The story service: the letterbox of each story, the key recorded while a
// story is under way and played again from its start after leaving, the end
// steps run once with the finished task closed at the same time, keys
// without a story, and the steps played on the camp stage in their order.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Scripts/Global/CampStage.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/StoryAnimManager/StoryAnimManager.h"
#include "engine/core/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/rich_text.h"
#include "tests/support/front_end_fixture.h"

namespace {

struct StoryService : FrontEndFixture {
    StoryAnimManager* story = nullptr;
    void SetUp() override {
        FrontEndFixture::SetUp();
        LogCapture quiet;
        ASSERT_TRUE(dm.to_init_data(0));
        dm.game_data["scene"] = "home";
        story = s.root()->make_child<StoryAnimManager>();
    }
    void TearDown() override {
        if (story) story->queue_free();
        FrontEndFixture::TearDown();
    }
    std::string recorded() const { return dl::rec_str(dm.game_data, "currectStoryKey", ""); }
    int64_t tasks_named(const std::string& id) const {
        int64_t n = 0;
        for (const auto& t : dm.game_data["task"])
            if (t.is_string() && t.template get<std::string>() == id) ++n;
        return n;
    }
};

} // namespace

TEST_F(StoryService, EachStoryShowsItsLetterboxAndWithdrawsIt) {
    const struct {
        const char* key;
        double top, bottom;
    } cases[] = {{"fristGameBattleInfo", -80, 114}, {"1001EndInfo", -69, 125}};
    for (const auto& c : cases) {
        LogCapture quiet; // no battle or camp screen in this tree
        story->play_game_story(c.key);
        EXPECT_TRUE(story->is_opened()) << c.key;
        EXPECT_TRUE(story->TopBlackRect()->visible());
        EXPECT_EQ(story->TopBlackRect()->position(), dl::Vec2(0, c.top)) << c.key;
        EXPECT_EQ(story->BottomBlackRect()->position(), dl::Vec2(0, c.bottom)) << c.key;
        story->stop_story_anim();
        EXPECT_FALSE(story->is_opened());
        s.seconds(0.3);
        EXPECT_TRUE(story->TopBlackRect()->visible()) << "still withdrawing";
        s.seconds(0.35);
        EXPECT_FALSE(story->TopBlackRect()->visible()) << c.key;
        EXPECT_FALSE(story->BottomBlackRect()->visible());
        EXPECT_EQ(story->TopBlackRect()->position(), dl::Vec2(0, -105));
        EXPECT_EQ(story->BottomBlackRect()->position(), dl::Vec2(0, 160));
    }
}

TEST_F(StoryService, AStoryLeftUnfinishedIsRecordedAndPlaysAgainFromItsStart) {
    LogCapture quiet;
    story->play_game_story("1001EndInfo");
    EXPECT_EQ(recorded(), "1001EndInfo");
    EXPECT_EQ(dl::rec_str(stored()["game"][0], "currectStoryKey", ""), "1001EndInfo")
        << "saved at once";
    // Leaving for the main menu stops the screen side and keeps the record.
    story->check_and_stop_unfinished_story();
    EXPECT_FALSE(story->TopBlackRect()->visible());
    EXPECT_EQ(recorded(), "1001EndInfo");
    // The next camp entry plays it from its start; a second request for the
    // same key in that frame (the task end) plays nothing more.
    story->check_and_play_unfinished_story();
    EXPECT_TRUE(story->TopBlackRect()->visible());
    EXPECT_EQ(story->TopBlackRect()->position(), dl::Vec2(0, -69));
    story->play_game_story("1001EndInfo");
    story->stop_story_anim();
    story->stop_story_anim();
    EXPECT_EQ(recorded(), "");
    EXPECT_EQ(tasks_named("1002"), 1) << "the end steps run once";
}

TEST_F(StoryService, TheFinishedTaskClosesWithTheEndStepsNotAfterTheWithdrawal) {
    LogCapture quiet;
    dm.game_data["battleEndTaskInfo"]["taskId"] = "1001";
    story->play_game_story("1001EndInfo");
    story->stop_story_anim();
    // Leaving now, during the withdrawal, must not leave the task to be
    // closed (and task "1002" added) again at the next camp start.
    story->check_and_stop_unfinished_story();
    EXPECT_EQ(dl::rec_str(dm.game_data["battleEndTaskInfo"], "taskId", ""), "-1");
    EXPECT_EQ(dl::rec_str(stored()["game"][0]["battleEndTaskInfo"], "taskId", ""), "-1");
    EXPECT_EQ(tasks_named("1002"), 1);
}

TEST_F(StoryService, TheSecondCampStoryRecordsItsUnlocks) {
    LogCapture quiet;
    story->play_game_story("task-1002");
    story->stop_story_anim();
    EXPECT_EQ(recorded(), "");
    const std::string routes = dl::rec_dump(dm.game_data["4004"]);
    EXPECT_NE(routes.find("1951"), std::string::npos) << "the carriage route is held: " << routes;
    const std::string hostel = dl::rec_dump(dm.game_data["4005"]);
    EXPECT_NE(hostel.find("101"), std::string::npos) << "101 waits at the hostel: " << hostel;
}

TEST_F(StoryService, AKeyWithoutAStoryPlaysNothing) {
    LogCapture logs;
    story->play_game_story("task-9999");
    EXPECT_FALSE(story->is_opened());
    EXPECT_FALSE(story->TopBlackRect()->visible());
    EXPECT_EQ(recorded(), "");
    EXPECT_TRUE(logs.has(dl::LogLevel::Warning, "task-9999"));
}

namespace {

// A camp stage that writes down what the stories ask of it, filled as the
// camp fills it: the story service needs no camp screen.
struct RecordingCamp : dl::Node, CampStage {
    std::vector<std::string> steps;
    bool hasDialogue = true;
    RecordingCamp() : dl::Node("RecordingCamp") {}
    void walk_profession(const std::string& id, double fromX, double toX) override {
        steps.push_back(dl::str("walk ", id, " ", fromX, "->", toX));
    }
    void set_view_move_level(int level) override { steps.push_back(dl::str("view ", level)); }
    void place_ground_prop(const std::string& id) override { steps.push_back("prop " + id); }
    void set_ground_props_pressable(bool on) override {
        steps.push_back(on ? "props on" : "props off");
    }
    bool open_camp_dialogue(const std::string& id) override {
        steps.push_back("dialogue " + id);
        return hasDialogue;
    }
    bool unlock_building(const std::string& unlock, const std::string& repair) override {
        steps.push_back("unlock " + unlock + " repair " + repair);
        return true;
    }
    bool open_reward_notice(const std::string& kind, const dl::Record&) override {
        steps.push_back("notice " + kind);
        return true;
    }
    ServiceSlot<CampStage> slot{this, SLOT_CAMP_STAGE, this};
};

} // namespace

TEST_F(StoryService, ACampStoryPlaysItsStepsOnTheCampStageInTheirOrder) {
    const struct {
        const char* key;
        std::vector<std::string> steps;
    } cases[] = {
        {"1001EndInfo",
         {"props off", "view -1", "walk 102 225->245", "walk 103 295->250", "dialogue 20103",
          "props on"}},
        {"task-1002",
         {"props off", "walk 102 85->65", "walk 103 60->45", "prop 902", "dialogue 20104",
          "props on", "unlock 4004 repair 4005", "notice carriage"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        LogCapture quiet;
        auto* camp = s.root()->make_child<RecordingCamp>();
        story->play_game_story(c.key);
        s.seconds(2.5);           // the timed step opens the dialogue
        story->stop_story_anim(); // the dialogue's last line
        EXPECT_EQ(camp->steps, c.steps);
        camp->queue_free();
        s.frames(1);
    }
}

TEST_F(StoryService, ACampWithoutADialogueEndsTheStoryAtItsTimedStep) {
    LogCapture logs;
    auto* camp = s.root()->make_child<RecordingCamp>();
    camp->hasDialogue = false;
    story->play_game_story("task-1002");
    s.seconds(1.1);
    EXPECT_FALSE(story->is_opened());
    EXPECT_EQ(recorded(), "");
    EXPECT_TRUE(logs.has(dl::LogLevel::Warning, "the camp has no dialogue for \"20104\""));
    camp->queue_free();
    s.frames(1);
}
