#pragma once
// The game's fixed ids and lists, named once: what the records, the tables
// and their checks would otherwise each spell out again.
//
// States stored in records are enums whose values are the stored numbers,
// so a record written before keeps its meaning; `stored()` gives the number
// to write and `is_state()` compares a stored value without inserting.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/record.h"

// ---- coin and materials ----

// The keys of the camp's store, the run's rewards and the costs: coins and
// the three materials.
inline constexpr std::string_view MATERIAL_COIN = "coin";
inline constexpr std::array<std::string_view, 4> MATERIAL_KEYS = {"coin", "5001", "5002", "5003"};
// A record {"coin": 0, "5001": 0, "5002": 0, "5003": 0}.
inline dl::Record zero_materials() {
    dl::Record r = dl::Record::object();
    for (std::string_view key : MATERIAL_KEYS)
        r[std::string(key)] = 0;
    return r;
}

// ---- states kept in the game record ----

// `workshopState` of an entry of the workshop map "4006".
enum class WorkshopState : int64_t {
    Unseen = -1, // never found
    New = 0,     // found and not looked at yet
    Known = 1,   // can be made
    Made = 2,
    Equipped = 3,
};

// The state of a camp building in `bottomMenu` ("4001".."4007").
enum class BuildingState : int64_t {
    Locked = -1,
    Repairable = 0,
    Open = 1,
};

template <class E> constexpr int64_t stored(E state) {
    return static_cast<int64_t>(state);
}
// Whether a stored value is exactly the whole number of `state`.
template <class E> bool is_state(const dl::Record& value, E state) {
    return value.is_number() && dl::rec_int(value, stored(state) + 1) == stored(state);
}

// ---- carriage routes ----

// The carriage's routes ("4004" of the game record), in order.
inline constexpr int64_t CARRIAGE_ROUTE_FIRST = 1951;
inline constexpr int64_t CARRIAGE_ROUTE_LAST = 1954;
inline constexpr bool is_carriage_route(int64_t id) {
    return id >= CARRIAGE_ROUTE_FIRST && id <= CARRIAGE_ROUTE_LAST;
}

// ---- resistances and buffs ----

// The resistances of a unit's stats ("resistance" of the unit table), each
// also a buff.
inline constexpr std::array<std::string_view, 5> RESISTANCE_NAMES = {"displacement", "slow",
                                                                     "bleed", "tired", "sleep"};

// The buffs of the buff table, by key.
inline constexpr std::array<std::string_view, 13> BUFF_NAMES = {
    "displacement",   "armor",         "slow",         "bleed",        "tired",
    "sleep",          "silence",       "useHpSkill",   "attackDamage", "skillDamage",
    "reduceDamageHp", "speedAddition", "reboundDamage"};

// How a buff's amount is kept (`type` of the buff table).
inline constexpr std::array<std::string_view, 8> BUFF_KINDS = {
    "once", "phy", "attack", "skill", "attackskill", "num", "phyArr", "numArr"};

// The kind of each buff of BUFF_NAMES, in the same order: fixed by the
// battle's rules, and the buff table must agree.
inline constexpr std::array<std::string_view, 13> BUFF_NAME_KINDS = {
    "once", "once",   "phy",    "attackskill", "attackskill", "phy",   "attack",
    "num",  "phyArr", "phyArr", "phyArr",      "phyArr",      "phyArr"};

// ---- the hooks of a sacred card ----

// The moments of a fight at which a card acts, in the order the card table
// lists them. The texts are the card table's keys.
enum class CardHook {
    FightAttr,
    FightEnd,
    HurtStart,
    BeInjured,
    Killed,
    Recovery,
    AttackEndMoveEnd,
    SkillEndMoveEnd,
    DisplacementEnd,
    SleepStart,
    SleepEnd,
    GetBuff,
};
inline constexpr std::array<std::string_view, 12> CARD_HOOK_NAMES = {
    "fightAttrHook",   "fightEndHook",   "hurtStartHook",    "beInjuredHook",
    "killedHook",      "recoveryHook",   "attackEndMoveEnd", "skillEndMoveEnd",
    "displacementEnd", "sleepStartHook", "sleepEndHook",     "getBuffHook"};
constexpr std::string_view card_hook_name(CardHook hook) {
    return CARD_HOOK_NAMES[static_cast<size_t>(hook)];
}
constexpr std::optional<CardHook> card_hook_named(std::string_view name) {
    for (size_t i = 0; i < CARD_HOOK_NAMES.size(); ++i)
        if (CARD_HOOK_NAMES[i] == name) return static_cast<CardHook>(i);
    return std::nullopt;
}

// ---- unit ids ----

// What a unit id of the unit table stands for, by its range.
enum class UnitKind { None, Role, Guest, Camp, Enemy, Boss, Static };
inline constexpr int64_t ROLE_ID_FIRST = 101, ROLE_ID_LAST = 108; // the professions
inline constexpr int64_t GUEST_ID = 501;                          // a role who joins one run
inline constexpr int64_t CAMP_ID_FIRST = 901, CAMP_ID_LAST = 902; // figures of the camp
inline constexpr int64_t ENEMY_ID_FIRST = 8001, ENEMY_ID_LAST = 8900;
inline constexpr int64_t BOSS_ID_FIRST = 8901, BOSS_ID_LAST = 8999;
inline constexpr int64_t STATIC_ID_FIRST = 9001; // static objects on the lane
constexpr UnitKind unit_kind(int64_t id) {
    if (id >= ROLE_ID_FIRST && id <= ROLE_ID_LAST) return UnitKind::Role;
    if (id == GUEST_ID) return UnitKind::Guest;
    if (id >= CAMP_ID_FIRST && id <= CAMP_ID_LAST) return UnitKind::Camp;
    if (id >= ENEMY_ID_FIRST && id <= ENEMY_ID_LAST) return UnitKind::Enemy;
    if (id >= BOSS_ID_FIRST && id <= BOSS_ID_LAST) return UnitKind::Boss;
    if (id >= STATIC_ID_FIRST) return UnitKind::Static;
    return UnitKind::None;
}

// ---- helpers ----

template <size_t N>
constexpr bool is_one_of(std::string_view s, const std::array<std::string_view, N>& names) {
    for (std::string_view n : names)
        if (s == n) return true;
    return false;
}
