// The battle's generic units: the registry of unit kinds, the clip tables,
// creation from records, the setters and the per-frame step.

#include <gtest/gtest.h>

#include "Components/Dialog/MessageBox.h"
#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scripts/Method/RoleSkillMth.h"
#include "engine/animation/animation.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls.h"
#include "tests/support/lane_fixture.h"

using dl::Record;
using lane_test::Lane;
using testing_support::LogCapture;

// Builds battle units from table rows and records, then drives them and reads the results back.
// Each test makes its own Lane, whose container holds the units it creates. Two logs on the lane
// carry most of the evidence: the journal collects what role setters show on a control, and
// timeline.calls collects deaths and arrivals. Setters act at once, while dying and walking need
// lane.frames or lane.seconds to run before they can be checked. The order of calls inside a test
// therefore matters, and the journal is cleared wherever lines written during creation would blur
// the result.
TEST(BattleUnitKinds, EveryUnitIdOfTheTableHasItsPathAndClass) {
    Lane lane;
    const Record& units = role_table("ROLE_FIGHT_DIST_DATA");
    int registered = 0;
    for (const auto& [id, row] : units.items()) {
        // The side follows from the number alone: 101 and 901 are roles, 8001 and 9003 are
        // enemies. unit_path needs the same flag, because the two sides have separate paths.
        bool isEnemy = std::stoi(id) > 8000;
        std::string path = unit_path(id, isEnemy);
        // A row without an hp field is no battle unit and must have no scene either, so adding hp
        // to such a row also requires registering a kind for it.
        if (!row.contains("hp")) {
            // The camp figures only speak in dialogues.
            EXPECT_FALSE(dl::scene_registry().exists(path)) << id;
            continue;
        }
        ++registered;
        ASSERT_TRUE(dl::scene_registry().exists(path)) << path;
        // The instance is owned here and freed at the end of each pass; unit is only a view into
        // it.
        std::unique_ptr<dl::Node> node = dl::scene_registry().instance(path);
        auto* unit = dynamic_cast<UnitBattle*>(node.get());
        ASSERT_NE(unit, nullptr) << path;
        EXPECT_EQ(unit->is_enemy(), isEnemy) << id;
        // Checks both directions: an enemy id must yield an EnemyBattle, and a role id must not,
        // so is_enemy() and the class cannot drift apart.
        EXPECT_EQ(isEnemy, dynamic_cast<EnemyBattle*>(unit) != nullptr) << id;
        // The parts are reached by name.
        for (const char* part :
             {isEnemy ? "Enemy" : "Role", "BuffManage", "SacredManage", "MessageBox", "LeafEffect",
              "CollisionShape", "Tween", "PosIdxTween"})
            EXPECT_TRUE(unit->has_node(part)) << id << " " << part;
        EXPECT_EQ(unit->has_node("HpProgressBar"), isEnemy) << id;
        EXPECT_EQ(unit->has_node("ReviveEffect"), !isEnemy) << id;
    }
    // An exact count, so a new row with hp, or one removed, has to be matched by a change here.
    EXPECT_EQ(registered, 35);
    EXPECT_TRUE(dl::scene_registry().exists(BIG_ITEM_PATH));
    // 8001 is an enemy id, so it must not also be reachable under the role folder.
    EXPECT_FALSE(dl::scene_registry().exists("Scenes/Battle/Role/8001/8001"));
}

TEST(BattleUnitKinds, EveryClipKeyNamesAnOperationOfTheUnitOrItsBehaviour) {
    Lane lane;
    std::vector<std::string> paths = {BIG_ITEM_PATH};
    for (const BattleUnitKind& kind : battle_unit_kinds(role_tables()))
        paths.push_back(unit_path(kind.id, kind.isEnemy));
    int keys = 0;
    for (const std::string& path : paths) {
        std::unique_ptr<dl::Node> node = dl::scene_registry().instance(path);
        auto* unit = dynamic_cast<UnitBattle*>(node.get());
        ASSERT_NE(unit, nullptr) << path;
        // The player belongs to the instance held by node, so it may only be used within this pass
        // of the loop.
        dl::AnimationPlayer* player = unit->behaviour()->player();
        for (const std::string& name : player->animation_names()) {
            for (const auto& track : player->get_animation(name)->tracks()) {
                // Only method tracks carry calls by name; a wrong name there would show up only
                // when the clip plays, which is why each one is looked up here.
                if (!track.is_method()) continue;
                // Keys reach the unit as ".." from the behaviour, or stay on it.
                dl::Object* target = unit->behaviour()->get_node_or_null(track.path);
                ASSERT_NE(target, nullptr) << path << " " << name << " " << track.path;
                for (const auto& call : track.calls) {
                    EXPECT_TRUE(target->has_op(call.op)) << path << " " << name << " " << call.op;
                    ++keys;
                }
            }
        }
    }
    // Without this the test would also pass if no clip had a single method key.
    EXPECT_GT(keys, 0);
}

