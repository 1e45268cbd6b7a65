// Thrown projectiles ("Enemy_8011_11", "Enemy_8202_11", "Enemy_8213_11"):
// where each lands and when at battle speeds 1 and 2, the curve kept through
// a change of speed, the bleed of 8202's arrows, the spin of 8213's, and a
// miss lying on the ground on the frame clock; the bleeding bottle
// "Role_107_12"; on a headless lane with a fixed frame and a seeded source.

#include <gtest/gtest.h>

#include <cmath>

#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "engine/render/sprite.h"
#include "tests/support/boss_lane_fixture.h"
#include "tests/support/log_capture.h"

using dl::Record;

namespace {

int g_skillEnds = 0;
struct Thrower : EnemyBehaviour {
    void role_tween_go_back_skill_hook() override {
        EnemyBehaviour::role_tween_go_back_skill_hook();
        ++g_skillEnds;
    }
    void process_decision() override {}
};

struct BehaviourFor {
    std::string id;
    BehaviourFor(std::string unitId, UnitBehaviourMaker maker) : id(std::move(unitId)) {
        set_unit_behaviour_override(id, std::move(maker));
    }
    ~BehaviourFor() { set_unit_behaviour_override(id, nullptr); }
};

struct ThrowLane : boss_test::BossLane {
    BehaviourFor thrower{"8003", [] { return std::make_unique<Thrower>(); }};
    ThrowLane() { g_skillEnds = 0; }
    // Throws `effect` from enemy `from` over distance `d`.
    void throw_from(EnemyBattle* from, const char* effect, int64_t d, bool turned = false) {
        from->set_action_state(ActionState::Skill);
        Record param{{"skillId", std::string(effect).substr(6, 4) + "-11"},
                     {"skillLevel", "1"},
                     {"damgPosIdx", d}};
        if (turned) param["isTurned"] = true;
        fightEffects->play_fight_effect(from, effect, param);
    }
};

} // namespace

