// The story service: the letterbox of each story, the key recorded while a
// story is under way and played again from its start after leaving, the end
// steps run once with the finished task closed at the same time, and keys
// without a story.

#include <gtest/gtest.h>

#include <algorithm>

#include "Scripts/Global/StoryAnimManager/StoryAnimManager.h"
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