TEST(BattleUnitKinds, ClipsCoverTheNamedActionsAndEveryAttackAndSkillById) {
    Lane lane;
    for (const BattleUnitKind& kind : battle_unit_kinds(role_tables())) {
        std::unique_ptr<dl::Node> node =
            dl::scene_registry().instance(unit_path(kind.id, kind.isEnemy));
        auto* unit = dynamic_cast<UnitBattle*>(node.get());
        for (const char* clip :
             {"Idle", "Walk", "Sleep", "Injured", "Died", "BeforeSkill", "Minion", "Miss"})
            EXPECT_TRUE(unit->behaviour()->has_clip(clip)) << kind.id << " " << clip;
        for (const auto& [skillId, skill] : role_table("ROLE_SKILL_DATA").items()) {
            // rfind with position 0 is a prefix test. The dash matters: for kind 101 it accepts
            // "101-01" but would reject an id such as "1010-01".
            if (skillId.rfind(kind.id + "-", 0) != 0) continue;
            std::string type = RoleSkillMth().get_skill_type(skillId);
            // Skills of other types are not required to have a clip named after their id.
            if (type == "attack" || type == "skill") {
                EXPECT_TRUE(unit->behaviour()->has_clip(skillId)) << skillId;
            }
        }
    }
}

TEST(GenerateRole, TakesTheRecordAndTheStatsOfItsLevel) {
    Lane lane;
    // The bar gets a control for pid 7, the pid of the roles made below; without one the setters
    // would leave nothing in the journal.
    lane.add_bottom_bar({7});
    struct Case {
        const char* what;
        int64_t currentHp;
        int64_t hp;
    } cases[] = {
        {"-1 means full", -1, 78},
        {"0 means full", 0, 78},
        {"a saved hp is kept", 40, 40},
        {"above the maximum is clamped", 500, 78},
    };
    for (const Case& c : cases) {
        RoleBattle* role = lane.role(7, 2, "101", c.currentHp);
        ASSERT_NE(role, nullptr) << c.what;
        EXPECT_EQ(role->hp(), c.hp) << c.what;
        role->queue_free();
        // queue_free only marks the role, so a frame has to pass before the next case creates pid
        // 7 in slot 2 again.
        lane.frames(1);
    }
    // Creating and removing the four roles above also wrote to the journal; the exact comparison
    // at the end needs it empty.
    lane.journal.clear();
    RoleBattle* role = lane.role(7, 2);
    const RoleInfo& info = role->roleInfo;
    EXPECT_EQ(info.pid, 7);
    EXPECT_EQ(info.professionId, "101");
    EXPECT_EQ(info.fightIdx, 2);
    EXPECT_EQ(role->posIdx, 2) << "a role takes its slot when it joins";
    EXPECT_DOUBLE_EQ(role->newPosX, lane.slot_x(false, 2));
    EXPECT_EQ(role->hpMax(), 78);
    EXPECT_EQ(role->spMax(), 100);
    EXPECT_EQ(role->avMax(), 5);
    EXPECT_EQ(role->initArmor, 31);
    EXPECT_EQ(info.initSp, 15);
    EXPECT_EQ(info.initAv, 2);
    EXPECT_EQ(info.speed, 34);
    // Joining leaves sp, av and armour at 0 even though the record's start values are 15, 2 and
    // 31. Those are handed out later by init_fight_start_data.
    EXPECT_EQ(role->sp(), 0);
    EXPECT_EQ(role->av(), 0);
    EXPECT_EQ(role->armor(), 0);
    EXPECT_FALSE(role->isStaticProp);
    EXPECT_EQ(dl::rec_str(role->roleSacredEquipment["eq1"], "sacredId", ""), "2101");
    EXPECT_TRUE(role->roleInfo.skill.contains("101-01"));
    EXPECT_EQ(dl::rec_int(role->buff_manage()->debuffResistance, "slow", 0), 22);
    // The values after joining reach the role's control.
    std::vector<std::string> expected = {"7 hpMax 78", "7 spMax 100", "7 avMax 5",  "7 hp 78",
                                         "7 sp 0",     "7 av 0",      "7 armor 0 0"};
    // The comparison is exact in content and order: the maxima come before the current values, and
    // an extra write during joining would fail it.
    EXPECT_EQ(lane.journal, expected);
}

