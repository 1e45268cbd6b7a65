// The cards any role may carry, one table: the card, where its holder stands
// and what happened before, the hook fired with its parameter, and every
// change it made to the lane (stats, buffs, resistances, the card's state,
// signals, dew, the fight's skill table). Seeded headless lane; the hooks are
// fired on the holder's engine as the fight fires them.

#include <gtest/gtest.h>

#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scripts/Global/GameIds.h"
#include "tests/support/card_case_table.h"
#include "tests/support/log_capture.h"

using namespace card_test;
using dl::Record;

namespace {

// A row gives the card, the hook, its parameter and the expected changes, then where needed a
// setup run before the hook, the holder's slot and a number for each enemy. Rows of one card
// usually stand on both sides of a condition. For 2407, health 40 grants attackDamage +4 and 41
// does not; isAdd remembers the grant, so a second injury at 40 adds nothing, a recovery to 41
// takes the 4 back, and a later fall to 40 may grant it again.
const std::vector<CardCase>& cases() {
    // Counters are set to their value before the hook. For 2220, 3 kills become 4 and only count,
    // 7 become 8 and bring skillDamage +4, and with isUsed on 9 become 10 without a second bonus.
    // For 2222 the limit sits one higher than it looks: 29 becoming 30 gives no armor, 30 becoming
    // 31 does. 2224 pays one dew for each full 4 held, so 7 gives 1 and 8 gives 2. In 2208, with
    // enemy 2 dead, 10, 8 and 6 give armor 5: half of 10, with nothing from the dead enemy or from
    // the entry "none".
    static const std::vector<CardCase> table = {
        {"2201", "fightAttrHook", kNone, "r1 speedAddition +5, r1 signals 2201"},
        {"2202", "sleepStartHook", kNone, "r1 reduceDamageHp +2, r1 signals 2202 2202"},
        {"2202", "sleepEndHook", kNone, "r1 reduceDamageHp -2", fire("sleepStartHook")},
        {"2203", "displacementEnd", kOwnMove, "r1 sp +4, r1 signals 2203"},
        {"2203", "displacementEnd", kPushed, ""},
        {"2204", "fightAttrHook", kNone,
         "r1 skillDamage +4, r1 reduceDamageHp -4, r1 signals 2204"},
        {"2205", "fightAttrHook", kNone,
         "r1 reduceDamageHp -2, r1 speedAddition +9, r1 signals 2205"},
        {"2206", "fightAttrHook", kNone, "r1 speedAddition -8, r1 signals 2206"},
        {"2206", "sleepEndHook", kNone, "r1 sp +8, r1 signals 2206"},
        {"2207", "fightAttrHook", kNone, "r1 useHpSkill +1, r1 signals 2207"},
        // floor(10 / 2) + floor(7 / 2), taken before the hit lands.
        {"2208",
         "hurtStartHook",
         kAttackHit,
         "r1 armor +8, r1 signals 2208",
         nullptr,
         1,
         {{"e1", 10}, {"e2", 7}}},
        {"2208", "hurtStartHook", kSkillHit, "", nullptr, 1, {{"e1", 10}}},
        {"2208",
         "hurtStartHook",
         kAttackHit,
         "r1 armor +5, r1 signals 2208",
         enemy_died(2),
         1,
         {{"e1", 10}, {"e2", 8}, {"none", 6}}},
        {"2208", "hurtStartHook", kAttackHit, "", enemy_died(1), 1, {{"e1", 10}, {"none", 4}}},
        {"2209", "displacementEnd", kPushed, "e1 hp -6"},
        {"2209", "displacementEnd", kOwnMove, "e1 hp -6"},
        {"2210", "fightAttrHook", kNone, "r1 sleep +1, r1 2210.isFristSleep on"},
        {"2210", "sleepEndHook", kNone,
         "r1 skillDamage +2, r1 2210.isFristSleep off, r1 signals 2210"},
        {"2210", "sleepEndHook", kNone, "", fire("sleepEndHook")},
        {"2211", "fightAttrHook", kNone,
         "r1 signals 2211, skill 101-01 hp 6-10, skill 101-01 addSp -5"},
        {"2212", "fightAttrHook", kNone, "r1 silence +3"},
        {"2212",
         "attackEndMoveEnd",
         {{"attackId", "101-01"}},
         "r1 attackDamage +3, r1 2212.attackNum +1, r1 signals 2212",
         fight_value("2212", "attackNum", 2)},
        {"2212",
         "attackEndMoveEnd",
         {{"attackId", "101-01"}},
         "r1 2212.attackNum +1",
         fight_value("2212", "attackNum", 3)},
        {"2213", "beInjuredHook", kNone, "r1 attackDamage +2, r1 signals 2213"},
        {"2214", "fightAttrHook", kNone, "r1 res.displacement +40, r1 signals 2214"},
        {"2214", "fightEndHook", kNone, "r1 res.displacement -40"},
        {"2215", "fightAttrHook", kNone, "r1 res.slow +40, r1 signals 2215"},
        {"2216", "fightAttrHook", kNone, "r1 res.tired +40, r1 signals 2216"},
        {"2217", "fightAttrHook", kNone, "r1 res.bleed +40, r1 signals 2217"},
        {"2217", "fightEndHook", kNone, "r1 res.bleed -40"},
        {"2218", "fightAttrHook", kNone,
         "r1 res.displacement +25, r1 res.slow +25, r1 res.bleed +25, r1 res.tired +25, r1 "
         "signals 2218"},
        {"2218", "fightEndHook", kNone,
         "r1 res.displacement -25, r1 res.slow -25, r1 res.bleed -25, r1 res.tired -25"},
        {"2219", "beInjuredHook", kNone, "r1 hp +20, r1 2219.isUsed on, r1 signals 2219", hp(19)},
        {"2219", "beInjuredHook", kNone, "", hp(20)},
        {"2219", "beInjuredHook", kNone, "", all({hp(19), fight_value("2219", "isUsed", true)})},
        {"2220", "killedHook", kNone, "r1 2220.killNum +1", run_value("2220", "killNum", 3)},
        {"2220", "killedHook", kNone,
         "r1 skillDamage +4, r1 2220.isUsed on, r1 2220.killNum +1, r1 signals 2220",
         run_value("2220", "killNum", 7)},
        {"2220", "killedHook", kNone, "r1 2220.killNum +1",
         all({run_value("2220", "killNum", 9), fight_value("2220", "isUsed", true)})},
        {"2220", "fightAttrHook", kNone, "r1 skillDamage +4, r1 2220.isUsed on, r1 signals 2220",
         run_value("2220", "killNum", 8)},
        {"2221", "fightAttrHook", kNone, "r1 speedAddition -4"},
        {"2221", "displacementEnd", kOwnMove,
         "r1 speedAddition +14, r1 2221.isUsed on, r1 2221.moveNum +1, r1 signals 2221",
         run_value("2221", "moveNum", 19)},
        {"2221", "displacementEnd", kOwnMove, "r1 2221.moveNum +1",
         run_value("2221", "moveNum", 5)},
        // A push does not count but runs the test.
        {"2221", "displacementEnd", kPushed, "", run_value("2221", "moveNum", 19)},
        {"2221", "displacementEnd", kPushed,
         "r1 speedAddition +14, r1 2221.isUsed on, r1 signals 2221",
         run_value("2221", "moveNum", 20)},
        {"2222", "beInjuredHook", kNone, "r1 2222.beHurtNum +1",
         run_value("2222", "beHurtNum", 29)},
        {"2222", "beInjuredHook", kNone, "r1 armor +2, r1 2222.beHurtNum +1, r1 signals 2222",
         run_value("2222", "beHurtNum", 30)},
        {"2223", "killedHook", kNone, "r1 signals 2223, dew +4"},
        {"2224", "fightEndHook", kNone, "r1 signals 2224, dew +1", dew(7)},
        {"2224", "fightEndHook", kNone, "r1 signals 2224, dew +2", dew(8)},
        {"2224", "fightEndHook", kNone, "", dew(3)},
        {"2401", "displacementEnd", kOwnMove, "r1 speedAddition +2, r1 signals 2401"},
        {"2401", "displacementEnd", kPushed, ""},
        {"2402",
         "attackEndMoveEnd",
         {{"attackId", "101-01"}},
         "r1 hp -3, r1 armor +5, r1 signals 2402"},
        {"2403",
         "skillEndMoveEnd",
         {{"skillId", "101-41"}, {"skillLevel", "1"}},
         "r1 hp -3, r1 armor +5, r1 signals 2403"},
        {"2404", "displacementEnd", kOwnMove, "r1 hp -3, r1 armor +5, r1 signals 2404"},
        {"2404", "displacementEnd", kPushed, ""},
        // Slot 1 reaches slots 1 and 2 only; slot 2 reaches 1, 2 and 3.
        {"2406", "fightAttrHook", kNone, "r1 sp +12, r1 signals 2406, r2 sp +12, r2 signals 2406",
         nullptr, 1},
        {"2406", "fightAttrHook", kNone,
         "r1 sp +12, r1 signals 2406, r2 sp +12, r2 signals 2406, r3 sp +12, r3 signals 2406",
         nullptr, 2},
        {"2407", "fightAttrHook", kNone, "r1 attackDamage +4, r1 2407.isAdd on, r1 signals 2407",
         hp(40)},
        {"2407", "fightAttrHook", kNone, "", hp(41)},
        {"2407", "recoveryHook", kNone, "r1 attackDamage -4, r1 2407.isAdd off",
         all({hp(40), fire("beInjuredHook"), hp(41)})},
        {"2407", "beInjuredHook", kNone, "r1 attackDamage +4, r1 2407.isAdd on, r1 signals 2407",
         all({hp(40), fire("beInjuredHook"), hp(41), fire("recoveryHook"), hp(40)})},
        {"2407", "beInjuredHook", kNone, "", all({hp(40), fire("beInjuredHook")})},
        {"2408", "fightAttrHook", kNone, "r1 skillDamage +4, r1 2408.isAdd on, r1 signals 2408",
         hp(30)},
        {"2409", "beInjuredHook", kNone, "r1 speedAddition +9, r1 2409.isAdd on, r1 signals 2409",
         hp(12)},
        {"2410", "fightAttrHook", kNone, "r1 sleep +2, r1 2410.isFristSleep on"},
        {"2410", "sleepEndHook", kNone,
         "r1 hp +6, r1 sp +12, r1 armor +14, r1 2410.isFristSleep off, r1 signals 2410", hp(50)},
        {"2412", "sleepEndHook", kNone, "r1 sp +6, r1 signals 2412"},
        {"2413", "fightAttrHook", kNone, "r1 reduceDamageHp +3, r1 signals 2413"},
        {"2414", "fightAttrHook", kNone, "r1 reboundDamage +2, r1 signals 2414"},
    };
    // The table is built on the first call and lives to the end of the program, so both tests that
    // walk it share one copy and may hold the reference.
    return table;
}

} // namespace

