// The timeline over the battle's real units: heads for the fighters of the
// lane with the speeds of the unit table, a dying unit's frozen head, and a
// unit's action holding the clock.

#include <gtest/gtest.h>

#include "Scenes/Battle/Topbar/TimeLine.h"
#include "engine/animation/animation.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "tests/support/lane_fixture.h"

namespace {

struct TimeLineLane : lane_test::Lane {
    TimeLine* tl = nullptr;
    TimeLineLane() {
        tl = root()->make_child<TimeLine>();
        tl->set_units(container);
        container->set_timeline(tl);
    }
};

} // namespace

TEST(TimeLineUnits, FightersOfTheLaneGetHeadsAtTheirSlotsAndSpeeds) {
    TimeLineLane lane;
    RoleBattle* role = lane.role(1, 1);
    EnemyBattle* slime = lane.enemy("8001", 1);
    EnemyBattle* boss = lane.enemy("8901", 2); // two slots: an extra body behind it
    lane.enemy("9001", 4);                     // a boulder: a static object
    lane.frames(1);
    lane.tl->init_time_line();
    const auto& heads = lane.tl->schedule().heads();
    ASSERT_EQ(heads.size(), 3u);
    EXPECT_EQ(heads[0].pid, role->roleInfo.pid);
    EXPECT_EQ(heads[0].speed, role->roleInfo.speed);
    EXPECT_EQ(heads[1].eid, slime->eid);
    EXPECT_EQ(heads[1].speed, 28);
    EXPECT_DOUBLE_EQ(heads[2].x, head_start_x(2));
    EXPECT_EQ(lane.tl->get_role_timeline_item_ins(boss->eid, true)->sprite()->texture()->name(),
              "Assets/Images/Battle/Enemy/8901/time-head");
    EXPECT_EQ(lane.tl->items()[0]->sprite()->texture()->name(), "Assets/Images/Role/101/time-head");
    // While the slime acts the clock stands; once it is idle again it runs.
    ASSERT_TRUE(slime->set_action_state(ActionState::Skill));
    lane.frames(10);
    EXPECT_EQ(lane.tl->timeLineBattleTime(), 0);
    ASSERT_TRUE(slime->set_action_state(ActionState::Idle));
    lane.frames(5); // short of the slot-1 heads' first turn
    EXPECT_NEAR(lane.tl->timeLineBattleTime(), 5.0 / 60.0, 1e-9);
    EXPECT_GT(heads[1].x, head_start_x(1));
}

TEST(TimeLineUnits, ADyingUnitsHeadFreezesAndTheClockGoesOn) {
    TimeLineLane lane;
    lane.role(1, 2);
    EnemyBattle* slime = lane.enemy("8002", 2);
    lane.frames(1);
    lane.tl->init_time_line();
    TimeLineItem* head = lane.tl->get_role_timeline_item_ins(slime->eid, true);
    ASSERT_NE(head, nullptr);
    slime->set_hp(0);
    lane.frames(2);
    EXPECT_TRUE(slime->is_died());
    EXPECT_TRUE(head->isDied());
    EXPECT_EQ(head->anim()->current_animation(), "Died");
    double x = head->position().x, t = lane.tl->timeLineBattleTime();
    lane.frames(20);
    EXPECT_DOUBLE_EQ(head->position().x, x);
    EXPECT_GT(lane.tl->timeLineBattleTime(), t);
}
