// Every enemy kind side by side, one table per rule the kinds share: the
// skill choice (the sp that lets it announce, the bubble, the wait on the
// battle clock, the cost, the command), the attack (its targets, its hurt
// entries, where it strikes from) and the dust of its moves. A kind that
// drifts from its siblings shows at once; the kinds' own tests cover what
// each skill then does.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "tests/support/kind_lane_fixture.h"
#include "tests/support/log_capture.h"

using dl::Record;
using kind_test::behaviour_of;
using kind_test::KindLane;
using testing_support::LogCapture;

namespace {

// The command's slot is the road tile the unit chose when it announced.
constexpr int64_t kChosenTile = -2;

struct Case {
    const char* kind;
    int64_t slot;
    std::vector<int64_t> roles; // role slots
    int64_t sp;                 // the unit's sp when it decides
    const char* skill;          // the skill announced and queued
    double wait;                // battle seconds from announcement to use
    int64_t cost;               // sp paid when it is queued
    int64_t posIdx;             // the command's slot
    bool skIsEnemy;             // the command's side
    // Besides the sp: what else the announcement needs (hp, an ally...).
    std::function<void(KindLane&, EnemyBattle&)> setup = nullptr;
};

const Case kCases[] = {
    {"8001", 1, {1}, 20, "8001-11", 0.5, 20, -1, false},
    {"8002",
     2,
     {1},
     16,
     "8002-11",
     0.5,
     16,
     2,
     true,
     [](KindLane&, EnemyBattle& u) { u.set_hp(40); }},
    {"8003", 1, {1}, 18, "8003-11", 0.5, 18, -1, true},
    {"8011", 1, {1}, 20, "8011-11", 1.5, 20, -1, false},
    {"8012", 4, {1}, 16, "8012-11", 0.5, 16, -1, true},
    {"8201", 1, {1}, 16, "8201-11", 0.5, 16, -1, false},
    {"8202", 1, {1}, 18, "8202-11", 1.5, 18, -1, false},
    {"8203", 1, {1}, 19, "8203-11", 1.5, 19, -1, false},
    // With an ally in front the charge is not announced; the dash is.
    {"8203",
     4,
     {1},
     10,
     "8203-12",
     0.5,
     7,
     -1,
     true,
     [](KindLane& lane, EnemyBattle&) { lane.enemy("8001", 1); }},
    {"8204", 1, {1}, 23, "8204-11", 0.5, 23, -1, false},
    {"8211", 1, {1}, 17, "8211-1?", 0.3, 17, kChosenTile, false},
    {"8212", 1, {1}, 26, "8212-11", 0.3, 26, -1, false},
    {"8213", 1, {1}, 19, "8213-11", 1.5, 19, -1, false},
    {"8401",
     1,
     {1},
     0,
     "8401-11",
     0.5,
     0,
     -1,
     false,
     [](KindLane&, EnemyBattle& u) { u.set_hp(u.max_hp() / 2); }},
    {"8402", 1, {1}, 28, "8402-11", 0.5, 28, -1, false},
    {"8403", 1, {1}, 30, "8403-11", 1.0, 30, -1, false},
    {"8404", 1, {1}, 28, "8404-11", 1.0, 28, -1, false},
    {"8602", 1, {1}, 20, "8602-11", 1.5, 20, -1, false},
    // At half hp the five spears come first, whatever the sp.
    {"8602",
     1,
     {1},
     0,
     "8602-12",
     1.5,
     0,
     -1,
     false,
     [](KindLane&, EnemyBattle& u) { u.set_hp(50); }},
    {"8901", 4, {1}, 45, "8901-11", 1.5, 45, -1, false},
    {"8921", 3, {1}, 18, "8921-11", 0.4, 18, -1, false},
};

bool skill_matches(const std::string& pattern, const std::string& id) {
    if (pattern.size() != id.size()) return false;
    for (size_t i = 0; i < id.size(); ++i)
        if (pattern[i] != '?' && pattern[i] != id[i]) return false;
    return true;
}

// The fight's first frame, then nothing announced: no sp, full hp (a unit
// may announce at once from its starting sp of 10).
EnemyBehaviour& start_quiet(KindLane& lane, EnemyBattle& unit) {
    lane.frames(1);
    unit.set_sp(0);
    unit.set_hp(unit.max_hp());
    lane.frames(1);
    EnemyBehaviour& b = behaviour_of(&unit);
    EXPECT_EQ(b.skillWaitTime, 0.0);
    return b;
}

} // namespace

