// One-use cards dropped on a role's card slot outside a fight: each heals
// or revives once, and answers whether it had a use (a card without one is
// not spent).

#include <gtest/gtest.h>

#include <map>

#include "tests/support/card_lane_fixture.h"
#include "tests/support/log_capture.h"

using card_test::CardLane;
using dl::Record;

namespace {

// Drops one-use cards on a lane and checks the answer of handle_once_sacred, the hp of the roles
// and the isDied flags in the run's roleList. The healing tests use units of the lane alone, while
// a revival starts from a record marked here as died and must end as a unit on a slot, so those
// tests fill the roleList and most read the lane back through hps(). The choice between two fallen
// roles is checked over many seeds.
Record fallen(int64_t pid, int64_t slot) {
    Record r = lane_test::role_record(pid, "101", slot);
    r["isDied"] = true;
    return r;
}

// Writes the roles as id@slot=hp, parted by single spaces, in the order get_all_roles gives them.
// That order does not follow the slots: one expected text is r1@2=78 r2@1=78 r9@3=40.
std::string hps(CardLane& lane) {
    std::string out;
    for (UnitBattle* u : lane.mth.get_all_roles(*lane.container, false))
        out += dl::str(out.empty() ? "" : " ", "r", u->unit_id(), "@", u->posIdx, "=", u->hp());
    return out;
}

} // namespace

