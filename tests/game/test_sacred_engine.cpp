// The card engine of a unit: registration from the four slots, dispatch in
// slot order with nested hooks, the hit list of "hurtStartHook", the card
// signals one a frame, and the run-long values written back after a won fight
// and read again by a new unit after the run was saved and reloaded.

#include <gtest/gtest.h>

#include <functional>

#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scripts/Global/GameIds.h"
#include "tests/support/card_case_table.h"
#include "tests/support/card_lane_fixture.h"
#include "tests/support/log_capture.h"

using card_test::CardLane;
using dl::Record;
using testing_support::LogCapture;

namespace {

// The registered lists that are not empty: "hook id id | hook id".
std::string lists_of(const SacredManage& engine) {
    std::string out;
    // The loop index is cast straight to CardHook, so CARD_HOOK_NAMES and the enum must keep the
    // same order. The text follows that order as well: a card listed under several hooks appears
    // once per hook, at the hook's place in the table and not in the order of its own row.
    for (size_t i = 0; i < CARD_HOOK_NAMES.size(); ++i) {
        const auto& ids = engine.hook_list(static_cast<CardHook>(i));
        if (ids.empty()) continue;
        // The separator goes before each hook but the first, since out is empty only until one is
        // written. Hooks without cards leave no gap, as in "fightAttrHook 2201 | beInjuredHook
        // 2213".
        out += out.empty() ? "" : " | ";
        out += CARD_HOOK_NAMES[i];
        for (const auto& id : ids)
            out += " " + id;
    }
    return out;
}

// A test card that notes each hook it sees and, when given, acts inside it.
std::vector<std::string>* g_journal = nullptr;
// Writes a start and an end line around its action into the vector g_journal points at, so
// whatever the action sets off shows up between the two. With g_journal null it still acts but
// notes nothing.
struct JournalCard : SacredCard {
    std::string name;
    // Gets each hook the card is run for, so a card on several hooks has to tell them apart here.
    // The card is shared as const; a count belongs in the values reached through the call, not in
    // the card.
    std::function<void(CardHook, SacredCardCall&)> act;
    JournalCard(std::string n, std::vector<CardHook> hooks,
                std::function<void(CardHook, SacredCardCall&)> a = nullptr)
        : SacredCard(std::move(hooks)), name(std::move(n)), act(std::move(a)) {}
    void on_hook(CardHook hook, SacredCardCall& c) const override {
        if (g_journal) g_journal->push_back(dl::str(name, " ", card_hook_name(hook), " start"));
        if (act) act(hook, c);
        if (g_journal) g_journal->push_back(dl::str(name, " ", card_hook_name(hook), " end"));
    }
};

// Registers test cards for a test's lifetime, putting back what was there.
struct TestCards {
    // Pairs of id and the card that stood there before, put back in the order they were added. Add
    // an id once per instance, because the last pair restored for an id is the one that stays.
    std::vector<std::pair<std::string, std::shared_ptr<const SacredCard>>> saved;
    void add(const std::string& id, std::shared_ptr<const SacredCard> card) {
        saved.emplace_back(id, register_sacred_card(id, std::move(card)));
    }
    // Registration outlives a single test, so without this a later test would meet the test card,
    // whose action may hold references to locals that are gone. Tests declare TestCards before the
    // lane, so the lane is destroyed first, while its cards are still registered.
    ~TestCards() {
        for (auto& [id, card] : saved)
            register_sacred_card(id, card);
    }
};

} // namespace

