// Boss 8941 and its towers, and the static objects of the lane: the boss's
// choice of skill from the lane (a table), the beam's aim, waits and costs,
// the stun when a tower falls, the story defeat by run record (a table), and
// what static objects take, never do and leave; on a headless lane with a
// clock the test moves and a seeded source.

#include <gtest/gtest.h>

#include "Components/Dialog/MessageBox.h"
#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scenes/Battle/Weather/WeatherPanel.h"
#include "Scripts/Global/DataManager.h"
#include "engine/render/sprite.h"
#include "tests/support/boss_lane_fixture.h"
#include "tests/support/flow_service.h"

using boss_test::BossLane;
using dl::Record;

namespace {

// The cast is to a reference, so a unit whose behaviour is of another kind throws std::bad_cast
// here instead of handing back a null to be read later.
EnemyBehaviour& behaviour_of(UnitBattle* u) {
    return dynamic_cast<EnemyBehaviour&>(*u->behaviour());
}

// The fallback "?" keeps a missing entry apart from "", the value the tests expect once a skill
// has been cast or withdrawn.
std::string used(UnitBattle* boss) {
    return dl::rec_str(boss->behaviour()->privateData, "has_used_skill_id", "?");
}

// The name must be that of a Sprite under the boss's behaviour, since the node found is used
// directly.
bool badge(UnitBattle* boss, const char* name) {
    return boss->behaviour()->get_node_as<dl::Sprite>(name)->visible();
}

// The boss room: the sun tower in 1-2, the boss in 3, the moon tower in 4-5.
struct TowerLane : BossLane {
    // Made under the battle and also set as ports.weather, so the storms a test puts in this
    // panel's lists are the ones reachable through the lane's ports.
    WeatherPanel* weather;
    // Stays null when the lane is built without the sun tower; the same holds for moon.
    EnemyBattle* sun = nullptr;
    EnemyBattle* boss = nullptr;
    EnemyBattle* moon = nullptr;
    // The towers are optional because the boss's choice of skill and the width of its beam depend
    // on them. The lane is left with the boss at 0 sp, below the cost of either skill, so nothing
    // is announced until a test asks for it.
    explicit TowerLane(bool withSun = true, bool withMoon = true) {
        weather = battle->make_child<WeatherPanel>();
        ports.weather = weather;
        if (withSun) sun = enemy("9004", 1);
        boss = enemy("8941", 3);
        if (withMoon) moon = enemy("9005", 4);
        frames(1);
        // The sp is set to 0 after this call, so it is 0 whatever the start data gave the boss.
        boss->init_fight_start_data();
        boss->set_sp(0);
        frames(1);
    }
    // The boss's announcement with enough sp for both skills.
    std::string announce() {
        // 100 covers the barrage's 30 and the beam's 26, so the choice rests on the lane alone.
        // The frame that follows lets the boss make it.
        boss->set_sp(100);
        frames(1);
        return used(boss);
    }
};

} // namespace

