// The developer's test tool in the test build: hurting the party leaves at
// least 1 hp and takes at most 10, healing gives 15, and outside a battle
// both do nothing.

#include <gtest/gtest.h>

#include "Scenes/Battle/Battle.h"
#include "Scenes/Overlays/TestTool/TestTool.h"
#include "Scripts/Global/BattleStage.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "tests/support/lane_fixture.h"
#include "tests/support/log_capture.h"

namespace {

// The lane fixture has no whole battle: its stage applies the battle's own
// party rules to the fixture's role container.
struct LaneStage : BattleStage {
    const dl::Node* units = nullptr;
    bool is_moving() const override { return false; }
    bool may_give_up() const override { return true; }
    void set_menu_pause(bool) override {}
    void give_up_run() override {}
    bool trigger_room_event() override { return false; }
    void add_test_dew(int64_t) override {}
    void hurt_party(int64_t most) override { Battle::hurt_party_units(*units, most); }
    void heal_party(int64_t hp) override { Battle::heal_party_units(*units, hp); }
};

struct TestToolInBattle : ::testing::Test, lane_test::Lane {
    DataManager dm;
    LaneStage stage;
    TestTool* tool = nullptr;
    void SetUp() override {
        if (!TestTool::enabled()) GTEST_SKIP() << "a build without the test tool";
        dm.game_data = dl::Record{{"scene", "battle"}};
        services().data = &dm;
        stage.units = container;
        services().battle_stage = &stage;
        tool = root()->make_child<TestTool>();
    }
    void TearDown() override {
        services().battle_stage = nullptr;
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
