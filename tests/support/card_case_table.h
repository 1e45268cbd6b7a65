/*
 * Runs one card hook on a freshly built lane and returns the differences it made as one line of
 * text. A CardCase holds the card, hook, parameter and expected text; its Setup, composed from the
 * small helpers here, puts the lane in the wanted state first. run_case builds the lane, starts
 * the fight, applies the setup, takes a snapshot, runs the hook, takes a second snapshot and hands
 * both to changes. Snapshot entries are name and value pairs whose order decides both the pairing
 * and the order of the output.
 */
#pragma once
// A table of card cases on a headless lane: the card, where its holder
// stands and what happened before, the hook fired with its parameter, and
// every change it made (stats, slot, buffs, resistances, the card's state,
// signals, dew, queued casts, the fight's skill entries of the holder's
// profession), written as "unit key +delta" in a fixed order.

#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "Scenes/Battle/UnitBehaviour.h"
#include "Scripts/Global/GameIds.h"
#include "tests/support/card_lane_fixture.h"

namespace card_test {

using dl::Record;

using Value = std::variant<double, bool, std::string>;
using Snapshot = std::vector<std::pair<std::string, Value>>;

// Buffs read as amounts through get_phy_arr_buff_num, unlike the next list, which is read as
// remaining time through buff_time.
inline constexpr const char* kSums[] = {"attackDamage", "skillDamage", "reduceDamageHp",
                                        "speedAddition", "reboundDamage"};
inline constexpr const char* kTimes[] = {"sleep", "slow",    "bleed",
                                         "tired", "silence", "useHpSkill"};
// Printed with a "res." prefix, because "slow", "bleed" and "tired" are also keys of the timed
// buffs.
inline constexpr const char* kResistances[] = {"displacement", "slow", "bleed", "tired"};

inline std::string unit_name(const UnitBattle& u) {
    return dl::str(u.is_enemy() ? "e" : "r", u.unit_id());
}

// The store is nested card, then key, then value. Only booleans and numbers are recorded; a text,
// array or object in a card's state never reaches the snapshot.
inline void add_state(Snapshot& s, const std::string& who, const Record& store) {
    for (const auto& [card, values] : store.items())
        for (const auto& [key, v] : values.items()) {
            std::string name = dl::str(who, " ", card, ".", key);
            if (v.is_boolean())
                s.emplace_back(name, v.get<bool>());
            else if (v.is_number())
                s.emplace_back(name, v.get<double>());
        }
}

// What a card may change, unit by unit in container order, then the run.
inline Snapshot snapshot(CardLane& lane, const std::string& profession,
                         const std::vector<HitRecord>* hits = nullptr) {
    Snapshot s;
    for (UnitBattle* u : lane.container->units()) {
        std::string who = unit_name(*u);
        s.emplace_back(who + " hp", static_cast<double>(u->hp()));
        s.emplace_back(who + " sp", static_cast<double>(u->sp()));
        s.emplace_back(who + " av", static_cast<double>(u->av()));
        s.emplace_back(who + " avMax", static_cast<double>(u->max_av()));
        s.emplace_back(who + " armor", static_cast<double>(u->armor()));
        s.emplace_back(who + " slot", static_cast<double>(u->posIdx));
        BuffManage* b = u->buff_manage();
        for (const char* key : kSums)
            s.emplace_back(dl::str(who, " ", key),
                           static_cast<double>(b->get_phy_arr_buff_num(key)));
        for (const char* key : kTimes)
            s.emplace_back(dl::str(who, " ", key), b->buff_time(key));
        for (const char* key : kResistances)
            s.emplace_back(dl::str(who, " res.", key),
                           static_cast<double>(dl::rec_int(b->debuffResistance, key, 0)));
        add_state(s, who, u->sacred_manage()->priviteProps);
        add_state(s, who, u->sacred_manage()->privitePerpetualProps);
        std::string tips;
        for (const auto& id : u->sacred_manage()->sacredTipList)
            tips += (tips.empty() ? "" : " ") + id;
        s.emplace_back(who + " signals", tips);
    }
    s.emplace_back("dew", static_cast<double>(lane.ports.dew));
    std::string damages;
    // The hook receives this same vector, so damage it rewrites shows up here: hits of 5 and 3
    // with the first raised to 8 give "hits 8 3".
    if (hits)
        for (const HitRecord& h : *hits)
            damages += dl::str(damages.empty() ? "" : " ", h.hpDamage);
    s.emplace_back("hits", damages);
    std::string casts;
    // A cast by pid 1 of skill 101-11 at level 1 reads "1:101-11/1".
    for (const SkillCmd& cmd : lane.ports.skillCmds)
        casts += dl::str(casts.empty() ? "" : " ", cmd.pid, ":", cmd.skillId, "/", cmd.skillLevel);
    s.emplace_back("casts", casts);
    // Every skill entry of the holder's profession at level 1.
    for (const auto& [id, skill] : lane.ports.skills->items()) {
        // The dash belongs to the prefix, so a longer profession id that merely starts with the
        // same digits is not matched.
        if (id.rfind(profession + "-", 0) != 0) continue;
        const Record& entry = dl::rec_get(skill, "1");
        std::string who = "skill " + id;
        s.emplace_back(who + " hp", dl::rec_str(entry, "hp", ""));
        s.emplace_back(who + " addSp", static_cast<double>(dl::rec_int(entry, "addSp", 0)));
        s.emplace_back(who + " cutSp", static_cast<double>(dl::rec_int(entry, "cutSp", 0)));
        s.emplace_back(who + " type", dl::rec_str(entry, "type", ""));
        // Kept as dumped text, so an edit anywhere inside the list counts as a change and prints
        // the whole new list.
        s.emplace_back(who + " list", dl::rec_get(entry, "list").dump());
    }
    return s;
}

// Entries are paired by index and the printed name comes from the later snapshot. Numbers print as
// a difference, booleans as "on" or "off", and texts as their new value in full. Equal snapshots
// give an empty string.
inline std::string changes(const Snapshot& before, const Snapshot& after) {
    std::string out;
    auto add = [&](const std::string& s) { out += (out.empty() ? "" : ", ") + s; };
    for (size_t i = 0; i < after.size(); ++i) {
        const auto& [key, now] = after[i];
        if (i < before.size() && before[i].second == now) continue;
        if (const double* d = std::get_if<double>(&now)) {
            double was = i < before.size() ? std::get<double>(before[i].second) : 0;
            // Only a rise needs an explicit plus, since a negative number brings its own sign: hp
            // from 10 to 7 is "hp -3", from 10 to 12 "hp +2".
            add(dl::str(key, " ", *d - was > 0 ? "+" : "", *d - was));
        } else if (const bool* b = std::get_if<bool>(&now)) {
            add(dl::str(key, *b ? " on" : " off"));
        } else {
            add(dl::str(key, " ", std::get<std::string>(now)));
        }
    }
    return out;
}

// One hit of a "hurtStartHook": the target ("e1", "e2" or "none") and its damage.
struct Hit {
    // The character after the first is read as a single-digit enemy id, so only the two enemies
    // run_case places can be named.
    const char* target;
    int64_t hpDamage;
};

using Setup = std::function<void(CardLane&, RoleBattle&)>;

// Cases are filled in by position, so a new field belongs at the end with a default; inserting one
// earlier shifts the values of existing rows.
struct CardCase {
    const char* card;
    const char* hook;
    Record param;
    const char* expected;
    // What happens after the fight start (whose "fightAttrHook" runs unless
    // it is the hook under test) and before the hook.
    Setup setup = nullptr;
    int64_t slot = 1;
    std::vector<Hit> hits = {};
    // The holder's profession (it has all six skills of it at level 1).
    const char* profession = "101";
};

inline const Record kOwnMove = {{"type", "PosIdxMoveActive"}};
inline const Record kPushed = {{"type", "PosIdxMovePassive"}};
inline const Record kAttackHit = {{"type", "attack"}, {"skillId", "101-01"}, {"skillLevel", "1"}};
inline const Record kSkillHit = {{"type", "skill"}, {"skillId", "101-11"}, {"skillLevel", "1"}};
inline const Record kNone = Record::object();

inline Setup hp(int64_t value) {
    return [value](CardLane&, RoleBattle& r) { r.set_hp(value); };
}
// Card and key are captured as pointers, not copied text, so they must outlive the setup; string
// literals do. The value is in place before the first snapshot, so it is not itself reported as a
// change.
inline Setup fight_value(const char* card, const char* key, Record v) {
    return [=](CardLane&, RoleBattle& r) { r.sacred_manage()->priviteProps[card][key] = v; };
}
inline Setup run_value(const char* card, const char* key, Record v) {
    return
        [=](CardLane&, RoleBattle& r) { r.sacred_manage()->privitePerpetualProps[card][key] = v; };
}
// Fires an earlier hook as part of the history. Its lasting effects stay, but run_case clears the
// signals it raised before measuring.
inline Setup fire(const char* hook) {
    return [=](CardLane&, RoleBattle& r) { r.sacred_manage()->to_execute_sacred_hook(hook); };
}
inline Setup dew(int64_t n) {
    return [n](CardLane& lane, RoleBattle&) { lane.ports.dew = n; };
}
// Steps run in the order given, so a later one can override or build on an earlier one.
inline Setup all(std::vector<Setup> steps) {
    return [steps](CardLane& lane, RoleBattle& r) {
        for (const auto& s : steps)
            s(lane, r);
    };
}
// The enemy found is used without a check, so the id must be one that is on the lane.
inline Setup resistance(int64_t eid, const char* key, int64_t value) {
    return [=](CardLane& lane, RoleBattle&) {
        lane.mth.find_role_by_id(*lane.container, eid, true)->buff_manage()->debuffResistance[key] =
            value;
    };
}
inline Setup own_buff(const char* key, double time) {
    return [=](CardLane&, RoleBattle& r) { r.role_buff_add(&r, key, time, 0, false, 100); };
}
inline Setup casting(const char* skillId) {
    return [=](CardLane&, RoleBattle& r) { r.behaviour()->skillId = skillId; };
}
inline Setup av(int64_t value) {
    return [=](CardLane&, RoleBattle& r) { r.set_av(value); };
}
inline Record hit_of(const char* skillId) {
    // Tells an attack by the "-0" in its id: "101-01" gives "attack", while "101-11" gives
    // "skill".
    bool attack = std::string(skillId).find("-0") != std::string::npos;
    return {{"type", attack ? "attack" : "skill"}, {"skillId", skillId}, {"skillLevel", "1"}};
}
inline Record end_of(const char* skillId) {
    return {{"skillId", skillId}, {"skillLevel", "1"}};
}
inline Record got(const char* buffType, double num) {
    return {{"buffType", buffType}, {"buffTime", 0.0}, {"buffNum", num}, {"isPassive", false}};
}
// Changes the action state only; hp is not written here.
inline Setup enemy_died(int64_t eid) {
    return [eid](CardLane& lane, RoleBattle&) {
        lane.mth.find_role_by_id(*lane.container, eid, true)->set_action_state(ActionState::Died);
    };
}

inline std::string run_case(const CardCase& c) {
    CardLane lane;
    // The holder (pid 1) and two more roles on the first free slots.
    RoleBattle* holder = lane.profession_role(1, c.slot, {c.card}, c.profession);
    int64_t pid = 2;
    // The pid advances only when a role is placed, so the holder's slot is skipped: with the
    // holder on slot 2, pids 2 and 3 stand on slots 1 and 3.
    for (int64_t slot = 1; pid <= 3; ++slot)
        if (slot != c.slot) lane.card_role(pid++, slot, {});
    lane.enemy("8001", 1);
    lane.enemy("8001", 2);
    // When this hook is the one under test, the fight start leaves it out; otherwise it would
    // already have run before the first snapshot.
    bool hookIsFightAttr = std::string(c.hook) == "fightAttrHook";
    lane.start_fight(!hookIsFightAttr);
    // Armour off, so an injury shows in hp.
    for (UnitBattle* u : lane.container->units())
        u->set_armor(0);
    if (c.setup) c.setup(lane, *holder);
    // Must follow the setup, so the signals reported are those of the hook under test alone.
    for (UnitBattle* u : lane.container->units())
        u->sacred_manage()->sacredTipList.clear();

    std::vector<HitRecord> hits;
    for (const Hit& h : c.hits) {
        HitRecord r;
        // For "none" the node keeps its default, giving a hit without a found target.
        if (std::string(h.target) != "none")
            r.node = lane.mth.find_role_by_id(*lane.container, h.target[1] - '0', true);
        r.hpDamage = h.hpDamage;
        hits.push_back(r);
    }
    SacredHookArgs args;
    args.param = c.param;
    // A case without hits passes null rather than an empty list.
    args.hurtList = c.hits.empty() ? nullptr : &hits;
    // The node is enemy 1 in every case, whichever enemies the hits name.
    args.node = lane.mth.find_role_by_id(*lane.container, 1, true);

    Snapshot before = snapshot(lane, c.profession, &hits);
    // The name is looked up and dereferenced at once, so a case must use a hook name the lookup
    // knows.
    holder->sacred_manage()->run_hook(*card_hook_named(c.hook), args);
    return changes(before, snapshot(lane, c.profession, &hits));
}

} // namespace card_test
