// The lane: who stands where, who is in front, which slots are free, when a
// side is beaten, how a slot move pushes the others, and the container's
// operations between fights.

#include <gtest/gtest.h>

#include <map>

#include "Components/Dialog/MessageBox.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/Services.h"
#include "tests/support/lane_fixture.h"

using dl::Record;
using lane_test::Lane;
using testing_support::LogCapture;

namespace {

// Enemies 1..n of kind 8001 in the given slots (eid = 1, 2 ...), in that
// container order.
struct EnemyLane : Lane {
    // made[i] is the enemy with eid i + 1, so made[3] is enemy 4. Units that a test adds later
    // through enemy() are not entered here; they are reached with by_eid.
    std::vector<EnemyBattle*> made;
    explicit EnemyLane(std::initializer_list<int64_t> slots) {
        for (int64_t s : slots)
            made.push_back(enemy("8001", s));
    }
    UnitBattle* by_eid(int64_t eid) { return mth.find_role_by_id(*container, eid, true); }
    // Works by eid, not by index into made. The eid must exist, because the result is dereferenced
    // unchecked. The frame after set_hp(0) lets the lane take one step before the test queries it.
    void kill(int64_t eid) {
        by_eid(eid)->set_hp(0);
        frames(1);
    }
};

// Turns a lookup result into text, so one table column can hold an id or "none" for a null answer,
// and a failed check prints ids instead of addresses. The side is not part of the text: enemy 1
// and role 1 both give "1".
std::string id_or_none(const UnitBattle* u) {
    return u ? std::to_string(u->unit_id()) : "none";
}

} // namespace

TEST(LaneQueries, ListsOfASideInContainerOrderOrSorted) {
    // Enemies 1..4 in slots 3, 1, 4, 2; enemy 3 dead; a minion and a static
    // object count as living units of their side.
    EnemyLane lane({3, 1, 4, 2});
    lane.kill(3);
    // made[3] is enemy 4 in slot 2. The lists must keep it although it is a minion, unlike
    // check_role_all_died, which passes minions over.
    lane.made[3]->isMinion = true;
    EnemyBattle* boulder = lane.enemy("9003", 5, 5);
    // The roles are added against their slot order, 10 in slot 2 before 11 in slot 1, so the plain
    // and the sorted list give different answers.
    lane.role(10, 2);
    lane.role(11, 1);
    const RoleContainer& c = *lane.container;
    EXPECT_EQ(Lane::ids_of(lane.mth.get_all_roles(c, true)), "1 2 4 5");
    // Sorted by slot: enemy 2 stands in slot 1, enemy 4 in slot 2, enemy 1 in slot 3 and the
    // static object 5 in slot 5. Enemy 3 in slot 4 is dead and missing from the list.
    EXPECT_EQ(Lane::ids_of(lane.mth.get_all_roles_by_sort(c, true)), "2 4 1 5");
    EXPECT_EQ(Lane::ids_of(lane.mth.get_all_roles(c, false)), "10 11");
    EXPECT_EQ(Lane::ids_of(lane.mth.get_all_roles_by_sort(c, false)), "11 10");
    EXPECT_TRUE(boulder->isStaticProp);

    struct Case {
        const char* what;
        bool isEnemy;
        // A place in the sorted list of the living, counted from 1, and not a slot. Place 4 is
        // enemy 5 although it stands in slot 5, because the dead enemy 3 leaves no gap.
        int64_t realPos;
        const char* id;
    } cases[] = {
        {"first of the sorted list", true, 1, "2"},
        {"third", true, 3, "1"},
        {"last place", true, 4, "5"},
        {"past the end", true, 5, "none"},
        {"roles", false, 2, "10"},
        {"roles past the end", false, 3, "none"},
    };
    for (const Case& c2 : cases)
        EXPECT_EQ(id_or_none(lane.mth.get_role_from_real_pos(c, c2.isEnemy, c2.realPos)), c2.id)
            << c2.what;
    // These two are the ends of the same sorted list, so they agree with places 1 and 4 of the
    // table above.
    EXPECT_EQ(id_or_none(lane.mth.get_role_real_frist_pos(c, true)), "2");
    EXPECT_EQ(id_or_none(lane.mth.get_role_real_last_pos(c, true)), "5");
    EXPECT_EQ(id_or_none(lane.mth.get_role_real_last_pos(c, false)), "10");
}

