// The developer's test tool in the test build: hurting the party leaves at
// least 1 hp and takes at most 10, healing gives 15, and outside a battle
// both do nothing.

#include <gtest/gtest.h>

#include "Scenes/Overlays/TestTool/TestTool.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "tests/support/lane_fixture.h"
#include "tests/support/log_capture.h"

namespace {

struct TestToolInBattle : ::testing::Test, lane_test::Lane {
    DataManager dm;
    TestTool* tool = nullptr;
    void SetUp() override {
        if (!TestTool::enabled()) GTEST_SKIP() << "a build without the test tool";
        dm.game_data = dl::Record{{"scene", "battle"}};
        services().data = &dm;
        tool = root()->make_child<TestTool>();
    }
    void TearDown() override {
        services().data = nullptr;
        if (tool) tool->queue_free();
        frames(1);
    }
};

} // namespace

TEST_F(TestToolInBattle, HurtTakesAtMostTenAndLeavesOneHealGivesFifteen) {
    LogCapture quiet;
    const struct { int64_t hp, afterHurt; } cases[] = {{25, 15}, {6, 1}, {1, 1}};
    std::vector<RoleBattle*> roles;
    for (size_t i = 0; i < std::size(cases); ++i)
        roles.push_back(
            role(static_cast<int64_t>(i) + 1, static_cast<int64_t>(i) + 1, "101", cases[i].hp));
    frames(2);
    for (size_t i = 0; i < roles.size(); ++i)
        ASSERT_EQ(roles[i]->hp(), cases[i].hp) << "the fixture's role " << i;
    tool->_on_Button5_pressed();
    frames(30);
    for (size_t i = 0; i < roles.size(); ++i)
        EXPECT_EQ(roles[i]->hp(), cases[i].afterHurt) << "from " << cases[i].hp;
    tool->_on_Button6_pressed();
    frames(30);
    for (size_t i = 0; i < roles.size(); ++i)
        EXPECT_EQ(roles[i]->hp(), std::min(roles[i]->max_hp(), cases[i].afterHurt + 15));

    // Outside a battle nothing changes.
    dm.game_data["scene"] = "home";
    const int64_t before = roles[0]->hp();
    tool->_on_Button5_pressed();
    frames(30);
    EXPECT_EQ(roles[0]->hp(), before);
}
