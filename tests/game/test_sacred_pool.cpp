// The run's card pool and the weighted card offers: candidates by the
// party's professions, levels and taken skills, quotas by rarity, exclusions
// and the fall-back towards worse rarities. The card library is handed the
// game's tables and records made here; no service is set.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Scripts/Global/RecordShapes.h"
#include "Scripts/Method/BattleSacredCardMth.h"
#include "engine/core/random.h"
#include "tests/support/game_tables.h"
#include "tests/support/log_capture.h"
#include "tests/support/no_services.h"
#include "tests/support/run_fixture.h"

using dl::Record;
using run_test::camp_role;

namespace {

const Record& card_table() {
    return test_tables::loaded().get("SACRED_CARD_DATA");
}

// The run, the run as last saved and the cards taken off a slot, as the
// offers read them; every service stays empty while a test runs.
class CardPool : public ::testing::Test {
protected:
    void SetUp() override { dl::rng().seed_with(20240611); }
    BattleSacredCardMth::OfferSources sources() const { return {tables, run, saved, removed}; }

    NoServices none;
    const StaticTables& tables = test_tables::loaded();
    Record run = base_battle_data();
    Record saved = base_battle_data();
    Record removed = Record::array();
};

const Record& sacred_row(const std::string& id) {
    return card_table()["sacred"][id];
}

// Ids of the "sacred" section of one kind and rarity, in table order.
std::vector<std::string> ids_of(const std::string& scType, const std::string& rarity) {
    std::vector<std::string> out;
    for (const auto& [id, row] : card_table()["sacred"].items())
        if (row["scType"] == scType && row["rarity"] == rarity) out.push_back(id);
    return out;
}

using Counts = std::array<int, 4>; // legendary, epic, rare, common

int rarity_at(const std::string& rarity) {
    for (size_t i = 0; i < 4; ++i)
        if (BattleSacredCardMth::RARITY_LIST[i] == rarity) return static_cast<int>(i);
    return -1;
}

// The pool's cards counted by kind and rarity.
std::map<std::string, Counts> count_pool(const Record& pool) {
    std::map<std::string, Counts> out{{"normal", {}}, {"role", {}}};
    for (const Record& id : pool) {
        const Record& row = sacred_row(id);
        out[row["scType"].get<std::string>()][rarity_at(row["rarity"])]++;
    }
    return out;
}

// A party role as the run holds it, with the cards it wears.
Record party_role(int64_t pid, const std::string& prof, const std::string& level,
                  std::vector<std::string> taken, std::vector<std::string> worn = {}) {
    Record r = camp_role(pid, prof, level, pid, std::move(taken));
    r["roleSacredEquipment"] = run_test::slots(std::move(worn), true);
    return r;
}

std::vector<std::string> new_skills(const std::string& prof) {
    return {prof + "-01", prof + "-11", prof + "-12", prof + "-41"};
}

Record map_with_card_choice(std::vector<std::pair<std::string, std::string>> fixed) {
    Record cards = Record::array();
    for (auto& [id, type] : fixed)
        cards.push_back(Record{{"id", id}, {"type", type}});
    Record sw = {
        {"specId", "-1"}, {"type", "Sw"}, {"probabilityRule", nullptr}, {"cardList", cards}};
    return Record::array({Record::array({Record{{"specId", "-1"}, {"type", "Ts"}}}),
                          Record::array({Record{{"specId", "-1"}, {"type", "Hf"}}, sw})});
}

} // namespace

