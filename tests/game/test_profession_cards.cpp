// The cards bound to professions 101, 102 and 103 and the special cards,
// one table each: the card, its holder's lane and what happened before, the
// hook fired → every change it made. Seeded headless lane; the hooks are
// fired on the holder's engine as the fight fires them.

#include <gtest/gtest.h>

#include <map>

#include "tests/support/card_case_table.h"
#include "tests/support/log_capture.h"

using namespace card_test;
using dl::Record;

namespace {

// Fires card hooks on a lane and compares what they changed with what is expected. Most cards are
// rows of four tables: run_table gives each row to run_case, which returns the changes as text.
// One test then holds the tables against SACRED_CARD_DATA, so that a card with hooks cannot go
// without an effect or a row. Effects that depend on chance, on the order of cards or on stored
// sleep time are tested on lanes built by hand, with the random generator seeded where a card
// draws.
const Record kAttackEnd = {{"attackId", "x"}};
const std::vector<Hit> kOneHit = {{"e1", 5}};
// Two equal damages let a row show which record a card changed, as in hits 1 9.
const std::vector<Hit> kTwoHits = {{"e1", 9}, {"e2", 9}};

// Takes the rows by value, stamps the holder's profession on each and hands them back, so a table
// names it once. The columns of a row are card, hook, the hook's parameter, the expected changes,
// what is done before the hook, the holder's slot and the hurt records. An empty expected text
// means that the hook must change nothing.
std::vector<CardCase> with_profession(std::vector<CardCase> cases, const char* profession) {
    for (CardCase& c : cases)
        c.profession = profession;
    return cases;
}

// Rows that share a card show the condition it hangs on. 2502 brings only living targets down to
// 1, so with the second enemy dead 9 and 9 become 1 and 9. 2528 needs a bleed and the cast of
// 101-41 together; the two rows that lack one of these change nothing. 2532 still signals at av 6
// but gains no av. 2534 keeps a value for the run: with 3 stored a fight starts with 3
// skillDamage, and a kill adds 1 to both.
const std::vector<CardCase>& cases_101() {
    // Built on the first call and kept to the end of the program, so the reference handed out, and
    // a pointer taken from it, stays valid.
    static const std::vector<CardCase> table = with_profession(
        {
            {"2502", "fightAttrHook", kNone,
             "r1 speedAddition +22, r1 signals 2502, skill 101-01 hp 1-1"},
            // Every living target's damage becomes 1; a skill is not affected.
            {"2502", "hurtStartHook", hit_of("101-01"), "hits 1 9", enemy_died(2), 1, kTwoHits},
            {"2502", "hurtStartHook", hit_of("101-11"), "", nullptr, 1, kTwoHits},
            {"2503", "attackEndMoveEnd", kAttackEnd, "r1 av +1"},
            {"2504", "hurtStartHook", hit_of("101-01"), "r1 signals 2504, e1 tired +1", nullptr, 1,
             kOneHit},
            // A signal also when no target was living.
            {"2504", "hurtStartHook", hit_of("101-01"), "r1 signals 2504", enemy_died(1), 1,
             kOneHit},
            {"2506", "fightAttrHook", kNone, "r1 signals 2506, skill 101-11 cutSp -5"},
            {"2509", "fightAttrHook", kNone, "r1 signals 2509, skill 101-11 hp 31-32"},
            {"2510", "skillEndMoveEnd", end_of("101-11"), "r1 slot -1, r1 signals 2510, r2 slot +1",
             nullptr, 2},
            {"2510", "skillEndMoveEnd", end_of("101-12"), "", nullptr, 2},
            {"2514", "fightAttrHook", kNone, R"(skill 101-12 list ["back-enemy-1"])"},
            {"2516", "fightAttrHook", kNone,
             R"(r1 signals 2516, skill 101-13 type select, skill 101-13 list ["front-enemy-1","front-enemy-2","front-enemy-3","front-enemy-4","front-enemy-5"])"},
            {"2518", "skillEndMoveEnd", end_of("101-13"),
             "r1 slot +1, r1 signals 2518, r2 slot -1"},
            {"2522", "hurtStartHook", hit_of("101-14"), "r1 signals 2522, e1 bleed +3",
             resistance(1, "bleed", -100), 1, kOneHit},
            {"2523", "hurtStartHook", hit_of("101-14"), "r1 signals 2523, e1 tired +1", nullptr, 1,
             kOneHit},
            {"2524", "fightAttrHook", kNone, "r1 signals 2524, skill 101-14 hp 9-10"},
            {"2526", "fightAttrHook", kNone,
             R"(r1 signals 2526, skill 101-41 type select, skill 101-41 list ["self-road-front-1","self-road-back-1"])"},
            {"2528", "displacementEnd", kOwnMove, "r1 bleed -4, r1 signals 2528",
             all({own_buff("bleed", 6), casting("101-41")})},
            {"2528", "displacementEnd", kOwnMove, "", own_buff("bleed", 6)},
            {"2528", "displacementEnd", kOwnMove, "", casting("101-41")},
            {"2531", "fightAttrHook", kNone, "r1 speedAddition +7, r1 signals 2531"},
            {"2532", "fightAttrHook", kNone, "r1 avMax +1"},
            {"2532", "fightEndHook", kNone, "r1 avMax -1"},
            {"2532", "skillEndMoveEnd", end_of("101-11"), "r1 av +1, r1 signals 2532"},
            {"2532", "skillEndMoveEnd", end_of("101-41"), ""},
            {"2532", "skillEndMoveEnd", end_of("101-11"), "r1 signals 2532", av(6)},
            {"2533", "displacementEnd", kOwnMove, "r1 sp +6, r1 signals 2533"},
            {"2533", "displacementEnd", kPushed, ""},
            {"2534", "fightAttrHook", kNone, "r1 skillDamage +3", run_value("2534", "skillDmg", 3)},
            {"2534", "fightAttrHook", kNone, ""},
            {"2534", "killedHook", kNone, "r1 skillDamage +1, r1 2534.skillDmg +1, r1 signals 2534",
             run_value("2534", "skillDmg", 3)},
            {"2536", "killedHook", kNone, "r1 sp +15, r1 signals 2536"},
            {"2538", "killedHook", kNone,
             "r1 skillDamage +3, r1 signals 2538, r2 skillDamage +3, r3 skillDamage +3"},
            {"2539", "killedHook", kNone,
             "r1 speedAddition +1, r1 2539.speedNum +1, r1 signals 2539"},
            {"2541", "fightAttrHook", kNone, "r1 speedAddition +10, r1 signals 2541"},
        },
        "101");
    return table;
}

// 2601 sets its isAdd flag on slot 3 and clears it after a move to slot 2; an attack pays 12 sp on
// slot 3 and nothing on slot 2. 2615 orders one cast of 102-12 for a kill during that skill, and
// its isUsed flag stops another until the skill's end clears it. 2604 and 2629 favour r2 and
// change nothing from slot 4. 2640 takes off 3 bleed and 2 tired, and only signals when there is
// nothing to remove.
const std::vector<CardCase>& cases_102() {
    // A bonus to avMax or to a resistance has a fightEndHook row that takes the same amount back,
    // as 2632 with 30 and -30 and 2638 with 1 and -1; change both rows of such a pair together.
    // The av that 2638 gives is not taken back.
    static const std::vector<CardCase> table = with_profession(
        {
            {"2601", "fightAttrHook", kNone, "r1 2601.isAdd on", nullptr, 3},
            {"2601", "fightAttrHook", kNone, "", nullptr, 1},
            {"2601", "displacementEnd", kPushed, "r1 2601.isAdd on",
             fight_value("2601", "isAdd", false), 3},
            {"2601", "displacementEnd", kOwnMove, "r1 2601.isAdd off",
             fight_value("2601", "isAdd", true), 2},
            {"2601", "attackEndMoveEnd", kAttackEnd, "r1 sp +12, r1 signals 2601", nullptr, 3},
            {"2601", "attackEndMoveEnd", kAttackEnd, "", nullptr, 2},
            {"2602", "fightAttrHook", kNone,
             "r1 speedAddition -8, r1 signals 2602, skill 102-01 hp 20-22"},
            {"2604", "attackEndMoveEnd", kAttackEnd, "r1 signals 2604, r2 av +1"},
            {"2604", "attackEndMoveEnd", kAttackEnd, "", nullptr, 4},
            {"2606", "fightAttrHook", kNone,
             R"(r1 signals 2606, skill 102-11 type select, skill 102-11 list ["front-enemy-1","back-enemy-1"])"},
            {"2608", "skillEndMoveEnd", end_of("102-11"), "r1 slot -1, r2 slot +1", nullptr, 2},
            {"2613", "hurtStartHook", hit_of("102-12"), "r1 signals 2613, e1 tired +1", nullptr, 1,
             kOneHit},
            {"2615", "killedHook", kNone, "r1 2615.isUsed on, r1 signals 2615, casts 1:102-12/1",
             casting("102-12")},
            {"2615", "killedHook", kNone, "",
             all({casting("102-12"), fight_value("2615", "isUsed", true)})},
            {"2615", "killedHook", kNone, "", casting("102-11")},
            {"2615", "skillEndMoveEnd", end_of("102-12"), "r1 2615.isUsed off",
             fight_value("2615", "isUsed", true)},
            {"2617", "fightAttrHook", kNone,
             R"(r1 signals 2617, skill 102-13 type select, skill 102-13 list ["front-enemy-1","front-enemy-2","front-enemy-3","front-enemy-4","front-enemy-5"])"},
            {"2619", "skillEndMoveEnd", end_of("102-13"), "r1 slot +1, r2 slot -1"},
            {"2626", "fightAttrHook", kNone,
             R"(r1 signals 2626, skill 102-41 type select, skill 102-41 list ["self-road-front-1","self-road-back-1"])"},
            {"2629", "skillEndMoveEnd", end_of("102-41"), "r1 signals 2629, r2 speedAddition +5"},
            {"2629", "skillEndMoveEnd", end_of("102-41"), "", nullptr, 4},
            {"2631", "fightAttrHook", kNone, "r1 armor +8, r1 speedAddition +4, r1 signals 2631"},
            {"2632", "fightAttrHook", kNone, "r1 res.bleed +30, r1 res.tired +30, r1 signals 2632"},
            {"2632", "fightEndHook", kNone, "r1 res.bleed -30, r1 res.tired -30"},
            // Behind first, then in front; on slot 1 only the one behind.
            {"2634", "sleepStartHook", kNone,
             "r1 signals 2634, r2 speedAddition +12, r3 speedAddition +12", nullptr, 2},
            {"2634", "sleepStartHook", kNone, "r1 signals 2634, r2 speedAddition +12"},
            {"2636", "sleepEndHook", kNone, "r1 2636.time +0.1, r1 signals 2636"},
            {"2637", "killedHook", kNone, "r1 av +1, r1 signals 2637, r2 av +1, r3 av +1"},
            {"2638", "fightAttrHook", kNone, "r1 av +1, r1 avMax +1, r1 signals 2638"},
            {"2638", "fightEndHook", kNone, "r1 avMax -1"},
            {"2640", "sleepEndHook", kNone, "r1 bleed -3, r1 tired -2, r1 signals 2640",
             all({own_buff("bleed", 3), own_buff("tired", 2)})},
            {"2640", "sleepEndHook", kNone, "r1 signals 2640"},
            {"2641", "fightAttrHook", kNone, "r1 armor +16, r1 signals 2641"},
        },
        "102");
    return table;
}

// 2701 turns the damage of living targets into armour: 9 and 6 give 15 and leave hits 0 0, but
// with the second enemy dead only 9 is taken and the 6 stays. It signals once per record taken.
// 2717 doubles one of two hits, 16 to 32, and the swapped records show that the place in the list
// does not decide; a dead target or a single hit gives nothing. 2716 needs two hits as well, while
// 2721 works on one and not on two.
const std::vector<CardCase>& cases_103() {
    // Several cards carry a count or a flag from one hook to the next. 2707 counts injuries and
    // with 2 stored spends them on a cast of 103-11; 2737 spends its 2 even on slot 4, where no r2
    // gains skillDamage. 2736 switches on at 39 hp but not at 40. 2739 gives its 24 armour once,
    // so a second injury at 10 hp adds nothing. 2723 adds its stored damage of 3 to a hit, so 22
    // becomes 25.
    static const std::vector<CardCase> table = with_profession(
        {
            {"2701",
             "hurtStartHook",
             hit_of("103-01"),
             "r1 armor +9, r1 signals 2701, hits 0",
             nullptr,
             1,
             {{"e1", 9}}},
            {"2701",
             "hurtStartHook",
             hit_of("103-01"),
             "r1 armor +15, r1 signals 2701 2701, hits 0 0",
             nullptr,
             1,
             {{"e1", 9}, {"e2", 6}}},
            {"2701",
             "hurtStartHook",
             hit_of("103-01"),
             "r1 armor +9, r1 signals 2701, hits 0 6",
             enemy_died(2),
             1,
             {{"e1", 9}, {"e2", 6}}},
            {"2703", "fightAttrHook", kNone, "r1 signals 2703, skill 103-01 hp 14-15"},
            {"2704", "fightAttrHook", kNone, "r1 reduceDamageHp -1"},
            {"2704", "attackEndMoveEnd", kAttackEnd, "r1 reboundDamage +2, r1 signals 2704"},
            {"2706", "fightAttrHook", kNone, "r1 signals 2706, casts 1:103-11/1"},
            {"2707", "fightAttrHook", kNone, "skill 103-11 cutSp -25, skill 103-11 type passive"},
            {"2707", "beInjuredHook", kNone, "r1 2707.hurtNum +1"},
            {"2707", "beInjuredHook", kNone,
             "r1 2707.hurtNum -2, r1 signals 2707, casts 1:103-11/1",
             fight_value("2707", "hurtNum", 2.0)},
            {"2708", "skillEndMoveEnd", end_of("103-11"), "r1 armor +6, r1 signals 2708"},
            {"2708", "skillEndMoveEnd", end_of("103-12"), ""},
            {"2711", "fightAttrHook", kNone,
             R"(r1 signals 2711, skill 103-12 type select, skill 103-12 list ["front-role-1","front-role-2","front-role-3","front-role-4","front-role-5"])"},
            {"2713", "fightAttrHook", kNone, "skill 103-12 cutSp +10"},
            {"2716", "hurtStartHook", hit_of("103-13"), "r1 armor +10, r1 signals 2716", nullptr, 1,
             kTwoHits},
            {"2716", "hurtStartHook", hit_of("103-13"), "", nullptr, 1, kOneHit},
            // Of the first two records, the one on the higher slot.
            {"2717",
             "hurtStartHook",
             hit_of("103-13"),
             "r1 signals 2717, hits 16 32",
             nullptr,
             1,
             {{"e1", 16}, {"e2", 16}}},
            {"2717",
             "hurtStartHook",
             hit_of("103-13"),
             "r1 signals 2717, hits 32 16",
             nullptr,
             1,
             {{"e2", 16}, {"e1", 16}}},
            {"2717",
             "hurtStartHook",
             hit_of("103-13"),
             "",
             enemy_died(2),
             1,
             {{"e1", 16}, {"e2", 16}}},
            {"2717", "hurtStartHook", hit_of("103-13"), "", nullptr, 1, kOneHit},
            {"2718", "fightAttrHook", kNone, "r1 signals 2718, skill 103-13 cutSp -5"},
            {"2719", "hurtStartHook", hit_of("103-13"), "r1 signals 2719, e1 tired +3", nullptr, 1,
             kOneHit},
            {"2721", "hurtStartHook", hit_of("103-14"),
             "r1 sp +8, r1 signals 2721, e1 slot +1, e2 slot -1", nullptr, 1, kOneHit},
            {"2721", "hurtStartHook", hit_of("103-14"), "", nullptr, 1, kTwoHits},
            {"2722", "killedHook", kNone, "r1 armor +9, r1 signals 2722", casting("103-14")},
            {"2722", "killedHook", kNone, ""},
            {"2723", "fightAttrHook", kNone,
             R"(r1 signals 2723, skill 103-14 hp 44-44, skill 103-14 list ["front-enemy-1"])"},
            // 6 armour, then 5 more: 11 / 3 gives 3.
            {"2723", "getBuffHook", got("armor", 5),
             "r1 2723.armorNum +5, r1 2723.damage +1, r1 signals 2723",
             all({fight_value("2723", "armorNum", 6), fight_value("2723", "damage", 2)})},
            {"2723", "getBuffHook", got("speedAddition", 5), ""},
            {"2723",
             "hurtStartHook",
             hit_of("103-14"),
             "r1 signals 2723, hits 25",
             fight_value("2723", "damage", 3),
             1,
             {{"e1", 22}}},
            {"2724", "fightAttrHook", kNone,
             "r1 reduceDamageHp -2, r1 signals 2724, skill 103-14 hp 30-30"},
            {"2726", "skillEndMoveEnd", end_of("103-41"), "r1 signals 2726, r2 armor +6"},
            {"2726", "skillEndMoveEnd", end_of("103-41"), "", nullptr, 4},
            {"2728", "skillEndMoveEnd", end_of("103-41"), "r1 av -2, r1 armor +12, r1 signals 2728",
             av(2)},
            {"2728", "skillEndMoveEnd", end_of("103-41"), "", av(0)},
            {"2729", "skillEndMoveEnd", end_of("103-41"), "r1 signals 2729, e1 slow +1"},
            {"2733", "fightAttrHook", kNone, "r1 reduceDamageHp +1, r1 signals 2733"},
            {"2736", "fightAttrHook", kNone,
             "r1 reduceDamageHp +4, r1 2736.isAdd on, r1 signals 2736", hp(39)},
            {"2736", "fightAttrHook", kNone, "", hp(40)},
            // Above the threshold again: a -4 entry cancels the bonus.
            {"2736", "beInjuredHook", kNone, "r1 reduceDamageHp -4, r1 2736.isAdd off",
             all({hp(39), fire("beInjuredHook"), hp(45)})},
            {"2737", "beInjuredHook", kNone,
             "r1 2737.hurtNum -2, r1 signals 2737, r2 skillDamage +4",
             fight_value("2737", "hurtNum", 2)},
            {"2737", "beInjuredHook", kNone, "r1 2737.hurtNum -2",
             fight_value("2737", "hurtNum", 2), 4},
            {"2739", "fightAttrHook", kNone, "r1 armor +24, r1 2739.isAdd on, r1 signals 2739",
             hp(24)},
            {"2739", "beInjuredHook", kNone, "r1 armor +24, r1 2739.isAdd on, r1 signals 2739",
             hp(20)},
            {"2739", "beInjuredHook", kNone, "", all({hp(20), fire("beInjuredHook"), hp(10)})},
            {"2740", "fightAttrHook", kNone, "r1 av +2, r1 avMax +2, r1 signals 2740"},
            {"2740", "fightEndHook", kNone, "r1 avMax -2"},
            {"2741", "beInjuredHook", kNone,
             "r1 skillDamage +5, r1 2741.isAdd on, r1 signals 2741, r2 skillDamage +5, r3 "
             "skillDamage +5",
             hp(10)},
            {"2742", "fightAttrHook", kNone,
             "r1 armor +8, r1 signals 2742, r2 armor +8, r3 armor +8", nullptr, 2},
            {"2742", "fightAttrHook", kNone, "", nullptr, 3},
        },
        "103");
    return table;
}

// 2101 turns on the holder's hp: at 44 an attack costs 4, at 39 it gives 2, and a skill leaves the
// hp alone. 2104 slows the first living enemy, so with e1 dead the 4 go to e2.
const std::vector<CardCase>& cases_special() {
    // No profession is stamped on these rows, so they run with the one CardCase has by default.
    static const std::vector<CardCase> table = {
        {"2101", "hurtStartHook", kAttackHit, "r1 hp -4, r1 signals 2101", hp(44), 1, kOneHit},
        {"2101", "hurtStartHook", kAttackHit, "r1 hp +2, r1 signals 2101", hp(39), 1, kOneHit},
        {"2101", "hurtStartHook", kSkillHit, "", hp(44), 1, kOneHit},
        {"2102", "fightAttrHook", kNone, "r1 skillDamage +3, r1 signals 2102"},
        {"2103", "fightAttrHook", kNone, "r1 attackDamage -2, r1 skillDamage +5, r1 signals 2103"},
        {"2104", "fightAttrHook", kNone, "r1 signals 2104, e1 slow +4"},
        {"2104", "fightAttrHook", kNone, "r1 signals 2104, e2 slow +4", enemy_died(1)},
    };
    return table;
}

// The text of changes is compared whole, so a change that the row does not name fails it just as a
// missing one does. One log capture spans the table and is checked after the last row.
void run_table(const std::vector<CardCase>& table) {
    testing_support::LogCapture log;
    for (const CardCase& c : table) {
        // All rows fail on the same line of code; the trace tells which card, hook, parameter and
        // slot it was.
        SCOPED_TRACE(
            dl::str("card ", c.card, " on ", c.hook, " ", c.param.dump(), " slot ", c.slot));
        EXPECT_EQ(run_case(c), c.expected);
    }
    EXPECT_TRUE(quiet_but_fallbacks(log));
}

} // namespace

