// Area strikes of bosses ("Enemy_8901_11", "Enemy_8941_12",
// "Enemy_8991_12"): the slots each strikes, the strength, the moment of the
// blow and of the end at battle speeds 1 and 2, the roads of 8901's strike,
// and a boss gone before the blow; on a headless lane with a fixed frame.

#include <gtest/gtest.h>

#include <set>

#include "Scenes/Battle/FightEffect/AreaStrikeEffects.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "engine/render/sprite.h"
#include "tests/support/boss_lane_fixture.h"

using dl::Record;

namespace {

// An enemy without the bosses' end clips that counts its skill ends.
int g_skillEnds = 0;
// Stands in for the boss's own behaviour. The count goes up after the base hook has run, so a
// strike that hands its skill back twice, or not at all, shows in g_skillEnds.
struct CountingBoss : EnemyBehaviour {
    void role_tween_go_back_skill_hook() override {
        EnemyBehaviour::role_tween_go_back_skill_hook();
        ++g_skillEnds;
    }
    // Left empty so that the boss decides nothing by itself, and the effect a test plays is the
    // only source of lost hp.
    void process_decision() override {}
};

// Holds the override for one scope. Declare it before the lane: locals are destroyed in reverse
// order, so the lane and its units go first and the maker is cleared after them.
struct BehaviourFor {
    std::string id;
    BehaviourFor(std::string unitId, UnitBehaviourMaker maker) : id(std::move(unitId)) {
        // Reads the member id, since unitId has already been moved from.
        set_unit_behaviour_override(id, std::move(maker));
    }
    ~BehaviourFor() { set_unit_behaviour_override(id, nullptr); }
};

} // namespace