TEST_F(CardPool, QuotasByProfessionLevelAndTakenSkills) {
    std::string normalLegendary = ids_of("normal", "legendary")[0];
    std::string normalRare = ids_of("normal", "rare")[0];
    struct Case {
        const char* name;
        Record party;
        Record map;
        Counts normal;
        Counts role;
    } cases[] = {
        // 20 role candidates, every quota above common short: all enter.
        {"one new 101",
         Record::array({party_role(1, "101", "1", new_skills("101"))}),
         Record::array(),
         {2, 4, 10, 14},
         {3, 3, 5, 9}},
        // 8/9/16/29 candidates, cut to the quotas.
        {"new 101, 102 and 103",
         Record::array({party_role(1, "101", "1", new_skills("101")),
                        party_role(2, "102", "1", new_skills("102")),
                        party_role(3, "103", "1", new_skills("103"))}),
         Record::array(),
         {2, 4, 10, 14},
         {6, 8, 10, 16}},
        // One legendary normal card worn: its shortfall passes through epic
        // down to rare, which then keeps all 11.
        {"a normal legendary worn",
         Record::array({party_role(1, "101", "1", new_skills("101"), {normalLegendary})}),
         Record::array(),
         {1, 4, 11, 14},
         {3, 3, 5, 9}},
        // A normal rare card fixed in a card-choice room: 10 of 10 left.
        {"a rare card fixed in a card choice",
         Record::array({party_role(1, "101", "1", new_skills("101"))}),
         map_with_card_choice({{normalRare, "sacred"}, {"2101", "spec"}}),
         {2, 4, 10, 14},
         {3, 3, 5, 9}},
        // No party at all: the normal cards only.
        {"no party", Record::array(), Record::array(), {2, 4, 10, 14}, {0, 0, 0, 0}},
    };
    BattleSacredCardMth m;
    for (const auto& c : cases) {
        for (uint64_t seed : {1, 2, 3}) {
            dl::rng().seed_with(seed);
            LogCapture log;
            Record pool = m.generate_battle_sacred_card_pool(tables, c.party, c.map);
            auto counts = count_pool(pool);
            EXPECT_EQ(counts["normal"], c.normal) << c.name;
            EXPECT_EQ(counts["role"], c.role) << c.name;
            std::set<std::string> unique;
            for (const Record& id : pool)
                unique.insert(id.get<std::string>());
            EXPECT_EQ(unique.size(), pool.size()) << c.name;
            EXPECT_TRUE(log.quiet_so_far()) << c.name;
        }
    }
    // Worn and fixed cards never enter that run's pool.
    Record pool = m.generate_battle_sacred_card_pool(tables, cases[2].party, cases[3].map);
    for (const Record& id : pool) {
        EXPECT_NE(id, normalLegendary);
        EXPECT_NE(id, normalRare);
    }
}

TEST_F(CardPool, RoleCardsNeedTheLevelAndTheTakenSkill) {
    // 2521..2524 belong to "101-14" and unlock at level 3.
    const std::vector<std::string> locked = {"2521", "2522", "2523", "2524"};
    std::vector<std::string> withTop = new_skills("101");
    withTop.push_back("101-14");
    Record takenAtZero = party_role(1, "101", "3", withTop);
    takenAtZero["skill"]["101-14"]["level"] = "0";
    struct Case {
        const char* name;
        Record party;
        bool present;
    } cases[] = {
        {"level 3 with the skill", Record::array({party_role(1, "101", "3", withTop)}), true},
        {"level 1 with the skill", Record::array({party_role(1, "101", "1", withTop)}), false},
        {"level 3 without the skill", Record::array({party_role(1, "101", "3", new_skills("101"))}),
         false},
        {"the skill taken at level 0", Record::array({takenAtZero}), false},
        // A later role of the same profession replaces the earlier profile.
        {"level 3, then a level 1 of the same profession",
         Record::array({party_role(1, "101", "3", withTop), party_role(2, "101", "1", withTop)}),
         false},
        {"level 1, then a level 3 of the same profession",
         Record::array({party_role(1, "101", "1", withTop), party_role(2, "101", "3", withTop)}),
         true},
    };
    BattleSacredCardMth m;
    for (const auto& c : cases) {
        Record pool = m.generate_battle_sacred_card_pool(tables, c.party, Record::array());
        for (const auto& id : locked)
            EXPECT_EQ(std::find(pool.begin(), pool.end(), id) != pool.end(), c.present)
                << c.name << " " << id;
        // No card of another profession.
        for (const Record& id : pool) {
            const Record& row = sacred_row(id);
            if (row["scType"] == "role") {
                EXPECT_EQ(row["scParam"]["professionId"], "101");
            }
        }
    }
}

