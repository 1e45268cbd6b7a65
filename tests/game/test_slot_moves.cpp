// Slot moves on a headless lane: displacements (own and pushed) with the
// others of the side shifting, their slide times, the road hooks, tired
// units falling asleep at the end (also in the middle of their own move
// skill), random slots, supports walking in while the timeline holds,
// minions arriving and static objects turning into ground props.

#include <gtest/gtest.h>

#include <map>

#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scripts/Global/DataManager.h"
#include "engine/animation/animation.h"
#include "tests/support/lane_fixture.h"
#include "tests/support/log_capture.h"

using dl::Record;
using testing_support::LogCapture;

namespace {

std::vector<std::string>* g_notes = nullptr;
void note(const std::string& s) {
    if (g_notes) g_notes->push_back(s);
}

// Notes the slot-move hooks of its unit.
template <class Base> struct MoveNoting : Base {
    std::string name() const { return dl::str(this->unit()->unit_id()); }
    void role_pos_move_tween_before_hook(int64_t from, int64_t to) override {
        note(dl::str("before ", name(), " ", from, ">", to));
    }
    void handle_after_posi_changed() override {
        note(dl::str("own end ", name(), " ", this->unit()->isActionPlaying()));
        Base::handle_after_posi_changed();
    }
    void handle_after_posi_passive_changed(bool moved) override {
        note(dl::str("pushed end ", name(), moved ? " moved " : " stayed ",
                     this->unit()->isActionPlaying()));
    }
    bool has_sleep_start_hook() const override { return true; }
    void role_sleep_start_hook() override { note("sleeps " + name()); }
    void role_tween_go_back_skill_hook() override {
        Base::role_tween_go_back_skill_hook();
        note(dl::str("skill over ", name(), " ", this->unit()->isActionPlaying()));
    }
};

// A role whose skill "101-41" moves it to slot 3 of its side.
struct MoveSkillRole : MoveNoting<RoleBehaviour> {
    void handle_role_skill(const std::string& id, const std::string& lv, int64_t, bool) override {
        skillId = id;
        skillLevel = lv;
        posIdxMoveActiveId = id;
        unit()->role_buff_add(unit(), "displacement", 0, 3, false, 100);
    }
};

struct BehaviourFor {
    std::string id;
    BehaviourFor(std::string unitId, UnitBehaviourMaker maker) : id(std::move(unitId)) {
        set_unit_behaviour_override(id, std::move(maker));
    }
    ~BehaviourFor() { set_unit_behaviour_override(id, nullptr); }
};

struct MoveJournal : BattleUnitPorts, lane_test::FakeTimeline {
    void trigger_road_item_hook(int64_t posIdx, bool, const std::string& hook,
                                int64_t unitId) override {
        note(dl::str(hook, " ", posIdx, " ", unitId));
    }
    void generate_ground_destructible_prop(const std::string& image, double x, bool next) override {
        note(dl::str("ground prop ", image, " at ", x, next ? " next room" : ""));
    }
    void set_head_amplified(int64_t id, bool, bool on) override {
        note(dl::str(on ? "head big " : "head small ", id));
    }
};

// Enemies named by letters on the enemy side ("AMMDE": M a big enemy of
// two slots, "OO" the boulder, a static object of two slots), eids 1, 2, ... in letter order; every
// unit notes its hooks. Behaviours of a test are registered after the lane is made, since making it
// registers every kind's own.
struct MoveLane : lane_test::Lane {
    MoveJournal j;
    std::map<char, UnitBattle*> units;
    std::vector<std::string> notes;
    BehaviourFor small{"8001", [] { return std::make_unique<MoveNoting<EnemyBehaviour>>(); }};
    BehaviourFor big{"8404", [] { return std::make_unique<MoveNoting<EnemyBehaviour>>(); }};

    explicit MoveLane(const std::string& layout = "") {
        g_notes = &notes;
        container->set_unit_ports(&j);
        container->set_timeline(&j);
        int64_t eid = 1;
        for (size_t i = 0; i < layout.size(); ++i) {
            char name = layout[i];
            if (name == '.' || units.count(name)) continue;
            bool isBig = i + 1 < layout.size() && layout[i + 1] == name;
            const char* kind = name == 'O' ? "9001" : isBig ? "8404" : "8001";
            units[name] = enemy(kind, static_cast<int64_t>(i) + 1, eid++);
        }
        frames(1);
    }
    ~MoveLane() { g_notes = nullptr; }