TEST(GenerateRole, LevelStepsAddToTheTableRow) {
    Lane lane;
    Record rec = lane_test::role_record(3, "102", 1, -1, "1");
    RoleBattle* one = lane.mth.generate_role(*lane.container, rec, {0, 127});
    // The same record is reused with a new pid, slot and level, so the profession stays equal and
    // only the level can change the stats.
    rec["pid"] = 4;
    rec["fightIdx"] = 2;
    rec["level"] = "3";
    RoleBattle* three = lane.mth.generate_role(*lane.container, rec, {0, 127});
    // The expected numbers come from the level calculation itself rather than being written out,
    // so the test keeps holding when the table is rebalanced.
    Record stats = Utils().get_role_real_data("102", "3");
    EXPECT_EQ(three->hpMax(), dl::rec_int(stats, "hp", 0));
    EXPECT_EQ(three->roleInfo.speed, dl::rec_int(stats, "speed", 0));
    // Equal is accepted, since a level step need not raise hp.
    EXPECT_GE(three->hpMax(), one->hpMax());
}

TEST(GenerateEnemy, TakesTheTableRowAndBigUnitsGetExtraSlotBodies) {
    Lane lane;
    EnemyBattle* e = lane.enemy("8001", 1, 3);
    const Record& row = role_table("ROLE_FIGHT_DIST_DATA")["8001"];
    EXPECT_EQ(e->eid, 3);
    EXPECT_EQ(e->professionId, "8001");
    EXPECT_EQ(e->posIdx, 1);
    // The default of -1 stands for a missing field, so a column dropped from the row gives an
    // expected value of -1 instead of a plausible 0.
    EXPECT_EQ(e->maxHp(), dl::rec_int(row, "hp", -1));
    EXPECT_EQ(e->hp(), e->maxHp());
    EXPECT_EQ(e->maxSp, dl::rec_int(row, "sp", -1));
    EXPECT_EQ(e->initAv, dl::rec_int(row, "initAv", -1));
    EXPECT_EQ(e->speed(), dl::rec_int(row, "speed", -1));
    EXPECT_EQ(e->sp(), 0);
    EXPECT_EQ(e->av(), 0);
    EXPECT_EQ(e->roleVolume, 1);

    // A unit of two slots at slot 4: its body stands in slot 5, 16 px right.
    EnemyBattle* big = lane.enemy("8404", 4, 2);
    ASSERT_NE(big, nullptr);
    std::vector<UnitBattle*> units = lane.container->units();
    // The 8001 from above, the big unit and its extra body make three. The body is added after its
    // owner, hence index 2 below.
    ASSERT_EQ(units.size(), 3u);
    auto* body = dynamic_cast<EnemyBattle*>(units[2]);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isBigChild);
    // The owner has eid 2 and stands in slot 4, which gives 99 here. The body thus has an eid of
    // its own, and the way back to the owner is parentEid, checked below.
    EXPECT_EQ(body->eid, 2 * 4 + 91);
    EXPECT_EQ(body->posIdx, 5);
    EXPECT_DOUBLE_EQ(body->position().x, big->position().x + 16);
    EXPECT_EQ(body->professionId, "8404");
    // The body does not copy the owner's stats: it has a fixed hp of 9999 and speed 0, while the
    // profession id and volume match the owner's kind.
    EXPECT_EQ(body->hp(), 9999);
    EXPECT_EQ(body->maxHp(), 9999);
    EXPECT_EQ(body->maxSp, 1);
    EXPECT_EQ(body->speed(), 0);
    EXPECT_EQ(body->roleVolume, 2);
    EXPECT_EQ(body->behaviour()->parentEid, 2);
    // The two lookups differ on purpose for slot 5: find_role_by_posidx resolves the extra body to
    // its owner, whereas get_real_pos_idx_role returns the body that actually stands there.
    // Callers have to pick the one they mean.
    EXPECT_EQ(lane.mth.find_role_by_posidx(*lane.container, 5, true), big);
    EXPECT_EQ(lane.mth.get_real_pos_idx_role(*lane.container, true, 5), body);

    // Static objects of the lane.
    EnemyBattle* boulder = lane.enemy("9003", 1, 9);
    // Slot 1 already holds the first 8001, so an occupied slot does not stop a unit from being
    // created.
    ASSERT_NE(boulder, nullptr);
    EXPECT_TRUE(boulder->isStaticProp);
}