TEST(EnemySkillChoice, EachKindAnnouncesWaitsOnTheBattleClockPaysAndQueuesItsCommand) {
    constexpr double kAnnouncedAt = 1.0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(dl::str(c.kind, " ", c.skill));
        LogCapture log;
        KindLane lane;
        for (int64_t s : c.roles)
            lane.role(s, s);
        EnemyBattle* unit = lane.enemy(c.kind, c.slot);
        EnemyBehaviour& b = start_quiet(lane, *unit);

        // Below the cost nothing is announced (a cost of 0 is always met).
        if (c.setup) c.setup(lane, *unit);
        if (c.cost > 0) {
            unit->set_sp(c.cost - 1);
            lane.decide_at(kAnnouncedAt / 2);
            EXPECT_EQ(b.skillWaitTime, 0.0);
            EXPECT_EQ(unit->message_box()->msgBoxState(), "close");
        }

        // At the cost: the skill's bubble, without a time limit.
        unit->set_sp(c.sp);
        lane.decide_at(kAnnouncedAt);
        EXPECT_EQ(b.skillWaitTime, kAnnouncedAt);
        EXPECT_EQ(unit->message_box()->msgType(), "msgskill");
        EXPECT_EQ(unit->message_box()->msgBoxState(), "open");
        EXPECT_FALSE(log.has(dl::LogLevel::Warning, "[MsgSkill]"));

        // Frames pass but the battle clock stands: nothing is queued; nor
        // just before the wait is over.
        lane.frames(30);
        lane.decide_at(kAnnouncedAt + c.wait - 0.01);
        EXPECT_TRUE(lane.clock.cmds.empty());
        EXPECT_EQ(unit->message_box()->msgBoxState(), "open");

        // The wait is over: the bubble closes, the cost is paid, the
        // command is queued, and no second skill is announced meanwhile.
        lane.decide_at(kAnnouncedAt + c.wait + 0.001);
        ASSERT_EQ(lane.clock.cmds.size(), 1u);
        const SkillCmd& cmd = lane.clock.cmds[0];
        EXPECT_EQ(cmd.pid, unit->eid);
        EXPECT_TRUE(cmd.isEnemy);
        EXPECT_TRUE(skill_matches(c.skill, cmd.skillId)) << cmd.skillId;
        EXPECT_EQ(cmd.skillLevel, "1");
        if (c.posIdx == kChosenTile) {
            const Record& tile = dl::rec_get(b.privateData, "skill_8211_11_or_12_cache");
            EXPECT_EQ(cmd.posIdx, dl::rec_int(tile, "posIdx", -1));
            EXPECT_EQ(cmd.skIsEnemy, dl::rec_bool(tile, "skIsEnemy", false));
            // Its own side's tile is the vigour seed, the roles' the thistles.
            EXPECT_EQ(cmd.skillId, cmd.skIsEnemy ? "8211-11" : "8211-12");
        } else {
            EXPECT_EQ(cmd.posIdx, c.posIdx);
            EXPECT_EQ(cmd.skIsEnemy, c.skIsEnemy);
        }
        EXPECT_EQ(unit->sp(), c.sp - c.cost);
        EXPECT_EQ(unit->message_box()->msgBoxState(), "close");
        EXPECT_TRUE(b.isSkilling);
        EXPECT_EQ(b.skillWaitTime, 0.0);
        unit->set_sp(100);
        lane.decide_at(kAnnouncedAt + c.wait + 5, 3);
        EXPECT_EQ(lane.clock.cmds.size(), 1u);
        EXPECT_EQ(b.skillWaitTime, 0.0);
    }
}

TEST(EnemySkillChoice, AnAsleepKindKeepsItsAnnouncementAndUsesItOnTheFirstAwakeFrame) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(dl::str(c.kind, " ", c.skill));
        KindLane lane;
        for (int64_t s : c.roles)
            lane.role(s, s);
        EnemyBattle* unit = lane.enemy(c.kind, c.slot);
        start_quiet(lane, *unit);
        if (c.setup) c.setup(lane, *unit);
        unit->set_sp(c.sp);
        lane.decide_at(1.0);
        ASSERT_GT(behaviour_of(unit).skillWaitTime, 0);
        unit->set_action_state(ActionState::Sleep);
        lane.decide_at(1.0 + c.wait + 2, 5);
        EXPECT_TRUE(lane.clock.cmds.empty());
        EXPECT_EQ(unit->message_box()->msgBoxState(), "open");
        unit->set_action_state(ActionState::Idle);
        lane.frames(1);
        EXPECT_EQ(lane.clock.cmds.size(), 1u);
    }
}