TEST_F(CardPool, ThePoolIsCutAtRandomAndShuffled) {
    Record party = Record::array({party_role(1, "101", "1", new_skills("101")),
                                  party_role(2, "102", "1", new_skills("102")),
                                  party_role(3, "103", "1", new_skills("103"))});
    BattleSacredCardMth m;
    std::set<std::string> orders, firsts;
    std::map<std::string, int> commonNormalKept;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        dl::rng().seed_with(seed);
        Record pool = m.generate_battle_sacred_card_pool(tables, party, Record::array());
        orders.insert(pool.dump());
        firsts.insert(sacred_row(pool[0])["rarity"].get<std::string>());
        for (const Record& id : pool)
            if (sacred_row(id)["scType"] == "normal" && sacred_row(id)["rarity"] == "common")
                commonNormalKept[id]++;
    }
    EXPECT_EQ(orders.size(), 60u);
    EXPECT_EQ(firsts.size(), 4u);
    // Every one of the 21 normal common cards is kept in some pools, none in all.
    EXPECT_EQ(commonNormalKept.size(), 21u);
    for (const auto& [id, kept] : commonNormalKept)
        EXPECT_LT(kept, 60) << id;
}

namespace {

// Offers of `n` cards `calls` times, counted by rarity.
Counts draw_rarities(const BattleSacredCardMth::OfferSources& from, std::string_view source,
                     int64_t n, int calls, const Record& rule) {
    BattleSacredCardMth m;
    Counts counts{};
    for (int i = 0; i < calls; ++i) {
        Record offers = m.get_random_sacred_card_info(from, source, "sacred", n, rule);
        EXPECT_EQ(offers.size(), static_cast<size_t>(n));
        for (const Record& o : offers)
            counts[rarity_at(o["rarity"])]++;
    }
    return counts;
}

Record all_sacred_ids() {
    Record ids = Record::array();
    for (const auto& [id, row] : card_table()["sacred"].items())
        ids.push_back(id);
    return ids;
}

} // namespace

TEST_F(CardPool, OffersFollowTheRarityWeights) {
    run["sacredPool"] = all_sacred_ids();
    Record rareOnly = {{"legendary", 0}, {"epic", 0}, {"rare", 100}, {"common", 0}};
    struct Case {
        const char* source;
        int64_t sceneIdx;
        Record rule;
        Counts percent;
        bool ruleWithoutWeight = false; // warned once per offer
    } cases[] = {
        {"sacred", 0, nullptr, {35, 65, 0, 0}},
        {"sacred", 1, nullptr, {50, 50, 0, 0}},
        {"sacred", 2, nullptr, {80, 20, 0, 0}},
        {"sacred", 7, nullptr, {80, 20, 0, 0}},
        {"business", 0, nullptr, {0, 15, 35, 50}},
        {"business", 1, nullptr, {10, 20, 30, 40}},
        {"business", 2, nullptr, {15, 25, 35, 25}},
        {"sacred", 0, Record::object(), {35, 65, 0, 0}}, // an empty rule is no rule
        {"business", 1, rareOnly, {0, 0, 100, 0}},
        // A room rule without any weight falls back to the scene's weights.
        {"sacred",
         1,
         Record{{"legendary", 0}, {"epic", 0}, {"rare", 0}, {"common", 0}},
         {50, 50, 0, 0},
         true},
    };
    for (const auto& c : cases) {
        run["currentBattleSceneIdx"] = c.sceneIdx;
        // Twelve cards an offer: the fewest cards of a rarity (14 legendary)
        // are never used up within one offer, so each draw follows the
        // weights, and half the offers give the same number of draws.
        const int calls = 125;
        const int n = 12;
        LogCapture logs;
        Counts counts = draw_rarities(sources(), c.source, n, calls, c.rule);
        EXPECT_EQ(logs.count(dl::LogLevel::Warning, "probabilityRule"),
                  c.ruleWithoutWeight ? calls : 0);
        EXPECT_EQ(logs.count(dl::LogLevel::Error), 0);
        for (size_t r = 0; r < 4; ++r) {
            double share = 100.0 * counts[r] / (calls * n);
            if (c.percent[r] == 0) {
                EXPECT_EQ(counts[r], 0) << c.source << " scene " << c.sceneIdx << " rarity " << r;
            } else {
                EXPECT_NEAR(share, c.percent[r], 5.0)
                    << c.source << " scene " << c.sceneIdx << " rarity " << r;
            }
        }
    }
}