    UnitBattle* at(char name) const { return units.at(name); }
    std::string layout() const {
        std::string out(5, '.');
        for (const auto& [name, u] : units)
            for (UnitBattle* part : container->units())
                if ((part == u ||
                     (part->isBigChild && part->behaviour()->parentEid == u->unit_id())) &&
                    part->posIdx >= 1 && part->posIdx <= 5)
                    out[static_cast<size_t>(part->posIdx - 1)] = name;
        return out;
    }
    // Frames until no unit is in a move state; the seconds it took.
    double settle(double maxSeconds = 3) {
        int n = 0;
        auto moving = [&] {
            for (UnitBattle* u : container->units())
                if (u->state() == ActionState::PosIdxMoveActive ||
                    u->state() == ActionState::PosIdxMovePassive)
                    return true;
            return false;
        };
        while (moving() && n < static_cast<int>(maxSeconds / testing_support::Headless::FRAME)) {
            frames(1);
            ++n;
        }
        return n * testing_support::Headless::FRAME;
    }
};

} // namespace

TEST(SlotMoves, ADisplacementShiftsTheSideAndEndsByItsKind) {
    struct Case {
        const char* what;
        const char* before;
        char mover;
        bool passive;
        int64_t to;
        ActionState moverBefore; // the mover's state when displaced
        const char* after;
        std::vector<std::string> notes;
        ActionState moverAfter;
    } cases[] = {
        {"pushed forward: the others step back and tell both tiles",
         "ABCDE",
         'D',
         true,
         2,
         ActionState::Idle,
         "ADBCE",
         {"before 4 4>2", "roleLeave 4 4", "before 2 2>3", "roleLeave 2 2", "before 3 3>4",
          "roleLeave 3 3", "roleEnter 3 2", "roleEnter 4 3", "roleEnter 2 4",
          "pushed end 4 moved Idle"},
         ActionState::Idle},
        {"an own move to a free slot",
         "AB...",
         'A',
         false,
         4,
         ActionState::Idle,
         ".B.A.",
         {"before 1 1>4", "roleLeave 1 1", "roleEnter 4 1", "own end 1 Idle"},
         ActionState::Idle},
        {"pushed to its own slot: only the end runs",
         "ABC..",
         'B',
         true,
         2,
         ActionState::Idle,
         "ABC..",
         {"pushed end 2 stayed Idle"},
         ActionState::Idle},
        {"a sleeping unit pushed stays asleep, without a second start",
         "AB...",
         'A',
         true,
         2,
         ActionState::Sleep,
         "BA...",
         {"before 1 1>2", "roleLeave 1 1", "before 2 2>1", "roleLeave 2 2", "roleEnter 2 1",
          "pushed end 1 moved Sleep", "roleEnter 1 2"},
         ActionState::Sleep},
        {"a big enemy moves as a whole, its body with it",
         "AMMDE",
         'M',
         true,
         1,
         ActionState::Idle,
         "MMADE",
         {"before 2 2>1", "roleLeave 2 2", "before 1 1>3", "roleLeave 1 1", "roleLeave 3 99",
          "roleEnter 3 1", "roleEnter 1 2", "pushed end 2 moved Idle", "roleEnter 2 99"},
         ActionState::Idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoveLane lane(c.before);
        UnitBattle* mover = lane.at(c.mover);
        if (c.moverBefore == ActionState::Sleep)
            mover->role_buff_add(nullptr, "sleep", 5, 0, false, 100);
        lane.notes.clear();
        mover->role_buff_add(nullptr, "displacement", 0, static_cast<double>(c.to), c.passive, 999);
        EXPECT_EQ(lane.layout(), c.after) << "slots change at once";
        lane.settle();
        EXPECT_EQ(lane.notes, c.notes);
        EXPECT_EQ(mover->state(), c.moverAfter);
        for (UnitBattle* u : lane.container->units()) {
            EXPECT_DOUBLE_EQ(u->position().x, u->slot_x(u->posIdx)) << u->unit_id();
            EXPECT_DOUBLE_EQ(u->newPosX, u->position().x) << u->unit_id();
            if (u != mover) {
                EXPECT_EQ(u->state(), ActionState::Idle) << "shifted units keep it";
            }
        }
    }
}

TEST(SlotMoves, ASlideTakesHalfASecondUpToTwoSlotsAndSevenTenthsBeyond) {
    struct Case {
        int64_t from, to;
        double speed;
        double seconds;
    } cases[] = {
        {1, 2, 1.0, 0.5}, {1, 3, 1.0, 0.5},       {1, 4, 1.0, 0.7},
        {5, 1, 1.0, 0.7}, {1, 3, 2.0, 0.5 / 1.2}, // the fast setting: slides only 1.2 times as fast
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(dl::str(c.from, ">", c.to, " at ", c.speed));
        MoveLane lane;
        double speed = c.speed;
        lane.container->set_battle_speed_source([speed] { return speed; });
        UnitBattle* u = lane.enemy("8001", c.from, 1);
        lane.frames(1);
        u->role_buff_add(nullptr, "displacement", 0, static_cast<double>(c.to), true, 999);
        EXPECT_NEAR(lane.settle(), c.seconds, 2.5 * testing_support::Headless::FRAME);
        EXPECT_EQ(u->posIdx, c.to);
    }
}

TEST(SlotMoves, ATiredUnitFallsAsleepForATenthOfItsStacksAfterADisplacement) {
    MoveLane lane("ABC..");
    UnitBattle* a = lane.at('A');
    a->role_buff_add(nullptr, "tired", 12, 0, false, 100);
    lane.notes.clear();
    a->role_buff_add(nullptr, "displacement", 0, 3, true, 999);
    lane.settle();
    EXPECT_EQ(a->state(), ActionState::Sleep);
    EXPECT_NEAR(a->buff_manage()->buff_time("sleep"), 1.2, 1e-9);
    EXPECT_FALSE(a->buff_manage()->has_buff("tired"));
    // Asleep, it is no longer in a displacement state: no end hook.
    EXPECT_EQ(std::count(lane.notes.begin(), lane.notes.end(), "sleeps 1"), 1);
    EXPECT_EQ(std::count_if(lane.notes.begin(), lane.notes.end(),
                            [](const std::string& n) { return n.rfind("pushed end 1", 0) == 0; }),
              0);
    // A unit only shifted by the move is not put to sleep by its tiredness.
    MoveLane other("ABC..");
    other.at('B')->role_buff_add(nullptr, "tired", 12, 0, false, 100);
    other.at('A')->role_buff_add(nullptr, "displacement", 0, 3, true, 999);
    other.settle();
    EXPECT_EQ(other.at('B')->state(), ActionState::Idle);
    EXPECT_TRUE(other.at('B')->buff_manage()->has_buff("tired"));
}

TEST(SlotMoves, AMoveSkillEndsWholeEvenWhenItsTiredUnitFallsAsleep) {
    struct Case {
        double tired;
        ActionState after;
        double sleep;
        std::vector<std::string> tail; // the notes from the unit's arrival on
    } cases[] = {
        {0,
         ActionState::Idle,
         0,
         {"roleEnter 3 1", "own end 1 PosIdxMoveActive", "head small 1", "skill over 1 Idle"}},
        {5,
         ActionState::Sleep,
         0.5,
         {"roleEnter 3 1", "head small 1", "skill over 1 Idle", "sleeps 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(dl::str("tired ", c.tired));
        MoveLane lane;
        BehaviourFor b("101", [] { return std::make_unique<MoveSkillRole>(); });
        RoleBattle* role = lane.role(1, 1);
        lane.role(2, 2);
        lane.role(3, 3);
        lane.frames(1);
        if (c.tired > 0) role->role_buff_add(nullptr, "tired", c.tired, 0, false, 100);
        role->role_to_skill("101-41", "1", -1, false);
        lane.notes.clear();
        lane.seconds(2.0);
        auto arrival = std::find(lane.notes.begin(), lane.notes.end(), "roleEnter 3 1");
        ASSERT_NE(arrival, lane.notes.end());
        std::vector<std::string> tail(arrival, lane.notes.end());
        tail.erase(std::remove_if(tail.begin(), tail.end(),
                                  [](const std::string& n) {
                                      return n.rfind("roleEnter", 0) == 0 && n != "roleEnter 3 1";
                                  }),
                   tail.end());
        EXPECT_EQ(tail, c.tail);
        EXPECT_EQ(role->state(), c.after);
        EXPECT_EQ(role->posIdx, 3);
        EXPECT_NEAR(role->buff_manage()->buff_time("sleep"), c.sleep, 1e-9);
        EXPECT_TRUE(role->behaviour()->skillId.empty());
        EXPECT_TRUE(role->behaviour()->posIdxMoveActiveId.empty());
        EXPECT_DOUBLE_EQ(role->position().x, role->slot_x(3));
    }
}

TEST(SlotMoves, ARandomSlotIsOneOfTheListOrAnyOtherAndMayBeResisted) {
    MoveLane lane("ABCDE");
    UnitBattle* c = lane.at('C');
    c->to_random_displacement(Record::array({2}), 999);
    lane.settle();
    EXPECT_EQ(c->posIdx, 2);
    // An empty list never picks the unit's own slot.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        dl::rng().seed_with(seed);
        int64_t from = c->posIdx;
        c->to_random_displacement(Record::array(), 999);
        EXPECT_NE(c->posIdx, from) << seed;
        lane.settle();
    }
    // Resisted: the unit stays where it is, idle, with a resisted tip.
    c->buff_manage()->debuffResistance["displacement"] = 100;
    int64_t from = c->posIdx;
    c->to_random_displacement(Record::array({5}), 100);
    EXPECT_EQ(c->posIdx, from);
    EXPECT_EQ(c->state(), ActionState::Idle);
    EXPECT_TRUE(c->buff_manage()->buffTipList.back().isResistance);
    // Bad list items are skipped with a log line; the rest still counts.
    LogCapture log;
    c->to_random_displacement(Record::array({"front", 5}), 999);
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "to_random_displacement"));
    lane.settle();
    EXPECT_EQ(c->posIdx, 5);
}