// ---------------- attacks ----------------

namespace {

enum class Aim {
    FrontOrNext,    // the front role or, with a role right behind it, either
    FrontOnly,      // the front role
    FrontAndBehind, // the front role and the role right behind it (sp once)
    InPlace,        // no hurt entry: the attack acts where the unit stands
};

struct AttackCase {
    const char* kind;
    Aim aim;
    double offset; // from the target's slot x, towards the enemies
};

const AttackCase kAttacks[] = {
    {"8001", Aim::FrontOrNext, 10}, {"8002", Aim::FrontOrNext, 10},
    {"8003", Aim::FrontOnly, 10},   {"8011", Aim::FrontOrNext, 14},
    {"8012", Aim::FrontOnly, 14},   {"8201", Aim::FrontOrNext, 14},
    {"8202", Aim::FrontOrNext, 14}, {"8203", Aim::FrontAndBehind, 3},
    {"8204", Aim::InPlace, 0},      {"8211", Aim::FrontOrNext, 14},
    {"8212", Aim::FrontOrNext, 14}, {"8213", Aim::FrontOnly, 14},
    {"8401", Aim::FrontOrNext, 14}, {"8402", Aim::FrontAndBehind, 5},
    {"8403", Aim::InPlace, 0},      {"8404", Aim::FrontOrNext, -3},
    {"8601", Aim::InPlace, 0},      {"8602", Aim::InPlace, 0},
    {"8603", Aim::FrontOrNext, 14}, {"8901", Aim::FrontOrNext, 10},
    {"8921", Aim::InPlace, 0},
};

} // namespace

TEST(EnemyAttacks, EachKindChoosesItsTargetsFromItsAttackRow) {
    for (const AttackCase& c : kAttacks) {
        SCOPED_TRACE(c.kind);
        KindLane lane;
        lane.roles_at({1, 2});
        EnemyBattle* unit = lane.enemy(c.kind, 1);
        lane.frames(1);
        UnitBehaviour& b = *unit->behaviour();
        const std::string row = dl::str(c.kind, "-01");
        const Record& level = UnitBehaviour::skill_row(row, "1");
        std::map<int64_t, int> firstSlots;
        const int tries = 200;
        for (int i = 0; i < tries; ++i) {
            unit->hurt_roles.clear();
            b.handle_attack("", "");
            EXPECT_EQ(b.attackId, row);
            EXPECT_EQ(b.attackLevel, "1");
            if (c.aim == Aim::InPlace) {
                EXPECT_TRUE(unit->hurt_roles.empty());
                continue;
            }
            ASSERT_EQ(unit->hurt_roles.size(), c.aim == Aim::FrontAndBehind ? 2u : 1u);
            const HurtEntry& first = unit->hurt_roles[0];
            EXPECT_EQ(first.hp, dl::rec_str(level, "hp", ""));
            EXPECT_EQ(first.addSp, dl::rec_int(level, "addSp", -1));
            ++firstSlots[first.node->posIdx];
            if (c.aim == Aim::FrontAndBehind) {
                const HurtEntry& second = unit->hurt_roles[1];
                EXPECT_EQ(second.node->posIdx, 2);
                EXPECT_EQ(second.hp, first.hp);
                EXPECT_EQ(second.addSp, 0);
                EXPECT_EQ(second.addAv, 0);
            }
        }
        if (c.aim == Aim::FrontOrNext) {
            EXPECT_NEAR(firstSlots[1], tries / 2, tries / 8);
            EXPECT_NEAR(firstSlots[2], tries / 2, tries / 8);
        } else if (c.aim != Aim::InPlace) {
            EXPECT_EQ(firstSlots[1], tries);
        }
    }
}

