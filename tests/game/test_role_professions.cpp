// The behaviours of professions 101, 102, 103 and the opening fight's hero
// 501, played headless on a seeded lane: one table per profession of the
// role's slot, the enemies' slots, the cards it holds and the action →
// the hurt entries it queued, where it struck from, and every change on the
// lane once the action has run its course (slots, buffs, armour, card
// tips). Enemies stand still (the enemy template), resist nothing and carry
// so much armour that no hit kills, so the rows show the rules and not the
// rolls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "Scenes/Battle/Role/102/Role102.h"
#include "Scenes/Battle/Role/103/Role103.h"
#include "Scenes/Battle/Role/501/Role501.h"
#include "Scenes/Battle/Topbar/TimeLineSchedule.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "tests/support/card_case_table.h"

using namespace card_test;
using dl::Record;

namespace {

constexpr int64_t kStillArmour = 100000;

// A lane whose roles are in the run record (their taken skills count) and
// whose enemies keep still.
struct ProfessionLane : CardLane {
    BattleManager battle;
    std::set<dl::ObjectId> smokes;

    ProfessionLane() {
        services().battle = &battle;
        battle.battle_data["roleList"] = Record::array();
        set_unit_behaviour_override("8001", [] { return std::make_unique<EnemyBehaviour>(); });
    }
    ~ProfessionLane() {
        set_unit_behaviour_override("8001", nullptr);
        services().battle = nullptr;
    }
    ProfessionLane(const ProfessionLane&) = delete;
    ProfessionLane& operator=(const ProfessionLane&) = delete;

    RoleBattle* hero(int64_t pid, int64_t slot, const std::vector<std::string>& cards,
                     const std::string& profession, bool takesPassive = true) {
        RoleBattle* r = profession_role(pid, slot, cards, profession);
        if (!takesPassive) r->roleInfo.skill[profession + "-14"]["take"] = false;
        battle.battle_data["roleList"].push_back(
            Record{{"pid", pid}, {"skill", r->roleInfo.skill}});
        return r;
    }
    RoleBattle* ally(int64_t pid, int64_t slot) {
        RoleBattle* r = card_role(pid, slot, {});
        battle.battle_data["roleList"].push_back(
            Record{{"pid", pid}, {"skill", r->roleInfo.skill}});
        return r;
    }
    // After the fight start: the fight's skill table (the cards' changes in
    // it) is the one the behaviours read, every chance holds, the enemies
    // cannot be hurt through their armour, no tip is pending.
    void settle() {
        tables.set("ROLE_SKILL_DATA", dl::Record(*ports.skills));
        for (UnitBattle* u : container->units()) {
            for (const char* key : {"displacement", "slow", "bleed", "tired", "sleep"})
                u->buff_manage()->debuffResistance[key] = -100;
            if (u->is_enemy()) u->set_armor(kStillArmour);
            u->sacred_manage()->sacredTipList.clear();
        }
        signals.clear();
    }
    // The card tips the roles' slots flashed, in order ("2610", or
    // "r2 2610" for another role than pid 1).
    std::string tips() const {
        std::string out;
        for (const std::string& s : signals) {
            // "frame F role P card"
            size_t role = s.find(" role ");
            std::string rest = s.substr(role + 6);
            std::string pid = rest.substr(0, rest.find(' '));
            std::string card = rest.substr(rest.find(' ') + 1);
            out += dl::str(out.empty() ? "" : " ", pid == "1" ? "" : "r" + pid + " ", card);
        }
        return out;
    }
    // Frames, noting every small smoke puff created.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
            step(1);
            count_smokes();
        }
    }
    void count_smokes() {
        for (const auto& child : fxEffects->children())
            smokes.insert(child->id());
    }
};

UnitBattle* enemy_on(ProfessionLane& lane, int64_t slot) {
    return lane.mth.get_real_pos_idx_role(*lane.container, true, slot);
}

// What an action did: its hurt entries as first queued, where the role
// stood when its clip started, then the changes on the lane.
struct ActionCase {
    const char* profession;
    int64_t slot;
    std::vector<int64_t> enemies; // slots of 8001s; a "B" row adds a big unit
    std::vector<std::string> cards;
    // "102-11" (attack or skill), optionally " @3" for the chosen slot of
    // the chosen side ("@r2": role slot 2).
    const char* action;
    const char* expected;
    std::vector<int64_t> allies = {};
    std::function<void(ProfessionLane&, RoleBattle&)> setup = nullptr;
    bool bigFront = false; // a big unit (8404) on enemy slots 1 and 2
};

