// The enemies outside the families: the captive 8601 of the rescue room
// (its rescue when the boulder falls, its failure however it dies), the
// five-spear goblin 8602 (its two skills, one announcement at a time, the
// spears thrown where it stands) and the plain attacker 8603, on a headless
// lane with a fixed frame time and the seeded source.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Components/Dialog/MessageBox.h"
#include "Scenes/Battle/Enemy/EnemyBehaviours.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "engine/animation/animation.h"
#include "engine/render/sprite.h"
#include "tests/support/kind_lane_fixture.h"
#include "tests/support/log_capture.h"

using dl::Record;
using kind_test::behaviour_of;
using kind_test::used_skill;

namespace {

// The room's answers recorded: commands put first, the event's next page,
// the fight's success.
struct RescuePorts : kind_test::KindPorts {
    std::vector<std::string> roomCmds;
    std::vector<std::string> eventPages;
    int successes = 0;
    // Writes one entry per call: the commands joined by commas, a space, the wait time, and "
    // func" if a node was passed. Three commands with a wait of 1.8 give
    // "PausedFight,PlayDialogue,ContinueFight 1.8".
    void put_room_cmds_first(const std::vector<std::string>& cmds, dl::Node* customFunc,
                             double waitTime) override {
        std::string list;
        for (const auto& c : cmds)
            list += (list.empty() ? "" : ",") + c;
        roomCmds.push_back(dl::str(list, " ", waitTime, customFunc ? " func" : ""));
    }
    // Answers true whatever the page is, and keeps repeated pages, so a page set twice would show
    // as two entries.
    bool set_event_reopen_go_next(const std::string& page) override {
        eventPages.push_back(page);
        return true;
    }
    // Counts instead of ending anything, so a fight won twice would show as 2.
    void handle_fight_success() override { ++successes; }
};

// A lane whose container talks to `room` instead of the ports of the base, so the tests read
// arrows, midway arrivals and room commands from `room`.
struct SpecialLane : kind_test::KindLane {
    RescuePorts room;
    // The base has already built the roads, the weather and the container. They are handed to
    // `room` before the container gets its address, so that a call through the ports finds them
    // set.
    SpecialLane() {
        room.roads = roads;
        room.weather = weather;
        room.lane = this;
        container->set_unit_ports(&room);
    }
    // Frames while the unit is alive (at most `limit`).
    void until_died(UnitBattle* u, int limit = 600) {
        // Returns quietly when the limit is reached, so a caller that depends on the death has to
        // check is_died() afterwards.
        for (int i = 0; i < limit && !u->is_died(); ++i)
            frames(1);
    }
    // Keeps the records that begin with "add " and joins them with " | "; other arrow records are
    // dropped. Comparing with a single entry therefore also proves that the arrows were added just
    // once.
    std::string arrows_added() const {
        std::string out;
        for (const auto& a : room.arrows)
            if (a.rfind("add ", 0) == 0) out += (out.empty() ? "" : " | ") + a;
        return out;
    }
};

// A flag that was never written reads as false, the same as one written false.
bool private_flag(UnitBattle* u, const char* key) {
    return dl::rec_bool(u->behaviour()->privateData, key, false);
}

} // namespace

// ---------------- 8601 ----------------

