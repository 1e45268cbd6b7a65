// The sacred card and rarity tables as loaded from Data/sacred_card.json and
// Data/sacred_card_rarity.json, the working copy and the card queries.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Scripts/Method/BattleSacredCardMth.h"
#include "tests/support/role_tables_fixture.h"

using dl::Record;

namespace {

// role_candidates and the rarity test keep pointers to cards inside this record, so it has to stay
// loaded and unmoved while they are in use.
const Record& cards() {
    return role_table("SACRED_CARD");
}

// For id runs with gaps, where the `ids` range helper would name cards that the table doesn't
// have.
std::vector<std::string> list(std::initializer_list<int> n) {
    std::vector<std::string> out;
    for (int i : n)
        out.push_back(std::to_string(i));
    return out;
}

// Keeps the order of the parts and drops no duplicates, so the result can be compared directly
// with the table's key order.
std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A card without `scParam` gives "", which differs from "normal", the value on role cards that
// belong to a profession but to no particular skill.
std::string skill_of(const Record& card) {
    return card.contains("scParam") ? card.at("scParam").at("skillId").get<std::string>() : "";
}

// Rarity counts {legendary, epic, rare, common} of some cards.
std::vector<int> rarity_counts(const std::vector<const Record*>& list) {
    // Index r stands for RARITY_LIST[r], so the expected vectors depend on that list's order. A
    // rarity missing from the list is counted nowhere, and the four numbers then add up to less
    // than the number of cards.
    std::vector<int> n(4, 0);
    for (const Record* c : list)
        for (size_t r = 0; r < 4; ++r)
            if (c->at("rarity") == BattleSacredCardMth::RARITY_LIST[r]) ++n[r];
    return n;
}

// The role cards that a party profile admits into a run's pool: the card's
// profession is in the party at a level of at least its unlock level, and it
// is bound to no skill or to a skill that the role takes.
struct Profile {
    std::string profession;
    int level;
    // Full skill ids such as "101-11". "normal" needn't be listed, as role_candidates admits it by
    // itself.
    std::vector<std::string> taken;
};

// The result follows the table's order. Each party member is tested separately, so two members of
// the same profession could add the same card twice, and the counts would include both.
std::vector<const Record*> role_candidates(const std::vector<Profile>& party) {
    std::vector<const Record*> out;
    for (const auto& [id, card] : cards().at("sacred").items()) {
        if (card.at("scType") != "role") continue;
        const Record& p = card.at("scParam");
        for (const auto& role : party) {
            if (p.at("professionId") != role.profession) continue;
            // A level equal to the unlock level is enough. A card that unlocks at 3 is dropped for
            // a level 2 role here, before its skill is looked at.
            if (role.level < p.at("unlockLevel").get<int>()) continue;
            std::string skill = p.at("skillId");
            // Starting from true for "normal" admits such cards even when `taken` is empty.
            // Otherwise one matching entry in the list is needed.
            bool taken = skill == "normal";
            for (const auto& t : role.taken)
                taken = taken || t == skill;
            // Stores the address of the table's own card, not of a copy, so the pointer stays
            // usable after the loop ends.
            if (taken) out.push_back(&card);
        }
    }
    return out;
}

// Leaves out the "-13" and "-14" skills, so a newcomer's pool lacks the cards bound to them. For
// "101" that removes the five cards 2516 to 2520 and the four cards 2521 to 2524.
std::vector<std::string> newcomer_skills(const std::string& p) {
    return {p + "-01", p + "-11", p + "-12", p + "-41"};
}

} // namespace

TEST(SacredCardTable, SectionsInOrderWithTheirSizesAndIdRanges) {
    EXPECT_EQ(keys_of(cards()), (std::vector<std::string>{"once", "speconce", "spec", "sacred"}));
    // The section must be present although it holds no cards, since `at` throws on a missing key.
    EXPECT_EQ(cards().at("once").size(), 0u);
    EXPECT_EQ(keys_of(cards().at("speconce")), ids(2051, 2053));
    EXPECT_EQ(keys_of(cards().at("spec")), ids(2101, 2105));
    // The 124 cards are 38 generic ones plus 29, 27 and 30 for professions 101, 102 and 103.
    EXPECT_EQ(cards().at("sacred").size(), 124u);
    BattleSacredCardMth m;
    for (const auto& [section, rows] : cards().items())
        for (const auto& [id, card] : rows.items())
            EXPECT_EQ(m.get_sacred_card_type(id), section) << id;
}