std::string entry_text(const RoleBattle& r) {
    std::string out;
    for (const HurtEntry& e : r.hurt_roles) {
        UnitBattle* u = e.node.get();
        out += dl::str(out.empty() ? "" : " ", u ? unit_name(*u) : "gone", "@", u ? u->posIdx : 0,
                       " ", e.hp, "x", e.num);
    }
    return out.empty() ? "no entry" : out;
}

// The role's x when its action clip starts, against the first entry's
// target slot, the lane's centre or its own slot.
std::string where_text(ProfessionLane& lane, RoleBattle& r, const HurtEntry* first) {
    double x = r.position().x;
    double own = lane.slot_x(false, r.posIdx);
    if (std::abs(x - (own - 1)) < 0.01) return "in place";
    if (std::abs(x - 144) < 0.01) return "centre";
    if (first && first->node) {
        UnitBattle* t = first->node.get();
        double d = x - lane.slot_x(t->is_enemy(), t->posIdx);
        return dl::str("at ", unit_name(*t), d >= 0 ? " +" : " ", d);
    }
    return dl::str("x ", x);
}

// Lane changes that show the rules: not the rolled damage or the gains.
std::string rule_changes(const std::string& all) {
    std::string out;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find(", ", start);
        std::string item = all.substr(start, end == std::string::npos ? end : end - start);
        start = end == std::string::npos ? all.size() : end + 2;
        bool enemyStat = item[0] == 'e' && (item.find(" hp ") != std::string::npos ||
                                            item.find(" armor ") != std::string::npos);
        bool gain =
            item.find(" sp ") != std::string::npos || item.find(" av ") != std::string::npos;
        bool played = item.find(" signals") != std::string::npos;
        if (enemyStat || gain || played || item.rfind("hits", 0) == 0) continue;
        out += (out.empty() ? "" : ", ") + item;
    }
    return out;
}

std::string run_action(const ActionCase& c) {
    ProfessionLane lane;
    RoleBattle* hero = lane.hero(1, c.slot, c.cards, c.profession);
    int64_t pid = 2;
    for (int64_t s : c.allies)
        lane.ally(pid++, s);
    if (c.bigFront) lane.enemy("8404", 1);
    for (int64_t s : c.enemies)
        lane.enemy("8001", s);
    lane.start_fight();
    if (c.setup) c.setup(lane, *hero);
    lane.settle();

    std::string action = c.action;
    int64_t chosen = -1;
    bool chosenEnemy = true;
    if (size_t at = action.find(" @"); at != std::string::npos) {
        std::string slot = action.substr(at + 2);
        chosenEnemy = slot[0] != 'r';
        chosen = std::stoll(chosenEnemy ? slot : slot.substr(1));
        action = action.substr(0, at);
    }
    Snapshot before = snapshot(lane, c.profession);
    bool attack = action.find("-0") != std::string::npos;
    if (attack) {
        hero->role_to_attack();
    } else {
        hero->role_to_skill(action, "1", chosen, chosenEnemy);
    }
    std::string entries;
    // Own moves make no action move.
    std::string where = action.ends_with("-41") ? "own move" : "";
    std::vector<HurtEntry> first;
    for (int i = 0; i < 6 * 60; ++i) {
        lane.step(1);
        if (entries.empty() && !hero->hurt_roles.empty()) {
            entries = entry_text(*hero);
            first = hero->hurt_roles;
        }
        const dl::AnimationPlayer* p = hero->behaviour()->player();
        if (where.empty() && p->is_playing() &&
            (p->current_animation() == action || p->current_animation() == "Miss"))
            where = p->current_animation() == "Miss"
                        ? "miss"
                        : where_text(lane, *hero, first.empty() ? nullptr : &first.front());
    }
    if (entries.empty()) entries = "no entry";
    if (where.empty()) where = "no clip";
    std::string tips = lane.tips();
    // Every action ends: the role rests with no action fields and no hit
    // left behind.
    const UnitBehaviour* b = hero->behaviour();
    bool rests = hero->state() == ActionState::Idle || hero->state() == ActionState::Sleep;
    std::string ended = rests && b->skillId.empty() && b->attackId.empty() &&
                                b->posIdxMoveActiveId.empty() && hero->hurt_roles.empty()
                            ? ""
                            : dl::str("; not ended (", hero->isActionPlaying(), ")");
    return dl::str(entries, "; ", where, "; ",
                   rule_changes(changes(before, snapshot(lane, c.profession))),
                   tips.empty() ? "" : "; tips " + tips, ended);
}

