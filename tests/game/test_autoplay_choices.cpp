// The autoplay bot's judgement between and inside runs, on small records:
// the party it takes, what a skill is worth on the lane as it stands, which
// recovery card mends most, which event choice helps the party and which
// map room it enters first.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Scripts/Autoplay/AutoplayChoices.h"

using dl::Record;

namespace {

Record role(const char* professionId, const char* level, int64_t rest = 0) {
    return {{"professionId", professionId}, {"level", level}, {"diedRestTime", rest}};
}

Record skill_row(const char* hp, int64_t hits, Record list, int64_t cutSp) {
    return {{"hp", hp}, {"num", hits}, {"list", std::move(list)}, {"cutSp", cutSp}};
}

} // namespace

TEST(AutoplayChoices, ThePartyIsTheHighestLevelThenTheSturdiestOfThoseAwake) {
    const Record units{{"101", {{"hp", 78}, {"armor", 0}}},
                       {"102", {{"hp", 92}, {"armor", 0}}},
                       {"103", {{"hp", 100}, {"armor", 6}}}};
    const struct {
        const char* what;
        Record roles;
        std::vector<size_t> party;
    } cases[] = {
        {"sturdiest in front",
         Record::array({role("101", "1"), role("103", "1"), role("102", "1")}),
         {1, 2, 0}},
        {"a resting role stays at the camp",
         Record::array({role("101", "1"), role("103", "1", 2), role("102", "1")}),
         {2, 0}},
        {"a higher level goes before a sturdier profession",
         Record::array({role("103", "1"), role("101", "2")}),
         {1, 0}},
        {"level ten ranks above level nine",
         Record::array({role("101", "9"), role("101", "10")}),
         {1, 0}},
        {"at most three",
         Record::array({role("101", "1"), role("102", "1"), role("103", "1"), role("101", "1")}),
         {2, 1, 0}},
        {"everyone resting", Record::array({role("101", "1", 1)}), {}},
        {"no role list", Record(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bot_party(c.roles, units), c.party) << c.what;
}

TEST(AutoplayChoices, ASkillIsWorthTheHpItTakesFromTheUnitsItReachesOnTheLane) {
    // Two slimes in slots 1 and 2 and a big unit in slots 3-4 with 10 hp.
    const std::vector<BotLaneEnemy> lane{{1, 1, 90, true}, {2, 1, 30, true}, {3, 2, 10, true}};
    const struct {
        const char* what;
        Record row;
        std::vector<BotLaneEnemy> enemies;
        double damage;
    } cases[] = {
        {"one strike on the front", skill_row("12-14", 1, Record::array({"front-enemy-1"}), 25),
         lane, 13.0},
        {"hits add up", skill_row("5-6", 4, Record::array({"front-enemy-1"}), 41), lane, 22.0},
        {"no more than the unit has", skill_row("20-24", 1, Record::array({"back-enemy-1"}), 26),
         lane, 10.0},
        {"a big unit is hit once though two slots are reached",
         skill_row("4-4", 1, Record::array({"back-enemy-1", "back-enemy-2"}), 20), lane, 4.0},
        {"slots past the lane's units reach nothing",
         skill_row("16-16", 1, Record::array({"front-enemy-1", "front-enemy-2", "front-enemy-3"}),
                   30),
         {{4, 1, 50, true}},
         16.0},
        {"front counts from the frontmost living unit",
         skill_row("16-16", 1, Record::array({"front-enemy-2"}), 30),
         {{3, 1, 50, true}, {4, 1, 50, true}},
         16.0},
        {"a minion weighs a third",
         skill_row("30-30", 1, Record::array({"front-enemy-1"}), 30),
         {{1, 1, 90, false}},
         10.0},
        {"no enemy on the lane",
         skill_row("12-14", 1, Record::array({"front-enemy-1"}), 25),
         {},
         0.0},
        {"armour for an ally", skill_row("7-8", 1, Record::array({"front-role-1"}), 22), lane, 0.0},
        {"a broken range", skill_row("x", 1, Record::array({"front-enemy-1"}), 22), lane, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(bot_skill_damage_on(c.row, c.enemies), c.damage) << c.what;
        const double cost = double(std::max<int64_t>(1, dl::rec_int(c.row, "cutSp", 0)));
        EXPECT_DOUBLE_EQ(bot_skill_worth_on(c.row, c.enemies), c.damage / cost) << c.what;
    }
}

TEST(AutoplayChoices, ARoleSavesItsPointsOnlyForASkillWorthAFifthMorePerPoint) {
    // A strike on the two front units against a blow on the whole lane
    // that costs more points, on lanes where the blow is worth more or less.
    const Record pair =
        skill_row("16-16", 1, Record::array({"front-enemy-1", "front-enemy-2"}), 30);
    const Record wide = skill_row("22-22", 1,
                                  Record::array({"front-enemy-1", "front-enemy-2", "front-enemy-3",
                                                 "front-enemy-4", "front-enemy-5"}),
                                  38);
    const struct {
        const char* what;
        std::vector<BotLaneEnemy> lane;
        bool saves;
    } cases[] = {
        {"three whole units: the blow is worth over half more",
         {{1, 1, 90, true}, {2, 1, 90, true}, {3, 1, 90, true}},
         true},
        {"the third nearly down: the blow is still worth over a fifth more",
         {{1, 1, 90, true}, {2, 1, 90, true}, {3, 1, 8, true}},
         true},
        {"two units: the blow is worth less than a tenth more",
         {{1, 1, 90, true}, {2, 1, 90, true}},
         false},
        {"one unit: the blow is worth less", {{1, 1, 90, true}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            bot_saves_points(bot_skill_worth_on(pair, c.lane), bot_skill_worth_on(wide, c.lane)),
            c.saves)
            << c.what;
    EXPECT_FALSE(bot_saves_points(1.0, 1.2)) << "exactly a fifth more is not worth the wait";
    EXPECT_TRUE(bot_saves_points(1.0, 1.25));
}

TEST(AutoplayChoices, TheRecoveryCardMendsWhatThePartyLacksMost) {
    const struct {
        const char* what;
        std::vector<BotLaneRole> living;
        int64_t fallen;
        std::string card;
    } cases[] = {
        {"one role badly hurt", {{10, 100}, {90, 90}, {80, 80}}, 0, "2051"},
        {"everyone a little hurt", {{70, 100}, {60, 90}, {50, 80}}, 0, "2052"},
        {"a fallen role while two stand", {{100, 100}, {90, 90}}, 1, "2053"},
        {"nobody to bring back with three standing", {{100, 100}, {90, 90}, {80, 80}}, 1, ""},
        {"nothing to mend", {{100, 100}}, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bot_recovery_card(c.living, c.fallen), c.card) << c.what;
        EXPECT_EQ(bot_recovery_value(c.living, c.fallen) > 0, !c.card.empty()) << c.what;
    }
}

TEST(AutoplayChoices, AnEventChoiceWeighsWhatThePartyGainsAgainstWhatItLoses) {
    const std::vector<BotLaneRole> hurt{{50, 100}, {90, 90}};
    auto choice = [](Record cmds, Record param) {
        return Record{{"cmd", std::move(cmds)}, {"param", std::move(param)}};
    };
    const Record heal = choice(Record::array({"addHp"}), {{"addHp", {{"num", 30}}}});
    const Record bigHeal = choice(Record::array({"addHp"}), {{"addHp", {{"num", 80}}}});
    const Record hurtAll =
        choice(Record::array({"damageHp"}),
               {{"damageHp", {{"num", 10}, {"realPos", Record::array({1, 2, 3})}}}});
    const Record fight = choice(Record::array({"toFight"}), Record::object());
    const Record leave = choice(Record::array({"goNext"}), Record::object());
    const Record nothing = choice(Record::array(), Record::object());
    // Hp mends only what is missing.
    EXPECT_DOUBLE_EQ(bot_event_choice_worth(heal, hurt), 30.0);
    EXPECT_DOUBLE_EQ(bot_event_choice_worth(bigHeal, hurt), 50.0);
    EXPECT_DOUBLE_EQ(bot_event_choice_worth(heal, {{90, 90}}), 0.0);
    // Damage hits each standing role it reaches, no more.
    EXPECT_DOUBLE_EQ(bot_event_choice_worth(hurtAll, hurt), -20.0);
    EXPECT_LT(bot_event_choice_worth(fight, hurt), bot_event_choice_worth(leave, hurt));
    EXPECT_GT(bot_event_choice_worth(leave, hurt), bot_event_choice_worth(nothing, hurt));
    EXPECT_DOUBLE_EQ(bot_event_choice_worth(Record(), hurt), 0.0);
}

TEST(AutoplayChoices, TheMapRoomsAreTakenByWhatTheyGive) {
    BotMapState calm;                  // nothing to mend, no dew
    BotMapState hurt{60, false, 0, 0}; // much to mend
    BotMapState leaving{10, true, 0, 0};
    BotMapState rich{0, false, 50, 30};
    BotMapState poor{0, false, 10, 30};
    const auto rank = [](const char* type, bool shopVisited, const BotMapState& m) {
        return bot_room_choice(type, shopVisited, m).rank;
    };
    // A cache comes first; a recovery only when it mends much or is the last
    // chance before the next scene, and is skipped otherwise.
    EXPECT_GT(rank("Zy", false, calm), rank("Hf", false, hurt));
    EXPECT_GT(rank("Hf", false, hurt), rank("Sw", false, hurt));
    EXPECT_GT(rank("Hf", false, leaving), rank("Sw", false, leaving));
    EXPECT_TRUE(bot_room_choice("Hf", false, calm).skip);
    EXPECT_FALSE(bot_room_choice("Hf", false, hurt).skip);
    // A shop is worth a visit with the dew for a ware, once.
    EXPECT_FALSE(bot_room_choice("Sd", false, rich).skip);
    EXPECT_TRUE(bot_room_choice("Sd", true, rich).skip);
    EXPECT_TRUE(bot_room_choice("Sd", false, poor).skip);
    // Fights before the boss, the boss before the way on.
    EXPECT_GT(rank("Sj", false, calm), rank("Mas", false, calm));
    EXPECT_GT(rank("Mas", false, calm), rank("Boss", false, calm));
    EXPECT_GT(rank("Boss", false, calm), rank("NewScene", false, calm));
}

TEST(AutoplayChoices, TheOfferedCardsWorthMostAreTakenFirst) {
    const struct {
        const char* what;
        std::vector<int64_t> worths;
        std::vector<size_t> best;
    } cases[] = {
        {"no card", {}, {}},
        {"one card", {30}, {0}},
        {"the best last", {25, 30, 63}, {2}},
        {"the best first", {63, 30, 25}, {0}},
        {"a tie", {42, 25, 42}, {0, 2}},
        {"all alike", {30, 30, 30}, {0, 1, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bot_best_cards(c.worths), c.best) << c.what;
}

TEST(AutoplayChoices, ACardIsWorthWhatItKeepsOrAddsNotItsPrice) {
    // Less damage taken beats a dearer card that only adds damage, and one
    // that adds damage at the price of more damage taken is worth little.
    EXPECT_GT(bot_card_worth("2413", 42), bot_card_worth("2534", 63));
    EXPECT_LT(bot_card_worth("2204", 35), bot_card_worth("2201", 22));
    // Armour for the whole party at every fight's start is worth more than
    // any card by its price alone.
    EXPECT_GT(bot_card_worth("2742", 28), bot_card_worth("9999", 65));
    // A card the party's play does not weigh counts by half its price.
    EXPECT_EQ(bot_card_worth("9999", 40), 20);
    EXPECT_EQ(bot_card_worth("9999", 30), 15);
    // Only what keeps the wearer's own hp goes to the front role.
    EXPECT_TRUE(bot_card_guards("2413"));
    EXPECT_FALSE(bot_card_guards("2742"));
    EXPECT_FALSE(bot_card_guards("9999"));
}

TEST(AutoplayChoices, AShopWaitsForTheFightsDewAndAMendingWaitsForTheWayOn) {
    BotMapState rich{0, false, 50, 30};
    BotMapState hurt{20, false, 50, 30}; // a little to mend, no boss yet
    const auto rank = [](const char* type, const BotMapState& m) {
        return bot_room_choice(type, false, m).rank;
    };
    // The shop spends what the scene's fights paid, before the boss.
    EXPECT_LT(rank("Sd", rich), rank("Mas", rich));
    EXPECT_LT(rank("Sd", rich), rank("TsMas", rich));
    EXPECT_GT(rank("Sd", rich), rank("Boss", rich));
    EXPECT_FALSE(bot_room_choice("Sd", false, rich).skip);
    // A recovery that mends a little waits while fights remain.
    EXPECT_TRUE(bot_room_choice("Hf", false, hurt).skip);
    EXPECT_LT(rank("Hf", hurt), rank("Mas", hurt));
    // With the boss on offer, what the recovery would mend now decides, and
    // whether a scene follows the boss: a recovery after the boss mends what
    // the boss took, one before it only what is missing now.
    const struct {
        const char* what;
        int64_t recovery;
        bool lastScene;
        bool before; // taken before the boss
    } cases[] = {
        {"a little to mend, a scene follows", 20, false, false},
        {"much to mend, a scene follows", 45, false, false},
        {"nearly a card's worth, a scene follows", 60, false, true},
        {"a little to mend, the last scene", 20, true, true},
        {"nothing to mend, the last scene", 0, true, false},
    };
    for (const auto& c : cases) {
        BotMapState boss{c.recovery, false, 50, 30, true, c.lastScene};
        EXPECT_EQ(rank("Hf", boss) > rank("Boss", boss), c.before) << c.what;
        EXPECT_EQ(!bot_room_choice("Hf", false, boss).skip, c.before) << c.what;
    }
    // After the boss of a scene that is not the last, the way on is offered:
    // the recovery comes first then.
    BotMapState after{20, true, 50, 30, false, false};
    EXPECT_GT(rank("Hf", after), rank("NewScene", after));
    EXPECT_FALSE(bot_room_choice("Hf", false, after).skip);
}

TEST(AutoplayChoices, AMoveTakesARoleOutOfAnAnnouncedStrike) {
    using Slots = std::vector<int64_t>;
    using Moves = std::vector<std::pair<int64_t, int64_t>>;
    // Where each profession's move goes from a slot.
    const struct {
        const char* professionId;
        int64_t from, to;
    } targets[] = {{"101", 1, 3}, {"101", 3, 5}, {"101", 4, 3}, {"101", 5, 4},
                   {"102", 1, 2}, {"102", 2, 3}, {"102", 3, 2}, {"102", 5, 4},
                   {"103", 3, 1}, {"103", 1, 0}, {"107", 2, 0}};
    for (const auto& t : targets)
        EXPECT_EQ(bot_move_target(t.professionId, t.from), t.to) << t.professionId << " " << t.from;
    // The lane after a move: units on the way step towards the old slot.
    const struct {
        const char* what;
        Slots slots;
        int64_t from, to;
        Slots after;
    } lanes[] = {
        {"into a free slot", {1, 2, 3}, 3, 5, {1, 2, 5}},
        {"back through a full line", {1, 2, 3}, 1, 3, {1, 2, 3}},
        {"back, the chain ends at a gap", {1, 3}, 1, 3, {2, 3}},
        {"forward, the front steps back", {1, 2, 5}, 5, 1, {1, 2, 3}},
        {"no role on the slot", {1, 2}, 4, 5, {1, 2}},
    };
    for (const auto& l : lanes)
        EXPECT_EQ(bot_slots_after_move(l.slots, l.from, l.to), l.after) << l.what;
    // The move chosen against a strike on `aimed`: -1 stands still.
    const struct {
        const char* what;
        Slots slots, aimed;
        Moves moves;
        int64_t pick;
    } dodges[] = {
        {"the back role steps out of slots 2-3", {1, 2, 3}, {2, 3}, {{1, 3}, {3, 5}}, 1},
        {"a move that only reshuffles the line spares no one", {1, 2, 3}, {1, 2}, {{1, 3}}, -1},
        {"a move into the strike is refused", {1, 2, 5}, {3, 4}, {{5, 4}}, -1},
        {"the move that spares most wins", {1, 2, 3}, {3, 4}, {{1, 3}, {3, 5}}, 1},
        {"nobody stands in the strike", {1, 2, 3}, {4, 5}, {{3, 5}}, -1},
        {"no move is paid", {1, 2, 3}, {2, 3}, {}, -1},
    };
    for (const auto& d : dodges)
        EXPECT_EQ(bot_dodge_move(d.slots, d.aimed, d.moves), d.pick) << d.what;
}

TEST(AutoplayChoices, TwoMovesTakeARoleOutOfAStrikeNoSingleMoveEscapes) {
    using Slots = std::vector<int64_t>;
    // Each role's slot after one of them moves: the units on the way step
    // towards the mover's old slot, as far as the first gap.
    const struct {
        const char* what;
        Slots slots;
        size_t mover;
        int64_t to;
        Slots after;
    } lanes[] = {
        {"into a gap", {2, 3, 4}, 0, 1, {1, 3, 4}},
        {"past a neighbour, who steps back", {2, 3, 4}, 2, 3, {2, 4, 3}},
        {"through a full line", {1, 2, 3}, 0, 3, {3, 1, 2}},
        {"forward, the chain ends at a gap", {1, 3, 5}, 2, 1, {2, 3, 1}},
        {"to its own slot", {2, 3, 4}, 1, 3, {2, 3, 4}},
    };
    for (const auto& l : lanes)
        EXPECT_EQ(bot_roles_after_move(l.slots, l.mover, l.to), l.after) << l.what;
    // The party in slots 2-4 (103, 102, 101), the moves paid for by `can`.
    const std::vector<std::string> party = {"103", "102", "101"};
    const struct {
        const char* what;
        Slots aimed;
        std::vector<bool> can;
        int64_t first;
    } dodges[] = {
        {"on 3-4: the front charges, then the middle steps into the gap",
         {3, 4},
         {true, true, true},
         0},
        {"on 3-4 without the charge: no two moves help", {3, 4}, {false, true, true}, -1},
        {"on 3-4 with one move paid: none", {3, 4}, {true, false, false}, -1},
        {"on 4-5: the back role can only step forward into the line",
         {4, 5},
         {true, true, true},
         -1},
    };
    for (const auto& d : dodges)
        EXPECT_EQ(bot_dodge_first({2, 3, 4}, party, d.can, d.aimed), d.first) << d.what;
}
