/*
 * Builds a large save record in code whose contents depend only on the slot number and the count
 * of map scenes, so two calls with the same arguments give equal data. busy_archive calls
 * busy_slot once per slot and gathers the results in one array, with a handbook for each slot at
 * the same index of a second array. Ids are computed from the loop counters, and the enemy ids of
 * the rooms stay within the handbook's range.
 */
#pragma once
// A save archive as a long game leaves it: four busy slots (24 roles with
// skills and equipment, a workshop of 330 entries, a run's map of rooms)
// and their handbooks. With the default three map scenes per run the
// archive's text is about 300 KB; every further scene adds about 32 KB (66 scenes: 2.3 MB).

#include <string>

#include "engine/core/record.h"

namespace bench_support {

using dl::Record;

inline Record busy_slot(int slot, int map_scenes = 3) {
    Record roles = Record::array();
    for (int pid = 1; pid <= 24; ++pid) {
        Record skills = Record::object();
        // The number before the dash equals the role's professionId: pid 5 gives 100 + 1 + 1 = 102
        // here and 101 + 1 = 102 below. Change both formulas together.
        for (const char* s : {"-01", "-11", "-12", "-13", "-14", "-41"})
            skills[std::to_string(100 + pid % 4 + 1) + s] = {{"level", "3"},
                                                             {"take", pid % 2 == 0}};
        Record eq = Record::object();
        // Ids run from 2102 (pid 1, e 1) to 2128 (pid 24, e 4). Neighbouring roles share some: pid
        // 1 with e 2 and pid 2 with e 1 both give 2103.
        for (int e = 1; e <= 4; ++e)
            eq["eq" + std::to_string(e)] = {{"sacredId", std::to_string(2100 + pid + e)},
                                            {"sacredType", "spec"}};
        roles.push_back({{"pid", pid},
                         {"level", std::to_string(pid % 10 + 1)},
                         {"professionId", std::to_string(101 + pid % 4)},
                         {"fightIdx", pid <= 3 ? pid : -1},
                         {"diedRestTime", 0},
                         {"advMedal", pid % 3 == 0},
                         {"blessMedal", false},
                         {"skill", skills},
                         {"roleSacredEquipment", eq}});
    }
    Record workshop = Record::object();
    // Ids up to 2200 are "spec", the 130 above them "sacred". The record goes into the slot twice,
    // as "4006" and as "sacredPool", so an entry added here adds to the text two times.
    for (int id = 2001; id <= 2330; ++id)
        workshop[std::to_string(id)] = {{"type", id > 2200 ? "sacred" : "spec"},
                                        {"workshopState", id % 4}};
    Record map = Record::array();
    // Counts on across scenes, so no two rooms of a slot share a mapId: three scenes of 24 rooms
    // use 1 to 72.
    int mapId = 1;
    for (int scene = 0; scene < map_scenes; ++scene) {
        Record rooms = Record::array();
        for (int room = 0; room < 24; ++room) {
            Record enemies = Record::array();
            // Ids lie between 8007 (e 1, room 0) and 8058 (e 5, room 23).
            for (int e = 1; e <= 5; ++e)
                enemies.push_back({{"id", std::to_string(8000 + e * 7 + room)}, {"idx", e}});
            rooms.push_back({{"mapId", mapId++},
                             {"closed", room < 5},
                             {"specId", "-1"},
                             {"type", room % 3 ? "Mas" : "Sj"},
                             {"enemyList", enemies},
                             {"propPos", {{{"id", "thistlesRoad_1"}, {"posX", 1.5}}}},
                             {"ctx", {"Wait", "PlayDialogue", "Fight", "OpenMap", "Complate"}},
                             {"cardList", {"2101", "2150", "2230"}},
                             {"propNum", 2}});
        }
        map.push_back(rooms);
    }
    Record battle_roles = Record::array();
    // These are pid 1 to 3, the roles whose fightIdx is not -1. The two limits belong together.
    for (int i = 0; i < 3; ++i) {
        Record r = roles[i];
        r["isDied"] = false;
        r["currentRoleData"] = {{"currentHp", 40.5 + i}};
        battle_roles.push_back(r);
    }
    return {{"type", "game"},
            {"scene", "battle"},
            {"currectStoryKey", "story_" + std::to_string(slot)},
            {"bottomMenu", {{"4001", 1}, {"4002", 1}, {"4003", 0}, {"4004", -1}}},
            {"task", {"1001", "1002", "1003"}},
            {"4006", workshop},
            {"roleList", roles},
            {"baseStoreProps", {{"coin", 1200}, {"5001", 31}, {"5002", 4}, {"5003", 17}}},
            {"ground", {"g1", "g2", "g3"}},
            {"battleData",
             {{"taskSource", "4003"},
              {"dew", 37},
              {"roleList", battle_roles},
              {"mapData", map},
              {"sacredPool", workshop}}}};
}

inline Record busy_archive(int map_scenes = 3) {
    Record games = Record::array(), books = Record::array();
    for (int slot = 0; slot < 4; ++slot) {
        games.push_back(busy_slot(slot, map_scenes));
        Record book = {{"tutorial", Record::object()},
                       {"enemy", Record::object()},
                       {"sacred", Record::object()}};
        for (int i = 0; i < 60; ++i)
            book["tutorial"]["tutorial_" + std::to_string(i)] = {{"now", 1}, {"max", 1}};
        // The upper bound is left out, so the keys end at 8099. "now" stays between 0 and 6, which
        // leaves every enemy entry below its "max".
        for (int i = 8001; i < 8100; ++i)
            book["enemy"][std::to_string(i)] = {{"now", i % 7}, {"max", 10}};
        for (int i = 2101; i < 2330; ++i)
            book["sacred"][std::to_string(i)] = {{"now", i % 2}, {"max", 1}};
        books.push_back(book);
    }
    return {{"version", "0.5.2"},     {"notice", "2024.05.01"},
            {"battlegamespeed", 2.0}, {"sound", 8},
            {"showMod", 3},           {"resolution", "1600x900"},
            {"trans", "zh"},          {"latestCurrentGameIdx", 2},
            {"game", games},          {"handbook", books}};
}

} // namespace bench_support