void run_table(const std::vector<ActionCase>& table) {
    LogCapture log;
    for (const ActionCase& c : table) {
        SCOPED_TRACE(dl::str(c.profession, " slot ", c.slot, " ", c.action, " cards ",
                             c.cards.empty() ? "-" : c.cards[0]));
        EXPECT_EQ(run_action(c), c.expected);
    }
    EXPECT_TRUE(quiet_but_fallbacks(log));
}

} // namespace

// ---------------------------------------------------------------- 101

namespace {
// A row's damage range pinned to one value, so a draw from it is known.
std::function<void(ProfessionLane&, RoleBattle&)> pinned(const char* skillId, const char* range) {
    return [=](ProfessionLane& lane, RoleBattle&) {
        (*lane.ports.skills)[skillId]["1"]["hp"] = range;
    };
}

void asleep_and_tired(ProfessionLane& lane, RoleBattle&) {
    UnitBattle* e = enemy_on(lane, 1);
    e->role_buff_add(nullptr, "sleep", 1, 0, false, 100);
    e->role_buff_add(nullptr, "tired", 2, 0, false, 100);
}
} // namespace

// The cards that act inside the behaviour of 101.
const std::vector<ActionCase>& actions_101() {
    static const std::vector<ActionCase> table = {
        {"101",
         1,
         {1},
         {"2507"},
         "101-11",
         "e1@1 63-66x1; at e1 -9; ; tips 2507",
         {},
         asleep_and_tired},
        {"101", 1, {1}, {}, "101-11", "e1@1 21-22x1; at e1 -9; ", {}, asleep_and_tired},
        // The bottle bleeds by the row's 6; 2513 tires by 4 instead; 2514
        // throws at the rearmost and pulls it two forward.
        {"101", 1, {1}, {}, "101-12", "no entry; in place; e1 bleed +6"},
        {"101", 1, {1}, {"2513"}, "101-12", "no entry; in place; e1 tired +4; tips 2513"},
        {"101",
         1,
         {1, 2, 3},
         {"2514"},
         "101-12",
         "no entry; in place; e1 slot +1, e2 slot +1, e3 slot -2, e3 bleed +6; tips 2514"},
        {"101", 1, {1}, {"2512"}, "101-12", "no entry; in place; e1 bleed +6"},
        // Tired 5 (2520: 8); 2517 puts to sleep for layers / 10 s instead.
        {"101", 1, {1, 2}, {}, "101-13", "e2@2 14-16x1; at e2 +10; e2 tired +5"},
        {"101", 1, {1, 2}, {"2520"}, "101-13", "e2@2 14-16x1; at e2 +10; e2 tired +8; tips 2520"},
        {"101",
         1,
         {1, 2},
         {"2517", "2520"},
         "101-13",
         "e2@2 14-16x1; at e2 +10; e2 sleep +0.8; tips 2520 2517"},
        {"101", 1, {1, 2, 3}, {"2516"}, "101-13 @2", "e2@2 14-16x1; at e2 +10; e2 tired +5"},
        // 2519 pulls two forward; the tired unit falls asleep on arrival.
        {"101",
         1,
         {1, 2, 3},
         {"2519"},
         "101-13",
         "e3@3 14-16x1; at e3 +10; e1 slot +1, e2 slot +1, e3 slot -2, e3 sleep +0.5; tips 2519"},
        // The nap after the flurry: 1 s, 2 s with 2524, none with 2521.
        {"101", 1, {1}, {}, "101-14", "e1@1 5-6x4; at e1 -6; r1 sleep +1"},
        {"101", 1, {1}, {"2524"}, "101-14", "e1@1 9-10x4; at e1 -6; r1 sleep +2; tips 2524"},
        {"101", 1, {1}, {"2521", "2524"}, "101-14", "e1@1 9-10x4; at e1 -6; ; tips 2521"},
        // 2526: the chosen slot is the destination.
        {"101", 2, {1}, {"2526"}, "101-41 @r1", "no entry; own move; r1 slot -1, r2 slot +1", {1}},
        {"101", 3, {1}, {}, "101-41", "no entry; own move; r1 slot +2"},
    };
    return table;
}

TEST(Profession101, CardsCarriedByTheBehaviour) {
    run_table(actions_101());
}

// ---------------------------------------------------------------- 102