TEST(GenerateUnits, BadRecordsLogOneErrorNamingFieldAndIdAndMakeNothing) {
    struct Case {
        const char* what;
        bool enemy;
        Record rec;
        const char* logged;
    } cases[] = {
        {"unknown profession", false, lane_test::role_record(1, "777", 1), "professionId"},
        {"a camp figure", false, lane_test::role_record(1, "901", 1), "\"901\""},
        {"an enemy id as a role", false, lane_test::role_record(1, "8001", 1), "8001"},
        {"no professionId", false, Record{{"pid", 1}, {"fightIdx", 1}}, "professionId"},
        {"slot 0", false, lane_test::role_record(5, "101", 0), "fightIdx"},
        {"slot 6", false, lane_test::role_record(5, "101", 6), "pid 5"},
        {"unknown enemy", true, Record{{"id", "1234"}, {"idx", 1}, {"eid", 1}}, "1234"},
        {"a role id as an enemy", true, Record{{"id", "101"}, {"idx", 1}, {"eid", 1}}, "id"},
        {"enemy slot 0", true, Record{{"id", "8001"}, {"idx", 0}, {"eid", 1}}, "idx"},
        {"enemy slot 6", true, Record{{"id", "8001"}, {"idx", 6}, {"eid", 1}}, "8001"},
        {"a big enemy past slot 5", true, Record{{"id", "8404"}, {"idx", 5}, {"eid", 1}}, "idx"},
    };
    // Valid slots run from 1 to 5, so 0 and 6 are refused on both sides. The two-slot 8404 is
    // refused at 5 as well, because its body would need slot 6.
    for (const Case& c : cases) {
        // A fresh lane per case keeps the container empty, so any unit found afterwards was made
        // by the bad record.
        Lane lane;
        LogCapture log;
        // The cast gives the conditional expression a common type; a pointer to EnemyBattle and
        // one to RoleBattle do not convert to each other.
        UnitBattle* made = c.enemy ? static_cast<UnitBattle*>(
                                         lane.mth.generate_enemy(*lane.container, c.rec, {0, 127}))
                                   : lane.mth.generate_role(*lane.container, c.rec, {0, 127});
        EXPECT_EQ(made, nullptr) << c.what;
        EXPECT_TRUE(lane.container->units().empty()) << c.what;
        // Exactly one error: the first fault found must end the creation, and no later step may
        // report it again.
        EXPECT_EQ(log.count(dl::LogLevel::Error), 1) << c.what;
        EXPECT_TRUE(log.has(dl::LogLevel::Error, c.logged)) << c.what;
    }
}

TEST(GenerateEnemy, EidsComeFromOneCounterPerContainer) {
    Lane lane;
    // The record has no eid, so the container's counter supplies one: 1 for this enemy and 2 for
    // the next.
    EnemyBattle* a =
        lane.mth.generate_enemy(*lane.container, {{"id", "8001"}, {"idx", 1}}, {0, 127});
    EnemyBattle* b = lane.enemy("8001", 2);
    EXPECT_EQ(a->eid, 1);
    EXPECT_EQ(b->eid, 2);
    // A second container starts again at 1, so an eid identifies an enemy only within its own
    // container.
    RoleContainer other;
    EXPECT_EQ(other.next_eid(), 1);
}