TEST_F(CardPool, AnEmptyRarityFallsToWorseOnesOnly) {
    auto pool_of = [](std::vector<std::string> rarities) {
        Record ids = Record::array();
        for (const auto& [id, row] : card_table()["sacred"].items())
            if (std::find(rarities.begin(), rarities.end(), row["rarity"]) != rarities.end())
                ids.push_back(id);
        return ids;
    };
    BattleSacredCardMth m;
    struct Case {
        const char* name;
        const char* source;
        std::vector<std::string> poolRarities;
        std::string onlyRarity;
    } cases[] = {
        // Legendary rolls give epic cards.
        {"no legendary", "sacred", {"epic", "rare", "common"}, "epic"},
        // Legendary and epic rolls give rare cards, never common ones.
        {"only rare and common", "sacred", {"rare", "common"}, "rare"},
        {"only common", "sacred", {"common"}, "common"},
    };
    for (const auto& c : cases) {
        run["sacredPool"] = pool_of(c.poolRarities);
        for (int i = 0; i < 50; ++i) {
            LogCapture log;
            Record offers =
                m.get_random_sacred_card_info(sources(), c.source, "sacred", 6, nullptr);
            ASSERT_EQ(offers.size(), 6u) << c.name;
            for (const Record& o : offers)
                EXPECT_EQ(o["rarity"], c.onlyRarity) << c.name;
            EXPECT_TRUE(log.quiet_so_far()) << c.name;
        }
    }

    // A shop of scene 0 rolls rare or common half of the time; with neither
    // left the drawing stops with a warning although epic cards remain.
    run["sacredPool"] = pool_of({"epic"});
    int shortLists = 0;
    for (int i = 0; i < 50; ++i) {
        LogCapture log;
        Record offers = m.get_random_sacred_card_info(sources(), "business", "sacred", 4, nullptr);
        for (const Record& o : offers)
            EXPECT_EQ(o["rarity"], "epic");
        if (offers.size() < 4) {
            ++shortLists;
            EXPECT_TRUE(log.has(dl::LogLevel::Warning,
                                "[BattleSacredCardMth] get_random_sacred_card_info sacred pool "
                                "已耗尽"));
        }
    }
    EXPECT_GT(shortLists, 40);
}

TEST_F(CardPool, OffersLeaveOutHeldOfferedAndRemovedCards) {
    // Ten normal common cards A..J in the pool (one twice).
    std::vector<std::string> ids = ids_of("normal", "common");
    ids.resize(10);
    Record pool = Record::array();
    for (const auto& id : ids)
        pool.push_back(id);
    pool.push_back(ids[9]);
    auto offer = [&](size_t i, bool hasBuy = false) {
        return Record{{"id", ids[i]}, {"type", "sacred"}, {"hasBuy", hasBuy}};
    };
    run["sacredPool"] = pool;
    run["roleList"] = Record::array({party_role(1, "101", "1", new_skills("101"), {ids[0]})});
    // As last saved: an opened card choice and an opened shop; a room whose
    // offers were not drawn yet.
    saved["mapInitSacredData"] = {
        {"3", {{"isinit", true}, {"sacred", Record::array({offer(1)})}}},
        {"5",
         {{"isinit", true},
          {"business",
           {{"sacred", Record::array({offer(2), offer(3, true)})}, {"props", Record::array()}}}}},
        {"7", {{"isinit", false}, {"sacred", Record::array({offer(4)})}}},
    };
    // Only the saved caches count, not the working copy's.
    run["mapInitSacredData"] = {{"8", {{"isinit", true}, {"sacred", Record::array({offer(7)})}}}};
    removed = Record::array({Record{{"cardId", ids[5]}, {"cardType", "sacred"}},
                             Record{{"cardId", ids[6]}, {"cardType", "spec"}}});

    LogCapture log;
    BattleSacredCardMth m;
    Record offers = m.get_random_sacred_card_info(sources(), "sacred", "sacred", 8, nullptr);
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "[BattleSacredCardMth] card 数量不足"));
    // Too few: all of them in pool order, undrawn.
    std::vector<std::string> got;
    for (const Record& o : offers)
        got.push_back(o["id"]);
    EXPECT_EQ(got, (std::vector<std::string>{ids[3], ids[4], ids[6], ids[7], ids[8], ids[9]}));

    // The offer record carries the card's fields.
    const Record& row = sacred_row(ids[3]);
    EXPECT_EQ(offers[0], (Record{{"id", ids[3]},
                                 {"type", "sacred"},
                                 {"name", row["name"]},
                                 {"desc", row["desc"]},
                                 {"story", row["story"]},
                                 {"rarity", "common"},
                                 {"scType", "normal"},
                                 {"scParam", nullptr},
                                 {"dew", row["dew"]},
                                 {"hook", row["hook"]},
                                 {"hasBuy", false}}));
}