// Each row is compared as one whole text, so an extra change, a missing one or another order of
// the parts fails it just as a wrong number does. A failing row does not stop the ones after it.
TEST(GenericCards, EachCardChangesWhatItsHookSays) {
    // Made before the loop, so it hears every row. The check after the loop is made once for all
    // of them, outside the trace, and does not tell which row caused a message.
    testing_support::LogCapture log;
    for (const CardCase& c : cases()) {
        // Many cards have several rows, some on the same hook, so the trace adds the parameter to
        // narrow down the failing one. Rows that differ only in their setup still read alike here.
        SCOPED_TRACE(dl::str("card ", c.card, " on ", c.hook, " ", c.param.dump()));
        EXPECT_EQ(run_case(c), c.expected);
    }
    EXPECT_TRUE(card_test::quiet_but_fallbacks(log));
}

// Walks the game's own card data instead of the case table, so a normal card added to the data
// without an effect or without a row is caught here.
TEST(GenericCards, EveryGenericCardHasAnEffectAndARowOfItsHooks) {
    const Record& sacred = dl::rec_get(role_table("SACRED_CARD_DATA"), "sacred");
    int normal = 0;
    for (const auto& [id, row] : sacred.items()) {
        // Other kinds of card are left out of both the checks and the count.
        if (dl::rec_str(row, "scType", "") != "normal") continue;
        ++normal;
        EXPECT_NE(find_sacred_card(id), nullptr) << id;
        bool inTable = false;
        // One row is enough to count as covered; whether every hook of the card has a row is not
        // tested.
        for (const CardCase& c : cases())
            inTable = inTable || c.card == id;
        // 2405 (a random pick) and 2411 (the sleep's time) have tests of their own.
        if (id != "2405" && id != "2411") {
            EXPECT_TRUE(inTable) << id;
        }
    }
    // Guards against a filter that matches too little, since a loop that checks nothing would
    // pass. The table covers 36 cards, and 2405 and 2411 make 38. Adding or removing a normal card
    // means changing this number.
    EXPECT_EQ(normal, 38);
}