TEST(ProfessionCards, CardsOf101) {
    run_table(cases_101());
}

TEST(ProfessionCards, CardsOf102) {
    run_table(cases_102());
}

TEST(ProfessionCards, CardsOf103) {
    run_table(cases_103());
}

TEST(SpecialCards, EachCardChangesWhatItsHookSays) {
    run_table(cases_special());
}

// Checks the card data against the code in both directions: a card has an effect exactly when its
// hook entry is not empty, and a card with hooks needs a row in one of the tables unless its id is
// left out below. A new card with hooks therefore fails here until it has an effect, a row and a
// higher total at the end.
TEST(ProfessionCards, EveryCardWithHooksHasAnEffectAndEveryEffectARow) {
    std::vector<const std::vector<CardCase>*> tables = {&cases_101(), &cases_102(), &cases_103(),
                                                        &cases_special()};
    auto in_tables = [&](const std::string& id) {
        for (const auto* t : tables)
            for (const CardCase& c : *t)
                if (c.card == id) return true;
        return false;
    };
    int hooked = 0;
    for (const char* type : {"sacred", "spec"}) {
        for (const auto& [id, row] : dl::rec_get(role_table("SACRED_CARD_DATA"), type).items()) {
            // Of the sacred cards only those with scType role belong here, while spec cards all
            // count. The type is made a string because comparing two char pointers would compare
            // addresses.
            if (dl::rec_str(row, "scType", "") != "role" && std::string(type) == "sacred") continue;
            bool hasHooks = !dl::rec_get(row, "hook").empty();
            hooked += hasHooks;
            EXPECT_EQ(find_sacred_card(id) != nullptr, hasHooks) << id;
            // 2105's strikes, 2641's sleep time, 2731's source bonus and
            // 2709's random pick have tests of their own.
            if (hasHooks && id != "2105" && id != "2641" && id != "2731" && id != "2709") {
                EXPECT_TRUE(in_tables(id)) << id;
            }
        }
    }
    // The fixed total keeps the test from passing on empty or partly read data, where the checks
    // in the loop would not run.
    EXPECT_EQ(hooked, 74);
}