TEST(CardEngine, RegistersEachSlotsCardUnderItsHooksInSlotOrder) {
    // One row gives the slots from the first on, with "-1" for an empty one, and the whole text
    // expected from lists_of, not a part of it.
    struct Case {
        const char* name;
        std::vector<std::string> slots;
        bool broken;
        const char* lists;
        const char* error; // part of the one error expected, or ""
    };
    const Case cases[] = {
        {"slot order, empty slots skipped",
         {"2407", "-1", "2201", "2222"},
         false,
         "fightAttrHook 2407 2201 | beInjuredHook 2407 2222 | recoveryHook 2407",
         ""},
        {"a card in several slots is registered once per slot",
         {"2201", "2213", "2201", "2201"},
         false,
         "fightAttrHook 2201 2201 2201 | beInjuredHook 2213",
         ""},
        {"broken cards still register",
         {"2208", "2402"},
         true,
         "hurtStartHook 2208 | attackEndMoveEnd 2402",
         ""},
        {"no cards", {}, false, "", ""},
        {"a card without a row is left out", {"2299", "2201"}, false, "fightAttrHook 2201", "2299"},
        {"a bad hook name leaves the card out",
         {"2298", "2213"},
         false,
         "beInjuredHook 2213",
         "noSuchHook"},
        // What needs the skill then finds none (below).
        {"a card bound to a skill the role lacks is registered as any other",
         {"2297", "2296"},
         false,
         "fightAttrHook 2297 2296",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the error counts below start from zero.
        LogCapture log;
        CardLane lane;
        // One good and one unknown hook name: the whole card is left out, so "2298" is missing
        // under fightAttrHook too in the expected lists.
        lane.add_card_row("2298", {"fightAttrHook", "noSuchHook"});
        // The third argument binds the card to a skill. Here "2297" gets one the role lacks and
        // "2296" its attack, and both end up in the list alike.
        lane.add_card_row("2297", {"fightAttrHook"}, "101-12");
        lane.add_card_row("2296", {"fightAttrHook"}, "101-01");
        RoleBattle* role = lane.card_role(7, 1, c.slots, c.broken);
        // No fight is started in this test, so the registration is called directly.
        role->sacred_manage()->init_role_hook();
        EXPECT_EQ(lists_of(*role->sacred_manage()), c.lists);
        if (*c.error) {
            // Exactly one error may be logged, so the two counts after it must match that same
            // message: it has to name both the cause and the role.
            EXPECT_EQ(log.count(dl::LogLevel::Error), 1);
            EXPECT_EQ(log.count(dl::LogLevel::Error, c.error), 1);
            EXPECT_EQ(log.count(dl::LogLevel::Error, "角色 7"), 1);
        } else {
            EXPECT_EQ(log.count(dl::LogLevel::Error), 0);
        }
        // After a won fight the lists are empty and a new registration
        // builds them again.
        role->sacred_manage()->clear_role_hook();
        EXPECT_EQ(lists_of(*role->sacred_manage()), "");
    }
}

TEST(CardEngine, ACardWhoseBoundSkillTheRoleLacksActsOnlyWhereItNeedsNoSkill) {
    LogCapture log;
    CardLane lane;
    // A role of 101 with its attack only: "2602" (bound to 102-01) slows its
    // holder besides widening the skill, "2706" (103-11) casts its skill at
    // fight start, "2509" (101-11) widens the skill.
    RoleBattle* role = lane.card_role(1, 1, {"2602", "2706", "2509"});
    lane.enemy("8001", 1);
    lane.start_fight(false);
    EXPECT_EQ(lists_of(*role->sacred_manage()), "fightAttrHook 2602 2706 2509");
    const card_test::Snapshot before = card_test::snapshot(lane, "102");
    // A copy, not a reference: the hook works on the live record, and comparing that with itself
    // would prove nothing.
    const dl::Record skillsBefore = *lane.ports.skills;
    // All three cards signal from this call, even "2706" and "2509", which change nothing. The
    // snapshot was taken just before, so the -8 comes from this one call.
    role->sacred_manage()->to_execute_sacred_hook("fightAttrHook");
    // The slow-down acts; no skill entry changes and nothing is cast.
    EXPECT_EQ(card_test::changes(before, card_test::snapshot(lane, "102")),
              "r1 speedAddition -8, r1 signals 2602 2706 2509");
    EXPECT_EQ(*lane.ports.skills, skillsBefore);
    EXPECT_TRUE(lane.ports.skillCmds.empty());
    EXPECT_TRUE(card_test::quiet_but_fallbacks(log));
}

TEST(CardEngine, HooksOfEnemiesAndOfRolesWithoutCardsDoNothing) {
    LogCapture log;
    CardLane lane;
    RoleBattle* role = lane.card_role(1, 1, {});
    EnemyBattle* enemy = lane.enemy("8001", 1);
    lane.start_fight();
    // Registered by hand so that the empty lists checked below are the result of a registration
    // and not of a skipped one.
    enemy->sacred_manage()->init_role_hook();
    // Goes through the whole name table, so a hook added to it is covered without a change here.
    for (std::string_view hook : CARD_HOOK_NAMES) {
        role->sacred_manage()->to_execute_sacred_hook(std::string(hook));
        enemy->sacred_manage()->to_execute_sacred_hook(std::string(hook));
    }
    // Signals come out on later frames, not during the call. Without these steps the list would be
    // empty even if a card had signalled.
    lane.step(3);
    EXPECT_EQ(lists_of(*enemy->sacred_manage()), "");
    EXPECT_TRUE(lane.signals.empty());
    // Checked before the bad name below, which logs an error on purpose.
    EXPECT_TRUE(card_test::quiet_but_fallbacks(log));
    // A name that is not a hook is reported and runs nothing.
    role->sacred_manage()->to_execute_sacred_hook("hurtHook");
    EXPECT_EQ(log.count(dl::LogLevel::Error, "hurtHook"), 1);
}

TEST(CardEngine, CardsOfAHookRunInSlotOrderEachWithItsNestedHooksFirst) {
    std::vector<std::string> journal;
    g_journal = &journal;
    TestCards cards;
    // "2291" injures its holder inside "hurtStartHook" and doubles the first
    // hit; "2292" listens to the injury; "2293" comes after both.
    cards.add("2291", std::make_shared<JournalCard>("A", std::vector{CardHook::HurtStart},
                                                    [](CardHook hook, SacredCardCall& c) {
                                                        if (hook != CardHook::HurtStart) return;
                                                        // The injury runs its hook at once, inside this
                                                        // call, so B's beInjuredHook lines land before A's
                                                        // end line. The hurt list is the live one: the
                                                        // change made to it next is what the hit applies.
                                                        c.injure(c.holder(), 2);
                                                        (*c.hurt_list())[0].hpDamage *= 2;
                                                    }));
    // Listens to two hooks and so appears twice in the journal: first nested in A's action, then
    // in its own turn as the second slot.
    cards.add("2292", std::make_shared<JournalCard>(
                          "B", std::vector{CardHook::BeInjured, CardHook::HurtStart}));
    cards.add("2293", std::make_shared<JournalCard>("C", std::vector{CardHook::HurtStart}));
    CardLane lane;
    // The rows name the same hooks as the cards above, and registration takes them from the rows;
    // change both together.
    lane.add_card_row("2291", {"hurtStartHook"});
    lane.add_card_row("2292", {"beInjuredHook", "hurtStartHook"});
    lane.add_card_row("2293", {"hurtStartHook"});
    RoleBattle* role = lane.card_role(1, 1, {"2291", "2292", "2293"});
    EnemyBattle* enemy = lane.enemy("8001", 1);
    lane.start_fight();
    // Armour would take part of the damage, and the hp check below needs all of it to reach hp.
    role->set_armor(0);
    enemy->set_armor(0);
    int64_t enemyHp = enemy->hp();

    // hurt_role is called directly, without playing an attack, so the state, attack id and level
    // it works from are set by hand.
    role->set_action_state(ActionState::Attack);
    role->behaviour()->attackId = "101-01";
    role->behaviour()->attackLevel = "1";
    // "5-5" makes the hit exactly 5. Doubled by A it becomes 10, the amount the enemy must lose.
    role->hurt_roles = {HurtEntry{enemy, "5-5", "0-0", 0, 0, 1}};
    // The journal is not cleared after the start of the fight, so with this line expected first,
    // the check also shows that none of the three cards ran earlier.
    journal.push_back(dl::str("enemy hp before ", enemy->hp()));
    role->hurt_role();

    EXPECT_EQ(journal, (std::vector<std::string>{
                           "enemy hp before " + std::to_string(enemyHp),
                           "A hurtStartHook start",
                           "B beInjuredHook start",
                           "B beInjuredHook end",
                           "A hurtStartHook end",
                           "B hurtStartHook start",
                           "B hurtStartHook end",
                           "C hurtStartHook start",
                           "C hurtStartHook end",
                       }));
    // The changed damage is the one applied.
    EXPECT_EQ(enemy->hp(), enemyHp - 10);
    // The vector is local: left set, the pointer would dangle and the next JournalCard to run
    // would write through it.
    g_journal = nullptr;
}

TEST(CardEngine, ACardInTwoSlotsActsTwicePerHookOnOneStateRecord) {
    std::vector<std::string> journal;
    g_journal = &journal;
    TestCards cards;
    // Counts its calls in its fight-long value.
    cards.add("2291", std::make_shared<JournalCard>("A", std::vector{CardHook::Recovery},
                                                    [](CardHook, SacredCardCall& c) {
                                                        // Must be a reference, or the new count would be
                                                        // lost with the copy. The value lives in the
                                                        // holder's priviteProps under the card's id, where
                                                        // the test reads it.
                                                        dl::Record& n = c.fight_value("calls");
                                                        // A value not set yet reads as 0, so the two calls
                                                        // go 0, 1, 2. With a record per slot each would stop
                                                        // at 1.
                                                        n = dl::rec_int(n, 0) + 1;
                                                    }));
    CardLane lane;
    lane.add_card_row("2291", {"recoveryHook"});
    RoleBattle* role = lane.card_role(1, 1, {"2291", "-1", "2291"});
    lane.start_fight();
    journal.clear();
    role->sacred_manage()->to_execute_sacred_hook("recoveryHook");
    EXPECT_EQ(journal, (std::vector<std::string>{"A recoveryHook start", "A recoveryHook end",
                                                 "A recoveryHook start", "A recoveryHook end"}));
    EXPECT_EQ(dl::rec_int(dl::rec_get(role->sacred_manage()->priviteProps, "2291"), "calls", -1), 2)
        << "both registrations count on one state record";
    g_journal = nullptr;
}

TEST(CardEngine, ArmourGivenInsideTheHitStartFiresGetBuffBeforeTheHitLands) {
    std::vector<std::string> journal;
    g_journal = &journal;
    TestCards cards;
    CardLane lane;
    // Declared before the card because its action captures the pointer by reference. It is filled
    // in before the fight starts, so it is set by the time the hook can run.
    EnemyBattle* enemy = nullptr;
    cards.add("2292",
              std::make_shared<JournalCard>(
                  "B", std::vector{CardHook::GetBuff}, [&](CardHook, SacredCardCall& c) {
                      // Notes the enemy's hp as seen from inside the hook: still the full value
                      // means the hit has not landed. The arguments are compared as text, so key
                      // order and number form such as 4.0 count.
                      journal.push_back(dl::str("enemy hp ", enemy->hp(), " ", c.param().dump()));
                  }));
    lane.add_card_row("2292", {"getBuffHook"});
    // "2208" sits on hurtStartHook and gives the armour; "2292" only listens for the buff.
    RoleBattle* role = lane.card_role(1, 1, {"2208", "2292"});
    enemy = lane.enemy("8001", 1);
    lane.start_fight();
    enemy->set_armor(0);
    int64_t hp = enemy->hp();
    int64_t armour = role->armor();
    // Drops anything noted while the fight started, so only the hit is compared.
    journal.clear();

    role->set_action_state(ActionState::Attack);
    role->behaviour()->attackId = "101-01";
    role->behaviour()->attackLevel = "1";
    role->hurt_roles = {HurtEntry{enemy, "9-9", "0-0", 0, 0, 1}};
    role->hurt_role();
    EXPECT_EQ(
        journal,
        (std::vector<std::string>{
            "B getBuffHook start",
            dl::str("enemy hp ", hp,
                    R"( {"buffType":"armor","buffTime":0.0,"buffNum":4.0,"isPassive":false})"),
            "B getBuffHook end",
        }));
    // Measured against the armour read before the hit, so what the role already had does not
    // matter. The 4 is the buffNum the hook was shown.
    EXPECT_EQ(role->armor(), armour + 4);
    EXPECT_EQ(enemy->hp(), hp - 9);
    g_journal = nullptr;
}

TEST(CardEngine, BeInjuredRunsWhenArmourTakesTheHitNotWhenReductionDoes) {
    struct Case {
        const char* name;
        int64_t armour;
        double reduction;
        int64_t attacker; // -1 for none
        int64_t hit;
        bool runs;
    };
    // A hit of 5 with a reduction of 5 leaves 0 and the hook stays silent; with 3 it leaves 2 and
    // the hook runs. Without an attacker the same reduction of 5 does not stop the hook. Armour
    // counts differently: the hook runs even when 10 armour swallows the whole 5.
    const Case cases[] = {
        {"hp lost", 0, 0, 1, 5, true},
        {"armour takes all", 10, 0, 1, 5, true},
        {"reduction takes all", 0, 5, 1, 5, false},
        {"reduction takes part", 0, 3, 1, 5, true},
        {"no attacker, no reduction", 0, 5, -1, 5, true},
        {"no damage", 0, 0, 1, 0, false},
    };
    std::vector<std::string> journal;
    g_journal = &journal;
    TestCards cards;
    cards.add("2292", std::make_shared<JournalCard>("B", std::vector{CardHook::BeInjured}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        // A new lane per case, so no armour or buff carries over to the next row.
        CardLane lane;
        lane.add_card_row("2292", {"beInjuredHook"});
        RoleBattle* role = lane.card_role(2, 1, {"2292"});
        lane.enemy("8001", 1);
        lane.start_fight();
        // Set after the start of the fight, so nothing done there can alter the value under test.
        role->set_armor(c.armour);
        if (c.reduction > 0)
            role->role_buff_add(role, "reduceDamageHp", 999, c.reduction, false, 100);
        role->role_injured(c.hit, 0, c.attacker, true);
        // One run writes a start and an end line, so 2 means the hook ran exactly once.
        EXPECT_EQ(journal.size(), c.runs ? 2u : 0u);
    }
    g_journal = nullptr;
}

TEST(CardEngine, SignalsShowOneAFrameInSlotOrderOnTheRolesCardSlot) {
    LogCapture log;
    CardLane lane;
    lane.card_role(1, 1, {"2201", "2204", "2205"});
    lane.card_role(2, 2, {"2413"});
    lane.card_role(3, 3, {});
    lane.start_fight();
    EXPECT_TRUE(lane.signals.empty());
    // Role 1 needs three frames for its three cards; the fourth would show a repeated or late
    // signal. Role 2 has a queue of its own and does not wait for role 1, so both signal in frame
    // 1.
    lane.step(4);
    EXPECT_EQ(lane.signals, (std::vector<std::string>{
                                "frame 1 role 1 2201",
                                "frame 1 role 2 2413",
                                "frame 2 role 1 2204",
                                "frame 3 role 1 2205",
                            }));
    // A role without an entry in the normal panel shows nothing; its queue
    // still empties.
    RoleBattle* stray = lane.mth.generate_role(*lane.container,
                                               [] {
                                                   Record r = lane_test::role_record(9, "101", 4);
                                                   r["roleSacredEquipment"] =
                                                       card_test::card_slots({"2201"});
                                                   return r;
                                               }(),
                                               {0, UnitBattle::GROUND_Y});
    // This role was made after the fight had started, so its registration and its hook are run by
    // hand.
    stray->sacred_manage()->init_role_hook();
    stray->sacred_manage()->to_execute_sacred_hook("fightAttrHook");
    lane.step(2);
    EXPECT_TRUE(stray->sacred_manage()->sacredTipList.empty());
    // Still the four from before: the stray's signal was taken off its queue without being shown.
    EXPECT_EQ(lane.signals.size(), 4u);
    EXPECT_TRUE(card_test::quiet_but_fallbacks(log));
}

TEST(CardEngine, RunLongValuesSurviveTheWonFightASaveAndANewUnit) {
    LogCapture log;
    Record saved;
    {
        // This lane lives only in the inner block, so the second half can get the values from the
        // saved text alone.
        CardLane lane;
        RoleBattle* role = lane.card_role(4, 1, {"2220", "2222"});
        EnemyBattle* enemy = lane.enemy("8001", 1);
        lane.start_fight();
        for (int i = 0; i < 5; ++i) {
            // The hook is run directly with the same enemy each time; no unit has to fall for the
            // card to count.
            SacredHookArgs kill;
            kill.node = enemy;
            role->sacred_manage()->run_hook(CardHook::Killed, kill);
        }
        role->sacred_manage()->to_execute_sacred_hook("beInjuredHook");
        // The won fight's clean-up writes them back and starts afresh.
        lane.container->reset_role_data();
        // Keyed by the role's id and then by the card's id.
        const Record& entry = lane.ports.run["battleSacredPerpetualData"]["4"];
        EXPECT_EQ(dl::rec_int(entry["2220"], "killNum", -1), 5);
        EXPECT_EQ(dl::rec_int(entry["2222"], "beHurtNum", -1), 1);
        // The fallback is -1, so 0 means the entry exists and was reset, not that it is missing.
        EXPECT_EQ(dl::rec_int(role->sacred_manage()->privitePerpetualProps["2220"], "killNum", -1),
                  0);
        // Saved with the run as text and read back.
        saved = *dl::rec_parse(dl::rec_dump(lane.ports.run));
    }
    CardLane lane;
    // The run has to be in place before the role is made and the fight starts; the same role id,
    // 4, then finds its old values.
    lane.ports.run = saved;
    RoleBattle* role = lane.card_role(4, 1, {"2220"});
    EnemyBattle* enemy = lane.enemy("8001", 1);
    lane.start_fight();
    EXPECT_EQ(dl::rec_int(role->sacred_manage()->privitePerpetualProps["2220"], "killNum", -1), 5);
    // Read after the start of the fight, so only what the next three kills add is measured.
    double before = role->buff_manage()->get_phy_arr_buff_num("skillDamage");
    // The run's eighth kill in the middle of the fight gives the bonus at once.
    for (int i = 0; i < 3; ++i) {
        SacredHookArgs kill;
        kill.node = enemy;
        role->sacred_manage()->run_hook(CardHook::Killed, kill);
    }
    // The 5 kills read back plus 3 make 8. A difference of exactly 4 also shows that the bonus was
    // given once.
    EXPECT_EQ(role->buff_manage()->get_phy_arr_buff_num("skillDamage") - before, 4);
    // A role that dies before the fight is won keeps the values of its last
    // won fight in the run record.
    EXPECT_EQ(dl::rec_int(lane.ports.run["battleSacredPerpetualData"]["4"]["2220"], "killNum", -1),
              5);
    EXPECT_TRUE(card_test::quiet_but_fallbacks(log));
}

TEST(CardEngine, AHealInsideTheInjuryHookSavesTheHolderAndCountsNoKill) {
    LogCapture log;
    CardLane lane;
    RoleBattle* holder = lane.card_role(1, 1, {"2219"});
    RoleBattle* attacker = lane.card_role(2, 2, {"2220"});
    lane.start_fight();
    holder->set_armor(0);
    // With no armour and 5 hp, a hit of 9 would bring the holder down.
    holder->set_hp(5);
    holder->role_injured(9, 0, attacker->unit_id(), false);
    EXPECT_EQ(holder->hp(), 20);
    // The killer's own counter is the witness: a hit whose victim is healed inside the injury hook
    // must not count. The attacker is another role, known to the hit only by its unit id.
    EXPECT_EQ(dl::rec_int(attacker->sacred_manage()->privitePerpetualProps["2220"], "killNum", -1),
              0);
    // Gives a death that is settled on a later frame the chance to show.
    lane.step(2);
    EXPECT_FALSE(holder->is_died());
    // Once a fight: the next fall is not caught.
    holder->set_hp(5);
    holder->role_injured(9, 0, attacker->unit_id(), false);
    // The 9 against 5 hp ends at 0, not at -4, and this time the attacker's count goes up to 1.
    EXPECT_EQ(holder->hp(), 0);
    EXPECT_EQ(dl::rec_int(attacker->sacred_manage()->privitePerpetualProps["2220"], "killNum", -1),
              1);
    EXPECT_TRUE(card_test::quiet_but_fallbacks(log));
}

TEST(CardEngine, ARecoveryOfNothingStillRetestsTheThresholdCards) {
    CardLane lane;
    RoleBattle* role = lane.card_role(1, 1, {"2407"});
    lane.start_fight();
    role->set_armor(0);
    role->set_hp(45);
    // 45 less 5 leaves 40, which is low enough for the card to give its 4.
    role->role_injured(5, 0, -1, false);
    double given = role->buff_manage()->get_phy_arr_buff_num("attackDamage");
    EXPECT_EQ(given, 4);
    // Raised above the threshold without a heal, then a heal of 0.
    role->set_hp(41);
    // At 41 the bonus is no longer due, but it goes only when the card tests again. The heal
    // leaves hp at 41 and still has to run recoveryHook for that.
    role->role_recovery("hp", 0);
    EXPECT_EQ(role->buff_manage()->get_phy_arr_buff_num("attackDamage"), 0);
}

TEST(GenericCards, TheSpeedBoostOfAnInjuryGoesToAnyUnitOfTheSideHolderIncluded) {
    LogCapture log;
    CardLane lane;
    RoleBattle* holder = lane.card_role(1, 1, {"2405"});
    lane.card_role(2, 2, {});
    lane.card_role(3, 3, {});
    lane.start_fight();
    // Seeded after the start of the fight, so draws made there cannot shift the ones below. The
    // check that each unit gets something rests on a fixed sequence.
    dl::rng().seed_with(3);
    for (int i = 0; i < 30; ++i)
        holder->sacred_manage()->to_execute_sacred_hook("beInjuredHook");
    double total = 0;
    for (UnitBattle* u : lane.mth.get_all_roles(*lane.container, false)) {
        double got = u->buff_manage()->get_phy_arr_buff_num("speedAddition");
        EXPECT_GT(got, 0) << u->unit_id();
        total += got;
    }
    // Each of the 30 injuries gives 3 to a single unit and the boosts add up, so the shares differ
    // but the sum must be 90.
    EXPECT_EQ(total, 30 * 3);
    // No frame is stepped in this test, so all 30 signals are still waiting in the queue.
    EXPECT_EQ(holder->sacred_manage()->sacredTipList.size(), 30u);
    EXPECT_TRUE(card_test::quiet_but_fallbacks(log));
}