// The beam is chosen when the sun tower is missing or a storm is already announced, and the
// barrage otherwise. A fresh lane for each row keeps one choice from influencing the next.
TEST(Boss8941, ItChoosesTheBarrageOrTheBeamFromTheTowersAndTheStormsOnTheLane) {
    struct Case {
        const char* name;
        bool sun;
        const char* storm; // "" none, "laid" (scheduled), "announced"
        const char* skill;
    };
    // The second and third rows use the same storm and differ only in the list that holds it: in
    // battleWeatherList it does not change the choice, in waitTriggleWeatherList it turns the
    // barrage into the beam.
    const Case cases[] = {
        {"sun tower, no storm", true, "", "8941-11"},
        {"storms laid but not yet announced", true, "laid", "8941-11"},
        {"a storm announced", true, "announced", "8941-12"},
        {"no sun tower", false, "", "8941-12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TowerLane lane(c.sun);
        lane.role(1, 2);
        std::string storm = c.storm;
        // The entry goes straight into a list, past the panel's own announcing, so no arrow is
        // added for it.
        Record entry{{"type", "firestore"}, {"level", 3}, {"posi", 2}, {"isEnemy", false}};
        if (storm == "laid") lane.weather->battleWeatherList.push_back(entry);
        if (storm == "announced") lane.weather->waitTriggleWeatherList.push_back(entry);
        EXPECT_EQ(lane.announce(), c.skill);
        EXPECT_EQ(lane.boss->message_box()->msgBoxState(), "open");
        // Announcing the beam adds one warning arrow under its id; announcing the barrage adds
        // none under that id.
        EXPECT_EQ(lane.ports.added("8941-12"), std::string(c.skill) == "8941-12" ? 1u : 0u);
    }
}

// The beam starts at a role's slot but is pulled back so that it ends on slot 5 at the latest.
// With the moon tower it covers three slots: a role in 5 gives 3, 4, 5. Without the tower it
// covers two: the same role gives 4, 5, while a role in 2 gives 2, 3.
TEST(Boss8941, TheBeamIsAimedAtALivingRoleAndHeldOnTheLane) {
    struct Case {
        const char* name;
        bool moon;
        std::vector<int64_t> roles;
        // The line the ports write for an added arrow: the skill, its target slots and its
        // duration, which equals the beam's wait of 1.5 before the cast.
        const char* arrow;
    };
    const Case cases[] = {
        {"moon tower: three slots from 3 at most",
         true,
         {5},
         "add 8941-12 front-role-3,front-role-4,front-role-5 1.5"},
        {"no moon tower: two slots from 4 at most",
         false,
         {5},
         "add 8941-12 front-role-4,front-role-5 1.5"},
        {"a role in slot 2", false, {2}, "add 8941-12 front-role-2,front-role-3 1.5"},
        {"nobody: from slot 1", true, {}, "add 8941-12 front-role-1,front-role-2,front-role-3 1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // There is no sun tower in any row, so the boss announces the beam whatever else stands on
        // the lane.
        TowerLane lane(false, c.moon);
        // A tower that was never placed cannot fall, and it is the fall that hides a badge, so the
        // moon badge is hidden by hand to match a lane that has lost its moon tower.
        if (!c.moon)
            lane.boss->behaviour()->get_node_as<dl::Sprite>("SpriteMoon")->set_visible(false);
        for (int64_t s : c.roles)
            lane.role(s, s);
        EXPECT_EQ(lane.announce(), "8941-12");
        std::vector<std::string> added;
        // rfind with position 0 is a prefix test, so other arrow lines are passed over. The
        // comparison below then demands exactly one added arrow.
        for (const std::string& a : lane.ports.arrows)
            if (a.rfind("add ", 0) == 0) added.push_back(a);
        EXPECT_EQ(added, std::vector<std::string>{c.arrow});
    }
}

// The wait runs on battle time from the announcement. Announced at 2, the barrage is not queued at
// 2.49 and is queued at 2.5; the beam is not queued at 3.49 and is queued at 3.5.
TEST(Boss8941, EachSkillIsCastAfterItsWaitForItsCostAndWithdrawnWithoutTheSp) {
    struct Case {
        bool sun;
        const char* skill;
        double wait;
        int64_t cost;
    };
    for (const Case& c : {Case{true, "8941-11", 0.5, 30}, Case{false, "8941-12", 1.5, 26}}) {
        SCOPED_TRACE(c.skill);
        TowerLane lane(c.sun);
        lane.role(1, 1);
        // The clock starts at 2 and not at 0 so that a wait wrongly counted from the fight's start
        // would already be over and queue the command too early.
        lane.clock.now = 2;
        EXPECT_EQ(lane.announce(), c.skill);
        lane.clock.now = 2 + c.wait - 0.01;
        lane.frames(1);
        EXPECT_TRUE(lane.clock.cmds.empty());
        lane.clock.now = 2 + c.wait;
        lane.frames(1);
        ASSERT_EQ(lane.clock.cmds.size(), 1u);
        EXPECT_EQ(lane.clock.cmds[0].skillId, c.skill);
        EXPECT_EQ(lane.clock.cmds[0].posIdx, -1);
        // The cost is paid when the command is queued: 70 sp are left after the barrage, 74 after
        // the beam. The announced id and the message box are cleared in the same frame.
        EXPECT_EQ(lane.boss->sp(), 100 - c.cost);
        EXPECT_EQ(used(lane.boss), "");
        EXPECT_EQ(lane.boss->message_box()->msgBoxState(), "close");
        // Withdrawn: the next announcement falls back when the sp drops.
        behaviour_of(lane.boss).isSkilling = false;
        // The 70 or 74 sp left still pay for the same skill, so one frame is enough for it to be
        // announced again.
        lane.frames(1);
        EXPECT_EQ(used(lane.boss), c.skill);
        // One sp short of the cost: 29 or 25. Although 29 would pay for the beam, the barrage's
        // withdrawal leaves nothing announced in this frame.
        lane.boss->set_sp(c.cost - 1);
        lane.frames(1);
        EXPECT_EQ(used(lane.boss), "");
        EXPECT_EQ(behaviour_of(lane.boss).skillWaitTime, 0.0);
    }
}

// Both skills are cast directly, without an announcement or a wait, so only their effects are
// tested here.
TEST(Boss8941, ItsSkillsLayTheBarrageOrBeamAndMoveItToAnotherOddSlot) {
    TowerLane lane(false, true);
    std::vector<RoleBattle*> roles;
    for (int64_t s = 1; s <= 4; ++s) {
        roles.push_back(lane.role(s, s, "501"));
        // Without armour the whole damage shows in hp.
        roles.back()->set_armor(0);
    }
    // The barrage: three level-3 fire storms of one pattern on role slots.
    lane.boss->role_to_skill("8941-11", "1", -1, false);
    ASSERT_TRUE(lane.until_idle(lane.boss));
    ASSERT_EQ(lane.weather->battleWeatherList.size(), 3u);
    for (const Record& e : lane.weather->battleWeatherList) {
        EXPECT_EQ(e["type"], "firestore");
        EXPECT_EQ(e["level"], 3);
        EXPECT_EQ(e["isEnemy"], false);
    }
    // The boss stands in slot 3, so the other odd slots it may move to are 1 and 5.
    EXPECT_EQ(lane.clock.displacements,
              std::vector<std::string>{dl::str(lane.boss->unit_id(), " [1,5] 999")});
    // The beam over the aimed slots, with the moon tower: 28 each.
    lane.boss->behaviour()->privateData["skill_8941_12_damg_front_cache"] = 2;
    // The hp is read after the barrage has finished, so the differences below belong to the beam
    // alone.
    std::vector<int64_t> before;
    for (RoleBattle* r : roles)
        before.push_back(r->hp());
    lane.boss->role_to_skill("8941-12", "1", -1, false);
    ASSERT_TRUE(lane.until_idle(lane.boss));
    // The beam's first slot was set to 2 by hand, and with the moon tower it covers 2 to 4. The
    // role in slot 1 is outside it and loses nothing.
    EXPECT_EQ(before[0] - roles[0]->hp(), 0);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(before[i] - roles[i]->hp(), 28) << "slot " << i + 1;
    // One shake in all, counted over both skills.
    EXPECT_EQ(lane.effectPorts.shakes, 1);
    EXPECT_FALSE(behaviour_of(lane.boss).isSkilling);
}

// Both towers stand at first and no storm is announced, so the barrage is what the boss has
// announced in both rows. Its 30 sp are lost whichever tower falls, which leaves 100 - 30 = 70.
TEST(Boss8941, ATowersFallHoldsTheBossCostsItsAnnouncedSkillHidesItsBadgeAndStunsIt) {
    struct Case {
        const char* tower;
        const char* badgeGone;
        const char* badgeKept;
    };
    for (const Case& c :
         {Case{"9004", "SpriteSon", "SpriteMoon"}, Case{"9005", "SpriteMoon", "SpriteSon"}}) {
        SCOPED_TRACE(c.tower);
        TowerLane lane;
        lane.role(1, 1);
        EXPECT_EQ(lane.announce(), "8941-11");
        EnemyBattle* tower = std::string(c.tower) == "9004" ? lane.sun : lane.moon;
        // Read while the tower still stands, because the unit is gone from the lane by the time
        // its picture is checked. The picture lies at the unit's x plus the offset of its sprite.
        double towerX = tower->position().x + tower->behaviour()->sprite()->position().x;
        tower->set_hp(0);
        lane.frames(6);
        EXPECT_EQ(lane.boss->state(), ActionState::Wait);
        // The tower's clip ends: the boss plays "Hurt", loses the barrage's
        // 30 sp and falls asleep for 1.1 battle seconds.
        bool slept = false;
        // Stops on the first frame of sleep, and after 120 frames at the latest, so a boss that
        // never sleeps fails the assertion instead of hanging the test.
        for (int i = 0; i < 120 && !slept; ++i) {
            lane.frames(1);
            slept = lane.boss->state() == ActionState::Sleep;
        }
        ASSERT_TRUE(slept);
        EXPECT_EQ(lane.boss->sp(), 70);
        EXPECT_DOUBLE_EQ(lane.boss->buff_manage()->buff_time("sleep"), 1.1);
        EXPECT_FALSE(badge(lane.boss, c.badgeGone));
        EXPECT_TRUE(badge(lane.boss, c.badgeKept));
        ASSERT_EQ(lane.ports.groundProps.size(), 1u);
        EXPECT_EQ(lane.ports.groundProps[0],
                  dl::str("Assets/Images/Battle/Enemy/", c.tower, "/icon-died.png ", towerX));
        EXPECT_EQ(lane.mth.find_role_by_professionid(*lane.container, c.tower), nullptr);
        // The timeline runs the sleep down: the boss wakes.
        lane.boss->reduce_buff_time("phy", 1.1);
        lane.frames(2);
        EXPECT_EQ(lane.boss->state(), ActionState::Idle);
    }
}

// The boss must already be dead when the tower falls: the waiting, hurt and sleep that a fall
// causes in a living boss must not replace its Died state.
TEST(Boss8941, ATowerFallingWhileTheBossDiesOnlyLeavesItsPicture) {
    TowerLane lane;
    lane.role(1, 1);
    lane.boss->set_hp(0);
    lane.frames(2);
    ASSERT_TRUE(lane.boss->is_died());
    lane.sun->set_hp(0);
    // Six frames are enough for a fall to reach a living boss in the test above, so an unchanged
    // state here shows that it was ignored.
    lane.frames(6);
    EXPECT_TRUE(lane.boss->is_died());
    lane.frames(60);
    ASSERT_FALSE(lane.ports.groundProps.empty());
    // Only the path is looked for, since the x that follows it does not matter here.
    EXPECT_NE(lane.ports.groundProps.back().find("9004/icon-died.png"), std::string::npos);
}

// The story defeat needs task source 4004 and a route such as 1953. It queues a room command and
// holds back the success until the room's custom function has run, whereas an ordinary defeat
// reports success by itself.
TEST(Boss8941, ItsDefeatIsTheStoryDefeatOnlyInAnEarlyCarriageRun) {
    struct Case {
        const char* name;
        const char* taskSource;
        Record routes;
        bool story;
    };
    // 1953 and 1954 stand on either side of the limit. The last row has a lower route, 1951, but
    // another task source, and so stays an ordinary defeat.
    const Case cases[] = {
        {"carriage route 1953", "4004", Record::array({{{"id", "1953"}}}), true},
        {"carriage route 1954", "4004", Record::array({{{"id", "1954"}}}), false},
        {"no carriage routes", "4004", Record::array(), false},
        {"the task board", "4003", Record::array({{{"id", "1951"}}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::FlowService flow;
        DataManager dm;
        services().data = &dm;
        services().flow = flow.get();
        // The routes are stored under "4004" in all rows, so in the last one it is the task source
        // and not a lack of routes that rules out the story.
        dm.game_data = Record{{"4004", c.routes},
                              {"battleData", {{"taskSource", c.taskSource}}},
                              {"battleEndRewarsList", {{"map", 0}}}};
        {
            // The lane has a block of its own so that it is destroyed while the services still
            // point to living objects.
            TowerLane lane;
            lane.ports.run = Record{{"taskSource", c.taskSource}};
            lane.role(1, 1);
            lane.boss->set_hp(0);
            lane.frames(60);
            EXPECT_EQ(
                lane.ports.roomCmds,
                c.story
                    ? std::vector<std::string>{"PausedFight,PlayDialogue,PlayCustomFunc 0.5 func"}
                    : std::vector<std::string>{});
            // The story defeat leaves the boss lying dead until the room's
            // custom function; the towers still stand and do not count.
            EXPECT_EQ(lane.mth.find_role_by_professionid(*lane.container, "8941") != nullptr,
                      c.story);
            EXPECT_EQ(lane.ports.successes, c.story ? 0 : 1);
            if (c.story) {
                ASSERT_EQ(lane.ports.customFuncs.size(), 1u);
                // The test plays the room's part. Only after this call is the boss taken off the
                // lane and the success reported.
                lane.ports.customFuncs[0]->call_op("play_custom_room_func");
                lane.frames(2);
                EXPECT_EQ(lane.mth.find_role_by_professionid(*lane.container, "8941"), nullptr);
                EXPECT_EQ(lane.ports.successes, 1);
            }
            EXPECT_EQ(dm.game_data["battleEndRewarsList"]["map"], c.story ? 1 : 0);
        }
        // dm and flow end with this pass of the loop, so the global services must let go of them
        // first.
        services().data = nullptr;
        services().flow = nullptr;
    }
}

// A slime in slot 3 stays alive throughout, so the loss of the object can be told apart from the
// end of the fight.
TEST(StaticObjects, TheyFillTwoSlotsNeverActOrSpeakResistDebuffsAndLeaveTheirPicture) {
    for (const char* id : {"9001", "9002", "9004", "9005"}) {
        SCOPED_TRACE(id);
        BossLane lane;
        RoleBattle* role = lane.role(1, 1);
        EnemyBattle* object = lane.enemy(id, 1);
        EnemyBattle* slime = lane.enemy("8003", 3);
        lane.frames(1);
        EXPECT_TRUE(object->isStaticProp);
        // The object's second slot is answered by a separate unit marked isBigChild.
        UnitBattle* second = lane.mth.get_real_pos_idx_role(*lane.container, true, 2);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(second->isBigChild);
        EXPECT_EQ(lane.mth.get_role_real_frist_pos(*lane.container, true), object);
        // Its turn never comes, and a turn handed to it does nothing.
        object->role_to_attack();
        lane.frames(30);
        EXPECT_TRUE(object->hurt_roles.empty());
        EXPECT_EQ(object->state(), ActionState::Attack);
        // Nothing ends the turn that was handed to it, so the state is put back by hand before the
        // speech check.
        object->set_action_state(ActionState::Idle);
        object->to_execute_talk_hook("hurtRole");
        EXPECT_EQ(object->message_box()->msgBoxState(), "close");
        // A passive add of 100 would be sure to hold against resistance 0, so its failure comes
        // from the object's own resistance.
        object->role_buff_add(role, "slow", 3, 0, true, 100);
        EXPECT_FALSE(object->buff_manage()->has_buff("slow"));
        // Destroyed: its picture stays, its second slot is free again.
        double x = object->position().x + object->behaviour()->sprite()->position().x;
        object->set_hp(0);
        lane.frames(60);
        EXPECT_EQ(lane.mth.get_real_pos_idx_role(*lane.container, true, 2), nullptr);
        // The ids have equal length, so comparing them as strings orders them as numbers: 9004 and
        // 9005 leave icon-died.png, 9001 and 9002 icon.png.
        std::string picture = std::string(id) >= "9004" ? "icon-died.png" : "icon.png";
        EXPECT_EQ(lane.ports.groundProps,
                  std::vector<std::string>{
                      dl::str("Assets/Images/Battle/Enemy/", id, "/", picture, " ", x)});
        EXPECT_EQ(lane.ports.successes, 0);
        EXPECT_FALSE(slime->is_died());
    }
}

// Static objects do not keep a fight going: with the slime dead, success is reported once although
// two objects still stand.
TEST(StaticObjects, TheLastRegularEnemysDeathWinsAndStandingObjectsBecomeTheirPictures) {
    BossLane lane;
    lane.role(1, 1);
    EnemyBattle* boulder = lane.enemy("9001", 1);
    EnemyBattle* tower = lane.enemy("9004", 4);
    EnemyBattle* slime = lane.enemy("8003", 3);
    lane.frames(1);
    lane.container->begin_fight();
    // Both places are read before the objects are cleared away.
    double bx = boulder->position().x + boulder->behaviour()->sprite()->position().x;
    double tx = tower->position().x + tower->behaviour()->sprite()->position().x;
    slime->set_hp(0);
    lane.frames(60);
    EXPECT_EQ(lane.ports.successes, 1);
    // What the room does with the success.
    lane.container->clear_all_static_role();
    // The tower leaves icon.png here and not icon-died.png, because it was still standing when it
    // was cleared.
    EXPECT_EQ(lane.ports.groundProps,
              (std::vector<std::string>{dl::str("Assets/Images/Battle/Enemy/9001/icon.png ", bx),
                                        dl::str("Assets/Images/Battle/Enemy/9004/icon.png ", tx)}));
}