TEST(SacredCardTable, SacredCardsStandInTheOrderOfTheirProfessionsAndSkills) {
    // Generic cards first, then the cards of 101, 102 and 103, each by skill.
    struct Group {
        // The code tests `*g.profession`, the first character, which is the zero terminator for ""
        // and so counts as false.
        const char* profession; // "" for generic cards
        const char* skill;
        std::vector<std::string> ids;
    } groups[] = {
        {"", "", join({ids(2201, 2224), ids(2401, 2414)})},
        {"101", "101-01", list({2502, 2503, 2504})},
        {"101", "101-11", list({2506, 2507, 2509, 2510})},
        {"101", "101-12", list({2512, 2513, 2514})},
        {"101", "101-13", ids(2516, 2520)},
        {"101", "101-14", ids(2521, 2524)},
        {"101", "101-41", list({2526, 2528})},
        {"101", "normal", list({2531, 2532, 2533, 2534, 2536, 2538, 2539, 2541})},
        {"102", "102-01", list({2601, 2602, 2604})},
        {"102", "102-11", list({2606, 2608, 2610})},
        {"102", "102-12", list({2612, 2613, 2615})},
        {"102", "102-13", list({2616, 2617, 2619, 2620})},
        {"102", "102-14", list({2621, 2622, 2623})},
        {"102", "102-41", list({2626, 2627, 2629})},
        {"102", "normal", list({2631, 2632, 2634, 2636, 2637, 2638, 2640, 2641})},
        {"103", "103-01", list({2701, 2703, 2704})},
        {"103", "103-11", ids(2706, 2709)},
        {"103", "103-12", list({2711, 2712, 2713})},
        {"103", "103-13", ids(2716, 2719)},
        {"103", "103-14", ids(2721, 2724)},
        {"103", "103-41", ids(2726, 2729)},
        {"103", "normal", list({2731, 2733, 2736, 2737, 2739, 2740, 2741, 2742})},
    };
    std::vector<std::string> expected;
    for (const auto& g : groups) {
        expected.insert(expected.end(), g.ids.begin(), g.ids.end());
        // An id missing from the table makes `at` throw, which ends the test before the order
        // comparison below is reached.
        for (const auto& id : g.ids) {
            const Record& card = cards().at("sacred").at(id);
            SCOPED_TRACE(id);
            EXPECT_EQ(card.at("scType"), *g.profession ? "role" : "normal");
            if (*g.profession) {
                EXPECT_EQ(card.at("scParam").at("professionId"), g.profession);
                EXPECT_EQ(card.at("scParam").at("skillId"), g.skill);
            }
        }
    }
    // Joining the groups gives the full expected key list. This finds cards that no group names
    // and cards that carry the right fields but stand in the wrong place.
    EXPECT_EQ(keys_of(cards().at("sacred")), expected);
}

TEST(SacredCardTable, EveryCardHasTheCardFormAndItsKeys) {
    const std::vector<std::string> normal = {"name",   "desc", "story", "rarity",
                                             "scType", "dew",  "hook"};
    // Differs from the generic form by `scParam` alone, which stands between `scType` and `dew`.
    // Key order counts in the comparison.
    const std::vector<std::string> role = {"name",   "desc",    "story", "rarity",
                                           "scType", "scParam", "dew",   "hook"};
    for (const auto& [section, rows] : cards().items()) {
        for (const auto& [id, card] : rows.items()) {
            SCOPED_TRACE(id);
            // The key list and the `scParam` checks both follow from this one field, so a generic
            // card that carries `scParam` fails, as does a role card without it.
            bool bound = card.at("scType") == "role";
            EXPECT_EQ(keys_of(card), bound ? role : normal);
            EXPECT_EQ(card.at("name"), "DataInfo_SacredCard_" + id + "_Name");
            EXPECT_EQ(card.at("desc"), "DataInfo_SacredCard_" + id + "_Desc");
            EXPECT_EQ(card.at("story"), "");
            EXPECT_TRUE(card.at("dew").is_number_integer());
            if (bound) {
                EXPECT_EQ(keys_of(card.at("scParam")),
                          (std::vector<std::string>{"professionId", "unlockLevel", "skillId"}));
                // cards bound to a "-14" skill unlock at level 3
                std::string skill = skill_of(card);
                // The size check comes first because size() - 3 would wrap round for a shorter
                // text and make substr throw. "101-14" ends in "-14" and expects level 3; "normal"
                // ends in "mal" and expects level 1.
                bool late = skill.size() > 3 && skill.substr(skill.size() - 3) == "-14";
                EXPECT_EQ(card.at("scParam").at("unlockLevel"), late ? 3 : 1);
            }
        }
    }
}