TEST(AreaStrikes, EachStrikesItsSlotsAtItsBlowAndEndsWithItsClipAtEitherSpeed) {
    struct Case {
        const char* name;
        const char* effect;
        Record param;
        double speed;
        // Slots count from 1, while roles and before are indexed from 0.
        std::set<int64_t> struck;
        int64_t least, most; // hp lost by each struck role
        bool blue;
    };
    // The quake takes its slot and both neighbours, the beam its front slot and the two behind,
    // the strike of 8901 its front slot and the next. Slots outside 1 to 5 drop out: a quake at 5
    // leaves {4, 5}, a beam from 4 leaves {4, 5}.
    const Case cases[] = {
        {"quake at 1: slots 1 and 2",
         "Enemy_8991_12",
         {{"damgPosIdx", 1}},
         1,
         {1, 2},
         380,
         400,
         false},
        {"quake at 3", "Enemy_8991_12", {{"damgPosIdx", 3}}, 2, {2, 3, 4}, 380, 400, false},
        {"quake at 5: slots 4 and 5",
         "Enemy_8991_12",
         {{"damgPosIdx", 5}},
         2,
         {4, 5},
         380,
         400,
         false},
        {"beam with the moon tower",
         "Enemy_8941_12",
         {{"damgFrontPosIdx", 1}, {"hasMoonTower", true}},
         1,
         {1, 2, 3},
         28,
         28,
         true},
        {"beam without it",
         "Enemy_8941_12",
         {{"damgFrontPosIdx", 4}, {"hasMoonTower", false}},
         2,
         {4, 5},
         16,
         16,
         false},
        {"strike of 8901", "Enemy_8901_11", {{"damgFrontPosIdx", 2}}, 1, {2, 3}, 23, 23, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BehaviourFor b("8003", [] { return std::make_unique<CountingBoss>(); });
        boss_test::BossLane lane;
        lane.speed = c.speed;
        std::vector<RoleBattle*> roles;
        // Heroes of 501 (650 hp) outlast the quake's 400.
        for (int64_t s = 1; s <= 5; ++s) {
            roles.push_back(lane.role(s, s, "501"));
            // Without armor the whole blow shows as lost hp.
            roles.back()->set_armor(0);
        }
        EnemyBattle* boss = lane.enemy("8003", 3);
        lane.frames(1);
        // The counter is global and outlives each case, so it starts again from zero here.
        g_skillEnds = 0;
        // The effect is played directly, not through a decision of the boss, so the state it
        // should end is set by hand.
        boss->set_action_state(ActionState::Skill);
        std::vector<int64_t> before;
        for (RoleBattle* r : roles)
            before.push_back(r->hp());
        lane.fightEffects->play_fight_effect(boss, c.effect, c.param);
        ASSERT_EQ(lane.fightEffects->effect_count(), 1u);
        if (std::string(c.effect) == "Enemy_8941_12") {
            auto* blue =
                lane.fightEffects->children().front()->get_node_as<dl::Sprite>("SpriteBlue");
            ASSERT_NE(blue, nullptr);
            EXPECT_EQ(blue->visible(), c.blue);
        }
        // The blow comes 0.4 s into the clip at speed 1, 0.2 s at speed 2.
        const int blow = static_cast<int>(std::lround(0.4 * 60 / c.speed));
        // The blow falls on frame 24 at speed 1 and 12 at speed 2. This stops two frames short, at
        // 22 or 10, and the next three frames step just past it, to 25 or 13.
        lane.frames(blow - 2);
        for (size_t i = 0; i < roles.size(); ++i)
            EXPECT_EQ(roles[i]->hp(), before[i]) << "slot " << i + 1 << " before the blow";
        EXPECT_EQ(lane.effectPorts.shakes, 0);
        lane.frames(3);
        EXPECT_EQ(lane.effectPorts.shakes, 1);
        for (size_t i = 0; i < roles.size(); ++i) {
            int64_t lost = before[i] - roles[i]->hp();
            if (c.struck.count(static_cast<int64_t>(i) + 1)) {
                EXPECT_GE(lost, c.least) << "slot " << i + 1;
                EXPECT_LE(lost, c.most) << "slot " << i + 1;
            } else {
                EXPECT_EQ(lost, 0) << "slot " << i + 1;
            }
        }
        // The end at 1 s of the clip (0.5 s at speed 2) hands the skill back.
        const int end = static_cast<int>(std::lround(60 / c.speed));
        // With blow + 1 frames gone, this brings the total to end - 2: 58 at speed 1, 28 at speed
        // 2. Three more pass the end.
        lane.frames(end - blow - 3);
        EXPECT_EQ(lane.fightEffects->effect_count(), 1u);
        lane.frames(3);
        EXPECT_EQ(lane.fightEffects->effect_count(), 0u);
        ASSERT_TRUE(lane.until_idle(boss));
        EXPECT_EQ(g_skillEnds, 1);
    }
}

TEST(AreaStrikes, TheStrikeOf8901LaysWaterOnBothSlotsEvenWhereNobodyStands) {
    BehaviourFor b("8003", [] { return std::make_unique<CountingBoss>(); });
    boss_test::BossLane lane;
    // Slot 4 is held and slot 5 stays empty, yet both must get a road.
    RoleBattle* role = lane.role(1, 4);
    role->set_armor(0);
    EnemyBattle* boss = lane.enemy("8003", 1);
    lane.frames(1);
    boss->set_action_state(ActionState::Skill);
    int64_t before = role->hp();
    lane.fightEffects->play_fight_effect(boss, "Enemy_8901_11", Record{{"damgFrontPosIdx", 4}});
    lane.frames(30);
    EXPECT_EQ(before - role->hp(), 23);
    EXPECT_EQ(lane.effectPorts.roads,
              (std::vector<std::string>{"waterRoad 1 3 4 role", "waterRoad 1 3 5 role"}));
}

TEST(AreaStrikes, ABossGoneBeforeTheBlowStrikesNobodyAndTheStrikeStillEnds) {
    BehaviourFor b("8003", [] { return std::make_unique<CountingBoss>(); });
    boss_test::BossLane lane;
    RoleBattle* role = lane.role(1, 1);
    EnemyBattle* boss = lane.enemy("8003", 1);
    lane.frames(1);
    boss->set_action_state(ActionState::Skill);
    // Armor is kept here, so the sum is compared: a blow soaked up by armor alone would still be
    // noticed.
    int64_t before = role->hp() + role->armor();
    lane.fightEffects->play_fight_effect(boss, "Enemy_8991_12", Record{{"damgPosIdx", 1}});
    boss->remove_and_queue_free();
    // Long enough for both the blow at 0.4 s and the end at 1 s. The shake still comes once, as it
    // does not depend on the boss.
    lane.frames(70);
    EXPECT_EQ(role->hp() + role->armor(), before);
    EXPECT_EQ(lane.fightEffects->effect_count(), 0u);
    EXPECT_EQ(lane.effectPorts.shakes, 1);
}