TEST(RoleSetters, ClampAndMoveTheControl) {
    Lane lane;
    lane.add_bottom_bar({1});
    RoleBattle* role = lane.role(1, 1);
    lane.journal.clear();
    struct Case {
        const char* what;
        void (RoleBattle::*set)(int64_t);
        int64_t written;
        // The getters of UnitBattle fit here too, since a pointer to a base member converts to one
        // of the derived class.
        int64_t (RoleBattle::*get)() const;
        int64_t stored;
        const char* shown;
    } cases[] = {
        {"hp above the maximum", &RoleBattle::set_hp, 999, &UnitBattle::hp, 78, "1 hp 78"},
        {"hp below 0", &RoleBattle::set_hp, -4, &UnitBattle::hp, 0, "1 hp 0"},
        {"sp negative", &RoleBattle::set_sp, -5, &UnitBattle::sp, 0, "1 sp 0"},
        {"sp above", &RoleBattle::set_sp, 101, &UnitBattle::sp, 100, "1 sp 100"},
        {"av above", &RoleBattle::set_av, 9, &UnitBattle::av, 5, "1 av 5"},
        {"armour negative", &RoleBattle::set_armor, -3, &UnitBattle::armor, 0, "1 armor 0 0"},
        {"armour up", &RoleBattle::set_armor, 12, &UnitBattle::armor, 12, "1 armor 0 12"},
        {"armour down shows old and new", &RoleBattle::set_armor, 4, &UnitBattle::armor, 4,
         "1 armor 12 4"},
        {"hp maximum 0 becomes 1", &RoleBattle::set_hpMax, 0, &RoleBattle::hpMax, 1, "1 hpMax 1"},
        {"sp maximum negative", &RoleBattle::set_spMax, -2, &RoleBattle::spMax, 1, "1 spMax 1"},
        {"av maximum", &RoleBattle::set_avMax, 7, &RoleBattle::avMax, 7, "1 avMax 7"},
    };
    // The rows run in order on one role and build on each other: armour goes 0, 12, 4, which is
    // why the last of these shows "12 4". Reordering them changes the expected lines.
    for (const Case& c : cases) {
        lane.journal.clear();
        (role->*c.set)(c.written);
        EXPECT_EQ((role->*c.get)(), c.stored) << c.what;
        // One set makes one journal line, even when the stored value stays the same, as with
        // armour 0 to 0. Lowering the sp maximum to 1 while sp is 100 also shows only the maximum.
        ASSERT_EQ(lane.journal.size(), 1u) << c.what;
        EXPECT_EQ(lane.journal[0], c.shown) << c.what;
    }
    // Without a control the value is only stored.
    RoleBattle* alone = lane.role(2, 2);
    // Only pid 1 has a control in the bar, so pid 2 has nowhere to show its values. The clear
    // drops the lines of the last case.
    lane.journal.clear();
    alone->set_hp(10);
    EXPECT_EQ(alone->hp(), 10);
    EXPECT_TRUE(lane.journal.empty());
}

TEST(EnemySetters, HpIsUnclampedAndTheTrailingBarFollowsLater) {
    Lane lane;
    EnemyBattle* e = lane.enemy("8001", 1);
    int64_t max = e->maxHp();
    EXPECT_DOUBLE_EQ(e->hp_bar()->max_value(), static_cast<double>(max));
    EXPECT_DOUBLE_EQ(e->hp_bar_bg()->max_value(), static_cast<double>(max));
    EXPECT_DOUBLE_EQ(e->hp_bar()->value(), static_cast<double>(max)) << "set before joining";

    e->set_hp(max + 50);
    EXPECT_EQ(e->hp(), max + 50) << "only injury and recovery clamp an enemy's hp";
    e->set_hp(max - 6);
    // After 0.2 seconds the front bar has reached max - 6 while the one behind it is still above;
    // 0.3 seconds later both agree.
    lane.seconds(0.2);
    EXPECT_NEAR(e->hp_bar()->value(), static_cast<double>(max - 6), 1e-6);
    EXPECT_GT(e->hp_bar_bg()->value(), static_cast<double>(max - 6)) << "the trail waits";
    lane.seconds(0.3);
    EXPECT_NEAR(e->hp_bar_bg()->value(), static_cast<double>(max - 6), 1e-6);
    // The one-shot timer under the battle scene freed itself.
    EXPECT_EQ(lane.battle->get_node_or_null("HpTrailTimer"), nullptr);

    // No frame passes before the check, so the setter itself hides the bar.
    e->set_hp(0);
    EXPECT_FALSE(e->hp_bar()->visible()) << "hp 0 hides the bar at once";
    // A unit freed before the trail moves leaves the timer nothing to do.
    EnemyBattle* f = lane.enemy("8001", 2);
    f->set_hp(1);
    f->queue_free();
    // Longer than the trail took above, so the timer started by set_hp(1) fires after the unit is
    // gone. There is nothing to expect here; the run only has to get through it.
    lane.seconds(0.5);
}