TEST(SlotMoves, ASupportWalksInHoldingTheTimelineAndGetsItsHeadOnArrival) {
    lane_test::Lane lane;
    auto* tl = lane.root()->make_child<TimeLine>();
    tl->set_units(lane.container);
    lane.container->set_timeline(tl);
    lane.role(1, 1);
    lane.enemy("8001", 1);
    lane.frames(1);
    tl->init_time_line();
    EnemyBattle* support = lane.mth.generate_enemy(
        *lane.container, {{"id", "8002"}, {"idx", 2}, {"eid", 9}},
        {lane.slot_x(true, 2) + DataManager::OFFSET_BASE_POSX / 2.0, UnitBattle::GROUND_Y});
    support->role_to_supported();
    LogCapture log;
    double t0 = tl->timeLineBattleTime();
    int frames = 0;
    while (support->state() == ActionState::Support && frames < 600) {
        lane.frames(1);
        ++frames;
        if (support->state() == ActionState::Support) {
            EXPECT_DOUBLE_EQ(tl->timeLineBattleTime(), t0) << "the walk holds the clock";
        }
    }
    EXPECT_NEAR(frames * testing_support::Headless::FRAME, 2.25, 0.1);
    EXPECT_EQ(support->state(), ActionState::Idle);
    EXPECT_NE(tl->get_role_timeline_item_ins(9, true), nullptr);
    EXPECT_TRUE(log.has(dl::LogLevel::Print, "walk end"));
    lane.frames(2);
    EXPECT_GT(tl->timeLineBattleTime(), t0);
}