TEST(OnceCards, HealsTheRoleItIsDroppedOnOnlyWhenItLacksHp) {
    struct Case {
        const char* card;
        int64_t missing; // hp below the maximum before the drop
        bool used;
        int64_t gained;
    };
    // A role at full hp refuses the card, and a heal larger than the gap stops at the maximum:
    // 2001 gives 15 at 40 missing but 1 at 1 missing, and 2003 gives 55 at 70 missing but 20 at
    // 20.
    const Case cases[] = {
        {"2001", 0, false, 0},  {"2001", 1, true, 1},   {"2001", 40, true, 15},
        {"2002", 40, true, 30}, {"2003", 70, true, 55}, {"2051", 70, true, 60},
        {"2003", 20, true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(dl::str(c.card, " missing ", c.missing));
        CardLane lane;
        RoleBattle* role = lane.card_role(1, 1, {});
        role->set_hp(role->hpMax() - c.missing);
        int64_t before = role->hp();
        EXPECT_EQ(
            BattleOnceSacredMth().handle_once_sacred(*lane.container, role, c.card, lane.ports.run),
            c.used);
        EXPECT_EQ(role->hp() - before, c.gained);
    }
}

TEST(OnceCards, AHealDroppedTwiceActsOnceWhenTheFirstFillsTheRole) {
    CardLane lane;
    RoleBattle* role = lane.card_role(1, 1, {});
    role->set_hp(role->hpMax() - 1);
    BattleOnceSacredMth cards;
    EXPECT_TRUE(cards.handle_once_sacred(*lane.container, role, "2001", lane.ports.run));
    EXPECT_FALSE(cards.handle_once_sacred(*lane.container, role, "2001", lane.ports.run));
    EXPECT_EQ(role->hp(), role->hpMax());
}

TEST(OnceCards, TheGroupHealReachesEveryLivingRoleWhenOneLacksHp) {
    CardLane lane;
    RoleBattle* a = lane.card_role(1, 1, {});
    RoleBattle* b = lane.card_role(2, 2, {});
    BattleOnceSacredMth cards;
    EXPECT_FALSE(cards.handle_once_sacred(*lane.container, a, "2052", lane.ports.run));
    a->set_hp(10);
    b->set_hp(b->hpMax() - 5);
    EXPECT_TRUE(cards.handle_once_sacred(*lane.container, a, "2052", lane.ports.run));
    // The card gives 25 to each: 10 becomes 35 here and 60 after the last drop, while the other
    // role, 5 short, stops at its maximum.
    EXPECT_EQ(a->hp(), 35);
    EXPECT_EQ(b->hp(), b->hpMax());
    // One hurt role is enough; those at full hp are healed with it.
    b->set_hp(b->hpMax() - 1);
    EXPECT_TRUE(cards.handle_once_sacred(*lane.container, a, "2052", lane.ports.run));
    EXPECT_EQ(a->hp(), 60);
}

TEST(OnceCards, ARevivalBringsAFallenRoleBackOnItsSlotOrTheFirstFreeOne) {
    struct Case {
        const char* name;
        const char* card;
        std::vector<int64_t> living; // slots of living roles (pids 1, 2, ...)
        int64_t fallenSlot;          // the fallen role's own slot; 0: none fell
        bool used;
        const char* after;
    };
    // 2004 revives with 35 hp and 2053 with 40. In the second row role 1 holds slot 2 and role 2
    // holds slot 1, so role 9 lands on 3. In the last row slot 4 is free, yet three living roles
    // are enough to refuse the card.
    const Case cases[] = {
        {"own slot free", "2004", {1}, 2, true, "r1@1=78 r9@2=35"},
        {"own slot taken", "2053", {2, 1}, 2, true, "r1@2=78 r2@1=78 r9@3=40"},
        {"nobody fell", "2004", {1}, 0, false, "r1@1=78"},
        {"three roles live", "2053", {1, 2, 3}, 4, false, "r1@1=78 r2@2=78 r3@3=78"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LogCapture log;
        CardLane lane;
        int64_t pid = 1;
        for (int64_t slot : c.living) {
            // A living role is put in twice, as a record of the run and as a unit of the lane; the
            // fallen one gets a record only.
            Record alive = lane_test::role_record(pid, "101", slot);
            lane.ports.run["roleList"].push_back(alive);
            lane.card_role(pid++, slot, {});
        }
        if (c.fallenSlot > 0) lane.ports.run["roleList"].push_back(fallen(9, c.fallenSlot));
        EXPECT_EQ(BattleOnceSacredMth().handle_once_sacred(*lane.container, nullptr, c.card,
                                                           lane.ports.run),
                  c.used);
        EXPECT_EQ(hps(lane), c.after);
        bool stillFallen = false;
        for (const Record& r : lane.ports.run["roleList"])
            stillFallen = stillFallen || dl::rec_bool(r, "isDied", false);
        // The flag may remain only where somebody fell and the card was refused; a revival has to
        // clear it in the run's record too.
        EXPECT_EQ(stillFallen, c.fallenSlot > 0 && !c.used);
        EXPECT_TRUE(card_test::quiet_but_fallbacks(log));
    }
}

TEST(OnceCards, TwoFallenRolesAreEachRevivedByChance) {
    std::map<int64_t, int> revived;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        CardLane lane;
        dl::rng().seed_with(seed);
        lane.card_role(1, 1, {});
        lane.ports.run["roleList"] = Record::array({fallen(5, 2), fallen(6, 3)});
        ASSERT_TRUE(BattleOnceSacredMth().handle_once_sacred(*lane.container, nullptr, "2004",
                                                             lane.ports.run));
        // A missing isDied reads as true here, so only a record that says false counts as revived.
        for (const Record& r : lane.ports.run["roleList"])
            if (!dl::rec_bool(r, "isDied", true)) ++revived[dl::rec_int(r, "pid", 0)];
    }
    EXPECT_EQ(revived[5] + revived[6], 40);
    // An even choice would give about 20 each; asking for more than 8 leaves room for chance.
    EXPECT_GT(revived[5], 8);
    EXPECT_GT(revived[6], 8);
}

TEST(OnceCards, AnIdThatIsNoOneUseCardIsReportedAndNotSpent) {
    testing_support::LogCapture log;
    CardLane lane;
    RoleBattle* role = lane.card_role(1, 1, {});
    // At 1 hp a healing card would have had a use, so the refusal must come from the id.
    role->set_hp(1);
    EXPECT_FALSE(
        BattleOnceSacredMth().handle_once_sacred(*lane.container, role, "2201", lane.ports.run));
    EXPECT_EQ(role->hp(), 1);
    EXPECT_EQ(log.count(dl::LogLevel::Error, "此cardId 暂不支持: 2201"), 1);
}