TEST(UnitFrame, HpZeroDiesOnTheNextFrameAndDeathIsFinal) {
    Lane lane;
    lane.add_bottom_bar({1});
    RoleBattle* role = lane.role(1, 1);
    EnemyBattle* enemy = lane.enemy("8001", 1);
    // One frame lets both units settle in Idle, and the journal is then cleared of what joining
    // wrote.
    lane.frames(1);
    lane.journal.clear();
    role->set_hp(0);
    enemy->set_hp(-3);
    // Writing hp 0 changes no state by itself; the per-frame step notices it. Between the two, a
    // unit can have no hp and still be Idle.
    EXPECT_EQ(role->isActionPlaying(), "Idle");
    lane.frames(1);
    EXPECT_EQ(role->isActionPlaying(), "Died");
    EXPECT_EQ(enemy->isActionPlaying(), "Died");
    EXPECT_EQ(role->behaviour()->player()->current_animation(), "Died");
    std::vector<std::string> heads = {"died role 1", "died enemy 1"};
    EXPECT_EQ(lane.timeline.calls, heads);
    // Only the last line is compared, because the hp write above is in the journal as well.
    EXPECT_EQ(lane.journal.back(), "1 lock 1");
    // Died cannot be left: the setter reports false and the state stays as it was.
    EXPECT_FALSE(role->set_action_state(ActionState::Idle));
    EXPECT_EQ(role->isActionPlaying(), "Died");
    lane.frames(2);
    EXPECT_EQ(lane.timeline.calls.size(), 2u) << "a dead unit does nothing more";
}

TEST(UnitFrame, WalksAt40PixelsPerSecondOnlyWhileIdleOrSupport) {
    Lane lane;
    RoleBattle* role = lane.role(1, 1);
    double x0 = role->position().x;
    role->set_role_to_move(x0 + 72);
    lane.frames(1);
    EXPECT_EQ(role->velocity().x, 40);
    EXPECT_EQ(role->behaviour()->player()->current_animation(), "Walk");
    lane.seconds(1.0);
    // One frame plus one second is 61 steps of 1/60 s, so at 40 px/s the role has gone 40 + 40/60,
    // about 40.67 px.
    EXPECT_NEAR(role->position().x, x0 + 40 + 40 / 60.0, 0.01);
    lane.seconds(1.0);
    // The 72 px take 1.8 seconds. By now 121 steps have run, enough for about 80.67 px, so the
    // last step must stop at the target rather than pass it.
    EXPECT_DOUBLE_EQ(role->position().x, x0 + 72) << "the walk ends exactly on the point";
    EXPECT_EQ(role->velocity().x, 0);
    EXPECT_EQ(role->behaviour()->player()->current_animation(), "Idle");
    EXPECT_DOUBLE_EQ(role->position().y, UnitBattle::GROUND_Y);

    struct Case {
        ActionState state;
        bool walks;
    } cases[] = {{ActionState::Attack, false},
                 {ActionState::Skill, false},
                 {ActionState::Injured, false},
                 {ActionState::Sleep, false},
                 {ActionState::PosIdxMovePassive, false},
                 {ActionState::Wait, false},
                 {ActionState::Support, true}};
    for (const Case& c : cases) {
        double x = role->position().x;
        role->set_action_state(c.state);
        // The target is set after the state, so a state that forbids walking has to hold it back
        // without losing it.
        role->set_role_to_move(x - 30);
        // A walking unit covers 10 of the 30 px in this time: enough to see movement, but too
        // little for Support to arrive and turn into Idle.
        lane.seconds(0.25);
        EXPECT_EQ(role->position().x != x, c.walks) << action_state_name(c.state);
        role->set_action_state(ActionState::Idle);
        // The full 30 px need 0.75 seconds, so even a role that has not moved yet reaches the
        // point.
        lane.seconds(1.0);
        EXPECT_DOUBLE_EQ(role->position().x, x - 30) << "walks once Idle again";
    }
}