TEST(Captive8601, EveryTurnCostsItSevenHpAndTheFourthKillsIt) {
    // The captive starts with 25 hp, and each of its own turns takes 7: 25, 18, 11, 4. The fourth
    // takes more than is left. The boulder stands throughout, so this death is no rescue and
    // isSalved stays false.
    SpecialLane lane;
    lane.roles_at({1});
    EnemyBattle* boulder = lane.enemy("9001", 1);
    EnemyBattle* captive = lane.enemy("8601", 3);
    lane.frames(2);
    const double x = captive->position().x;
    for (int64_t hpLeft : {18, 11, 4}) {
        ASSERT_TRUE(lane.run_attack(captive));
        EXPECT_EQ(captive->hp(), hpLeft);
        EXPECT_DOUBLE_EQ(captive->position().x, x) << "it strikes where it stands";
    }
    EXPECT_EQ(lane.container->units().front()->hp(), lane.container->units().front()->max_hp())
        << "the party is never hit";
    // This turn ends in death, so it is started directly and followed frame by frame instead of
    // being run as a complete attack.
    captive->role_to_attack();
    lane.until_died(captive);
    EXPECT_TRUE(captive->is_died());
    EXPECT_FALSE(boulder->is_died());
    EXPECT_FALSE(private_flag(captive, "isSalved"));
}