TEST(SlotMoves, AMinionArrivesWithItsHeadAndAStaticObjectBecomesAGroundProp) {
    MoveLane lane("A....");
    lane.j.playing = true;
    EnemyBattle* minion = lane.enemy("8002", 3, 7);
    lane.frames(1);
    LogCapture log;
    minion->role_to_minioned();
    EXPECT_EQ(minion->state(), ActionState::Minion);
    EXPECT_TRUE(minion->isMinion);
    EXPECT_EQ(minion->behaviour()->player()->current_animation(), "Minion");
    EXPECT_EQ(lane.j.calls.back(), "head 7");
    lane.seconds(0.6);
    EXPECT_EQ(minion->state(), ActionState::Idle);
    EXPECT_TRUE(log.has(dl::LogLevel::Print, "minion end"));

    EnemyBattle* boulder = lane.enemy("9001", 4, 8); // two slots
    lane.frames(1);
    lane.notes.clear();
    lane.container->clear_all_static_role();
    ASSERT_EQ(lane.notes.size(), 1u);
    EXPECT_EQ(lane.notes[0].rfind("ground prop Assets/Images/Battle/Enemy/9001/icon.png at ", 0),
              0u);
    EXPECT_TRUE(boulder->is_died());
    lane.frames(1);
    EXPECT_EQ(lane.mth.find_role_by_id(*lane.container, 8, true), nullptr) << "removed";
}