TEST(ThrownEffects, EachLandsOnItsSlotInTheTimeOfTheBattleSpeed) {
    struct Case {
        const char* effect;
        double speed;
        double speedAfterTenFrames; // 0: kept
        int64_t from, distance;
        bool onRoleSide;
        int64_t slot;
        int least, most; // frames until the hit
    };
    // Back at its height after 2 x 90 / 300 = 0.6 s at speed 1 (36 frames).
    const Case cases[] = {
        {"Enemy_8011_11", 1, 0, 3, 3, true, 1, 35, 38},
        {"Enemy_8011_11", 2, 0, 3, 3, true, 1, 17, 20},
        {"Enemy_8011_11", 1, 2, 3, 3, true, 1, 22, 25}, // 10 at 1, then the rest twice as fast
        {"Enemy_8202_11", 2, 0, 2, 5, true, 4, 17, 20},
        {"Enemy_8213_11", 1, 0, 3, 2, false, 1, 35, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(dl::str(c.effect, " speed ", c.speed, " then ", c.speedAfterTenFrames));
        ThrowLane lane;
        lane.speed = c.speed;
        UnitBattle* target = c.onRoleSide ? static_cast<UnitBattle*>(lane.role(1, c.slot, "501"))
                                          : lane.enemy("8003", c.slot);
        target->set_armor(0);
        EnemyBattle* thrower = lane.enemy("8003", c.from);
        lane.frames(1);
        int64_t before = target->hp();
        lane.throw_from(thrower, c.effect, c.distance);
        ASSERT_EQ(thrower->hurt_roles.size(), 1u);
        int n = 0;
        while (target->hp() == before && n < 200) {
            if (c.speedAfterTenFrames > 0 && n == 10) lane.speed = c.speedAfterTenFrames;
            lane.frames(1);
            ++n;
        }
        EXPECT_GE(n, c.least);
        EXPECT_LE(n, c.most);
        EXPECT_GE(before - target->hp(), 12);
        EXPECT_EQ(lane.fightEffects->effect_count(), 0u);
        ASSERT_TRUE(lane.until_idle(thrower));
        EXPECT_EQ(g_skillEnds, 1);
    }
}

TEST(ThrownEffects, AMissLiesThreeAndAHalfSecondsAndFadesInOneAndAHalfOnTheFrameClock) {
    for (double speed : {1.0, 2.0}) {
        SCOPED_TRACE(speed);
        ThrowLane lane;
        lane.speed = speed;
        EnemyBattle* thrower = lane.enemy("8003", 1);
        lane.frames(1);
        lane.throw_from(thrower, "Enemy_8011_11", 3); // role slot 3: nobody
        EXPECT_TRUE(thrower->hurt_roles.empty());
        // Landed and fallen on within a second; then 3.5 s lying, 1.5 s fading.
        lane.seconds(1.0 + 3.5);
        ASSERT_EQ(lane.fightEffects->effect_count(), 1u);
        auto* spear = dynamic_cast<dl::CanvasItem*>(lane.fightEffects->children().front().get());
        EXPECT_GT(spear->modulate().a, 0.3);
        lane.seconds(1.6);
        EXPECT_EQ(lane.fightEffects->effect_count(), 0u);
        EXPECT_EQ(g_skillEnds, 1);
    }
}

TEST(ThrownEffects, TwoArrowsOf8202LandTogetherAndOnlyTheFirstEntrysUnitBleeds) {
    ThrowLane lane;
    RoleBattle* near = lane.role(1, 1, "501");
    RoleBattle* far = lane.role(2, 2, "501");
    // Without resistance every passive bleed takes hold.
    for (RoleBattle* r : {near, far}) {
        r->set_armor(0);
        r->buff_manage()->debuffResistance["bleed"] = 0;
    }
    EnemyBattle* thrower = lane.enemy("8003", 2);
    lane.frames(1);
    int64_t nearHp = near->hp(), farHp = far->hp();
    lane.throw_from(thrower, "Enemy_8202_11", 2); // role slot 1
    lane.fightEffects->play_fight_effect(
        thrower, "Enemy_8202_11",
        Record{{"skillId", "8202-11"}, {"skillLevel", "1"}, {"damgPosIdx", 3}}); // role slot 2
    ASSERT_EQ(thrower->hurt_roles.size(), 2u);
    lane.frames(45);
    EXPECT_EQ(lane.fightEffects->effect_count(), 0u);
    EXPECT_GE(nearHp - near->hp(), 12);
    EXPECT_GE(farHp - far->hp(), 12);
    EXPECT_TRUE(near->buff_manage()->has_buff("bleed"));
    EXPECT_FALSE(far->buff_manage()->has_buff("bleed"));
}

TEST(ThrownEffects, TheArrowsOf8213SpinInFlightAndPointAlongItAfterTheLanding) {
    ThrowLane lane;
    EnemyBattle* thrower = lane.enemy("8003", 1);
    lane.frames(1);
    lane.throw_from(thrower, "Enemy_8213_11", 4, true); // role slot 4: nobody
    auto* arrow = dynamic_cast<dl::Node2D*>(lane.fightEffects->children().front().get());
    auto* sprite = arrow->get_node_as<dl::Sprite>("Sprite");
    double r0 = sprite->rotation();
    lane.frames(6);
    // 0.1 s at 10 to 15 rad/s.
    EXPECT_GE(std::abs(sprite->rotation() - r0), 0.9);
    EXPECT_LE(std::abs(sprite->rotation() - r0), 1.6);
    lane.frames(45);
    // Lying after the fall: pointing along its last flight (down and left).
    double r = std::remainder(sprite->rotation(), 2 * M_PI);
    EXPECT_GT(std::abs(r), M_PI / 2);
    EXPECT_EQ(g_skillEnds, 1);
}

TEST(ThrownEffects, TheBleedingBottleOf107BleedsAndPullsWhatStandsInItsSlot) {
    struct Case {
        double speed;
        int64_t slot;      // the role slot aimed at
        bool occupied;     // a role stands there
        int64_t num;       // bleed layers
        int least, most;   // frames until the landing
        int64_t slotAfter; // where the role stands at the end
    };
    // Back at its height after 2 x 90 / 200 = 0.9 s at speed 1 (54 frames).
    const Case cases[] = {
        {1, 4, true, 3, 53, 56, 2},  {2, 4, true, 3, 26, 29, 2},
        {1, 2, true, 2, 53, 56, 1}, // pulled to slot max(1, 0)
        {1, 4, true, 0, 53, 56, 4}, // no layers: nothing on it
        {1, 3, false, 3, 53, 56, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(dl::str("speed ", c.speed, " slot ", c.slot, " num ", c.num));
        ThrowLane lane;
        lane.speed = c.speed;
        RoleBattle* target = c.occupied ? lane.role(1, c.slot, "501") : nullptr;
        if (target)
            for (const char* k : {"bleed", "displacement"})
                target->buff_manage()->debuffResistance[k] = 0;
        EnemyBattle* thrower = lane.enemy("8003", 2);
        lane.frames(1);
        thrower->set_action_state(ActionState::Skill);
        lane.fightEffects->play_fight_effect(
            thrower, "Role_107_12",
            Record{{"toPosIdx", c.slot}, {"isEnemy", false}, {"isTurned", true}, {"num", c.num}});
        int n = 0;
        while (lane.fightEffects->effect_count() > 0 && n < 200) {
            lane.frames(1);
            ++n;
        }
        EXPECT_GE(n, c.least);
        EXPECT_LE(n, c.most);
        ASSERT_TRUE(lane.until_idle(thrower));
        EXPECT_EQ(g_skillEnds, 1) << "the landing ends the skill";
        if (!target) continue;
        EXPECT_EQ(target->buff_manage()->has_buff("bleed"), c.num > 0);
        lane.seconds(1.0);
        EXPECT_EQ(target->posIdx, c.slotAfter);
    }
}

TEST(ThrownEffects, EveryBleedingBottleEndsTheSkillAndNoneFliesWithoutAThrower) {
    ThrowLane lane;
    RoleBattle* near = lane.role(1, 1, "501");
    RoleBattle* far = lane.role(2, 3, "501");
    for (RoleBattle* r : {near, far})
        r->buff_manage()->debuffResistance["bleed"] = 0;
    EnemyBattle* thrower = lane.enemy("8003", 1);
    lane.frames(1);
    thrower->set_action_state(ActionState::Skill);
    for (int64_t slot : {1, 3})
        lane.fightEffects->play_fight_effect(
            thrower, "Role_107_12", Record{{"toPosIdx", slot}, {"isEnemy", false}, {"num", 2}});
    lane.frames(60);
    EXPECT_EQ(lane.fightEffects->effect_count(), 0u);
    ASSERT_TRUE(lane.until_idle(thrower));
    EXPECT_EQ(g_skillEnds, 1) << "one skill, ended once";
    for (RoleBattle* r : {near, far})
        EXPECT_TRUE(r->buff_manage()->has_buff("bleed"));

    LogCapture log;
    lane.fightEffects->play_fight_effect(nullptr, "Role_107_12",
                                         Record{{"toPosIdx", 1}, {"isEnemy", false}, {"num", 2}});
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "[Role_107_12] 未找到 selfNode"));
    EXPECT_EQ(lane.fightEffects->effect_count(), 0u);
}