TEST(SacredCardTable, ProfessionCardsAreNumberedInBlocksBySkill) {
    // Each suffix owns five consecutive numbers, in this order: 1 to 5 for "-01", 6 to 10 for
    // "-11", and so on up to 26 to 30 for "-41". Numbers not in use inside a block are allowed.
    const char* bySlot[] = {"-01", "-11", "-12", "-13", "-14", "-41"};
    for (const auto& [id, card] : cards().at("sacred").items()) {
        if (card.at("scType") != "role") continue;
        int n = std::stoi(id);
        // The hundreds select the profession: 2613 / 100 is 26, and 101 + (26 - 25) gives 102.
        std::string profession = std::to_string(101 + (n / 100 - 25));
        int k = n % 100;
        // Taking 1 off before the division keeps the last number of a block in that block. For
        // 2613, k is 13 and 12 / 5 is 2, so the skill is "102-12". For 2610, 9 / 5 is 1, still
        // "-11". From 31 on the skill is "normal".
        std::string skill = k <= 30 ? profession + bySlot[(k - 1) / 5] : "normal";
        EXPECT_EQ(card.at("scParam").at("professionId"), profession) << id;
        EXPECT_EQ(skill_of(card), skill) << id;
    }
}

TEST(SacredCardTable, RaritiesPricesAndHooksAsStated) {
    std::vector<const Record*> generic;
    std::map<std::string, std::vector<const Record*>> byProfession;
    // Counts role cards whose `hook` list is empty. Giving one of them a hook, or emptying
    // another's, changes the expected 17 below.
    int roleWithoutHook = 0;
    for (const auto& [id, card] : cards().at("sacred").items()) {
        // Both limits are included: a price of exactly 20 or 65 passes.
        EXPECT_GE(card.at("dew").get<int>(), 20) << id;
        EXPECT_LE(card.at("dew").get<int>(), 65) << id;
        if (card.at("scType") == "normal")
            generic.push_back(&card);
        else
            byProfession[card.at("scParam").at("professionId")].push_back(&card);
        if (card.at("scType") == "role" && card.at("hook").empty()) ++roleWithoutHook;
    }
    // Legendary, epic, rare, common. They add up to 38, the number of generic cards, so no card
    // has a rarity outside the four.
    EXPECT_EQ(rarity_counts(generic), (std::vector<int>{2, 4, 11, 21}));
    EXPECT_EQ(byProfession["101"].size(), 29u);
    EXPECT_EQ(byProfession["102"].size(), 27u);
    EXPECT_EQ(byProfession["103"].size(), 30u);
    EXPECT_EQ(rarity_counts(byProfession["102"]), (std::vector<int>{3, 4, 6, 14}));
    EXPECT_EQ(roleWithoutHook, 17);
    for (const auto& [id, card] : cards().at("spec").items()) {
        EXPECT_GE(card.at("dew").get<int>(), 30) << id;
        EXPECT_LE(card.at("dew").get<int>(), 44) << id;
        EXPECT_EQ(card.at("scType"), "normal") << id;
        // Exactly one hook is expected here, unlike the "speconce" cards below, which must have an
        // empty array rather than a null or a missing key.
        EXPECT_EQ(card.at("hook").size(), 1u) << id;
    }
    for (const auto& [id, card] : cards().at("speconce").items()) {
        EXPECT_EQ(card.at("dew"), 99) << id;
        EXPECT_EQ(card.at("rarity"), "legendary") << id;
        EXPECT_EQ(card.at("hook"), Record::array()) << id;
    }
}