TEST(EnemyAttacks, EachKindWalksToItsOffsetFromTheTargetOrActsInPlace) {
    for (const AttackCase& c : kAttacks) {
        SCOPED_TRACE(c.kind);
        LogCapture log;
        KindLane lane;
        // One role, on slot 2: every aim strikes it.
        lane.roles_at({2});
        EnemyBattle* unit = lane.enemy(c.kind, 1);
        lane.frames(1);
        const double start = unit->position().x;
        const double expected =
            c.aim == Aim::InPlace
                ? start - 1
                : Utils().get_fight_idx_real_posi(false, 2, lane.container->view_offset()) +
                      c.offset;
        // The furthest point of the action is where it struck.
        double furthest = start;
        unit->role_to_attack();
        for (int i = 0; i < 600 && unit->state() != ActionState::Idle; ++i) {
            lane.frames(1);
            if (std::abs(unit->position().x - start) > std::abs(furthest - start))
                furthest = unit->position().x;
        }
        EXPECT_EQ(unit->state(), ActionState::Idle);
        EXPECT_NEAR(furthest, expected, 0.5);
        EXPECT_NEAR(unit->position().x, start, 0.5);
        EXPECT_EQ(log.count(dl::LogLevel::Error), 0);
    }
}

// ---------------- kinds with two skills ----------------

TEST(EnemySkillChoice, AKindWithTwoSkillsAnnouncesOneAtATime) {
    struct GateCase {
        const char* kind;
        int64_t slot;
        int64_t sp;         // sp for the first skill
        const char* first;  // announced first
        int64_t hp;         // then hp falls here (0: unchanged)...
        int64_t spDrained;  // ...and the sp drops here, withdrawing the first
        const char* second; // announced once the first is withdrawn
    };
    const GateCase cases[] = {
        {"8203", 4, 19, "8203-11", 0, 10, "8203-12"}, {"8211", 1, 17, "8211-1?", 40, 0, "8211-13"},
        {"8212", 1, 26, "8212-11", 40, 0, "8212-12"}, {"8213", 1, 19, "8213-11", 40, 0, "8213-12"},
        {"8602", 1, 20, "8602-11", 40, 0, "8602-12"}, {"8921", 3, 18, "8921-11", 150, 0, "8921-13"},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.kind);
        KindLane lane;
        lane.roles_at({1});
        EnemyBattle* unit = lane.enemy(c.kind, c.slot);
        EnemyBehaviour& b = start_quiet(lane, *unit);
        unit->set_sp(c.sp);
        lane.decide_at(1.0);
        EXPECT_TRUE(skill_matches(c.first, kind_test::used_skill(unit)))
            << kind_test::used_skill(unit);
        // The second skill's condition comes true: the first stays announced.
        if (c.hp) unit->set_hp(c.hp);
        lane.decide_at(1.05, 3);
        EXPECT_TRUE(skill_matches(c.first, kind_test::used_skill(unit)));
        EXPECT_EQ(b.skillWaitTime, 1.0);
        // Withdrawn for lack of sp: now the second is announced, afresh.
        unit->set_sp(c.spDrained);
        lane.decide_at(1.1, 2);
        EXPECT_EQ(kind_test::used_skill(unit), c.second);
        EXPECT_EQ(b.skillWaitTime, 1.1);
        EXPECT_EQ(unit->message_box()->msgBoxState(), "open");
        EXPECT_TRUE(lane.clock.cmds.empty());
    }
}

// ---------------- dust ----------------

namespace {

// The puffs started while `act` runs, by name ("S" small, "B" big), one
// letter per puff in the order they appear.
std::string puffs_during(KindLane& lane, EnemyBattle* unit, const std::function<void()>& act) {
    std::set<const dl::Node*> seen;
    std::string out;
    auto look = [&] {
        std::set<const dl::Node*> now;
        for (const auto& child : lane.fxEffects->children()) {
            const auto* fx = dynamic_cast<const FXBase*>(child.get());
            if (!fx || fx->is_queued_for_deletion()) continue;
            now.insert(fx);
            if (!seen.count(fx))
                out += fx->name().find("Big_Smoke") != std::string::npos ? "B" : "S";
        }
        seen = std::move(now);
    };
    act();
    look();
    for (int i = 0; i < 600; ++i) {
        lane.frames(1);
        look();
        if (unit->state() == ActionState::Idle && i > 2) break;
    }
    return out;
}

} // namespace