TEST(UnitFrame, ASupportArrivingBecomesIdleAndGetsItsHead) {
    Lane lane;
    EnemyBattle* e = lane.enemy("8001", 2, 5);
    e->set_action_state(ActionState::Support);
    e->set_role_to_move(e->position().x - 10);
    // 10 px take 0.25 seconds. At 0.1 the enemy is about 4 px on its way and still Support; at 0.4
    // it has arrived.
    lane.seconds(0.1);
    EXPECT_EQ(e->isActionPlaying(), "Support");
    lane.seconds(0.3);
    EXPECT_EQ(e->isActionPlaying(), "Idle");
    EXPECT_EQ(lane.timeline.calls, std::vector<std::string>{"head 5"});
}

TEST(UnitFrame, DrawOrderAndClipSpeedsFollowTheStateAndBattleSpeed) {
    Lane lane;
    double speed = 2.0;
    // The source captures speed by reference and is read again as frames run, so assigning the
    // variable below is enough to change the battle's speed.
    lane.container->set_battle_speed_source([&] { return speed; });
    RoleBattle* role = lane.role(1, 1);
    role->set_action_state(ActionState::Attack);
    lane.frames(1);
    EXPECT_EQ(role->z_index(), 2);
    EXPECT_DOUBLE_EQ(role->behaviour()->effective_time_scale(), 2.0);
    EXPECT_DOUBLE_EQ(role->effective_time_scale(), 1.0) << "walking is not scaled";
    // PosIdxTween does not follow the battle speed one to one: at 2.0 it runs at 1.2, while the
    // behaviour's clips run at the full 2.0.
    EXPECT_DOUBLE_EQ(role->get_node_as<dl::Tween>("PosIdxTween")->speed_scale(), 1.2);
    role->set_action_state(ActionState::Injured);
    speed = 0.1;
    lane.frames(1);
    // The draw order steps down with the state: 2 for Attack, 1 for Injured and 0 for Idle, so an
    // attacker is drawn over the unit it hits.
    EXPECT_EQ(role->z_index(), 1);
    EXPECT_DOUBLE_EQ(role->get_node_as<dl::Tween>("Tween")->speed_scale(), 0.1);
    role->set_action_state(ActionState::Idle);
    lane.frames(1);
    EXPECT_EQ(role->z_index(), 0);
}

TEST(UnitFrame, AnExtraSlotBodyNeverWalksNorDies) {
    Lane lane;
    lane.enemy("8404", 1, 1);
    // The owner is at index 0 and its extra body directly after it.
    UnitBattle* body = lane.container->units()[1];
    ASSERT_TRUE(body->isBigChild);
    body->set_role_to_move(body->position().x - 50);
    body->set_hp(0);
    // Ample time for an ordinary unit to walk or die. The body keeps its Idle state at hp 0 and
    // adds nothing to the timeline.
    lane.seconds(1.0);
    EXPECT_EQ(body->isActionPlaying(), "Idle");
    EXPECT_DOUBLE_EQ(body->velocity().x, 0);
    EXPECT_TRUE(lane.timeline.calls.empty());
}

TEST(UnitFightStart, GivesSkillPointsActionValueAndArmour) {
    Lane lane;
    lane.add_bottom_bar({1});
    RoleBattle* role = lane.role(1, 1);
    EnemyBattle* enemy = lane.enemy("8001", 1);
    // Leftovers as if from an earlier fight. The start must clear attackId and put privateData
    // back to its template, so count goes from 3 to 0.
    role->behaviour()->attackId = "101-01";
    role->behaviour()->privateDataTemplate = {{"count", 0}};
    role->behaviour()->privateData = {{"count", 3}};
    role->init_fight_start_data();
    enemy->init_fight_start_data();
    EXPECT_EQ(role->sp(), 15);
    EXPECT_EQ(role->av(), 2);
    EXPECT_EQ(role->armor(), 31);
    EXPECT_EQ(role->behaviour()->attackId, "");
    EXPECT_EQ(role->behaviour()->privateData, (Record{{"count", 0}}));
    // The start value is capped: an initSp above maxSp gives maxSp.
    EXPECT_EQ(enemy->sp(), std::min(enemy->initSp, enemy->maxSp));
    EXPECT_EQ(enemy->av(), enemy->initAv);
    EXPECT_EQ(enemy->armor(), enemy->initArmor);
}

