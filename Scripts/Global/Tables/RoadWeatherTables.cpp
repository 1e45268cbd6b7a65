// The forms of the road and weather tables and of their room layouts
// (BATTLE_INFO_ROAD_DATA, BATTLE_INFO_WEATHER_DATA, ROOM_ROAD_NORMAL_DATA,
// ROOM_WEATHER_NORMAL_DATA).

#include "Scripts/Global/Tables/WorldTablesShared.h"

#include "engine/core/log.h"
#include <set>
#include <utility>

using namespace table_read;

namespace world_tables {

namespace {

void check_handbook_flag(const At& at, const Record& row) {
    // The key may be left out, but once it is there its value has to be a boolean.
    if (row.contains("handbook")) need_bool(at, row, "handbook");
}

// Splits a layout key "thistlesRoad_2" into its road or weather key and level.
bool split_layout_key(const At& at, const std::string& key, std::string& base) {
    // The split is made at the last underscore, so the base may hold underscores itself: "a_b_2"
    // gives base "a_b" and level 2. The us == 0 test turns away a key with nothing before the
    // underscore, and a level of "0" is refused. On failure `base` is left as it was.
    auto us = key.rfind('_');
    if (us == std::string::npos || us == 0 || !is_digits(key.substr(us + 1)) ||
        key.substr(us + 1) == "0") {
        at.fail("a layout key is a road or weather key, \"_\" and a level");
        return false;
    }
    base = key.substr(0, us);
    return true;
}

// Reads the slot and side of one layout entry. `seen` holds the (side, slot) pairs met so far in
// the same layout, and a null pointer switches the duplicate test off. Slot 2 on the enemy side
// and slot 2 on the other side are different pairs and do not clash.
void check_slot_side(const At& at, const Record& rec, std::set<std::pair<bool, int64_t>>* seen) {
    int64_t posi = need_int(at, rec, "posi", 1, kMaxSlot);
    bool enemy = false;
    // need_bool comes first so that a bad isEnemy is reported whatever the slot is. The posi > 0
    // test keeps a value below the first slot out of `seen`; insert gives false in .second when
    // the pair was already there.
    if (need_bool(at, rec, "isEnemy", &enemy) && posi > 0 && seen &&
        !seen->insert({enemy, posi}).second)
        (at / "posi").fail("two tiles of one layout on the same slot");
}

// Calls `each` once for a layout that is a filled list, with the place for its messages, the base
// key and the layout itself. A faulty key or list is reported and passed over, so the rest of the
// table is still checked.
template <class Each>
void for_each_layout(const Record& table, TableCheck& check, std::string_view baseTable,
                     const StaticTables& tables, Each&& each) {
    if (!table_is_dict(table, check)) return;
    for (const auto& [key, layouts] : table.items()) {
        At at(check, key);
        std::string base;
        if (!split_layout_key(at, key, base)) continue;
        // An unknown base does not end the work on this key: its layouts are still walked, so
        // their own faults show up in the same run.
        if (tables.has(baseTable) && !row_of(tables, baseTable, base))
            at.fail(dl::str("\"", base, "\" has no row in ", baseTable));
        if (!layouts.is_array() || layouts.empty()) {
            at.fail("must be a list of one or more layouts");
            continue;
        }
        for (size_t i = 0; i < layouts.size(); ++i) {
            if (!layouts[i].is_array() || layouts[i].empty()) {
                at[i].fail("a layout is a list of one or more entries");
                continue;
            }
            each(at[i], base, layouts[i]);
        }
    }
}

} // namespace

void check_roads(const Record& table, const StaticTables&, TableCheck& check) {
    if (!table_is_dict(table, check)) return;
    need_keys(table, kRoadKeys, check, "road");
    for (const auto& [key, row] : table.items()) {
        At at(check, key);
        if (!row.is_object()) {
            at.fail("must be a dictionary");
            continue;
        }
        need_text(at, row, "name");
        need_text(at, row, "desc");
        check_handbook_flag(at, row);
        need_one_of(at, row, "type", kRoadElements);
        if (const Record* levels = need_list(at, row, "level")) {
            if (levels->size() != 3) (at / "level").fail("holds the values of levels 1, 2 and 3");
            for (size_t i = 0; i < levels->size(); ++i) {
                At la = (at / "level")[i];
                need_int(la, (*levels)[i], "num", -100000, 100000);
                double t = 0;
                // -1 is compared exactly, as the mark for no period: 0.5 and -1 pass, while 0 and
                // -2 fail.
                if (need_number(la, (*levels)[i], "executeTime", &t) && t <= 0 && t != -1.0)
                    (la / "executeTime").fail("a period above 0, or -1 for none");
            }
        }
    }
}

void check_weathers(const Record& table, const StaticTables& tables, TableCheck& check) {
    if (!table_is_dict(table, check)) return;
    need_keys(table, kWeatherKeys, check, "weather");
    for (const auto& [key, row] : table.items()) {
        At at(check, key);
        if (!row.is_object()) {
            at.fail("must be a dictionary");
            continue;
        }
        need_text(at, row, "name");
        need_text(at, row, "desc");
        check_handbook_flag(at, row);
        need_one_of(at, row, "type", kWeatherElements);
        double t = 0;
        // Unlike the executeTime of a road level, 0 is allowed here and -1 is not.
        if (need_number(at, row, "executeTime", &t) && t < 0)
            (at / "executeTime").fail("a delay is 0 or more");
        if (const Record* arrows = need_list(at, row, "moreArrow"))
            for (size_t i = 0; i < arrows->size(); ++i) {
                At aa = (at / "moreArrow")[i];
                need_one_of(aa, (*arrows)[i], "dir", Names{"back", "front"});
                need_int(aa, (*arrows)[i], "num", 1, kMaxSlot - 1);
            }
        if (const Record* levels = need_list(at, row, "level")) {
            if (levels->size() != 3) (at / "level").fail("holds the amounts of levels 1, 2 and 3");
            for (size_t i = 0; i < levels->size(); ++i)
                need_int((at / "level")[i], (*levels)[i], "num", 0, 100000);
        }
        // A strike named after a skill takes that skill's values.
        if (key.find('-') != std::string::npos && tables.has(kSkills) &&
            !row_of(tables, kSkills, key))
            at.fail(dl::str("skill \"", key, "\" has no row in ", kSkills));
    }
}

void check_road_layouts(const Record& table, const StaticTables& tables, TableCheck& check) {
    for_each_layout(table, check, kRoads, tables,
                    [&](const At& at, const std::string& base, const Record& layout) {
                        // The set is made anew for each layout, so two layouts under one key may
                        // use the same slots.
                        std::set<std::pair<bool, int64_t>> seen;
                        for (size_t t = 0; t < layout.size(); ++t) {
                            At ta = at[t];
                            const Record& tile = layout[t];
                            // A tile has to repeat the base of its key: under "thistlesRoad_2" the
                            // type must be "thistlesRoad". The level in the key is not compared
                            // with the tile's own level.
                            if (const Record* type = need_text(ta, tile, "type"))
                                if (type->get<std::string>() != base)
                                    (ta / "type").fail(dl::str("a tile of this key lays ", base));
                            // Levels above the cap are intended: a tile caps them when laid.
                            need_int(ta, tile, "level", 1, 99);
                            double d = 0;
                            if (need_number(ta, tile, "roadDuration", &d) && d <= 0 && d != -1.0)
                                (ta / "roadDuration").fail("seconds above 0, or -1 for the fight");
                            check_slot_side(ta, tile, &seen);
                        }
                    });
}

void check_weather_layouts(const Record& table, const StaticTables& tables, TableCheck& check) {
    for_each_layout(
        table, check, kWeathers, tables,
        [&](const At& at, const std::string&, const Record& layout) {
            for (size_t s = 0; s < layout.size(); ++s) {
                At sa = at[s];
                const Record& strike = layout[s];
                double t = 0;
                if (need_number(sa, strike, "time", &t) && t < 0)
                    (sa / "time").fail("a strike's time is 0 or more");
                // The type may differ from the base of the layout key, which is why the base
                // parameter has no name here. It only needs a row in the weather table, and the
                // test is skipped while that table is not loaded.
                if (const Record* type = need_text(sa, strike, "type"))
                    if (tables.has(kWeathers) &&
                        !row_of(tables, kWeathers, type->get<std::string>()))
                        (sa / "type").fail(dl::str(type->dump(), " has no row in ", kWeathers));
                need_int(sa, strike, "level", 1, 99);
                // Null leaves out the duplicate test, so several strikes of one layout may fall on
                // the same slot.
                check_slot_side(sa, strike, nullptr);
            }
        });
}

} // namespace world_tables