// Works in two parts: a table that writes 2636's stored time by hand, then a lane where that time
// grows from real wake-ups.
TEST(ProfessionCards, SleepCardsChangeTheSleepInRegistrationOrderNeverBelowATenth) {
    struct Case {
        std::vector<std::string> cards;
        double runTime; // 2636's time of the run
        double sleep;
        double lasts;
    };
    // 2636 takes off its stored time but leaves at least 0.1, and 2641 adds 0.5. With 2636 first,
    // 0.3 - 0.5 stops at 0.1 and then becomes 0.6; the other order would give 0.3 + 0.5 - 0.5 =
    // 0.3. With 2641 first, 2.0 goes to 2.5 and back to 2.0. When 2641 is held with 2411, the
    // sleep stays at 0.3.
    const Case cases[] = {
        {{"2636"}, 0.3, 2.0, 1.7},         {{"2636"}, 0.5, 0.3, 0.1},
        {{"2641", "2636"}, 0.5, 2.0, 2.0}, {{"2636", "2641"}, 0.5, 0.3, 0.6},
        {{"2641", "2411"}, 0.0, 0.3, 0.3},
    };
    testing_support::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(dl::str(c.cards[0], " ", c.sleep));
        CardLane lane;
        RoleBattle* role = lane.profession_role(1, 1, c.cards, "102");
        lane.start_fight();
        // Written after start_fight, so the sleep that follows sees this time whatever the start
        // did with it.
        role->sacred_manage()->privitePerpetualProps["2636"]["time"] = c.runTime;
        role->role_buff_add(role, "sleep", c.sleep, 0, false, 100);
        EXPECT_NEAR(role->buff_manage()->buff_time("sleep"), c.lasts, 1e-9);
    }
    // Every wake-up of the run makes the later sleeps 0.1 s shorter.
    CardLane lane;
    RoleBattle* role = lane.profession_role(1, 1, {"2636"}, "102");
    lane.start_fight();
    for (int i = 0; i < 3; ++i) {
        // The removal in each pass is the wake-up that adds 0.1 to the stored time; three of them
        // store 0.3, so the sleep of 2.0 below lasts 1.7.
        role->role_buff_add(role, "sleep", 0.5, 0, false, 100);
        role->role_buff_remove("sleep");
    }
    role->role_buff_add(role, "sleep", 2.0, 0, false, 100);
    EXPECT_NEAR(role->buff_manage()->buff_time("sleep"), 1.7, 1e-9);
    EXPECT_TRUE(quiet_but_fallbacks(log));
}