TEST(UnitRecovery, NeverAboveTheMaximumAndNothingOnTheDead) {
    Lane lane;
    RoleBattle* role = lane.role(1, 1, "101", 70);
    EnemyBattle* enemy = lane.enemy("8001", 1);
    // 70 + 20 would be 90, so the result stops at the maximum of 78.
    role->role_recovery("hp", 20);
    EXPECT_EQ(role->hp(), 78);
    enemy->set_hp(enemy->maxHp() - 2);
    // An enemy's set_hp does not clamp, so the limit has to come from role_recovery: max - 2 + 10
    // must end at max.
    enemy->role_recovery("hp", 10);
    EXPECT_EQ(enemy->hp(), enemy->maxHp());
    enemy->role_recovery("av", 99);
    EXPECT_EQ(enemy->av(), enemy->maxAv);
    role->set_hp(0);
    // The frame turns hp 0 into the Died state; only then is the role dead when the recovery
    // arrives.
    lane.frames(1);
    role->role_recovery("hp", 10);
    EXPECT_EQ(role->hp(), 0);
}

TEST(UnitTalk, ABubbleByChanceFromTheTalkList) {
    Lane lane;
    RoleBattle* role = lane.role(1, 1);
    // Chances of 100 and 0 take the randomness out of the test.
    role->behaviour()->talkDataList = {
        {"sure", {{"prob", 100}, {"content", {"msgmoji:music"}}}},
        {"never", {{"prob", 0}, {"content", {"msgmoji:music"}}}},
        {"silent", {{"prob", 100}, {"content", Record::array()}}},
    };
    // These keys come first because the box must still be closed: a chance of 0, an empty content
    // list and an unknown key all leave it untouched.
    for (const char* key : {"never", "silent", "missing"}) {
        role->to_execute_talk_hook(key);
        EXPECT_EQ(role->message_box()->msgBoxState(), "close") << key;
    }
    role->to_execute_talk_hook("sure");
    EXPECT_EQ(role->message_box()->msgBoxState(), "open");
}

TEST(UnitHighlight, OutlineColourBySideAndKind) {
    Lane lane;
    RoleBattle* role = lane.role(1, 1);
    EnemyBattle* enemy = lane.enemy("8001", 1);
    struct Case {
        UnitBattle* unit;
        int vType;
        dl::Color colour;
    } cases[] = {
        {role, 0, dl::Color::from8(0xc7, 0xc7, 0xbf)},
        {role, 1, dl::Color::from8(0x5d, 0x89, 0x5d)},
        {role, 2, dl::Color::from8(0x89, 0xe1, 0x89)},
        {enemy, 1, dl::Color::from8(0x7a, 0x38, 0x38)},
        {enemy, 2, dl::Color::from8(0xc9, 0x5e, 0x5e)},
    };
    // Rows for the same unit write to the same sprite, so each one also shows that a new kind
    // replaces the previous colour.
    for (const Case& c : cases) {
        c.unit->set_role_highlight_visible(true, c.vType);
        dl::Sprite* picture = c.unit->behaviour()->sprite();
        // std::get throws when the parameter holds another type, so a colour stored in a different
        // form fails the test too.
        EXPECT_EQ(std::get<dl::Color>(picture->effect_param("outline_color")), c.colour);
        EXPECT_EQ(std::get<bool>(picture->effect_param("visible")), true);
    }
    role->set_role_highlight_visible(false);
    EXPECT_EQ(std::get<bool>(role->behaviour()->sprite()->effect_param("visible")), false);
}

TEST(GenerateRole, ARoleTakesItsSlotWhenItJoinsAContainerOutsideTheTree) {
    Lane lane;
    // This container is never added to the battle's tree, so the role must take its slot during
    // creation, without waiting for a frame.
    RoleContainer loose;
    RoleBattle* role =
        lane.mth.generate_role(loose, lane_test::role_record(2, "101", 3), {40, 127});
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->posIdx, 3);
    // The position handed to generate_role becomes the walking target too, so the role starts out
    // already at its goal.
    EXPECT_DOUBLE_EQ(role->newPosX, 40);
    EXPECT_EQ(lane.mth.get_real_pos_idx_role(loose, false, 3), role);
}