TEST_F(CardPool, OffersOfOtherSections) {
    BattleSacredCardMth m;
    Record worn = party_role(1, "101", "1", new_skills("101"));
    worn["roleSacredEquipment"]["eq1"] = {{"sacredId", "2052"}, {"sacredType", "speconce"}};
    worn["roleSacredEquipment"]["eq2"] = {{"sacredId", "2103"}, {"sacredType", "spec"}};
    run["roleList"] = Record::array({worn});
    struct Case {
        const char* type;
        std::vector<std::string> ids;
        bool error;
    } cases[] = {
        // One-use cards are never left out; the whole section is offered.
        {"speconce", {"2051", "2052", "2053"}, true},
        {"spec", {"2101", "2102", "2104", "2105"}, true},
        {"nosuch", {}, true},
    };
    for (const auto& c : cases) {
        LogCapture log;
        Record offers = m.get_random_sacred_card_info(sources(), "sacred", c.type, 6, nullptr);
        std::vector<std::string> got;
        for (const Record& o : offers) {
            got.push_back(o["id"]);
            EXPECT_EQ(o["type"], c.type);
        }
        EXPECT_EQ(got, c.ids) << c.type;
        EXPECT_EQ(log.has("[BattleSacredCardMth] cardType有误, 请重新传入"), c.ids.empty())
            << c.type;
        EXPECT_EQ(log.has("[BattleSacredCardMth] card 数量不足"), c.error) << c.type;
    }
}

TEST_F(CardPool, WhoHoldsACard) {
    BattleSacredCardMth m;
    Record alive = party_role(1, "101", "1", new_skills("101"), {"-1", "2205"});
    Record fallen = party_role(2, "102", "1", new_skills("102"), {"-1", "-1", "-1", "2301"});
    fallen["isDied"] = true;
    fallen["roleSacredEquipment"]["eq4"]["isBroken"] = true;
    run["roleList"] = Record::array({alive, fallen});
    run_test::FakeUnit unit;
    unit.slots = alive["roleSacredEquipment"];
    struct Case {
        const char* id;
        bool unitHolds;
        bool runHolds;
    } cases[] = {
        {"2205", true, true}, {"2301", false, true}, {"2206", false, false}, {"-1", false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(m.has_sacred_card_from_role(unit, c.id), c.unitHolds) << c.id;
        EXPECT_EQ(m.check_roles_has_sacred(run, c.id), c.runHolds) << c.id;
    }

    // Classes by rarity keep the input order; every rarity is present.
    std::vector<std::string> common = ids_of("normal", "common");
    std::string legendary = ids_of("normal", "legendary")[1];
    LogCapture log;
    Record classes = m.to_classify_sacred_by_rarity(
        tables, Record::array({common[2], legendary, "9999", common[0]}));
    EXPECT_EQ(classes, (Record{{"legendary", Record::array({legendary})},
                               {"epic", Record::array()},
                               {"rare", Record::array()},
                               {"common", Record::array({common[2], common[0]})}}));
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "9999"));
}