TEST(EnemyMoves, EachKindRaisesTheDustOfItsFamily) {
    struct DustCase {
        const char* kind;
        const char* attack;   // the walk to the attack and back (or in place)
        const char* slotMove; // an own move from slot 1 to 3
    };
    // Slimes and goblins raise dust only on the way to a blow of more than
    // 3 px; the other families on every action move, back and in place
    // included; the slime boss's puffs are big; the captive raises none.
    const DustCase cases[] = {
        {"8001", "S", "S"},  {"8002", "S", "S"},  {"8003", "S", "S"},  {"8011", "S", "S"},
        {"8012", "S", "S"},  {"8201", "SS", "S"}, {"8202", "SS", "S"}, {"8203", "SS", "S"},
        {"8204", "SS", "S"}, {"8211", "SS", "S"}, {"8212", "SS", "S"}, {"8213", "SS", "S"},
        {"8401", "SS", "S"}, {"8402", "SS", "S"}, {"8403", "SS", "S"}, {"8404", "SS", "S"},
        {"8601", "", ""},    {"8602", "SS", "S"}, {"8603", "SS", "S"}, {"8901", "B", "B"},
        {"8921", "SS", "S"},
    };
    for (const DustCase& c : cases) {
        SCOPED_TRACE(c.kind);
        KindLane lane;
        // The role stands firm: a pushed role would raise dust of its own.
        RoleBattle* role = lane.role(2, 2);
        role->buff_manage()->debuffResistance["displacement"] = 1000;
        EnemyBattle* unit = lane.enemy(c.kind, 1);
        start_quiet(lane, *unit);
        EXPECT_EQ(puffs_during(lane, unit, [&] { unit->role_to_attack(); }), c.attack);
        lane.frames(60);
        EXPECT_EQ(
            puffs_during(lane, unit,
                         [&] { unit->role_buff_add(unit, "displacement", 0, 3, false, 100); }),
            c.slotMove);
        EXPECT_EQ(unit->posIdx, 3);
    }
}

// ---------------- deaths ----------------

namespace {

const char* const kKinds[] = {"8001", "8002", "8003", "8011", "8012", "8201", "8202",
                              "8203", "8204", "8211", "8212", "8213", "8401", "8402",
                              "8403", "8404", "8601", "8602", "8603", "8901", "8921"};

} // namespace

TEST(EnemyKinds, EachIsTheEnemyChildOfItsUnitWithTheStandardTalkList) {
    for (const char* kind : kKinds) {
        SCOPED_TRACE(kind);
        KindLane lane;
        EnemyBattle* unit = lane.enemy(kind, 1);
        // A class of its own, not the template's fallback.
        EXPECT_TRUE(unit_behaviour_registered(kind));
        UnitBehaviour* b = unit->behaviour();
        ASSERT_NE(dynamic_cast<EnemyBehaviour*>(b), nullptr);
        EXPECT_EQ(b->name(), "Enemy");
        EXPECT_EQ(b->talkDataList, Utils::ENEMY_NORMAL_MESSAGE_TEMPLATE);
        EXPECT_EQ(b->privateData, b->privateDataTemplate);
    }
}

TEST(EnemyDeaths, TheLastRegularEnemyWinsTheFightAMinionOrTheCaptiveNever) {
    const auto& kinds = kKinds;
    enum class Others { None, Regular };
    struct Way {
        const char* name;
        bool minion;
        Others others;
    };
    const Way ways[] = {{"alone", false, Others::None},
                        {"as a minion", true, Others::None},
                        {"with another enemy standing", false, Others::Regular}};
    for (const char* kind : kinds) {
        for (const Way& w : ways) {
            SCOPED_TRACE(dl::str(kind, " ", w.name));
            KindLane lane;
            lane.roles_at({1});
            EnemyBattle* unit = lane.enemy(kind, 1);
            if (w.others == Others::Regular) lane.enemy("8003", 4);
            unit->isMinion = w.minion;
            start_quiet(lane, *unit);
            lane.container->begin_fight();
            unit->role_injured(unit->hp() + unit->armor() + 10, 0, -1, false);
            // Its "Died" clip runs to its end, which frees the unit.
            const dl::Ref<EnemyBattle> dying(unit);
            for (int i = 0; i < 600 && !dying.gone(); ++i)
                lane.frames(1);
            EXPECT_TRUE(dying.gone());
            const bool wins = !w.minion && w.others == Others::None && std::string(kind) != "8601";
            EXPECT_EQ(lane.container->fight_ended(), wins);
        }
    }
}