TEST(LaneQueries, EmptySidesAnswerNothing) {
    Lane lane;
    const RoleContainer& c = *lane.container;
    EXPECT_TRUE(lane.mth.get_all_roles(c, true).empty());
    EXPECT_EQ(lane.mth.get_role_real_frist_pos(c, true), nullptr);
    EXPECT_EQ(lane.mth.get_role_real_last_pos(c, true), nullptr);
    // With nobody ahead on its own side the lookup turns to the other side; both are empty here,
    // so it ends at null.
    EXPECT_EQ(lane.mth.get_current_front_role(c, 1, false), nullptr);
    // A side without units counts as beaten, so a caller that asks before the units are placed
    // gets true.
    EXPECT_TRUE(lane.mth.check_role_all_died(c, true));
    EXPECT_EQ(lane.mth.get_all_empty_pos_idx(c, false), (std::vector<int64_t>{1, 2, 3, 4, 5}));
}

TEST(LaneQueries, SlotLookupsAndTheExtraSlotBodies) {
    // Enemy 1 in slot 1 (dead), enemy 2 also in slot 1, a big unit (eid 3)
    // in slots 2-3 with its body (eid 3 x 4 + 91 = 103) in slot 3.
    EnemyLane lane({1, 1});
    lane.kill(1);
    // The third argument is the eid. It is given here because the body's id is worked out from it,
    // and the table below expects exactly 103.
    lane.enemy("8404", 2, 3);
    const RoleContainer& c = *lane.container;
    // The two lookups differ on slot 3: get_real_pos_idx_role answers with the body that stands
    // there, find_role_by_posidx goes on from the body to its main unit. On slot 1 both skip the
    // dead enemy 1, although it comes first in the container, and answer enemy 2.
    struct Case {
        int64_t slot;
        const char* real;  // get_real_pos_idx_role
        const char* found; // find_role_by_posidx
    } cases[] = {
        {1, "2", "2"},
        {2, "3", "3"},
        {3, "103", "3"},
        {4, "none", "none"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(id_or_none(lane.mth.get_real_pos_idx_role(c, true, k.slot)), k.real) << k.slot;
        EXPECT_EQ(id_or_none(lane.mth.find_role_by_posidx(c, k.slot, true)), k.found) << k.slot;
        // No role has been added at this point, so an answer here would mean that the side
        // argument was ignored.
        EXPECT_EQ(lane.mth.get_real_pos_idx_role(c, false, k.slot), nullptr) << "other side";
    }
    // By id: the dead and the bodies are found too, but only on their side.
    EXPECT_EQ(id_or_none(lane.mth.find_role_by_id(c, 1, true)), "1");
    EXPECT_EQ(id_or_none(lane.mth.find_role_by_id(c, 103, true)), "103");
    EXPECT_EQ(lane.mth.find_role_by_id(c, 1, false), nullptr);
    // Role 1 now shares its id with the dead enemy 1. Ids are unique within a side at best, which
    // is why find_role_by_id needs the side as well.
    lane.role(1, 4);
    EXPECT_EQ(lane.mth.find_role_by_id(c, 1, false)->is_enemy(), false);
    // By profession, either side, dead or alive.
    EXPECT_EQ(id_or_none(lane.mth.find_role_by_professionid(c, "8001")), "1");
    EXPECT_EQ(id_or_none(lane.mth.find_role_by_professionid(c, "8404")), "3");
    // No side is passed to this lookup. The role just added is of profession "101", so the same
    // call that found enemies above now answers with a role.
    EXPECT_EQ(lane.mth.find_role_by_professionid(c, "101")->is_enemy(), false);
    EXPECT_EQ(lane.mth.find_role_by_professionid(c, "102"), nullptr);
    // A body whose main unit is gone has no main.
    UnitBattle* body = lane.by_eid(103);
    // The body is fetched before its main unit goes, since the last check needs it as an argument.
    // The frame lets queue_free take effect; after it slot 3 still has its body, but the step from
    // the body to a main unit ends at null.
    lane.by_eid(3)->queue_free();
    lane.frames(1);
    EXPECT_EQ(lane.mth.find_role_by_posidx(c, 3, true), nullptr);
    EXPECT_EQ(lane.mth.get_parent_node(c, body), nullptr);
}

TEST(LaneQueries, TheUnitInFront) {
    // Roles 1, 2, 4 in slots 1, 2, 4 (role 2 dead); role 5 also in slot 4
    // after role 4; enemies in slots 3 and 2.
    Lane lane;
    lane.role(1, 1);
    lane.role(2, 2);
    lane.role(4, 4);
    // Shares slot 4 with role 4 and is added after it, which sets up the tie in the first row of
    // the table.
    lane.role(5, 4);
    lane.enemy("8001", 3, 7);
    lane.enemy("8001", 2, 8);
    lane.mth.find_role_by_id(*lane.container, 2, false)->set_hp(0);
    lane.frames(1);
    // In front means the nearest living unit of the own side in a strictly lower slot. Asked for
    // slot 4, roles 4 and 5 in that very slot do not count and role 2 is dead, so the answer is
    // role 1. For enemies in slot 2 no enemy stands lower, so the answer is role 1, the front unit
    // of the other side.
    struct Case {
        int64_t slot;
        bool isEnemy;
        const char* front;
    } cases[] = {
        {5, false, "4"}, // equal slots: the first in container order
        {4, false, "1"}, // the dead role in slot 2 is skipped
        {1, false, "8"}, // nobody in front: the other side's front unit
        {3, true, "8"},  {2, true, "1"}, {1, true, "1"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(id_or_none(lane.mth.get_current_front_role(*lane.container, k.slot, k.isEnemy)),
                  k.front)
            << k.slot << (k.isEnemy ? " enemy" : " role");
}

TEST(LaneQueries, FreeSlotsAndTheBeatenSide) {
    struct Case {
        const char* what;
        // Eids are given out from 1 in the order of this list, so deadEids names entries by their
        // place: {1} kills the first one.
        std::vector<std::pair<std::string, int64_t>> enemies; // id, slot
        std::vector<int64_t> deadEids;
        bool lastIsMinion;
        // The free slots in rising order. A slot is free when no living unit stands in it,
        // whatever that unit's kind: minions, static objects and bodies hold theirs.
        std::vector<int64_t> empty;
        // True when no living unit is left that counts, where minions, static objects and bodies
        // do not. With "8404" in slot 3 the body stands in slot 4. Once the main unit is dead,
        // slot 3 is free, slot 4 is still held, and the side is beaten all the same.
        bool beaten;
    } cases[] = {
        {"one living enemy", {{"8001", 2}}, {}, false, {1, 3, 4, 5}, false},
        {"the dead free their slot", {{"8001", 2}, {"8001", 4}}, {1}, false, {1, 2, 3, 5}, false},
        {"all dead", {{"8001", 2}}, {1}, false, {1, 2, 3, 4, 5}, true},
        {"a minion holds its slot but does not count",
         {{"8001", 1}, {"8001", 3}},
         {1},
         true,
         {1, 2, 4, 5},
         true},
        {"a static object holds its slots but does not count",
         {{"9003", 1}},
         {},
         false,
         {2, 3, 4, 5},
         true},
        {"a big unit and its body", {{"8404", 3}}, {}, false, {1, 2, 5}, false},
        {"only the body of a big unit left", {{"8404", 3}}, {1}, false, {1, 2, 3, 5}, true},
    };
    for (const Case& k : cases) {
        // A fresh lane for each row, so that eids start at 1 again and no unit is carried over.
        Lane lane;
        for (const auto& [id, slot] : k.enemies)
            lane.enemy(id, slot);
        // back() is the unit created last, which is the last entry of the row as long as that
        // entry has no body: a big unit's body comes after it in the container.
        if (k.lastIsMinion) lane.container->units().back()->isMinion = true;
        for (int64_t eid : k.deadEids) {
            UnitBattle* u = lane.mth.find_role_by_id(*lane.container, eid, true);
            // A dead big unit's body stays until the death rules free it.
            u->set_hp(0);
        }
        lane.frames(1);
        EXPECT_EQ(lane.mth.get_all_empty_pos_idx(*lane.container, true), k.empty) << k.what;
        EXPECT_EQ(lane.mth.check_role_all_died(*lane.container, true), k.beaten) << k.what;
        EXPECT_TRUE(lane.mth.check_role_all_died(*lane.container, false)) << "no roles";
    }
}

TEST(LaneQueries, SlotArgumentsBelowOneAreRefusedWithAWarning) {
    EnemyLane lane({1});
    const RoleContainer& c = *lane.container;
    // Must exist before the calls, because the counts at the end cover what is logged from here
    // on.
    LogCapture log;
    EXPECT_EQ(lane.mth.get_role_from_real_pos(c, true, 0), nullptr);
    EXPECT_EQ(lane.mth.get_role_from_real_pos(c, true, -1), nullptr);
    EXPECT_EQ(lane.mth.get_real_pos_idx_role(c, true, 0), nullptr);
    EXPECT_EQ(lane.mth.find_role_by_posidx(c, -2, true), nullptr);
    EXPECT_EQ(lane.mth.get_current_front_role(c, 0, false), nullptr);
    // Both slot arguments are tested, first a target of 0 and then a starting slot of 0. A refused
    // move returns false and leaves the unit where it was.
    EXPECT_FALSE(lane.mth.handle_role_pos_move(*lane.container, lane.made[0], true, 1, 0));
    EXPECT_FALSE(lane.mth.handle_role_pos_move(*lane.container, lane.made[0], true, 0, 2));
    EXPECT_EQ(lane.made[0]->posIdx, 1);
    // One warning for each of the seven refused calls: five lookups and two moves. A new refused
    // call in this test has to raise the number.
    EXPECT_EQ(log.count(dl::LogLevel::Warning, "小于1"), 7);
    EXPECT_EQ(log.count(dl::LogLevel::Error), 0);
}

TEST(LaneQueries, TakenSkillsAndTheBottomBarsControls) {
    Lane lane;
    BattleManager battle;
    // The service holds a plain pointer to a local, so it has to be cleared before the test ends.
    services().battle = &battle;
    // Skills hang on the role's record by id. Only an entry that is there with "take" true counts:
    // "101-12" is listed but not taken, "101-13" is not listed, and pid 4 has no record.
    battle.battle_data["roleList"] =
        Record::array({{{"pid", 3},
                        {"skill",
                         {{"101-11", {{"level", "1"}, {"take", true}}},
                          {"101-12", {{"level", "1"}, {"take", false}}}}}}});
    EXPECT_TRUE(lane.mth.check_role_taked_skill(3, "101-11"));
    EXPECT_FALSE(lane.mth.check_role_taked_skill(3, "101-12"));
    EXPECT_FALSE(lane.mth.check_role_taked_skill(3, "101-13"));
    EXPECT_FALSE(lane.mth.check_role_taked_skill(4, "101-11"));
    // Cleared ahead of the ASSERT below, which could leave the test early with the pointer still
    // set. It also covers the case without a battle: the answer is false.
    services().battle = nullptr;
    EXPECT_FALSE(lane.mth.check_role_taked_skill(3, "101-11"));

    lane.add_bottom_bar({2, 5});
    // The lookup goes by pid and not by place: 5 is the second control of the bar. An unknown pid
    // or a null panel gives null.
    RoleControlPort* ctrl = lane.mth.get_role_self_control(lane.container->fight_panel(), 5);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->pid(), 5);
    EXPECT_EQ(lane.mth.get_role_self_control(lane.container->fight_panel(), 9), nullptr);
    EXPECT_EQ(lane.mth.get_role_self_control(nullptr, 5), nullptr);
    EXPECT_EQ(lane.mth.get_role_normal_control(lane.container->normal_panel(), 5), nullptr)
        << "the normal panel's entries are not the fight panel's controls";
}

// ---------------- slot moves ----------------

namespace {

// A side drawn as letters by slot: "ABCDE", with a big unit as "MM".
struct PushLane : Lane {
    // Letter to main unit. The body of a big unit is not entered; layout() finds it through its
    // parentEid.
    std::map<char, UnitBattle*> units;

    // For "AMMDE": A is eid 1 in slot 1, M is a big "8404" with eid 2 in slot 2, D is eid 3 in
    // slot 4 and E is eid 4 in slot 5. The second M is skipped, since the unit brings its own body
    // for slot 3. Eids therefore do not match slots.
    explicit PushLane(const std::string& layout) {
        int64_t eid = 1;
        for (size_t i = 0; i < layout.size(); ++i) {
            char name = layout[i];
            if (name == '.' || units.count(name)) continue; // free, or the rest of a big unit
            bool big = i + 1 < layout.size() && layout[i + 1] == name;
            units[name] = enemy(big ? "8404" : "8001", static_cast<int64_t>(i) + 1, eid++);
        }
    }

    // Draws the units back into the form the constructor reads, so a case can compare plain
    // strings. A big unit is drawn once for itself and once for its body. If two units stood in
    // one slot, the later letter would overwrite the earlier, and the missing letter would fail
    // the comparison.
    std::string layout() const {
        std::string out(5, '.');
        for (const auto& [name, u] : units) {
            for (UnitBattle* part : container->units()) {
                bool mine =
                    part == u || (part->isBigChild && part->behaviour()->parentEid == u->unit_id());
                // Keeps the index within the five characters; a part standing outside slots 1 to 5
                // is left out of the drawing.
                if (mine && part->posIdx >= 1 && part->posIdx <= 5)
                    out[static_cast<size_t>(part->posIdx - 1)] = name;
            }
        }
        return out;
    }
};

} // namespace

TEST(HandleRolePosMove, PushesTheOthersOfTheSideAndStepsOverBigUnits) {
    struct Case {
        const char* before;
        char mover;
        // The wished slot, not always the final one. It is capped at 5, or at 4 for a big unit, so
        // 9 puts B in slot 5. A single unit sent onto a big one lands beside it: A sent to 3 in
        // "ABMME" ends in slot 4.
        int64_t to;
        // The units between the target and the old slot move one step towards the old slot. For D
        // from 4 to 2, B goes to 3 and C goes to 4, which D has left, giving "ADBCE". A and E are
        // outside that range and stay.
        const char* after;
    } cases[] = {
        {"ABCDE", 'D', 2, "ADBCE"}, {"ABCDE", 'A', 3, "BCADE"},
        {"AMMDE", 'E', 3, "AEMMD"}, // a single unit lands in front of a big one
        {"ABMME", 'A', 3, "BMMAE"}, // and behind it when moving back
        {"AMMDE", 'M', 1, "MMADE"}, {"MMCDE", 'M', 3, "CDMME"}, // the rear part's chain first
        {"AMMDE", 'M', 5, "ADEMM"},                             // two slots reach slot 4 at most
        {"ABCDE", 'B', 9, "ACDEB"}, {"ABC..", 'A', 5, ".BC.A"}, // a free target: nobody is pushed
        {"ABCD.", 'A', 4, "BCDA."}, // the chain ends at the mover's old slot
        {"ABCDE", 'D', 4, "ABCDE"}, // its own slot: it only settles
    };
    for (const Case& c : cases) {
        PushLane lane(c.before);
        UnitBattle* mover = lane.units.at(c.mover);
        // The result is true even for the row where D is sent to its own slot: it reports that the
        // move was accepted, not that anything changed. The starting slot is read from the unit,
        // so it matches where the unit stands.
        EXPECT_TRUE(
            lane.mth.handle_role_pos_move(*lane.container, mover, true, mover->posIdx, c.to))
            << c.before << " " << c.mover << "->" << c.to;
        EXPECT_EQ(lane.layout(), c.after) << c.before << " " << c.mover << "->" << c.to;
    }
}

TEST(HandleRolePosMove, MovedUnitsWalkToTheirNewSlotAndTheMoverGoesFirst) {
    PushLane lane("ABCDE");
    UnitBattle* d = lane.units.at('D');
    // D takes slot 2, so B is pushed to 3 and C to 4. The checks below follow these three units.
    lane.mth.handle_role_pos_move(*lane.container, d, true, 4, 2);
    // The slots change at once; the rest points when the slide ends.
    EXPECT_EQ(d->posIdx, 2);
    EXPECT_EQ(lane.units.at('B')->posIdx, 3);
    // Enough time for the slides to finish. position() is compared only after this, while posIdx
    // was already right before.
    lane.seconds(2.0);
    // newPosX is the x a unit is heading for, position() is where it stands. Both must agree with
    // the new slot once the walk is over.
    EXPECT_DOUBLE_EQ(d->newPosX, lane.slot_x(true, 2));
    EXPECT_DOUBLE_EQ(lane.units.at('B')->newPosX, lane.slot_x(true, 3));
    EXPECT_DOUBLE_EQ(d->position().x, lane.slot_x(true, 2));
    EXPECT_DOUBLE_EQ(lane.units.at('C')->position().x, lane.slot_x(true, 4));
}

TEST(HandleRolePosMove, AMissingMoverIsLoggedAndMovesNobody) {
    PushLane lane("AB...");
    LogCapture log;
    // Slots 4 and 1 are both valid, so the call gets past the check for slots below one and it is
    // the null mover that is reported.
    lane.mth.handle_role_pos_move(*lane.container, nullptr, true, 4, 1);
    EXPECT_TRUE(
        log.has(dl::LogLevel::Error, "[BattleRoleMth-handle_role_pos_move]: 未找到需要位移的节点"));
    EXPECT_EQ(lane.layout(), "AB...");
}

// ---------------- the container's operations ----------------

TEST(RoleContainerOps, ResetAfterAWonFight) {
    Lane lane;
    RoleBattle* role = lane.role(1, 2);
    RoleBattle* dead = lane.role(2, 3);
    EnemyBattle* enemy = lane.enemy("8001", 1);
    role->set_armor(9);
    // The entry keeps a pointer to the enemy, so the list has to be emptied between fights, before
    // that enemy goes away.
    role->hurt_roles.push_back({enemy, "3-3", "0-0", 0, 0, 1});
    role->behaviour()->skillId = "101-11";
    // Written directly, without handle_role_pos_move, to leave the role away from slot 2. The
    // reset then has something to undo.
    role->posIdx = 4;
    enemy->set_armor(5);
    // A dead role is in the container too when the reset runs; the loop over the units has to cope
    // with it.
    dead->set_hp(0);
    lane.frames(1);
    lane.container->reset_role_data();
    EXPECT_EQ(role->armor(), 0);
    EXPECT_TRUE(role->hurt_roles.empty());
    EXPECT_EQ(role->behaviour()->skillId, "");
    EXPECT_EQ(role->posIdx, 2) << "back to the slot it was created for";
    EXPECT_DOUBLE_EQ(role->newPosX, lane.slot_x(false, 2));
    EXPECT_EQ(enemy->armor(), 5) << "enemies are skipped";
}

TEST(RoleContainerOps, MinionsDieAndStaticObjectsAreCleared) {
    Lane lane;
    EnemyBattle* minion = lane.enemy("8001", 1);
    EnemyBattle* other = lane.enemy("8001", 2);
    minion->isMinion = true;
    // Sets hp to 0 at once. The "Died" action is checked only after the frame below.
    lane.container->destroy_all_minion_role();
    EXPECT_EQ(minion->hp(), 0);
    EXPECT_GT(other->hp(), 0);
    lane.frames(1);
    // Despite its name, isActionPlaying gives the name of the running action, not a yes or no.
    EXPECT_EQ(minion->isActionPlaying(), "Died");
    EXPECT_EQ(other->isActionPlaying(), "Idle");
}

TEST(RoleContainerOps, ARevivedRoleComesBackIntoItsSlot) {
    Lane lane;
    double offset = 180;
    // The container is given a function to ask for the offset. The x expected below is worked out
    // with the same offset of 180, so the role's place has to take it into account.
    lane.container->set_view_offset_source([&] { return offset; });
    lane.add_bottom_bar({});
    // The record says slot 1 while the call asks for slot 3. The call wins: both posIdx and the
    // role's own copy of fightIdx become 3.
    Record rec = lane_test::role_record(6, "101", 1);
    RoleBattle* role = lane.container->alive_role_in_pos_idx(rec, 3, 20);
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->posIdx, 3);
    EXPECT_EQ(role->roleInfo.fightIdx, 3);
    EXPECT_EQ(role->hp(), 20);
    double x = Utils().get_fight_idx_real_posi(false, 3, offset);
    EXPECT_DOUBLE_EQ(role->position().x, x);
    EXPECT_DOUBLE_EQ(role->position().y, UnitBattle::GROUND_Y);
    EXPECT_DOUBLE_EQ(role->newPosX, x);
    // Both panels are told, the normal one first. Its entry already carries the new slot 3, not
    // the 1 of the caller's record, and the fight panel gets the pid and the hp.
    std::vector<std::string> panels = {"reset_one_normal_panel 6 fightIdx 3",
                                       "reset_one_fight_panel 6 20"};
    EXPECT_EQ(lane.journal, panels);
    EXPECT_EQ(dl::rec_int(rec, "fightIdx", 0), 1) << "the caller's record is not changed";

    // The hp asked for is capped: 500 is more than this role can have, so it comes back with
    // hpMax.
    RoleBattle* strong =
        lane.container->alive_role_in_pos_idx(lane_test::role_record(7, "101", 1), 4, 500);
    EXPECT_EQ(strong->hp(), strong->hpMax());

    LogCapture log;
    // A slot below one is refused before anything is created: null, a warning, and still the two
    // units from above in the container.
    EXPECT_EQ(lane.container->alive_role_in_pos_idx(rec, 0, 20), nullptr);
    EXPECT_TRUE(log.has(dl::LogLevel::Warning, "alive_role_in_pos_idx"));
    EXPECT_EQ(lane.container->units().size(), 2u);
}

TEST(RoleContainerOps, TalkReachesTheLivingUnitsButNotTheBodies) {
    Lane lane;
    RoleBattle* role = lane.role(1, 1);
    RoleBattle* dead = lane.role(2, 2);
    EnemyBattle* big = lane.enemy("8404", 1);
    // A big unit's body is entered in the container right behind it, so back() is the body here.
    UnitBattle* body = lane.container->units().back();
    // A prob of 100 keeps chance out of the test, so a box that stays closed was passed over by
    // the container.
    Record sure = {{"fightStartRole", {{"prob", 100}, {"content", {"msgmoji:amaze"}}}}};
    // The casts give the list one common type. All four units get the same talk data, so the
    // closed boxes of the dead role and the body cannot come from missing lines.
    for (UnitBattle* u : {static_cast<UnitBattle*>(role), static_cast<UnitBattle*>(dead),
                          static_cast<UnitBattle*>(big), body})
        u->behaviour()->talkDataList = sure;
    dead->set_hp(0);
    lane.frames(1);
    lane.container->to_execute_all_role_talk_hook("fightStartRole");
    EXPECT_EQ(role->message_box()->msgBoxState(), "open");
    EXPECT_EQ(big->message_box()->msgBoxState(), "open");
    EXPECT_EQ(dead->message_box()->msgBoxState(), "close");
    EXPECT_EQ(body->message_box()->msgBoxState(), "close");
}

TEST(RoleContainerOps, TheSavesSeeEveryUnitThroughTheHolder) {
    Lane lane;
    lane.role(3, 1);
    lane.enemy("8404", 1);
    // Three units from two calls: the role, the big enemy and its body, in that order.
    std::vector<const BattleUnit*> units = lane.container->battle_units();
    ASSERT_EQ(units.size(), 3u);
    EXPECT_FALSE(units[0]->is_enemy());
    EXPECT_EQ(units[0]->role_pid(), 3);
    EXPECT_EQ(units[0]->hp(), 78);
    EXPECT_TRUE(units[2]->is_big_child());
    // The live card texts read the role's stores.
    const SacredTextUnit* cardUnit = dynamic_cast<const RoleBattle*>(units[0]);
    EXPECT_EQ(cardUnit->get_pid(), 3);
    // Two store names are known, and another name gives null, so callers have to check the
    // pointer.
    EXPECT_NE(cardUnit->sacred_store("priviteProps"), nullptr);
    EXPECT_NE(cardUnit->sacred_store("privitePerpetualProps"), nullptr);
    EXPECT_EQ(cardUnit->sacred_store("other"), nullptr);
    EXPECT_FALSE(cardUnit->time_line_playing());
    // Between fights they read the run record's values of the role's pid.
    EXPECT_EQ(cardUnit->run_perpetual_store(), nullptr) << "no run";
    BattleManager run;
    // Values are keyed by the pid as text. Pid 2 has its own entry with another number, so reading
    // 4 shows that the role's own pid was used.
    run.battle_data["battleSacredPerpetualData"] = {{"2", {{"2101", {{"n", 1}}}}},
                                                    {"3", {{"2101", {{"n", 4}}}}}};
    services().battle = &run;
    const dl::Record* values = cardUnit->run_perpetual_store();
    ASSERT_NE(values, nullptr);
    EXPECT_EQ((*values)["2101"]["n"], 4);
    // The pointer in values leads into the erased entry and must not be used after this.
    run.battle_data["battleSacredPerpetualData"].erase("3");
    EXPECT_EQ(cardUnit->run_perpetual_store(), nullptr) << "none kept for pid 3";
    services().battle = nullptr;
}

TEST(RoleContainerOps, TheTimelineSchedulesTheUnitsOfTheContainer) {
    Lane lane;
    lane.role(1, 1);
    lane.enemy("8001", 1);
    lane.enemy("8404", 2); // and its extra slot body
    lane.enemy("9003", 5); // a static object
    TimeLineSchedule schedule;
    schedule.set_units(lane.container);
    EXPECT_EQ(lane.container->unit_count(), 5u);
    // Five units but three heads: the role, enemy 1 and the big enemy.
    EXPECT_EQ(schedule.init_time_line(), 3u) << "no heads for bodies and static objects";
    EXPECT_EQ(schedule.get_role_timeline_item_idx(1, false), 0);
    EXPECT_EQ(schedule.get_role_timeline_item_idx(2, true), 2);
    // unit_at counts from 0, so 4 is the last of the five and 5 is already past the end and gives
    // null.
    EXPECT_EQ(lane.container->unit_at(4)->head_picture_id(), "9003");
    EXPECT_EQ(lane.container->unit_at(5), nullptr);
    EXPECT_EQ(lane.container->find_role_by_id(1, false)->head_speed(), 34);
}

TEST(RoleContainerOps, UnitsReachTheTimelineNodeThroughTheBridge) {
    Lane lane;
    // The node is made a child of the battle, then given the units, then handed to the container.
    // The units ask the container for it, so the order of the first two steps and the last matters
    // only before init_time_line runs.
    auto* timeline = lane.battle->make_child<TimeLine>();
    timeline->set_units(lane.container);
    lane.container->set_timeline_node(timeline);
    RoleBattle* role = lane.role(1, 1);
    EnemyBattle* enemy = lane.enemy("8001", 1);
    lane.frames(1);
    EXPECT_FALSE(role->time_line_playing());
    timeline->init_time_line();
    EXPECT_TRUE(role->time_line_playing());
    ASSERT_EQ(timeline->items().size(), 2u);
    // Enemy and role both have id 1. The death has to reach the timeline with the side as well, or
    // the wrong head would be marked.
    enemy->set_hp(0);
    lane.frames(1);
    EXPECT_TRUE(timeline->get_role_timeline_item_ins(1, true)->isDied());
    EXPECT_FALSE(timeline->get_role_timeline_item_ins(1, false)->isDied());
    // A support that arrives gets its head.
    EnemyBattle* support = lane.enemy("8001", 2, 7);
    // Enemy 7 arrives after init_time_line built its two heads. Entering the Support state and one
    // frame must be enough to add a head without building the timeline anew.
    support->set_action_state(ActionState::Support);
    lane.frames(1);
    EXPECT_NE(timeline->get_role_timeline_item_ins(7, true), nullptr);
    // A timeline that is gone answers as none.
    timeline->queue_free();
    lane.frames(1);
    EXPECT_FALSE(role->time_line_playing());
    role->set_hp(0);
    lane.frames(1);
    EXPECT_EQ(role->isActionPlaying(), "Died");
}