// 2719 gives 3 tired when 103-13 hits, and 2731 lengthens what its holder inflicts by 2, so the
// enemy ends with 5.
TEST(ProfessionCards, TheTiredTheHolderInflictsLastsTwoMore) {
    CardLane lane;
    lane.profession_role(1, 1, {"2731", "2719"}, "103");
    RoleBattle* holder = dynamic_cast<RoleBattle*>(lane.container->units()[0]);
    EnemyBattle* enemy = lane.enemy("8001", 1);
    lane.start_fight();
    EXPECT_EQ(holder->sacred_manage()->sacredTipList.size(), 1u);
    // The hook arguments take only the address of this list, so it has to live until run_hook has
    // returned.
    std::vector<HitRecord> hits(1);
    hits[0].node = enemy;
    hits[0].hpDamage = 5;
    SacredHookArgs args;
    args.param = hit_of("103-13");
    args.hurtList = &hits;
    holder->sacred_manage()->run_hook(CardHook::HurtStart, args);
    EXPECT_EQ(enemy->buff_manage()->buff_time("tired"), 5);
}

namespace {
// Ports that write each ordered weather strike down as text, so a test can read its slot, side and
// holder without waiting for it to fall.
struct StrikePorts : CardPorts {
    std::vector<std::string> strikes;
    void delayed_weather_strike(const std::string& kind, int64_t level, int64_t slot, bool isEnemy,
                                UnitBattle& holder) override {
        strikes.push_back(dl::str(kind, " ", level, " slot ", slot, isEnemy ? " enemies" : " roles",
                                  " by ", holder.unit_id()));
    }
};
} // namespace