const std::vector<ActionCase>& actions_102() {
    static const std::vector<ActionCase> table = {
        // The knock-back: two slots back, an empty slot included (the unit
        // passed over keeps its slot).
        {"102", 1, {1}, {}, "102-11", "e1@1 12-14x1; at e1 -12; e1 slot +2"},
        {"102", 1, {1, 2}, {}, "102-11", "e1@1 12-14x1; at e1 -12; e1 slot +2"},
        // 2610 raises the chance and shows its tip.
        {"102", 1, {1}, {"2610"}, "102-11", "e1@1 12-14x1; at e1 -12; e1 slot +2; tips 2610"},
        // 2606: the chosen rearmost enemy is pulled two forward; a lone one
        // is front and rearmost and stays.
        {"102",
         1,
         {1, 2, 3, 4},
         {"2606"},
         "102-11 @4",
         "e4@4 12-14x1; at e4 -12; e2 slot +1, e3 slot +1, e4 slot -2"},
        {"102", 1, {1}, {"2606"}, "102-11 @1", "e1@1 12-14x1; at e1 -12; "},
        {"102", 1, {1, 2}, {"2606"}, "102-11 @1", "e1@1 12-14x1; at e1 -12; e1 slot +2"},
        // Three hits on the front two; the role naps after it is back.
        {"102", 1, {1, 2}, {}, "102-12", "e1@1 8-9x3 e2@2 8-9x3; at e1 +9; r1 sleep +1"},
        {"102", 1, {1, 3}, {}, "102-12", "e1@1 8-9x3; at e1 +9; r1 sleep +1"},
        {"102", 1, {3}, {}, "102-12", "e1@1 8-9x3; at e1 +9; r1 sleep +1", {}, nullptr, true},
        {"102", 1, {1}, {"2612"}, "102-12", "e1@1 8-9x3; at e1 +9; r1 sleep +0.2; tips 2612"},
        // The toss tires by 4, 8 with 2616; 2617 strikes the chosen slot.
        {"102", 1, {1}, {}, "102-13", "e1@1 15-16x1; at e1 -9; e1 tired +4"},
        {"102", 1, {1}, {"2616"}, "102-13", "e1@1 15-16x1; at e1 -9; e1 tired +8"},
        {"102", 1, {1, 2, 3}, {"2617"}, "102-13 @3", "e3@3 15-16x1; at e3 -9; e3 tired +4"},
        // 2620 raises the chance only (ChancesOfTheCards), without a tip.
        {"102", 1, {1}, {"2620"}, "102-13", "e1@1 15-16x1; at e1 -9; e1 tired +4"},
        {"102", 1, {}, {}, "102-13", "no entry; miss; "},
        // The move: one slot; with 2627 a second step once back.
        {"102", 3, {1}, {}, "102-41", "no entry; own move; r1 slot -1, r1 speedAddition +5"},
        {"102", 1, {1}, {}, "102-41", "no entry; own move; r1 slot +1, r1 speedAddition +5"},
        {"102",
         3,
         {1},
         {"2627"},
         "102-41",
         "no entry; own move; r1 slot -2, r1 speedAddition +10; tips 2627"},
        {"102",
         2,
         {1},
         {"2626", "2627"},
         "102-41 @r1",
         "no entry; own move; r1 slot -1, r1 speedAddition +5"},
        // 2621: the ally on the slot passed over (the destination) gets the
        // passive's buffs; being shuffled aside gives it nothing more.
        {"102",
         3,
         {1},
         {"2621"},
         "102-41",
         "no entry; own move; r1 slot -1, r1 speedAddition +5, r3 slot +1, r3 speedAddition +5; "
         "tips "
         "2621",
         {1, 2}},
        // The passive's cards on the role itself.
        {"102",
         3,
         {1},
         {"2622", "2623"},
         "102-41",
         "no entry; own move; r1 armor +4, r1 slot -1, r1 skillDamage +2, r1 speedAddition +5; "
         "tips "
         "2622 2623"},
    };
    return table;
}

TEST(Profession102, ActionsFromRecords) {
    run_table(actions_102());
}

TEST(Profession102, TheAttackFallsOnTheFrontEnemyOrTheOneBehindIt) {
    struct Case {
        std::vector<int64_t> enemies;
        bool big;
        std::set<std::string> hit;
    };
    const Case cases[] = {
        {{1, 2}, false, {"e1", "e2"}},
        {{1, 3}, false, {"e1"}},
        {{3}, true, {"e1"}},
    };
    for (const Case& c : cases) {
        std::set<std::string> hit;
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            ProfessionLane lane;
            RoleBattle* r = lane.hero(1, 1, {}, "102");
            if (c.big) lane.enemy("8404", 1);
            for (int64_t s : c.enemies)
                lane.enemy("8001", s);
            lane.start_fight();
            dl::rng().seed_with(seed);
            r->role_to_attack();
            ASSERT_EQ(r->hurt_roles.size(), 1u);
            hit.insert(unit_name(*r->hurt_roles[0].node.get()));
            EXPECT_EQ(r->hurt_roles[0].hp, "10-12");
        }
        EXPECT_EQ(hit, c.hit) << c.enemies.size();
    }
}