TEST(SacredCardTable, PoolCandidatesOfTheStatedParties) {
    struct Case {
        const char* what;
        std::vector<Profile> party;
        // The sum is the pool size. A newly recruited 101 gets 3 + 3 + 5 + 9 = 20 of the 29 cards.
        // At level 2 with all skills it gets 25, as the four "101-14" cards need level 3. A 102 at
        // level 3 with all skills gets its full 27.
        std::vector<int> counts; // legendary, epic, rare, common
    } cases[] = {
        {"a newly recruited 101", {{"101", 1, newcomer_skills("101")}}, {3, 3, 5, 9}},
        {"newcomers 101, 102 and 103",
         {{"101", 1, newcomer_skills("101")},
          {"102", 1, newcomer_skills("102")},
          {"103", 1, newcomer_skills("103")}},
         {8, 9, 16, 29}},
        {"a 102 at level 3 taking every skill",
         {{"102", 3, {"102-01", "102-11", "102-12", "102-13", "102-14", "102-41"}}},
         {3, 4, 6, 14}},
        {"a 101 below level 3 taking every skill",
         {{"101", 2, {"101-01", "101-11", "101-12", "101-13", "101-14", "101-41"}}},
         {3, 4, 7, 11}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rarity_counts(role_candidates(c.party)), c.counts) << c.what;
}

TEST(SacredCardTable, RarityTableGivesTheWorkshopCosts) {
    const Record& rarity = role_table("SACRED_CARD_RARITY_DATA");
    struct Case {
        const char* rarity;
        // The costs in materials "5002" and "5003", whose ids serve as keys in the row. "epic"
        // must dump as {"rarityProp":{"5002":120,"5003":6}}.
        int m5002, m5003;
    } cases[] = {{"common", 30, 2}, {"rare", 50, 3}, {"epic", 120, 6}, {"legendary", 180, 10}};
    std::vector<std::string> order;
    for (const auto& c : cases) {
        order.push_back(c.rarity);
        EXPECT_EQ(dl::rec_dump(rarity.at(c.rarity)),
                  dl::str(R"({"rarityProp":{"5002":)", c.m5002, R"(,"5003":)", c.m5003, "}}"));
    }
    EXPECT_EQ(keys_of(rarity), order);
    // every card's rarity has a row
    for (const auto& [section, rows] : cards().items())
        for (const auto& [id, card] : rows.items())
            EXPECT_TRUE(rarity.contains(card.at("rarity").get<std::string>())) << id;
}

TEST(BattleSacredCardMth, CardTypeFromTheIdRange) {
    // The cases sit on the edges of the ranges: 2000 and 2050 are "once", 2051 and 2100
    // "speconce", 2101 and 2200 "spec", and 2201 upwards "sacred", with 99999 still inside.
    // Numbers below 2000, negative ones included, give "-1" quietly. Text that isn't a whole
    // number also gives "-1" but logs an error, and "2201.5" is refused rather than cut to 2201.
    struct Case {
        const char* id;
        const char* type;
        bool error;
    } cases[] = {
        {"0", "-1", false},          {"1999", "-1", false},     {"2000", "once", false},
        {"2004", "once", false},     {"2050", "once", false},   {"2051", "speconce", false},
        {"2100", "speconce", false}, {"2101", "spec", false},   {"2200", "spec", false},
        {"2201", "sacred", false},   {"2742", "sacred", false}, {"99999", "sacred", false},
        {"-5", "-1", false},         {"card", "-1", true},      {"", "-1", true},
        {"2201.5", "-1", true},
    };
    BattleSacredCardMth m;
    for (const auto& c : cases) {
        // A new capture for each case keeps an error logged by one id from being found while
        // checking the next.
        LogCapture log;
        EXPECT_EQ(m.get_sacred_card_type(c.id), c.type) << c.id;
        EXPECT_EQ(log.has("[BattleSacredCardMth] get_sacred_card_type"), c.error) << c.id;
    }
}

TEST(BattleSacredCardMth, WorkingCopyIsADeepCopyReadByCardLookups) {
    StaticTables tables;
    tables.set("SACRED_CARD", cards());
    // Needs "SACRED_CARD" to be set already, and creates the "SACRED_CARD_DATA" entry that the
    // lookups below read.
    make_sacred_card_working_copy(tables);
    ASSERT_TRUE(tables.has("SACRED_CARD_DATA"));
    // Has to come before the rewrite below, after which the two tables differ on purpose.
    EXPECT_EQ(tables.get("SACRED_CARD_DATA"), tables.get("SACRED_CARD"));
    // Rewriting the copy's texts leaves the untouched table as it was.
    (*tables.get_mutable("SACRED_CARD_DATA"))["sacred"]["2201"]["desc"] = "rewritten";
    EXPECT_EQ(tables.get("SACRED_CARD").at("sacred").at("2201").at("desc"),
              "DataInfo_SacredCard_2201_Desc");

    BattleSacredCardMth m;
    struct Case {
        const char* id;
        // With "" the lookup finds the section from the id, which is how "2052" is found without
        // naming "speconce". A given type is taken as it is, so "2201" asked for in "spec" finds
        // nothing.
        const char* type;
        const char* desc; // "" when there is no such card
    } cases[] = {
        {"2201", "", "rewritten"},
        {"2201", "sacred", "rewritten"},
        {"2052", "", "DataInfo_SacredCard_2052_Desc"},
        {"2105", "spec", "DataInfo_SacredCard_2105_Desc"},
        {"2201", "spec", ""}, // wrong section
        {"2001", "", ""},     // a one-use id that has no row
        {"2511", "", ""},     // named by a task's fixed list, no row
        {"1500", "", ""},     // no card at all
    };
    for (const auto& c : cases) {
        LogCapture log;
        const Record* card = m.get_sacred_card_info(tables, c.id, c.type);
        if (*c.desc) {
            // Must end the test on a null pointer, because the next line reads through it.
            ASSERT_NE(card, nullptr) << c.id;
            EXPECT_EQ(card->at("desc"), c.desc) << c.id;
            EXPECT_TRUE(log.quiet_so_far()) << c.id;
        } else {
            EXPECT_EQ(card, nullptr) << c.id;
            // A failed lookup returns null and logs both the message and the id asked for, while a
            // successful one logs nothing.
            EXPECT_TRUE(log.has(dl::str("SACRED_CARD_DATA 未找到卡牌: ")) && log.has(c.id)) << c.id;
        }
    }
}