// 2105 orders its strikes while the fight starts: one on the slot of a random foe and one on a
// further slot, or a single one when there is no foe. Ten seeds for each number of foes try
// different draws.
TEST(SpecialCards, StrikesFallOnARandomFoesSlotAndOnAnotherSlot) {
    for (int enemies : {0, 1, 3}) {
        SCOPED_TRACE(enemies);
        for (uint64_t seed = 1; seed <= 10; ++seed) {
            CardLane lane;
            StrikePorts ports;
            // Set before start_fight, or the strikes ordered there would not reach this list.
            lane.container->set_unit_ports(&ports);
            lane.card_role(1, 1, {"2105"});
            for (int i = 1; i <= enemies; ++i)
                lane.enemy("8001", i);
            dl::rng().seed_with(seed);
            lane.start_fight();
            // Without a foe only the strike on a random slot of all five.
            ASSERT_EQ(ports.strikes.size(), enemies > 0 ? 2u : 1u);
            if (enemies > 0) {
                EXPECT_NE(ports.strikes[0], ports.strikes[1]);
            }
            for (const auto& s : ports.strikes)
                EXPECT_EQ(s.rfind("8204-01 2 slot ", 0), 0u) << s;
            if (enemies > 0) {
                // The text reads like 8204-01 2 slot 3 enemies by 1. The part before the slot
                // fills characters 0 to 14, so character 15 is its digit, and foes stand on slots
                // 1 up to their number.
                int first = ports.strikes[0][15] - '0';
                EXPECT_LE(first, enemies) << ports.strikes[0];
            }
            EXPECT_NE(ports.strikes[0].find("enemies by 1"), std::string::npos);
        }
    }
}