// The three rounds show the rule and its floor: 2.0 loses half a second and leaves 1.5, 0.5 would
// leave 0 and is raised to 0.1, and 0.3 would fall below zero and also gives 0.1.
TEST(GenericCards, EverySleepOfTheHolderIsHalfASecondShorterButAtLeastATenth) {
    testing_support::LogCapture log;
    for (auto [time, left] : {std::pair{2.0, 1.5}, {0.5, 0.1}, {0.3, 0.1}}) {
        SCOPED_TRACE(time);
        // A new lane for each round, so no sleep or card tip is left over from the round before;
        // the tip counts below rely on starting from nothing.
        CardLane lane;
        RoleBattle* role = lane.card_role(1, 1, {"2411"});
        // The fight starts with the card already on the role and before the first sleep is added.
        lane.start_fight();
        role->role_buff_add(role, "sleep", time, 0, false, 100);
        EXPECT_EQ(role->isActionPlaying(), "Sleep");
        // Read before any frame has run, so the time is the full shortened one with nothing yet
        // slept off.
        EXPECT_DOUBLE_EQ(role->buff_manage()->buff_time("sleep"), left);
        // One tip shows that the card took effect once for this sleep.
        EXPECT_EQ(role->sacred_manage()->sacredTipList.size(), 1u);
        // More sleep while asleep lengthens it without a new start.
        role->role_buff_add(role, "sleep", 1.0, 0, false, 100);
        // The added second counts in full, because the card shortens only the start of a sleep:
        // 1.5 becomes 2.5 and 0.1 becomes 1.1. Were the card to act again, the first would read
        // 2.0 and a second tip would appear.
        EXPECT_DOUBLE_EQ(role->buff_manage()->buff_time("sleep"), left + 1.0);
        EXPECT_EQ(role->sacred_manage()->sacredTipList.size(), 1u);
    }
    EXPECT_TRUE(card_test::quiet_but_fallbacks(log));
}