TEST(SlotMoves, TheTimelinesRandomMoveWaitsForAnIdleUnitAndHoldsTheClockWhileItSlides) {
    lane_test::Lane lane;
    auto* tl = lane.root()->make_child<TimeLine>();
    tl->set_units(lane.container);
    lane.container->set_timeline(tl);
    lane.role(1, 1);
    lane.role(2, 2);
    EnemyBattle* slime = lane.enemy("8001", 1);
    lane.frames(1);
    tl->init_time_line();
    slime->role_buff_add(nullptr, "sleep", 0.2, 0, false, 100);
    tl->schedule().set_role_random_displacement_cache(1, false, Record::array({2}), 999);
    lane.frames(3);
    UnitBattle* first = lane.mth.find_role_by_id(*lane.container, 1, false);
    ASSERT_EQ(first->state(), ActionState::PosIdxMovePassive) << "an idle role moves at once";
    double t = tl->timeLineBattleTime();
    int frames = 0;
    while (first->state() == ActionState::PosIdxMovePassive && frames++ < 120) {
        EXPECT_DOUBLE_EQ(tl->timeLineBattleTime(), t) << "the slide holds the clock";
        lane.frames(1);
    }
    EXPECT_NEAR(frames * testing_support::Headless::FRAME, 0.5, 0.05);
    EXPECT_EQ(first->posIdx, 2);
    EXPECT_EQ(first->state(), ActionState::Idle);
    EXPECT_EQ(lane.mth.find_role_by_id(*lane.container, 2, false)->posIdx, 1);
    // Battle time ran only from the frame the slide ended in.
    EXPECT_NEAR(slime->buff_manage()->buff_time("sleep"), 0.2 - testing_support::Headless::FRAME,
                1e-9);
}

TEST(SlotMoves, ADisplacementAddedFromTheEndHookOfAnotherGoesToItsOwnSlot) {
    // The end of a move that does not move runs at once, inside the first
    // add; a hook that adds a second displacement there gets its own slot.
    struct Bouncer : EnemyBehaviour {
        int bounces = 0;
        void handle_after_posi_passive_changed(bool moved) override {
            if (!moved && bounces++ == 0)
                unit()->role_buff_add(nullptr, "displacement", 0, 2, true, 999);
        }
    };
    MoveLane lane("AB...");
    // After the lane: making it registers the kinds' own behaviours.
    BehaviourFor b("8002", [] { return std::make_unique<Bouncer>(); });
    EnemyBattle* c = lane.enemy("8002", 4, 3);
    lane.frames(1);
    c->role_buff_add(nullptr, "displacement", 0, 4, true, 999);
    lane.settle();
    EXPECT_EQ(c->posIdx, 2);
    EXPECT_EQ(lane.at('B')->posIdx, 3);
    EXPECT_EQ(c->state(), ActionState::Idle);
}

namespace {

// Faults of a settled side: a unit still in a move state, two living units
// on one slot, a unit off the lane or away from its slot, a big unit torn
// apart (its body not right behind its main).
std::string lane_faults(const lane_test::Lane& lane) {
    std::string out;
    std::map<int64_t, int64_t> holder;
    for (UnitBattle* u : lane.container->units()) {
        if (u->state() == ActionState::PosIdxMoveActive ||
            u->state() == ActionState::PosIdxMovePassive)
            out += dl::str(" ", u->unit_id(), " still moving;");
        if (u->is_died()) continue;
        if (u->posIdx < 1 || u->posIdx > 5) out += dl::str(" ", u->unit_id(), " off the lane;");
        if (holder.count(u->posIdx))
            out +=
                dl::str(" ", u->unit_id(), " and ", holder[u->posIdx], " share ", u->posIdx, ";");
        holder[u->posIdx] = u->unit_id();
        // Extra slot bodies that never moved stand where they were made.
        if (!u->isBigChild && std::abs(u->position().x - u->slot_x(u->posIdx)) > 1e-6)
            out += dl::str(" ", u->unit_id(), " away from its slot;");
        if (u->isBigChild) {
            UnitBattle* main = lane.mth.get_parent_node(*lane.container, u);
            if (!main || u->posIdx != main->posIdx + 1)
                out += dl::str(" ", u->unit_id(), " torn from its main;");
        }
    }
    return out;
}

} // namespace