// Each seed fires the end of 103-11 on the holder of 2709 in a fresh lane with two roles, and
// exactly one of them may gain 3 skillDamage. Over 30 seeds both must have been picked, so the
// holder is part of the choice.
TEST(ProfessionCards, AfterTheSkillOneUnitOfTheSidePickedByChanceGetsSkillDamage) {
    std::map<int64_t, int> picked;
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        CardLane lane;
        RoleBattle* holder = lane.profession_role(1, 1, {"2709"}, "103");
        lane.card_role(2, 2, {});
        lane.start_fight();
        // Seeded right before the hook, so draws made while the fight started cannot shift the
        // pick.
        dl::rng().seed_with(seed);
        SacredHookArgs args;
        args.param = end_of("103-11");
        holder->sacred_manage()->run_hook(CardHook::SkillEndMoveEnd, args);
        int got = 0;
        for (UnitBattle* u : lane.container->units())
            if (u->buff_manage()->get_phy_arr_buff_num("skillDamage") == 3) {
                ++got;
                ++picked[u->unit_id()];
            }
        EXPECT_EQ(got, 1);
    }
    // Reading a key the map lacks gives 0, so a role that was not picked fails the check.
    EXPECT_GT(picked[1], 0);
    EXPECT_GT(picked[2], 0);
}