TEST(Profession102, ThePassiveBuffsTheRoleWhenItIsMovedNotWhenItIsShuffled) {
    struct Case {
        const char* what;
        std::vector<std::string> cards;
        bool takes;
        const char* expected;
    };
    const Case cases[] = {
        // Pushed back by an enemy: speed +5 for 4 s, the passive's clip
        // during the slide, "Idle" after it.
        {"pushed", {}, true, "r1 slot +2, r1 speedAddition +5; clip 102-14; Idle"},
        {"pushed", {}, false, "r1 slot +2; clip -; Idle"},
        // Shuffled aside because the ally behind moved to the front.
        {"shuffled", {}, true, "r1 slot +1, r2 slot -1; clip -; Idle"},
        // 2621 from slot 3 to slot 1: the allies on slots 1 and 2 before
        // the slide get the buffs too, each with a tip.
        {"own 3 to 1",
         {"2621"},
         true,
         "r1 slot -2, r1 speedAddition +5, r2 slot +1, r2 speedAddition +5, r3 slot +1, r3 "
         "speedAddition +5; clip 102-14; Idle; tips 2621 2621"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfessionLane lane;
        std::string what = c.what;
        RoleBattle* r = lane.hero(1, what == "own 3 to 1" ? 3 : 1, c.cards, "102", c.takes);
        lane.ally(2, what == "own 3 to 1" ? 1 : 2);
        if (what == "own 3 to 1") lane.ally(3, 2);
        UnitBattle* e = lane.enemy("8001", 1);
        lane.start_fight();
        lane.settle();
        Snapshot before = snapshot(lane, "102");
        if (what == "pushed") {
            r->role_buff_add(e, "displacement", 0, 3, true, 100);
        } else if (what == "shuffled") {
            UnitBattle* a = lane.mth.find_role_by_id(*lane.container, 2, false);
            a->role_buff_add(a, "displacement", 0, 1, false, 100);
        } else {
            r->role_buff_add(r, "displacement", 0, 1, false, 100);
        }
        lane.step(3);
        const dl::AnimationPlayer* p = r->behaviour()->player();
        std::string during = p->is_playing() ? p->current_animation() : "-";
        lane.run(1.0);
        std::string tips = lane.tips();
        std::string got =
            dl::str(rule_changes(changes(before, snapshot(lane, "102"))), "; clip ", during, "; ",
                    r->isActionPlaying(), tips.empty() ? "" : "; tips " + tips);
        EXPECT_EQ(got, c.expected);
    }
}

// Against a resistance of 100 the knock-back and the tiring toss never
// hold at chance 100; 2610 and 2620 raise the chance to 150.
TEST(Profession102, ChancesOfTheCards) {
    struct Case {
        const char* skill;
        const char* card;
        const char* buff;
    };
    for (const Case& c :
         {Case{"102-11", "2610", "displacement"}, Case{"102-13", "2620", "tired"}}) {
        for (bool held : {false, true}) {
            int took = 0;
            for (uint64_t seed = 1; seed <= 16; ++seed) {
                ProfessionLane lane;
                RoleBattle* r = lane.hero(
                    1, 1, held ? std::vector<std::string>{c.card} : std::vector<std::string>{},
                    "102");
                UnitBattle* e = lane.enemy("8001", 1);
                lane.start_fight();
                lane.settle();
                e->buff_manage()->debuffResistance[c.buff] = 100;
                dl::rng().seed_with(seed);
                r->role_to_skill(c.skill, "1", -1, true);
                lane.run(2.0);
                took += std::string(c.buff) == "tired" ? e->buff_manage()->buff_time("tired") > 0
                                                       : e->posIdx != 1;
            }
            SCOPED_TRACE(dl::str(c.card, held ? " held" : " not held"));
            if (held) {
                EXPECT_GT(took, 0);
                EXPECT_LT(took, 16);
            } else {
                EXPECT_EQ(took, 0);
            }
        }
    }
}

TEST(Profession102, TheTossLiftsItsTargetAndSetsItDownWhereItStood) {
    ProfessionLane lane;
    RoleBattle* r = lane.hero(1, 1, {}, "102");
    lane.enemy("8001", 1);
    lane.start_fight();
    lane.settle();
    auto* b = dynamic_cast<Role102Behaviour*>(r->behaviour());
    ASSERT_NE(b, nullptr) << "profession 102 has its own behaviour";
    UnitBattle* e = enemy_on(lane, 1);
    const double ground = e->position().y;
    b->skillId = "102-13";
    b->specEnemyNode = e;
    b->specEnemyNodePos = e->position();
    const std::vector<std::function<void()>> keys = {
        [b] { b->handle_spec_102_13_1(); }, [b] { b->handle_spec_102_13_2(); },
        [b] { b->handle_spec_102_13_3(); }, [b] { b->handle_spec_102_13_4(); },
        [b] { b->handle_spec_102_13_5(); }};
    const double heights[] = {4, 16, 20, 4, 0};
    for (size_t i = 0; i < keys.size(); ++i) {
        keys[i]();
        EXPECT_DOUBLE_EQ(ground - e->position().y, heights[i]) << "key " << i + 1;
    }
    EXPECT_EQ(b->specEnemyNode.get(), nullptr);
    // A target removed before the keys: they do nothing.
    b->specEnemyNode = e;
    e->remove_and_queue_free();
    lane.step(1);
    b->handle_spec_102_13_1();
    b->handle_spec_102_13_5();
    EXPECT_EQ(b->specEnemyNode.get(), nullptr);
}

TEST(Profession102, DestinationsFromRecords) {
    const int64_t moves[][2] = {{1, 2}, {2, 3}, {3, 2}, {4, 3}, {5, 4}};
    for (const auto& m : moves)
        EXPECT_EQ(Role102Behaviour::move_102_41_destination(m[0]), m[1]) << m[0];
    // Knock-back: two back held to the lane; the rearmost pulled two
    // forward held to slot 1.
    EXPECT_EQ(Role102Behaviour::knock_102_11_destination(1, false), 3);
    EXPECT_EQ(Role102Behaviour::knock_102_11_destination(4, false), 5);
    EXPECT_EQ(Role102Behaviour::knock_102_11_destination(4, true), 2);
    EXPECT_EQ(Role102Behaviour::knock_102_11_destination(1, true), 1);
}

// ---------------------------------------------------------------- 103

const std::vector<ActionCase>& actions_103() {
    static const std::vector<ActionCase> table = {
        // The attack's armour: half the rolled damage (6 or 7), rounded down.
        {"103", 1, {1}, {}, "103-01", "e1@1 6-7x1; at e1 -14; r1 armor +3"},
        // Push one back and tire by 2; the push ends in a 0.2 s sleep.
        {"103", 1, {2}, {}, "103-11", "e1@2 12-14x1; at e1 -14; e1 slot +1, e1 sleep +0.2"},
        // From slot 5 no push; the tired stays.
        {"103", 1, {5}, {}, "103-11", "e1@5 12-14x1; at e1 -14; e1 tired +2"},
        // The ally in front gets armour and slides to the rear; with the
        // party on 1 to 3 slot 1 is left empty.
        {"103",
         2,
         {1},
         {},
         "103-12",
         "no entry; in place; r2 armor +8, r2 slot +4",
         {1, 3},
         pinned("103-12", "8-8")},
        // Itself in front standing on slot 5: armour, no slide.
        {"103",
         5,
         {1},
         {},
         "103-12",
         "no entry; in place; r1 armor +8",
         {},
         pinned("103-12", "8-8")},
        {"103",
         1,
         {1},
         {},
         "103-12",
         "no entry; in place; r1 armor +8, r1 slot +4",
         {},
         pinned("103-12", "8-8")},
        // 2711: the role on the chosen slot; 2712 adds skill damage.
        {"103",
         1,
         {1},
         {"2711", "2712"},
         "103-12 @r3",
         "no entry; in place; r3 armor +8, r3 slot +2, r3 skillDamage +2; tips 2712",
         {2, 3},
         pinned("103-12", "8-8")},
        {"103",
         1,
         {1},
         {"2713"},
         "103-12",
         "no entry; in place; r1 armor +8, r1 slot +4; tips 2713",
         {},
         pinned("103-12", "8-8")},
        // The front two; a big unit in front is hit once.
        {"103", 1, {1, 2}, {}, "103-13", "e1@1 16-16x1 e2@2 16-16x1; at e1 -6; "},
        {"103", 1, {3}, {}, "103-13", "e1@1 16-16x1; at e1 -6; ", {}, nullptr, true},
        // Every living enemy from the centre; 2723 the front one only.
        {"103", 1, {1, 2, 4}, {}, "103-14", "e1@1 22-22x1 e2@2 22-22x1 e3@4 22-22x1; centre; "},
        {"103", 1, {1, 2, 4}, {"2723"}, "103-14", "e1@1 44-44x1; centre; ; tips 2723"},
        {"103", 1, {}, {}, "103-14", "no entry; miss; "},
        // The charge: slot 1, others back one; from slot 1 with 2727 to 2.
        {"103",
         3,
         {1},
         {},
         "103-41",
         "no entry; own move; r1 slot -2, r2 slot +1, r3 slot +1",
         {1, 2}},
        {"103", 1, {1}, {}, "103-41", "no entry; own move; "},
        {"103",
         1,
         {1},
         {"2727"},
         "103-41",
         "no entry; own move; r1 slot +1, r2 slot -1; tips 2727",
         {2}},
    };
    return table;
}

TEST(Profession103, ActionsFromRecords) {
    run_table(actions_103());
}

TEST(Profession103, TheBlowFromTheCentreHitsEveryLivingEnemyStaticOnesIncluded) {
    for (bool with2723 : {false, true}) {
        ProfessionLane lane;
        RoleBattle* r = lane.hero(
            1, 1, with2723 ? std::vector<std::string>{"2723"} : std::vector<std::string>{}, "103");
        for (int64_t s : {1, 2, 4})
            lane.enemy("8001", s);
        lane.enemy("9003", 5);
        lane.start_fight();
        r->role_to_skill("103-14", "1", -1, true);
        lane.run(0.45);
        EXPECT_EQ(r->hurt_roles.size(), with2723 ? 1u : 4u);
    }
}

TEST(Profession103, TheExtraTurnOf2713GoesToTheTimeline) {
    struct Ports : CardPorts {
        std::vector<std::string> fights;
        void add_fight_cmd(const FightCmd& cmd) override {
            fights.push_back(dl::str(cmd.pid, "/", cmd.eid, cmd.isEnemy ? " enemy" : " role"));
        }
    };
    ProfessionLane lane;
    Ports ports;
    lane.container->set_timeline(&ports);
    RoleBattle* r = lane.hero(1, 2, {"2713"}, "103");
    lane.ally(2, 1);
    lane.enemy("8001", 1);
    lane.start_fight();
    r->role_to_skill("103-12", "1", -1, false);
    lane.run(2.0);
    EXPECT_EQ(ports.fights, std::vector<std::string>{"2/-1 role"});
    EXPECT_EQ(r->isActionPlaying(), "Idle");
}

TEST(Profession103, AnAllyGoneFromItsSlotBeforeTheKeyStillEndsTheSkill) {
    ProfessionLane lane;
    RoleBattle* r = lane.hero(1, 2, {}, "103");
    RoleBattle* a = lane.ally(2, 1);
    lane.enemy("8001", 1);
    lane.start_fight();
    r->role_to_skill("103-12", "1", -1, false);
    lane.run(0.5);
    a->set_action_state(ActionState::Died);
    lane.run(2.0);
    EXPECT_EQ(r->isActionPlaying(), "Idle");
    EXPECT_TRUE(r->behaviour()->skillId.empty());
    EXPECT_EQ(dynamic_cast<Role103Behaviour*>(r->behaviour())->cached_ally_slot(), -1);
}

// ---------------------------------------------------------------- 501

const std::vector<ActionCase>& actions_501() {
    static const std::vector<ActionCase> table = {
        {"501", 2, {1}, {}, "501-01", "e1@1 99-111x3; at e1 -9; "},
        // The leap after the hit: to slot 5, the roles behind move up.
        {"501", 2, {1}, {}, "501-11", "e1@1 342-365x1; at e1 -9; r1 slot +3", {3}},
        {"501", 5, {1}, {}, "501-11", "e1@1 342-365x1; at e1 -9; "},
        // The dash's range by slot, then the move to slot 1.
        {"501", 2, {1}, {}, "501-12", "e1@1 168-188x1; in place; r1 slot -1, r2 slot +1", {1}},
        {"501", 4, {1}, {}, "501-12", "e1@1 504-564x1; in place; r1 slot -3"},
        {"501", 1, {1}, {}, "501-12", "e1@1 168-188x1; in place; "},
        {"501", 2, {}, {}, "501-12", "no entry; miss; "},
        // The armoured move: 2 to 4, 3 to 2, the armour after the slide.
        {"501",
         2,
         {1},
         {},
         "501-41",
         "no entry; own move; r1 armor +340, r1 slot +2",
         {},
         pinned("501-41", "340-340")},
        {"501",
         3,
         {1},
         {},
         "501-41",
         "no entry; own move; r1 armor +345, r1 slot -1",
         {},
         [](ProfessionLane& lane, RoleBattle& r) {
             pinned("501-41", "340-340")(lane, r);
             r.role_buff_add(&r, "skillDamage", 999, 5, false, 100);
         }},
    };
    return table;
}

TEST(Profession501, ActionsFromRecords) {
    run_table(actions_501());
}

TEST(Profession501, TheDashShakesFromTheBackSlotsAndEndsAtSlotOne) {
    struct ShakePorts : FightEffectPorts {
        std::vector<double> shakes;
        void shake_camera(double t) override { shakes.push_back(t); }
    };
    for (int64_t slot : {2, 4}) {
        SCOPED_TRACE(slot);
        ProfessionLane lane;
        ShakePorts shakes;
        lane.fightEffects->set_ports(&shakes);
        RoleBattle* r = lane.hero(1, slot, {}, "501");
        lane.enemy("8001", 1);
        lane.start_fight();
        r->role_to_skill("501-12", "1", -1, true);
        lane.run(3.0);
        EXPECT_EQ(shakes.shakes, slot > 3 ? std::vector<double>{1.0} : std::vector<double>{});
        EXPECT_EQ(r->posIdx, 1);
        EXPECT_EQ(r->isActionPlaying(), "Idle");
        EXPECT_NEAR(r->position().x, lane.slot_x(false, 1), 0.5);
    }
}

TEST(Profession501, EveryMoveMakesASmokePuffBackMovesIncluded) {
    // 501's strike: the move to the enemy and the walk back both puff;
    // 102's in-place move and its return (both short) make none.
    for (const char* profession : {"501", "102"}) {
        ProfessionLane lane;
        RoleBattle* r = lane.hero(1, 2, {}, profession);
        lane.enemy("8001", 1);
        lane.start_fight();
        lane.count_smokes();
        lane.smokes.clear();
        r->role_to_attack();
        lane.run(3.0);
        EXPECT_EQ(lane.smokes.size(), std::string(profession) == "501" ? 2u : 1u) << profession;
    }
}

TEST(Profession501, RangesAndDestinationsFromRecords) {
    const std::pair<int64_t, const char*> ranges[] = {
        {1, "168-188"}, {2, "168-188"}, {3, "336-376"}, {4, "504-564"}, {5, "672-752"}};
    for (const auto& [slot, range] : ranges)
        EXPECT_EQ(Role501Behaviour::scaled_501_12_range("168-188", slot), range) << slot;
    const int64_t moves[][2] = {{1, 4}, {2, 4}, {3, 2}, {4, 2}, {5, 2}};
    for (const auto& m : moves)
        EXPECT_EQ(Role501Behaviour::move_501_41_destination(m[0]), m[1]) << m[0];
}

TEST(Profession501, ADashWithNoEnemyLeftStillEndsTheSkill) {
    ProfessionLane lane;
    RoleBattle* r = lane.hero(1, 3, {}, "501");
    UnitBattle* e = lane.enemy("8001", 1);
    lane.start_fight();
    r->role_to_skill("501-12", "1", -1, true);
    lane.run(0.45);
    ASSERT_FALSE(r->hurt_roles.empty());
    e->set_action_state(ActionState::Died);
    lane.run(3.0);
    EXPECT_EQ(r->isActionPlaying(), "Idle");
    EXPECT_TRUE(r->hurt_roles.empty());
    EXPECT_EQ(r->posIdx, 3);
}

// ---------------------------------------------------------------- cards

// Every card of professions 101 to 103 acts: through hooks of its own (an
// effect registered), inside the profession's behaviour, or both; and each
// card the behaviours carry is tried in the tables above.
TEST(ProfessionCards, EveryCardOfTheProfessionsActsByAHookOrInItsBehaviour) {
    auto in_tables = [](const std::string& id) {
        for (const auto* table : {&actions_101(), &actions_102(), &actions_103()})
            for (const ActionCase& c : *table)
                if (std::find(c.cards.begin(), c.cards.end(), id) != c.cards.end()) return true;
        return false;
    };
    const Record& cards = dl::rec_get(role_table("SACRED_CARD_DATA"), "sacred");
    int counted = 0;
    for (const auto& [id, row] : cards.items()) {
        if (dl::rec_str(row, "scType", "") != "role") continue;
        std::string profession = dl::rec_str(dl::rec_get(row, "scParam"), "professionId", "");
        if (profession != "101" && profession != "102" && profession != "103") continue;
        ++counted;
        const auto& carried = ProfessionBehaviour::behaviour_cards(profession);
        bool inBehaviour = std::find(carried.begin(), carried.end(), id) != carried.end();
        bool hooked = !dl::rec_get(row, "hook").empty();
        EXPECT_TRUE(hooked || inBehaviour) << id << " has no effect";
        EXPECT_EQ(find_sacred_card(id) != nullptr, hooked) << id;
        if (inBehaviour) {
            EXPECT_TRUE(in_tables(id))
                << id << " is carried by the behaviour of " << profession << " but has no row";
        }
    }
    EXPECT_EQ(counted, 29 + 27 + 30);
}