TEST(SlotMoves, EveryMoveBesideTheBoulderEndsOnSlotsOfItsOwn) {
    // The boulder (two slots) anywhere on the side; each other unit is
    // pushed, moves itself, or is sent to a random slot, into, onto and past
    // it from either side; some moves are displaced again while sliding.
    enum Kind { Pushed, Own, Random, PushedTwice };
    const char* layouts[] = {"OOA..", "OOAB.", ".OOAB", "AOOB.", "ABOOC", "A.BOO", "ABCOO"};
    for (const char* layout : layouts)
        for (char name : std::string(layout))
            for (int64_t to = 1; to <= 5; ++to)
                for (Kind kind : {Pushed, Own, Random, PushedTwice}) {
                    if (name == 'O' || name == '.') continue;
                    SCOPED_TRACE(dl::str(layout, " ", name, ">", to, " kind ", kind));
                    MoveLane lane(layout);
                    UnitBattle* mover = lane.at(name);
                    auto slot = static_cast<double>(to);
                    if (kind == Random) {
                        mover->to_random_displacement(Record::array({to}), 999);
                    } else {
                        mover->role_buff_add(nullptr, "displacement", 0, slot, kind != Own, 999);
                    }
                    if (kind == PushedTwice) {
                        lane.frames(12);
                        // Back to where it came from, while it (and the
                        // boulder) may still slide.
                        int64_t back = std::string(layout).find(name) + 1;
                        mover->role_buff_add(nullptr, "displacement", 0, static_cast<double>(back),
                                             true, 999);
                    }
                    lane.seconds(1.0);
                    EXPECT_EQ(lane_faults(lane), "") << lane.layout();
                    EXPECT_EQ(mover->state(), ActionState::Idle);
                }
}

TEST(SlotMoves, ADisplacementEndsEvenWhenItsSlotIsShared) {
    // A unit that arrived in a slot already held (a walking-in support on
    // the boulder's rear slot, say): its displacement must still end, the
    // other units of its slot stay whole, and the timeline's clock goes on.
    struct Case {
        const char* what;
        const char* layout;
        int64_t intruderSlot;
        int64_t to;
    } cases[] = {
        {"to its own slot, which the boulder's main holds", "OO...", 1, 1},
        {"to its own slot, which the boulder's body holds", "OOA..", 2, 2},
        {"forward onto the boulder it stands in", "OOAB.", 1, 2},
        {"forward past the boulder, the chain running off the lane", "OOAB.", 1, 3},
        {"back from the boulder's body", "OOA..", 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoveLane lane(c.layout);
        auto* tl = lane.root()->make_child<TimeLine>();
        tl->set_units(lane.container);
        lane.container->set_timeline(tl);
        EnemyBattle* intruder = lane.enemy("8001", c.intruderSlot, 50);
        lane.frames(1);
        tl->init_time_line();
        double t = tl->timeLineBattleTime();
        intruder->role_buff_add(nullptr, "displacement", 0, static_cast<double>(c.to), true, 999);
        lane.seconds(1.0);
        // (Its turn may have come since: then it attacks.)
        for (UnitBattle* u : lane.container->units()) {
            EXPECT_NE(u->state(), ActionState::PosIdxMovePassive) << u->unit_id();
            EXPECT_GE(u->posIdx, 1) << u->unit_id();
            EXPECT_LE(u->posIdx, 5) << u->unit_id();
        }
        EXPECT_GT(tl->timeLineBattleTime(), t) << "the clock went on after the move";
    }
}

TEST(SlotMoves, AUnitDyingInASlotDoesNotHoldItAgainstTheOneNowThere) {
    // B dies in slot 2 and a minion appears there while B's death still
    // plays; C pushed into slot 2 must shift the minion, not the dead B.
    MoveLane lane("ABC..");
    lane.at('B')->set_hp(0);
    lane.frames(1);
    ASSERT_TRUE(lane.at('B')->is_died());
    EnemyBattle* minion = lane.enemy("8001", 2, 50);
    lane.frames(1);
    lane.at('C')->role_buff_add(nullptr, "displacement", 0, 2, true, 999);
    lane.seconds(1.0);
    EXPECT_EQ(lane.at('C')->posIdx, 2);
    EXPECT_EQ(minion->posIdx, 3);
    EXPECT_EQ(lane_faults(lane), "");
}