// Two ways to lose the boulder and two ways to lose the captive. The captive ends up dead in all
// four, so death alone does not tell a rescue from a failure; isSalved and the calls recorded by
// `room` do.
TEST(Captive8601, TheFightIsWonWhenTheBoulderFallsAndGoesOnWithGoblinsWhenTheCaptiveDies) {
    struct Case {
        const char* name;
        // "boulder broken", "boulder gone" (a ground picture), "own turns",
        // "party's hit"
        const char* first;
        bool rescued;
    };
    const Case cases[] = {
        {"the boulder is broken", "boulder broken", true},
        {"the boulder becomes a ground picture", "boulder gone", true},
        {"the captive's own turns kill it", "own turns", false},
        {"the party kills the captive", "party's hit", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpecialLane lane;
        lane.roles_at({1, 2});
        EnemyBattle* boulder = lane.enemy("9001", 1);
        EnemyBattle* captive = lane.enemy("8601", 3);
        lane.frames(2);
        ASSERT_EQ(captive->state(), ActionState::Idle) << "the boulder stands: nothing happens";
        const std::string what = c.first;
        if (what == "boulder broken") {
            // More damage than the boulder can take, so it dies by injury.
            boulder->role_injured(140, 0, 1, false);
        } else if (what == "boulder gone") {
            // The boulder leaves as an obstacle without being injured, and this has to count as a
            // rescue as well.
            boulder->handle_static_to_ground_prop();
        } else if (what == "own turns") {
            // Three turns bring the captive from 25 to 4 hp; the fourth, started below, kills it.
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(lane.run_attack(captive));
            captive->role_to_attack();
        } else {
            // Exactly the captive's full hp, so one hit from the party is enough.
            captive->role_injured(25, 0, 1, false);
        }
        if (c.rescued) {
            // The boulder's death clip, then the watch: "Wait" holds the fight.
            for (int i = 0; i < 120 && captive->state() != ActionState::Wait; ++i)
                lane.frames(1);
            // The loop above also ends at its cap, so the state is checked before anything is read
            // from the clip.
            ASSERT_EQ(captive->state(), ActionState::Wait);
            EXPECT_EQ(captive->behaviour()->player()->current_animation(), "SalvedSuccess");
            EXPECT_TRUE(private_flag(captive, "is_handled_9001_died"));
            EXPECT_EQ(lane.room.successes, 0) << "won only at the end of the clip";
        }
        lane.until_died(captive);
        ASSERT_TRUE(captive->is_died());
        EXPECT_EQ(private_flag(captive, "isSalved"), c.rescued);
        // The death clip ends and the unit leaves the lane.
        lane.frames(60);
        // A rescue wins the fight once, a failure not at all.
        EXPECT_EQ(lane.room.successes, c.rescued ? 1 : 0);
        if (c.rescued) {
            EXPECT_TRUE(lane.room.roomCmds.empty());
            EXPECT_TRUE(lane.room.midway.empty());
            EXPECT_TRUE(lane.room.eventPages.empty());
            // What follows belongs to the failure: the event's next page, the pause with its
            // dialogue, and the goblins.
            continue;
        }
        EXPECT_FALSE(boulder->is_died());
        EXPECT_EQ(lane.room.eventPages, std::vector<std::string>{"3"});
        EXPECT_EQ(lane.room.roomCmds,
                  std::vector<std::string>{"PausedFight,PlayDialogue,ContinueFight 1.8"});
        // Two goblins come as support, one of them on slot 3, where the captive stood.
        EXPECT_EQ(lane.room.midway, (std::vector<std::string>{"8011@3 support", "8011@4 support"}));
        // The captive's death wins nothing; the goblins are still to beat.
        EXPECT_FALSE(lane.container->fight_ended());
    }
}

// is_handled_9001_died keeps the watch from firing again, and isSalved separates this death from a
// failure. Without the first the fight could be won twice; without the second a rescue would still
// bring the goblins.
TEST(Captive8601, TheWatchFiresOnceAndTheRescuedCaptivesDeathCallsNoGoblins) {
    SpecialLane lane;
    lane.roles_at({1});
    EnemyBattle* boulder = lane.enemy("9001", 1);
    EnemyBattle* captive = lane.enemy("8601", 3);
    lane.frames(2);
    boulder->role_injured(200, 0, 1, false);
    lane.until_died(captive);
    lane.frames(60);
    EXPECT_EQ(lane.room.successes, 1);
    // A second boulder falling later changes nothing.
    EnemyBattle* second = lane.enemy("9001", 1);
    // Falls after the captive has left the lane, so the success count has to stay at 1.
    second->role_injured(200, 0, 1, false);
    lane.frames(120);
    EXPECT_EQ(lane.room.successes, 1);
    EXPECT_TRUE(lane.room.midway.empty());
}

// ---------------- 8602 ----------------

TEST(Goblin8602, ItsAttackIsThrownInPlaceAndGivesItThirtySp) {
    SpecialLane lane;
    lane.roles_at({1, 2});
    EnemyBattle* goblin = lane.enemy("8602", 1);
    lane.frames(2);
    // Starting from zero makes the 30 sp gained by one attack readable as the final value.
    goblin->set_sp(0);
    const double x = goblin->position().x;
    const int64_t before = lane.container->units().front()->hp();
    goblin->role_to_attack();
    // Watched on every frame, because a goblin that stepped forward and came back would look
    // unmoved at the end. Differences up to 2 are tolerated.
    bool moved = false;
    for (int i = 0; i < 300 && goblin->state() != ActionState::Idle; ++i) {
        lane.frames(1);
        moved = moved || std::abs(goblin->position().x - x) > 2;
    }
    EXPECT_FALSE(moved) << "it stays put";
    EXPECT_EQ(goblin->sp(), 30);
    EXPECT_EQ(lane.container->units().front()->hp(), before);
}

// Half hp is inclusive: at 51 of 100 the single spear is chosen, at 50 the five. The single spear
// needs sp, so 10 is too little, and it costs 20; the five spears ask for none and cost none.
// Aiming from slot 1 at the role on slot 3 gives the arrow front-role-3, while the five cover
// front-role-1 to front-role-5.
TEST(Goblin8602, OneSkillIsAnnouncedAtATimeAndTheFiveSpearsOnlyAtHalfHp) {
    struct Case {
        const char* name;
        int64_t hp, sp;
        const char* announced; // at the first decision
        const char* arrows;
    };
    // From slot 1, with the one role on slot 3.
    const Case cases[] = {
        {"full hp: the single spear", 100, 40, "8602-11", "add 8011-11 front-role-3 1.5 0.25"},
        {"51 hp: still the single spear", 51, 40, "8602-11", "add 8011-11 front-role-3 1.5 0.25"},
        {"full hp without sp: nothing", 100, 10, "", ""},
        {"50 hp: the five spears", 50, 40, "8602-12",
         "add 8011-11 front-role-1 front-role-2 front-role-3 front-role-4 front-role-5 1.5 0.25"},
        {"50 hp and no sp: the five spears all the same", 50, 0, "8602-12",
         "add 8011-11 front-role-1 front-role-2 front-role-3 front-role-4 front-role-5 1.5 0.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpecialLane lane;
        lane.roles_at({3});
        EnemyBattle* goblin = lane.enemy("8602", 1);
        goblin->set_hp(c.hp);
        goblin->set_sp(c.sp);
        // Drops whatever was recorded while the lane was set up, so that only the decision's
        // arrows are compared.
        lane.room.arrows.clear();
        lane.decide_at(1.0);
        EXPECT_EQ(used_skill(goblin), c.announced);
        EXPECT_EQ(lane.arrows_added(), c.arrows);
        if (std::string(c.announced).empty()) {
            // With nothing announced, no wait may have been started either.
            EXPECT_EQ(behaviour_of(goblin).skillWaitTime, 0);
            continue;
        }
        EXPECT_EQ(goblin->message_box()->msgBoxState(), "open");
        // The wait: nothing more before 1.5 s; then the command and the cost.
        lane.decide_at(2.4);
        EXPECT_TRUE(lane.clock.cmds.empty());
        // The announcement at 1.0 plus the wait of 1.5 s gives 2.5, which is why 2.4 was still too
        // early.
        lane.decide_at(2.5);
        ASSERT_EQ(lane.clock.cmds.size(), 1u);
        EXPECT_EQ(lane.clock.cmds[0].skillId, c.announced);
        EXPECT_EQ(lane.clock.cmds[0].posIdx, -1);
        EXPECT_FALSE(lane.clock.cmds[0].skIsEnemy);
        // The sp is taken when the command is queued, not when the skill is announced: 40 becomes
        // 20 for the single spear, and the five leave it as it was.
        EXPECT_EQ(goblin->sp(), c.sp - (std::string(c.announced) == "8602-11" ? 20 : 0));
        EXPECT_EQ(used_skill(goblin), "");
        EXPECT_EQ(goblin->message_box()->msgBoxState(), "close");
        // While it is queued nothing else is announced.
        lane.decide_at(5.0, 3);
        // Nothing runs the queued command in this test, so it stays pending, and a pending command
        // blocks the next announcement.
        EXPECT_EQ(lane.clock.cmds.size(), 1u);
        EXPECT_EQ(used_skill(goblin), "");
    }
}

// The choice is made at the announcement and kept through the wait, even if the hp falls into the
// range of the five spears. Two things free the goblin to choose again: the spear has been thrown,
// or it was withdrawn for lack of sp.
TEST(Goblin8602, AnAnnouncedSingleSpearIsThrownBeforeTheFiveAreAnnounced) {
    SpecialLane lane;
    lane.roles_at({1, 2});
    EnemyBattle* goblin = lane.enemy("8602", 1);
    goblin->set_sp(40);
    lane.decide_at(1.0);
    ASSERT_EQ(used_skill(goblin), "8602-11");
    // Its hp drops to half during the wait: the single spear stays announced.
    goblin->set_hp(40);
    lane.decide_at(1.5, 2);
    EXPECT_EQ(used_skill(goblin), "8602-11");
    lane.decide_at(2.5);
    ASSERT_EQ(lane.clock.cmds.size(), 1u);
    EXPECT_EQ(lane.clock.cmds[0].skillId, "8602-11");
    // Thrown and back: then the five spears, whatever its sp.
    ASSERT_TRUE(lane.run_skill(goblin, "8602-11"));
    // No sp left, to show that the five spears depend on hp alone.
    goblin->set_sp(0);
    lane.decide_at(3.0);
    EXPECT_EQ(used_skill(goblin), "8602-12");
    // A withdrawn single spear (lacking sp) also clears the way.
    SpecialLane other;
    other.roles_at({1});
    EnemyBattle* g2 = other.enemy("8602", 1);
    g2->set_sp(40);
    other.decide_at(1.0);
    ASSERT_EQ(used_skill(g2), "8602-11");
    g2->set_sp(5);
    g2->set_hp(30);
    // This decision only withdraws the spear and closes the box, although the hp is already at 30.
    // The five spears are announced by the next decision, not by the same one.
    other.decide_at(1.2);
    EXPECT_EQ(used_skill(g2), "");
    EXPECT_EQ(g2->message_box()->msgBoxState(), "close");
    other.decide_at(1.3);
    EXPECT_EQ(used_skill(g2), "8602-12");
}

// The five spears can be thrown once. hasThrowAllArrow is already set when the command is queued,
// before the skill runs, and from then on it shuts out both skills.
TEST(Goblin8602, TheFiveSpearsHitEveryRoleAtOnceAndLeaveItWithoutSkills) {
    SpecialLane lane;
    lane.roles_at({1, 2, 3, 4, 5});
    EnemyBattle* goblin = lane.enemy("8602", 1);
    goblin->set_hp(50);
    lane.decide_at(1.0);
    lane.decide_at(2.5);
    ASSERT_EQ(lane.clock.cmds.size(), 1u);
    EXPECT_TRUE(private_flag(goblin, "hasThrowAllArrow"));
    std::vector<int64_t> before;
    std::vector<UnitBattle*> roles;
    // The hp is taken before the throw, in the same order as `roles`, so that the two lists can be
    // compared by index.
    for (UnitBattle* u : lane.container->units())
        if (!u->is_enemy()) {
            roles.push_back(u);
            before.push_back(u->hp());
        }
    const double x = goblin->position().x;
    ASSERT_TRUE(lane.run_skill(goblin, "8602-12"));
    // Lets the hits arrive before the hp is compared.
    lane.frames(30);
    EXPECT_DOUBLE_EQ(goblin->position().x, x);
    for (size_t i = 0; i < roles.size(); ++i) {
        SCOPED_TRACE(dl::str("role slot ", roles[i]->posIdx));
        EXPECT_GE(before[i] - roles[i]->hp(), 14);
        EXPECT_LE(before[i] - roles[i]->hp(), 16);
    }
    ASSERT_TRUE(goblin->behaviour()->sprite()->texture());
    // The sprite has changed to the picture without spears; only a part of the name is compared.
    EXPECT_NE(goblin->behaviour()->sprite()->texture()->name().find("8602/main-no_arrow"),
              std::string::npos);
    // Exhausted: with full sp and low hp it never announces again, and its
    // attacks still give it 30 sp.
    goblin->set_sp(10);
    lane.room.arrows.clear();
    lane.decide_at(10.0, 5);
    EXPECT_EQ(used_skill(goblin), "");
    EXPECT_EQ(lane.arrows_added(), "");
    ASSERT_TRUE(lane.run_attack(goblin));
    EXPECT_EQ(goblin->sp(), 40);
    lane.decide_at(20.0, 5);
    EXPECT_EQ(lane.clock.cmds.size(), 1u);
}

// The targets are distances counted from the goblin's slot, so a push from slot 1 to 2 shifts each
// by one. Distances 1 to 5 then fall on enemy slot 1 and role slots 1 to 4. The single spear keeps
// the distance found at its announcement: 2 reached role slot 2 from slot 1, and reaches role slot
// 1 from slot 2.
TEST(Goblin8602, ArrowsFollowTheGoblinWhenItIsPushedBack) {
    struct Case {
        const char* name;
        int64_t hp;
        const char* afterPush;
    };
    const Case cases[] = {
        {"five spears: role slots 1-4 and enemy slot 1", 50,
         "add 8011-11 front-enemy-1 front-role-1 front-role-2 front-role-3 front-role-4 1.5 0.25"},
        // Aimed at the role on slot 2 from slot 1 (d = 2): one slot nearer.
        {"single spear: one slot towards the enemies", 100, "add 8011-11 front-role-1 1.5 0.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpecialLane lane;
        lane.roles_at({2});
        EnemyBattle* goblin = lane.enemy("8602", 1);
        goblin->set_hp(c.hp);
        goblin->set_sp(40);
        lane.decide_at(1.0);
        ASSERT_FALSE(used_skill(goblin).empty());
        // Clears the arrows of the announcement, so that only those added for the new slot remain.
        lane.room.arrows.clear();
        // Called directly with the old and the new slot, so no real push has to be played.
        behaviour_of(goblin).role_pos_move_tween_before_hook(1, 2);
        EXPECT_EQ(lane.arrows_added(), c.afterPush);
    }
    // With no role alive the single spear is thrown over distance 1.
    SpecialLane empty;
    EnemyBattle* goblin = empty.enemy("8602", 1);
    goblin->set_sp(40);
    empty.decide_at(1.0);
    // The distance is kept in privateData. The default of -1 makes the check fail if nothing was
    // stored.
    EXPECT_EQ(dl::rec_int(goblin->behaviour()->privateData, "skill_8602_11_cache", -1), 1);
    EXPECT_EQ(empty.arrows_added(), "add 8011-11 front-role-1 1.5 0.25");
}

// ---------------- 8603 ----------------

TEST(Goblin8603, ItOnlyAttacksTheFrontOrTheNextRoleAndGainsNoSp) {
    SpecialLane lane;
    lane.roles_at({1, 2, 3});
    EnemyBattle* goblin = lane.enemy("8603", 1);
    goblin->set_sp(100);
    // Indexed by slot, with index 0 unused. The goblin shares the unit list but loses no hp, so it
    // is skipped before its slot is looked up.
    std::vector<int> hitSlots(4, 0);
    for (int turn = 0; turn < 12; ++turn) {
        std::vector<int64_t> before;
        for (UnitBattle* u : lane.container->units())
            before.push_back(u->hp());
        ASSERT_TRUE(lane.run_attack(goblin));
        size_t i = 0;
        for (UnitBattle* u : lane.container->units()) {
            // Pairs the hp by position in the list, which holds only while no unit leaves during
            // the turn.
            int64_t lost = before[i++] - u->hp();
            if (lost == 0) continue;
            EXPECT_GE(lost, 6);
            EXPECT_LE(lost, 8);
            ++hitSlots[static_cast<size_t>(u->posIdx)];
        }
        // Refills the party after each turn; otherwise twelve hits could kill a role and change
        // both the targets and the list.
        for (UnitBattle* u : lane.container->units())
            if (!u->is_enemy()) u->set_hp(u->max_hp());
    }
    EXPECT_GT(hitSlots[1], 0);
    EXPECT_GT(hitSlots[2], 0);
    EXPECT_EQ(hitSlots[3], 0) << "never past the next role";
    EXPECT_EQ(goblin->sp(), 100);
    // Even with 100 sp it announces nothing: this kind has no skill to spend it on.
    lane.decide_at(30.0, 5);
    EXPECT_TRUE(lane.clock.cmds.empty());
    EXPECT_EQ(lane.arrows_added(), "");
}

// ---------------- the kinds have classes ----------------

TEST(SpecialRoomEnemies, EachKindPlaysItsOwnClassWithoutAWarning) {
    // The kinds have to be registered before they are looked up by id.
    register_enemy_behaviours();
    testing_support::LogCapture log;
    for (const char* id : {"8601", "8602", "8603"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(unit_behaviour_registered(id));
        auto b = make_unit_behaviour(id, true);
        // The shared enemy class must not come back for these ids; each has to get a class with
        // another name.
        EXPECT_NE(std::string(b->class_name()), "EnemyBehaviour");
    }
    EXPECT_EQ(log.count(dl::LogLevel::Warning, "[UnitBehaviour] 未找到行为"), 0);
}
